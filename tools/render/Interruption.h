#pragma once

namespace trillix::render
{
// Ctrl-C, a termination request or a hang-up ends the render at the next block, so temporary
// outputs are removed on the way out instead of being left behind. The signals interrupt
// system calls rather than restarting them, so nothing the renderer waits for can hold it.
namespace interruption
{
// Also makes a closed standard output and an exceeded file-size limit ordinary write errors
// (EPIPE, EFBIG) that the renderer reports, instead of signals that kill it without a word.
void catchSignals();
bool requested();
// Throws RenderError with the sentence for an interrupted render when a signal has arrived.
void stopWhenRequested();
} // namespace interruption
} // namespace trillix::render
