# Installs the build into a fresh prefix, as `cmake --install BUILD --prefix PREFIX` does for a
# user, and checks that the menu entry and its launcher name that prefix's files: every absolute
# path in them must exist under it. Run by the install_prefix test:
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -P tests/check_install.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install --prefix ${PREFIX} failed: ${status}")
endif()

set(problems 0)
foreach(file libexec/lumavex/lumavex-desktop share/applications/lumavex.desktop)
    if(NOT EXISTS "${PREFIX}/${file}")
        message(SEND_ERROR "${file} is not installed under ${PREFIX}")
        math(EXPR problems "${problems} + 1")
        continue()
    endif()
    file(READ "${PREFIX}/${file}" text)
    string(REGEX MATCHALL "(\"|=)/[^\" \n]+" paths "${text}")
    foreach(path IN LISTS paths)
        string(SUBSTRING "${path}" 1 -1 path)
        if(NOT path MATCHES "^${PREFIX}/" OR NOT EXISTS "${path}")
            message(SEND_ERROR "${file} names ${path}, which is not a file under ${PREFIX}")
            math(EXPR problems "${problems} + 1")
        endif()
    endforeach()
    if(NOT paths)
        message(SEND_ERROR "${file} names no installed path")
        math(EXPR problems "${problems} + 1")
    endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
