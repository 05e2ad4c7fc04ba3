# The version is the newest release in CHANGELOG.md; included before
# project() so that project(VERSION) can take it from there. Editing the file
# configures the build again.
include(${CMAKE_CURRENT_LIST_DIR}/ReleaseHistory.cmake)

set(TAVRIN_RELEASE_HISTORY ${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md)
cmake_path(NORMAL_PATH TAVRIN_RELEASE_HISTORY)
tavrin_read_release_history(FILE ${TAVRIN_RELEASE_HISTORY} PREFIX TAVRIN_RELEASE)
list(GET TAVRIN_RELEASE_VERSIONS 0 TAVRIN_VERSION)
set(TAVRIN_RELEASE_DATE ${TAVRIN_RELEASE_${TAVRIN_VERSION}_DATE})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TAVRIN_RELEASE_HISTORY})
