#pragma once

#include "engine/dsp/Ballistics.h"
#include "engine/dsp/StateVariableTpt.h"
#include "engine/pitch/PitchTracker.h"
#include "engine/voice/Carrier.h"

#include <ebur128.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

namespace tova
{
// Turns the input into the chip voice: a square that plays the melody the tracker hears,
// shaped by the input's envelope, matched to the source's loudness, gated by how clearly
// pitched the input is, with the source's S and T sounds laid on top.
//
// It decides once per block of the prepared size, counted from reset, however the samples
// arrive. Inputs, all at the engine's working level: the pitch input (runs ahead with
// LIVE off, so the tracker hears every note early), the envelope input (slightly ahead) and
// the aligned source the CHIP control blends against. prepare() allocates; process() never.
class ChipVoice
{
public:
    static constexpr float sibilanceLevel = 0.3f;
    static constexpr float sibilanceCutoffHz = 4000.0f;
    static constexpr float lowestMatch = 0.063f;  // -24 dB
    static constexpr float highestMatch = 15.85f; // +24 dB

    ChipVoice();
    ~ChipVoice();
    ChipVoice(const ChipVoice&) = delete;
    ChipVoice& operator=(const ChipVoice&) = delete;

    // How long the tracker needs to report a pitch for a moment of its input: the compared
    // newest part of its window (a 200 Hz pulse train measures about 10 ms back), half a hop
    // and half a block.
    static constexpr double trackerDelaySeconds = 0.012;
    // How long the tracker goes on reporting a note that stops dead (16 to 24 ms): until the
    // newest pulses it compares no longer repeat, or its gate shuts.
    static constexpr double trackerEndDelaySeconds = 0.024;
    // The longest stretch before a note's first pitch that the pitch is carried back over:
    // the tracker confirms a sung note 30 to 50 ms after it starts; whatever opened its gate
    // earlier than that (a breath before the note) gets no square.
    static constexpr double longestOnsetSeconds = 0.05;

    void prepare(double sampleRate, int blockSize);
    // How far (in samples) the pitch input runs ahead of the source: the engine's latency with
    // LIVE off, 0 with LIVE on. The voice then plays each pitch when the source reaches the
    // moment it was heard at, instead of as soon as the tracker has it.
    void setLookAhead(int samples);
    // Clears the tracker, carrier, envelope, high-pass and ramps; the loudness meters keep
    // their history.
    void reset();
    // Writes n samples of voice output; octaveShift is -1, 0 or +1.
    void process(const float* source, float* out, int n, int octaveShift, const float* pitchInput,
                 const float* envelopeInput);

    float getCurrentPitch() const { return currentPitch; }
    float getClarity() const { return tracker.getClarity(); }
    float getLoudnessMatch() const { return loudnessMatch.getCurrentValue(); }
    float getClarityGate() const { return clarityGate.getCurrentValue(); }
    double getCarrierFrequency() const { return carrier.frequency(); }

    // How far the clarity gate opens for a pitch and its clarity: shut at 0.75 and below,
    // fully open from 0.85.
    static float clarityGateTarget(float hz, float clarity);

private:
    struct MeterDeleter
    {
        void operator()(ebur128_state* meter) const;
    };
    using Meter = std::unique_ptr<ebur128_state, MeterDeleter>;

    // What the tracker decided at the end of one block.
    struct Decision
    {
        float hz = 0.0f;
        float clarity = 0.0f;
    };

    void render(const float* source, float* out, int n, const float* pitchInput, const float* envelopeInput);
    void decide(int octaveShift);
    void startNoteAtItsOnset();
    void endNoteWhereItStopped();
    std::size_t indexAged(std::size_t age) const;
    Decision aligned() const;
    void matchLoudness();

    float currentPitch = 0.0f;
    double sampleRate = 44100.0;
    int blockSize = 512;
    int cellPosition = 0; // samples since the last decision

    // The latest decisions, newest at `newest`; the voice plays the one `delay` decisions old.
    std::vector<Decision> decisions;
    std::size_t newest = 0;
    std::size_t delay = 0;
    int longestOnset = 0;    // samples
    std::size_t endTrim = 0; // decisions made after a note stopped, before the tracker ended it
    std::size_t endHold = 0; // decisions a note's last pitch goes on after the tracker ends it

    PitchTracker tracker;
    Carrier carrier;
    CarrierContext context;
    Ballistics envelope;
    StateVariableTpt sibilance;
    Meter sourceMeter;
    Meter carrierMeter;
    int voicedCount = 0;
    int matchInterval = 1;    // blocks between two askings of the loudness meters
    int blocksUntilMatch = 0; // blocks left before the meters are asked again
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> loudnessMatch;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> clarityGate;
    std::vector<float> carrierOutput;
    std::vector<float> envelopedCarrier;
};
} // namespace tova
