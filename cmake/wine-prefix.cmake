# One wine prefix in the calling directory's build and one wineserver kept up
# across its tests: the ctest fixture "wine", whose tests WinePrefix.Start
# and WinePrefix.Stop make the prefix and start the server (-p300: it waits
# five minutes for a next client) and stop it. Starting wine without a
# running server takes a second, making the prefix far longer. Sets
# kelvo_wine_environment for the tests that require the fixture. wine's own
# output goes to files: its services live on and would hold a pipe open.
# wineboot's own status says nothing (a 64-bit wine alone reports its
# missing 32-bit half): the prefix is made when its drive C: is there.
function(kelvo_wine_fixture)
  find_program(KELVO_WINESERVER wineserver REQUIRED)
  set(prefix ${CMAKE_CURRENT_BINARY_DIR}/wineprefix)
  set(environment WINEPREFIX=${prefix} WINEDEBUG=-all)
  add_test(NAME WinePrefix.Start
           COMMAND sh -c "mkdir -p '${prefix}' && \
                          ${KELVO_WINESERVER} -p300 </dev/null >wineserver.log 2>&1 && \
                          { wineboot -i </dev/null >wineboot.log 2>&1; \
                            test -d '${prefix}/drive_c'; }"
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  add_test(NAME WinePrefix.Stop COMMAND ${KELVO_WINESERVER} -k)
  set_tests_properties(WinePrefix.Start PROPERTIES FIXTURES_SETUP wine
                                                   ENVIRONMENT "${environment}")
  set_tests_properties(WinePrefix.Stop PROPERTIES FIXTURES_CLEANUP wine
                                                  ENVIRONMENT "${environment}")
  set(kelvo_wine_environment ${environment} PARENT_SCOPE)
endfunction()
