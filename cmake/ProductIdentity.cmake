# The product's identity, written here and nowhere else. The version is the project's own
# (project(... VERSION ...) in the top CMakeLists.txt). The plug-in's build takes these values,
# the code reads them from the header this writes (ProductIdentity.h, namespace TOVAProduct),
# and the scripts and packages read them through scripts/lib/identity.sh.
set(TRILLIX_PRODUCT_NAME "Trillix 8-Bit Effect")
set(TRILLIX_PRODUCT_DESCRIPTION "Turns a voice or an instrument into the sound of an old game console")
# The maker's key for this product: the update list's product key, the root of the state chunk
# and of every preset file, the settings file's name and the preset folder's name.
set(TRILLIX_PRODUCT_KEY "Tovalin")
set(TRILLIX_PRESET_EXTENSION ".tovalinpreset")
set(TRILLIX_MAKER_NAME "Fennick")
set(TRILLIX_MAKER_ADDRESS "https://fennick.audio")
set(TRILLIX_MAKER_CONTACT "support@fennick.audio")
set(TRILLIX_PRODUCT_PAGE "https://fennick.audio/trillix")
set(TRILLIX_MANUAL_ADDRESS "https://fennick.audio/trillix/manual")
set(TRILLIX_UPDATE_LIST_ADDRESS "https://updates.fennick.audio/updates/manifest.json")
set(TRILLIX_BUNDLE_ID "audio.fennick.trillix")
set(TRILLIX_MANUFACTURER_CODE "Fnck")
set(TRILLIX_PLUGIN_CODE "Trlx")
# The LV2 plug-in's identity; the host tests look the plug-in up by it.
set(TRILLIX_LV2_URI "https://fennick.audio/plugins/trillix-8bit-effect")
set(TRILLIX_VERSION "${PROJECT_VERSION}")

# Writes the header into the build folder and puts it on the target's include path.
function(trillix_add_product_identity target)
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/identity")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/ProductIdentity.h.in" "${folder}/ProductIdentity.h" @ONLY)
    target_include_directories(${target} PUBLIC "${folder}")
endfunction()
