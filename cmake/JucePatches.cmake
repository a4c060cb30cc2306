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

# Debian's JUCE 7.0.5 LV2 wrapper resizes its buffer in run() keeping the old content, and a
# buffer that keeps content reallocates whenever the sample count grows, whatever its capacity:
# a host that hands over a longer block than the last one (as hosts splitting their cycle at
# automation points do) makes the plug-in allocate on the audio thread. The content is
# overwritten right after, so our LV2 compiles a copy of the wrapper that resizes without
# keeping it (which reuses the capacity sized in prepareToPlay). The same copy sets the bypass
# parameter only when the host's enabled port changes it, rather than notifying its listeners,
# under their locks, on every run. And its activate() does nothing, where a host activating a
# plug-in expects it to start over from its initial state: Ardour re-activates every plug-in after
# an export so that the next one starts clean, and the plug-in kept running on from where it was.
# Activation prepares the processor again, as the VST3 wrapper does when it is activated.
function(trillix_patch_lv2_wrapper target)
    set(wrapper "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp")
    set(original "${JUCE_MODULES_DIR}/juce_audio_plugin_client/LV2/juce_LV2_Client.cpp")
    set(patched "${CMAKE_BINARY_DIR}/juce-patches/juce_audio_plugin_client_LV2.cpp")

    file(READ "${original}" text)
    set(resizing_line "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), true, false, true);")
    set(bypass_line "param->setValueNotifyingHost (isEnabled ? 0.0f : 1.0f);")
    set(activate_line "void activate() {}")
    string(FIND "${text}" "${resizing_line}" resizing)
    string(FIND "${text}" "${bypass_line}" bypass)
    string(FIND "${text}" "${activate_line}" activate)
    if(resizing EQUAL -1 OR bypass EQUAL -1 OR activate EQUAL -1)
        message(FATAL_ERROR "JUCE's LV2 wrapper has changed; check whether run() still allocates, "
                            "still sets the bypass on every call and whether activate() still does "
                            "nothing, then update this patch")
    endif()

    string(REPLACE "${resizing_line}"
        "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), false, false, true);"
        text "${text}")
    string(REPLACE "${bypass_line}"
        "if (param->getValue() != (isEnabled ? 0.0f : 1.0f)) ${bypass_line}"
        text "${text}")
    string(REPLACE "${activate_line}"
        "void activate() { prepare (processor->getSampleRate(), processor->getBlockSize()); }"
        text "${text}")
    file(WRITE "${patched}.new" "${text}")
    file(COPY_FILE "${patched}.new" "${patched}" ONLY_IF_DIFFERENT)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")

    # The wrapper arrives through JUCE's interface library; its original stays out of the build.
    set_source_files_properties("${wrapper}" PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources(${target} PRIVATE "${patched}")
endfunction()
