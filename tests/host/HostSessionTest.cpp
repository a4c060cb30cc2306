#include "../realtime/RealtimeGuard.h"
#include "LoadedPlugin.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <set>

// What a user meets in a DAW session, through the built VST3 and LV2: the host's program
// menu, several instances, a block of garbage from upstream, and a real-time audio thread with
// block sizes and automation that change from call to call.
namespace
{
using trillix::host::Format;
using trillix::host::formatName;
using trillix::host::LoadedPlugin;

class HostSessionTest : public testing::TestWithParam<Format>
{
};

std::function<int()> fixed(int size)
{
    return [size] { return size; };
}

double windowDb(const std::vector<float>& samples, int start, int n)
{
    double sum = 0.0;
    for (int i = start; i < start + n; ++i)
    {
        const auto x = static_cast<double>(samples[static_cast<size_t>(i)]);
        sum += x * x;
    }
    return 10.0 * std::log10(std::max(sum / n, 1.0e-18));
}

TEST_P(HostSessionTest, AProgramChosenByTheHostShowsInTheHostsParameters)
{
    LoadedPlugin plugin(GetParam(), 48000.0, 512);
    ASSERT_TRUE(plugin.loaded()) << plugin.error;
    plugin.prepare(48000.0, 512);
    plugin.processUntil([] { return true; });

    const auto program = plugin.programIndex("Voice / Pocket Hero");
    ASSERT_GE(program, 0);
    plugin->setCurrentProgram(program);

    // Pocket Hero, worked out by hand from the parameters' ranges: chip 0.8 of 0..1, type
    // "Handheld" (first of three), octave "+1 oct" (last of three), output -0.5 dB of -24..+24;
    // everything else at its default (crunch 0.5, echo 0.2, mix 1, input 0 dB).
    struct Expected
    {
        const char* name;
        float normalised;
    };
    const Expected expected[] = {
        {"Chip", 0.8f},   {"Type", 0.0f}, {"Octave", 1.0f}, {"Output", 23.5f / 48.0f},
        {"Crunch", 0.5f}, {"Echo", 0.2f}, {"Mix", 1.0f},    {"Input", 0.5f}};
    auto hostShowsProgram = [&]
    {
        for (const auto& e : expected)
            if (std::abs(plugin.parameter(e.name)->getValue() - e.normalised) > 1e-4f)
                return false;
        return true;
    };
    EXPECT_TRUE(plugin.processUntil(hostShowsProgram));
    for (const auto& e : expected)
        EXPECT_NEAR(plugin.parameter(e.name)->getValue(), e.normalised, 1e-4f) << e.name;
}

// A bounce that starts right after the host chose a program repeats sample for sample: the
// program is heard from the first block, not whenever the plug-in's message thread gets to it.
TEST_P(HostSessionTest, AProgramChosenRightBeforeABounceIsHeardFromItsFirstBlock)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    const auto input = trillix::host::phrase(sampleRate, static_cast<int>(4.0 * sampleRate));

    auto bounce = [&](const juce::String& program)
    {
        LoadedPlugin plugin(GetParam(), sampleRate, blockSize);
        EXPECT_TRUE(plugin.loaded()) << plugin.error;
        if (!plugin.loaded())
            return LoadedPlugin::Output{};
        plugin.prepare(sampleRate, blockSize);
        if (program.isNotEmpty())
            plugin->setCurrentProgram(plugin.programIndex(program));
        return plugin.render(input, fixed(blockSize));
    };

    const auto first = bounce("Voice / Pocket Hero");
    const auto second = bounce("Voice / Pocket Hero");
    const auto init = bounce({});
    ASSERT_EQ(first.left.size(), input.size());
    for (size_t i = 0; i < first.left.size(); ++i)
        ASSERT_EQ(first.left[i], second.left[i]) << formatName(GetParam()) << ": sample " << i << " ("
                                                 << static_cast<double>(i) / sampleRate << " s)";
    EXPECT_EQ(first.right, second.right);
    // The phrase's first note starts at 0.1 s; the program changes it from there.
    const auto firstDifference = std::mismatch(first.left.begin(), first.left.end(), init.left.begin()).first;
    EXPECT_LT(std::distance(first.left.begin(), firstDifference),
              static_cast<std::ptrdiff_t>(0.2 * sampleRate))
        << "the program was heard late or not at all";
}

