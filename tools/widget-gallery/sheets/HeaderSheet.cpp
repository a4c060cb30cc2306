// The header and footer controls: dark keys, the preset field and the engage switch, in every
// state the editor can show them in.

#include "framework/ContactSheet.h"
#include "framework/SheetRegistry.h"
#include "ui/vaziv/DarkKey.h"
#include "ui/vaziv/EngageKey.h"
#include "ui/vaziv/PresetField.h"

#include <memory>

namespace
{
// title is both the caption and the key's constructor title. text is a visible label and width is
// in design pixels; the height is always 28.
struct KeySpec
{
    const char* title;
    vaziv::Icon icon;
    const char* text;
    int width;
};

// A, B and A>B carry text with Icon::None; A>B is 44 wide, the others 28.
const KeySpec headerKeys[] = {
    {"Menu", vaziv::Icon::Menu, "", 28},
    {"Save", vaziv::Icon::Save, "", 28},
    {"Previous preset", vaziv::Icon::Previous, "", 28},
    {"Next preset", vaziv::Icon::Next, "", 28},
    {"A", vaziv::Icon::None, "A", 28},
    {"B", vaziv::Icon::None, "B", 28},
    {"A>B", vaziv::Icon::None, "A>B", 44},
    {"Undo", vaziv::Icon::Undo, "", 28},
    {"Redo", vaziv::Icon::Redo, "", 28},
    {"Settings", vaziv::Icon::Settings, "", 28},
    {"Help", vaziv::Icon::Help, "", 28},
};

struct ButtonLook
{
    const char* name;
    juce::Button::ButtonState state;
    bool enabled;
    bool lit;
};

// The order matters: the preset fields and switches below take entries 0 (normal), 1 (hover) and 2
// (down) by index.
const ButtonLook keyLooks[] = {
    {"normal", juce::Button::buttonNormal, true, false},
    {"hover", juce::Button::buttonOver, true, false},
    {"down", juce::Button::buttonDown, true, false},
    {"disabled", juce::Button::buttonNormal, false, false},
    {"lit", juce::Button::buttonNormal, true, true},
    {"lit, down", juce::Button::buttonDown, true, true},
};

// Works for any button type with setEnabled and setState. The lit flag is not applied here;
// DarkKey sets it directly.
template <typename ButtonType>
void applyLook(ButtonType& button, const ButtonLook& look)
{
    button.setEnabled(look.enabled);
    button.setState(look.state);
}

juce::Image render(float scale)
{
    const auto fonts = vaziv::Fonts::embedded();
    gallery::ContactSheet sheet("Header controls");
    // Cells capture components by reference, so keep owns them until render below has finished.
    std::vector<std::unique_ptr<juce::Component>> keep;

    for (const auto& look : keyLooks)
    {
        // Six looks by eleven keys gives six rows of eleven cells. Each 28 × 28 key sits 14 × 6
        // inside its 56 × 40 cell.
        sheet.row(juce::String("Dark keys, ") + look.name, 56, 40);
        for (const auto& spec : headerKeys)
        {
            auto key = std::make_unique<vaziv::DarkKey>(fonts, spec.title, spec.icon, spec.text);
            key->setSize(spec.width, 28);
            key->lit = look.lit;
            applyLook(*key, look);
            sheet.cell(spec.title, *key);
            keep.push_back(std::move(key));
        }
    }

    sheet.row("Preset field", 236, 44);
    const struct
    {
        const char* caption;
        const char* name;
        const char* tag;
        ButtonLook look;
    } fields[] = {
        {"factory", "Cartridge Hero", "Factory", keyLooks[0]},
        {"user, hover", "My Vocal Chain", "User", keyLooks[1]},
        {"down", "Init", "Factory", keyLooks[2]},
        {"long name: squeezed to 80 %, then cut", "A Very Long Preset Name For Testing Squeeze", "User",
         keyLooks[0]},
    };
    for (const auto& field : fields)
    {
        auto preset = std::make_unique<vaziv::PresetField>(fonts);
        // Centred in the 236 × 44 cell at offset (10, 8).
        preset->setSize(216, 28);
        preset->name = field.name;
        preset->tag = field.tag;
        applyLook(*preset, field.look);
        sheet.cell(field.caption, *preset);
        keep.push_back(std::move(preset));
    }

    sheet.row("Engage switch", 156, 56);
    const struct
    {
        const char* caption;
        bool engaged;
        ButtonLook look;
    } switches[] = {
        {"engaged", true, keyLooks[0]},         {"engaged, down", true, keyLooks[2]},
        {"bypassed", false, keyLooks[0]},       {"bypassed, hover", false, keyLooks[1]},
        {"bypassed, down", false, keyLooks[2]},
    };
    for (const auto& item : switches)
    {
        auto engage = std::make_unique<vaziv::EngageKey>(fonts);
        // Centred in the 156 × 56 cell at offset (10, 8).
        engage->setSize(136, 40);
        engage->engaged = item.engaged;
        applyLook(*engage, item.look);
        sheet.cell(item.caption, *engage);
        keep.push_back(std::move(engage));
    }
    return sheet.render(scale);
}

// The sheet is written as header-1x.png and so on, and --sheets selects it by this name.
const gallery::RegisterSheet sheet("header", render);
} // namespace
