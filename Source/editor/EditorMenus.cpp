// The editor's preset and settings menus, its file dialogs and its message boxes. Every one of
// them is asynchronous; a pick that arrives after the editor closed is dropped.

#include "editor/PresetBrowsing.h"
#include "editor/VazivEditor.h"

#include "state/PresetFile.h"
#include "state/Presets.h"
#include <ProductIdentity.h>

namespace
{
// U+2026, the single-character ellipsis appended to items that open a dialog.
const juce::String ellipsis = juce::String::charToString(0x2026);
// Window scale steps offered in the settings menu, shown as percentages; for example, 1.25 appears
// as 125 %.
constexpr float windowScales[] = {0.75f, 1.0f, 1.25f, 1.5f, 2.0f};
} // namespace

juce::PopupMenu::Options VazivEditor::menuOptions(juce::Component& anchor)
{
    // The menu opens over the anchor control's screen area while the editor stays its target
    // component.
    return juce::PopupMenu::Options()
        .withTargetComponent(this)
        .withTargetScreenArea(anchor.getScreenBounds())
        .withStandardItemHeight(menuItemHeight());
}

void VazivEditor::showMenu(juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                           std::function<void(int)> onPick)
{
    // menusOpen counts menus currently shown; it drops again when the pick or dismissal arrives.
    ++menusOpen;
    // The SafePointer turns null if the editor is deleted while the menu is open; the callback
    // then returns without touching the editor or running onPick.
    juce::Component::SafePointer<VazivEditor> safe(this);
    menu.showMenuAsync(options,
                       [safe, onPick = std::move(onPick)](int item)
                       {
                           if (safe == nullptr)
                               return;
                           --safe->menusOpen;
                           onPick(item);
                       });
}

juce::PopupMenu VazivEditor::buildMainMenu(bool full)
{
    // Uncategorised factory presets go at the top level and categorised ones into submenus in
    // first-seen order. The user presets found on disk follow, then, when full is set, the file
    // and update actions. Factory item IDs are the preset index plus one.
    juce::PopupMenu menu;
    menu.setLookAndFeel(&lookAndFeel);

    const auto& presets = TOVAPresets::all();
    const bool userLoaded = processor.getUserPresetName().isNotEmpty();
    const int current = processor.getCurrentProgram();
    juce::StringArray categories;
    std::vector<juce::PopupMenu> categoryMenus;
    for (int index = 0; index < static_cast<int>(presets.size()); ++index)
    {
        const auto& preset = presets[static_cast<size_t>(index)];
        // A factory preset is ticked only when no user preset is loaded.
        const bool ticked = !userLoaded && index == current;
        const auto category = TOVAPresets::categoryOf(preset);
        if (category.isEmpty())
        {
            menu.addItem(index + 1, preset.name, true, ticked);
            continue;
        }
        if (!categories.contains(category))
        {
            categories.add(category);
            categoryMenus.emplace_back();
        }
        // categories and categoryMenus grow in step, so the category's index in one finds its
        // submenu in the other.
        categoryMenus[static_cast<size_t>(categories.indexOf(category))].addItem(
            index + 1, presetbrowsing::titleWithoutCategory(preset.name), true, ticked);
    }
    menu.addSeparator();
    for (int i = 0; i < categories.size(); ++i)
        menu.addSubMenu(categories[i], categoryMenus[static_cast<size_t>(i)]);

    // The list is kept in a member so chooseMainItem can map a picked ID back to its file; it is
    // rebuilt each time the menu is built.
    userPresets = presetbrowsing::userPresetFiles(TOVAPresetFile::defaultFolder());
    juce::PopupMenu user;
    const auto loadedName = processor.getUserPresetName();
    for (int k = 0; k < userPresets.size(); ++k)
    {
        const auto name = userPresets[k].getFileNameWithoutExtension();
        // User IDs count up from userPresetBaseId; for example, the third file gets
        // userPresetBaseId + 2.
        user.addItem(userPresetBaseId + k, name, true, name == loadedName);
    }
    if (userPresets.isEmpty())
        user.addItem(userPresetBaseId, "No saved presets yet", false);
    menu.addSeparator();
    menu.addSubMenu("User", user);

    if (full)
    {
        menu.addSeparator();
        menu.addItem(resetItemId, "Reset to default");
        menu.addItem(saveItemId, "Save preset" + ellipsis);
        menu.addItem(loadItemId, "Load preset" + ellipsis);
        menu.addItem(openFolderItemId, "Open presets folder");
        menu.addSeparator();
        menu.addItem(checkUpdatesItemId, "Check for updates" + ellipsis);
    }
    return menu;
}

