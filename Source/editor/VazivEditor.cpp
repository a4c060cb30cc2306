#include "editor/VazivEditor.h"

#include "editor/HeaderTitle.h"
#include "editor/WindowSize.h"
#include "ui/base/Palette.h"

namespace
{
juce::String tip(const juce::String& title, const juce::String& body = {})
{
    return body.isEmpty() ? title : title + "\n" + body;
}

juce::Colour accent()
{
    return vaziv::Palette::get().accent;
}

juce::String percentText(double value)
{
    return juce::String(juce::roundToInt(value * 100.0)) + " %";
}

juce::Rectangle<int> designBounds()
{
    return {0, 0, VazivEditor::designWidth, VazivEditor::designHeight};
}
} // namespace

//==============================================================================
VazivEditor::Content::Content(VazivEditor& owner)
    : editor(owner)
{
    setOpaque(true);
}

void VazivEditor::Content::paint(juce::Graphics& g)
{
    const auto& palette = vaziv::Palette::get();
    editor.sceneArt.draw(g, {0.0f, 0.0f});

    g.setColour(palette.background);
    g.fillRect(0, 0, designWidth, 40);
    g.fillRect(0, 544, designWidth, 56);

    g.setColour(juce::Colours::white.withAlpha(0.16f));
    g.fillRect(346, 554, 1, 36);
    g.fillRect(786, 554, 1, 36);

    const auto title = layout();
    if (editor.wordmark.isValid() && !title.shapes.empty())
    {
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.drawImage(editor.wordmark, title.shapes.front().area, juce::RectanglePlacement::stretchToFit);
    }
    for (const auto& text : title.texts)
        text.draw(g);
}

vaziv::Layout VazivEditor::Content::layout() const
{
    std::optional<float> wordmarkWidth;
    if (editor.wordmark.isValid())
        wordmarkWidth = static_cast<float>(editor.wordmark.getWidth()) * 10.0f /
                        static_cast<float>(editor.wordmark.getHeight());
    return headertitle::layout(editor.fonts, "TRILLIX", "8-BIT EFFECT", wordmarkWidth);
}

void VazivEditor::SaveSize::timerCallback()
{
    stopTimer();
    if (callback)
        callback();
}

