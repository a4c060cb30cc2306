# The public half of the key that signs the update lists is compiled into the plug-in from the
# file in Resources/ (64 hexadecimal digits). The private half never enters the repository.
function(trillix_embed_update_signing_key target)
    set(key_file "${PROJECT_SOURCE_DIR}/Resources/update-signing-key.pub")
    file(READ "${key_file}" key_hex)
    string(STRIP "${key_hex}" key_hex)
    if(NOT key_hex MATCHES "^[0-9a-f]+$")
        message(FATAL_ERROR "${key_file} must hold the public key as 64 lowercase hexadecimal digits")
    endif()
    string(LENGTH "${key_hex}" key_length)
    if(NOT key_length EQUAL 64)
        message(FATAL_ERROR "${key_file} must hold the public key as 64 lowercase hexadecimal digits")
    endif()

    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " key_bytes "${key_hex}")
    set(generated "${CMAKE_CURRENT_BINARY_DIR}/generated")
    file(CONFIGURE OUTPUT "${generated}/update/SigningKey.h" CONTENT
"#pragma once
// Made by the build from Resources/update-signing-key.pub.
#include \"update/Manifest.h\"
namespace fennick::update
{
inline constexpr PublicKey makerSigningKey{${key_bytes}};
}
")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${key_file}")
    target_include_directories(${target} PRIVATE "${generated}")
endfunction()
