#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace tova
{
// Prepares the pitch tracker's input for a zero-crossing detector: removes rumble below the
// lowest pitch, limits peaks, smooths the waveform adaptively, evens out the level with a
// compressor and mutes everything between notes with an onset gate, which opens on a sudden
// rise or once a note that swells in has plainly left the silence. One sample at a time.
class SignalConditioner
{
public:
    struct Config
    {
        float preClipDb = -10.0f; // symmetric clip after the high-pass
        float compressorThresholdDb = -27.0f;
        float compressorSlope = 1.0f / 6.0f; // output slope above the threshold (6:1)
        float makeupGain = 10.0f;
        float onsetWindowSeconds = 0.0005f; // how far back the gate compares the envelope
        float gateOnDb = -33.0f;            // envelope rise within the window that opens it
        float gateLevelDb = -30.0f;         // envelope level that opens it however slowly it rose
        float gateOffDb = -55.0f;           // envelope level below which it closes
        float gateReleaseSeconds = 0.01f;
    };

    SignalConditioner(const Config& config, float lowestHz, float highestHz, float sampleRate);

    float operator()(float x);

    bool gateOpen() const { return open; }
    float envelope() const { return env; }

private:
    struct HighPass
    {
        float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        float operator()(float x);
    };

    float smooth(float x);
    float followPeak(float x);
    float onsetGate();
    float compressorGain();

    HighPass highPass;
    float clipLevel;

    float low1 = 0.0f, low2 = 0.0f;
    float baseCoefficient;
    static constexpr float smootherSensitivity = 2.0f;

    // Peak of |x| over the last two to three segments: one slot is cleared per segment.
    std::array<float, 3> peakSlots{};
    int sampleCount = 0;
    std::uint16_t segmentCount = 0;
    int segmentLength;
    float env = 0.0f;

    bool open = false;
    std::vector<float> history; // past envelope values, written only while the gate is shut
    std::size_t writeIndex = 0;
    std::size_t onsetWindow;
    float gateOnRise;
    float gateOnLevel;
    float gateOffLevel;

    float gateLevel = 0.0f;
    float attackCoefficient;
    float releaseCoefficient;

    double thresholdDb;
    float oneMinusSlope;
    float makeupGain;
    // The envelope holds its peak for many samples at a time, and the gain depends on it alone.
    float gainEnvelope = std::numeric_limits<float>::quiet_NaN();
    float gainForEnvelope = 1.0f;
};
} // namespace tova
