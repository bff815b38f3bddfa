# The version header lumavex/Version.h, generated into the build tree from project()'s version.
# The Windows version record wants four numbers, so missing parts count as 0.

set(LUMAVEX_VERSION_TEXT "${PROJECT_VERSION}")
set(_lumavex_numbers "")
foreach(_part MAJOR MINOR PATCH TWEAK)
    set(_number "${PROJECT_VERSION_${_part}}")
    if(_number STREQUAL "")
        set(_number 0)
    endif()
    list(APPEND _lumavex_numbers "${_number}")
endforeach()
list(JOIN _lumavex_numbers ", " LUMAVEX_VERSION_NUMBERS)

configure_file(${PROJECT_SOURCE_DIR}/cmake/Version.h.in
               ${PROJECT_BINARY_DIR}/generated/lumavex/Version.h @ONLY)

add_library(lumavex_version INTERFACE)
target_include_directories(lumavex_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

# Everything that shows the version: the command-line tool, and the window library whose
# templates and application name carry it (its program and tests inherit it).
target_link_libraries(lumavex-cli PRIVATE lumavex_version)
if(TARGET lumavex_ui)
    target_link_libraries(lumavex_ui PUBLIC lumavex_version)
endif()
