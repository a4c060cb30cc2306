#pragma once

#include "update/UpdateChecker.h"

namespace fennick::update
{
// The card over the editor: dims everything, swallows clicks and keys, and shows the checker's
// current state with its texts, notes, progress and buttons.
class UpdateChecker::Overlay : public juce::Component
{
public:
    class Bar;

    explicit Overlay(UpdateChecker& owner);
    ~Overlay() override;

    // Takes the checker's current texts, shows or hides each piece and lays the card out.
    void reconfigure();
    void refreshProgress();

    juce::Rectangle<int> cardBounds() const { return card; }

    void paint(juce::Graphics&) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress&) override;

private:
    int textHeight(const juce::Label& label, int width) const;

    UpdateChecker& checker;
    juce::Label titleLabel, bodyLabel, progressLabel;
    juce::TextEditor notes;
    std::unique_ptr<Bar> bar;
    juce::TextButton primary, secondary;
    juce::Rectangle<int> card;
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
    void visibilityChanged() override;

private:
    void timerCallback() override;
    void updateTimer();

    double value = 0.0;
    double proxyValue = 0.0;
    juce::ProgressBar colours{proxyValue}; // carries the look and feel's bar colours
};
} // namespace fennick::update
