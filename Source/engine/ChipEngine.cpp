#include "engine/ChipEngine.h"

#include "engine/Voicing.h"

#include <algorithm>
#include <cmath>

namespace tova
{
namespace
{
constexpr float butterworthQ = 0.70710677f;
constexpr float chipVoiceLevel = 1.0641431f;
constexpr float halfPi = juce::MathConstants<float>::halfPi;

float decibelsToGainOrSilence(float decibels)
{
    return decibels > -100.0f ? std::pow(10.0f, decibels / 20.0f) : 0.0f;
}

float finiteOrZero(float x)
{
    return std::isfinite(x) ? x : 0.0f;
}

// What the chain is allowed to hear. Non-finite samples become silence; finite ones are held
// within +12 dBFS, which leaves hot floating-point signals their headroom. Without the bound, a
// block of huge finite values (an upstream plug-in gone wrong, uninitialised host memory)
// overflows the filters' and envelopes' states to infinity, infinity minus infinity then leaves
// NaN in them, and the output guard turns every later sample into silence.
float safeInput(float x)
{
    return std::isfinite(x) ? std::clamp(x, -ChipEngine::inputCeiling, ChipEngine::inputCeiling) : 0.0f;
}

// How many samples at the start of the block are silent in every channel the engine reads.
int leadingSilence(const juce::AudioBuffer<float>& buffer, int numChannels)
{
    auto silent = buffer.getNumSamples();
    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* samples = buffer.getReadPointer(channel);
        int index = 0;
        while (index < silent && samples[index] == 0.0f)
            ++index;
        silent = index;
    }
    return silent;
}

float largestMagnitude(const float* samples, int n)
{
    float largest = 0.0f;
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, std::abs(samples[i]));
    return largest;
}

} // namespace

// The follower learns once per grid cell.
static_assert(LevelFollower::blockLength == ChipEngine::subBlockSize);

ChipEngine::ChipEngine() = default;

int ChipEngine::unitParametersSent() const
{
    return gate.parametersSent() + crunch.parametersSent() + echoCrunch.parametersSent() +
           noiseFloor.parametersSent() + speaker.parametersSent();
}

const UnitSlot& ChipEngine::unit(const char* role) const
{
    for (const auto* slot : {&gate, &crunch, &echoCrunch, &noiseFloor, &speaker})
        if (std::string_view(slot->role()) == role)
            return *slot;
    return gate;
}

// Any host block size works: the engine only ever runs sub-blocks of 64, sized here.
void ChipEngine::prepare(double newSampleRate, int, const ChipSettings& settings)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;

    voice.prepare(sampleRate, subBlockSize);

    latencySamples = static_cast<int>(std::lround(0.06 * sampleRate));
    dryLine.prepare(2, latencySamples + 8);

    leadDelaySamples =
        std::clamp(latencySamples - static_cast<int>(std::lround(0.0055 * sampleRate)), 0, latencySamples);

    calibrateNoiseFloor();

    follower.prepare(sampleRate);
    for (auto& filter : antiAlias)
    {
        filter.setResponse(StateVariableTpt::Response::lowpass);
        filter.setResonance(butterworthQ);
        filter.prepare(sampleRate);
    }

    echoCapacity = static_cast<int>(std::ceil(2.0 * sampleRate)) + 72;
    echoLine.prepare(1, echoCapacity);
    echoTone.setResponse(StateVariableTpt::Response::lowpass);
    echoTone.setResonance(butterworthQ);
    echoTone.prepare(sampleRate);

    noiseEnvelope.setLevel(Ballistics::Level::rms);
    noiseEnvelope.setAttackTime(376.991119f);
    noiseEnvelope.setReleaseTime(376.991119f);
    noiseEnvelope.prepare(sampleRate);

    dcBlocker.setCutoffFrequency(5.0f);
    dcBlocker.prepare(sampleRate);

    limiter.setThreshold(-1.5f);
    limiter.setRatio(1000.0f);
    limiter.setAttack(0.001f);
    limiter.setRelease(60.0f);
    limiter.prepare(sampleRate);

    reset();
    startAt(settings);
}

