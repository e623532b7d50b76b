# Settles KELVO_TESTS to ON or OFF for the rest of the build. The tests need
# GoogleTest and libvterm, which a machine set up only to build the programs
# lacks: with AUTO the programs are built without the tests, and the configure
# says so; with ON a missing library stops the configure with what to do.
if(KELVO_TESTS STREQUAL "AUTO" OR KELVO_TESTS)
  find_package(GTest QUIET)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(KELVO_VTERM_PROBE QUIET vterm)
  endif()
  set(kelvo_test_libraries_missing)
  if(NOT GTest_FOUND)
    list(APPEND kelvo_test_libraries_missing "GoogleTest (libgtest-dev, libgmock-dev)")
  endif()
  if(NOT KELVO_VTERM_PROBE_FOUND)
    list(APPEND kelvo_test_libraries_missing "libvterm (libvterm-dev, found through pkg-config)")
  endif()
  list(JOIN kelvo_test_libraries_missing " and " kelvo_missing_text)
  if(NOT kelvo_test_libraries_missing)
    set(KELVO_TESTS ON)
  elseif(KELVO_TESTS STREQUAL "AUTO")
    message(WARNING "Building the programs without the tests: ${kelvo_missing_text} not found. "
                    "scripts/install-deps.sh installs what the tests need; "
                    "-DKELVO_TESTS=OFF builds the programs alone without this warning.")
    set(KELVO_TESTS OFF)
  else()
    message(FATAL_ERROR "The tests (KELVO_TESTS=ON) need ${kelvo_missing_text}, which this "
                        "machine lacks. Run scripts/install-deps.sh to install what the tests "
                        "need, or configure with -DKELVO_TESTS=OFF to build the programs alone.")
  endif()
else()
  set(KELVO_TESTS OFF)
endif()
