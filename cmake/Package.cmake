# The Debian package, made by CPack from what cmake/Install.cmake installs:
#   cpack -G DEB --config BUILD/CPackConfig.cmake -B BUILD
# scripts/package.sh configures the build for it (prefix /usr, Release, no tests) and checks the
# result with lintian. The run-time dependencies are found by dpkg-shlibdeps from the libraries
# the programs link, so a Qt module the window starts to use (Charts, say) comes in by itself.

if(WIN32 OR APPLE)
    return()
endif()

set(LUMAVEX_MAINTAINER "The Lumavex developers <dev@lumavex.invalid>")
set(LUMAVEX_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/lumavex)

# Debian wants a copyright file and, for a package without a Debian revision, a changelog.gz
# in the package's documentation folder. The changelog names this version; its date is the
# build's (or SOURCE_DATE_EPOCH's).
string(TIMESTAMP LUMAVEX_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in
               ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
    COMMAND ${LUMAVEX_GZIP} -9nc ${PROJECT_BINARY_DIR}/debian/changelog
            > ${PROJECT_BINARY_DIR}/debian/changelog.gz
    DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog
    VERBATIM)
add_custom_target(lumavex_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright
              ${PROJECT_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${LUMAVEX_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumavex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Lumavex developers")
set(CPACK_PACKAGE_CONTACT "${LUMAVEX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "feed-line impedance calculator for radio amateurs")
# Debian's extended description, under the summary: lines of at most 80 characters.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lumavex calculates how a length of feed line transforms an antenna impedance."
    "Pick a cable from the catalogue, type up to eight frequencies with a load"
    "beside each and a range of cable lengths, and it writes the input impedance at"
    "every length and frequency to a plain-text report."
    "."
    "The window program is started from the desktop's menu and keeps its files in"
    "~/Lumavex; lumavex-cli runs the same calculation without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The report is opened in the desktop's viewer through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