// A second instance must not change what the first one plays, alive at the same time or after it.
TEST_P(HostSessionTest, SeveralInstancesEachSoundAsALoneInstance)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    const auto input = trillix::host::phrase(sampleRate, static_cast<int>(1.5 * sampleRate));

    auto fresh = [&]
    {
        auto plugin = std::make_unique<LoadedPlugin>(GetParam(), sampleRate, blockSize);
        plugin->prepare(sampleRate, blockSize);
        return plugin;
    };

    const auto lone = fresh();
    ASSERT_TRUE(lone->loaded()) << lone->error;
    const auto alone = lone->render(input, fixed(blockSize));

    double energy = 0.0;
    for (auto sample : alone.left)
        energy += static_cast<double>(sample) * static_cast<double>(sample);
    ASSERT_GT(energy, 1.0) << "the effect is silent";

    {
        // Two more alive at once, processed in turn block by block, with different settings.
        const auto first = fresh();
        const auto second = fresh();
        second->set("Chip", 1.0f);
        second->set("Type", 0.0f);
        second->processUntil([] { return true; });
        second->get().reset();

        juce::AudioBuffer<float> firstBuffer(2, static_cast<int>(input.size()));
        juce::AudioBuffer<float> secondBuffer(2, static_cast<int>(input.size()));
        for (int channel = 0; channel < 2; ++channel)
        {
            firstBuffer.copyFrom(channel, 0, input.data(), static_cast<int>(input.size()));
            secondBuffer.copyFrom(channel, 0, input.data(), static_cast<int>(input.size()));
        }
        juce::MidiBuffer midi;
        for (int start = 0; start + blockSize <= firstBuffer.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> a(firstBuffer.getArrayOfWritePointers(), 2, start, blockSize);
            juce::AudioBuffer<float> b(secondBuffer.getArrayOfWritePointers(), 2, start, blockSize);
            first->get().processBlock(a, midi);
            second->get().processBlock(b, midi);
        }
        for (int i = 0; i + blockSize <= firstBuffer.getNumSamples(); ++i)
            ASSERT_EQ(firstBuffer.getSample(0, i), alone.left[static_cast<size_t>(i)])
                << formatName(GetParam()) << ": alongside another instance, sample " << i;
    }

    // One after another: the next fresh instance still sounds exactly like the first.
    const auto later = fresh();
    const auto afterwards = later->render(input, fixed(blockSize));
    EXPECT_EQ(afterwards.left, alone.left);
    EXPECT_EQ(afterwards.right, alone.right);
}

TEST_P(HostSessionTest, ABlockOfGarbageFromTheHostLeavesTheSoundNormalShortlyAfter)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    const auto length = static_cast<int>(7.0 * sampleRate);
    const auto clean = trillix::host::phrase(sampleRate, length);
    auto input = clean;
    const int burstStart = 94 * blockSize; // inside the first note's neighbour, about 1 s in
    for (int i = 0; i < blockSize; ++i)
        input[static_cast<size_t>(burstStart + i)] = i % 2 == 0 ? 1.0e30f : -3.0e38f;

    auto renderFresh = [&](const std::vector<float>& signal)
    {
        LoadedPlugin plugin(GetParam(), sampleRate, blockSize);
        plugin.prepare(sampleRate, blockSize);
        return plugin.render(signal, fixed(blockSize)).left;
    };
    const auto expected = renderFresh(clean);
    const auto output = renderFresh(input);

    for (size_t i = 0; i < output.size(); ++i)
        ASSERT_TRUE(std::isfinite(output[i]) && std::abs(output[i]) <= 1.0f)
            << "sample " << i << ": " << output[i];

    // The faults a user would hear, through the format: from 3 s after the bad block the plug-in
    // still sounds wherever the clean run does (no silencing) and the rest of the phrase keeps
    // its level within 2 dB (the processor's own test bounds the detail more closely).
    const auto window = static_cast<int>(0.1 * sampleRate);
    const auto from = burstStart + blockSize + static_cast<int>(3.0 * sampleRate);
    for (int start = from; start + window <= length; start += window)
    {
        if (windowDb(expected, start, window) < -40.0)
            continue; // between notes
        EXPECT_GT(windowDb(output, start, window), -50.0) << static_cast<double>(start) / sampleRate << " s";
    }
    EXPECT_NEAR(windowDb(output, from, length - from), windowDb(expected, from, length - from), 2.0);
}

// The plug-in's binary and the offset in it of an address inside it; nothing for addresses in
// other binaries. The plug-in carries its own copy of JUCE, so a lock taken by its wrapper or by
// our code is taken from inside it.
std::optional<std::pair<std::string, std::uintptr_t>> pluginPlace(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr ||
        !juce::String(info.dli_fname).contains("Trillix 8-Bit Effect.so"))
        return std::nullopt;
    return std::pair{std::string(info.dli_fname), reinterpret_cast<std::uintptr_t>(address) -
                                                      reinterpret_cast<std::uintptr_t>(info.dli_fbase)};
}

