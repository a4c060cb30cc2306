#include "editor/VazivEditor.h"

#include "editor/HeaderTitle.h"
#include "editor/WindowSize.h"
#include "ui/base/Palette.h"
#include "ui/scene/EditorLayout.h"

namespace
{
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
    g.fillRect(editorlayout::headerBand.bounds());
    g.fillRect(editorlayout::footerBand.bounds());

    g.setColour(juce::Colours::white.withAlpha(0.16f));
    g.fillRect(editorlayout::leftDivider.bounds());
    g.fillRect(editorlayout::rightDivider.bounds());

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
    , glow(
          sceneArt, [this]() -> SceneArt::Scaled& { return sceneArt.glow; }, editorlayout::glow.area())
    , slotLight(
          sceneArt, [this]() -> SceneArt::Scaled& { return sceneArt.slot; }, editorlayout::slotLight.area())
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
    logo.setBounds(editorlayout::logo.bounds());
    content.addAndMakeVisible(glow);
    content.addAndMakeVisible(slotLight);

    makeKnob(chipKnob, sparkkit::KnobSize::Large, "Chip", editorlayout::chipKnob, editorlayout::chipWords);
    makeKnob(crunchKnob, sparkkit::KnobSize::Large, "Crunch", editorlayout::crunchKnob,
             editorlayout::crunchWords);
    makeKnob(echoKnob, sparkkit::KnobSize::Medium, "Echo", editorlayout::echoKnob, editorlayout::echoWords);
    makeKnob(mixKnob, sparkkit::KnobSize::Small, "Mix", editorlayout::mixKnob, editorlayout::mixWords);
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
    octaveKey.setBounds(editorlayout::octaveKey.bounds());
    typeKey.setBounds(editorlayout::typeKey.bounds());
    octaveKey.setTooltip(editorlayout::octaveWords.text());
    typeKey.setTooltip(editorlayout::typeWords.text());

    addHeaderKey(menuKey, editorlayout::menuKey, editorlayout::menuWords);
    addHeaderKey(saveKey, editorlayout::saveKey, editorlayout::saveWords);
    addHeaderKey(previousKey, editorlayout::previousKey, editorlayout::previousWords);
    addHeaderKey(nextKey, editorlayout::nextKey, editorlayout::nextWords);
    addHeaderKey(aKey, editorlayout::aKey, editorlayout::aWords);
    addHeaderKey(bKey, editorlayout::bKey, editorlayout::bWords);
    addHeaderKey(copyKey, editorlayout::copyKey, editorlayout::copyWords);
    addHeaderKey(undoKey, editorlayout::undoKey, editorlayout::undoWords);
    addHeaderKey(redoKey, editorlayout::redoKey, editorlayout::redoWords);
    addHeaderKey(settingsKey, editorlayout::settingsKey, editorlayout::settingsWords);
    addHeaderKey(helpKey, editorlayout::helpKey, editorlayout::helpWords);
    content.addAndMakeVisible(presetField);
    presetField.setBounds(editorlayout::presetField.bounds());
    presetField.onClick = [this] { showPresetMenu(false, presetField); };
    presetField.setTooltip(editorlayout::presetWords.text());

    for (auto* meter : {&inputMeter, &outputMeter})
    {
        meter->setInterceptsMouseClicks(false, false);
        meter->setOpaque(true);
        content.addAndMakeVisible(*meter);
    }
    inputMeter.setBounds(editorlayout::inputMeter.bounds());
    outputMeter.setBounds(editorlayout::outputMeter.bounds());

    content.addAndMakeVisible(engageKey);
    engageKey.setBounds(editorlayout::engageKey.bounds());
    engageKey.setTooltip(editorlayout::engageWords.text());
    engageKey.onClick = [this] { toggleEngage(); };
    engageKey.onMenu = [this] { showLearnMenu(TOVAParams::bypass); };

    content.addAndMakeVisible(liveKey);
    liveKey.setBounds(editorlayout::liveKey.bounds());
    liveKey.setTooltip(editorlayout::liveWords.text());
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

    sceneArt.shades = SceneArt::editorShades();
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

void VazivEditor::makeKnob(KnobSlot& slot, sparkkit::KnobSize size, const juce::String& name,
                           const editorlayout::Box& box, const editorlayout::Words& words)
{
    slot.knob = std::make_unique<tovakit::KitKnob>(kitFonts, sparkkit::Finish::Pearl, size, name, accent(),
                                                   box.centre(), box.width);
    auto& knob = *slot.knob;
    knob.setTooltip(words.text());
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

void VazivEditor::addHeaderKey(vaziv::DarkKey& key, const editorlayout::Box& box,
                               const editorlayout::Words& words)
{
    content.addAndMakeVisible(key);
    key.setBounds(box.bounds());
    key.setTooltip(words.text());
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