void ChipEngine::setNoise(UnitSlot& slot)
{
    slot.set(0, 0.2f); // Freq
    slot.set(1, 0.3f); // Tone
    slot.set(2, 1.0f); // Output
    slot.set(3, 1.0f); // Dry/Wet
}

// The noise unit's raw level depends on its settings and the sample rate; measuring it once
// lets the engine place the noise floor a fixed distance under the signal.
void ChipEngine::calibrateNoiseFloor()
{
    UnitSlot calibration{"DuskNoise", "noise.floor.calibration"};
    calibration.prepare(sampleRate);
    setNoise(calibration);

    constexpr int blockLength = 512;
    std::vector<float> left(blockLength), right(blockLength);
    const auto blocks = static_cast<int>(2.0 * sampleRate / blockLength);

    double sum = 0.0;
    double count = 0.0;
    for (int block = 0; block < blocks; ++block)
    {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        calibration.process(left.data(), right.data(), blockLength);
        if (block >= blocks / 4)
        {
            for (auto sample : left)
                sum += static_cast<double>(sample) * static_cast<double>(sample);
            count += blockLength;
        }
    }

    const auto rms = std::sqrt(sum / (count < 2.0 ? 1.0 : count));
    noiseGain = rms > 1e-6 ? static_cast<float>(1.0 / rms) : 0.0f;
}

void ChipEngine::reset()
{
    voice.reset();
    dryLine.reset();
    follower.reset();
    for (auto& filter : antiAlias)
        filter.reset();
    echoTone.reset();
    echoLine.reset();
    noiseEnvelope.reset();
    dcBlocker.reset();
    limiter.reset();

    antiAliasCutoff = -1.0f;
    echoToneCutoff = -1.0f;
    gridPosition = 0;

    for (auto* slot : {&gate, &crunch, &echoCrunch, &noiseFloor, &speaker})
        slot->prepare(sampleRate);

    gate.set(0, 0.1f); // Thresh
    gate.set(1, 0.3f); // Treble
    gate.set(2, 0.3f); // Bass
    gate.set(3, 0.0f); // Attack
    gate.set(4, 1.0f); // Dry/Wet
    crunch.set(2, 1.0f);
    echoCrunch.set(2, 1.0f);
    setNoise(noiseFloor);
    speaker.set(0, 0.75f); // Model
    speaker.set(1, 0.4f);  // Drive
    speaker.set(2, 0.2f);  // Room
    speaker.set(3, 0.0f);  // Body
    speaker.set(4, 0.0f);  // Angle
    speaker.set(5, 0.5f);  // Output

    for (auto* peak : {&inputPeakLeft, &inputPeakRight, &outputPeakLeft, &outputPeakRight, &chipVoicePeak})
        peak->store(0.0f);
    waitingForSound = true;
}

ChipEngine::Peaks ChipEngine::takePeaks()
{
    return {inputPeakLeft.exchange(0.0f), inputPeakRight.exchange(0.0f), outputPeakLeft.exchange(0.0f),
            outputPeakRight.exchange(0.0f), chipVoicePeak.exchange(0.0f)};
}

void ChipEngine::raise(std::atomic<float>& peak, float value)
{
    if (value > peak.load(std::memory_order_relaxed))
        peak.store(value, std::memory_order_relaxed);
}

double ChipEngine::echoDelayFor(double bpm) const
{
    // A dotted eighth note: three quarters of a beat (0.375 s at 120 beats per minute).
    const auto seconds = std::isfinite(bpm) && bpm > 1.0 ? 45.0 / bpm : 0.375;
    const auto samples = seconds * sampleRate;
    if (samples < subBlockSize)
        return subBlockSize; // keeps every read on samples written in earlier sub-blocks
    return std::min(samples, static_cast<double>(echoCapacity - 68));
}

ChipEngine::RampTargets ChipEngine::targetsFor(const ChipSettings& s) const
{
    const auto echoAmount = std::clamp(s.echo, 0.0f, 1.0f);
    return {decibelsToGainOrSilence(s.inputDb),
            decibelsToGainOrSilence(s.outputDb),
            voicing::levelTrimGain(s.crunch, s.type),
            s.bypass ? 0.0f : 1.0f,
            s.live ? 1.0f : 0.0f,
            std::clamp(s.chip, 0.0f, 1.0f),
            std::clamp(s.mix, 0.0f, 1.0f),
            std::sqrt(echoAmount) * 0.55f,
            s.echo > 0.0f ? echoAmount * 0.5f + 0.2f : 0.0f,
            voicing::clampEra(s.type) == voicing::handheld ? 1.0f : 0.0f,
            echoDelayFor(s.bpm)};
}

