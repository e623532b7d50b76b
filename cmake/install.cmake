# What `cmake --install` puts beside the programs, and the Debian package that
# CPack builds from the same install rules.
file(GLOB KELVO_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.1)
install(FILES ${KELVO_MAN_PAGES} DESTINATION share/man/man1)
install(DIRECTORY examples/ DESTINATION share/doc/kelvo/examples USE_SOURCE_PERMISSIONS)
# The recipes, and the picture they show of a utf8: screen.
install(FILES docs/bbs-integration.md docs/utf8-light-terminal.png DESTINATION share/doc/kelvo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvo)
set(CPACK_PACKAGE_VENDOR Kelvo)
set(CPACK_PACKAGE_CONTACT "Kelvo maintainers <kelvo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "log-on milestone door for bulletin-board systems")
set(CPACK_PACKAGE_DESCRIPTION "Kelvo greets a BBS caller on every 100th and 1000th log-on with one ANSI \
screen. It emulates the PC that the door expects: its serial ports are wired \
to a serial port, a pty, standard I/O, a socket or a TCP connection. \
kelvo-sfdoors makes the SFDoors.Dat that it reads from a board's DOOR.SYS.")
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
