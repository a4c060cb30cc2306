#pragma once

#include "PluginProcessor.h"
#include "editor/Console.h"
#include "editor/Footer.h"
#include "editor/HeaderBar.h"
#include "editor/Motion.h"
#include "notices/NoticesOverlay.h"
#include "state/PresetFile.h"
#include "ui/base/Fonts.h"
#include "ui/base/Layout.h"
#include "ui/motion/LogoView.h"
#include "ui/motion/SpriteView.h"
#include "ui/scene/EditorLayout.h"
#include "ui/scene/SceneArt.h"
#include "ui/sparkkit/Basics.h"
#include "ui/tovakit/FootKey.h"
#include "ui/tovakit/KitKnob.h"
#include "ui/tovakit/SelectKey.h"
#include "ui/vaziv/DarkKey.h"
#include "ui/vaziv/EngageKey.h"
#include "ui/vaziv/LedMeter.h"
#include "ui/vaziv/LookAndFeel.h"
#include "ui/vaziv/PresetField.h"
#include "update/UpdateChecker.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The plug-in's window: a fixed 960 x 600 design drawn in one child component and scaled to the
// window by one transform. It binds every control to the processor, runs the commands behind the
// keys, keeps keys, meters and lights in step with the sound on a timer, and shows the menus and
// dialogs. Everything here runs on the message thread, except parameterValueChanged.
class VazivEditor final : public juce::AudioProcessorEditor,
                          public juce::Timer,
                          public juce::AudioProcessorParameter::Listener
{
public:
    static constexpr int designWidth = 960;
    static constexpr int designHeight = 600;
    static constexpr double aspectRatio = 1.6;
    static constexpr float minimumScale = 0.75f;
    static constexpr float maximumScale = 2.0f;

    // The drawing surface at design size: scene, header and footer bands, title, every control.
    class Content final : public juce::Component
    {
    public:
        explicit Content(VazivEditor& owner);
        void paint(juce::Graphics& g) override;
        // The header's title texts (and the wordmark's place when there is one).
        vaziv::Layout layout() const;

    private:
        VazivEditor& editor;
    };

    // Saves the window's scale once the window has stopped changing size for a moment.
    class SaveSize final : public juce::Timer
    {
    public:
        std::function<void()> callback;
        void timerCallback() override;
    };

    // One file dialog to open.
    struct ChooserRequest
    {
        juce::String title;
        int flags = 0;
        juce::String pattern;
        juce::File initial;
    };

    // Preset menu items.
    static constexpr int userPresetBaseId = 10000;
    static constexpr int resetItemId = 20001;
    static constexpr int saveItemId = 20002;
    static constexpr int loadItemId = 20003;
    static constexpr int openFolderItemId = 20004;
    static constexpr int checkUpdatesItemId = 20005;
    // Settings menu items.
    static constexpr int aboutItemId = 1;
    static constexpr int clearMappingsItemId = 2;
    static constexpr int sizeItemBaseId = 100;
    // MIDI learn menu items.
    enum LearnItem
    {
        learnItem = 1,
        forgetItem = 2,
        clearAllItem = 3,
        cancelLearnItem = 4
    };

    explicit VazivEditor(TOVAProcessor& processor);
    ~VazivEditor() override;

    void resized() override;
    void paint(juce::Graphics&) override {}
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int, bool) override {}

    bool keyPressed(const juce::KeyPress& key) override;

    // Every control in the order Tab visits them: the header left to right, the console, the
    // footer. The editor itself is never a stop.
    std::vector<juce::Component*> tabOrder();
    // Moves the keyboard focus to the next (or previous) enabled control, round from the last to
    // the first; from the editor itself to the first (or last).
    void moveFocus(bool forwards);
    // What a screen reader meets, in order: the open dialog alone, or the controls and meters.
    std::vector<juce::Component*> readingOrder();
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;

    // Commands.
    void headerKeyClicked(const juce::String& name);
    void stepPreset(int delta);
    void toggleEngage();
    void toggleParam(const char* parameterID);
    juce::PopupMenu choiceMenu(const juce::String& parameterID) const;
    void chooseChoice(const juce::String& parameterID, int itemID);

    // MIDI learn from the editor.
    juce::PopupMenu learnMenuFor(const juce::String& parameterID) const;
    void showLearnMenu(const juce::String& parameterID);
    void learnChosen(const juce::String& parameterID, int itemID);
    void learnStateChanged();
    void cancelLearn();
    void announceLearned();
    const juce::String& getLearnTarget() const { return learnTarget; }

    // Tells a screen reader what changed out of sight: the preset, the compare slot, the outcome
    // of MIDI learn. Replaceable so a test can listen.
    std::function<void(const juce::String&)> announce = [](const juce::String& text)
    {
        juce::AccessibilityHandler::postAnnouncement(
            text, juce::AccessibilityHandler::AnnouncementPriority::medium);
    };

    // Refresh.
    void timerCallback() override;
    void refreshAll();
    void refreshKeys();
    void updateTimer();
    bool isIdle() const { return motion.isIdle(); }

    // Menus and dialogs.
    juce::PopupMenu buildMainMenu(bool full);
    void showPresetMenu(bool full, juce::Component& anchor);
    void chooseMainItem(int itemID);
    juce::PopupMenu buildSettingsMenu();
    void showSettingsMenu();
    void chooseSettingsItem(int itemID);
    juce::PopupMenu::Options menuOptions(juce::Component& anchor);
    // Shows one of the editor's menus. The pick reaches onPick only while the editor exists, and
    // closing the editor closes the menu.
    void showMenu(juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                  std::function<void(int)> onPick);
    void launchChooser(const ChooserRequest& request, std::function<void(const juce::File&)> onFile);
    void launchSaveChooser();
    void launchLoadChooser();
    bool savePresetFile(const juce::File& file);
    bool loadPresetFile(const juce::File& file);
    void showMessage(const juce::String& title, const juce::String& text);
    void showAbout();
    void setScale(float scale);
    bool sizeFits(float scale) const;

    // What is open over the editor, for tests and for closing cleanly.
    juce::FileChooser* getFileChooser() const { return chooser.get(); }
    juce::AlertWindow* getMessageBox() const { return messageBox.get(); }

    // The controls, for tests that drive the editor through its components.
    Content& getContent() { return content; }
    vaziv::DarkKey& headerKey(const juce::String& name) { return header.key(name); }
    vaziv::PresetField& getPresetField() { return header.presetField; }
    vaziv::EngageKey& getEngageKey() { return footer.engageKey; }
    tovakit::SelectKey& getOctaveKey() { return console.octaveKey; }
    tovakit::SelectKey& getTypeKey() { return console.typeKey; }
    tovakit::FootKey& getLiveKey() { return footer.liveKey; }
    tovakit::KitKnob& knobFor(const juce::String& parameterID);
    fennicknotices::Overlay& getNoticesOverlay() { return noticesOverlay; }
    fennick::update::UpdateChecker& getUpdateChecker() { return updateChecker; }

