# The window under Wine on a private Xvfb display (window_test.sh): the
# program as the zip holds it, installed into a folder of the test's own,
# and what Wine says of its windows, asked by a probe that links nothing of
# the program. Included from this folder's CMakeLists.txt.
add_executable(window_probe window_probe.cpp)
target_link_libraries(window_probe PRIVATE user32 gdi32 shell32 ole32 oleaut32 tavrin_warnings)
# A console program: its answers go to standard output.
target_link_options(window_probe PRIVATE -static)

set(window_stage ${CMAKE_CURRENT_BINARY_DIR}/window-stage)
add_test(NAME windows_window_stage
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${window_stage})
set_tests_properties(windows_window_stage PROPERTIES
    FIXTURES_SETUP windows_window_stage LABELS windows-window TIMEOUT 300)

add_test(NAME windows_window
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_test.sh --shots ${CMAKE_CURRENT_BINARY_DIR}/window-shots
        ${window_stage} $<TARGET_FILE:window_probe>)
set_tests_properties(windows_window PROPERTIES
    FIXTURES_REQUIRED windows_window_stage LABELS windows-window TIMEOUT 1500)

# The installer's program, once the package tests have made the installer.
add_test(NAME windows_installed_window
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_test.sh
        --installer ${CMAKE_CURRENT_BINARY_DIR}/packages/${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-setup.exe
        "C:\\Program Files\\Tavrin\\tavrin.exe" $<TARGET_FILE:window_probe>)
set_tests_properties(windows_installed_window PROPERTIES
    FIXTURES_REQUIRED windows_packages LABELS "windows-window;packaging" TIMEOUT 600)
