/*
 * Walks the editor's accessibility tree as a screen reader would and checks what a user hears.
 * describe flattens each handler into an Element of strings, and walk collects them depth first in
 * child order. The tests compare these lists with expected tables after presses, value edits,
 * learn menus, MIDI learn and a modal dialog. Announcements are captured by replacing the editor's
 * announce callback. pump and runMessagesUntil let the message loop deliver updates before the
 * tree is read.
 */
#include "EditorFixture.h"

#include "support/MessageLoop.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
using trillix::test::EditorFixture;

// One element of the accessibility tree as a screen reader meets it.
struct Element
{
    // Every field is a string, so a mismatch prints readably. actions joins with "+", and state
    // joins with spaces.
    juce::String role, title, value, description, actions, state;

    bool operator==(const Element& other) const
    {
        return role == other.role && title == other.title && value == other.value &&
               description == other.description && actions == other.actions && state == other.state;
    }
};

// gtest finds PrintTo by argument-dependent lookup and uses it to print Elements in failure
// messages.
void PrintTo(const Element& e, std::ostream* os)
{
    *os << "{" << e.role << ", \"" << e.title << "\", \"" << e.value << "\", \"" << e.description << "\", "
        << e.actions << ", " << e.state << "}";
}

// Only the roles the editor is expected to use get names. Any other role prints as "other" plus
// its enum number, so an unexpected role still shows in a diff.
juce::String roleName(juce::AccessibilityRole role)
{
    switch (role)
    {
        case juce::AccessibilityRole::button:
            return "button";
        case juce::AccessibilityRole::slider:
            return "slider";
        case juce::AccessibilityRole::staticText:
            return "text";
        case juce::AccessibilityRole::dialogWindow:
            return "dialog";
        case juce::AccessibilityRole::editableText:
            return "field";
        case juce::AccessibilityRole::group:
            return "group";
        default:
            return "other " + juce::String(static_cast<int>(role));
    }
}

Element describe(const juce::AccessibilityHandler& handler)
{
    Element e;
    e.role = roleName(handler.getRole());
    e.title = handler.getTitle();
    // Only controls with a value interface get a value; all others leave it empty.
    if (auto* value = handler.getValueInterface())
        e.value = value->getCurrentValueAsString();
    e.description = handler.getDescription();
    juce::StringArray actions;
    // Only press and showMenu are checked, in that order, so a control with both reads
    // "press+menu".
    for (auto action : {juce::AccessibilityActionType::press, juce::AccessibilityActionType::showMenu})
        if (handler.getActions().contains(action))
            actions.add(action == juce::AccessibilityActionType::press ? "press" : "menu");
    e.actions = actions.joinIntoString("+");
    const auto state = handler.getCurrentState();
    juce::StringArray states;
    // States are added in a fixed order (disabled, checked, selected, read-only), so an expected
    // string has one spelling; Undo with no history reads "disabled".
    if (!handler.getComponent().isEnabled())
        states.add("disabled");
    if (state.isCheckable())
        states.add(state.isChecked() ? "on" : "off");
    if (state.isSelectable())
        states.add(state.isSelected() ? "selected" : "unselected");
    if (handler.getValueInterface() != nullptr && handler.getValueInterface()->isReadOnly())
        states.add("read-only");
    e.state = states.joinIntoString(" ");
    return e;
}

// Pre-order: each element is pushed before its children. The handler passed in is never listed
// itself, so the editor's root is absent from tree().
void walk(const juce::AccessibilityHandler& handler, std::vector<Element>& out)
{
    for (auto* child : handler.getChildren())
    {
        out.push_back(describe(*child));
        walk(*child, out);
    }
}

class Accessibility : public EditorFixture
{
protected:
    std::vector<Element> tree()
    {
        std::vector<Element> elements;
        auto* root = editor().getAccessibilityHandler();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void. A missing root yields an empty list that fails the comparison.
        EXPECT_NE(root, nullptr);
        if (root != nullptr)
            walk(*root, elements);
        return elements;
    }
};

