/*
 * Unit tests for a rotary knob control: the geometry worked out for each size class, the bounds
 * placed around a centre and diameter, mouse drags, Shift fine-tuning, menu clicks, hit testing,
 * return to a default, undo grouping, painting of rings and the value arc, caching of the body
 * image, and text layout. Most tests build a knob with makeKnob and drive it with the Mouse helper
 * in the knob's own coordinates. The undo tests use AttachedKnob, which joins the knob to the
 * processor's chip parameter and lets the test set the time the knob reads.
 */
#include "UiEvents.h"

#include "PluginProcessor.h"
#include "state/Parameters.h"
#include "ui/base/Palette.h"
#include "ui/tovakit/KitKnob.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using sparkkit::KnobSize;
using trillix::test::Mouse;

// Given to every knob; later tests compare rendered pixels and layout colours against it.
const auto accent = juce::Colour(0xFF39E07Au);

// The knob sits at (300, 300) in its parent with a 0..1 range, so drag distances map straight onto
// value fractions; the start value is set without notification, and 0.5 leaves room to move both
// ways.
std::unique_ptr<tovakit::KitKnob> makeKnob(KnobSize size, float diameter, double value = 0.5)
{
    auto knob =
        std::make_unique<tovakit::KitKnob>(sparkkit::KitFonts::embedded(), sparkkit::Finish::Pearl, size,
                                           "Chip", accent, juce::Point<float>(300.0f, 300.0f), diameter);
    knob->setRange(0.0, 1.0);
    knob->setValue(value, juce::dontSendNotification);
    return knob;
}

// The centre in the knob's own coordinates, where the Mouse helper sends its events; the bounds
// test adds getPosition to get back to the parent's centre.
juce::Point<float> centreOf(const sparkkit::Knob& knob)
{
    return knob.getCentre();
}

TEST(KnobGeometry, MatchesTheWorkedValuesOfEachSizeClass)
{
    struct Case
    {
        KnobSize size;
        float diameter, arcWidth, glowWidth, arcRadius, bodyRadius, pointerWidth, shadowSize;
    };
    // Large's values scale with its 150 px diameter (arc 3.75 = 2.5 %, glow twice the arc, shadow
    // 10 %), while Medium and Small expect the same 2 px arc and 1.5 px pointer, so each row pins
    // a different rule; the pointer fractions are the same for every size.
    const Case cases[] = {
        {KnobSize::Large, 150.0f, 3.75f, 7.5f, 70.3125f, 60.9375f, 2.8125f, 15.0f},
        {KnobSize::Medium, 64.0f, 2.0f, 4.0f, 29.8f, 25.024f, 1.5f, 6.4f},
        {KnobSize::Small, 22.0f, 2.0f, 0.0f, 9.5f, 6.5f, 1.5f, 3.0f},
    };
    for (const auto& c : cases)
    {
        const auto g = sparkkit::KnobGeometry::make(sparkkit::Finish::Pearl, c.diameter, c.size);
        EXPECT_NEAR(g.arcWidth, c.arcWidth, 1e-4f) << c.diameter;
        EXPECT_NEAR(g.glowWidth, c.glowWidth, 1e-4f) << c.diameter;
        EXPECT_NEAR(g.arcRadius, c.arcRadius, 1e-4f) << c.diameter;
        EXPECT_NEAR(g.bodyRadius, c.bodyRadius, 1e-4f) << c.diameter;
        EXPECT_NEAR(g.pointerWidth, c.pointerWidth, 1e-4f) << c.diameter;
        EXPECT_NEAR(g.shadowSize, c.shadowSize, 1e-4f) << c.diameter;
        EXPECT_FLOAT_EQ(g.pointerInner, 0.72f);
        EXPECT_FLOAT_EQ(g.pointerOuter, 0.91f);
    }
}

