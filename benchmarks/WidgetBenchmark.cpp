// Paint cost of the editor's widgets at display scales 1 and 2: a first paint (which builds any
// cached image) against a repaint, and what one meter update costs.

#include "ui/base/Palette.h"
#include "ui/tovakit/FootKey.h"
#include "ui/tovakit/KitKnob.h"
#include "ui/tovakit/SelectKey.h"
#include "ui/vaziv/DarkKey.h"
#include "ui/vaziv/EngageKey.h"
#include "ui/vaziv/LedMeter.h"
#include "ui/vaziv/PresetField.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// The first benchmark argument, 1 or 2, is the display scale.
float scaleOf(const benchmark::State& state)
{
    return static_cast<float>(state.range(0));
}

// The scale transform maps component coordinates onto canvas pixels; passing true makes the paint
// ignore the component's own alpha level.
void paintInto(juce::Image& image, juce::Component& component, float scale)
{
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    component.paintEntireComponent(g, true);
}

// The canvas is the component's size times the scale, rounded, e.g. the 216 by 28 preset field at
// scale 2 gets a 432 by 56 image, cleared to transparent.
juce::Image canvasFor(const juce::Component& component, float scale)
{
    return juce::Image(juce::Image::ARGB, juce::roundToInt(float(component.getWidth()) * scale),
                       juce::roundToInt(float(component.getHeight()) * scale), true);
}

std::unique_ptr<tovakit::KitKnob> makeKnob(sparkkit::KnobSize size, float diameter)
{
    auto knob = std::make_unique<tovakit::KitKnob>(sparkkit::KitFonts::embedded(), sparkkit::Finish::Pearl,
                                                   size, "Chip", vaziv::Palette::get().accent,
                                                   juce::Point<float>(200.0f, 200.0f), diameter);
    knob->setRange(0.0, 1.0);
    knob->setValue(0.62);
    // Fixed value and texts keep every paint drawing the same content; 0.62 shows as "62 %".
    knob->valueText = [](double v) { return juce::String(juce::roundToInt(v * 100)) + " %"; };
    knob->captionText = [](double) { return juce::String("CHIP VOICE"); };
    return knob;
}

// A new knob per iteration: the body is rendered into its cache every time.
void knobFirstPaint(benchmark::State& state, sparkkit::KnobSize size, float diameter)
{
    const float scale = scaleOf(state);
    for (auto _ : state)
    {
        // Building the knob and its canvas is kept out of the timing, so only the first paint is
        // measured.
        state.PauseTiming();
        auto knob = makeKnob(size, diameter);
        auto image = canvasFor(*knob, scale);
        state.ResumeTiming();
        paintInto(image, *knob, scale);
        // Reading a pixel keeps the paint from being optimised away.
        benchmark::DoNotOptimize(image.getPixelAt(0, 0));
    }
}

// One knob repainted with a new value each time: only the arc, pointer, rims and texts are drawn.
void knobRepaint(benchmark::State& state, sparkkit::KnobSize size, float diameter)
{
    const float scale = scaleOf(state);
    auto knob = makeKnob(size, diameter);
    auto image = canvasFor(*knob, scale);
    // This warm-up paint builds the body cache outside the timed loop, so the loop measures
    // repaints only.
    paintInto(image, *knob, scale);
    int step = 0;
    for (auto _ : state)
    {
        // Values cycle from 0.00 to 0.99, so each repaint draws a value different from the last.
        knob->setValue(double(step++ % 100) / 100.0);
        paintInto(image, *knob, scale);
    }
    // The warm-up paint should be the only body render; any further one means the cache was
    // rebuilt and the timings no longer show a plain repaint.
    if (knob->painter().bodyRenders() != 1)
        state.SkipWithError("a repaint rendered the knob's body again");
}