// The function a return address lies in, from the binary's symbol table (addr2line).
juce::String functionAt(const std::string& binary, std::uintptr_t offset)
{
    juce::ChildProcess addr2line;
    if (!addr2line.start(
            juce::StringArray{"addr2line", "-f", "-C", "-e", juce::String(binary),
                              "0x" + juce::String::toHexString(static_cast<juce::int64>(offset))}))
        return "(addr2line is missing)";
    return juce::StringArray::fromLines(addr2line.readAllProcessOutput())[0];
}

// A DAW's audio thread: block sizes that change from call to call (cycles split at automation
// points and loop ends), and automation of several parameters delivered inside the process call.
TEST_P(HostSessionTest, TheAudioThreadNeverAllocatesAndTakesOnlyTheFrameworksLocks)
{
    std::set<std::pair<std::string, std::uintptr_t>> pluginLockPlaces;
    std::size_t mostPluginLocks = 0;
    const int sizes[] = {1, 7, 64, 150, 512, 1024, 4096, 3, 100, 2048, 1, 4096, 33, 777};
    const char* automated[] = {"Chip", "Crunch", "Echo", "Mix", "Output", "Type", "Live", "Octave"};

    for (double sampleRate : {44100.0, 48000.0, 96000.0})
    {
        LoadedPlugin plugin(GetParam(), sampleRate, 4096);
        ASSERT_TRUE(plugin.loaded()) << plugin.error;
        plugin.prepare(sampleRate, 4096);

        juce::AudioBuffer<float> block(2, 4096);
        juce::MidiBuffer midi;
        std::mt19937 random(7);
        // The host's own first calls size its lists; the plug-in has been prepared already.
        for (int warmUp = 0; warmUp < 2; ++warmUp)
        {
            juce::AudioBuffer<float> first(block.getArrayOfWritePointers(), 2, 0, 4096);
            first.clear();
            plugin->processBlock(first, midi);
        }

        for (int call = 0; call < 3 * static_cast<int>(std::size(sizes)); ++call)
        {
            const auto n = sizes[static_cast<size_t>(call) % std::size(sizes)];
            juce::AudioBuffer<float> view(block.getArrayOfWritePointers(), 2, 0, n);
            for (int i = 0; i < n; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    view.setSample(channel, i, 0.3f * std::sin(0.05f * static_cast<float>(call * 4096 + i)));

            // Automation the host hands over in this very process call.
            for (const auto* name : automated)
                plugin.parameter(name)->setValue(std::uniform_real_distribution<float>(0.0f, 1.0f)(random));

            trillix::test::RealtimeViolations seen;
            {
                trillix::test::RealtimeGuard guard;
                plugin->processBlock(view, midi);
                seen = guard.violations();
            }
            ASSERT_EQ(seen.allocations + seen.deallocations, 0u)
                << formatName(GetParam()) << " at " << sampleRate << " Hz, call " << call << " of " << n
                << " samples: " << seen.allocations << " allocations, " << seen.deallocations << " releases";

            std::size_t pluginLocks = 0;
            for (std::size_t i = 0;
                 i < std::min(seen.locks, trillix::test::RealtimeViolations::maxLockCallers); ++i)
            {
                if (const auto place = pluginPlace(seen.lockCallers[i]))
                {
                    pluginLockPlaces.insert(*place);
                    ++pluginLocks;
                }
            }
            mostPluginLocks = std::max(mostPluginLocks, pluginLocks);
        }
    }

    // Every lock taken inside the plug-in's binary must be one of the framework's own on this
    // path: the wrappers' callback lock, and the listener lists that deliver each automated
    // value (the parameter's and the parameter tree's). Anything else would be ours.
    const juce::StringArray frameworkLockers{
        "juce::JuceVST3Component::processAudio", "juce::lv2_client::LV2PluginInstance::run",
        "juce::AudioProcessorParameter::sendValueChangedMessageToListeners",
        "juce::AudioProcessorValueTreeState::ParameterAdapter::parameterValueChanged"};
    for (const auto& [binary, offset] : pluginLockPlaces)
    {
        const auto function = functionAt(binary, offset);
        const auto known = std::any_of(frameworkLockers.begin(), frameworkLockers.end(),
                                       [&](const juce::String& name) { return function.contains(name); });
        EXPECT_TRUE(known) << formatName(GetParam()) << ": a lock taken in " << function;
    }
    std::printf("%s: at most %zu locks in one process call, taken in:\n", formatName(GetParam()).c_str(),
                mostPluginLocks);
    for (const auto& [binary, offset] : pluginLockPlaces)
        std::printf("  %s\n", functionAt(binary, offset).toRawUTF8());
}

INSTANTIATE_TEST_SUITE_P(Formats, HostSessionTest, testing::Values(Format::vst3, Format::lv2),
                         [](const testing::TestParamInfo<Format>& param) { return formatName(param.param); });
} // namespace
