#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace fennicknotices
{
// The licence notices of everything the product ships, shown over the editor: a dimmed layer
// with a centred panel holding a title, the scrolling text and a Close button. Hidden until
// opened; its children exist only while it is shown (and briefly after). It is a modal dialog
// for the keyboard: opening it takes the focus in, Tab and Shift+Tab cycle between the text and
// Close, Escape closes it, and closing it gives the focus back where it was.
class Overlay final : public juce::Component
{
public:
    Overlay();
    ~Overlay() override;

    juce::Colour panelColour{0xFF1C1E22};
    juce::Colour textColour{0xFFE8E8E8};
    juce::Colour buttonColour{0xFF3A78F2};
    juce::Colour fieldColour{0xFF121417};

    void open();
    void dismiss();

    // The panel inside the overlay's local bounds.
    juce::Rectangle<int> panelBounds() const;

    // The children while they exist (null otherwise).
    juce::TextEditor* textField() const { return text.get(); }
    juce::TextButton* closeButton() const { return close.get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The embedded notices text, empty when the resource is missing.
    static juce::String noticesText();

private:
    void createChildren();
    void releaseChildrenIfHidden();

    std::unique_ptr<juce::TextEditor> text;
    std::unique_ptr<juce::TextButton> close;
    juce::Component::SafePointer<juce::Component> focusBefore;

    JUCE_DECLARE_WEAK_REFERENCEABLE(Overlay)
    JUCE_DECLARE_NON_COPYABLE(Overlay)
};

// Adds "Third-party notices…" to `menu`; choosing it opens `overlay` if it still exists.
void addMenuItem(juce::PopupMenu& menu, Overlay& overlay);
} // namespace fennicknotices
