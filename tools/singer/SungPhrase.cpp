/*
 * Finds the note span holding the sample and bends its pitch by the time since that span began;
 * otherwise it returns 0.
 */
#include "SungPhrase.h"

namespace trillix::singer
{
double SungPhrase::pitchAt(int sample) const
{
    for (const auto& note : notes)
        if (sample >= note.start && sample < note.end)
            return note.hz * bend.ratioAt((sample - note.start) / sampleRate);
    return 0.0;
}
} // namespace trillix::singer