TEST(KitKnob, BoundsFollowCentreAndDiameterPerSize)
{
    struct Case
    {
        KnobSize size;
        juce::Point<float> centre;
        float diameter;
        juce::Rectangle<int> bounds;
    };
    // The editor's CHIP, ECHO and MIX knobs; the bounds are worked out by hand from the margins.
    const Case cases[] = {
        {KnobSize::Large, {168.0f, 318.0f}, 150.0f, {53, 215, 230, 224}},
        {KnobSize::Medium, {480.0f, 470.0f}, 64.0f, {408, 415, 144, 109}},
        {KnobSize::Small, {178.0f, 572.0f}, 22.0f, {147, 545, 62, 55}},
        {KnobSize::Small, {10.5f, 10.5f}, 3.0f, {-11, -7, 43, 36}},
    };
    for (const auto& c : cases)
    {
        tovakit::KitKnob knob(sparkkit::KitFonts{}, sparkkit::Finish::Pearl, c.size, "Knob", accent, c.centre,
                              c.diameter);
        EXPECT_EQ(knob.getBounds(), c.bounds) << c.diameter;
        // The knob's centre plus its top-left corner must give back the centre it was built with,
        // for every case.
        EXPECT_EQ(knob.getCentre() + knob.getPosition().toFloat(), c.centre);
    }
}

TEST(Knob, DragSensitivityFollowsTheSizeClass)
{
    // A tenth of the full range per tenth of the size's drag distance, up or to the right.
    const std::pair<KnobSize, float> cases[] = {
        {KnobSize::Large, 260.0f}, {KnobSize::Medium, 220.0f}, {KnobSize::Small, 160.0f}};
    for (const auto& [size, fullRange] : cases)
    {
        // All three sizes use the same 64 px diameter, so the sensitivity shown here depends on
        // the size class alone.
        auto knob = makeKnob(size, 64.0f, 0.5);
        Mouse mouse{*knob};
        const auto c = centreOf(*knob);
        // Each drag is measured from its own press: Large moves 26 px up, 0.5 + 0.1 = 0.6; then 52
        // px right from 0.6 gives 0.8; then a full 260 px down would reach -0.4 and is held at the
        // range's 0.
        mouse.drag(c, c.translated(0.0f, -fullRange / 10));
        EXPECT_NEAR(knob->getValue(), 0.6, 1e-6) << fullRange;
        mouse.drag(c, c.translated(fullRange / 5, 0.0f));
        EXPECT_NEAR(knob->getValue(), 0.8, 1e-6) << fullRange;
        mouse.drag(c, c.translated(0.0f, fullRange));
        EXPECT_NEAR(knob->getValue(), 0.0, 1e-6) << fullRange;
    }
}

TEST(Knob, ShiftDragMovesTenTimesFinerAndCanJoinMidDrag)
{
    auto knob = makeKnob(KnobSize::Large, 150.0f, 0.5);
    Mouse mouse{*knob};
    const auto c = centreOf(*knob);
    const auto shift = Mouse::left(juce::ModifierKeys::shiftModifier);
    // 26 px on a Large knob with Shift gives a hundredth of the range: 0.5 + 0.01 = 0.51.
    mouse.drag(c, c.translated(0.0f, -26.0f), shift);
    EXPECT_NEAR(knob->getValue(), 0.51, 1e-6);

    // 26 px plain, then Shift held for 26 px more: 0.1 + 0.01.
    mouse.press(c);
    mouse.dragTo(c.translated(0.0f, -26.0f));
    // Shift comes in only for the second 26 px, so the result is 0.5 + 0.1 + 0.01 = 0.62; scaling
    // the whole 52 px as fine would give 0.52 instead.
    mouse.dragTo(c.translated(0.0f, -52.0f), shift);
    mouse.release(c.translated(0.0f, -52.0f), shift);
    EXPECT_NEAR(knob->getValue(), 0.62, 1e-6);
}

