/*
 * Draws the bar on standard error only when it is wanted and that stream is a terminal. It redraws
 * only when the whole percentage changes, and erases the line on destruction if anything was
 * drawn.
 */
#include "ProgressBar.h"

#include <cstdio>
#include <unistd.h>

namespace trillix::render
{
namespace
{
constexpr int barWidth = 30;
}

ProgressBar::ProgressBar(const juce::String& text, bool wanted)
    : label(text)
    , active(wanted && isatty(STDERR_FILENO) != 0)
{
}

ProgressBar::~ProgressBar()
{
    // A shownPercent of -1 means nothing was drawn, so there is nothing to erase.
    if (active && shownPercent >= 0)
        std::fputs("\r\033[K", stderr); // clear the line for the summary that follows
}

void ProgressBar::show(double fraction)
{
    // The fraction is truncated and clamped, so 0.999 shows 99 and anything past 1 shows 100.
    const auto percent = juce::jlimit(0, 100, static_cast<int>(fraction * 100.0));
    if (active && percent != shownPercent)
        draw(percent);
}

void ProgressBar::draw(int percent)
{
    shownPercent = percent;
    // For example, 50 percent fills 15 of the 30 cells.
    const auto filled = percent * barWidth / 100;
    const auto bar =
        juce::String::repeatedString("#", filled) + juce::String::repeatedString("-", barWidth - filled);
    std::fprintf(stderr, "\r[%s] %3d %%  %s", bar.toRawUTF8(), percent, label.toRawUTF8());
    std::fflush(stderr);
}
} // namespace trillix::render
