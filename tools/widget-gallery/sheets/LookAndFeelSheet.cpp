// What the framework draws through the editor's look and feel: pop-up menus at three editor
// scales, an alert window, dialog buttons, a text field, a label and tooltips.

#include "framework/ContactSheet.h"
#include "framework/SheetRegistry.h"
#include "ui/base/Palette.h"
#include "ui/vaziv/LookAndFeel.h"

#include <memory>

namespace
{
// One entry of the drawn menu. By default it is an active plain item with no shortcut.
struct MenuItem
{
    enum Kind
    {
        Item,
        Header,
        Separator
    } kind;
    const char* text;
    // The brace order in presetMenu fills these flags in this order: active, highlighted, ticked,
    // subMenu, then shortcut.
    bool active = true, highlighted = false, ticked = false, subMenu = false;
    const char* shortcut = "";
};

// Covers each drawing case once: headers, separators, one highlighted and ticked item, one
// inactive item, one with a sub-menu and one with a shortcut.
const MenuItem presetMenu[] = {
    {MenuItem::Header, "Factory"},
    {MenuItem::Item, "Init", true, false, false},
    {MenuItem::Item, "Cartridge Hero", true, true, true},
    {MenuItem::Item, "Pocket Arcade"},
    {MenuItem::Separator, ""},
    {MenuItem::Header, "User"},
    {MenuItem::Item, "No user presets yet", false},
    {MenuItem::Separator, ""},
    {MenuItem::Item, "Window size", true, false, false, true},
    {MenuItem::Item, "Undo", true, false, false, false, "Ctrl+Z"},
};

// Lays the items out and draws them as the framework's menu window does: the border, then
// each item at its ideal height (section headers enlarged by half their height), as wide as the
// widest item.
void drawMenu(juce::Graphics& g, vaziv::LookAndFeel& lf)
{
    // The border is added on all four sides of the item area.
    const int border = lf.getPopupMenuBorderSize();
    int width = 0;
    std::vector<int> heights;
    for (const auto& item : presetMenu)
    {
        int w = 0, h = 0;
        // Headers ask for their size with a standard height of -1, the other entries with 0.
        lf.getIdealPopupMenuItemSize(item.text, item.kind == MenuItem::Separator,
                                     item.kind == MenuItem::Header ? -1 : 0, w, h);
        if (item.kind == MenuItem::Header)
        {
            // A header measured at 20 x 80 becomes 30 x 100.
            h += h / 2;
            w += w / 4;
        }
        width = juce::jmax(width, w);
        heights.push_back(h);
    }
    // Total height is both borders plus the sum of the item heights.
    int height = 2 * border;
    for (const int h : heights)
        height += h;

    // The framework's menu window is exactly this size; its background fills all of it.
    g.reduceClipRegion(0, 0, width + 2 * border, height);
    // Items start at the border inset and stack downwards, each as tall as the height measured for
    // it in the first loop.
    lf.drawPopupMenuBackground(g, width + 2 * border, height);
    int y = border;
    for (size_t i = 0; i < heights.size(); ++i)
    {
        const auto& item = presetMenu[i];
        const juce::Rectangle<int> area(border, y, width, heights[i]);
        if (item.kind == MenuItem::Header)
            lf.drawPopupMenuSectionHeader(g, area, item.text);
        else
            lf.drawPopupMenuItem(g, area, item.kind == MenuItem::Separator, item.active, item.highlighted,
                                 item.ticked, item.subMenu, item.text, item.shortcut, nullptr, nullptr);
        y += heights[i];
    }
}

// The box is measured with the tip at the origin inside a 1000 x 1000 area; only its size is used,
// so the tooltip is drawn from the cell's corner.
void drawTooltip(juce::Graphics& g, vaziv::LookAndFeel& lf, const juce::String& text)
{
    const auto box = lf.getTooltipBounds(text, {0, 0}, {0, 0, 1000, 1000});
    lf.drawTooltip(g, text, box.getWidth(), box.getHeight());
}

// Builds the look-and-feel sheet. lf is declared first, so it is destroyed after every component
// that uses it.
juce::Image render(float scale)
{
    vaziv::LookAndFeel lf(vaziv::Fonts::embedded());
    gallery::ContactSheet sheet("Look and feel");

    sheet.row("Pop-up menu at editor scales 0.75, 1 and 1.5 (hover on a ticked item, disabled item)", 330,
              390);
    // Every menu cell shares lf. Each painter sets its scale while it draws and then puts it back
    // to 1, so cells painted later see scale 1.
    for (const float menuScale : {0.75f, 1.0f, 1.5f})
        sheet.cell("scale " + juce::String(menuScale, 2),
                   [&lf, menuScale](juce::Graphics& g)
                   {
                       lf.scale = menuScale;
                       g.setOrigin(10, 10);
                       drawMenu(g, lf);
                       lf.scale = 1.0f;
                   });

    // The buttons return 0 and 1; the sheet only draws the window.
    juce::AlertWindow alert("Preset not loaded", "The file is not a Trillix preset: \"Vocal.tovalinpreset\".",
                            juce::MessageBoxIconType::NoIcon);
    alert.setLookAndFeel(&lf);
    alert.addButton("Cancel", 0);
    alert.addButton("OK", 1);
    // The cell is the alert's own size plus a 20 px margin, and at least 420 wide.
    sheet.row("Alert window", juce::jmax(alert.getWidth() + 20, 420), alert.getHeight() + 20);
    sheet.cell("title, message, a plain and a primary button", alert);

    // Keeps the buttons alive until the sheet renders, since each cell refers to its button.
    std::vector<std::unique_ptr<juce::TextButton>> buttons;
    const std::pair<const char*, juce::Button::ButtonState> looks[] = {{"normal", juce::Button::buttonNormal},
                                                                       {"hover", juce::Button::buttonOver},
                                                                       {"down", juce::Button::buttonDown}};
    sheet.row("Dialog buttons", 120, 48);
    for (const char* text : {"Cancel", "OK"})
        for (const auto& [name, state] : looks)
        {
            buttons.push_back(std::make_unique<juce::TextButton>(text));
            buttons.back()->setLookAndFeel(&lf);
            buttons.back()->setSize(96, 30);
            // setState shows the hover and down looks without any mouse input.
            buttons.back()->setState(state);
            sheet.cell(juce::String(text) + ", " + name, *buttons.back());
        }

    juce::TextEditor field;
    field.setLookAndFeel(&lf);
    field.setSize(240, 30);
    field.setFont(vaziv::Fonts::embedded().get(false, 15.0f));
    field.setText("My vocal chain");
    juce::Label label("label", "Preset name");
    label.setLookAndFeel(&lf);
    // The label gets a plain bold font, so the cell shows which font the look and feel actually
    // draws.
    label.setFont(juce::Font(15.0f, juce::Font::bold));
    label.setSize(240, 24);
    sheet.row("Text field and label", 260, 48);
    sheet.cell("save-preset name field", field);
    sheet.cell("label in the default font becomes DM Sans", label);

    const juce::String chipTip =
        "CHIP\nBlends your sound into a square-wave chip voice that plays the melody it hears "
        "and follows your loudness, with your S and T sounds on top. 0 % is your sound "
        "crushed, 100 % the chip voice alone.";
    sheet.row("Tooltips", 360, 110);
    // The caption's 320 px wrap comes from getTooltipBounds in the look and feel; the cell is 360
    // x 110.
    sheet.cell("title and description, wrapped at 320 px",
               [&lf, chipTip](juce::Graphics& g) { drawTooltip(g, lf, chipTip); });
    sheet.cell("title only", [&lf](juce::Graphics& g) { drawTooltip(g, lf, "PREVIOUS PRESET"); });

    // Once the image exists, every component that was given lf is set back to no look and feel.
    auto image = sheet.render(scale);
    for (auto* component : std::initializer_list<juce::Component*>{&alert, &field, &label})
        component->setLookAndFeel(nullptr);
    for (auto& button : buttons)
        button->setLookAndFeel(nullptr);
    return image;
}

// Registered as "look-and-feel".
const gallery::RegisterSheet sheet("look-and-feel", render);
} // namespace