TEST(Knob, MenuClickCallsOnMenuAndChangesNothing)
{
    // Both a right click and a Ctrl+left click count as menu clicks.
    for (const auto& mods : {Mouse::right(), Mouse::ctrlLeft()})
    {
        auto knob = makeKnob(KnobSize::Large, 150.0f, 0.3);
        int menus = 0;
        knob->onMenu = [&] { ++menus; };
        Mouse mouse{*knob};
        const auto c = centreOf(*knob);
        // A menu press must not show the knob as hovered or pressed, and the 100 px drag after it
        // must leave the value alone.
        mouse.press(c, mods);
        EXPECT_FALSE(knob->state().hover);
        EXPECT_FALSE(knob->state().down);
        mouse.dragTo(c.translated(0.0f, -100.0f), mods);
        mouse.release(c.translated(0.0f, -100.0f), mods);
        EXPECT_EQ(menus, 1);
        EXPECT_DOUBLE_EQ(knob->getValue(), 0.3);

        // The next ordinary press drags again.
        mouse.drag(c, c.translated(0.0f, -26.0f));
        EXPECT_NEAR(knob->getValue(), 0.4, 1e-6);
        EXPECT_EQ(menus, 1);
    }
    // Without onMenu a menu click does nothing at all.
    auto knob = makeKnob(KnobSize::Small, 22.0f, 0.3);
    // Treated as a drag, 50 px on a Small knob would move the value by 50 / 160 = 0.3125, so an
    // unchanged 0.3 shows the right button was ignored.
    Mouse{*knob}.drag(centreOf(*knob), centreOf(*knob).translated(0.0f, -50.0f), Mouse::right());
    EXPECT_DOUBLE_EQ(knob->getValue(), 0.3);
}

TEST(Knob, HitsTheRoundBodyPlusFourPixels)
{
    for (const auto& [size, diameter] :
         {std::pair{KnobSize::Large, 150.0f}, std::pair{KnobSize::Medium, 64.0f},
          std::pair{KnobSize::Small, 22.0f}})
    {
        auto knob = makeKnob(size, diameter);
        const auto c = centreOf(*knob);
        const float r = diameter / 2;
        // Angles are in radians and run clockwise from straight up; points are rounded to whole
        // pixels, so the test checks 3 and 5.5 px outside the body rather than right at the 4 px
        // limit.
        for (const float angle : {0.0f, 1.0f, 2.5f, 4.0f})
        {
            const auto at = [&](float distance)
            { return c.translated(distance * std::sin(angle), -distance * std::cos(angle)).roundToInt(); };
            EXPECT_TRUE(knob->hitTest(at(r + 3.0f).x, at(r + 3.0f).y)) << diameter << " at " << angle;
            EXPECT_FALSE(knob->hitTest(at(r + 5.5f).x, at(r + 5.5f).y)) << diameter << " at " << angle;
        }
        // The texts around the body (a Large knob's corners) let clicks through.
        EXPECT_FALSE(knob->hitTest(1, 1));
    }
}

TEST(Knob, DoubleClickAndAltClickReturnToTheDefault)
{
    auto knob = makeKnob(KnobSize::Medium, 64.0f, 0.9);
    // Alt is the modifier that returns the knob to 0.2 on a single click.
    knob->setDoubleClickReturnValue(true, 0.2, juce::ModifierKeys::altModifier);
    Mouse mouse{*knob};
    mouse.click(centreOf(*knob), Mouse::left(juce::ModifierKeys::altModifier));
    EXPECT_DOUBLE_EQ(knob->getValue(), 0.2);

    knob->setValue(0.7);
    // The double click is sent directly with a click count of 2, from 0.7, so a plain double click
    // must also return to 0.2.
    knob->mouseDoubleClick(mouse.event(centreOf(*knob), Mouse::left(), 2));
    EXPECT_DOUBLE_EQ(knob->getValue(), 0.2);
}

// The real processor, its parameter and its undo history, attached as the editor attaches them.
struct AttachedKnob
{
    // Members are built in declaration order: the parameter reference needs the processor, and the
    // attachment needs both the parameter and the knob. The attachment gets no undo manager; undo
    // comes from the processor's own history.
    TOVAProcessor processor;
    juce::RangedAudioParameter& chip = *processor.getParameters().getParameter(TOVAParams::chip);
    std::unique_ptr<tovakit::KitKnob> knob = makeKnob(KnobSize::Large, 150.0f);
    juce::SliderParameterAttachment attachment{chip, *knob, nullptr};
    double now = 0.0;

