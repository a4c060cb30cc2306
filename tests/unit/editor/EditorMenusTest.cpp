/*
 * Tests the editor's preset and settings menus by flattening each built menu into a list of
 * entries and checking their texts, ids, enabled and ticked flags and the submenu each sits in.
 * The editor's choose methods are then called with those ids to check what a pick does. Other
 * tests cover user presets saved into the default preset folder, the message boxes shown for
 * failed loads and saves, and which window sizes the settings menu allows. The rest cover how
 * alerts answer keys and are laid out, and the notices overlay.
 */
#include "EditorFixture.h"

#include "state/PresetFile.h"
#include "state/Presets.h"

namespace
{
using trillix::test::EditorFixture;

const juce::String ellipsis = juce::String::charToString(0x2026);

// One menu item taken out of its menu tree.
struct Entry
{
    int id;
    juce::String text;
    bool enabled;
    bool ticked;
    juce::String submenu; // the submenu that holds it, empty in the main menu
};

// Walks the menu depth first, listing a submenu's items in place under that submenu's own text, so
// a nested item records only its innermost submenu; separators and the submenu items themselves
// are left out.
std::vector<Entry> entriesOf(const juce::PopupMenu& menu, const juce::String& submenu = {})
{
    std::vector<Entry> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            auto inner = entriesOf(*item.subMenu, item.text);
            entries.insert(entries.end(), inner.begin(), inner.end());
        }
        else if (!item.isSeparator)
            entries.push_back({item.itemID, item.text, item.isEnabled, item.isTicked, submenu});
    }
    return entries;
}

// The entry with this text; a missing one comes back with the id 0, which no item has.
Entry find(const std::vector<Entry>& entries, const juce::String& text)
{
    // The first entry with the text wins, so equal texts in different submenus cannot be told
    // apart here.
    for (const auto& entry : entries)
        if (entry.text == text)
            return entry;
    return {0, {}, false, false, {}};
}

class EditorMenus : public EditorFixture
{
protected:
    // The User submenu lists this folder; the first test expects it to hold no presets yet.
    juce::File presets() { return TOVAPresetFile::defaultFolder(); }
};

TEST_F(EditorMenus, ThePresetMenuGroupsFactoryPresetsAndListsUserPresets)
{
    // Program 2 is made current so that only the third factory preset comes out ticked.
    processor().setCurrentProgram(2);
    const auto entries = entriesOf(editor().buildMainMenu(true));
    const auto& table = TOVAPresets::all();
    for (size_t index = 0; index < table.size(); ++index)
    {
        const auto& name = table[index].name;
        const auto category = TOVAPresets::categoryOf(table[index]);
        // A factory name with a category is shown in that category's submenu without its prefix: a
        // name of the form "Category / Name" is listed as "Name" under "Category".
        const auto text = category.isEmpty() ? name : name.fromFirstOccurrenceOf(" / ", false, false);
        const auto entry = find(entries, text);
        ASSERT_NE(entry.id, 0) << name;
        // Factory ids are the table position plus one, so the first preset is 1 and 0 stays free
        // for a dismissed menu.
        EXPECT_EQ(entry.id, static_cast<int>(index) + 1);
        EXPECT_EQ(entry.submenu, category);
        EXPECT_EQ(entry.ticked, index == 2) << name;
    }

    // With the folder empty, the User submenu holds one disabled placeholder line.
    const auto none = find(entries, "No saved presets yet");
    ASSERT_NE(none.id, 0);
    EXPECT_FALSE(none.enabled);
    EXPECT_EQ(none.submenu, "User");

    for (const auto& text : {juce::String("Reset to default"), "Save preset" + ellipsis,
                             "Load preset" + ellipsis, juce::String("Open presets folder")})
        EXPECT_NE(find(entries, text).id, 0) << text;
    // Commands have ids above the range user presets use, which starts at 10000.
    EXPECT_EQ(find(entries, "Reset to default").id, 20001);
    EXPECT_EQ(find(entries, "Open presets folder").id, 20004);
}