void VazivEditor::showPresetMenu(bool full, juce::Component& anchor)
{
    showMenu(buildMainMenu(full), menuOptions(anchor), [this](int item) { chooseMainItem(item); });
}

void VazivEditor::chooseMainItem(int itemID)
{
    // IDs below userPresetBaseId are factory presets, so item 1 loads program 0; IDs from
    // userPresetBaseId up to 20000 are user files.
    if (itemID >= 1 && itemID < userPresetBaseId)
        processor.setCurrentProgram(itemID - 1);
    else if (itemID >= userPresetBaseId && itemID <= 20000)
    {
        // An ID beyond the stored file list is ignored.
        if (juce::isPositiveAndBelow(itemID - userPresetBaseId, userPresets.size()))
            loadPresetFile(userPresets[itemID - userPresetBaseId]);
    }
    else if (itemID == resetItemId)
        processor.resetToDefaults();
    else if (itemID == saveItemId)
        launchSaveChooser();
    else if (itemID == loadItemId)
        launchLoadChooser();
    else if (itemID == openFolderItemId)
        TOVAPresetFile::ensureDefaultFolder().startAsProcess();
    else if (itemID == checkUpdatesItemId)
        updateChecker.checkNow();
    // The keys refresh whatever the pick, including dismissal (0), which matches no branch.
    refreshKeys();
}

//==============================================================================
juce::PopupMenu VazivEditor::buildSettingsMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&lookAndFeel);

    juce::PopupMenu sizes;
    const float current = currentScale();
    for (const float scale : windowScales)
    {
        const int percent = juce::roundToInt(scale * 100.0f);
        // A scale within 0.01 of the current one counts as current, which absorbs float rounding.
        const bool isCurrent = std::abs(current - scale) <= 0.01f;
        // Sizes that do not fit are disabled, but the current size stays enabled and ticked even
        // if it no longer fits.
        sizes.addItem(sizeItemBaseId + percent, juce::String(percent) + " %", isCurrent || sizeFits(scale),
                      isCurrent);
    }
    menu.addSubMenu("Window size", sizes);

    menu.addSeparator();
    menu.addSectionHeader("MIDI");
    // Disabled items with negative IDs are information lines and cannot be picked.
    menu.addItem(-1, "Right-click a control to learn it", false);
    // The item is enabled only when at least one mapping exists.
    menu.addItem(clearMappingsItemId, "Clear all MIDI mappings", !midiLearn.getMappings().empty());

    menu.addSeparator();
    fennicknotices::addMenuItem(menu, noticesOverlay);

    menu.addSeparator();
    menu.addItem(aboutItemId, juce::String("About ") + TOVAProduct::name + ellipsis);
    menu.addItem(-2, juce::String("Version ") + TOVAProduct::version, false);
    return menu;
}

void VazivEditor::showSettingsMenu()
{
    showMenu(buildSettingsMenu(), menuOptions(header.settingsKey),
             [this](int item) { chooseSettingsItem(item); });
}

void VazivEditor::chooseSettingsItem(int itemID)
{
    // The exact IDs are tested before the size range, so they win even if they lie above
    // sizeItemBaseId. A size ID gives its percentage back; for example, sizeItemBaseId + 150 sets
    // scale 1.5. Dismissal (0) does nothing.
    if (itemID == clearMappingsItemId)
        midiLearn.clearAllMappings();
    else if (itemID == aboutItemId)
        showAbout();
    else if (itemID > sizeItemBaseId)
        setScale(static_cast<float>(itemID - sizeItemBaseId) / 100.0f);
}