    // Each step of a burst after the first runs under the history's suspension, so a whole drag or
    // a run of close wheel steps lands as one undo step. The clock reads now, so tests set the
    // time by hand; clearing the history means canUndo starts false.
    AttachedKnob()
    {
        // As the editor joins them: each later step of a burst under the history's suspension.
        knob->joinBurstStep = [this](const std::function<void()>& step)
        {
            const tova::UndoHistory::ScopedSuspend suspend(processor.getUndoHistory());
            step();
        };
        knob->clock = [this] { return now; };
        processor.getUndoHistory().clear();
    }
    tova::UndoHistory& history() { return processor.getUndoHistory(); }
    // The parameter's normalised value, which equals the knob's value since its range is 0..1.
    float value() const { return chip.getValue(); }
};

TEST(KitKnob, EachDragIsOneUndoStep)
{
    AttachedKnob a;
    const float before = a.value();
    Mouse mouse{*a.knob};
    const auto c = centreOf(*a.knob);
    mouse.press(c);
    for (int step = 1; step <= 5; ++step)
        mouse.dragTo(c.translated(0.0f, -6.0f * float(step)));
    mouse.release(c.translated(0.0f, -30.0f));
    const float dragged = a.value();
    ASSERT_NEAR(dragged, before + 30.0f / 260.0f, 1e-4f);

    // A single undo must restore the start value and leave nothing to undo, which proves the five
    // moves made one step.
    a.history().undo();
    EXPECT_FLOAT_EQ(a.value(), before);
    EXPECT_FALSE(a.history().canUndo());
    a.history().redo();
    EXPECT_FLOAT_EQ(a.value(), dragged);
}

TEST(KitKnob, WheelStepsCloserThan650MsAreOneUndoStep)
{
    struct Case
    {
        double gapMs;
        int undoSteps;
    };
    // 600 ms between wheel steps stays inside the 650 ms window and joins one step; 700 ms falls
    // outside it and makes two.
    for (const auto& c : {Case{600.0, 1}, Case{700.0, 2}})
    {
        AttachedKnob a;
        const float before = a.value();
        Mouse mouse{*a.knob};
        // The knob reads time only through its clock, so now is set before each wheel event.
        a.now = 10000.0;
        mouse.wheel(centreOf(*a.knob), 0.1f);
        const float afterFirst = a.value();
        a.now += c.gapMs;
        mouse.wheel(centreOf(*a.knob), 0.1f);
        ASSERT_GT(a.value(), afterFirst);
        ASSERT_GT(afterFirst, before);

        a.history().undo();
        // With one step, undo goes back to the start; with two, it goes back only to the value
        // after the first wheel step.
        EXPECT_FLOAT_EQ(a.value(), c.undoSteps == 1 ? before : afterFirst) << c.gapMs;
        EXPECT_EQ(a.history().canUndo(), c.undoSteps == 2) << c.gapMs;
    }
}

TEST(KitKnob, MenuClickMakesNoUndoStep)
{
    AttachedKnob a;
    int menus = 0;
    a.knob->onMenu = [&] { ++menus; };
    Mouse{*a.knob}.drag(centreOf(*a.knob), centreOf(*a.knob).translated(0.0f, -80.0f), Mouse::right());
    EXPECT_EQ(menus, 1);
    EXPECT_FALSE(a.history().canUndo());
}

// Maps a point in knob coordinates onto the pixel grid of an image rendered at the given scale: at
// scale 2, (10.3, 4.0) reads pixel (21, 8).
juce::Colour pixelAt(const juce::Image& image, juce::Point<float> p, float scale)
{
    return image.getPixelAt(juce::roundToInt(p.x * scale), juce::roundToInt(p.y * scale));
}

