/*
 * Lists the plugins the peer comparison runs and looks them up by key. The list is built on first
 * use in a function-local static and returned by reference, so pointers into it stay valid.
 * Trillix entries come from a helper per format and preset; the other plugins are written out in
 * full.
 */
#include "Contenders.h"

namespace trillix::peers
{
namespace
{
Contender trillix(host::Format format, const std::string& preset, const std::string& presetKey)
{
    const auto name = host::formatName(format);
    // The key joins the lowercased format name and the short preset key; the label names the
    // format and the full preset, and the final field is true only for these entries.
    return {"trillix-" + juce::String(name).toLowerCase().toStdString() + "-" + presetKey,
            "Trillix " + name + ", " + preset, host::builtTrillix(format), juce::String(preset), true};
}
} // namespace

const std::vector<Contender>& contenders()
{
    static const std::vector<Contender> all{
        trillix(host::Format::vst3, "Init", "init"),
        trillix(host::Format::vst3, "Crush / Bitcrush Only", "crush"),
        trillix(host::Format::lv2, "Init", "init"),
        trillix(host::Format::lv2, "Crush / Bitcrush Only", "crush"),
        {"calf-crusher",
         "Calf Crusher (LV2)",
         {host::Format::lv2, "http://calf.sourceforge.net/plugins/Crusher", {}},
         {},
         false},
        {"mda-degrade",
         "mda Degrade (LV2)",
         {host::Format::lv2, "http://drobilla.net/plugins/mda/Degrade", {}},
         {},
         false},
    };
    return all;
}

// A linear search by key; it returns a pointer into the static list, or nullptr when no entry has
// that key.
const Contender* findContender(const std::string& key)
{
    for (const auto& contender : contenders())
        if (contender.key == key)
            return &contender;
    return nullptr;
}

const Contender& reference()
{
    // This key is in the list above, so the dereference holds only as long as that entry keeps the
    // key.
    return *findContender("calf-crusher");
}
} // namespace trillix::peers