void ChipEngine::startAt(const ChipSettings& settings)
{
    for (auto* ramp : {&inputGain, &outputGain, &levelTrim, &engaged, &liveBlend})
        ramp->reset(sampleRate, 0.02);
    for (auto* ramp : {&chip, &mix, &echoLevel, &echoFeedback, &speakerBlend})
        ramp->reset(sampleRate, 0.03);
    echoDelay.reset(sampleRate, 0.2);
    followGain.reset(sampleRate, 0.25);

    const auto t = targetsFor(settings);
    inputGain.setCurrentAndTargetValue(t.inputGain);
    outputGain.setCurrentAndTargetValue(t.outputGain);
    levelTrim.setCurrentAndTargetValue(t.levelTrim);
    engaged.setCurrentAndTargetValue(t.engaged);
    liveBlend.setCurrentAndTargetValue(t.liveBlend);
    chip.setCurrentAndTargetValue(t.chip);
    mix.setCurrentAndTargetValue(t.mix);
    echoLevel.setCurrentAndTargetValue(t.echoLevel);
    echoFeedback.setCurrentAndTargetValue(t.echoFeedback);
    speakerBlend.setCurrentAndTargetValue(t.speakerBlend);
    echoDelay.setCurrentAndTargetValue(t.echoDelay);
    followGain.setCurrentAndTargetValue(1.0f);

    setEra(settings);
    settleCrushers();
}

// A fresh crusher glides from its own defaults to the settings it was given across the first
// block it processes; were that block the host's first, the glide and so where the held samples
// fall would depend on the block size for good. An empty block lets it arrive at its settings
// before the audio does, and its first hold then falls on the first sample it hears: a click
// that starts the sound is kept, not stepped over.
void ChipEngine::settleCrushers()
{
    crunch.settle();
    echoCrunch.settle();
}

void ChipEngine::setRampTargets(const ChipSettings& settings)
{
    const auto t = targetsFor(settings);
    inputGain.setTargetValue(t.inputGain);
    outputGain.setTargetValue(t.outputGain);
    levelTrim.setTargetValue(t.levelTrim);
    engaged.setTargetValue(t.engaged);
    liveBlend.setTargetValue(t.liveBlend);
    chip.setTargetValue(t.chip);
    mix.setTargetValue(t.mix);
    echoLevel.setTargetValue(t.echoLevel);
    echoFeedback.setTargetValue(t.echoFeedback);
    speakerBlend.setTargetValue(t.speakerBlend);
    echoDelay.setTargetValue(t.echoDelay);
}

void ChipEngine::setEra(const ChipSettings& settings)
{
    const auto depth = voicing::depthFor(settings.crunch, settings.type);
    const auto rate = voicing::rateParameter(depth.rate);
    const auto bits = voicing::depthParameter(depth.bits);
    crunch.set(0, rate);
    crunch.set(1, bits);
    echoCrunch.set(0, rate);
    echoCrunch.set(1, bits);

    const auto cutoff = voicing::antiAliasCutoff(depth.rate, sampleRate);
    if (cutoff != antiAliasCutoff)
    {
        antiAliasCutoff = cutoff;
        for (auto& filter : antiAlias)
            filter.setCutoffFrequency(cutoff);
        ++retunes;
    }

    const auto toneCutoff = voicing::echoToneCutoff(cutoff, settings.type);
    if (toneCutoff != echoToneCutoff)
    {
        echoToneCutoff = toneCutoff;
        echoTone.setCutoffFrequency(toneCutoff);
        ++retunes;
    }
}