//==============================================================================
VazivEditor::VazivEditor(TOVAProcessor& p)
    : juce::AudioProcessorEditor(p)
    , processor(p)
    , undoHistory(p.getUndoHistory())
    , midiLearn(p.getMidiLearn())
    , fonts(vaziv::Fonts::embedded())
    , kitFonts(sparkkit::KitFonts::embedded())
    , wordmark(SceneArt::image("fennick-wordmark-white.png"))
    , lookAndFeel(vaziv::Fonts(fonts))
    , logo(sceneArt, fonts, "8-BIT EFFECT")
    , glow(sceneArt, [this]() -> SceneArt::Scaled& { return sceneArt.glow; },
           {330.0f, 150.0f, 300.0f, 110.0f})
    , slotLight(sceneArt, [this]() -> SceneArt::Scaled& { return sceneArt.slot; },
                {396.0f, 262.0f, 200.0f, 66.0f})
    , menuKey(fonts, "Menu", vaziv::Icon::Menu, {})
    , saveKey(fonts, "Save", vaziv::Icon::Save, {})
    , previousKey(fonts, "Previous preset", vaziv::Icon::Previous, {})
    , nextKey(fonts, "Next preset", vaziv::Icon::Next, {})
    , aKey(fonts, "A", vaziv::Icon::None, "A")
    , bKey(fonts, "B", vaziv::Icon::None, "B")
    , copyKey(fonts, "A>B", vaziv::Icon::None, "A>B")
    , undoKey(fonts, "Undo", vaziv::Icon::Undo, {})
    , redoKey(fonts, "Redo", vaziv::Icon::Redo, {})
    , settingsKey(fonts, "Settings", vaziv::Icon::Settings, {})
    , helpKey(fonts, "Help", vaziv::Icon::Help, {})
    , presetField(fonts)
    , inputMeter(fonts, "IN")
    , outputMeter(fonts, "OUT")
    , engageKey(fonts)
    , octaveKey(kitFonts, sparkkit::Finish::Pearl, "Octave", accent())
    , typeKey(kitFonts, sparkkit::Finish::Pearl, "Type", accent())
    , liveKey(kitFonts, sparkkit::Finish::Pearl, "Live", "LIVE", accent(), true)
    , tooltipWindow(this, 700)
{
    setLookAndFeel(&lookAndFeel);
    tooltipWindow.setLookAndFeel(&lookAndFeel);

    addAndMakeVisible(content);
    content.setBounds(designBounds());
    content.addAndMakeVisible(logo);
    logo.setBounds(280, 44, 400, 104);
    content.addAndMakeVisible(glow);
    content.addAndMakeVisible(slotLight);

    makeKnob(chipKnob, sparkkit::KnobSize::Large, "Chip", 150.0f, {168.0f, 318.0f},
             tip("CHIP", "Blends your sound into a square-wave chip voice that plays the melody it hears and "
                         "follows your loudness, with your S and T sounds on top. 0 % is your sound crushed, "
                         "100 % the chip voice alone."));
    makeKnob(crunchKnob, sparkkit::KnobSize::Large, "Crunch", 150.0f, {792.0f, 318.0f},
             tip("CRUNCH",
                 "Fewer bits and a lower sample rate together, from 12 bit / 32 kHz to 4 bit / 8 kHz. "
                 "50 % is the era TYPE picks."));
    makeKnob(echoKnob, sparkkit::KnobSize::Medium, "Echo", 64.0f, {480.0f, 470.0f},
             tip("ECHO", "A short, crunchy console echo, dotted eighths at the song's tempo: more level and "
                         "more repeats as it turns. 0 to 100 %."));
    makeKnob(mixKnob, sparkkit::KnobSize::Small, "Mix", 22.0f, {178.0f, 572.0f},
             tip("MIX", "The effect against your dry sound. 0 to 100 %."));
    chipKnob.knob->texts.minLabel = "SOURCE";
    chipKnob.knob->texts.maxLabel = "CHIP";
    crunchKnob.knob->texts.minLabel = "12 BIT";
    crunchKnob.knob->texts.maxLabel = "4 BIT";
    chipKnob.knob->captionText = [](double v) { return TOVAParams::chipName(static_cast<float>(v)); };
    crunchKnob.knob->captionText = [this](double v)
    { return TOVAParams::crunchName(static_cast<float>(v), processor.readSettings().type); };
    echoKnob.knob->captionText = [](double v) { return TOVAParams::echoName(static_cast<float>(v)); };

    for (auto* key : {&octaveKey, &typeKey})
    {
        const juce::String id = key == &octaveKey ? TOVAParams::octave : TOVAParams::type;
        content.addAndMakeVisible(*key);
        key->onClick = [this, key, id]
        {
            showMenu(choiceMenu(id), menuOptions(*key),
                     [this, id](int item)
                     {
                         if (item > 0)
                             chooseChoice(id, item);
                     });
        };
        key->onMenu = [this, id] { showLearnMenu(id); };
    }
    octaveKey.setBounds(124, 466, 88, 40);
    typeKey.setBounds(736, 466, 112, 40);
    octaveKey.setTooltip(tip("OCTAVE", "The chip voice an octave down, as heard, or an octave up."));
    typeKey.setTooltip(tip("TYPE", "The era: HANDHELD (4 bit, 16 kHz, a tiny speaker), HOME 8-BIT (5 bit, "
                                   "11 kHz) or 16-BIT ERA (8 bit, 32 kHz, a warmer echo)."));

    addHeaderKey(menuKey, {240, 6, 28, 28},
                 tip("MENU", "Presets, reset to default, save and load preset files, check for updates."));
    addHeaderKey(saveKey, {272, 6, 28, 28}, tip("SAVE", "Save these settings as a preset file."));
    addHeaderKey(previousKey, {524, 6, 28, 28}, tip("PREVIOUS PRESET"));
    addHeaderKey(nextKey, {556, 6, 28, 28}, tip("NEXT PRESET"));
    addHeaderKey(aKey, {684, 6, 28, 28}, tip("A", "Edit settings A."));
    addHeaderKey(bKey, {716, 6, 28, 28}, tip("B", "Edit settings B."));
    addHeaderKey(copyKey, {748, 6, 44, 28},
                 tip("A>B", "On A: copy A to B. On B: copy A over these settings."));
    addHeaderKey(undoKey, {804, 6, 28, 28}, tip("UNDO", "Ctrl+Z"));
    addHeaderKey(redoKey, {836, 6, 28, 28}, tip("REDO", "Ctrl+Shift+Z or Ctrl+Y"));
    addHeaderKey(settingsKey, {876, 6, 28, 28},
                 tip("SETTINGS", "Window size, MIDI mappings, third-party notices and the version."));
    addHeaderKey(helpKey, {908, 6, 28, 28}, tip("HELP", "Opens the manual."));
    content.addAndMakeVisible(presetField);
    presetField.setBounds(304, 6, 216, 28);
    presetField.onClick = [this] { showPresetMenu(false, presetField); };
    presetField.setTooltip(tip("PRESET", "The preset these settings came from. Click for the list."));

    for (auto* meter : {&inputMeter, &outputMeter})
    {
        meter->setInterceptsMouseClicks(false, false);
        meter->setOpaque(true);
        content.addAndMakeVisible(*meter);
    }
    inputMeter.setBounds(24, 544, 120, 56);
    outputMeter.setBounds(212, 544, 120, 56);

    content.addAndMakeVisible(engageKey);
    engageKey.setBounds(800, 552, 136, 40);
    engageKey.setTooltip(tip("ENGAGE", "The effect on or off (the host's bypass)."));
    engageKey.onClick = [this] { toggleEngage(); };
    engageKey.onMenu = [this] { showLearnMenu(TOVAParams::bypass); };

    content.addAndMakeVisible(liveKey);
    liveKey.setBounds(360, 558, 76, 28);
    liveKey.setTooltip(tip("LIVE",
                           "For singing or playing through it while you record: no delay, with the chip "
                           "voice starting a little late after each pause. Off for mixing: 60 ms of "
                           "delay, which your host makes up, and the chip voice lands on the beat."));
    liveKey.onClick = [this] { toggleParam(TOVAParams::live); };
    liveKey.onMenu = [this] { showLearnMenu(TOVAParams::live); };

    bypassParameter = parameter(TOVAParams::bypass);
    for (auto* each : static_cast<juce::AudioProcessor&>(processor).getParameters())
        each->addListener(this);
    setWantsKeyboardFocus(true);

    midiLearn.onStateChange = [this] { learnStateChanged(); };

    setOpaque(true);
    setResizable(true, false);
    setResizeLimits(720, 450, 1920, 1200);
    getConstrainer()->setFixedAspectRatio(aspectRatio);

    const auto& palette = vaziv::Palette::get();
    noticesOverlay.panelColour = palette.panel;
    noticesOverlay.textColour = palette.text;
    noticesOverlay.buttonColour = palette.text;
    noticesOverlay.fieldColour = palette.surface;
    noticesOverlay.setWantsKeyboardFocus(true);
    noticesOverlay.setInterceptsMouseClicks(true, true);
    addChildComponent(noticesOverlay);

    sceneArt.shades = {{168.0f, 332.0f, 150.0f}, {792.0f, 332.0f, 150.0f}, {480.0f, 470.0f, 90.0f}};
    refreshKeys();

    const float scale = windowsize::load(TOVAProduct::key);
    setSize(juce::roundToInt(designWidth * scale), juce::roundToInt(designHeight * scale));

    saveSize.callback = [this]
    { windowsize::save(TOVAProduct::key, static_cast<float>(getWidth()) / static_cast<float>(designWidth)); };
    constructed = true;
    updateTimer();
}

