/*
 * Runs one worker's HTTP GETs through the framework's web streams, with cancel as the only entry
 * point for other threads. open builds the stream under the lock, connects and checks the status;
 * get and download then read that same stream in chunks and drop it before returning. The lock
 * guards only the stream pointer so cancel can reach the request in flight, while the atomic flag
 * is checked before, during and after each step.
 */
#include "update/Connection.h"
#include "update/Libcurl.h"

namespace fennick::update
{
bool Connection::open(const juce::String& url, const juce::String& extraHeaders, Got& got)
{
    // Resets got so a reused Got carries no earlier status, body or error.
    got = {};
    if (cancelled.load())
    {
        got.error = network_text::cancelled;
        return false;
    }
    if (!libcurlLoads())
    {
        got.error = network_text::noLibcurl;
        return false;
    }

    juce::WebInputStream* request = nullptr;
    {
        const juce::ScopedLock sl(lock);
        stream = std::make_unique<juce::WebInputStream>(juce::URL(url), false);
        stream->withConnectionTimeout(timeoutMilliseconds).withNumRedirectsToFollow(0);
        if (extraHeaders.isNotEmpty())
            stream->withExtraHeaders(extraHeaders);
        // Checked again under the lock: a cancel that came after the first check but before the
        // stream existed found nothing to cancel, so it is applied here.
        if (cancelled.load())
            stream->cancel();
        request = stream.get();
    }

    // Only this thread replaces or drops the stream, so it stays valid outside the lock; a
    // cancel from another thread breaks the wait off.
    if (request->connect(nullptr))
    {
        got.status = request->getStatusCode();
        if (cancelled.load())
            got.error = network_text::cancelled;
        else if (request->isError())
            got.error = network_text::noAnswer;
        else if (got.status != 200)
            got.error = "the update server answered " + juce::String(got.status);
    }
    else
    {
        // A failed connect that coincides with a cancel reads as cancelled, not as no answer.
        got.error = cancelled.load() ? network_text::cancelled : network_text::noAnswer;
    }

    if (got.error.isEmpty())
        return true;
    // On any error the stream is gone before returning, so get and download read from it only
    // after open answered true.
    dropStream();
    return false;
}

Got Connection::get(const juce::String& url, size_t maxBytes)
{
    Got got;
    if (!open(url, "Cache-Control: no-cache\r\n", got))
        return got;

    juce::MemoryOutputStream body(got.body, false);
    juce::HeapBlock<char> chunk(listChunkBytes);
    while (!cancelled.load() && !stream->isExhausted())
    {
        const auto read = stream->read(chunk.get(), listChunkBytes);
        if (read <= 0)
            break;
        body.write(chunk.get(), static_cast<size_t>(read));
        // Checked after each write, so the body may pass maxBytes by up to one chunk before the
        // error is set.
        if (body.getDataSize() > maxBytes)
        {
            got.error = network_text::tooLarge;
            break;
        }
    }
    body.flush();
    // A transfer broken off part way must not pass for a short list.
    if (got.error.isEmpty() && stream->isError())
        got.error = network_text::noAnswer;
    dropStream();
    // A cancel overrides any other error, tooLarge included.
    if (cancelled.load())
        got.error = network_text::cancelled;
    return got;
}

Got Connection::download(const juce::String& url, const juce::File& file, juce::int64 expectedSize,
                         const Progress& progress)
{
    Got got;
    if (!open(url, {}, got))
        return got;

    // An earlier file at that path is removed first, so the file holds only this download's bytes.
    file.deleteFile();
    juce::FileOutputStream out(file, 16384);
    if (out.failedToOpen())
    {
        dropStream();
        got.error = "could not write to " + file.getParentDirectory().getFullPathName();
        return got;
    }

    juce::HeapBlock<char> chunk(downloadChunkBytes);
    juce::int64 total = 0;
    while (!cancelled.load() && !stream->isExhausted())
    {
        const auto read = stream->read(chunk.get(), downloadChunkBytes);
        if (read <= 0)
            break;
        total += read;
        // Counted before writing, so a chunk that would take the total past expectedSize is never
        // written.
        if (total > expectedSize)
        {
            got.error = network_text::largerThanListed;
            break;
        }
        if (!out.write(chunk.get(), static_cast<size_t>(read)))
        {
            got.error = network_text::diskFull;
            break;
        }
        // A false from progress sets the same flag cancel sets, so the loop stops and the result
        // reads cancelled.
        if (!progress(total))
            cancelled.store(true);
    }

    out.flush();
    if (out.getStatus().failed() && got.error.isEmpty())
        got.error = network_text::diskFull;
    dropStream();
    // Cancelled comes first; otherwise a stream that ended early with no other error, e.g. at
    // 30,000,000 of 35,400,000 bytes, is reported as stopped part way.
    if (cancelled.load())
        got.error = network_text::cancelled;
    else if (total != expectedSize && got.error.isEmpty())
        got.error = "the download stopped part way (" + juce::String(total) + " of " +
                    juce::String(expectedSize) + " bytes)";
    return got;
}

void Connection::cancel()
{
    // The flag is set before the lock is taken, so an open that has not yet made its stream sees
    // it and cancels the new stream itself.
    cancelled.exchange(true);
    const juce::ScopedLock sl(lock);
    if (stream != nullptr)
        stream->cancel();
}

void Connection::dropStream()
{
    const juce::ScopedLock sl(lock);
    stream.reset();
}
} // namespace fennick::update