TEST_F(EditorMenus, UserPresetsInNaturalOrderAndLoadedByTheirPick)
{
    // The name is set before saving, so Bass is the user preset the menu ticks.
    processor().setUserPresetName("Bass");
    for (const char* name : {"Lead 10", "lead 2", "Bass"})
        ASSERT_TRUE(TOVAPresetFile::save(processor(), presets().getChildFile(name)).ok);

    const auto entries = entriesOf(editor().buildMainMenu(false));
    std::vector<juce::String> user;
    for (const auto& entry : entries)
        if (entry.submenu == "User")
            user.push_back(entry.text + ":" + juce::String(entry.id) + (entry.ticked ? "*" : ""));
    // Natural order compares the numbers inside names and ignores case, so lead 2 comes before
    // Lead 10; user ids count up from 10000 in that order.
    EXPECT_EQ(user, (std::vector<juce::String>{"Bass:10000*", "lead 2:10001", "Lead 10:10002"}));

    // The edit and the cleared name make the pick's effect visible: loading has to set the name
    // again.
    harness.edit("chip", 0.9f);
    processor().setUserPresetName({});
    editor().chooseMainItem(10001);
    EXPECT_EQ(processor().getUserPresetName(), "lead 2");
    EXPECT_EQ(editor().getPresetField().name, "lead 2");
    EXPECT_EQ(editor().getPresetField().tag, "USER");

    // A preset that vanished between the menu and the pick is reported by the load's own words.
    ASSERT_TRUE(presets().getChildFile("Lead 10.tovalinpreset").deleteFile());
    // The menu still maps 10002 to the deleted file, so the pick tries to load it and fails.
    editor().chooseMainItem(10002);
    auto* box = editor().getMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "The preset was not loaded");
    EXPECT_TRUE(box->getDescription().contains("could not be found")) << box->getDescription();
    // A failed load keeps the preset that was loaded before.
    EXPECT_EQ(processor().getUserPresetName(), "lead 2");

    editor().chooseMainItem(0);     // dismissed
    editor().chooseMainItem(10999); // no such position
    EXPECT_EQ(processor().getUserPresetName(), "lead 2");

    // Reset to default goes to factory program 0 and clears the user preset name.
    editor().chooseMainItem(20001);
    EXPECT_EQ(processor().getCurrentProgram(), 0);
    EXPECT_TRUE(processor().getUserPresetName().isEmpty());
}

TEST_F(EditorMenus, AFailedSaveShowsTheFilesOwnSentence)
{
    // A folder that is a file cannot be written into, not even by the administrator.
    const auto notAFolder = home.path().getChildFile("notes.txt");
    ASSERT_TRUE(notAFolder.replaceWithText("x"));
    const auto target = notAFolder.getChildFile("Mine.tovalinpreset");
    // The save is first tried directly to learn its exact message, which the box must then repeat
    // after its own opening sentence.
    const auto expected = TOVAPresetFile::save(processor(), target);
    ASSERT_FALSE(expected.ok);

    EXPECT_FALSE(editor().savePresetFile(target));
    auto* box = editor().getMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "The preset was not saved");
    EXPECT_EQ(box->getDescription(), "The preset was not saved. " + expected.message);
    // The box must also be modal, blocking the editor until it is answered.
    EXPECT_TRUE(box->isCurrentlyModal());
}

TEST_F(EditorMenus, TheSettingsMenuOffersSizesMidiNoticesAndAbout)
{
    auto entries = entriesOf(editor().buildSettingsMenu());
    // Size ids are 100 plus the percentage, so 150 % is 250; only 100 % is ticked on a fresh
    // editor.
    for (const auto& [text, id] : std::vector<std::pair<juce::String, int>>{
             {"75 %", 175}, {"100 %", 200}, {"125 %", 225}, {"150 %", 250}, {"200 %", 300}})
    {
        const auto entry = find(entries, text);
        ASSERT_NE(entry.id, 0) << text;
        EXPECT_EQ(entry.id, id);
        EXPECT_EQ(entry.submenu, "Window size");
        EXPECT_EQ(entry.ticked, id == 200) << text;
    }
    // With no mapping yet, the learn hint is a disabled line and there is nothing to clear.
    ASSERT_NE(find(entries, "Right-click a control to learn it").id, 0);
    EXPECT_FALSE(find(entries, "Right-click a control to learn it").enabled);
    ASSERT_NE(find(entries, "Clear all MIDI mappings").id, 0);
    EXPECT_FALSE(find(entries, "Clear all MIDI mappings").enabled) << "nothing to clear";
    EXPECT_NE(find(entries, "Third-party notices" + ellipsis).id, 0);
    ASSERT_NE(find(entries, "About Trillix 8-Bit Effect" + ellipsis).id, 0);
    EXPECT_EQ(find(entries, "About Trillix 8-Bit Effect" + ellipsis).id, 1);
    ASSERT_NE(find(entries, "Version 1.0.0").id, 0);
    EXPECT_FALSE(find(entries, "Version 1.0.0").enabled);

    auto& learn = processor().getMidiLearn();
    // A mapping is made as a user makes one: choose learn on the mix control, send a controller
    // message through the processor, then let the learn manager's timer take it in.
    editor().learnChosen("mix", VazivEditor::learnItem);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 10), 0);
    harness.processMidi(midi);
    learn.timerCallback();
    ASSERT_EQ(learn.getMappings().size(), 1u);
    entries = entriesOf(editor().buildSettingsMenu());
    EXPECT_TRUE(find(entries, "Clear all MIDI mappings").enabled);
    // Item 2 clears all mappings; item 1, further down, opens the About box.
    editor().chooseSettingsItem(2);
    EXPECT_TRUE(learn.getMappings().empty());

    // 250 means 150 %: the 960 by 600 design times 1.5 gives 1440 by 900, and 175 gives 720 wide.
    editor().chooseSettingsItem(250);
    EXPECT_EQ(editor().getWidth(), 1440);
    EXPECT_EQ(editor().getHeight(), 900);
    editor().chooseSettingsItem(175);
    EXPECT_EQ(editor().getWidth(), 720);
    // Neither 0 nor an id outside the sizes changes anything, so the width stays at 720.
    editor().chooseSettingsItem(0);
    editor().chooseSettingsItem(50);
    EXPECT_EQ(editor().getWidth(), 720);

    editor().chooseSettingsItem(1);
    auto* about = editor().getMessageBox();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->getDescription(), "Trillix 8-Bit Effect. Version 1.0.0\nFennick\nhttps://fennick.audio");
}

