# Where the program and its documents are installed. Tavrin is a tabletop
# game aid, listed under Game in the desktop entry and AppStream: the program
# goes to games/ (Debian's /usr/games, on the PATH of every login, as
# /usr/local/games is) and its manual to section 6. The copyright file and the
# changelog are the Debian package's (debian/), which debhelper makes from
# this install.
include_guard(GLOBAL)
include(GNUInstallDirs)

set(TAVRIN_INSTALL_GAMESDIR games CACHE STRING "Where the program is installed, relative to the prefix")
install(TARGETS tavrin RUNTIME DESTINATION ${TAVRIN_INSTALL_GAMESDIR})

configure_file(${PROJECT_SOURCE_DIR}/data/tavrin.6.in ${PROJECT_BINARY_DIR}/doc/tavrin.6 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/doc/tavrin.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${TAVRIN_CHANGELOG}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavrin)
