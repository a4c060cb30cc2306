#pragma once

namespace sparkkit
{
// The surface style of a kit widget. The product draws every knob and key in Pearl; the value is
// still passed to every kit constructor so a widget's look is chosen in one place.
enum class Finish
{
    Pearl,
};

// A knob's size class: it chooses drag sensitivity, stroke weights, text sizes and the layout.
// The diameter itself is free (the editor uses 150, 64 and 22 px).
enum class KnobSize
{
    Large,
    Medium,
    Small,
};

// How a widget is to be drawn.
struct State
{
    bool hover = false;
    bool down = false;
    bool disabled = false;
    bool focus = false;
    bool learn = false;
};
} // namespace sparkkit
