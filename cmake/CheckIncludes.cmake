# Checks every #include of the project's own code against the order of the layers, so that an
# include that runs the wrong way is named even where the compiler would find the header anyway
# (a relative path, a folder added by hand). Run by the include_layers test:
#   cmake -DSOURCE_DIR=<project> -P cmake/CheckIncludes.cmake
# A layer may include its own headers and those of the layers it is built on, spelled
# "lumavex/LAYER/Name.h"; no layer includes Qt or a path of its own making. The window (ui/) may
# include every layer, its own headers and Qt; only its tests (and moc's files) are included by
# name. The headless tool (cli/) may include every layer of the core and its own files by name,
# but neither Qt nor the window.
# Every problem is printed as FILE:LINE: reason, and the check fails when there is one.

cmake_minimum_required(VERSION 3.25)

set(allowed_line "line")
set(allowed_tuner "tuner")
set(allowed_cable "line;cable")
set(allowed_sweep "line;tuner;cable;sweep")
set(allowed_fields "line;tuner;cable;sweep;fields")
set(allowed_format "line;tuner;cable;sweep;fields;format")
set(allowed_files "line;tuner;cable;sweep;fields;files")
set(allowed_session "line;tuner;cable;sweep;fields;format;files;session")
set(allowed_ui "line;tuner;cable;sweep;fields;format;files;session;ui")
set(allowed_cli "line;tuner;cable;sweep;fields;format;files;session")
set(layers line tuner cable sweep fields format files session ui cli)

set(problems 0)
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE sources LIST_DIRECTORIES false
         "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    foreach(source IN LISTS sources)
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        file(STRINGS "${source}" lines)
        set(number 0)
        foreach(line IN LISTS lines)
            math(EXPR number "${number} + 1")
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
                continue()
            endif()
            set(kind "${CMAKE_MATCH_1}")
            set(header "${CMAKE_MATCH_2}")
            set(reason "")
            if(kind STREQUAL "<")
                if(header MATCHES "^Q" AND NOT layer STREQUAL "ui")
                    set(reason "${layer} does not use Qt: <${header}>")
                endif()
            elseif(header MATCHES "^lumavex/([a-z]+)/")
                set(target "${CMAKE_MATCH_1}")
                if(NOT target IN_LIST allowed_${layer})
                    set(reason "${layer} may not include ${target} (\"${header}\")")
                endif()
            elseif(layer STREQUAL "ui" AND NOT header MATCHES "/" AND
                   (shown MATCHES "^ui/tests/" OR header MATCHES "\\.moc$"))
                # a test's own fixture, or the file moc makes of a source
            elseif(layer STREQUAL "cli" AND header MATCHES "^[A-Za-z]+\\.h$")
                # the headless tool's own files
            elseif(header STREQUAL "lumavex/Version.h")
                # generated at configure time for every target
            else()
                set(reason "include a layer's header as \"lumavex/LAYER/Name.h\", not \"${header}\"")
            endif()
            if(reason)
                message("${shown}:${number}: ${reason}")
                math(EXPR problems "${problems} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()

if(problems GREATER 0)
    message(FATAL_ERROR "${problems} include(s) run against the order of the layers")
endif()
message("Every include follows the order of the layers")
