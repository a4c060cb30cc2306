#include "DemoPhrase.h"

#include "Singer.h"

#include <array>
#include <cmath>

namespace trillix::singer
{
namespace
{
// An L is a voiced consonant: the vowel after it starts slower and softer.
constexpr double soft = 0.07;
constexpr double firm = 0.03;

struct Syllable
{
    Consonant consonant;
    double attack;
    Vowel vowel;
    int midiNote;
    double seconds;
    double gapBefore;
};

// Four lines of a simple tune around middle C, each ending on a long note; a quarter of a
// second of silence comes first and a rest before each new line.
using C = Consonant;
using V = Vowel;
constexpr std::array<Syllable, 16> melody{{
    {C::none, soft, V::a, 60, 0.35, 0.25},
    {C::none, soft, V::e, 62, 0.35, 0.0},
    {C::t, firm, V::i, 64, 0.35, 0.0},
    {C::s, firm, V::o, 67, 0.70, 0.0},
    {C::k, firm, V::a, 65, 0.35, 0.35},
    {C::none, soft, V::u, 64, 0.35, 0.0},
    {C::t, firm, V::e, 62, 0.35, 0.0},
    {C::s, firm, V::a, 60, 0.90, 0.0},
    {C::none, firm, V::o, 67, 0.35, 0.50},
    {C::t, firm, V::i, 69, 0.35, 0.0},
    {C::k, firm, V::a, 71, 0.35, 0.0},
    {C::s, firm, V::e, 72, 0.70, 0.0},
    {C::none, soft, V::u, 71, 0.35, 0.30},
    {C::t, firm, V::a, 67, 0.35, 0.0},
    {C::s, firm, V::i, 64, 0.35, 0.0},
    {C::k, firm, V::o, 60, 1.20, 0.0},
}};
} // namespace

Tune DemoPhrase::tune()
{
    Tune tune;
    for (const auto& s : melody)
    {
        Note note;
        note.hz = 440.0 * std::pow(2.0, (s.midiNote - 69) / 12.0);
        note.seconds = s.seconds;
        note.vowel = s.vowel;
        note.consonant = s.consonant;
        note.attack = s.attack;
        note.gapBefore = s.gapBefore;
        tune.notes.push_back(note);
    }
    tune.tailSeconds = 0.40;
    return tune;
}

juce::AudioBuffer<float> DemoPhrase::generate(double sampleRate)
{
    auto demo = tune();
    demo.peak = juce::Decibels::decibelsToGain(-3.0);
    const auto phrase = sing(demo, sampleRate);

    juce::AudioBuffer<float> buffer(2, static_cast<int>(phrase.samples.size()));
    for (int channel = 0; channel < 2; ++channel)
        buffer.copyFrom(channel, 0, phrase.samples.data(), buffer.getNumSamples());
    return buffer;
}
} // namespace trillix::singer
