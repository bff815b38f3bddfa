# What `cmake --install` puts where, in the GNU layout:
#   bin/                     lumavex, lumavex-cli
#   libexec/lumavex/         lumavex-desktop, the menu entry's launcher
#   share/lumavex/           the sample cable catalogue QARNITH_TL.TXT
#   share/applications/      the menu entry
#   share/metainfo/          the AppStream description
#   share/icons/hicolor/     the program icon, SVG and PNGs
#   share/man/man1/          the manual pages of both programs
# The program itself works in its current folder; the launcher gives it the user's own folder
# when it is started from the menu.

include(GNUInstallDirs)

set(LUMAVEX_APP_ID io.lumavex.Lumavex)
set(LUMAVEX_DATA_DIR ${CMAKE_INSTALL_DATADIR}/lumavex)

install(TARGETS lumavex-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/QARNITH_TL.TXT DESTINATION ${LUMAVEX_DATA_DIR})

if(WIN32 OR APPLE)
    if(LUMAVEX_BUILD_UI)
        install(TARGETS lumavex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
    return()
endif()

# The manual pages are made from their Markdown sources in docs/ (the command-line reference and
# the window program's page) by scripts/md2man.py, so that the page and the document are one text,
# and go in compressed, as the desktop systems' man readers expect them; -n keeps the file name
# and time out, so the same page gives the same bytes.
find_program(LUMAVEX_GZIP gzip REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_lumavex_pages lumavex-cli)
if(LUMAVEX_BUILD_UI)
    list(APPEND _lumavex_pages lumavex)
endif()
set(_lumavex_compressed "")
foreach(_page IN LISTS _lumavex_pages)
    set(_source ${PROJECT_SOURCE_DIR}/docs/${_page}.md)
    set(_roff ${PROJECT_BINARY_DIR}/man/${_page}.1)
    set(_out ${_roff}.gz)
    add_custom_command(OUTPUT ${_out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/md2man.py ${_source} ${_roff}
        COMMAND ${LUMAVEX_GZIP} -9nc ${_roff} > ${_out}
        DEPENDS ${_source} ${PROJECT_SOURCE_DIR}/scripts/md2man.py
        VERBATIM)
    list(APPEND _lumavex_compressed ${_out})
endforeach()
add_custom_target(lumavex_man_pages ALL DEPENDS ${_lumavex_compressed})
install(FILES ${_lumavex_compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(NOT LUMAVEX_BUILD_UI)
    return()
endif()

install(TARGETS lumavex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The launcher and the menu entry name installed paths, so cmake/InstallLauncher.cmake writes
# them when they are installed, for that install's prefix.
# The entry is lumavex.desktop, after the program file: the name desktops look for when they
# match a window (its Wayland app id, its X11 class "lumavex", "Lumavex") to its entry.
install(CODE "
    set(LUMAVEX_SOURCE_DATA [[${PROJECT_SOURCE_DIR}/data]])
    set(LUMAVEX_GENERATED [[${PROJECT_BINARY_DIR}/data/install]])
    set(LUMAVEX_LAYOUT_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
    set(LUMAVEX_LAYOUT_DATADIR [[${CMAKE_INSTALL_DATADIR}]])
    set(LUMAVEX_LAYOUT_LIBEXECDIR [[${CMAKE_INSTALL_LIBEXECDIR}]])
    include([[${PROJECT_SOURCE_DIR}/cmake/InstallLauncher.cmake]])
")
# The release in the AppStream description is this build: project()'s version, and the date of
# the build (or of SOURCE_DATE_EPOCH, for a reproducible package).
string(TIMESTAMP LUMAVEX_BUILD_DATE "%Y-%m-%d" UTC)
configure_file(${PROJECT_SOURCE_DIR}/data/${LUMAVEX_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/data/${LUMAVEX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/data/${LUMAVEX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${PROJECT_SOURCE_DIR}/data/icons/lumavex.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(_size 16 22 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/data/icons/${_size}/lumavex.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()
