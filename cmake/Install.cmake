# Where the program and its documents are installed. Tavrin is a tabletop
# game aid, listed under Game in the desktop entry and AppStream: the program
# goes to games/ (Debian's /usr/games, on the PATH of every login, as
# /usr/local/games is) and its manual to section 6. The licence and the
# release notes go beside them, unless a packager's tools put the package's
# own copyright file and changelog there (debhelper does, from debian/).
include_guard(GLOBAL)
include(GNUInstallDirs)

set(TAVRIN_INSTALL_GAMESDIR games CACHE STRING "Where the program is installed, relative to the prefix")
option(TAVRIN_INSTALL_DOCS "Install LICENSE and NEWS.yaml in the documentation folder" ON)
install(TARGETS tavrin RUNTIME DESTINATION ${TAVRIN_INSTALL_GAMESDIR})

configure_file(${PROJECT_SOURCE_DIR}/data/tavrin.6.in ${PROJECT_BINARY_DIR}/doc/tavrin.6 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/doc/tavrin.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
if(TAVRIN_INSTALL_DOCS)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NEWS.yaml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavrin)
endif()