void ChipEngine::process(juce::AudioBuffer<float>& buffer, const ChipSettings& settings)
{
    const auto numChannels = std::min(buffer.getNumChannels(), 2);
    const auto numSamples = buffer.getNumSamples();
    if (numChannels <= 0 || numSamples <= 0)
        return;

    // From a reset until the first sound nothing runs, so the engine's clock (the sub-block grid,
    // the pitch tracker's frames, the crushers' holds, the dither) starts at the first sound and
    // not at however much silence a host plays after resetting it: a DAW's bounce then sounds the
    // same every time, and the same as an offline render of the same audio. Silence in is silence
    // out meanwhile, and settings changed in the silence apply at once instead of gliding.
    auto start = 0;
    if (waitingForSound)
    {
        start = leadingSilence(buffer, numChannels);
        if (start == numSamples)
            return;
        startAt(settings);
        waitingForSound = false;
    }

    setRampTargets(settings);
    setEra(settings);
    buffer.setNotClear();

    // Sub-blocks lie on one grid of 64 samples counted from the start, not from the host's block:
    // a host block that ends inside a grid cell leaves the rest of the cell to the next one. The
    // stages that decide once per sub-block then decide at the same samples whatever block sizes
    // the host uses, and the same input sounds the same.
    float* channels[2]{};
    while (start < numSamples)
    {
        const auto n = std::min(subBlockSize - gridPosition, numSamples - start);
        for (int channel = 0; channel < numChannels; ++channel)
            channels[channel] = buffer.getWritePointer(channel, start);
        runBlock(channels, numChannels, n, settings);
        start += n;
        gridPosition = (gridPosition + n) % subBlockSize;
        if (gridPosition == 0)
            snapFiltersToZero();
    }
}

// Once per grid cell, like every other per-sub-block step, so that it happens at the same
// samples at any host block size: a state cleared a few samples earlier or later would differ
// by a hair, and the crushers and the pitch tracker turn hairs into audible differences.
void ChipEngine::snapFiltersToZero()
{
    for (auto& filter : antiAlias)
        filter.snapToZero();
    echoTone.snapToZero();
    noiseEnvelope.snapToZero();
    dcBlocker.snapToZero();
}

void ChipEngine::runBlock(float* const* channels, int numChannels, int n, const ChipSettings& settings)
{
    if (stageObserver != nullptr)
        stageObserver->subBlockStarted();

    float* left = channels[0];
    float* right = numChannels > 1 ? channels[1] : channels[0];

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < n; ++i)
            channels[channel][i] = safeInput(channels[channel][i]);
    raise(inputPeakLeft, largestMagnitude(left, n));
    raise(inputPeakRight, largestMagnitude(right, n));

    alignAndGain(left, right, n);
    normalise(n);
    // After normalising: a new follow gain applies from the next sample on, which is the same
    // sample whether the host's block ended inside this sub-block or not.
    followLevel(n);
    ended(Stage::frame);

    gate.process(wetLeft.data(), wetRight.data(), n);
    ended(Stage::gate);

    for (int i = 0; i < n; ++i)
        voiceSource[static_cast<size_t>(i)] =
            (wetLeft[static_cast<size_t>(i)] + wetRight[static_cast<size_t>(i)]) * 0.5f;
    voice.setLookAhead(settings.live ? 0 : latencySamples);
    voice.process(voiceSource.data(), voiceOutput.data(), n, std::clamp(settings.octave, 0, 2) - 1,
                  mid.data(), leadMid.data());
    blendChipVoice(n);
    ended(Stage::chipVoice);

    crunch.process(wetLeft.data(), wetRight.data(), n);
    for (int i = 0; i < n; ++i)
    {
        const auto index = static_cast<size_t>(i);
        wetLeft[index] = antiAlias[0].processSample(wetLeft[index]);
        wetRight[index] = antiAlias[1].processSample(wetRight[index]);
    }
    ended(Stage::crusher);

    runEcho(n);
    ended(Stage::echo);
    runNoiseFloor(n);
    ended(Stage::noiseFloor);
    runSpeaker(n);
    ended(Stage::speaker);
    finish(n);
    ended(Stage::limiter);
    mixAndWrite(channels, numChannels, n);
    ended(Stage::frame);
}