TEST(Knob, FocusAndLearnRingsSitJustOutsideTheArc)
{
    // At value 0 no value arc is lit, so any colour at the ring point comes from the ring being
    // tested.
    auto knob = makeKnob(KnobSize::Large, 150.0f, 0.0);
    const auto geometry = sparkkit::KnobGeometry::make(sparkkit::Finish::Pearl, 150.0f, KnobSize::Large);
    const float ring = geometry.arcWidth / 2 + geometry.arcRadius + 2.5f; // 74.6875
    // Straight up from the centre the track lies below the ring, so only a ring colours this pixel.
    const auto onRing = centreOf(*knob).translated(0.0f, -ring);
    const auto paint = [&](sparkkit::State state)
    {
        // paintState takes the state as an argument, so each ring can be painted without giving
        // the knob focus or learn mode.
        return trillix::test::render(knob->getWidth(), knob->getHeight(), 2.0f,
                                     [&](juce::Graphics& g) { knob->paintState(g, state); });
    };
    // At scale 2, the empty state must leave the ring point nearly transparent; focus draws the
    // green accent there, and learn draws a strong amber.
    const auto plain = pixelAt(paint({}), onRing, 2.0f);
    EXPECT_LT(plain.getAlpha(), 40);

    sparkkit::State focus;
    focus.focus = true;
    const auto focused = pixelAt(paint(focus), onRing, 2.0f);
    EXPECT_GT(focused.getAlpha(), 100);
    EXPECT_GT(focused.getGreen(), focused.getRed()); // the accent green

    sparkkit::State learn;
    learn.learn = true;
    const auto learning = pixelAt(paint(learn), onRing, 2.0f);
    EXPECT_GT(learning.getAlpha(), 200);
    EXPECT_GT(learning.getRed(), learning.getBlue() + 100); // amber
}

TEST(Knob, TheValueArcStartsAtTheLowerLeftAndIsAbsentAtMinimum)
{
    auto knob = makeKnob(KnobSize::Large, 150.0f, 0.0);
    const auto geometry = sparkkit::KnobGeometry::make(sparkkit::Finish::Pearl, 150.0f, KnobSize::Large);
    const auto c = centreOf(*knob);
    // Straight left of the centre, on the arc: lit from 1/6 of the sweep (the arc passes 270 degrees there).
    const auto left = c.translated(-geometry.arcRadius, 0.0f);
    const auto arcPixel = [&](double value)
    {
        knob->setValue(value, juce::dontSendNotification);
        return pixelAt(trillix::test::render(*knob, 1.0f), left, 1.0f);
    };
    const auto atMinimum = arcPixel(0.0);
    // The test calls 0.34 a third; it lies past the 1/6 of the sweep where the arc reaches this
    // point, so the pixel must be lit in the accent, within 12 per channel.
    const auto atThird = arcPixel(0.34);
    EXPECT_LT(atMinimum.getGreen(), 160); // the grey track only
    EXPECT_NEAR(atThird.getGreen(), accent.getGreen(), 12);
    EXPECT_NEAR(atThird.getRed(), accent.getRed(), 12);
}

TEST(KnobPainter, RendersTheBodyOnceAndAgainOnlyForANewScaleOrDiameter)
{
    auto knob = makeKnob(KnobSize::Large, 150.0f);
    const auto& painter = knob->painter();
    trillix::test::render(*knob, 1.0f);
    // A change of value alone must not render the body again.
    knob->setValue(0.9);
    trillix::test::render(*knob, 1.0f);
    EXPECT_EQ(painter.bodyRenders(), 1);
    trillix::test::render(*knob, 2.0f);
    EXPECT_EQ(painter.bodyRenders(), 2);
    trillix::test::render(*knob, 2.0f);
    EXPECT_EQ(painter.bodyRenders(), 2);
    // Below 0.25 the scale is raised to 0.25, so two tiny scales share one body.
    trillix::test::render(*knob, 0.1f);
    trillix::test::render(*knob, 0.2f);
    EXPECT_EQ(painter.bodyRenders(), 3);
}

