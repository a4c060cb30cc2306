#include "engine/voice/ChipVoice.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tova
{
namespace
{
// A sung or spoken vowel often measures 0.8 to 0.9: its shape changes while the window looks
// at it. The tracker has confirmed the pitch already; the gate only fades doubtful windows.
constexpr float clarityShut = 0.75f;
constexpr float clarityRange = 0.1f;
constexpr int voicedCountCap = 1 << 30;

// The loudness match looks back over the note less its first 40 ms, at most 300 ms, and only
// once that leaves at least 20 ms.
constexpr double skippedOnsetMs = 40.0;
constexpr double shortestWindowMs = 20.0;
constexpr double longestWindowMs = 300.0;
constexpr double loudnessOffset = 0.691; // the meter's K-weighting offset
// Asking the meters sums the whole window, so the match asks them about every 10 ms rather
// than every block: the match glides over 150 ms, and a note's first match is asked at once.
constexpr double matchIntervalMs = 10.0;
} // namespace

void ChipVoice::MeterDeleter::operator()(ebur128_state* meter) const
{
    ebur128_destroy(&meter);
}

ChipVoice::ChipVoice() = default;
ChipVoice::~ChipVoice() = default;

float ChipVoice::clarityGateTarget(float hz, float clarity)
{
    return hz > 0.0f ? std::clamp((clarity - clarityShut) / clarityRange, 0.0f, 1.0f) : 0.0f;
}

void ChipVoice::prepare(double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    blockSize = std::max(1, newBlockSize);

    tracker.prepare(sampleRate);

    sibilance.setResponse(StateVariableTpt::Response::highpass);
    sibilance.setCutoffFrequency(sibilanceCutoffHz);
    sibilance.prepare(sampleRate);

    envelope.setLevel(Ballistics::Level::rms);
    envelope.setAttackTime(31.4159279f);
    envelope.setReleaseTime(314.159271f);
    envelope.prepare(sampleRate);

    // Room for the longest look-ahead the engine uses (60 ms) and then some.
    decisions.assign(static_cast<std::size_t>(std::ceil(0.1 * sampleRate / blockSize)) + 1, {});
    longestOnset = static_cast<int>(std::lround(longestOnsetSeconds * sampleRate));
    // Half the tracker's window: one period of its lowest pitch.
    endHold = static_cast<std::size_t>(
        std::lround(sampleRate / static_cast<double>(PitchTracker::lowestHz) / blockSize));
    carrierOutput.assign(static_cast<std::size_t>(blockSize), 0.0f);
    envelopedCarrier.assign(static_cast<std::size_t>(blockSize), 0.0f);

    matchInterval =
        std::max(1, static_cast<int>(std::lround(matchIntervalMs * 0.001 * sampleRate / blockSize)));

    const auto meterRate = static_cast<unsigned long>(std::lround(sampleRate));
    sourceMeter.reset();
    carrierMeter.reset();
    sourceMeter.reset(ebur128_init(1, meterRate, EBUR128_MODE_M));
    carrierMeter.reset(ebur128_init(1, meterRate, EBUR128_MODE_M));

    reset();
}

void ChipVoice::setLookAhead(int samples)
{
    const auto late = static_cast<double>(samples) - trackerDelaySeconds * sampleRate;
    const auto blocks = late > 0.0 ? static_cast<std::size_t>(std::lround(late / blockSize)) : 0;
    delay = decisions.empty() ? 0 : std::min(blocks, decisions.size() - 1);
    const auto trim = (trackerEndDelaySeconds - trackerDelaySeconds) * sampleRate / blockSize;
    endTrim = delay > 0 ? std::min(static_cast<std::size_t>(std::lround(trim)), delay) : 0;
}

void ChipVoice::reset()
{
    std::fill(decisions.begin(), decisions.end(), Decision{});
    newest = 0;
    tracker.reset();
    carrier.prepare(sampleRate);
    envelope.reset();
    sibilance.reset();
    loudnessMatch.reset(sampleRate, 0.15);
    loudnessMatch.setCurrentAndTargetValue(1.0f);
    clarityGate.reset(sampleRate, 0.008);
    clarityGate.setCurrentAndTargetValue(0.0f);
    voicedCount = 0;
    blocksUntilMatch = 0;
    cellPosition = 0;
    currentPitch = 0.0f;
}

// The voice decides (pitch, clarity gate, loudness match) at the end of every blockSize samples
// counted from reset, whatever pieces the calls bring the samples in, so it sounds the same at
// any host block size. A decision holds from the next sample on.
void ChipVoice::process(const float* source, float* out, int n, int octaveShift, const float* pitchInput,
                        const float* envelopeInput)
{
    for (int start = 0; start < n;)
    {
        const auto length = std::min(blockSize - cellPosition, n - start);
        render(source + start, out + start, length, pitchInput + start, envelopeInput + start);
        start += length;
        cellPosition += length;
        if (cellPosition == blockSize)
        {
            cellPosition = 0;
            decide(octaveShift);
        }
    }
}

void ChipVoice::render(const float* source, float* out, int n, const float* pitchInput,
                       const float* envelopeInput)
{
    tracker.feed(pitchInput, n);
    carrier.render(carrierOutput.data(), n);

    envelope.process(0, envelopeInput, envelopedCarrier.data(), n);
    for (std::size_t index = 0; index < static_cast<std::size_t>(n); ++index)
        envelopedCarrier[index] = carrierOutput[index] * envelopedCarrier[index];

    if (sourceMeter && carrierMeter)
    {
        ebur128_add_frames_float(sourceMeter.get(), source, static_cast<std::size_t>(n));
        ebur128_add_frames_float(carrierMeter.get(), envelopedCarrier.data(), static_cast<std::size_t>(n));
    }

    // The ramps step on copies, which stay in registers while the output is written.
    sibilance.process(source, out, n);
    auto match = loudnessMatch;
    auto gate = clarityGate;
    for (int i = 0; i < n; ++i)
    {
        const auto air = sibilanceLevel * out[i];
        out[i] =
            air + envelopedCarrier[static_cast<std::size_t>(i)] * match.getNextValue() * gate.getNextValue();
    }
    loudnessMatch = match;
    clarityGate = gate;
}

void ChipVoice::decide(int octaveShift)
{
    envelope.snapToZero();
    sibilance.snapToZero();

    tracker.update();
    if (!decisions.empty())
    {
        newest = (newest + 1) % decisions.size();
        decisions[newest] = {tracker.getHz(), tracker.getClarity()};
        startNoteAtItsOnset();
        endNoteWhereItStopped();
    }
    auto decision = decisions.empty() ? Decision{tracker.getHz(), tracker.getClarity()} : aligned();
    // With no look-ahead the voice plays the pitch where the source is now, half this block on,
    // rather than where the tracker last measured it.
    if (delay == 0)
        decision.hz = tracker.getHzAhead(blockSize / 2);
    const auto hz = decision.hz;
    currentPitch = hz;
    context.hz = hz;

    carrier.update(context, CarrierKind::square, octaveShift);
    clarityGate.setTargetValue(clarityGateTarget(hz, decision.clarity));

    voicedCount = hz > 0.0f ? std::min(voicedCount + blockSize, voicedCountCap) : 0;
    if (voicedCount == 0)
        blocksUntilMatch = 0;
    matchLoudness();
}

// The tracker confirms a note's first pitch a window or more after the note began. With a
// look-ahead the voice can still start on the note: the decisions since the tracker's gate
// opened for it take that first pitch (at most longestOnset back), but none from before the
// detections last found a wandering period. What opened the gate before the vowel, a breath or
// a consonant, gets no square, and neither does the noise before a chance detection in it.
void ChipVoice::startNoteAtItsOnset()
{
    const auto& first = decisions[newest];
    if (delay == 0 || first.hz <= 0.0f || decisions[indexAged(1)].hz > 0.0f)
        return;
    const auto seen = std::min(tracker.getSamplesSincePeriodWandered(), tracker.getSamplesSinceGateOpened());
    const auto onset = std::min(seen, longestOnset) / blockSize;
    const auto back = std::min(static_cast<std::size_t>(onset), decisions.size() - 1);
    for (std::size_t age = 1; age <= back && decisions[indexAged(age)].hz <= 0.0f; ++age)
        decisions[indexAged(age)] = first;
}

// The tracker ends a note later than the note stopped: its window still holds the last pulses
// for a while, and it holds the pitch over a few failed detections before it lets go. The
// decisions made after the note stopped are taken back, so that the voice does not hum on into
// what follows: those since the last detection that confirmed the pitch (the held ones had
// nothing to go on), and at least those a note that stops dead leaves behind. With a
// look-ahead only; the hold below still carries a fading tail.
void ChipVoice::endNoteWhereItStopped()
{
    if (delay == 0 || decisions[newest].hz > 0.0f || decisions[indexAged(1)].hz <= 0.0f)
        return;
    const auto unconfirmed = static_cast<std::size_t>(tracker.getSamplesSinceConfirmation() / blockSize);
    const auto trim = std::min(std::max(endTrim, unconfirmed), delay);
    for (std::size_t age = 1; age <= trim; ++age)
        decisions[indexAged(age)] = {};
}

// Where in the ring the decision made `age` decisions before the newest one lies.
std::size_t ChipVoice::indexAged(std::size_t age) const
{
    return (newest + decisions.size() - age) % decisions.size();
}

// The decision made for the moment the source has reached now. Where there is none, the note
// has ended, or the tracker has let go of a vowel whose fading tail still sounds (its windows
// stop agreeing as its shape changes): with a look-ahead, the note's last pitch goes on for
// endHold more decisions, half the tracker's window. With LIVE on the voice plays every note
// as late as the tracker reports it anyway, and a hold would hum on into the consonant after
// the vowel.
ChipVoice::Decision ChipVoice::aligned() const
{
    const auto at = [this](std::size_t age) -> const Decision& { return decisions[indexAged(age)]; };
    if (at(delay).hz > 0.0f)
        return at(delay);
    const auto held = delay > 0 ? std::min(delay + endHold, decisions.size() - 1) : 0;
    for (auto age = delay + 1; age <= held; ++age)
        if (at(age).hz > 0.0f)
            return at(age);
    return at(delay);
}

// Matches the enveloped square to the source's loudness over the current note. Freezes in
// silence and before a note is 60 ms old, so a new note starts with the previous match.
// Between two askings the target stays where it was.
void ChipVoice::matchLoudness()
{
    if (!sourceMeter || !carrierMeter)
        return;

    const auto windowMs = static_cast<double>(voicedCount) * 1000.0 / sampleRate - skippedOnsetMs;
    if (windowMs < shortestWindowMs)
        return;
    if (blocksUntilMatch-- > 0)
        return;
    blocksUntilMatch = matchInterval - 1;
    const auto window = static_cast<unsigned long>(std::min(windowMs, longestWindowMs));

    // A source too quiet to match leaves the carrier's answer unused: the carrier meter is then
    // not asked (asking reads the meter and changes nothing in it).
    auto sourceLoudness = -std::numeric_limits<double>::infinity();
    ebur128_loudness_window(sourceMeter.get(), window, &sourceLoudness);
    if (!std::isfinite(sourceLoudness) || !(sourceLoudness + loudnessOffset > -80.0))
        return;
    auto carrierLoudness = -std::numeric_limits<double>::infinity();
    ebur128_loudness_window(carrierMeter.get(), window, &carrierLoudness);

    if (std::isfinite(carrierLoudness) && carrierLoudness + loudnessOffset > -120.0)
    {
        const auto target = std::pow(10.0, (sourceLoudness - carrierLoudness) / 20.0);
        loudnessMatch.setTargetValue(static_cast<float>(
            std::clamp(target, static_cast<double>(lowestMatch), static_cast<double>(highestMatch))));
    }
}
} // namespace tova
