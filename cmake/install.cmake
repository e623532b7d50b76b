# What `cmake --install` puts beside the programs, and the Debian package that
# CPack builds from the same install rules.
set(KELVO_MAINTAINER "Kelvo maintainers <kelvo@kelvo.invalid>"
    CACHE STRING "The Debian package's Maintainer, as Name <address>")

# Manual pages and the changelog go in gzip-compressed, as Debian ships them;
# -n keeps the time out of the file, so a build makes the same bytes.
find_program(KELVO_GZIP gzip REQUIRED)
string(TIMESTAMP KELVO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(cmake/package/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
file(GLOB KELVO_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.1)
set(KELVO_COMPRESSED_MAN_PAGES)
foreach(page ${KELVO_MAN_PAGES} ${CMAKE_BINARY_DIR}/package/changelog)
  get_filename_component(name ${page} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/package/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${KELVO_GZIP} -9 -n -c ${page} > ${compressed}
                     DEPENDS ${page} VERBATIM)
  if(name STREQUAL changelog)
    set(KELVO_CHANGELOG ${compressed})
  else()
    list(APPEND KELVO_COMPRESSED_MAN_PAGES ${compressed})
  endif()
endforeach()
add_custom_target(kelvo_compressed_docs ALL DEPENDS ${KELVO_COMPRESSED_MAN_PAGES} ${KELVO_CHANGELOG})
install(FILES ${KELVO_COMPRESSED_MAN_PAGES} DESTINATION share/man/man1)
install(DIRECTORY examples/ DESTINATION share/doc/kelvo/examples USE_SOURCE_PERMISSIONS)
# The recipes and the picture they show of a utf8: screen; BBSNOTES.DOC, which
# the door's fatal report names; what Debian wants beside every package.
install(FILES docs/bbs-integration.md docs/utf8-light-terminal.png docs/BBSNOTES.DOC
              cmake/package/copyright ${KELVO_CHANGELOG}
        DESTINATION share/doc/kelvo)
# Lintian's word on the static programs, which are so by design.
install(FILES cmake/package/lintian-overrides DESTINATION share/lintian/overrides RENAME kelvo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvo)
set(CPACK_PACKAGE_VENDOR Kelvo)
set(CPACK_PACKAGE_CONTACT "${KELVO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "log-on milestone door for bulletin-board systems")
set(CPACK_PACKAGE_DESCRIPTION "Kelvo greets a BBS caller on every 100th and 1000th log-on with one\n\
ANSI screen. It emulates the PC that the door expects: its serial ports\n\
are wired to a serial port, a pty, standard I/O, a socket or a TCP\n\
connection. kelvo-sfdoors makes the SFDoors.Dat that it reads from a\n\
board's DOOR.SYS.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ansilove)  # for kelvo-preview --png
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The programs go in stripped, as Debian's own do.
set(CPACK_STRIP_FILES TRUE)
# A cross build's package is for the machine it was built for, not this one.
if(KELVO_DEB_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${KELVO_DEB_ARCHITECTURE})
endif()
# Static programs need nothing installed beside them.
if(NOT KELVO_STATIC)
  find_program(KELVO_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(KELVO_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  endif()
endif()
include(CPack)