VazivEditor::~VazivEditor()
{
    stopTimer();
    saveSize.stopTimer();
    for (auto* each : static_cast<juce::AudioProcessor&>(processor).getParameters())
        each->removeListener(this);
    midiLearn.onStateChange = nullptr;
    if (midiLearn.getState() != MidiLearnManager::State::Idle)
        midiLearn.cancel();
    if (menusOpen > 0)
        juce::PopupMenu::dismissAllActiveMenus();
    messageBox.reset();
    chooser.reset();
    tooltipWindow.setLookAndFeel(nullptr);
    setLookAndFeel(nullptr);
}

void VazivEditor::makeKnob(KnobSlot& slot, sparkkit::KnobSize size, const juce::String& name, float diameter,
                           juce::Point<float> centre, const juce::String& tooltip)
{
    slot.knob = std::make_unique<tovakit::KitKnob>(kitFonts, sparkkit::Finish::Pearl, size, name, accent(),
                                                   centre, diameter);
    auto& knob = *slot.knob;
    knob.setTooltip(tooltip);
    knob.joinWheelStep = [this](const std::function<void()>& step)
    {
        const tova::UndoHistory::ScopedSuspend suspend(undoHistory);
        step();
    };
    knob.valueText = [](double v) { return percentText(v); };
    attachments.push_back(std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
        processor.getParameters(), slot.parameterID, knob));

    auto* target = parameter(slot.parameterID);
    const auto defaultValue = static_cast<double>(target->convertFrom0to1(target->getDefaultValue()));
    knob.setDoubleClickReturnValue(true, defaultValue, juce::ModifierKeys::altModifier);
    const juce::String id = slot.parameterID;
    knob.onMenu = [this, id] { showLearnMenu(id); };
    content.addAndMakeVisible(knob);
}

