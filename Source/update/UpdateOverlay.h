#pragma once

#include "update/UpdateChecker.h"

namespace fennick::update
{
// The card over the editor: dims everything, swallows clicks and keys, and shows the checker's
// current state with its texts, notes, progress and buttons. It is a modal dialog for the
// keyboard: the focus moves in when it shows, Tab and Shift+Tab cycle through the notes and the
// buttons, Escape is the checker's, and the focus goes back where it was when the card hides.
class UpdateChecker::Overlay : public juce::Component
{
public:
    class Bar;
    class Text;

    explicit Overlay(CardSource& source);
    ~Overlay() override;

    // Takes the checker's current texts, shows or hides each piece and lays the card out.
    void reconfigure();
    void refreshProgress();

    juce::Rectangle<int> cardBounds() const { return card; }

    void paint(juce::Graphics&) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress&) override;
    void visibilityChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    int textHeight(const Text& text, int width) const;
    void moveFocus(bool forwards);

    CardSource& source;
    std::unique_ptr<Text> titleLabel, bodyLabel;
    juce::Label progressLabel;
    juce::TextEditor notes;
    std::unique_ptr<Bar> bar;
    juce::TextButton primary, secondary;
    juce::Rectangle<int> card;
    juce::Component::SafePointer<juce::Component> focusBefore;
};

// A progress bar drawn by the look and feel: a share with its percentage, or, while the value
// is negative, the look and feel's busy animation, repainted at 30 Hz only while it shows.
class UpdateChecker::Overlay::Bar : public juce::Component, private juce::Timer
{
public:
    Bar();

    void setValue(double newValue);
    double getValue() const { return value; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

private:
    void timerCallback() override;
    void updateTimer();

    double value = 0.0;
    double proxyValue = 0.0;
    juce::ProgressBar colours{proxyValue}; // carries the look and feel's bar colours
};

// Wrapped text, laid out exactly as the card measures it (the look and feel's label font and
// colour, whole words per line at the full width).
class UpdateChecker::Overlay::Text : public juce::Label
{
public:
    juce::TextLayout layoutFor(float width) const;
    void paint(juce::Graphics&) override;
};
} // namespace fennick::update
