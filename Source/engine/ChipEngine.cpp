#include "engine/ChipEngine.h"

#include "engine/Voicing.h"

#include <algorithm>
#include <array>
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

// The largest magnitude, kept in eight lanes so that no comparison waits for the one before; the
// largest of a set of values is the same in any order.
float largestMagnitude(const float* samples, int n)
{
    constexpr int lanes = 8;
    std::array<float, lanes> largest{};
    int i = 0;
    for (; i + lanes <= n; i += lanes)
        for (int lane = 0; lane < lanes; ++lane)
            largest[static_cast<size_t>(lane)] =
                std::max(largest[static_cast<size_t>(lane)], std::abs(samples[i + lane]));
    for (; i < n; ++i)
        largest[0] = std::max(largest[0], std::abs(samples[i]));
    return *std::max_element(largest.begin(), largest.end());
}

} // namespace

// The follower learns once per grid cell.
static_assert(LevelFollower::blockLength == ChipEngine::subBlockSize);

ChipEngine::ChipEngine() = default;

int ChipEngine::unitParametersSent() const
{
    return units.parametersSent();
}

const UnitSlot& ChipEngine::unit(const char* role) const
{
    return units.unit(role);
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

    noiseGain = UnitChain::noiseFloorGain(sampleRate);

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
    grid.reset();
    units.prepare(sampleRate);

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

EngineRamps::Targets ChipEngine::targetsFor(const ChipSettings& s) const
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
    ramps.startAt(targetsFor(settings), sampleRate);
    setEra(settings);
    units.settleCrushers();
}

