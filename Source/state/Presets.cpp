/*
 * Holds the factory preset table, its menu order and the code that applies a preset to the
 * parameter tree. Each preset lists only the plain values that differ from the defaults. apply
 * turns that list into a lookup, and applyPlainValues walks every processor parameter except
 * bypass and live: it resets unlisted ones to their defaults, sets listed ones through
 * convertTo0to1, and skips any that would not change. The table and the menu order are each built
 * once, on first use, in function-local statics.
 */
#include "state/Presets.h"

#include "state/Parameters.h"

namespace TOVAPresets
{
namespace
{
// A normalised difference at or below this counts as no change, so re-applying the current preset
// sends no gestures.
constexpr float changeThreshold = 1.0e-7f;

std::vector<Preset> buildTable()
{
    using namespace TOVAParams;
    // Values are plain. For choices they are indices, so type 0.0 is "Handheld" and octave 2.0 is
    // "+1 oct". Input and output are in dB.
    return {
        {"Init", "Every control at its default.", {}},
        {"Voice / Demo Scene", "A sung line with the chip voice in front.", {{chip, 0.7f}, {echo, 0.15f}}},
        {"Voice / Pocket Hero",
         "Handheld era an octave up.",
         {{type, 0.0f}, {octave, 2.0f}, {chip, 0.8f}, {output, -0.5f}}},
        {"Voice / Chip Only", "Nothing of the source but its melody.", {{chip, 1.0f}, {output, -0.6f}}},
        {"Voice / Mic Practice", "Mostly the crushed voice.", {{crunch, 0.75f}, {chip, 0.2f}}},
        {"Band / Live Band Cartridge", "Keeps a band readable.", {{chip, 0.3f}, {crunch, 0.45f}}},
        {"Crush / Bitcrush Only", "The era's own crush, no voice, no echo.", {{chip, 0.0f}, {echo, 0.0f}}},
        {"Crush / Online Bitcrush",
         "Heavy crush, dry of echo.",
         {{chip, 0.0f}, {crunch, 0.85f}, {echo, 0.0f}}},
        {"Crush / Tracker Grit", "Crushed source with the era's echo.", {{chip, 0.0f}, {crunch, 0.7f}}},
        {"Crush / Glitch Mayhem", "Crunch at its deepest.", {{crunch, 1.0f}}},
        {"Era / 16-Bit Sunset",
         "The 16-bit era with a longer tail.",
         {{type, 2.0f}, {echo, 0.4f}, {output, -0.7f}}},
        {"Era / Handheld Classic", "The handheld era as it comes.", {{type, 0.0f}}},
        {"Era / Retro Grit",
         "16-bit crush without voice or echo.",
         {{type, 2.0f}, {chip, 0.0f}, {echo, 0.0f}}},
        {"Echo / Console Echo", "Echo up front.", {{echo, 0.6f}, {output, -0.8f}}},
        {"Echo / Low Chip Echo", "Chip voice an octave down in an echo.", {{octave, 0.0f}, {echo, 0.35f}}},
    };
}

// Presets without a category come first, then the categories in order of first appearance. For
// this table that gives Init, then Voice, Band, Crush, Era and Echo, which matches index order.
std::vector<int> buildMenuOrder()
{
    const auto& presets = all();
    std::vector<int> order;
    juce::StringArray categories;

    for (int i = 0; i < count(); ++i)
    {
        const auto category = categoryOf(presets[static_cast<size_t>(i)]);
        if (category.isEmpty())
            order.push_back(i);
        else
            categories.addIfNotAlreadyThere(category);
    }

    for (const auto& category : categories)
        for (int i = 0; i < count(); ++i)
            if (categoryOf(presets[static_cast<size_t>(i)]) == category)
                order.push_back(i);

    return order;
}
} // namespace

const std::vector<Preset>& all()
{
    // A function-local static is initialised once, even when first called from several threads at
    // the same time.
    static const std::vector<Preset> table = buildTable();
    return table;
}

int count()
{
    return static_cast<int>(all().size());
}

juce::StringArray names()
{
    juce::StringArray result;
    for (const auto& preset : all())
        result.add(preset.name);
    return result;
}

int indexOf(const juce::String& name)
{
    // The name list is rebuilt on each call. The match is exact and case-sensitive, and -1 comes
    // back when the name is absent.
    return names().indexOf(name);
}

juce::String categoryOf(const Preset& preset)
{
    const auto separator = preset.name.indexOf(" / ");
    // "Voice / Demo Scene" gives "Voice", and "Init" gives empty text.
    return separator < 0 ? juce::String() : preset.name.substring(0, separator);
}

const std::vector<int>& menuOrder()
{
    static const std::vector<int> order = buildMenuOrder();
    return order;
}

bool isPresetParameter(const juce::AudioProcessorParameter& parameter)
{
    // A parameter that is not a RangedAudioParameter is never touched.
    const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*>(&parameter);
    return ranged != nullptr && ranged->paramID != TOVAParams::bypass && ranged->paramID != TOVAParams::live;
}

void applyPlainValues(juce::AudioProcessorValueTreeState& tree, const PlainValueLookup& lookup)
{
    for (auto* parameter : tree.processor.getParameters())
    {
        if (!isPresetParameter(*parameter))
            continue;

        // The static_cast is sound because isPresetParameter has just confirmed the dynamic type.
        auto& ranged = static_cast<juce::RangedAudioParameter&>(*parameter);
        auto target = ranged.getDefaultValue();
        if (const auto plain = lookup(ranged.paramID))
            target = ranged.convertTo0to1(*plain);

        // Both sides are normalised, so the threshold applies to the 0 to 1 value.
        if (std::abs(target - ranged.getValue()) <= changeThreshold)
            continue;

        // Each change gets its own gesture, so the host sees a complete edit. A listening
        // UndoHistory checkpoints at each begin unless it is applying or suspended.
        ranged.beginChangeGesture();
        ranged.setValueNotifyingHost(target);
        ranged.endChangeGesture();
    }
}

std::optional<float> plainValue(const Preset& preset, const juce::String& parameterID)
{
    std::optional<float> value;
    for (const auto& [id, plain] : preset.settings)
        if (id == parameterID)
            value = plain; // a later pair for the same parameter wins
    return value;
}

void apply(const Preset& preset, juce::AudioProcessorValueTreeState& tree)
{
    // The lambda holds the preset by reference; it is used only within this call.
    applyPlainValues(tree,
                     [&preset](const juce::String& parameterID) { return plainValue(preset, parameterID); });
}
} // namespace TOVAPresets