TEST_F(Accessibility, EveryControlHasItsRoleTitleValueAndState)
{
    // A fresh instance: the Init preset, compare slot A, nothing to undo, the effect engaged.
    const std::vector<Element> expected{{"button", "Menu", "", "", "press", ""},
                                        {"button", "Save", "", "", "press", ""},
                                        {"button", "Preset", "Init, FACTORY", "", "press", "read-only"},
                                        {"button", "Previous preset", "", "", "press", ""},
                                        {"button", "Next preset", "", "", "press", ""},
                                        {"button", "A", "", "", "press", "selected"},
                                        {"button", "B", "", "", "press", "unselected"},
                                        {"button", "A>B", "", "", "press", ""},
                                        {"button", "Undo", "", "", "press", "disabled"},
                                        {"button", "Redo", "", "", "press", "disabled"},
                                        {"button", "Settings", "", "", "press", ""},
                                        {"button", "Help", "", "", "press", ""},
                                        {"slider", "Chip", "50 %", "HALF AND HALF", "menu", ""},
                                        {"slider", "Crunch", "50 %", "5 BIT / 11 KHZ", "menu", ""},
                                        {"button", "Octave", "0", "", "press+menu", "read-only"},
                                        {"slider", "Echo", "20 %", "-12 DB", "menu", ""},
                                        {"button", "Type", "Home 8-bit", "", "press+menu", "read-only"},
                                        {"slider", "Mix", "100 %", "", "menu", ""},
                                        {"button", "Live", "", "", "press+menu", "off"},
                                        {"button", "Engage", "", "", "press+menu", "on"},
                                        {"text", "In", "left silent, right silent", "", "", "read-only"},
                                        {"text", "Out", "left silent, right silent", "", "", "read-only"}};
    // A fresh instance yields 22 elements; the notices test checks that count again after its
    // dialog closes.
    EXPECT_EQ(tree(), expected);
}

TEST_F(Accessibility, ActionsChangeTheTreeAndAreAnnounced)
{
    juce::StringArray heard;
    editor().announce = [&heard](const juce::String& text) { heard.add(text); };

    // Each press is followed by pump(30) so queued updates and announcements arrive before the
    // next step.
    auto press = [this](juce::Component& control)
    {
        control.getAccessibilityHandler()->getActions().invoke(juce::AccessibilityActionType::press);
        pump(30);
    };
    press(editor().headerKey("B"));
    press(editor().headerKey("Next preset"));
    // The value is parsed as if typed. The check below reads plain "chip" back as 0.70.
    editor().knobFor("chip").getAccessibilityHandler()->getValueInterface()->setValueAsString("70 %");
    pump(30);

    EXPECT_NEAR(harness.plain("chip"), 0.70f, 1e-4f);
    const auto elements = tree();
    const auto find = [&elements](const juce::String& title)
    {
        return *std::find_if(elements.begin(), elements.end(),
                             [&](const Element& e) { return e.title == title; });
    };
    EXPECT_EQ(find("A").state, "unselected");
    EXPECT_EQ(find("B").state, "selected");
    // An empty state means Undo is enabled again, since "disabled" is the only state a button
    // without a toggle gets.
    EXPECT_EQ(find("Undo").state, "") << "an edit makes undo available";
    EXPECT_EQ(find("Chip").value, "70 %");

    // Announcements come in action order: "Compare B" from the B press, then the preset change.
    // Init is the fresh preset, so Next must have moved away from it.
    ASSERT_GE(heard.size(), 2);
    EXPECT_EQ(heard[0], "Compare B");
    EXPECT_TRUE(heard[1].startsWith("Preset ")) << heard[1];
    EXPECT_NE(heard[1], "Preset Init");
}

// The titles of everything in the open pop-up menu, as a screen reader meets its items.
juce::StringArray openMenuTitles()
{
    juce::StringArray titles;
    // Index 0 is the topmost modal component, taken here as the open pop-up menu.
    auto* menu = juce::ModalComponentManager::getInstance()->getModalComponent(0);
    if (menu == nullptr || menu->getAccessibilityHandler() == nullptr)
        return titles;
    std::vector<Element> elements;
    walk(*menu->getAccessibilityHandler(), elements);
    // Untitled elements are skipped, so the list holds only what a reader names.
    for (const auto& e : elements)
        if (e.title.isNotEmpty())
            titles.add(e.title);
    return titles;
}

TEST_F(Accessibility, EveryControlWithALearnMenuOpensItFromTheTree)
{
    // The knobs and the four keys a controller can follow, each with its parameter's name, which
    // heads its learn menu; the header keys have no learn menu.
    const std::vector<std::pair<juce::Component*, juce::String>> learnable{
        {&editor().knobFor("chip"), "Chip"},  {&editor().knobFor("crunch"), "Crunch"},
        {&editor().getOctaveKey(), "Octave"}, {&editor().knobFor("echo"), "Echo"},
        {&editor().getTypeKey(), "Type"},     {&editor().knobFor("mix"), "Mix"},
        {&editor().getLiveKey(), "Live"},     {&editor().getEngageKey(), "Bypass"}};
    // Engage is headed "Bypass", the name of its parameter, not the key's label.
    for (const auto& [control, heading] : learnable)
    {
        auto* handler = control->getAccessibilityHandler();
        ASSERT_NE(handler, nullptr);
        EXPECT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::showMenu)) << heading;
        pump(50);
        const auto titles = openMenuTitles();
        // Only the text up to and including "|MIDI Learn" is compared. The menu must open with the
        // heading then MIDI Learn, and later items may vary.
        EXPECT_EQ(titles.joinIntoString("|").upToFirstOccurrenceOf("|MIDI Learn", true, false),
                  heading + "|MIDI Learn");
        // Closing the menu first keeps getModalComponent(0) from finding the previous one on the
        // next pass.
        dismissMenus();
    }
}

