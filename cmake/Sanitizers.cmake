# Instrumented builds for the quality gates.
#
# TRILLIX_SANITIZERS is handed to -fsanitize as it is ("address,undefined", "thread").
# The flags go on every target, not just ours: JUCE's module sources are compiled into the
# shared-code library, and a sanitizer only sees memory and threads that are instrumented.
# Any report stops the program, so a test run or a fuzzer fails on the first finding.
#
# TRILLIX_BUILD_FUZZERS builds the libFuzzer targets (clang only). Everything is compiled with
# coverage feedback; only the fuzzer executables link libFuzzer's own main.
set(TRILLIX_SANITIZERS "" CACHE STRING "Sanitizers for every target, e.g. address,undefined or thread")
option(TRILLIX_BUILD_FUZZERS "Build the libFuzzer targets (needs clang)" OFF)

if(TRILLIX_SANITIZERS)
    add_compile_options(-fsanitize=${TRILLIX_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${TRILLIX_SANITIZERS})
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        # Line numbers in reports without the build cost of full debug information.
        add_compile_options(-gline-tables-only)
    else()
        add_compile_options(-g1)
    endif()
endif()

# JUCE's own sources shift negative values left (its FLAC reader scales every decoded sample
# that way), which C++17 leaves undefined and every compiler does the obvious thing with. That
# one check is switched off for the framework's module sources and nowhere else, so the rest of
# the undefined-behaviour checks still cover the framework and all of them cover our code.
function(trillix_spare_framework_shifts)
    file(GLOB framework_sources "${JUCE_MODULES_DIR}/*/*.cpp")
    set(directories "${CMAKE_SOURCE_DIR}")
    set(pending "${CMAKE_SOURCE_DIR}")
    while(pending)
        list(POP_FRONT pending directory)
        get_property(children DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
        list(APPEND directories ${children})
        list(APPEND pending ${children})
    endwhile()
    # Source properties belong to a directory: set them wherever a target may compile the modules.
    set_property(SOURCE ${framework_sources} DIRECTORY ${directories} APPEND PROPERTY COMPILE_OPTIONS
                                                                      -fno-sanitize=shift-base)
endfunction()
if(TRILLIX_SANITIZERS MATCHES "undefined")
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL trillix_spare_framework_shifts)
endif()

if(TRILLIX_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "TRILLIX_BUILD_FUZZERS needs clang (libFuzzer); configure with CXX=clang++-14")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
