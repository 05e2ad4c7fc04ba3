# Cross-compiling for 64-bit Windows with MinGW-w64's GCC, the variant with
# POSIX threads (std::thread, which Qt needs). Libraries and packages are
# looked for only under the MinGW-w64 tree (and, added by the project, under
# Qt for Windows); programs run under Wine through tools/wine-run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(TAVRIN_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAVRIN_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVRIN_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVRIN_MINGW_TARGET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TAVRIN_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)