TEST_F(EditorMenus, SizesThatDoNotFitTheDisplayAreDisabledUnlessCurrent)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const auto area = display->userArea;
    for (const float scale : {0.75f, 1.0f, 1.25f, 1.5f, 2.0f})
    {
        // A size fits when the design size times the scale fits the display's user area with 32
        // more pixels of height; at 1.5 that needs 1440 by 932.
        const bool fits = static_cast<float>(area.getWidth()) >= 960.0f * scale &&
                          static_cast<float>(area.getHeight()) >= 600.0f * scale + 32.0f;
        EXPECT_EQ(editor().sizeFits(scale), fits) << scale << " on " << area.toString();
    }
}

TEST_F(EditorMenus, AlertsAnswerToReturnAndEscape)
{
    for (const auto& keyPress :
         {juce::KeyPress(juce::KeyPress::returnKey), juce::KeyPress(juce::KeyPress::escapeKey)})
    {
        editor().showAbout();
        auto* box = editor().getMessageBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getParentComponent(), &editor());
        // The key goes to the box directly, not through the window, so the result does not depend
        // on which component has the keyboard focus.
        EXPECT_TRUE(static_cast<juce::Component*>(box)->keyPressed(keyPress));
        // Messages are run before checking that the box is gone.
        pump(50);
        EXPECT_EQ(editor().getMessageBox(), nullptr);
    }
}

TEST_F(EditorMenus, AlertsAreLaidOutInTheEditorsFonts)
{
    // The same box laid out in the editor's look and feel from the start: a box measured in the
    // default font first comes out another size.
    const juce::String title = "Preset not loaded";
    const juce::String text = "The file is not a Trillix preset: \"Vocal.tovalinpreset\".";
    juce::AlertWindow reference(title, text, juce::MessageBoxIconType::NoIcon);
    reference.setLookAndFeel(&editor().getLookAndFeel());
    reference.addButton("OK", 1);

    editor().showMessage(title, text);
    auto* box = editor().getMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getWidth(), reference.getWidth());
    EXPECT_EQ(box->getHeight(), reference.getHeight());
    // The reference box drops its link to the editor's look and feel before it goes out of scope.
    reference.setLookAndFeel(nullptr);
}
} // namespace

namespace
{
// Opens the notices through the menu item's own action, as a pick in the shown menu would, rather
// than by an id.
TEST_F(EditorMenus, TheNoticesOpenOverTheWholeEditorFromTheSettingsMenu)
{
    // Scaled first so the overlay is checked to cover the whole editor at a size other than the
    // design size.
    editor().setScale(1.5f);
    auto& overlay = editor().getNoticesOverlay();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(overlay.getParentComponent(), &editor());
    EXPECT_EQ(overlay.getBounds(), editor().getLocalBounds());

    const auto menu = editor().buildSettingsMenu();
    bool opened = false;
    // Every matching item with an action is run; opened records that at least one was found.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == "Third-party notices" + ellipsis && it.getItem().action)
        {
            it.getItem().action();
            opened = true;
        }
    ASSERT_TRUE(opened);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.panelColour, juce::Colour(0xFF121214));
    EXPECT_EQ(overlay.fieldColour, juce::Colour(0xFF1B1B1D));
}
} // namespace
