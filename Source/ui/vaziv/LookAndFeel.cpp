/*
 * Gives the framework's standard widgets the palette's colours and the given fonts. The
 * constructor sets colour ids for menus, alerts, buttons, text editors, tooltips and more, and the
 * overrides redraw buttons, alert boxes, text fields, popup menus and tooltips. Popup menu drawing
 * and sizing multiply their metrics by scale, so measured and drawn sizes agree. One tooltip
 * layout helper serves both the bounds and the drawing, and isPrimary chooses which buttons get
 * the light fill for both background and text.
 */
#include "ui/vaziv/LookAndFeel.h"

#include "ui/base/Palette.h"

#include <cmath>

namespace vaziv
{
namespace
{
// Menu metrics round halves away from zero (4.5 px becomes 5), as plain rounding does.
int rounded(float value)
{
    return static_cast<int>(std::lround(value));
}

juce::Rectangle<float> nonNegative(float x, float y, float w, float h)
{
    // Negative sizes are clamped to zero, so a tiny item gives an empty rectangle rather than an
    // inverted one.
    return {x, y, juce::jmax(w, 0.0f), juce::jmax(h, 0.0f)};
}
} // namespace

LookAndFeel::LookAndFeel(Fonts fontPair)
    : fonts(std::move(fontPair))
{
    const auto& p = Palette::get();
    // Each id and colour pair is applied in turn; ids not listed keep the base class's colours.
    const std::pair<int, juce::Colour> paletteColours[] = {
        {juce::PopupMenu::backgroundColourId, p.panel},
        {juce::PopupMenu::textColourId, p.text},
        {juce::PopupMenu::headerTextColourId, p.textDim},
        {juce::PopupMenu::highlightedBackgroundColourId, p.text},
        {juce::PopupMenu::highlightedTextColourId, p.textOnLight},
        {juce::AlertWindow::backgroundColourId, p.panel},
        {juce::AlertWindow::textColourId, p.text},
        {juce::AlertWindow::outlineColourId, p.panelEdge},
        {juce::TextButton::buttonColourId, p.surface},
        {juce::TextButton::buttonOnColourId, p.text},
        {juce::TextButton::textColourOffId, p.text},
        {juce::TextButton::textColourOnId, p.textOnLight},
        {juce::TextEditor::backgroundColourId, p.surface},
        {juce::TextEditor::textColourId, p.text},
        {juce::TextEditor::outlineColourId, p.panelEdge},
        {juce::TextEditor::focusedOutlineColourId, p.accent},
        {juce::TextEditor::highlightColourId, p.accent.withAlpha(0.3f)},
        {juce::CaretComponent::caretColourId, p.accent},
        {juce::ScrollBar::thumbColourId, p.textDim.withAlpha(0.5f)},
        {juce::ProgressBar::backgroundColourId, p.surface},
        {juce::ProgressBar::foregroundColourId, p.accent},
        {juce::ResizableWindow::backgroundColourId, p.panel},
        {juce::Label::textColourId, p.text},
        {juce::TooltipWindow::backgroundColourId, p.panel},
        {juce::TooltipWindow::textColourId, p.text},
        {juce::TooltipWindow::outlineColourId, p.panelEdge},
    };
    for (const auto& [id, colour] : paletteColours)
        setColour(id, colour);
}

// The framework's bar in the palette's colours, with its percentage in DM Sans.
void LookAndFeel::drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                  double progress, const juce::String& text)
{
    // The base draws the bar with an empty text, so its own label is left out and the text is
    // drawn here instead.
    juce::LookAndFeel_V4::drawProgressBar(g, bar, width, height, progress, {});
    if (text.isEmpty())
        return;
    g.setColour(Palette::get().text);
    // The text height follows the bar: a 20 px bar gets a 12 px font.
    g.setFont(fonts.get(true, 0.6f * static_cast<float>(height)));
    g.drawText(text, 0, 0, width, height, juce::Justification::centred, false);
}

juce::MouseCursor LookAndFeel::getMouseCursorFor(juce::Component& component)
{
    // Buttons, combo boxes and sliders, subclasses included, get the pointing hand; every other
    // component keeps the base cursor.
    if (dynamic_cast<juce::Button*>(&component) != nullptr ||
        dynamic_cast<juce::ComboBox*>(&component) != nullptr ||
        dynamic_cast<juce::Slider*>(&component) != nullptr)
        return juce::MouseCursor::PointingHandCursor;
    return juce::LookAndFeel_V4::getMouseCursorFor(component);
}

