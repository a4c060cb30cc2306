#pragma once

#include <juce_core/juce_core.h>

namespace trillix::render
{
// A one-line progress bar on the terminal's error stream, redrawn in place. Shows nothing
// when that stream is not a terminal (a pipe, a file, a test), so logs stay clean.
class ProgressBar
{
public:
    ProgressBar(const juce::String& label, bool wanted);
    ~ProgressBar();

    void show(double fraction);

private:
    void draw(int percent);

    juce::String label;
    bool active;
    int shownPercent = -1;
};
} // namespace trillix::render
