/*
 * Drives the editor with synthetic key presses through EditorFixture. It checks the focus order,
 * knob key steps, host gestures, undo grouping, the typed value field, and keyboard activation of
 * buttons and the learn menu. The Keyboard helpers read the focused component's title, tab until a
 * given title has the focus, and type into a value field and then press Return. The knob tests
 * replace the knob's clock with a local counter, so the test sets the time between presses.
 * GestureCounter listens to one parameter for as long as it lives and counts gesture begins and
 * ends.
 */
#include "EditorFixture.h"

#include <vector>

namespace
{
using trillix::test::EditorFixture;

// Counts the host gestures one parameter reports.
struct GestureCounter final : juce::AudioProcessorParameter::Listener
{
    // The constructor registers the listener and the destructor removes it, so the counter must
    // not outlive the parameter it watches.
    explicit GestureCounter(juce::AudioProcessorParameter& watched)
        : parameter(watched)
    {
        parameter.addListener(this);
    }
    ~GestureCounter() override { parameter.removeListener(this); }
    void parameterValueChanged(int, float) override {}
    // Each gesture start adds one to begins and each end adds one to ends; value changes are not
    // counted.
    void parameterGestureChanged(int, bool starting) override { (starting ? begins : ends) += 1; }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0;
};

class Keyboard : public EditorFixture
{
protected:
    const juce::KeyPress tab{juce::KeyPress::tabKey};
    const juce::KeyPress shiftTab{juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0};

    juce::String focusedTitle()
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        // Returning "(none)" gives failed assertions something readable to print when nothing has
        // the focus.
        return focused != nullptr ? focused->getTitle() : juce::String("(none)");
    }
    float plain(const char* id) { return harness.plain(id); }
    // Tabs from the editor until the control with this title has the focus.
    void tabTo(const juce::String& title)
    {
        // At most 25 presses, more than one full round of the 18 tab stops, so a missing title
        // ends in a failed assertion and not an endless loop.
        for (int i = 0; i < 25 && focusedTitle() != title; ++i)
            key(tab);
        ASSERT_EQ(focusedTitle(), title);
    }
    // The field answers Return and Escape from the message loop.
    void typeInto(juce::TextEditor& field, const juce::String& text)
    {
        field.setText(text, true);
        // Return goes through the fixture's key(), and pump(20) lets the message loop deliver the
        // field's commit before the caller reads the value.
        key(juce::KeyPress(juce::KeyPress::returnKey));
        pump(20);
    }
};

TEST_F(Keyboard, TabVisitsEveryEnabledControlInReadingOrderAndWrapsRound)
{
    // Undo and Redo have nothing to do yet, so they are disabled and skipped.
    const std::vector<juce::String> expected{
        "Menu",     "Save",   "Preset", "Previous preset", "Next preset", "A",    "B",    "A>B",
        "Settings", "Help",   "Chip",   "Crunch",          "Octave",      "Echo", "Type", "Mix",
        "Live",     "Engage", "Menu"};
    // The window's focus starts on the editor, or nowhere while the X server has not granted it
    // yet; Tab starts at the first control either way.
    auto* start = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_TRUE(start == nullptr || start == &editor());
    std::vector<juce::String> visited;
    // Nineteen presses: one for each of the 18 controls, and one more that wraps back to Menu.
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_TRUE(key(tab));
        visited.push_back(focusedTitle());
    }
    EXPECT_EQ(visited, expected);

    // From Menu, Shift+Tab wraps backwards to the last control, Engage.
    key(shiftTab);
    EXPECT_EQ(focusedTitle(), "Engage");
    key(shiftTab);
    EXPECT_EQ(focusedTitle(), "Live");
}

TEST_F(Keyboard, AClickNeverTakesTheFocusAndTheRingShowsOnlyForTheKeyboard)
{
    auto& chip = editor().knobFor("chip");
    // Clicks on the knob and on the Live key must leave both unfocused, and the knob's focus ring
    // stays off until the Tab below.
    click(centreOf(chip));
    click(centreOf(editor().getLiveKey()));
    EXPECT_FALSE(chip.hasKeyboardFocus(true));
    EXPECT_FALSE(editor().getLiveKey().hasKeyboardFocus(true));
    EXPECT_FALSE(chip.state().focus);

    tabTo("Chip");
    EXPECT_TRUE(chip.state().focus);
}