TEST(KnobLayout, SplitsTheValueIntoNumberAndUnit)
{
    const auto fonts = sparkkit::KitFonts::embedded();
    const auto ink = juce::Colour(0xFF1D1F24u);
    const float rb =
        sparkkit::KnobGeometry::make(sparkkit::Finish::Pearl, 150.0f, KnobSize::Large).bodyRadius;
    const juce::Point<float> c(100.0f, 100.0f);
    const auto layoutOf = [&](const juce::String& value)
    {
        sparkkit::KnobTexts texts;
        texts.label = "Chip";
        texts.value = value;
        return sparkkit::knobLayout(fonts, sparkkit::Finish::Pearl, KnobSize::Large, c, 150.0f, texts, {},
                                    accent, ink);
    };

    // The label is shown upper case, and the value splits at the space into number and unit. With
    // rb = 60.9375, size = 24.375: the number's top is 100 - 18.28 = 81.72 and the unit's is 100 +
    // 10.97 = 110.97.
    const auto withUnit = layoutOf("50 %");
    ASSERT_EQ(withUnit.texts.size(), 3u);
    EXPECT_EQ(withUnit.texts[0].text, "CHIP");
    EXPECT_EQ(withUnit.texts[1].text, "50");
    EXPECT_EQ(withUnit.texts[2].text, "%");
    const float size = 0.4f * rb; // the Large value font factor
    EXPECT_FLOAT_EQ(withUnit.texts[1].font.getHeight(), size);
    EXPECT_FLOAT_EQ(withUnit.texts[1].area.getY(), c.y - 0.75f * size);
    EXPECT_FLOAT_EQ(withUnit.texts[2].area.getY(), c.y + 0.45f * size);

    // A value with no space stays one text, centred a little lower: top at 100 - 0.6 × 24.375 =
    // 85.375.
    const auto bare = layoutOf("OFF");
    ASSERT_EQ(bare.texts.size(), 2u);
    EXPECT_FLOAT_EQ(bare.texts[1].area.getY(), c.y - 0.6f * size);

    // A very long number shrinks, but never below 55 % of its size.
    const auto huge = layoutOf("12345678901234567890 %");
    // The shrunk height is 0.55 × 24.375 ≈ 13.41.
    EXPECT_FLOAT_EQ(huge.texts[1].font.getHeight(), 0.55f * size);
}

TEST(KnobLayout, PressedAndDisabledColours)
{
    const auto fonts = sparkkit::KitFonts::embedded();
    const auto ink = juce::Colour(0xFF1D1F24u);
    sparkkit::KnobTexts texts;
    texts.label = "Echo";
    texts.value = "20 %";
    texts.caption = "-12 dB";
    const auto layoutIn = [&](sparkkit::State state)
    {
        return sparkkit::knobLayout(fonts, sparkkit::Finish::Pearl, KnobSize::Medium, {80.0f, 80.0f}, 64.0f,
                                    texts, state, accent, ink);
    };
    sparkkit::State down;
    down.down = true;
    const auto pressed = layoutIn(down);
    // Pressing darkens the value text; the caption, a fourth text after label, number and unit, is
    // upper-cased too.
    EXPECT_EQ(pressed.texts[1].colour, accent.darker(0.45f));
    EXPECT_EQ(pressed.texts[3].text, "-12 DB");

    sparkkit::State disabled;
    disabled.disabled = true;
    // Label, number and unit turn to the disabled ink; the caption stays dim.
    const auto greyed = layoutIn(disabled);
    // Alpha is dropped before comparing, so only the colour of the first three texts is checked;
    // the caption is not.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(greyed.texts[i].colour.withAlpha(1.0f), juce::Colour(0xFF6C6E76u)) << greyed.texts[i].text;
}

TEST(KitKnob, SmallKnobShowsNameAboveAndValueBelow)
{
    auto knob = makeKnob(KnobSize::Small, 22.0f, 0.5);
    // The formatter turns 0.5 into "50 %"; a Small knob keeps it as one text below the body, not
    // split into number and unit.
    knob->valueText = [](double v) { return juce::String(juce::roundToInt(v * 100)) + " %"; };
    const auto layout = knob->kitLayout();
    ASSERT_EQ(layout.texts.size(), 2u);
    const auto c = knob->getCentre();
    EXPECT_EQ(layout.texts[0].text, "CHIP");
    // The name sits in an 80 px band centred on the knob, 15 px above the 11 px body radius; the
    // value sits 3 px below the body.
    EXPECT_EQ(layout.texts[0].area, juce::Rectangle<float>(c.x - 40.0f, c.y - 11.0f - 15.0f, 80.0f, 14.0f));
    EXPECT_EQ(layout.texts[0].colour, vaziv::Palette::get().text);
    EXPECT_EQ(layout.texts[1].text, "50 %");
    EXPECT_EQ(layout.texts[1].area, juce::Rectangle<float>(c.x - 40.0f, c.y + 11.0f + 3.0f, 80.0f, 13.0f));
    knob->setEnabled(false);
    // Disabling the knob dims the name to the palette's textDim.
    EXPECT_EQ(knob->kitLayout().texts[0].colour, vaziv::Palette::get().textDim);
}
} // namespace
