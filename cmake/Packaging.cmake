# Where the program and its documents are installed, and the Debian package
# made from that: Section games, a copyright file, a changelog and a manual
# page, all made from the files that hold them (LICENSE, CHANGELOG.md,
# data/tavrin.6.in), and the same .deb from the same commit wherever and
# whenever it is built.
include_guard(GLOBAL)
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/ReleaseHistory.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Hardening.cmake)

set(TAVRIN_PACKAGE tavrin)
set(CPACK_PACKAGE_CONTACT "The Tavrin developers <tavrin@tavrin.example>" CACHE STRING "Maintainer of the package")

# A tabletop game aid, listed under Game in the desktop entry and AppStream:
# Debian's games section, which puts programs in /usr/games (on the PATH of
# every login, as /usr/local/games is). Its manual is in section 6.
set(TAVRIN_INSTALL_GAMESDIR games CACHE STRING "Where the program is installed, relative to the prefix")
set(TAVRIN_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${TAVRIN_PACKAGE})
install(TARGETS tavrin RUNTIME DESTINATION ${TAVRIN_INSTALL_GAMESDIR})
# A stripped install (the package's) also drops the compilers' .comment notes,
# as Debian's own strip step does: they say nothing about the program.
if(CMAKE_OBJCOPY)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TAVRIN_INSTALL_GAMESDIR}/$<TARGET_FILE_NAME:tavrin>\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endif()

# The time the package's files carry: the environment's SOURCE_DATE_EPOCH if
# set, otherwise the date of the commit being built, otherwise (a source tree
# without its history) the newest release's date.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(TAVRIN_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
    find_package(Git QUIET)
    set(TAVRIN_SOURCE_DATE_EPOCH "")
    if(Git_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
            OUTPUT_VARIABLE TAVRIN_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT TAVRIN_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        tavrin_date_epoch(${TAVRIN_RELEASE_DATE} TAVRIN_SOURCE_DATE_EPOCH)
    endif()
endif()
if(NOT TAVRIN_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${TAVRIN_SOURCE_DATE_EPOCH}\", not a number of seconds")
endif()

# Paths of the source and build trees stay out of the program, so that two
# clones at different places compile the same bytes. Not in Debug builds
# (the sanitizer's), whose reports are read with the sources at hand; in the
# others a debugger finds the sources with `directory <source tree>`.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    _tavrin_own_libraries(tavrin libraries)
    foreach(compiled IN ITEMS tavrin ${libraries})
        target_compile_options(${compiled} PRIVATE
            "$<$<NOT:$<CONFIG:Debug>>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
            "$<$<NOT:$<CONFIG:Debug>>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>")
    endforeach()
endif()

# The documents, made at configure time; editing their sources configures
# again. gzip -9n: the best compression, and no name or time in the header.
find_program(GZIP gzip REQUIRED)
set(doc ${PROJECT_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${doc})
function(_tavrin_gzip source target)
    execute_process(COMMAND ${GZIP} -9n -c ${source} OUTPUT_FILE ${target} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

tavrin_debian_changelog(PREFIX TAVRIN_RELEASE PACKAGE ${TAVRIN_PACKAGE}
    MAINTAINER "${CPACK_PACKAGE_CONTACT}" OUTPUT changelog)
file(WRITE ${doc}/changelog "${changelog}")
_tavrin_gzip(${doc}/changelog ${doc}/changelog.gz)

configure_file(${PROJECT_SOURCE_DIR}/data/tavrin.6.in ${doc}/tavrin.6 @ONLY)
_tavrin_gzip(${doc}/tavrin.6 ${doc}/tavrin.6.gz)

# The copyright file carries LICENSE's permission text, which starts after
# its copyright line, in the continuation form of the copyright format.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "\nCopyright [^\n]*\n\n(.*[^\n])\n*$")
    message(FATAL_ERROR "LICENSE has no permission text after its copyright line")
endif()
string(REGEX REPLACE "\n\n" "\n.\n" license "${CMAKE_MATCH_1}")
string(REPLACE "\n" "\n " license "${license}")
set(TAVRIN_LICENSE_TEXT " ${license}")
list(GET TAVRIN_RELEASE_VERSIONS -1 first_release)
string(SUBSTRING "${TAVRIN_RELEASE_${first_release}_DATE}" 0 4 first_year)
string(SUBSTRING "${TAVRIN_RELEASE_DATE}" 0 4 last_year)
if(first_year STREQUAL last_year)
    set(TAVRIN_COPYRIGHT_YEARS ${first_year})
else()
    set(TAVRIN_COPYRIGHT_YEARS ${first_year}-${last_year})
endif()
configure_file(${PROJECT_SOURCE_DIR}/data/copyright.in ${doc}/copyright @ONLY)

install(FILES ${doc}/copyright ${doc}/changelog.gz DESTINATION ${TAVRIN_INSTALL_DOCDIR})
install(FILES ${doc}/tavrin.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package, its dependencies read off the shared libraries it links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TAVRIN_PACKAGE})
set(CPACK_PACKAGE_VENDOR "The Tavrin developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keeps the turn order of a battle among up to ten combatants")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Type a name and an agility for each combatant, press Start Battle, and press\n Next each time a turn is over: a marker shows whose turn has come.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Yanone Kaffeesatz stands in for the design's "Small Fonts" in the boxes; it
# leaves the desktop's sans-serif, serif and monospace families as they were.
# The SVG icon engine is a plugin Qt loads at run time for the window's
# built-in icon, which no library of ours links. So is the Wayland platform,
# needed only on a Wayland desktop without XWayland: recommended, not
# required.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-yanone-kaffeesatz, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
if(NOT TAVRIN_HOMEPAGE_URL STREQUAL "")
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TAVRIN_HOMEPAGE_URL}")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Modes that do not depend on the umask of whoever built it.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# CPack runs apart from this configure step, so the time is handed to it in
# its own configuration, read when it starts.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/TavrinCPackOptions.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT [[
# Made by cmake/Packaging.cmake.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} "@TAVRIN_SOURCE_DATE_EPOCH@")
endif()
]] @ONLY)
# CPack leaves the build's own time and umask on the members of the outer
# archive; they are set right after it has written the package.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/NormalizeDebArchive.cmake)
include(CPack)
