#include "EditorFixture.h"

#include "ui/motion/SpriteView.h"

#include <vector>

namespace
{
using trillix::test::EditorFixture;

class SpritePlacement : public EditorFixture, public ::testing::WithParamInterface<float>
{
protected:
    std::vector<motion::SpriteView*> spriteViews()
    {
        std::vector<motion::SpriteView*> views;
        for (auto* child : editor().getContent().getChildren())
            if (auto* sprite = dynamic_cast<motion::SpriteView*>(child))
                views.push_back(sprite);
        return views;
    }
};

// In silence a light sprite shows the scene alone, so the editor must look the same with the
// sprite views hidden (the scene behind them drawn by the editor itself). A view placed between
// device pixels shows its frame half a pixel off: a step in the horizon at its edges.
TEST_P(SpritePlacement, DarkSpritesMatchTheSceneAroundThemToThePixel)
{
    editor().setScale(GetParam());
    pump(50);
    const auto views = spriteViews();
    ASSERT_EQ(views.size(), 2u);

    const auto withViews = editor().createComponentSnapshot(editor().getLocalBounds(), true, 1.0f);
    for (auto* sprite : views)
        sprite->setVisible(false);
    const auto sceneOnly = editor().createComponentSnapshot(editor().getLocalBounds(), true, 1.0f);

    for (auto* sprite : views)
    {
        const auto area = editor().getLocalArea(sprite, sprite->getLocalBounds()).expanded(1);
        int worst = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto a = withViews.getPixelAt(x, y), b = sceneOnly.getPixelAt(x, y);
                worst =
                    std::max({worst, std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                              std::abs(a.getBlue() - b.getBlue())});
            }
        EXPECT_LE(worst, 2) << "at " << GetParam() * 100.0f << " %";
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, SpritePlacement, ::testing::Values(0.75f, 1.0f, 1.25f, 1.5f, 2.0f));
} // namespace
