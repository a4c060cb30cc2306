# Every executable links the plug-in's shared code, so JUCE's modules compile once per
# configuration; ccache makes rebuilds in fresh build folders nearly free as well.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()
