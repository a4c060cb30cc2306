// Keeping the editor in step with the processor: keys after every command, and meters, lights and
// knobs on a timer that slows down when the sound is silent.

#include "editor/PresetBrowsing.h"
#include "editor/VazivEditor.h"

namespace
{
// Assigns only when the value differs and reports whether it did, so callers repaint only on a
// real change.
template <typename Value>
bool changeTo(Value& current, const Value& wanted)
{
    if (current == wanted)
        return false;
    current = wanted;
    return true;
}

juce::String choiceText(juce::RangedAudioParameter* parameter)
{
    // A missing parameter gives empty text.
    return parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String();
}
} // namespace

void VazivEditor::refreshKeys()
{
    const bool onA = processor.getActiveSlot() == TOVAProcessor::Slot::A;
    // The A and B lights are set as opposites, and only B's change announces, so each switch is
    // announced once.
    if (changeTo(header.aKey.lit, onA))
        header.aKey.repaint();
    if (changeTo(header.bKey.lit, !onA))
    {
        header.bKey.repaint();
        // Announcements wait for constructed, so values set before that pass silently.
        if (constructed)
            announce(onA ? "Compare A" : "Compare B");
    }

    header.undoKey.setEnabled(undoHistory.canUndo());
    header.redoKey.setEnabled(undoHistory.canRedo());

    const auto user = processor.getUserPresetName();
    const bool nameChanged = changeTo(header.presetField.name, presetbrowsing::currentPresetName(processor));
    const bool tagChanged =
        changeTo(header.presetField.tag, juce::String(user.isNotEmpty() ? "USER" : "FACTORY"));
    if (nameChanged || tagChanged)
        header.presetField.repaint();
    if (nameChanged && constructed)
        announce("Preset " + header.presetField.name);

    // With no bypass parameter, the effect counts as engaged.
    const bool engaged = bypassParameter == nullptr || bypassParameter->getValue() < 0.5f;
    if (changeTo(footer.engageKey.engaged, engaged))
        footer.engageKey.repaint();

    console.octaveKey.setValueText(choiceText(parameter(TOVAParams::octave)));
    console.typeKey.setValueText(choiceText(parameter(TOVAParams::type)));

    const auto* live = parameter(TOVAParams::live);
    const bool liveOn = live != nullptr && live->getValue() > 0.5f;
    if (footer.liveKey.getToggleState() != liveOn)
        footer.liveKey.setToggleState(liveOn, juce::dontSendNotification);
}

void VazivEditor::refreshAll()
{
    // exchange(false) reads and clears the flag in one step, so a change flagged between the read
    // and the clear is not lost.
    if (parametersChanged.exchange(false))
        for (const auto& [parameterID, knob] : knobs())
        {
            knob->refreshCaption();
            knob->repaint();
        }
    refreshKeys();
    refreshLearnRings();
}

void VazivEditor::updateTimer()
{
    // A hidden editor stops ticking; some later call must start the timer again.
    if (!isShowing())
    {
        stopTimer();
        return;
    }

    // The rate is 30 Hz normally, 4 Hz when motion is idle, and 15 Hz when window scale times
    // display scale exceeds 1.5 (125 % on a 2x display gives 2.5). The intervals are 33, 250 and
    // 66 ms.
    int rate = 30;
    if (motion.isIdle())
        rate = 4;
    else
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds());
        const double displayScale = display != nullptr ? display->scale : 1.0;
        if (static_cast<double>(currentScale()) * displayScale > 1.5)
            rate = 15;
    }
    const int interval = 1000 / rate;
    // The timer restarts only when the interval changes, since startTimer also resets the
    // countdown.
    if (getTimerInterval() != interval)
        startTimer(interval);
}

int VazivEditor::menuItemHeight() const
{
    // A 28-pixel base scaled with the look and feel; for example, scale 1.5 gives 42.
    return juce::roundToInt(28.0f * lookAndFeel.scale);
}

void VazivEditor::timerCallback()
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    // The first tick assumes 1/30 s; later ticks use the elapsed time clamped to 0–0.25 s, so a
    // stalled message thread does not make the meters jump.
    const double dt = lastTick <= 0.0 ? 1.0 / 30.0 : juce::jlimit(0.0, 0.25, (now - lastTick) / 1000.0);
    lastTick = now;

    const auto peaks = processor.getEngine().takePeaks();
    footer.inputMeter.push(peaks.inputLeft, peaks.inputRight, dt);
    footer.outputMeter.push(peaks.outputLeft, peaks.outputRight, dt);

    // While bypassed the chip voice is not heard, so its light stays dark.
    const auto settings = processor.readSettings();
    const float chipPeak = settings.bypass ? 0.0f : peaks.chipVoice;
    // When advance returns true, the timer rate is worked out again.
    if (motion.advance(dt, std::max(peaks.outputLeft, peaks.outputRight), chipPeak, settings))
        updateTimer();

    if (changeTo(glow.level, motion.glowStep()))
        glow.repaint();
    if (changeTo(logo.level, motion.logoStep()))
        logo.repaint();
    if (changeTo(slotLight.level, motion.slotStep()))
        slotLight.repaint();

    // Each tick also refreshes knobs, keys and learn rings, so they follow host and MIDI changes
    // without their own listeners.
    refreshAll();
}