void VazivEditor::addHeaderKey(vaziv::DarkKey& key, juce::Rectangle<int> bounds, const juce::String& tooltip)
{
    content.addAndMakeVisible(key);
    key.setBounds(bounds);
    key.setTooltip(tooltip);
    const auto name = key.getName();
    key.onClick = [this, name] { headerKeyClicked(name); };
}

vaziv::DarkKey& VazivEditor::headerKey(const juce::String& name)
{
    for (auto* key : {&menuKey, &saveKey, &previousKey, &nextKey, &aKey, &bKey, &copyKey, &undoKey, &redoKey,
                      &settingsKey, &helpKey})
        if (key->getName() == name)
            return *key;
    jassertfalse;
    return helpKey;
}

tovakit::KitKnob& VazivEditor::knobFor(const juce::String& parameterID)
{
    for (auto* slot : {&chipKnob, &crunchKnob, &echoKnob, &mixKnob})
        if (parameterID == slot->parameterID)
            return *slot->knob;
    jassertfalse;
    return *chipKnob.knob;
}

juce::RangedAudioParameter* VazivEditor::parameter(const juce::String& parameterID) const
{
    return processor.getParameters().getParameter(parameterID);
}

//==============================================================================
void VazivEditor::resized()
{
    const float scale = currentScale();
    content.setTransform(juce::AffineTransform::scale(scale));
    noticesOverlay.setBounds(getLocalBounds());
    lookAndFeel.scale = juce::jlimit(0.75f, 1.5f, scale);
    if (constructed)
        saveSize.startTimer(500);
    updateTimer();
}

float VazivEditor::currentScale() const
{
    return static_cast<float>(getWidth()) / static_cast<float>(designWidth);
}

void VazivEditor::visibilityChanged()
{
    updateTimer();
}

void VazivEditor::parentHierarchyChanged()
{
    updateTimer();
}

void VazivEditor::parameterValueChanged(int, float)
{
    parametersChanged.exchange(true);
}

void VazivEditor::setScale(float scale)
{
    const float limited = juce::jlimit(minimumScale, maximumScale, scale);
    setSize(juce::roundToInt(designWidth * limited), juce::roundToInt(designHeight * limited));
}

juce::Rectangle<int> VazivEditor::displayUserArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = isShowing() ? displays.getDisplayForRect(getScreenBounds()) : nullptr;
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    return display != nullptr ? display->userArea : juce::Rectangle<int>();
}

bool VazivEditor::sizeFits(float scale) const
{
    const auto area = displayUserArea();
    if (area.isEmpty())
        return true;
    return static_cast<float>(area.getWidth()) >= designWidth * scale &&
           static_cast<float>(area.getHeight()) >= designHeight * scale + 32.0f;
}
