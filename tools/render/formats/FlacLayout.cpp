/*
 * Decides whether a FLAC file is whole by decoding all of it with libFLAC before any audio is
 * used, then reports its channels, rate, bit depth and length. FlacDecodeCheck receives the
 * decoder's callbacks through the user-data pointer. It records the STREAMINFO block, a running
 * frame count, and the first fault with the frame where it struck. readFlac decodes from a
 * duplicate descriptor and checks the stored MD5 in finish(). Only then does it turn those records
 * into a verdict, testing for a cut file before a damaged one.
 */
#include "FormatReaders.h"

#include "../InputFile.h"
#include "../Interruption.h"

#include <FLAC/stream_decoder.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace trillix::render::formats
{
namespace
{
// Decodes the whole stream once, counting its samples and noting the first fault. JUCE's FLAC
// reader hides decoding faults (it hands out silence instead), so this pass is what tells a
// whole file from a damaged or cut one.
class FlacDecodeCheck
{
public:
    // Set only when a STREAMINFO block arrives; without it the rate, channels and length are
    // unknown.
    bool haveInfo = false;
    FLAC__StreamMetadata_StreamInfo info = {};
    // Frames decoded so far, counted per channel: a stereo block of 4096 samples per channel adds
    // 4096.
    juce::int64 decodedFrames = 0;
    std::optional<FLAC__StreamDecoderErrorStatus> firstError;
    // The value of decodedFrames when the first fault came, so a fault at 24000 frames in a 48 kHz
    // file is placed at 0.50 s.
    juce::int64 errorFrame = 0;

    static FLAC__StreamDecoderWriteStatus onFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                  const FLAC__int32* const[], void* self)
    {
        auto& check = *static_cast<FlacDecodeCheck*>(self);
        // Only counts; the decoded samples are not kept. Returning ABORT ends
        // process_until_end_of_stream early, which leaves the decoder short of END_OF_STREAM.
        check.decodedFrames += frame->header.blocksize;
        return interruption::requested() ? FLAC__STREAM_DECODER_WRITE_STATUS_ABORT
                                         : FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void onMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* self)
    {
        auto& check = *static_cast<FlacDecodeCheck*>(self);
        if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO)
        {
            check.info = metadata->data.stream_info;
            check.haveInfo = true;
        }
    }

    static void onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* self)
    {
        auto& check = *static_cast<FlacDecodeCheck*>(self);
        // Only the first fault and where it happened are kept; later faults leave both unchanged.
        if (!check.firstError)
        {
            check.firstError = status;
            check.errorFrame = check.decodedFrames;
        }
    }
};

// The words placed after "is damaged:" for a decoder status; statuses not listed share one
// wording.
juce::String faultText(FLAC__StreamDecoderErrorStatus status)
{
    switch (status)
    {
        case FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC:
            return "its audio frames lose their sync";
        case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER:
            return "an audio frame has a broken header";
        case FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH:
            return "an audio frame fails its checksum";
        default:
            return "it holds data the FLAC decoder cannot parse";
    }
}

// Lets unique_ptr release the decoder with libFLAC's own delete call on every path out of
// readFlac, throws included.
struct DecoderDeleter
{
    void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};
} // namespace

AudioFileLayout readFlac(const InputFile& file, const juce::String& path)
{
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    // The decoder closes the FILE it is given, so it gets a descriptor of its own.
    const auto own = ::dup(file.descriptor());
    auto* stream = own >= 0 ? ::fdopen(own, "rb") : nullptr;
    if (decoder == nullptr || stream == nullptr)
    {
        if (own >= 0)
            ::close(own);
        throw RenderError(path + " could not be read: " + systemReason(errno) + ".");
    }
    // A dup shares its file offset with the original, so earlier reads may have left it anywhere;
    // decoding must start at byte 0.
    std::rewind(stream);

    FlacDecodeCheck check;
    // Set before init, as libFLAC requires; finish() then reports whether the decoded audio
    // matched the stored MD5.
    FLAC__stream_decoder_set_md5_checking(decoder.get(), true);
    if (FLAC__stream_decoder_init_FILE(decoder.get(), stream, FlacDecodeCheck::onFrame,
                                       FlacDecodeCheck::onMetadata, FlacDecodeCheck::onError,
                                       &check) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
    {
        // Init failed, so the decoder has not taken the stream, and it must be closed here.
        std::fclose(stream);
        throw RenderError(path + " could not be read as a FLAC file.");
    }
    // Its return value is not used; the state read next says whether the end was reached.
    FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    const auto state = FLAC__stream_decoder_get_state(decoder.get());
    const auto checksumMatches = FLAC__stream_decoder_finish(decoder.get()) != 0;
    // Comes before every verdict, so a stop asked for during decoding is not reported as a damaged
    // file.
    interruption::stopWhenRequested();

    if (!check.haveInfo)
        throwDamaged(path, "its STREAMINFO block is missing or broken");
    const auto rate = static_cast<double>(check.info.sample_rate);
    if (check.info.channels == 0 || rate <= 0.0)
        throwDamaged(path, "its STREAMINFO block describes no audio");
    // A total of 0 in STREAMINFO means the length was not written; that case is handled below.
    const auto declared = static_cast<juce::int64>(check.info.total_samples);
    // A fault after which nothing more could be decoded, in a stream that promised more, is
    // where the file was cut off.
    if (check.firstError && check.errorFrame == check.decodedFrames && declared > check.decodedFrames)
        throwShorterThanDeclared(path, declared, check.decodedFrames, rate);
    // A fault that decoding got past is damage rather than a cut: a fault at frame 24000 with a
    // rate of 48000 makes the text end "at 0.50 s".
    if (check.firstError)
        throwDamaged(path, faultText(*check.firstError) + " at " +
                               juce::String(static_cast<double>(check.errorFrame) / rate, 2) + " s");
    // No fault was reported, yet the stream was not decoded to its end.
    if (state != FLAC__STREAM_DECODER_END_OF_STREAM)
        throwDamaged(path, "its audio could not be decoded to the end");

    // A stream with audio but a length of 0 is refused; one with no audio and no length passes
    // with 0 frames.
    if (declared == 0 && check.decodedFrames > 0)
        throw RenderError(path + " does not say how long it is, which this tool needs; re-encode it with a "
                                 "FLAC encoder that writes the length.");
    // Reached only without faults: the decoder ended cleanly but found fewer frames than declared.
    if (declared > check.decodedFrames)
        throwShorterThanDeclared(path, declared, check.decodedFrames, rate);
    if (declared < check.decodedFrames)
        throwDamaged(path, "it holds more audio than its header declares");
    // Checked last, so a cut or miscounted file gets the more specific message.
    if (!checksumMatches)
        throwDamaged(path, "its decoded audio does not match the checksum stored in it");

    // FLAC samples are integers, so the value WAV sets for floating-point samples is false here;
    // the declared length equals the decoded count by now.
    return {AudioFileLayout::Format::flac,
            static_cast<int>(check.info.channels),
            rate,
            static_cast<int>(check.info.bits_per_sample),
            false,
            declared};
}
} // namespace trillix::render::formats
