# The program's icon, drawn once as packaging/vestrel.svg: rsvg-convert renders it in the sizes of the desktop's icon
# theme; the renders become resources of a target (":/icons/vestrel-<size>.png") and, with the SVG, the installed
# icon in the hicolor theme.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(VESTREL_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/vestrel.svg)
set(VESTREL_ICON_SIZES 16 32 48 64 128 256)

function(vestrel_add_app_icon target)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
    set(renders)
    foreach(size IN LISTS VESTREL_ICON_SIZES)
        set(png ${dir}/vestrel-${size}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
            COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${VESTREL_ICON_SVG}
            DEPENDS ${VESTREL_ICON_SVG}
            VERBATIM)
        list(APPEND renders ${png})
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME vestrel.png)
    endforeach()
    install(FILES ${VESTREL_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    qt_add_resources(${target} app_icon PREFIX /icons BASE ${dir} FILES ${renders})
endfunction()
