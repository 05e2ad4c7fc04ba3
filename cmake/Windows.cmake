# The Windows build, cross-compiled (cmake/mingw-w64-x86_64.cmake): Qt for
# Windows, and Wine for running what the build makes.
include_guard(GLOBAL)

# Qt for Windows: one named here, or, left empty, the one tools/build-qt-windows
# builds from Debian's source of the system's Qt (once; it is kept in a cache
# outside the build tree, and said where while it builds).
set(TAVRIN_QT_WINDOWS_PREFIX "" CACHE PATH
    "Qt for Windows to build with; empty: build Debian's Qt source for Windows once (tools/build-qt-windows)")
if(TAVRIN_QT_WINDOWS_PREFIX)
    set(TAVRIN_QT_WINDOWS ${TAVRIN_QT_WINDOWS_PREFIX})
else()
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/build-qt-windows
        OUTPUT_VARIABLE TAVRIN_QT_WINDOWS OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
endif()
message(STATUS "Qt for Windows: ${TAVRIN_QT_WINDOWS}")
list(APPEND CMAKE_FIND_ROOT_PATH ${TAVRIN_QT_WINDOWS})

# The DLLs of MinGW-w64's runtime the programs load, where the compiler finds
# them.
set(TAVRIN_MINGW_RUNTIME_DLLS)
foreach(dll IN ITEMS libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} knows no ${dll}")
    endif()
    list(APPEND TAVRIN_MINGW_RUNTIME_DLLS ${path})
endforeach()

# Each program runs under Wine in the build's own Wine prefix, finding Qt's
# DLLs and the runtime's where they are.
if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(TAVRIN_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
    set(folders ${TAVRIN_QT_WINDOWS}/bin)
    foreach(dll IN LISTS TAVRIN_MINGW_RUNTIME_DLLS)
        get_filename_component(folder ${dll} DIRECTORY)
        list(APPEND folders ${folder})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR --prefix ${TAVRIN_WINE_PREFIX})
    foreach(folder IN LISTS folders)
        list(APPEND CMAKE_CROSSCOMPILING_EMULATOR --dll-dir ${folder})
    endforeach()
endif()