void ChipEngine::setEra(const ChipSettings& settings)
{
    const auto depth = voicing::depthFor(settings.crunch, settings.type);
    const auto rate = voicing::rateParameter(depth.rate);
    const auto bits = voicing::depthParameter(depth.bits);
    // A crusher glides to new settings across the next block it is handed, and the engine hands
    // it pieces whose length depends on where the host's blocks end: so the crushers take a new
    // setting at once, at the sample it arrives on, and a move of CRUNCH or TYPE sounds the same
    // at any block size.
    if (units.setCrush(rate, bits))
        units.settleCrushers();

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

    ramps.headFor(targetsFor(settings));
    setEra(settings);
    buffer.setNotClear();

    float* channels[2]{};
    grid.walk(
        start, numSamples,
        [&](int from, int n)
        {
            for (int channel = 0; channel < numChannels; ++channel)
                channels[channel] = buffer.getWritePointer(channel, from);
            runBlock(channels, numChannels, n, settings);
        },
        [this] { snapFiltersToZero(); });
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

    units.gate.process(scratch.wetLeft.data(), scratch.wetRight.data(), n);
    ended(Stage::gate);

    for (int i = 0; i < n; ++i)
        scratch.voiceSource[static_cast<size_t>(i)] =
            (scratch.wetLeft[static_cast<size_t>(i)] + scratch.wetRight[static_cast<size_t>(i)]) * 0.5f;
    voice.setLookAhead(settings.live ? 0 : latencySamples);
    voice.process(scratch.voiceSource.data(), scratch.voiceOutput.data(), n,
                  std::clamp(settings.octave, 0, 2) - 1, scratch.mid.data(), scratch.leadMid.data());
    blendChipVoice(n);
    ended(Stage::chipVoice);

    units.crunch.process(scratch.wetLeft.data(), scratch.wetRight.data(), n);
    StateVariableTpt::process(antiAlias[0], antiAlias[1], scratch.wetLeft.data(), scratch.wetRight.data(), n);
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

// The delay line steps sample by sample; the blends and gains then run over the whole sub-block.
void ChipEngine::alignAndGain(const float* left, const float* right, int n)
{
    auto& delayedLeft = scratch.dryLeft;
    auto& delayedRight = scratch.dryRight;
    auto& lead = scratch.leadMid;
    for (int i = 0; i < n; ++i)
    {
        const auto index = static_cast<size_t>(i);
        dryLine.push(0, left[i]);
        dryLine.push(1, right[i]);
        lead[index] = (dryLine.peek(0, leadDelaySamples) + dryLine.peek(1, leadDelaySamples)) * 0.5f;
        delayedLeft[index] = dryLine.pop(0, latencySamples);
        delayedRight[index] = dryLine.pop(1, latencySamples);
    }

    auto& blend = scratch.controlA;
    auto& gain = scratch.controlB;
    EngineRamps::take(ramps.liveBlend, blend.data(), n);
    EngineRamps::take(ramps.inputGain, gain.data(), n);
    for (size_t index = 0; index < static_cast<size_t>(n); ++index)
    {
        const auto l = left[index];
        const auto r = right[index];
        const auto b = blend[index];
        const auto g = gain[index];

        const auto m = (l + r) * 0.5f;
        const auto leadMidValue = lead[index] * (1.0f - b) + m * b;
        scratch.dryLeft[index] = delayedLeft[index] * (1.0f - b) + l * b;
        scratch.dryRight[index] = delayedRight[index] * (1.0f - b) + r * b;

        scratch.gainedDryLeft[index] = scratch.dryLeft[index] * g;
        scratch.gainedDryRight[index] = scratch.dryRight[index] * g;
        scratch.mid[index] = m * g;
        scratch.leadMid[index] = leadMidValue * g;
        scratch.followerInput[index] = (scratch.gainedDryLeft[index] + scratch.gainedDryRight[index]) * 0.5f;
    }
}

void ChipEngine::followLevel(int n)
{
    ramps.followGain.setTargetValue(follower.process(scratch.followerInput.data(), n));
}

void ChipEngine::normalise(int n)
{
    EngineRamps::take(ramps.followGain, scratch.followGainPerSample.data(), n);
    for (size_t index = 0; index < static_cast<size_t>(n); ++index)
    {
        const auto j = scratch.followGainPerSample[index];
        scratch.wetLeft[index] = scratch.gainedDryLeft[index] * j;
        scratch.wetRight[index] = scratch.gainedDryRight[index] * j;
        scratch.mid[index] *= j;
        scratch.leadMid[index] *= j;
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
    auto& chip = scratch.controlA;
    auto& blendedVoice = scratch.controlB;
    EngineRamps::take(ramps.chip, chip.data(), n);
    for (size_t index = 0; index < static_cast<size_t>(n); ++index)
    {
        chipWeights.moveTo(std::clamp(chip[index], 0.0f, 1.0f));
        const auto v = chipWeights.voice * scratch.voiceOutput[index] * chipVoiceLevel;
        scratch.wetLeft[index] = scratch.wetLeft[index] * chipWeights.source + v;
        scratch.wetRight[index] = scratch.wetRight[index] * chipWeights.source + v;
        blendedVoice[index] = v;
    }
    raise(chipVoicePeak, largestMagnitude(blendedVoice.data(), n));
}

void ChipEngine::runEcho(int n)
{
    const bool active = ramps.echoLevel.getTargetValue() > 0.0f || ramps.echoLevel.isSmoothing();

    // Every read comes before any write: with a delay of at least one sub-block, reads only
    // ever see samples written in earlier sub-blocks.
    // The tone filter and the delay ramp step on copies that stay in registers.
    auto tone = echoTone;
    auto delay = ramps.echoDelay;
    for (size_t index = 0; index < static_cast<size_t>(n); ++index)
    {
        const auto delayed = echoLine.popInterpolated(0, static_cast<float>(delay.getNextValue()));
        scratch.echoRead[index] = finiteOrZero(tone.processSample(delayed));
    }
    echoTone = tone;
    ramps.echoDelay = delay;

    auto& feedback = scratch.controlA;
    EngineRamps::take(ramps.echoFeedback, feedback.data(), n);
    for (size_t index = 0; index < static_cast<size_t>(n); ++index)
    {
        const auto f = feedback[index];
        const auto input = active ? (scratch.wetLeft[index] + scratch.wetRight[index]) * 0.5f : 0.0f;
        echoLine.push(0, std::clamp(finiteOrZero(f * scratch.echoRead[index] + input), -4.0f, 4.0f));
    }

    // Only the return is crushed; the feedback path keeps the toned echo.
    std::copy_n(scratch.echoRead.begin(), n, scratch.tempA.begin());
    std::copy_n(scratch.echoRead.begin(), n, scratch.tempB.begin());
    units.echoCrunch.process(scratch.tempA.data(), scratch.tempB.data(), n);
    auto& level = scratch.controlA;
    EngineRamps::take(ramps.echoLevel, level.data(), n);
    for (size_t index = 0; index < static_cast<size_t>(n); ++index)
    {
        const auto r = (scratch.tempA[index] + scratch.tempB[index]) * 0.5f * level[index];
        scratch.wetLeft[index] += r;
        scratch.wetRight[index] += r;
    }
}

void ChipEngine::runNoiseFloor(int n)
{
    std::fill_n(scratch.noiseLeft.begin(), n, 0.0f);
    std::fill_n(scratch.noiseRight.begin(), n, 0.0f);
    units.noiseFloor.process(scratch.noiseLeft.data(), scratch.noiseRight.data(), n);

    // About 26 dB under the signal's RMS envelope, and silent with it.
    for (size_t index = 0; index < static_cast<size_t>(n); ++index)
    {
        const auto envelope =
            noiseEnvelope.processSample((scratch.wetLeft[index] + scratch.wetRight[index]) * 0.5f);
        const auto a = envelope * 0.05f * noiseGain;
        scratch.wetLeft[index] += scratch.noiseLeft[index] * a;
        scratch.wetRight[index] += scratch.noiseRight[index] * a;
    }
}

void ChipEngine::runSpeaker(int n)
{
    if (!(ramps.speakerBlend.getTargetValue() > 0.0f || ramps.speakerBlend.isSmoothing()))
    {
        ramps.speakerBlend.skip(n);
        return;
    }

    std::copy_n(scratch.wetLeft.begin(), n, scratch.tempA.begin());
    std::copy_n(scratch.wetRight.begin(), n, scratch.tempB.begin());
    units.speaker.process(scratch.tempA.data(), scratch.tempB.data(), n);
    auto& blend = scratch.controlA;
    EngineRamps::take(ramps.speakerBlend, blend.data(), n);
    for (size_t index = 0; index < static_cast<size_t>(n); ++index)
    {
        const auto a = blend[index];
        scratch.wetLeft[index] += (scratch.tempA[index] - scratch.wetLeft[index]) * a;
        scratch.wetRight[index] += (scratch.tempB[index] - scratch.wetRight[index]) * a;
    }
}

void ChipEngine::finish(int n)
{
    auto& trim = scratch.controlA;
    EngineRamps::take(ramps.levelTrim, trim.data(), n);
    dcBlocker.highpass(scratch.wetLeft.data(), scratch.wetRight.data(), n);
    for (size_t index = 0; index < static_cast<size_t>(n); ++index)
    {
        scratch.wetLeft[index] *= trim[index];
        scratch.wetRight[index] *= trim[index];
    }

    limiter.process(scratch.wetLeft.data(), scratch.wetRight.data(), n);

    for (int i = 0; i < n; ++i)
    {
        const auto index = static_cast<size_t>(i);
        // The stages above saw the normalised level; the output follows the input's level again.
        scratch.wetLeft[index] =
            std::clamp(scratch.wetLeft[index], -clipLevel, clipLevel) / scratch.followGainPerSample[index];
        scratch.wetRight[index] =
            std::clamp(scratch.wetRight[index], -clipLevel, clipLevel) / scratch.followGainPerSample[index];
    }
}

void ChipEngine::mixAndWrite(float* const* channels, int numChannels, int n)
{
    auto& mix = scratch.controlA;
    auto& outputGain = scratch.controlB;
    auto& engaged = scratch.controlC;
    EngineRamps::take(ramps.mix, mix.data(), n);
    EngineRamps::take(ramps.outputGain, outputGain.data(), n);
    EngineRamps::take(ramps.engaged, engaged.data(), n);
    auto& outLeft = scratch.tempA;
    auto& outRight = scratch.tempB;
    for (size_t index = 0; index < static_cast<size_t>(n); ++index)
    {
        const auto m = std::clamp(mix[index], 0.0f, 1.0f);
        const auto o = outputGain[index];
        // A linear ramp adds its step once per sample, and over a long ramp (thousands of
        // steps at high sample rates) the float sum can land a hair outside 0..1 before the
        // ramp snaps to its target; a weight outside 0..1 pushes a full-scale input past it.
        const auto e = std::clamp(engaged[index], 0.0f, 1.0f);

        const auto yLeft = std::clamp(
            o * (m * scratch.wetLeft[index] + (1.0f - m) * scratch.gainedDryLeft[index]), -1.0f, 1.0f);
        const auto yRight = std::clamp(
            o * (m * scratch.wetRight[index] + (1.0f - m) * scratch.gainedDryRight[index]), -1.0f, 1.0f);
        // The bypassed signal is the aligned dry one, so switching bypass never shifts time.
        outLeft[index] = finiteOrZero(scratch.dryLeft[index] * (1.0f - e) + e * yLeft);
        outRight[index] = finiteOrZero(scratch.dryRight[index] * (1.0f - e) + e * yRight);
    }
    raise(outputPeakLeft, largestMagnitude(outLeft.data(), n));
    raise(outputPeakRight, largestMagnitude(outRight.data(), n));

    if (numChannels > 1)
    {
        std::copy_n(outLeft.begin(), n, channels[0]);
        std::copy_n(outRight.begin(), n, channels[1]);
        return;
    }
    for (size_t index = 0; index < static_cast<size_t>(n); ++index)
        channels[0][index] = (outLeft[index] + outRight[index]) * 0.5f;
}
} // namespace tova
