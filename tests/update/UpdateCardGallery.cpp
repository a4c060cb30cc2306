// Renders the card in each of its states, reached through the real flow with the editor's look
// and feel, into PNG files for the documentation: set TRILLIX_GALLERY_DIR to the folder
// (scripts/render-update-card.sh does). Without it the pictures are still drawn, so drawing
// every state is exercised. The golden images of the card are the widget gallery's sheet.

#include "UpdateFlowFixture.h"
#include "ui/base/Palette.h"
#include "ui/vaziv/LookAndFeel.h"

namespace fennick::update
{
namespace
{
// Something editor-like behind the card, so the dimming shows.
class Backdrop : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        const auto& palette = vaziv::Palette::get();
        g.fillAll(palette.background);
        g.setColour(palette.surface);
        for (int x = 40; x < getWidth(); x += 180)
            g.fillEllipse(static_cast<float>(x), 380.0f, 120.0f, 120.0f);
        g.setColour(palette.accent);
        g.fillRect(40, 40, getWidth() - 80, 8);
    }
};

class UpdateCardPictures : public Handoff
{
protected:
    UpdateCardPictures()
    {
        host.setLookAndFeel(&lookAndFeel);
        host.addAndMakeVisible(backdrop);
        backdrop.setBounds(host.getLocalBounds());
    }

    void picture(const juce::String& name)
    {
        ASSERT_NE(checker->overlay(), nullptr);
        const auto image = host.createComponentSnapshot(host.getLocalBounds(), true, 1.0f);
        EXPECT_TRUE(image.isValid());
        const auto folderName = juce::SystemStats::getEnvironmentVariable("TRILLIX_GALLERY_DIR", {});
        if (folderName.isEmpty())
            return;
        const juce::File gallery(folderName);
        gallery.createDirectory();
        const auto file = gallery.getChildFile("update-card-" + name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }

    ~UpdateCardPictures() override
    {
        checker.reset();
        host.setLookAndFeel(nullptr);
    }

    vaziv::LookAndFeel lookAndFeel{vaziv::Fonts::embedded()};
    Backdrop backdrop;
};

TEST_F(UpdateCardPictures, DrawsEveryState)
{
    auto facts = offer(installerBytes(24000000), "slow/" + installerName);
    facts.notes = "\"Sharper pitch tracking for fast runs.\\nThe HANDHELD speaker no longer clips on loud "
                  "consonants.\\nMIDI learn remembers controllers per preset.\"";
    publishList(facts);
    startChecker("stall/updates/manifest.json");
    checker->checkNow();
    picture("1-checking");
    checker->secondaryClicked();

    checker = std::make_unique<UpdateChecker>("Tovalin", "1.1", host, nullptr, service());
    checker->checkNow();
    ASSERT_TRUE(waitFor(Card::upToDate));
    picture("2-up-to-date");

    checker = std::make_unique<UpdateChecker>("Tovalin", "1.0.0", host, nullptr, service());
    checker->checkNow();
    ASSERT_TRUE(waitFor(Card::updateAvailable));
    picture("3-update-available");

    checker->primaryClicked();
    ASSERT_TRUE(runMessagesUntil([&] { return checker->progressFraction() > 0.01; }));
    picture("4-downloading");
    checker->secondaryClicked();

    // A large file served at full speed: its checksum takes long enough to be seen.
    publishList(offer(installerBytes(24000000)));
    checker->checkNow();
    ASSERT_TRUE(waitFor(Card::updateAvailable));
    checker->primaryClicked();
    ASSERT_TRUE(runMessagesUntil([&] { return checker->card() != Card::downloading; }, 60000));
    if (checker->card() == Card::verifying)
        picture("5-checking-the-download");
    ASSERT_TRUE(waitFor(Card::readyToInstall)) << checker->content().body;
    picture("6-ready-to-install");

    installOpener(0);
    checker->primaryClicked();
    ASSERT_TRUE(waitFor(Card::installerOpen)) << checker->content().body;
    picture("7-installer-open");

    checker =
        std::make_unique<UpdateChecker>("Tovalin", "1.0.0", host, nullptr, service("updates/missing.json"));
    checker->checkNow();
    ASSERT_TRUE(waitFor(Card::message));
    picture("8-message");
}
} // namespace
} // namespace fennick::update
