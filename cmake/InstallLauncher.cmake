# Run by `cmake --install` (cmake/Install.cmake hands it the layout's folders): writes the menu
# entry's launcher and the menu entry for the prefix of this install and installs them. The
# prefix is the one of the install, not of the configure step, so
# `cmake --install BUILD --prefix PREFIX` gives files that name PREFIX's paths. DESTDIR is not part
# of the paths: file(INSTALL) puts it before the destination, as for every other file.
#
# Set by the caller: LUMAVEX_SOURCE_DATA, LUMAVEX_GENERATED, LUMAVEX_LAYOUT_BINDIR,
# LUMAVEX_LAYOUT_DATADIR, LUMAVEX_LAYOUT_LIBEXECDIR (each relative to the prefix, or absolute).

foreach(_dir BINDIR DATADIR LIBEXECDIR)
    set(_path "${LUMAVEX_LAYOUT_${_dir}}")
    if(NOT IS_ABSOLUTE "${_path}")
        set(_path "${CMAKE_INSTALL_PREFIX}/${_path}")
    endif()
    set(CMAKE_INSTALL_FULL_${_dir} "${_path}")
endforeach()

configure_file("${LUMAVEX_SOURCE_DATA}/lumavex-desktop.in" "${LUMAVEX_GENERATED}/lumavex-desktop"
               @ONLY)
configure_file("${LUMAVEX_SOURCE_DATA}/lumavex.desktop.in" "${LUMAVEX_GENERATED}/lumavex.desktop"
               @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_FULL_LIBEXECDIR}/lumavex" TYPE PROGRAM
     FILES "${LUMAVEX_GENERATED}/lumavex-desktop")
file(INSTALL DESTINATION "${CMAKE_INSTALL_FULL_DATADIR}/applications" TYPE FILE
     FILES "${LUMAVEX_GENERATED}/lumavex.desktop")
