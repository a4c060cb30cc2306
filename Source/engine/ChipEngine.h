#pragma once

#include "engine/ChipSettings.h"
#include "engine/EngineRamps.h"
#include "engine/LevelFollower.h"
#include "engine/NoiseFloorEnvelope.h"
#include "engine/ScratchBuffers.h"
#include "engine/SubBlockGrid.h"
#include "engine/UnitChain.h"
#include "engine/dsp/Compressor.h"
#include "engine/dsp/DelayRing.h"
#include "engine/dsp/FirstOrderTpt.h"
#include "engine/dsp/StateVariableTpt.h"
#include "engine/voice/ChipVoice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace tova
{
// The whole sound engine: aligns, normalises, gates, blends the chip voice, crushes, echoes,
// adds the noise floor and the speaker, limits, mixes and bypasses, in sub-blocks of 64.
// prepare() allocates; process() never allocates, locks or waits.
class ChipEngine
{
public:
    static constexpr int subBlockSize = SubBlockGrid::cellSize;
    static constexpr float clipLevel = 0.891250908f;   // -1 dBFS
    static constexpr float inputCeiling = 3.98107171f; // +12 dBFS

    struct Peaks
    {
        float inputLeft = 0.0f;
        float inputRight = 0.0f;
        float outputLeft = 0.0f;
        float outputRight = 0.0f;
        float chipVoice = 0.0f;
    };

    // The stages of one sub-block as the profiler names them. "frame" is everything around
    // the effect stages: input hygiene, alignment, level following, mix and output.
    enum class Stage
    {
        frame,
        gate,
        chipVoice,
        crusher,
        echo,
        noiseFloor,
        speaker,
        limiter
    };
    static constexpr int numStages = 8;

    // Told where each sub-block starts and where each of its stages ends, so a profiler can
    // see where the time goes. It runs on the audio thread: it must not allocate, lock or wait.
    class StageObserver
    {
    public:
        virtual ~StageObserver() = default;
        virtual void subBlockStarted() noexcept = 0;
        virtual void stageEnded(Stage stage) noexcept = 0;
    };

    ChipEngine();

    void prepare(double sampleRate, int maximumBlockSize, const ChipSettings& settings);
    void process(juce::AudioBuffer<float>& buffer, const ChipSettings& settings);
    void reset();

    // Reads the peaks raised since the last call and starts them again from zero.
    Peaks takePeaks();

    int getLatencySamples() const { return latencySamples; }
    double getSampleRate() const { return sampleRate; }
    double getEchoDelaySamples() const { return ramps.echoDelay.getCurrentValue(); }
    float getNoiseGain() const { return noiseGain; }

    // How often units were told a parameter and filters were re-tuned: both move only when
    // a setting actually changes.
    int unitParametersSent() const;
    int filterRetunes() const { return retunes; }

    const UnitSlot& unit(const char* role) const;

    // Only the benchmarks watch the stages; without an observer this costs one test per stage.
    void setStageObserver(StageObserver* observer) { stageObserver = observer; }

private:
    EngineRamps::Targets targetsFor(const ChipSettings& settings) const;
    double echoDelayFor(double bpm) const;
    void startAt(const ChipSettings& settings);
    void setEra(const ChipSettings& settings);
    void snapFiltersToZero();
    void followLevel(int numSamples);
    void runBlock(float* const* channels, int numChannels, int numSamples, const ChipSettings& settings);

    void alignAndGain(const float* left, const float* right, int n);
    void normalise(int n);
    // The CHIP blend's two gains for a blend position from 0 (source) to 1 (voice).
    struct EqualPowerWeights
    {
        float position = 0.0f;
        float voice = 0.0f;
        float source = 1.0f;

        void moveTo(float k);
    };

    void blendChipVoice(int n);
    void runEcho(int n);
    void runNoiseFloor(int n);
    void runSpeaker(int n);
    void finish(int n);
    void mixAndWrite(float* const* channels, int numChannels, int n);
    static void raise(std::atomic<float>& peak, float value);
    void ended(Stage stage) const
    {
        if (stageObserver != nullptr)
            stageObserver->stageEnded(stage);
    }

    double sampleRate = 48000.0;
    int latencySamples = 0;
    int leadDelaySamples = 0;
    int echoCapacity = 0;
    bool waitingForSound = true; // set by reset, cleared by the first sample that is not silent
    int retunes = 0;
    StageObserver* stageObserver = nullptr;

    std::atomic<float> inputPeakLeft{0.0f}, inputPeakRight{0.0f};
    std::atomic<float> outputPeakLeft{0.0f}, outputPeakRight{0.0f}, chipVoicePeak{0.0f};

    UnitChain units;

    DelayRing dryLine;
    DelayRing echoLine;
    ChipVoice voice;
    LevelFollower follower;
    std::array<StateVariableTpt, 2> antiAlias;
    StateVariableTpt echoTone;
    NoiseFloorEnvelope noiseEnvelope;
    float noiseGain = 1.0f;
    FirstOrderTpt dcBlocker;
    Compressor limiter;
    float antiAliasCutoff = -1.0f;
    float echoToneCutoff = -1.0f;

    EngineRamps ramps;
    EqualPowerWeights chipWeights;
    SubBlockGrid grid;
    ScratchBuffers scratch;
};
} // namespace tova
