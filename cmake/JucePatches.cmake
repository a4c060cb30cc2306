# Debian's JUCE 7.0.5 VST3 wrapper copies a channel mapping (which owns a std::vector) by value
# for every input bus on every process call: a heap allocation and release on the audio thread.
# The wrapper of our VST3 compiles against a copy of that header taking the mapping by
# reference; nothing else changes. The tests load the built VST3 and count allocations.
function(trillix_patch_vst3_buffer_mapping target)
    set(header "juce_audio_processors/format_types/juce_VST3Common.h")
    set(original "${JUCE_MODULES_DIR}/${header}")
    set(patched_root "${CMAKE_BINARY_DIR}/juce-patches")

    file(READ "${original}" text)
    set(copying_line "const auto mapping = map[busIndex];")
    string(FIND "${text}" "${copying_line}" position)
    if(position EQUAL -1)
        message(STATUS "JUCE's VST3 buffer mapping no longer copies per block; no patch needed")
        return()
    endif()

    string(REPLACE "${copying_line}" "const auto& mapping = map[busIndex];" text "${text}")
    file(WRITE "${patched_root}/${header}.new" "${text}")
    file(COPY_FILE "${patched_root}/${header}.new" "${patched_root}/${header}" ONLY_IF_DIFFERENT)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")

    # Found before JUCE's own copy because it comes first on the include path.
    target_include_directories(${target} BEFORE PRIVATE "${patched_root}")
endfunction()