TEST_F(Keyboard, KnobKeysMoveByTheirStepsAsGestures)
{
    auto& chip = editor().knobFor("chip");
    double now = 0.0;
    // The test moves now on by 1000 between presses and expects one gesture per press; the burst
    // test below moves it by only 100 and expects one undo step.
    chip.clock = [&now] { return now; };
    GestureCounter gestures(*processor().getParameters().getParameter("chip"));
    tabTo("Chip");

    struct Case
    {
        juce::KeyPress key;
        float expected;
    };
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    // From the default 50 %, each case after the one before.
    const Case cases[] = {{juce::KeyPress(juce::KeyPress::upKey), 0.51f},
                          {juce::KeyPress(juce::KeyPress::rightKey), 0.52f},
                          {juce::KeyPress(juce::KeyPress::downKey, shift, 0), 0.519f},
                          {juce::KeyPress(juce::KeyPress::pageUpKey), 0.619f},
                          {juce::KeyPress(juce::KeyPress::endKey), 1.0f},
                          {juce::KeyPress(juce::KeyPress::pageUpKey), 1.0f},
                          {juce::KeyPress(juce::KeyPress::pageDownKey), 0.9f},
                          {juce::KeyPress(juce::KeyPress::homeKey), 0.0f},
                          {juce::KeyPress(juce::KeyPress::leftKey), 0.0f},
                          {juce::KeyPress(juce::KeyPress::deleteKey), 0.5f}};
    // Presses that leave the value unchanged at a limit, Page Up at 1 and Left at 0, still count,
    // so every press must report its own begin and end.
    int presses = 0;
    for (const auto& c : cases)
    {
        now += 1000.0;
        EXPECT_TRUE(key(c.key)) << c.key.getTextDescription();
        EXPECT_NEAR(plain("chip"), c.expected, 1e-4f) << c.key.getTextDescription();
        ++presses;
    }
    EXPECT_EQ(gestures.begins, presses);
    EXPECT_EQ(gestures.ends, presses);
}

TEST_F(Keyboard, ABurstOfKeyPressesIsOneUndoStep)
{
    auto& chip = editor().knobFor("chip");
    double now = 0.0;
    chip.clock = [&now] { return now; };
    tabTo("Chip");
    // Twenty Up presses, 100 apart on the knob's clock: 20 × 1 % takes 0.5 to 0.70.
    for (int i = 0; i < 20; ++i)
    {
        now += 100.0;
        key(juce::KeyPress(juce::KeyPress::upKey));
    }
    EXPECT_NEAR(plain("chip"), 0.70f, 1e-4f);

    // Ctrl+Z on the focused knob reaches the editor's undo.
    key(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0));
    // A single Ctrl+Z returns to 0.5 and leaves nothing more to undo, which shows the whole burst
    // was one step.
    EXPECT_NEAR(plain("chip"), 0.5f, 1e-4f);
    EXPECT_FALSE(processor().getUndoHistory().canUndo()) << "the burst made more than one step";
}

TEST_F(Keyboard, ReturnOpensAFieldThatTakesTypedValuesAndRefusesBadOnes)
{
    auto& chip = editor().knobFor("chip");
    auto& field = chip.getValueField();
    tabTo("Chip");

    // Whole percentages are accepted with or without a percent sign and surrounding spaces; "25 %"
    // gives 0.25.
    const std::pair<const char*, float> typed[] = {{"70", 0.70f}, {"25 %", 0.25f}, {" 90%", 0.90f}};
    for (const auto& [text, expected] : typed)
    {
        key(juce::KeyPress(juce::KeyPress::returnKey));
        ASSERT_TRUE(field.isVisible());
        EXPECT_TRUE(field.hasKeyboardFocus(false));
        typeInto(field, text);
        EXPECT_NEAR(plain("chip"), expected, 1e-4f) << text;
        EXPECT_FALSE(field.isVisible());
        EXPECT_TRUE(chip.hasKeyboardFocus(false)) << "the focus returns to the knob";
    }

    key(juce::KeyPress(juce::KeyPress::returnKey));
    // "loud" is not a number: the value stays at the last accepted 0.90, and the field stays open
    // until Escape.
    typeInto(field, "loud");
    EXPECT_NEAR(plain("chip"), 0.90f, 1e-4f);
    EXPECT_TRUE(field.isVisible()) << "a refused value leaves the field open";
    key(juce::KeyPress(juce::KeyPress::escapeKey));
    pump(20);
    EXPECT_FALSE(field.isVisible());
    EXPECT_NEAR(plain("chip"), 0.90f, 1e-4f);
    EXPECT_TRUE(chip.hasKeyboardFocus(false)) << focusedTitle().toStdString();
}

TEST_F(Keyboard, SpaceAndReturnPressKeysAndShiftF10OpensTheLearnMenu)
{
    tabTo("B");
    // Space presses the focused slot button and Return does the same for A; the pumps let the
    // clicks reach the processor.
    key(juce::KeyPress(juce::KeyPress::spaceKey));
    pump(20);
    EXPECT_EQ(processor().getActiveSlot(), TOVAProcessor::Slot::B);
    tabTo("A");
    key(juce::KeyPress(juce::KeyPress::returnKey));
    pump(20);
    EXPECT_EQ(processor().getActiveSlot(), TOVAProcessor::Slot::A);

    tabTo("Live");
    const float live = plain("live");
    key(juce::KeyPress(juce::KeyPress::spaceKey));
    pump(20);
    // The test only requires that Space on the Live key changes the value of its parameter.
    EXPECT_NE(plain("live"), live);

    const juce::KeyPress shiftF10(juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0);
    for (const char* control : {"Live", "Echo"})
    {
        tabTo(control);
        EXPECT_TRUE(key(shiftF10)) << control;
        pump(50);
        // Shift+F10 must be handled and must leave a modal menu open; dismissMenus closes it
        // before the next control is tried.
        EXPECT_GT(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << control;
        dismissMenus();
    }
}
} // namespace
