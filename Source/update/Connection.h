#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

namespace fennick::update
{
// The outcome of one request.
struct Got
{
    int status = 0; // the HTTP status, 0 when nothing answered
    juce::MemoryBlock body;
    juce::String error; // empty on success
};

// One worker's requests through the framework's web streams. The worker blocks in them; any
// other thread may cancel, which also breaks off a blocking read. Redirects are never followed.
class Connection
{
public:
    // Answers false to break the download off.
    using Progress = std::function<bool(juce::int64 total)>;

    static constexpr int timeoutMilliseconds = 20000;
    static constexpr int listChunkBytes = 16384;
    static constexpr int downloadChunkBytes = 65536;

    // Sends a GET and waits for the answer's head; true when the status is 200.
    bool open(const juce::String& url, const juce::String& extraHeaders, Got& got);

    // The whole body, as long as it is at most maxBytes long.
    Got get(const juce::String& url, size_t maxBytes);

    // Streams the body into the file; refuses to write more than expectedSize bytes.
    Got download(const juce::String& url, const juce::File& file, juce::int64 expectedSize,
                 const Progress& progress);

    // Any thread: marks this connection cancelled and breaks off the request in flight.
    void cancel();
    bool isCancelled() const { return cancelled.load(); }

private:
    void dropStream();

    juce::CriticalSection lock;
    std::unique_ptr<juce::WebInputStream> stream;
    std::atomic<bool> cancelled{false};
};

namespace network_text
{
inline const juce::String cancelled = "cancelled";
inline const juce::String noAnswerReason = "are you online?";
inline const juce::String noAnswer = "no answer from the update server (" + noAnswerReason + ")";
inline const juce::String tooLarge = "the reply was too large";
inline const juce::String notHttps = "the update address is not https";
inline const juce::String largerThanListed = "the download is larger than the update list says";
inline const juce::String diskFull = "could not write the download (is the disk full?)";
} // namespace network_text
} // namespace fennick::update
