/*
 * Checks the standalone build's audio back ends: the device manager must offer ALSA and JACK, and
 * the processor, run by an AudioProcessorPlayer, must receive blocks from a JACK device.
 * DummyJackServer starts a private jackd on the dummy driver and points this process at it through
 * environment variables, so it has to exist before the AudioDeviceManager looks for servers.
 * CountingCallback sits between the device and the player, passing every call on and counting
 * audio blocks. waitFor polls first for the server's ports and then for the block count.
 */
#include "PluginProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

// environ is passed to posix_spawnp so jackd inherits the variables the constructor has just set.
extern char** environ;

namespace
{
// A JACK server of its own for this test, on the dummy driver (no sound card needed), under a
// unique server name that this process then addresses by default.
class DummyJackServer
{
public:
    // The process id in the name keeps test runs that overlap from sharing one server.
    DummyJackServer()
        : name("trillix-test-" + juce::String(::getpid()))
    {
        ::setenv("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        // --no-realtime lets jackd run without realtime scheduling rights; the dummy driver runs
        // at 48000 Hz in 256-frame periods with two capture and two playback channels, which is
        // what the test later opens.
        const char* argv[] = {"jackd", "--no-realtime",
                              "-n",    name.toRawUTF8(),
                              "-d",    "dummy",
                              "-r",    "48000",
                              "-p",    "256",
                              "-C",    "2",
                              "-P",    "2",
                              nullptr};
        // started only records whether the spawn succeeded; jackd may still be starting, so the
        // test polls for its ports before using it.
        started = ::posix_spawnp(&pid, "jackd", nullptr, nullptr, const_cast<char**>(argv), environ) == 0;
    }

    ~DummyJackServer()
    {
        // Only a server that was spawned is stopped, and waitpid reaps it so it does not linger
        // after the test.
        if (started)
        {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        ::unsetenv("JACK_DEFAULT_SERVER");
    }

    DummyJackServer(const DummyJackServer&) = delete;
    DummyJackServer& operator=(const DummyJackServer&) = delete;

    bool started = false;

private:
    juce::String name;
    pid_t pid = 0;
};

// Passes every block on to the player that runs the processor, counting them.
class CountingCallback final : public juce::AudioIODeviceCallback
{
public:
    explicit CountingCallback(juce::AudioIODeviceCallback& inner)
        : player(inner)
    {
    }

    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override
    {
        // The player runs first, so a block is counted only after the processor has handled it.
        player.audioDeviceIOCallbackWithContext(inputs, numInputs, outputs, numOutputs, numSamples, context);
        blocks.fetch_add(1);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override
    {
        player.audioDeviceAboutToStart(device);
    }
    void audioDeviceStopped() override { player.audioDeviceStopped(); }

    // Atomic because the device's audio thread increments it while the test thread reads it.
    std::atomic<int> blocks{0};

private:
    juce::AudioIODeviceCallback& player;
};

// Polls up to 200 times with 50 ms between tries, about ten seconds in all, and returns true as
// soon as the condition holds or false if it never does.
bool waitFor(const std::function<bool()>& condition)
{
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        if (condition())
            return true;
        juce::Thread::sleep(50);
    }
    return false;
}

TEST(StandaloneAudio, OffersAlsaAndJack)
{
    juce::AudioDeviceManager manager;
    juce::StringArray names;
    for (auto* type : manager.getAvailableDeviceTypes())
        names.add(type->getTypeName());
    EXPECT_TRUE(names.contains("ALSA")) << names.joinIntoString(", ").toStdString();
    EXPECT_TRUE(names.contains("JACK")) << names.joinIntoString(", ").toStdString();
}

TEST(StandaloneAudio, ThePluginPlaysThroughAJackServer)
{
    DummyJackServer server;
    ASSERT_TRUE(server.started) << "jackd (Debian package jackd2) is needed";

    juce::AudioDeviceManager manager;
    juce::AudioIODeviceType* jack = nullptr;
    for (auto* type : manager.getAvailableDeviceTypes())
        if (type->getTypeName() == "JACK")
            jack = type;
    ASSERT_NE(jack, nullptr);

    // The device list is rescanned on every attempt because the server, started in the background,
    // may not have registered its ports yet.
    ASSERT_TRUE(waitFor(
        [&]
        {
            jack->scanForDevices();
            return jack->getDeviceNames(false).contains("system");
        }))
        << "the dummy JACK server never showed its ports";

    std::unique_ptr<juce::AudioIODevice> device(jack->createDevice("system", "system"));
    ASSERT_NE(device, nullptr);
    juce::BigInteger channels;
    channels.setRange(0, 2, true);
    // Two inputs and two outputs at the server's rate and period; the sample-rate check confirms
    // the device took 48000 Hz.
    const auto error = device->open(channels, channels, 48000.0, 256);
    ASSERT_TRUE(error.isEmpty()) << error;
    EXPECT_EQ(device->getCurrentSampleRate(), 48000.0);

    TOVAProcessor processor;
    juce::AudioProcessorPlayer player;
    player.setProcessor(&processor);
    CountingCallback counting(player);
    device->start(&counting);
    // More than 20 blocks shows the callback keeps running rather than firing once.
    EXPECT_TRUE(waitFor([&] { return counting.blocks.load() > 20; })) << "blocks: " << counting.blocks.load();
    device->stop();
    device->close();
    // The device is stopped and closed before the processor is detached, so no callback reaches
    // the player without a processor.
    player.setProcessor(nullptr);
}
} // namespace