//==============================================================================
void VazivEditor::launchChooser(const ChooserRequest& request, std::function<void(const juce::File&)> onFile)
{
    // The chooser is kept in a member because it must outlive this call while its async dialog is
    // open; launching another chooser replaces it.
    chooser = std::make_unique<juce::FileChooser>(request.title, request.initial, request.pattern);
    juce::Component::SafePointer<VazivEditor> safe(this);
    chooser->launchAsync(request.flags,
                         [safe, onFile = std::move(onFile)](const juce::FileChooser& closed)
                         {
                             const auto file = closed.getResult();
                             // A cancelled dialog yields an empty File and a closed editor a null
                             // SafePointer; either way onFile is skipped.
                             if (safe != nullptr && file != juce::File())
                                 onFile(file);
                         });
}

void VazivEditor::launchSaveChooser()
{
    // The suggested file is the current preset's name without its category, inside the default
    // folder, which ensureDefaultFolder creates if needed.
    const auto name = presetbrowsing::titleWithoutCategory(presetbrowsing::currentPresetName(processor));
    const auto initial = TOVAPresetFile::ensureDefaultFolder().getChildFile(
        TOVAPresetFile::suggestedFileName(name) + TOVAPresetFile::extension);
    const int browserFlags = juce::FileBrowserComponent::saveMode |
                             juce::FileBrowserComponent::canSelectFiles |
                             juce::FileBrowserComponent::warnAboutOverwriting;
    launchChooser({"Save preset", browserFlags, juce::String("*") + TOVAPresetFile::extension, initial},
                  [this](const juce::File& file) { savePresetFile(file); });
}

void VazivEditor::launchLoadChooser()
{
    const int browserFlags =
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    launchChooser({"Load preset", browserFlags, juce::String("*") + TOVAPresetFile::extension,
                   TOVAPresetFile::ensureDefaultFolder()},
                  [this](const juce::File& file) { loadPresetFile(file); });
}

bool VazivEditor::savePresetFile(const juce::File& file)
{
    // Returns whether the save succeeded; on failure a message box shows the file operation's
    // message.
    return reportOutcome(TOVAPresetFile::save(processor, file), "The preset was not saved");
}

bool VazivEditor::loadPresetFile(const juce::File& file)
{
    // Returns whether the load succeeded; on failure a message box shows the file operation's
    // message.
    return reportOutcome(TOVAPresetFile::load(processor, file), "The preset was not loaded");
}

bool VazivEditor::reportOutcome(const TOVAPresetFile::Outcome& outcome, const juce::String& failureTitle)
{
    // The file operation's own sentence, unchanged: it already says what went wrong and where.
    if (!outcome.ok)
        showMessage(failureTitle, outcome.message);
    // The keys refresh on success and failure alike, since a load may have changed the preset name
    // and tag.
    refreshKeys();
    return outcome.ok;
}

void VazivEditor::showMessage(const juce::String& title, const juce::String& text)
{
    // The editor owns the box, so closing the editor closes the box with it.
    messageBox = std::make_unique<juce::AlertWindow>(title, text, juce::MessageBoxIconType::NoIcon, this);
    // Before anything is laid out: the box measures its texts with the look and feel it has then.
    messageBox->setLookAndFeel(&lookAndFeel);
    // Return and Escape both press OK, which ends the modal state with result 1.
    messageBox->addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey),
                          juce::KeyPress(juce::KeyPress::escapeKey));
    addAndMakeVisible(*messageBox);
    // Centres the box in the editor at the size the box has already given itself.
    messageBox->centreWithSize(messageBox->getWidth(), messageBox->getHeight());

    juce::Component::SafePointer<VazivEditor> safe(this);
    // Remembers which box this callback belongs to: if a newer message has replaced it, the
    // callback leaves the newer box alone.
    auto* shown = messageBox.get();
    messageBox->enterModalState(true, juce::ModalCallbackFunction::create(
                                          [safe, shown](int)
                                          {
                                              if (safe != nullptr && safe->messageBox.get() == shown)
                                                  safe->messageBox.reset();
                                          }));
}

void VazivEditor::showAbout()
{
    showMessage(TOVAProduct::name, juce::String("Version ") + TOVAProduct::version + "\n" +
                                       TOVAProduct::maker + "\n" + TOVAProduct::makerAddress);
}
