#pragma once

#include "ui/base/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vaziv
{
// Styles what the framework draws itself inside the editor: pop-up menus, alert windows and
// their buttons, text editors, labels and tooltips, in the editor's palette and fonts. Menus
// scale with the editor.
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit LookAndFeel(Fonts fonts);

    // The editor's display scale clamped to 0.75..1.5; every pop-up menu metric is multiplied by it.
    float scale = 1.0f;

    juce::MouseCursor getMouseCursorFor(juce::Component& component) override;

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& window, const juce::Rectangle<int>& textArea,
                      juce::TextLayout& textLayout) override;
    int getAlertBoxWindowFlags() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                  juce::TextEditor& editor) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                           const juce::String& text, const juce::String& shortcutKeyText,
                           const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                    const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow(juce::Graphics& g, int width, int height, bool isScrollUpArrow) override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

    juce::Font getLabelFont(juce::Label& label) override;
    void drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                         const juce::String& text) override;

    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> mouse,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;

    // Dialog buttons drawn light: the toggled one, the one with component ID "primary", "Save" and "OK".
    static bool isPrimary(juce::Button& button);
    // The tooltip's title line in bold and its description below it, dimmer, wrapped at 320 px.
    juce::TextLayout tooltipLayout(const juce::String& text) const;

private:
    juce::Font sectionHeaderFont() const;

    const Fonts fonts;
};
} // namespace vaziv