void paintRepeatedly(benchmark::State& state, juce::Component& component)
{
    const float scale = scaleOf(state);
    // One canvas is reused for every iteration and is not cleared between paints.
    auto image = canvasFor(component, scale);
    for (auto _ : state)
        paintInto(image, component, scale);
}

void darkKey(benchmark::State& state)
{
    vaziv::DarkKey key(vaziv::Fonts::embedded(), "Settings", vaziv::Icon::Settings, "");
    // The size must be set before painting, since the canvas is derived from it.
    key.setSize(28, 28);
    paintRepeatedly(state, key);
}

void presetField(benchmark::State& state)
{
    vaziv::PresetField field(vaziv::Fonts::embedded());
    field.setSize(216, 28);
    field.name = "Cartridge Hero";
    field.tag = "Factory";
    paintRepeatedly(state, field);
}

void engageKey(benchmark::State& state)
{
    vaziv::EngageKey engage(vaziv::Fonts::embedded());
    engage.setSize(136, 40);
    paintRepeatedly(state, engage);
}

void selectKey(benchmark::State& state)
{
    tovakit::SelectKey type(sparkkit::KitFonts::embedded(), sparkkit::Finish::Pearl, "Type",
                            vaziv::Palette::get().accent);
    type.setSize(112, 40);
    type.setValueText("Home 8-bit");
    paintRepeatedly(state, type);
}

void footKey(benchmark::State& state)
{
    tovakit::FootKey live(sparkkit::KitFonts::embedded(), sparkkit::Finish::Pearl, "Live", "LIVE",
                          vaziv::Palette::get().accent, true);
    live.setSize(76, 28);
    live.setToggleState(true, juce::dontSendNotification);
    paintRepeatedly(state, live);
}

void ledMeterPaint(benchmark::State& state)
{
    vaziv::LedMeter meter(vaziv::Fonts::embedded(), "OUT");
    meter.setSize(120, 56);
    // One push gives the meter a level to show before it is painted.
    meter.push(0.5f, 0.25f, 1.0 / 30.0);
    paintRepeatedly(state, meter);
}

// What the editor's timer pays per meter and tick: the ballistics and the repaint bookkeeping.
void ledMeterUpdate(benchmark::State& state)
{
    vaziv::LedMeter meter(vaziv::Fonts::embedded(), "IN");
    meter.setSize(120, 56);
    int tick = 0;
    for (auto _ : state)
        meter.push((tick++ % 30) == 0 ? 1.0f : 0.05f, 0.1f, 1.0 / 30.0);
}

// Appends scales 1 and 2 and the microsecond unit to each registration below.
#define SCALES ->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)
// The captured size and diameter are passed on to the function, and the capture name is added to
// the benchmark's name.
BENCHMARK_CAPTURE(knobFirstPaint, large, sparkkit::KnobSize::Large, 150.0f) SCALES;
BENCHMARK_CAPTURE(knobRepaint, large, sparkkit::KnobSize::Large, 150.0f) SCALES;
BENCHMARK_CAPTURE(knobFirstPaint, medium, sparkkit::KnobSize::Medium, 64.0f) SCALES;
BENCHMARK_CAPTURE(knobRepaint, medium, sparkkit::KnobSize::Medium, 64.0f) SCALES;
BENCHMARK_CAPTURE(knobFirstPaint, small, sparkkit::KnobSize::Small, 22.0f) SCALES;
BENCHMARK_CAPTURE(knobRepaint, small, sparkkit::KnobSize::Small, 22.0f) SCALES;
BENCHMARK(darkKey) SCALES;
BENCHMARK(presetField) SCALES;
BENCHMARK(engageKey) SCALES;
BENCHMARK(selectKey) SCALES;
BENCHMARK(footKey) SCALES;
BENCHMARK(ledMeterPaint) SCALES;
// No scale arguments here, because this benchmark never paints.
BENCHMARK(ledMeterUpdate)->Unit(benchmark::kMicrosecond);
} // namespace
