/*
 * Shows third-party notices, stored among the embedded named resources, in a dimmed overlay with a
 * centred panel. It holds a read-only text field and a Close button. Both children are built on
 * open() and dropped asynchronously after dismiss() only if the overlay is still hidden, so a
 * quick reopen keeps them. open() remembers the focused component and dismiss() gives focus back
 * to it. Escape, Close and clicks outside the panel all dismiss. Tab is held inside the overlay.
 * addMenuItem wires a popup entry that opens the overlay through a weak reference.
 */
#include "notices/NoticesOverlay.h"

#include "FennickNoticesData.h"

namespace fennicknotices
{
namespace
{
const char* const noticesFileName = "THIRD-PARTY-NOTICES.txt";
const char* const title = "Third-party notices";
} // namespace

Overlay::Overlay()
{
    setTitle(title);
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
}

Overlay::~Overlay() = default;

juce::String Overlay::noticesText()
{
    // The first resource whose original file name matches and which yields data is decoded as
    // UTF-8. If none does, the text is empty.
    for (int i = 0; i < FennickNoticesData::namedResourceListSize; ++i)
    {
        const auto* resource = FennickNoticesData::namedResourceList[i];
        if (juce::String(noticesFileName) != FennickNoticesData::getNamedResourceOriginalFilename(resource))
            continue;

        int size = 0;
        const auto* data = FennickNoticesData::getNamedResource(resource, size);
        if (data != nullptr)
            return juce::String::fromUTF8(data, size);
    }
    return {};
}

void Overlay::open()
{
    if (text == nullptr || close == nullptr)
        createChildren();

    // Lays out the children, which may have just been created, at the overlay's current size
    // before it is shown.
    resized();
    // Only taken when hidden, so reopening an open overlay does not record its own child as the
    // focus to restore.
    if (!isVisible())
        focusBefore = juce::Component::getCurrentlyFocusedComponent();
    setVisible(true);
    toFront(true);
    grabKeyboardFocus();
}

void Overlay::dismiss()
{
    // Counts focus held by either child as well as by the overlay itself.
    const bool hadFocus = hasKeyboardFocus(true);
    setVisible(false);
    if (hadFocus && focusBefore != nullptr)
        focusBefore->grabKeyboardFocus();
    focusBefore = nullptr;
    // dismiss() runs inside the text field's and button's own callbacks, so destroying them here
    // would delete the caller. The weak reference skips the release if the overlay is gone first.
    juce::MessageManager::callAsync(
        [overlay = juce::WeakReference<Overlay>(this)]
        {
            if (auto* self = overlay.get())
                self->releaseChildrenIfHidden();
        });
}

void Overlay::releaseChildrenIfHidden()
{
    if (isVisible())
        return;
    text = nullptr;
    close = nullptr;
}

void Overlay::createChildren()
{
    text = std::make_unique<juce::TextEditor>();
    // Multi-line with word wrap off, so long lines scroll sideways.
    text->setMultiLine(true, false);
    text->setReadOnly(true);
    text->setCaretVisible(false);
    text->setScrollbarsShown(true);
    text->setColour(juce::TextEditor::backgroundColourId, fieldColour);
    text->setColour(juce::TextEditor::textColourId, textColour);
    text->setColour(juce::TextEditor::outlineColourId, textColour.withAlpha(0.2f));
    text->setColour(juce::TextEditor::focusedOutlineColourId, textColour.withAlpha(0.2f));
    text->setFont(juce::Font(juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain));
    text->setText(noticesText(), false);
    text->moveCaretToTop(false);
    text->onEscapeKey = [this] { dismiss(); };
    text->setTitle("Notices");
    addAndMakeVisible(*text);

    close = std::make_unique<juce::TextButton>("Close");
    close->setColour(juce::TextButton::buttonColourId, buttonColour);
    close->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    close->setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    close->setMouseCursor(juce::MouseCursor::PointingHandCursor);
    close->onClick = [this] { dismiss(); };
    // A click on Close leaves keyboard focus where it was.
    close->setMouseClickGrabsKeyboardFocus(false);
    addAndMakeVisible(*close);
}

juce::Rectangle<int> Overlay::panelBounds() const
{
    const auto area = getLocalBounds();
    // Each side is clamped to its range and then loses a 40-pixel margin. A 1000 × 400 area gives
    // a 720 × 360 panel, 140 in from the left and 20 down.
    const auto width = juce::jlimit(240, 760, area.getWidth()) - 40;
    const auto height = juce::jlimit(200, 600, area.getHeight()) - 40;
    return {area.getX() + (area.getWidth() - width) / 2, area.getY() + (area.getHeight() - height) / 2, width,
            height};
}

void Overlay::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(0.55f));

    const auto panel = panelBounds();
    g.setColour(panelColour);
    g.fillRoundedRectangle(panel.toFloat(), 8.0f);

    g.setColour(textColour);
    g.setFont(juce::Font(15.0f, juce::Font::bold));
    g.drawText(title, panel.getX() + 16, panel.getY(), panel.getWidth() - 32, 40,
               juce::Justification::centredLeft, true);
}

void Overlay::resized()
{
    if (text == nullptr || close == nullptr)
        return;

    const auto panel = panelBounds();
    // Close sits in the bottom-right corner. The text field fills the panel below the 44-pixel
    // title row, leaving 56 pixels at the bottom for the button.
    close->setBounds(panel.getRight() - 112, panel.getBottom() - 46, 96, 28);
    text->setBounds(panel.getX() + 16, panel.getY() + 44, panel.getWidth() - 32, panel.getHeight() - 100);
}

void Overlay::mouseDown(const juce::MouseEvent& event)
{
    if (!panelBounds().contains(event.getPosition()))
        dismiss();
}

bool Overlay::keyPressed(const juce::KeyPress& key)
{
    if (key.isKeyCode(juce::KeyPress::escapeKey))
    {
        dismiss();
        return true;
    }
    // Tab stays inside: from the overlay or the text to Close, from Close back to the text.
    if (key.isKeyCode(juce::KeyPress::tabKey) && text != nullptr && close != nullptr)
    {
        // From Close, focus goes to the text. From the text or the overlay itself, it goes to
        // Close.
        auto* next = close->hasKeyboardFocus(false) ? static_cast<juce::Component*>(text.get()) : close.get();
        if (hasKeyboardFocus(false) && key.getModifiers().isShiftDown())
            next = close.get();
        next->grabKeyboardFocus();
        return true;
    }
    // Selection and copying belong to the text field even while the overlay holds the focus.
    return text != nullptr && text->keyPressed(key);
}

std::unique_ptr<juce::AccessibilityHandler> Overlay::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::dialogWindow);
}

void addMenuItem(juce::PopupMenu& menu, Overlay& overlay)
{
    // The weak reference lets the menu entry do nothing if the overlay no longer exists when it is
    // chosen.
    menu.addItem(juce::String(juce::CharPointer_UTF8("Third-party notices\xe2\x80\xa6")),
                 [target = juce::WeakReference<Overlay>(&overlay)]
                 {
                     if (target != nullptr)
                         target->open();
                 });
}
} // namespace fennicknotices
