# What Windows gets: one folder with tavrin.exe, the DLLs it loads (Qt's and
# those of MinGW-w64's runtime), the Qt plugins it needs and the licence
# texts, packed by CPack as a zip and an NSIS installer:
#   Tavrin-VERSION-win64.zip    unpacked anywhere, tavrin.exe runs from there
#   Tavrin-VERSION-setup.exe    installs into Program Files, with a Start-menu
#                               entry and an uninstaller
# Qt 6.4's own deployment (qt_generate_deploy_app_script) needs windeployqt,
# a Windows program that Qt 6.4 builds only on Windows. Here Qt's libraries
# are its imported targets, its plugins files of its plugin folder, and CMake
# finds the runtime DLLs they and the program load by reading their imports
# (file(GET_RUNTIME_DEPENDENCIES) with MinGW-w64's objdump).
include_guard(GLOBAL)

install(TARGETS tavrin RUNTIME_DEPENDENCY_SET tavrin_dlls RUNTIME DESTINATION .)

# Qt's libraries the program links.
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::Core Qt6::Gui Qt6::Widgets
    RUNTIME_DEPENDENCY_SET tavrin_dlls RUNTIME DESTINATION .)

# And its plugins, each in the folder of its kind beside the program, where
# Qt looks first: the Windows platform, the native widget style and the
# reader of .ico files. They are taken by file from Qt's plugin folder, as
# Qt names its plugins' CMake targets differently from version to version;
# the native style is qwindowsvistastyle up to Qt 6.6 and qmodernwindowsstyle
# from Qt 6.7 on, and the first of these that this Qt has is shipped. The
# DLLs they load are Qt's and the runtime's the program loads too (the
# package tests check that each is there).
set(TAVRIN_QT_PLUGINS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
foreach(plugin IN ITEMS platforms:qwindows styles:qmodernwindowsstyle|qwindowsvistastyle imageformats:qico)
    string(REPLACE ":" ";" plugin ${plugin})
    list(GET plugin 0 folder)
    list(GET plugin 1 names)
    string(REPLACE "|" ";" names ${names})
    set(found)
    foreach(name IN LISTS names)
        if(EXISTS "${TAVRIN_QT_PLUGINS}/${folder}/${name}.dll")
            set(found "${TAVRIN_QT_PLUGINS}/${folder}/${name}.dll")
            break()
        endif()
    endforeach()
    if(NOT found)
        string(REPLACE ";" ".dll or " names "${names}")
        message(FATAL_ERROR "Qt for Windows has no plugin ${folder}/${names}.dll in ${TAVRIN_QT_PLUGINS}")
    endif()
    install(PROGRAMS ${found} DESTINATION ${folder})
endforeach()

# And the DLLs of the compiler's runtime that any of them loads, from where
# the compiler has them. Qt's DLLs are installed above; Windows' own are left
# to Windows. (CMake lowers the names it matches and resolves, so Qt's,
# Qt6Core.dll on a case-sensitive disk, could not be resolved here.)
set(dll_folders)
foreach(dll IN LISTS TAVRIN_MINGW_RUNTIME_DLLS)
    get_filename_component(folder ${dll} DIRECTORY)
    list(APPEND dll_folders ${folder})
endforeach()
if(CMAKE_CROSSCOMPILING)
    find_program(TAVRIN_OBJDUMP NAMES ${TAVRIN_MINGW_TARGET}-objdump objdump REQUIRED)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${TAVRIN_OBJDUMP})
endif()
install(RUNTIME_DEPENDENCY_SET tavrin_dlls
    DESTINATION .
    PRE_INCLUDE_REGEXES "^libgcc_s_" "^libstdc\\+\\+-" "^libwinpthread-"
    PRE_EXCLUDE_REGEXES ".*"
    DIRECTORIES ${dll_folders})

# Installed stripped (as CPack installs, CPACK_STRIP_FILES), the DLLs lose
# their symbols and debugging sections too: MinGW-w64's libstdc++ comes with
# five times its code.
install(CODE "set(tavrin_strip \"${CMAKE_STRIP}\")")
install(CODE [[
    if(CMAKE_INSTALL_DO_STRIP)
        file(GLOB_RECURSE dlls "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/*.dll")
        foreach(dll IN LISTS dlls)
            execute_process(COMMAND ${tavrin_strip} --strip-unneeded ${dll} COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
]])

# The licence texts: Tavrin's; Qt's (the LGPL it is used under, the licences
# of the third-party code in it, and where its source is); and those of
# MinGW-w64's runtime (GCC's runtime library under the GPL with its runtime
# library exception, and winpthreads).
set(TAVRIN_QT_LICENSES ${TAVRIN_QT_WINDOWS}/licenses CACHE PATH
    "Folder of Qt's licence texts and third-party notices, shipped with the Windows packages")
set(TAVRIN_MINGW_RUNTIME_LICENSES
    /usr/share/doc/gcc-mingw-w64-base/copyright /usr/share/doc/mingw-w64-x86-64-dev/copyright
    /usr/share/common-licenses/GPL-3
    CACHE STRING "The licence texts of the MinGW-w64 runtime DLLs, shipped with the Windows packages")
if(NOT IS_DIRECTORY "${TAVRIN_QT_LICENSES}")
    message(FATAL_ERROR "No folder of Qt's licence texts at ${TAVRIN_QT_LICENSES} (TAVRIN_QT_LICENSES)")
endif()
foreach(file IN LISTS TAVRIN_MINGW_RUNTIME_LICENSES)
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "No licence text ${file} of MinGW-w64's runtime (TAVRIN_MINGW_RUNTIME_LICENSES)")
    endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licenses/Tavrin RENAME LICENSE.txt)
install(DIRECTORY ${TAVRIN_QT_LICENSES}/ DESTINATION licenses/Qt)
set(names gcc-mingw-w64-copyright.txt mingw-w64-copyright.txt GPL-3.txt)
foreach(file IN LISTS TAVRIN_MINGW_RUNTIME_LICENSES)
    list(POP_FRONT names name)
    if(NOT name)
        get_filename_component(name ${file} NAME)
    endif()
    install(FILES ${file} DESTINATION licenses/MinGW-w64 RENAME ${name})
endforeach()

set(CPACK_PACKAGE_NAME Tavrin)
set(CPACK_PACKAGE_VENDOR Tavrin)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Tavrin)
set(CPACK_PACKAGE_EXECUTABLES tavrin Tavrin)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_STRIP_FILES ON)
# Each generator names its file (cmake/WindowsPackageNames.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/WindowsPackageNames.cmake)
# A 64-bit installer, for the 64-bit program: it installs into the 64-bit
# Program Files and registry, and runs where no 32-bit Windows code can.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_PACKAGE_NAME Tavrin)
set(CPACK_NSIS_DISPLAY_NAME Tavrin)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME tavrin.exe)
# The installer and its uninstaller show the program's icon (app/).
set(CPACK_NSIS_MUI_ICON ${TAVRIN_WINDOWS_ICO})
set(CPACK_NSIS_MUI_UNIICON ${TAVRIN_WINDOWS_ICO})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# The uninstaller removes the key of the vendor too, which holds only the
# installer's own (the last command of its uninstall section).
set(CPACK_NSIS_DELETE_ICONS_EXTRA "DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")
include(CPack)