bool LookAndFeel::isPrimary(juce::Button& button)
{
    const auto text = button.getButtonText();
    // A button counts as primary when toggled on, when its component ID is "primary", or when its
    // text is Save or OK, so dialog buttons need no setup.
    return button.getToggleState() || button.getComponentID() == "primary" || text == "Save" || text == "OK";
}

void LookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                       bool highlighted, bool down)
{
    const auto& p = Palette::get();
    const bool primary = isPrimary(button);
    const auto bounds = button.getLocalBounds().toFloat();
    // The 1 px inset on each side keeps the 1 px outline inside the bounds.
    const auto area = nonNegative(bounds.getX() + 1.0f, bounds.getY() + 1.0f, bounds.getWidth() - 2.0f,
                                  bounds.getHeight() - 2.0f);

    const auto base = primary ? p.text : p.surface;
    auto fill = base;
    // Pressing wins over hovering; a hovered primary button darkens slightly, a hovered plain one
    // switches to surfaceHover.
    if (down)
        fill = base.darker(0.15f);
    else if (highlighted)
        fill = primary ? base.darker(0.08f) : p.surfaceHover;
    g.setColour(fill);
    g.fillRoundedRectangle(area, 6.0f);
    g.setColour(primary ? p.text : p.edge);
    g.drawRoundedRectangle(area, 6.0f, 1.0f);
}

juce::Font LookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // Height is 55 % of the button's, capped at 15: a 24 px button gets 13.2, a 32 px one 15.
    return fonts.get(true, juce::jmin(0.55f * static_cast<float>(buttonHeight), 15.0f));
}

void LookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto& p = Palette::get();
    g.setFont(getTextButtonFont(button, button.getHeight()));
    g.setColour(isPrimary(button) ? p.textOnLight : p.text);
    // The text keeps 6 px from the sides and 2 px from top and bottom, on a single line.
    const juce::Rectangle<int> area(6, 2, juce::jmax(button.getWidth() - 12, 0),
                                    juce::jmax(button.getHeight() - 4, 0));
    g.drawFittedText(button.getButtonText(), area, juce::Justification::centred, 1, 0.0f);
}

void LookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& window,
                               const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    const auto& p = Palette::get();
    const auto bounds = window.getLocalBounds().toFloat();
    g.setColour(p.panel);
    g.fillRoundedRectangle(bounds, 10.0f);
    g.setColour(p.panelEdge);
    g.drawRoundedRectangle(bounds.reduced(0.5f), 10.0f, 1.0f);
    g.setColour(p.accent);
    // A 28 px accent bar sits 20 px from the left, 6 px above the text area.
    g.fillRect(20.0f, static_cast<float>(textArea.getY()) - 6.0f, 28.0f, 2.0f);
    g.setColour(p.text);
    textLayout.draw(g, textArea.toFloat());
}

int LookAndFeel::getAlertBoxWindowFlags()
{
    return juce::ComponentPeer::windowAppearsOnTaskbar;
}

juce::Font LookAndFeel::getAlertWindowTitleFont()
{
    return fonts.get(true, 17.0f);
}

juce::Font LookAndFeel::getAlertWindowMessageFont()
{
    return fonts.get(false, 15.0f);
}

juce::Font LookAndFeel::getAlertWindowFont()
{
    return fonts.get(false, 14.0f);
}

void LookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour(Palette::get().surface);
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 5.0f);
}

void LookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const auto& p = Palette::get();
    // The outline turns accent while the editor or any of its children has focus.
    g.setColour(editor.hasKeyboardFocus(true) ? p.accent : p.panelEdge);
    g.drawRoundedRectangle(0.5f, 0.5f, static_cast<float>(width) - 1.0f, static_cast<float>(height) - 1.0f,
                           5.0f, 1.2f);
}

void LookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    const auto& p = Palette::get();
    g.fillAll(p.panel);
    g.setColour(p.panelEdge);
    g.drawRect(0, 0, width, height, 1);
}

void LookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& itemArea, bool isSeparator,
                                    bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                    const juce::String& text, const juce::String& shortcutKeyText,
                                    const juce::Drawable*, const juce::Colour*)
{
    const auto& p = Palette::get();
    // Horizontal metrics and font sizes below are multiplied by s, while the 1 px vertical insets
    // stay fixed.
    const float s = scale;
    const auto area = itemArea.toFloat();
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (isSeparator)
    {
        g.setColour(p.highlight);
        // A separator is a 1 px line centred vertically, 10 scaled px in from each side.
        g.fillRect(x + 10.0f * s, y + (h - 1.0f) / 2, w - 20.0f * s, 1.0f);
        return;
    }

    const auto inner = nonNegative(x + 3.0f * s, y + 1.0f, w - 6.0f * s, h - 2.0f);
    // A disabled item never lights, even when highlighted.
    const bool lit = isActive && isHighlighted;
    if (lit)
    {
        g.setColour(p.text);
        g.fillRoundedRectangle(inner, 4.0f * s);
    }
    const auto colour = isActive ? (isHighlighted ? p.textOnLight : p.text) : p.textDim.withAlpha(0.55f);

    // The first 22 scaled px, or the whole inner width if narrower, hold the tick dot; the text
    // starts after that space whether or not the item is ticked, so ticked and plain items line
    // up.
    const float tick = juce::jmin(inner.getWidth(), 22.0f * s);
    if (isTicked)
    {
        g.setColour(lit ? p.textOnLight : p.accent);
        g.fillEllipse(juce::Rectangle<float>(7.0f * s, 7.0f * s)
                          .withCentre({inner.getX() + tick / 2, inner.getCentreY()}));
    }

    const float textX = inner.getX() + tick;
    float textWidth = inner.getWidth() - tick;
    if (hasSubMenu)
    {
        // The chevron takes up to 24 scaled px from the right end of the text width; with the full
        // 24 its centre sits 9 scaled px into that column.
        const float arrow = juce::jmin(textWidth, 24.0f * s);
        textWidth -= arrow;
        const float ax = textX + textWidth + juce::jmax(arrow - 6.0f * s, 0.0f) / 2;
        const float ay = inner.getCentreY();
        juce::Path chevron;
        chevron.startNewSubPath(ax - 2.5f * s, ay - 4.5f * s);
        chevron.lineTo(ax + 2.5f * s, ay);
        chevron.lineTo(ax - 2.5f * s, ay + 4.5f * s);
        g.setColour(colour);
        g.strokePath(chevron, {1.6f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded});
    }

    g.setColour(colour);
    // A ticked item is drawn bold, so the chosen entry stands out.
    g.setFont(fonts.get(isTicked, 15.0f * s));
    g.drawFittedText(
        text,
        nonNegative(textX + 2.0f * s, inner.getY(), textWidth - 4.0f * s, inner.getHeight()).toNearestInt(),
        juce::Justification::centredLeft, 1, 0.9f);

    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont(fonts.get(false, 13.0f * s));
        g.setColour(colour.withAlpha(0.7f));
        // The shortcut shares the item's row, right-aligned and dimmer; the last argument adds an
        // ellipsis when it does not fit.
        g.drawText(shortcutKeyText,
                   nonNegative(textX + 6.0f * s, inner.getY(), textWidth - 12.0f * s, inner.getHeight()),
                   juce::Justification::centredRight, true);
    }
}

juce::Font LookAndFeel::sectionHeaderFont() const
{
    // Used both to draw headers and to measure them in getIdealPopupMenuItemSize, so the drawn
    // text fits the measured width.
    return fonts.get(true, 11.5f * scale, 0.12f);
}

void LookAndFeel::drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& headerArea,
                                             const juce::String& sectionName)
{
    const float s = scale;
    const auto area = headerArea.toFloat();
    g.setFont(sectionHeaderFont());
    g.setColour(Palette::get().textDim);
    // Headers are upper-cased here and when measured, and indented 21 scaled px.
    g.drawFittedText(sectionName.toUpperCase(),
                     nonNegative(area.getX() + 21.0f * s, area.getY() + 6.0f * s, area.getWidth() - 21.0f * s,
                                 area.getHeight() - 8.0f * s)
                         .toNearestInt(),
                     juce::Justification::centredLeft, 1);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return fonts.get(false, 15.0f * scale);
}

void LookAndFeel::drawPopupMenuUpDownArrow(juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const auto& p = Palette::get();
    g.fillAll(p.panel);
    const float cx = static_cast<float>(width) / 2, cy = static_cast<float>(height) / 2;
    const float d = isScrollUpArrow ? -2.5f : 2.5f;
    juce::Path triangle;
    // d flips the triangle: for the up arrow the base lies at cy + 2.5 and the tip at cy - 2.5.
    triangle.addTriangle(cx - 5.0f, cy - d, cx + 5.0f, cy - d, cx, cy + d);
    g.setColour(p.textDim);
    g.fillPath(triangle);
}

void LookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                            int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    const float s = scale;
    if (isSeparator)
    {
        // A separator is 50 px wide without scaling and 9 scaled px high.
        idealWidth = 50;
        idealHeight = rounded(9.0f * s);
    }
    else if (standardMenuItemHeight < 0)
    {
        // The framework asks for section headers with a negative height and then enlarges the
        // answer by half its height and a quarter of its width.
        idealHeight = rounded(24.0f * s * 2.0f / 3.0f);
        // The 2/3 and 0.8 factors undo those enlargements: at scale 1 the height of 16 becomes 24
        // again, and the width comes back to 30 px plus the upper-cased text.
        idealWidth =
            rounded((30.0f * s + sectionHeaderFont().getStringWidthFloat(text.toUpperCase())) * 0.8f);
    }
    else
    {
        idealHeight = rounded(28.0f * s);
        // A normal item is measured in the bold font that ticked items are drawn in, plus 70
        // scaled px for the tick space, chevron and margins.
        idealWidth = rounded(70.0f * s + fonts.get(true, 15.0f * s).getStringWidthFloat(text));
    }
}

int LookAndFeel::getPopupMenuBorderSize()
{
    // The border grows with scale: 6 px at 1, 9 px at 1.5.
    return rounded(6.0f * scale);
}

juce::Font LookAndFeel::getLabelFont(juce::Label& label)
{
    const auto font = label.getFont();
    // Only labels still on the default sans-serif font are switched, keeping their boldness and
    // height; any other typeface is left alone.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        return fonts.get(font.isBold(), font.getHeight());
    return font;
}

juce::TextLayout LookAndFeel::tooltipLayout(const juce::String& text) const
{
    const auto& p = Palette::get();
    // Text up to the first newline becomes a bold title; the rest, starting with that newline, is
    // smaller and dimmer.
    const int lineBreak = text.indexOfChar('\n');
    juce::AttributedString attributed;
    attributed.setWordWrap(juce::AttributedString::byWord);
    attributed.append(lineBreak < 0 ? text : text.substring(0, lineBreak), fonts.get(true, 14.0f), p.text);
    if (lineBreak >= 0)
        attributed.append(text.substring(lineBreak), fonts.get(false, 13.5f), p.textDim);
    juce::TextLayout layout;
    // Wrapped at 320 px, so a long tip grows taller instead of wider.
    layout.createLayout(attributed, 320.0f);
    return layout;
}

juce::Rectangle<int> LookAndFeel::getTooltipBounds(const juce::String& tipText, juce::Point<int> mouse,
                                                   juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout(tipText);
    const int lw = static_cast<int>(std::ceil(layout.getWidth()));
    const int lh = static_cast<int>(std::ceil(layout.getHeight()));
    // 12 px padding at each side and 8 px at top and bottom, the same inset drawTooltip uses.
    const int w = lw + 24, h = lh + 16;

    // Away from the mouse, towards the middle of the area, so the tip never covers the pointer.
    int x = mouse.x > parentArea.getCentreX() ? mouse.x - lw - 36 : mouse.x + 24;
    int y = mouse.y > parentArea.getCentreY() ? mouse.y - lh - 22 : mouse.y + 6;
    // Then clamped into the parent area; a tip larger than the area is pinned to its top-left
    // corner and cut to the area's size.
    x = juce::jlimit(parentArea.getX(), parentArea.getX() + juce::jmax(parentArea.getWidth() - w, 0), x);
    y = juce::jlimit(parentArea.getY(), parentArea.getY() + juce::jmax(parentArea.getHeight() - h, 0), y);
    return {x, y, juce::jmin(w, parentArea.getWidth()), juce::jmin(h, parentArea.getHeight())};
}

void LookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto& p = Palette::get();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    g.setColour(p.panel);
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 6.0f);
    g.setColour(p.panelEdge);
    g.drawRoundedRectangle(0.5f, 0.5f, w - 1.0f, h - 1.0f, 6.0f, 1.0f);
    // The layout is rebuilt from the same text, so it wraps exactly as getTooltipBounds measured.
    tooltipLayout(text).draw(g, nonNegative(12.0f, 8.0f, w - 24.0f, h - 16.0f));
}
} // namespace vaziv
