#pragma once

#include <juce_graphics/juce_graphics.h>

// Where everything of the editor sits on its 960 x 600 design, and what each control tells in its
// tooltip. The editor places its controls from here, the scene draws its shades from here, and
// tools/art/generate_art.py reads the boxes it draws pictures under from the lines below as
// written (one box a line), so a box moved here moves everywhere. A knob's box is the square its
// body fills; a shade's box is the square around its pool of shadow.
namespace editorlayout
{
struct Box
{
    float x, y, width, height;

    juce::Rectangle<float> area() const { return {x, y, width, height}; }
    juce::Rectangle<int> bounds() const { return area().toNearestInt(); }
    juce::Point<float> centre() const { return {x + width / 2.0f, y + height / 2.0f}; }
};

// The bands behind the header's and the footer's controls, and the footer's two dividers.
inline constexpr Box headerBand{0.0f, 0.0f, 960.0f, 40.0f};
inline constexpr Box footerBand{0.0f, 544.0f, 960.0f, 56.0f};
inline constexpr Box leftDivider{346.0f, 554.0f, 1.0f, 36.0f};
inline constexpr Box rightDivider{786.0f, 554.0f, 1.0f, 36.0f};

// The console.
inline constexpr Box chipKnob{93.0f, 243.0f, 150.0f, 150.0f};
inline constexpr Box crunchKnob{717.0f, 243.0f, 150.0f, 150.0f};
inline constexpr Box echoKnob{448.0f, 438.0f, 64.0f, 64.0f};
inline constexpr Box octaveKey{124.0f, 466.0f, 88.0f, 40.0f};
inline constexpr Box typeKey{736.0f, 466.0f, 112.0f, 40.0f};
inline constexpr Box chipShade{18.0f, 182.0f, 300.0f, 300.0f};
inline constexpr Box crunchShade{642.0f, 182.0f, 300.0f, 300.0f};
inline constexpr Box echoShade{390.0f, 380.0f, 180.0f, 180.0f};
inline constexpr Box logo{280.0f, 44.0f, 400.0f, 104.0f};
inline constexpr Box glow{330.0f, 150.0f, 300.0f, 110.0f};
inline constexpr Box slotLight{396.0f, 262.0f, 200.0f, 66.0f};

// The header.
inline constexpr Box menuKey{240.0f, 6.0f, 28.0f, 28.0f};
inline constexpr Box saveKey{272.0f, 6.0f, 28.0f, 28.0f};
inline constexpr Box presetField{304.0f, 6.0f, 216.0f, 28.0f};
inline constexpr Box previousKey{524.0f, 6.0f, 28.0f, 28.0f};
inline constexpr Box nextKey{556.0f, 6.0f, 28.0f, 28.0f};
inline constexpr Box aKey{684.0f, 6.0f, 28.0f, 28.0f};
inline constexpr Box bKey{716.0f, 6.0f, 28.0f, 28.0f};
inline constexpr Box copyKey{748.0f, 6.0f, 44.0f, 28.0f};
inline constexpr Box undoKey{804.0f, 6.0f, 28.0f, 28.0f};
inline constexpr Box redoKey{836.0f, 6.0f, 28.0f, 28.0f};
inline constexpr Box settingsKey{876.0f, 6.0f, 28.0f, 28.0f};
inline constexpr Box helpKey{908.0f, 6.0f, 28.0f, 28.0f};

// The footer.
inline constexpr Box inputMeter{24.0f, 544.0f, 120.0f, 56.0f};
inline constexpr Box mixKnob{167.0f, 561.0f, 22.0f, 22.0f};
inline constexpr Box outputMeter{212.0f, 544.0f, 120.0f, 56.0f};
inline constexpr Box liveKey{360.0f, 558.0f, 76.0f, 28.0f};
inline constexpr Box engageKey{800.0f, 552.0f, 136.0f, 40.0f};

// The pools of shadow the scene draws under the knobs.
inline constexpr Box shades[] = {chipShade, crunchShade, echoShade};

// A tooltip: the control's caption on the first line, then what it does.
struct Words
{
    const char* caption;
    const char* body;

    juce::String text() const
    {
        return *body == 0 ? juce::String(caption) : juce::String(caption) + "\n" + body;
    }
};

inline constexpr Words chipWords{
    "CHIP",
    "Blends your sound into a square-wave chip voice that plays the melody it hears and follows your "
    "loudness, with your S and T sounds on top. 0 % is your sound crushed, 100 % the chip voice alone."};
inline constexpr Words crunchWords{"CRUNCH",
                                   "Fewer bits and a lower sample rate together, from 12 bit / 32 kHz to 4 "
                                   "bit / 8 kHz. 50 % is the era TYPE picks."};
inline constexpr Words echoWords{"ECHO",
                                 "A short, crunchy console echo, dotted eighths at the song's tempo: more "
                                 "level and more repeats as it turns. 0 to 100 %."};
inline constexpr Words mixWords{"MIX", "The effect against your dry sound. 0 to 100 %."};
inline constexpr Words octaveWords{"OCTAVE", "The chip voice an octave down, as heard, or an octave up."};
inline constexpr Words typeWords{"TYPE",
                                 "The era: HANDHELD (4 bit, 16 kHz, a tiny speaker), HOME 8-BIT (5 bit, 11 "
                                 "kHz) or 16-BIT ERA (8 bit, 32 kHz, a warmer echo)."};
inline constexpr Words menuWords{"MENU",
                                 "Presets, reset to default, save and load preset files, check for updates."};
inline constexpr Words saveWords{"SAVE", "Save these settings as a preset file."};
inline constexpr Words presetWords{"PRESET", "The preset these settings came from. Click for the list."};
inline constexpr Words previousWords{"PREVIOUS PRESET", ""};
inline constexpr Words nextWords{"NEXT PRESET", ""};
inline constexpr Words aWords{"A", "Edit settings A."};
inline constexpr Words bWords{"B", "Edit settings B."};
inline constexpr Words copyWords{"A>B", "On A: copy A to B. On B: copy A over these settings."};
inline constexpr Words undoWords{"UNDO", "Ctrl+Z"};
inline constexpr Words redoWords{"REDO", "Ctrl+Shift+Z or Ctrl+Y"};
inline constexpr Words settingsWords{"SETTINGS",
                                     "Window size, MIDI mappings, third-party notices and the version."};
inline constexpr Words helpWords{"HELP", "Opens the manual."};
inline constexpr Words engageWords{"ENGAGE", "The effect on or off (the host's bypass)."};
inline constexpr Words liveWords{"LIVE",
                                 "For singing or playing through it while you record: no delay, with the "
                                 "chip voice starting a little late after each pause. Off for mixing: 60 "
                                 "ms of delay, which your host makes up, and the chip voice lands on the "
                                 "beat."};
} // namespace editorlayout