void ChipEngine::alignAndGain(const float* left, const float* right, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const auto index = static_cast<size_t>(i);
        const auto l = left[i];
        const auto r = right[i];
        const auto b = liveBlend.getNextValue();

        const auto m = (l + r) * 0.5f;
        dryLine.push(0, l);
        dryLine.push(1, r);
        const auto lead = (dryLine.peek(0, leadDelaySamples) + dryLine.peek(1, leadDelaySamples)) * 0.5f;
        const auto delayedLeft = dryLine.pop(0, latencySamples);
        const auto delayedRight = dryLine.pop(1, latencySamples);

        const auto leadMidValue = lead * (1.0f - b) + m * b;
        dryLeft[index] = delayedLeft * (1.0f - b) + l * b;
        dryRight[index] = delayedRight * (1.0f - b) + r * b;

        const auto g = inputGain.getNextValue();
        gainedDryLeft[index] = dryLeft[index] * g;
        gainedDryRight[index] = dryRight[index] * g;
        mid[index] = m * g;
        leadMid[index] = leadMidValue * g;
        followerInput[index] = (gainedDryLeft[index] + gainedDryRight[index]) * 0.5f;
    }
}

void ChipEngine::followLevel(int n)
{
    followGain.setTargetValue(follower.process(followerInput.data(), n));
}

void ChipEngine::normalise(int n)
{
    for (int i = 0; i < n; ++i)
    {
        const auto index = static_cast<size_t>(i);
        const auto j = followGain.getNextValue();
        followGainPerSample[index] = j;
        wetLeft[index] = gainedDryLeft[index] * j;
        wetRight[index] = gainedDryRight[index] * j;
        mid[index] *= j;
        leadMid[index] *= j;
    }
}

// Equal power: the blend keeps the loudness steady as CHIP moves. A steady CHIP keeps its pair.
void ChipEngine::EqualPowerWeights::moveTo(float k)
{
    if (k == position)
        return;
    position = k;
    voice = k >= 1.0f ? 1.0f : (k <= 0.0f ? 0.0f : std::sin(k * halfPi));
    source = k >= 1.0f ? 0.0f : (k <= 0.0f ? 1.0f : std::cos(k * halfPi));
}

void ChipEngine::blendChipVoice(int n)
{
    float largest = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const auto index = static_cast<size_t>(i);
        chipWeights.moveTo(std::clamp(chip.getNextValue(), 0.0f, 1.0f));
        const auto v = chipWeights.voice * voiceOutput[index] * chipVoiceLevel;
        wetLeft[index] = wetLeft[index] * chipWeights.source + v;
        wetRight[index] = wetRight[index] * chipWeights.source + v;
        largest = std::max(largest, std::abs(v));
    }
    raise(chipVoicePeak, largest);
}

void ChipEngine::runEcho(int n)
{
    const bool active = echoLevel.getTargetValue() > 0.0f || echoLevel.isSmoothing();

    // Every read comes before any write: with a delay of at least one sub-block, reads only
    // ever see samples written in earlier sub-blocks.
    for (int i = 0; i < n; ++i)
    {
        const auto delayed = echoLine.popInterpolated(0, static_cast<float>(echoDelay.getNextValue()));
        echoRead[static_cast<size_t>(i)] = finiteOrZero(echoTone.processSample(delayed));
    }

    for (int i = 0; i < n; ++i)
    {
        const auto index = static_cast<size_t>(i);
        const auto f = echoFeedback.getNextValue();
        const auto input = active ? (wetLeft[index] + wetRight[index]) * 0.5f : 0.0f;
        echoLine.push(0, std::clamp(finiteOrZero(f * echoRead[index] + input), -4.0f, 4.0f));
    }

    // Only the return is crushed; the feedback path keeps the toned echo.
    std::copy_n(echoRead.begin(), n, tempA.begin());
    std::copy_n(echoRead.begin(), n, tempB.begin());
    echoCrunch.process(tempA.data(), tempB.data(), n);
    for (int i = 0; i < n; ++i)
    {
        const auto index = static_cast<size_t>(i);
        const auto r = (tempA[index] + tempB[index]) * 0.5f * echoLevel.getNextValue();
        wetLeft[index] += r;
        wetRight[index] += r;
    }
}

