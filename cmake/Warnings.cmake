# Strict warnings for our own sources only. JUCE's module sources are compiled inside the
# plug-in's shared-code target too, so the flags go on our files, not on the target.
set(TRILLIX_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
    -Woverloaded-virtual -Wcast-align -Wunused -Wnull-dereference -Wdouble-promotion
    -Wformat=2 -Wimplicit-fallthrough)
if(TRILLIX_WARNINGS_AS_ERRORS)
    list(APPEND TRILLIX_WARNING_FLAGS -Werror)
endif()

function(trillix_strict_warnings)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${TRILLIX_WARNING_FLAGS}")
endfunction()
