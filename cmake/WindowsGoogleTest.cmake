# GoogleTest for the Windows build, compiled with it from GoogleTest's source
# (Debian's googletest package puts it in /usr/src/googletest), as GoogleTest
# asks to be used. Its targets are the ones find_package(GTest) gives.
include_guard(GLOBAL)
set(TAVRIN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source, for the Windows build's tests")
if(NOT EXISTS ${TAVRIN_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest source at ${TAVRIN_GOOGLETEST_SOURCE} (TAVRIN_GOOGLETEST_SOURCE)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TAVRIN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# Its own code is built as its authors build it; warnings as errors are ours.
set_target_properties(gtest gtest_main gmock gmock_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