private:
    // The four knobs with the parameters they stand for.
    std::array<std::pair<const char*, tovakit::KitKnob*>, 4> knobs();
    void attachKnob(tovakit::KitKnob& knob, const char* parameterID);
    juce::RangedAudioParameter* parameter(const juce::String& parameterID) const;
    bool reportOutcome(const TOVAPresetFile::Outcome& outcome, const juce::String& failureTitle);
    void setNormalisedInGesture(juce::RangedAudioParameter& target, float normalised);
    void refreshLearnRings();
    int menuItemHeight() const;
    float currentScale() const;
    juce::Rectangle<int> displayUserArea() const;

    TOVAProcessor& processor;
    tova::UndoHistory& undoHistory;
    MidiLearnManager& midiLearn;

    vaziv::Fonts fonts;
    sparkkit::KitFonts kitFonts;
    SceneArt sceneArt;
    juce::Image wordmark;
    vaziv::LookAndFeel lookAndFeel;

    Content content{*this};
    motion::LogoView logo;
    motion::SpriteView glow;
    motion::SpriteView slotLight;

    Console console;
    HeaderBar header;
    Footer footer;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> attachments;

    juce::TooltipWindow tooltipWindow;
    fennicknotices::Overlay noticesOverlay;

    juce::AudioProcessorParameter* bypassParameter = nullptr;
    std::atomic<bool> parametersChanged{true};
    juce::String learnTarget;
    EditorMotion motion;
    double lastTick = 0.0;

    SaveSize saveSize;
    bool constructed = false;
    int menusOpen = 0;
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<juce::AlertWindow> messageBox;
    juce::Array<juce::File> userPresets;

    // Last, so it goes first: its job stops and its card leaves before anything it covers.
    fennick::update::UpdateChecker updateChecker{TOVAProduct::key, TOVAProduct::version, *this};

    JUCE_DECLARE_WEAK_REFERENCEABLE(VazivEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VazivEditor)
};