void ChipEngine::runNoiseFloor(int n)
{
    std::fill_n(noiseLeft.begin(), n, 0.0f);
    std::fill_n(noiseRight.begin(), n, 0.0f);
    noiseFloor.process(noiseLeft.data(), noiseRight.data(), n);

    // About 26 dB under the signal's RMS envelope, and silent with it.
    for (int i = 0; i < n; ++i)
    {
        const auto index = static_cast<size_t>(i);
        const auto envelope = noiseEnvelope.processSample(0, (wetLeft[index] + wetRight[index]) * 0.5f);
        const auto a = envelope * 0.05f * noiseGain;
        wetLeft[index] += noiseLeft[index] * a;
        wetRight[index] += noiseRight[index] * a;
    }
}

void ChipEngine::runSpeaker(int n)
{
    if (!(speakerBlend.getTargetValue() > 0.0f || speakerBlend.isSmoothing()))
    {
        speakerBlend.skip(n);
        return;
    }

    std::copy_n(wetLeft.begin(), n, tempA.begin());
    std::copy_n(wetRight.begin(), n, tempB.begin());
    speaker.process(tempA.data(), tempB.data(), n);
    for (int i = 0; i < n; ++i)
    {
        const auto index = static_cast<size_t>(i);
        const auto a = speakerBlend.getNextValue();
        wetLeft[index] += (tempA[index] - wetLeft[index]) * a;
        wetRight[index] += (tempB[index] - wetRight[index]) * a;
    }
}

void ChipEngine::finish(int n)
{
    for (int i = 0; i < n; ++i)
    {
        const auto index = static_cast<size_t>(i);
        const auto t = levelTrim.getNextValue();
        wetLeft[index] = dcBlocker.highpass(0, wetLeft[index]) * t;
        wetRight[index] = dcBlocker.highpass(1, wetRight[index]) * t;
    }

    for (int i = 0; i < n; ++i)
        wetLeft[static_cast<size_t>(i)] = limiter.processSample(0, wetLeft[static_cast<size_t>(i)]);
    for (int i = 0; i < n; ++i)
        wetRight[static_cast<size_t>(i)] = limiter.processSample(1, wetRight[static_cast<size_t>(i)]);

    for (int i = 0; i < n; ++i)
    {
        const auto index = static_cast<size_t>(i);
        // The stages above saw the normalised level; the output follows the input's level again.
        wetLeft[index] = std::clamp(wetLeft[index], -clipLevel, clipLevel) / followGainPerSample[index];
        wetRight[index] = std::clamp(wetRight[index], -clipLevel, clipLevel) / followGainPerSample[index];
    }
}

void ChipEngine::mixAndWrite(float* const* channels, int numChannels, int n)
{
    float largestLeft = 0.0f;
    float largestRight = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const auto index = static_cast<size_t>(i);
        const auto m = std::clamp(mix.getNextValue(), 0.0f, 1.0f);
        const auto o = outputGain.getNextValue();
        // A linear ramp adds its step once per sample, and over a long ramp (thousands of
        // steps at high sample rates) the float sum can land a hair outside 0..1 before the
        // ramp snaps to its target; a weight outside 0..1 pushes a full-scale input past it.
        const auto e = std::clamp(engaged.getNextValue(), 0.0f, 1.0f);

        const auto yLeft =
            std::clamp(o * (m * wetLeft[index] + (1.0f - m) * gainedDryLeft[index]), -1.0f, 1.0f);
        const auto yRight =
            std::clamp(o * (m * wetRight[index] + (1.0f - m) * gainedDryRight[index]), -1.0f, 1.0f);
        // The bypassed signal is the aligned dry one, so switching bypass never shifts time.
        const auto outLeft = finiteOrZero(dryLeft[index] * (1.0f - e) + e * yLeft);
        const auto outRight = finiteOrZero(dryRight[index] * (1.0f - e) + e * yRight);
        largestLeft = std::max(largestLeft, std::abs(outLeft));
        largestRight = std::max(largestRight, std::abs(outRight));

        if (numChannels > 1)
        {
            channels[0][i] = outLeft;
            channels[1][i] = outRight;
        }
        else
        {
            channels[0][i] = (outLeft + outRight) * 0.5f;
        }
    }
    raise(outputPeakLeft, largestLeft);
    raise(outputPeakRight, largestRight);
}
} // namespace tova
