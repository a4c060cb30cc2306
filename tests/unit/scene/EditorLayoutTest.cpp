#include "ui/scene/EditorLayout.h"
#include "ui/scene/SceneArt.h"

#include <gtest/gtest.h>

#include <utility>

// The editor's layout table against its other readers: the art generator, which draws the knobs'
// wells, the key plates and the light sprites under places it reads from the table's text, and
// the scene's shades.
namespace
{
TEST(EditorLayout, TheArtGeneratorDrawsUnderThePlacesTheEditorUses)
{
    juce::ChildProcess generator;
    ASSERT_TRUE(generator.start(juce::StringArray{"/usr/bin/python3", TRILLIX_ART_GENERATOR, "--places"}));
    const auto lines = juce::StringArray::fromLines(generator.readAllProcessOutput().trim());
    ASSERT_EQ(generator.getExitCode(), 0u) << lines.joinIntoString("\n");

    const std::pair<const char*, editorlayout::Box> used[] = {
        {"chipKnob", editorlayout::chipKnob},  {"crunchKnob", editorlayout::crunchKnob},
        {"echoKnob", editorlayout::echoKnob},  {"octaveKey", editorlayout::octaveKey},
        {"typeKey", editorlayout::typeKey},    {"glow", editorlayout::glow},
        {"slotLight", editorlayout::slotLight}};
    ASSERT_EQ(static_cast<size_t>(lines.size()), std::size(used)) << lines.joinIntoString("\n");
    for (size_t i = 0; i < std::size(used); ++i)
    {
        const auto& [name, box] = used[i];
        const auto words = juce::StringArray::fromTokens(lines[static_cast<int>(i)], false);
        ASSERT_EQ(words.size(), 5) << lines[static_cast<int>(i)];
        EXPECT_EQ(words[0], name);
        EXPECT_EQ(words[1].getFloatValue(), box.x) << name;
        EXPECT_EQ(words[2].getFloatValue(), box.y) << name;
        EXPECT_EQ(words[3].getFloatValue(), box.width) << name;
        EXPECT_EQ(words[4].getFloatValue(), box.height) << name;
    }
}

// The pools of shadow under CHIP, CRUNCH (150 px knobs at y 318, pools 14 px lower, as wide as the
// knobs) and ECHO (a 64 px knob, a 90 px pool around its centre).
TEST(EditorLayout, ShadesLieUnderTheKnobs)
{
    const auto shades = SceneArt::editorShades();
    const SceneArt::Shade expected[] = {
        {168.0f, 332.0f, 150.0f}, {792.0f, 332.0f, 150.0f}, {480.0f, 470.0f, 90.0f}};
    ASSERT_EQ(shades.size(), std::size(expected));
    for (size_t i = 0; i < shades.size(); ++i)
    {
        EXPECT_EQ(shades[i].x, expected[i].x) << i;
        EXPECT_EQ(shades[i].y, expected[i].y) << i;
        EXPECT_EQ(shades[i].radius, expected[i].radius) << i;
    }
}
} // namespace
