#pragma once

namespace trillix::render
{
// Ctrl-C or a termination request ends the render at the next block, so the temporary
// output is removed on the way out instead of being left behind.
namespace interruption
{
void catchSignals();
bool requested();
} // namespace interruption
} // namespace trillix::render
