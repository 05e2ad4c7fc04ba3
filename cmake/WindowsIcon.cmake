# The program's icon for Windows: drawn at the sizes Windows shows at scales
# 100 to 200 %, from the same drawings as the Linux icons (the small sizes
# have drawings of their own), and gathered into the .ico that the
# executable's resources and the installer carry; the window takes its icon
# from the executable, through Windows' own reader. Sets TAVRIN_WINDOWS_ICO
# and the target tavrin_windows_icon that makes it.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)

set(TAVRIN_WINDOWS_ICON_DIR ${PROJECT_BINARY_DIR}/windows-icon)
set(pngs)
foreach(size IN ITEMS 16 20 24 32 40 48 64 256)
    set(svg ${PROJECT_SOURCE_DIR}/data/org.tavrin.Tavrin.svg)
    if(size EQUAL 16 OR size EQUAL 24)
        set(svg ${PROJECT_SOURCE_DIR}/data/icons/org.tavrin.Tavrin-${size}.svg)
    endif()
    set(png ${TAVRIN_WINDOWS_ICON_DIR}/${size}x${size}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVRIN_WINDOWS_ICON_DIR}
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
        DEPENDS ${svg}
        COMMENT "Drawing the ${size}x${size} Windows icon")
    list(APPEND pngs ${png})
endforeach()
# Known to the whole build: the installer shows it too.
set(TAVRIN_WINDOWS_ICO ${TAVRIN_WINDOWS_ICON_DIR}/tavrin.ico CACHE INTERNAL "The program's Windows icon")
# The largest size is kept as PNG inside the .ico, as Windows reads it.
set(all_pngs ${pngs})
list(POP_BACK pngs largest)
add_custom_command(OUTPUT ${TAVRIN_WINDOWS_ICO}
    COMMAND ${ICOTOOL} --create --output=${TAVRIN_WINDOWS_ICO} ${pngs} --raw=${largest}
    DEPENDS ${all_pngs}
    COMMENT "Gathering the Windows icon")
add_custom_target(tavrin_windows_icon DEPENDS ${TAVRIN_WINDOWS_ICO})