TEST_F(Accessibility, MidiLearnOutcomesAreAnnounced)
{
    juce::StringArray heard;
    editor().announce = [&heard](const juce::String& text) { heard.add(text); };
    auto& learn = processor().getMidiLearn();

    // Learning: the parameter's own name, then the controller and channel the message came on.
    struct Learning
    {
        const char* parameterID;
        int controller, channel;
        const char* announcement;
    };
    // controllerEvent takes channel, controller and value, so these fields feed the announcement.
    // The value 100 plays no part.
    for (const auto& c : {Learning{"chip", 21, 3, "Chip follows MIDI controller 21 on channel 3"},
                          Learning{"live", 64, 16, "Live follows MIDI controller 64 on channel 16"}})
    {
        heard.clear();
        // learnItem starts listening, as if chosen from the parameter's learn menu.
        editor().learnChosen(c.parameterID, VazivEditor::learnItem);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(c.channel, c.controller, 100), 0);
        harness.processMidi(midi);
        // The announcement arrives through the message loop, so the test waits for it. The pump
        // afterwards lets any second announcement in, and the check needs exactly one.
        ASSERT_TRUE(trillix::test::runMessagesUntil([&] { return !heard.isEmpty(); }, 2000)) << c.parameterID;
        pump(20);
        EXPECT_EQ(heard, juce::StringArray(c.announcement));
    }

    // Cancelling, from the learn menu or with Escape from the keyboard.
    for (const bool byEscape : {false, true})
    {
        heard.clear();
        editor().learnChosen("echo", VazivEditor::learnItem);
        // Asserting Listening first makes sure each pass really cancels something.
        ASSERT_EQ(learn.getState(), MidiLearnManager::State::Listening);
        if (byEscape)
            EXPECT_TRUE(key(juce::KeyPress(juce::KeyPress::escapeKey)));
        else
            editor().learnChosen("echo", VazivEditor::cancelLearnItem);
        pump(20);
        EXPECT_EQ(heard, juce::StringArray("MIDI learn cancelled")) << (byEscape ? "Escape" : "menu");
    }

    // Escape with nothing being learned says nothing.
    heard.clear();
    // With learn Idle, Escape must stay silent. Only silence is checked here, not whether the key
    // was consumed.
    key(juce::KeyPress(juce::KeyPress::escapeKey));
    pump(20);
    EXPECT_TRUE(heard.isEmpty()) << heard.joinIntoString("|");
}

TEST_F(Accessibility, TheNoticesAreAModalDialogThatGivesTheFocusBack)
{
    auto& settings = editor().headerKey("Settings");
    // Focus starts on Settings so the test can tell whether closing returns it there.
    settings.grabKeyboardFocus();
    auto& notices = editor().getNoticesOverlay();
    notices.open();
    pump(20);

    // Only the dialog is read while it is open: its text (with the text's scroll bars) and Close.
    const auto inside = tree();
    ASSERT_FALSE(inside.empty());
    EXPECT_EQ(inside.front(), (Element{"dialog", "Third-party notices", "", "", "", ""}));
    juce::StringArray titles;
    for (const auto& e : inside)
        if (e.title.isNotEmpty())
            titles.add(e.title);
    EXPECT_EQ(titles.joinIntoString("|"), "Third-party notices|Notices|Close");
    ASSERT_TRUE(notices.hasKeyboardFocus(true)) << "the focus moves in";

    // Tab and Shift+Tab stay inside: the text, Close, the text again.
    std::vector<juce::Component*> visited;
    // Three Tabs then Shift+Tab from the overlay give Close, text, Close, text. Focus wraps inside
    // the dialog in both directions.
    for (const auto& press : {juce::KeyPress(juce::KeyPress::tabKey), juce::KeyPress(juce::KeyPress::tabKey),
                              juce::KeyPress(juce::KeyPress::tabKey),
                              juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)})
    {
        key(press);
        visited.push_back(juce::Component::getCurrentlyFocusedComponent());
    }
    const std::vector<juce::Component*> expected{notices.closeButton(), notices.textField(),
                                                 notices.closeButton(), notices.textField()};
    EXPECT_EQ(visited, expected);

    key(juce::KeyPress(juce::KeyPress::escapeKey));
    pump(20);
    EXPECT_FALSE(notices.isVisible());
    EXPECT_TRUE(settings.hasKeyboardFocus(false)) << "the focus returns where it was";
    // 22 again, the fresh count, shows nothing of the dialog stays in the tree.
    EXPECT_EQ(tree().size(), 22u);
}
} // namespace
