#pragma once

#include "ui/base/Fonts.h"
#include "ui/base/Layout.h"

namespace sparkkit
{
// The kit draws with the basics every kit shares: the DM Sans pair and the laid-out texts.
using KitFonts = vaziv::Fonts;
using TextItem = vaziv::TextItem;
using Layout = vaziv::Layout;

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
