/*
 * Lays out, paints and drives the update card that sits over the editor. reconfigure reads the
 * card state and facts from the CardSource, shows or hides each label, the notes, the bar and the
 * buttons, then calls resized, which measures the wrapped title and body with the same Text layout
 * they later paint with, so measured and drawn sizes agree. Clicks and Escape go back to the
 * source, which decides the next state and calls reconfigure or refreshProgress again. Tab cycles
 * focus among the visible notes and buttons, and the bar animates only while its value is negative
 * and it is showing.
 */
#include "update/UpdateOverlay.h"

#include <cmath>
#include <vector>

namespace fennick::update
{
namespace
{
// The overlay width is capped here, margins included: a 400-pixel overlay gives a 368-pixel card
// and 324 pixels of text width (400 − 2·16 − 2·22).
constexpr int largestCardWidth = 492;
constexpr int margin = 16;
constexpr int padding = 22;
constexpr int buttonHeight = 34;
constexpr int buttonGap = 10;
// Buttons never get narrower than this, however short their text.
constexpr int narrowestButton = 96;

// Fonts are made on first use, not at start-up: a Font built during static initialisation would reach
// the framework's typeface cache before it exists.
juce::Font titleFont()
{
    return {19.0f, juce::Font::bold};
}
juce::Font bodyFont()
{
    return {14.5f, juce::Font::plain};
}
juce::Font progressFont()
{
    return {13.0f, juce::Font::plain};
}
juce::Font notesFont()
{
    return {14.0f, juce::Font::plain};
}

// Buttons take keyboard focus so that reconfigure's focus grab and the Tab cycle can land on them.
void prepareButton(juce::TextButton& button, const juce::String& id)
{
    button.setComponentID(id);
    button.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    button.setWantsKeyboardFocus(true);
}

// The font the look and feel gives a label in this font: the editor swaps its own typeface in.
juce::Font lookAndFeelFontFor(juce::Component& owner, const juce::Font& font)
{
    // The probe is added to owner only for the call, so getLabelFont sees it inside owner's
    // hierarchy and look and feel; it is removed before returning, leaving owner's children as
    // they were.
    juce::Label probe;
    probe.setFont(font);
    owner.addChildComponent(probe);
    const auto chosen = owner.getLookAndFeel().getLabelFont(probe);
    owner.removeChildComponent(&probe);
    return chosen;
}

int bestButtonWidth(juce::TextButton& button)
{
    // Text width plus 24 pixels of side room, but at least 96.
    return std::max(button.getBestWidthForHeight(buttonHeight) + 24, narrowestButton);
}
} // namespace

//==============================================================================
UpdateChecker::Overlay::Bar::Bar()
{
    // colours is added hidden and never shown: it only lends its colours and itself to
    // drawProgressBar.
    addChildComponent(colours);
    // Clicks pass through the bar to the overlay behind it.
    setInterceptsMouseClicks(false, false);
}

void UpdateChecker::Overlay::Bar::setValue(double newValue)
{
    value = newValue;
    updateTimer();
    repaint();
}

void UpdateChecker::Overlay::Bar::paint(juce::Graphics& g)
{
    // A non-negative value is a share shown as a rounded percentage (0.374 gives "37%"); a
    // negative value passes no text, and the look and feel draws its busy animation for it.
    const auto text = value >= 0.0 ? juce::String(juce::roundToInt(100.0 * value)) + "%" : juce::String();
    getLookAndFeel().drawProgressBar(g, colours, getWidth(), getHeight(), value, text);
}

void UpdateChecker::Overlay::Bar::resized()
{
    // The look and feel draws into the bar component's own bounds.
    colours.setBounds(getLocalBounds());
}

void UpdateChecker::Overlay::Bar::visibilityChanged()
{
    updateTimer();
}

void UpdateChecker::Overlay::Bar::updateTimer()
{
    // setValue and visibilityChanged both come here, so a determinate or hidden bar costs no
    // repaints.
    if (value < 0.0 && isShowing())
        startTimerHz(30);
    else
        stopTimer();
}

void UpdateChecker::Overlay::Bar::timerCallback()
{
    // isShowing can turn false when an ancestor hides without this bar's visibilityChanged being
    // called, so the timer stops itself here as well.
    if (!isShowing() || value >= 0.0)
    {
        stopTimer();
        return;
    }
    repaint();
}

//==============================================================================
UpdateChecker::Overlay::Overlay(CardSource& cardSource)
    : source(cardSource)
    , titleLabel(std::make_unique<Text>())
    , bodyLabel(std::make_unique<Text>())
    , bar(std::make_unique<Bar>())
{
    // The overlay can hold focus itself, so Escape and Tab reach keyPressed even when no button is
    // visible.
    setWantsKeyboardFocus(true);
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    // Intercepting clicks on itself and its children keeps every click under the dim from reaching
    // the editor.
    setInterceptsMouseClicks(true, true);

    titleLabel->setFont(titleFont());
    bodyLabel->setFont(bodyFont());
    progressLabel.setFont(progressFont());
    for (auto* label : {titleLabel.get(), bodyLabel.get()})
        label->setJustificationType(juce::Justification::topLeft);
    progressLabel.setJustificationType(juce::Justification::centredLeft);
    for (auto* label : std::initializer_list<juce::Label*>{titleLabel.get(), bodyLabel.get(), &progressLabel})
    {
        // No border and no horizontal squashing, so the labels draw at exactly the width
        // textHeight measured.
        label->setBorderSize({});
        label->setMinimumHorizontalScale(1.0f);
        addChildComponent(label);
    }

    notes.setReadOnly(true);
    notes.setMultiLine(true, true);
    notes.setScrollbarsShown(true);
    notes.setCaretVisible(false);
    addChildComponent(notes);

    addChildComponent(*bar);

    prepareButton(primary, "primary");
    prepareButton(secondary, "secondary");
    primary.onClick = [this] { source.primaryClicked(); };
    secondary.onClick = [this] { source.secondaryClicked(); };
    addChildComponent(primary);
    addChildComponent(secondary);
}

UpdateChecker::Overlay::~Overlay() = default;

void UpdateChecker::Overlay::reconfigure()
{
    // Everything shown comes from the source's card and facts at this moment; nothing is cached
    // between calls.
    const auto content = cardContent(source.card(), source.facts());
    const auto show = [](juce::Component& component, bool visible) { component.setVisible(visible); };

    // setTitle also names the overlay for accessibility, as the dialog's title.
    setTitle(content.title);
    titleLabel->setText(content.title, juce::dontSendNotification);
    bodyLabel->setText(content.body, juce::dontSendNotification);
    show(*titleLabel, content.title.isNotEmpty());
    show(*bodyLabel, content.body.isNotEmpty());

    if (content.showNotes)
    {
        // The notes font is resolved through the look and feel each time notes show, so the
        // TextEditor gets the editor's typeface like the labels do.
        notes.setFont(lookAndFeelFontFor(*this, notesFont()));
        notes.setText(content.notes, false);
    }
    show(notes, content.showNotes);

    primary.setButtonText(content.primary);
    secondary.setButtonText(content.secondary);
    show(primary, content.primary.isNotEmpty());
    show(secondary, content.secondary.isNotEmpty());

    show(*bar, content.showBar);
    show(progressLabel, content.showBar);
    refreshProgress();

    // Layout depends on which pieces are visible, so resized runs only after every visibility
    // change above.
    resized();
    repaint();

    // Focus lands on the primary button when there is one, otherwise on the overlay itself.
    if (primary.isVisible())
        primary.grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

void UpdateChecker::Overlay::refreshProgress()
{
    const auto shown = source.card();
    const auto known = source.facts();
    // An indeterminate card gives the bar −1, which starts its animation; otherwise the bar shows
    // the fraction from the facts.
    bar->setValue(cardContent(shown, known).indeterminate ? -1.0 : update::progressFraction(known));
    progressLabel.setText(update::progressText(shown, known), juce::dontSendNotification);
}

int UpdateChecker::Overlay::textHeight(const Text& text, int width) const
{
    if (!text.isVisible())
        return 0;
    // The wrapped layout's height rounded up plus 4 pixels of slack; a hidden text takes no height
    // at all.
    return static_cast<int>(std::ceil(text.layoutFor(static_cast<float>(width)).getHeight())) + 4;
}

juce::TextLayout UpdateChecker::Overlay::Text::layoutFor(float width) const
{
    juce::AttributedString text;
    // getLabelFont takes a non-const Label, hence the const_cast; font and colour are those the
    // look and feel would give this label.
    text.append(getText(), getLookAndFeel().getLabelFont(const_cast<Text&>(*this)),
                findColour(juce::Label::textColourId));
    text.setWordWrap(juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout(text, width);
    return layout;
}

void UpdateChecker::Overlay::Text::paint(juce::Graphics& g)
{
    layoutFor(static_cast<float>(getWidth())).draw(g, getLocalBounds().toFloat());
}

void UpdateChecker::Overlay::resized()
{
    const auto cardWidth = std::min(getWidth(), largestCardWidth) - 2 * margin;
    const auto textWidth = cardWidth - 2 * padding;
    const auto titleHeight = textHeight(*titleLabel, textWidth);
    const auto bodyHeight = textHeight(*bodyLabel, textWidth);
    const auto anyButton = primary.isVisible() || secondary.isVisible();

    // Fixed heights: 8 above the body, 54 for the button row, 56 for the bar block (14 + 18 + 6 +
    // 18, matching the takes below) and padding top and bottom.
    const auto contentHeight = titleHeight + (bodyLabel->isVisible() ? 8 + bodyHeight : 0) +
                               (anyButton ? 54 : 0) + (bar->isVisible() ? 56 : 0) + 2 * padding;
    const auto room = getHeight() - 2 * margin;
    auto cardHeight = contentHeight;
    auto notesHeight = 0;
    if (notes.isVisible())
    {
        const auto spare = room - contentHeight;
        // Notes take the spare room up to 150, less their 10-pixel gap, or a fixed 48 when under
        // 58 is spare: 200 spare gives 140, 80 gives 70, 30 gives 48 and the card is then cut to
        // room.
        notesHeight = spare >= 58 ? std::min(spare, 150) - 10 : 48;
        cardHeight += notesHeight + 10;
    }
    // The card never exceeds the overlay minus its margins; the clamped takes below shrink the
    // pieces instead of letting them spill out.
    cardHeight = std::min(cardHeight, room);
    card = juce::Rectangle<int>(cardWidth, cardHeight).withCentre(getLocalBounds().getCentre());

    auto area = card.reduced(padding);
    if (anyButton)
        area.removeFromBottom(54);
    // Each take skips a gap and cuts a piece, both clamped to what is left, so on a short card the
    // later pieces get zero height rather than negative.
    const auto take = [&area](int gap, int height)
    {
        area.removeFromTop(std::min(gap, area.getHeight()));
        return area.removeFromTop(std::min(height, area.getHeight()));
    };

    titleLabel->setBounds(take(0, titleHeight));
    if (bodyLabel->isVisible())
        bodyLabel->setBounds(take(8, bodyHeight));
    if (notes.isVisible())
        notes.setBounds(take(10, notesHeight));
    if (bar->isVisible())
    {
        bar->setBounds(take(14, 18));
        progressLabel.setBounds(take(6, 18));
    }

    // One row at the card's bottom padding, filled from the right: primary rightmost, secondary 10
    // pixels to its left.
    auto row = card.withTrimmedBottom(padding).removeFromBottom(buttonHeight).withTrimmedRight(padding);
    for (auto* button : {&primary, &secondary})
    {
        if (!button->isVisible())
            continue;
        button->setBounds(row.removeFromRight(bestButtonWidth(*button)));
        row.removeFromRight(buttonGap);
    }
}

void UpdateChecker::Overlay::paint(juce::Graphics& g)
{
    // Dims the whole editor, then draws the card in the background colour with a faint contrasting
    // outline inset half a pixel to sit on pixel centres.
    g.fillAll(juce::Colours::black.withAlpha(0.55f));

    const auto background = findColour(juce::ResizableWindow::backgroundColourId);
    const auto shape = card.toFloat();
    g.setColour(background);
    g.fillRoundedRectangle(shape, 10.0f);
    g.setColour(background.contrasting(0.18f));
    g.drawRoundedRectangle(shape.reduced(0.5f), 10.0f, 1.0f);
}

bool UpdateChecker::Overlay::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
        source.escapePressed();
    else if (key.isKeyCode(juce::KeyPress::tabKey))
        moveFocus(!key.getModifiers().isShiftDown());
    // Every key is consumed, so no keystroke reaches the editor while the card is up.
    return true;
}

void UpdateChecker::Overlay::moveFocus(bool forwards)
{
    // Stops in order notes, primary, secondary, keeping only visible ones.
    std::vector<juce::Component*> stops;
    for (auto* stop : std::initializer_list<juce::Component*>{&notes, &primary, &secondary})
        if (stop->isVisible())
            stops.push_back(stop);
    if (stops.empty())
        return;
    const auto count = static_cast<int>(stops.size());
    // With no stop focused, index starts one past either end so the step lands on the first stop
    // going forwards or the last going back.
    int index = forwards ? -1 : count;
    for (int i = 0; i < count; ++i)
        if (stops[static_cast<size_t>(i)]->hasKeyboardFocus(true))
            index = i;
    // The double modulo wraps negatives: with 3 stops and index 0 going back, ((−1) % 3 + 3) % 3
    // is 2, the last stop.
    stops[static_cast<size_t>(((index + (forwards ? 1 : -1)) % count + count) % count)]->grabKeyboardFocus();
}

void UpdateChecker::Overlay::visibilityChanged()
{
    if (isVisible())
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        // Remembers focus from outside the card only; on hide it goes back there if that component
        // still shows, and the SafePointer turns null if it was deleted.
        if (focused != this && !isParentOf(focused))
            focusBefore = focused;
        return;
    }
    if (focusBefore != nullptr && focusBefore->isShowing())
        focusBefore->grabKeyboardFocus();
    focusBefore = nullptr;
}

std::unique_ptr<juce::AccessibilityHandler> UpdateChecker::Overlay::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::dialogWindow);
}
} // namespace fennick::update
