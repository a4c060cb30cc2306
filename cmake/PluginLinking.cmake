# A plug-in lives in someone else's process: every shared library it pulls in is loaded into the
# host at scan time, where a second copy of a library the host also uses (in another version) is
# a classic cause of crashes. So the plug-ins bring only the C and C++ runtimes and the few
# libraries Debian ships in no other form; everything else is linked in, and its symbols are kept
# inside the plug-in.
#
#   - libcurl (and through it Kerberos, LDAP, GnuTLS, OpenSSL, SSH2, RTMP ...) is only for the
#     update checker: JUCE opens it with dlopen the first time a request is made.
#   - libsodium, FreeType with its Brotli decoder, libjpeg, FLAC, Vorbis and Ogg are linked from
#     Debian's static archives, which are built position-independent.
#   - libebur128 stays shared: Debian ships no static archive of it. libpng and zlib stay shared:
#     Debian's libpng16.a is not position-independent (it cannot go into a shared object), and
#     every host with a user interface (GTK, Qt, cairo) has both loaded already.
#
# tests/package/plugin_libraries_test.sh fails when the list of shared libraries grows.

function(_trillix_static_archive out name)
    find_library(_archive_${name} NAMES "lib${name}.a" REQUIRED NO_CACHE)
    set(${out} "${_archive_${name}}" PARENT_SCOPE)
endfunction()

# Replaces what an interface target links with Debian's static archives of the STATIC names,
# followed by the shared libraries of the SHARED names.
function(_trillix_link_archives target)
    cmake_parse_arguments(PARSE_ARGV 1 LINK "" "" "STATIC;SHARED")
    set(libraries)
    foreach(name IN LISTS LINK_STATIC)
        _trillix_static_archive(archive ${name})
        list(APPEND libraries "${archive}")
    endforeach()
    list(APPEND libraries ${LINK_SHARED})
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libraries}")
endfunction()

# plug_in: the shared-code target of juce_add_plugin. Call after the libraries it links have been
# looked up (PkgConfig::SODIUM, PkgConfig::AUDIO_CODECS).
function(trillix_link_lean plug_in)
    target_compile_definitions(${plug_in} PUBLIC JUCE_LOAD_CURL_SYMBOLS_LAZILY=1)

    # Static archives in dependency order: each one only needs those after it.
    _trillix_link_archives(PkgConfig::SODIUM STATIC sodium)
    _trillix_link_archives(PkgConfig::AUDIO_CODECS STATIC vorbisenc vorbisfile vorbis FLAC ogg SHARED m)
    _trillix_link_archives(pkgconfig_juce_graphics_LINUX_DEPS STATIC freetype brotlidec brotlicommon SHARED png16 z m)
    _trillix_link_archives(pkgconfig_JUCE_IMG_LINUX_DEPS STATIC jpeg SHARED png16 z)

    foreach(format IN ITEMS VST3 LV2)
        if(TARGET ${plug_in}_${format})
            # Hidden: a host that has its own copy of one of these libraries keeps using its own.
            # As needed: nothing is recorded as needed that the plug-in does not call.
            target_link_options(${plug_in}_${format} PRIVATE "LINKER:--exclude-libs,ALL" "LINKER:--as-needed")
        endif()
    endforeach()
endfunction()
