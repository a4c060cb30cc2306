/*
 * Builds and runs the plug-in editor. The constructor creates the design-sized content, adds the
 * panels, binds the knobs to their parameters, wires key, menu and MIDI learn callbacks, numbers
 * the focus order and restores the saved window size. Resizing rescales the content with one
 * transform and, once the size has held for 500 ms, saves the scale. Parameter changes only raise
 * an atomic flag. The destructor stops the timers and removes listeners and callbacks before the
 * dialogs and look-and-feel go.
 */
#include "editor/VazivEditor.h"

#include "editor/HeaderTitle.h"
#include "editor/ReadingOrder.h"
#include "editor/WindowSize.h"
#include "ui/base/Palette.h"
#include "ui/scene/EditorLayout.h"
#include "update/UpdateOverlay.h"

namespace
{
juce::Colour accent()
{
    return vaziv::Palette::get().accent;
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
    // Scene art first; the bands, dividers and title are painted over it.
    editor.sceneArt.draw(g, {0.0f, 0.0f});

    g.setColour(palette.background);
    g.fillRect(editorlayout::headerBand.bounds());
    g.fillRect(editorlayout::footerBand.bounds());

    // Dividers are white at 16 % alpha over the scene.
    g.setColour(juce::Colours::white.withAlpha(0.16f));
    g.fillRect(editorlayout::leftDivider.bounds());
    g.fillRect(editorlayout::rightDivider.bounds());

    const auto title = layout();
    // Layout returns a shape only when given a wordmark width, which Content::layout passes only
    // for a valid image.
    if (editor.wordmark.isValid() && !title.shapes.empty())
    {
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        // The dividers' alpha would otherwise dim the wordmark too.
        g.setOpacity(1.0f);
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
    // Stopped first, so each settled run of resizes saves only once.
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
    , console(kitFonts, accent())
    , header(fonts)
    , footer(fonts, kitFonts, accent())
    , tooltipWindow(this, 700)
{
    // Both are cleared in the destructor before the lookAndFeel member is destroyed.
    setLookAndFeel(&lookAndFeel);
    tooltipWindow.setLookAndFeel(&lookAndFeel);

    addAndMakeVisible(content);
    // Content stays at design size; resized scales it with a transform.
    content.setBounds(designBounds());
    content.addAndMakeVisible(logo);
    logo.setBounds(editorlayout::logo.bounds());
    content.addAndMakeVisible(glow);
    content.addAndMakeVisible(slotLight);

    for (auto* panel : std::initializer_list<juce::Component*>{&console, &header, &footer})
    {
        content.addAndMakeVisible(*panel);
        // Each panel covers the whole design area and places its own controls.
        panel->setBounds(designBounds());
    }
    for (const auto& [parameterID, knob] : knobs())
        attachKnob(*knob, parameterID);
    // The crunch caption depends on the current chip type as well as the knob's value.
    console.crunch.captionText = [this](double v)
    { return TOVAParams::crunchName(static_cast<float>(v), processor.readSettings().type); };
    // Refreshed only after every knob is attached and the crunch caption function is set.
    for (const auto& [parameterID, knob] : knobs())
        knob->refreshCaption();

    const auto learn = [this](const char* parameterID) { showLearnMenu(parameterID); };
    console.onLearnMenu = learn;
    footer.onLearnMenu = learn;
    console.onChoiceKey = [this](tovakit::SelectKey& key, const char* parameterID)
    {
        const juce::String id = parameterID;
        // Item 0 comes back when the menu closes without a pick, so only positive items are
        // applied.
        showMenu(choiceMenu(id), menuOptions(key),
                 [this, id](int item)
                 {
                     if (item > 0)
                         chooseChoice(id, item);
                 });
    };
    header.onKey = [this](const juce::String& name) { headerKeyClicked(name); };
    header.onPresetField = [this] { showPresetMenu(false, header.presetField); };
    footer.onEngage = [this] { toggleEngage(); };
    footer.onLive = [this] { toggleParam(TOVAParams::live); };

    bypassParameter = parameter(TOVAParams::bypass);
    // Listens to every parameter; the destructor removes each listener.
    for (auto* each : static_cast<juce::AudioProcessor&>(processor).getParameters())
        each->addListener(this);
    // The editor takes the window's focus without showing it, so that keys it does not use reach
    // the host; Tab from there walks the controls.
    setWantsKeyboardFocus(true);
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    // Controls are numbered 1..n across the whole tab order. The three panels are then numbered
    // among themselves, so header, console and footer are visited in that order.
    const auto order = tabOrder();
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->setExplicitFocusOrder(static_cast<int>(i) + 1);
    header.setExplicitFocusOrder(1);
    console.setExplicitFocusOrder(2);
    footer.setExplicitFocusOrder(3);

    // midiLearn lives in the processor, so the destructor clears this callback.
    midiLearn.onStateChange = [this] { learnStateChanged(); };

    setOpaque(true);
    setResizable(true, false);
    // 720 x 450 to 1920 x 1200 at ratio 1.6, the same as scales 0.75 to 2.0 of the design.
    setResizeLimits(720, 450, 1920, 1200);
    getConstrainer()->setFixedAspectRatio(aspectRatio);

    const auto& palette = vaziv::Palette::get();
    noticesOverlay.panelColour = palette.panel;
    noticesOverlay.textColour = palette.text;
    noticesOverlay.buttonColour = palette.text;
    noticesOverlay.fieldColour = palette.surface;
    noticesOverlay.setWantsKeyboardFocus(true);
    noticesOverlay.setInterceptsMouseClicks(true, true);
    // Added hidden; it is shown only when notices open.
    addChildComponent(noticesOverlay);

    sceneArt.shades = SceneArt::editorShades();
    refreshKeys();

    const float scale = windowsize::load(TOVAProduct::key);
    // This triggers resized, but constructed is still false, so the restored size is not saved
    // back.
    setSize(juce::roundToInt(designWidth * scale), juce::roundToInt(designHeight * scale));

    saveSize.callback = [this]
    { windowsize::save(TOVAProduct::key, static_cast<float>(getWidth()) / static_cast<float>(designWidth)); };
    constructed = true;
    updateTimer();
}

VazivEditor::~VazivEditor()
{
    // Timers stop first, so no callback runs while members are being torn down.
    stopTimer();
    saveSize.stopTimer();
    for (auto* each : static_cast<juce::AudioProcessor&>(processor).getParameters())
        each->removeListener(this);
    midiLearn.onStateChange = nullptr;
    if (midiLearn.getState() != MidiLearnManager::State::Idle)
        midiLearn.cancel();
    // Open menus are dismissed so their picks cannot arrive after the editor is gone.
    if (menusOpen > 0)
        juce::PopupMenu::dismissAllActiveMenus();
    messageBox.reset();
    chooser.reset();
    tooltipWindow.setLookAndFeel(nullptr);
    setLookAndFeel(nullptr);
}

std::vector<juce::Component*> VazivEditor::tabOrder()
{
    // Header, then console, then footer.
    auto order = header.tabOrder();
    for (const auto& panel : {console.tabOrder(), footer.tabOrder()})
        order.insert(order.end(), panel.begin(), panel.end());
    return order;
}

std::vector<juce::Component*> VazivEditor::readingOrder()
{
    // An open dialog hides the rest: the notices overlay first, then the update card.
    if (noticesOverlay.isVisible())
        return {&noticesOverlay};
    if (auto* card = updateChecker.overlay(); card != nullptr && card->isVisible())
        return {card};
    auto order = tabOrder();
    // The meters are read after the controls but are not Tab stops.
    order.push_back(&footer.inputMeter);
    order.push_back(&footer.outputMeter);
    return order;
}

std::unique_ptr<juce::ComponentTraverser> VazivEditor::createFocusTraverser()
{
    return std::make_unique<ReadingOrder>([this] { return readingOrder(); });
}

void VazivEditor::moveFocus(bool forwards)
{
    const auto order = tabOrder();
    const int count = static_cast<int>(order.size());
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Starting from -1 or count means the first step lands on the first or last control when no
    // listed control holds focus.
    int index = forwards ? -1 : count;
    for (int i = 0; i < count; ++i)
        if (order[static_cast<size_t>(i)] == focused || order[static_cast<size_t>(i)]->isParentOf(focused))
            index = i;
    // Each control is tried once at most. If none is enabled and visible, or the list is empty,
    // focus stays where it is.
    for (int step = 1; step <= count; ++step)
    {
        auto* next =
            order[static_cast<size_t>(((index + (forwards ? step : -step)) % count + count) % count)];
        if (next->isEnabled() && next->isVisible())
        {
            next->grabKeyboardFocus();
            return;
        }
    }
}

std::array<std::pair<const char*, tovakit::KitKnob*>, 4> VazivEditor::knobs()
{
    // Three knobs on the console and MIX on the footer.
    return {{{TOVAParams::chip, &console.chip},
             {TOVAParams::crunch, &console.crunch},
             {TOVAParams::echo, &console.echo},
             {TOVAParams::mix, &footer.mix}}};
}

// Binds a knob to its parameter; a burst of wheel steps is one undo step, and Alt-click or a
// double click returns it to its default.
void VazivEditor::attachKnob(tovakit::KitKnob& knob, const char* parameterID)
{
    knob.joinBurstStep = [this](const std::function<void()>& step)
    {
        const tova::UndoHistory::ScopedSuspend suspend(undoHistory);
        step();
    };
    // Stored in attachments, which is declared after the panels, so the attachments are destroyed
    // before the knobs they bind.
    attachments.push_back(std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
        processor.getParameters(), parameterID, knob));

    auto* target = parameter(parameterID);
    // The default is stored normalised and is converted to the knob's value range.
    const auto defaultValue = static_cast<double>(target->convertFrom0to1(target->getDefaultValue()));
    knob.setDoubleClickReturnValue(true, defaultValue, juce::ModifierKeys::altModifier);
}

tovakit::KitKnob& VazivEditor::knobFor(const juce::String& parameterID)
{
    for (const auto& [id, knob] : knobs())
        if (parameterID == id)
            return *knob;
    // An unknown ID asserts in debug builds and falls back to the chip knob.
    jassertfalse;
    return console.chip;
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
    // The look-and-feel's scale stays within 0.75..1.5 even at a window scale of 2.0.
    lookAndFeel.scale = juce::jlimit(0.75f, 1.5f, scale);
    if (constructed)
        saveSize.startTimer(500);
    updateTimer();
}

float VazivEditor::currentScale() const
{
    // Width alone gives the scale, since the aspect ratio is fixed.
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
    // Called outside the message thread as well, so only an atomic flag is set.
    parametersChanged.exchange(true);
}

void VazivEditor::setScale(float scale)
{
    // A request for 2.5 is limited to 2.0, giving 1920 x 1200.
    const float limited = juce::jlimit(minimumScale, maximumScale, scale);
    setSize(juce::roundToInt(designWidth * limited), juce::roundToInt(designHeight * limited));
}

juce::Rectangle<int> VazivEditor::displayUserArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    // Uses the display that holds the window while it is showing, else the primary one; with no
    // display the area is empty.
    const auto* display = isShowing() ? displays.getDisplayForRect(getScreenBounds()) : nullptr;
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    return display != nullptr ? display->userArea : juce::Rectangle<int>();
}

bool VazivEditor::sizeFits(float scale) const
{
    const auto area = displayUserArea();
    // With no known display area, every size counts as fitting.
    if (area.isEmpty())
        return true;
    // The user area needs 32 px more height than the window: scale 1.5 needs at least 1440 x 932.
    return static_cast<float>(area.getWidth()) >= designWidth * scale &&
           static_cast<float>(area.getHeight()) >= designHeight * scale + 32.0f;
}
