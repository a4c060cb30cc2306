#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>

namespace vaziv
{
// A value a screen reader reads and cannot change: a key's choice, a meter's levels.
class ReadOnlyValue final : public juce::AccessibilityTextValueInterface
{
public:
    explicit ReadOnlyValue(std::function<juce::String()> currentText)
        : text(std::move(currentText))
    {
    }

    // The interfaces of a handler whose only interface is such a value.
    static juce::AccessibilityHandler::Interfaces interfaces(std::function<juce::String()> currentText)
    {
        return {std::unique_ptr<juce::AccessibilityValueInterface>(
            std::make_unique<ReadOnlyValue>(std::move(currentText)))};
    }

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return text(); }
    void setValueAsString(const juce::String&) override {}

private:
    std::function<juce::String()> text;
};
} // namespace vaziv
