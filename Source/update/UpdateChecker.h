#pragma once

#include "update/Card.h"
#include "update/Connection.h"
#include "update/Service.h"
#include "update/Verdict.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace fennick::update
{
// Runs the update conversation inside the editor: fetches the signed list, offers a newer
// release, downloads it into a private folder, checks it against the list and hands it to the
// system, showing each step on a card over the editor. Network and file work run on one worker
// thread at a time; results come back to the message thread, where results of stopped jobs and
// of a destroyed checker are dropped.
class UpdateChecker : public CardSource, private juce::ComponentListener
{
public:
    using Card = update::Card;
    using CardContent = update::CardContent;

    class Overlay;
    class Job;

    static constexpr size_t maxListBytes = 1048576;
    static constexpr int stopWaitMilliseconds = 8000;

    UpdateChecker(const juce::String& productKey, const juce::String& thisVersion, juce::Component& host,
                  juce::LookAndFeel* lookAndFeel = nullptr, Service service = Service::maker());
    ~UpdateChecker() override;

    void checkNow();
    void primaryClicked() override;
    void secondaryClicked() override;
    void escapePressed() override;

    // urlAllowed with the address's own host as the only allowed host: checks only its scheme,
    // port and characters.
    static bool urlAllowedForManifest(const juce::String& url, bool allowLocal);

    Card card() const override { return state; }
    CardFacts facts() const override;
    CardContent content() const { return cardContent(state, facts()); }
    juce::String progressText() const { return update::progressText(state, facts()); }
    double progressFraction() const { return update::progressFraction(facts()); }
    const juce::File& installerFile() const { return installerPath; }
    bool isBusy() const;
    // Whether a worker thread is still running (its results may still be on their way).
    bool isWorking() const;
    Overlay* overlay() const { return cardComponent.get(); }

private:
    class Stragglers;
    using Work = std::function<void(Job&)>;
    using Result = std::function<void(UpdateChecker&)>;

    struct Offer
    {
        juce::String name, notes, page;
        std::optional<Version> version;
        KeyedList<Installer> installers;
        Installer installer;
    };

    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;

    void showCard();
    void setCard(Card newState);
    void showMessage(const juce::String& newTitle, const juce::String& newBody);
    void hashRefused();
    void hide();

    void startJob(Work work);
    void stopJob();
    static void post(Job& worker, Result result);

    void takeVerdict(const Verdict& verdict, const juce::StringArray& hosts, const juce::String& platformKey,
                     const std::optional<Version>& osVersion);
    void startDownload();
    void showProgress(juce::int64 total);
    void openInstaller();
    void openDownloadPage() const;

    juce::String offeredVersion() const;

    const juce::String productKey, thisVersion;
    juce::Component& host;
    juce::LookAndFeel* lookAndFeel;
    const Service service;

    Card state = Card::hidden;
    Offer offer;
    juce::StringArray allowedHosts;
    juce::File installerPath;
    juce::int64 downloaded = 0;
    juce::String title, body;

    std::unique_ptr<Overlay> cardComponent;
    std::unique_ptr<Job> job;
    unsigned int generation = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(UpdateChecker)
    const juce::WeakReference<UpdateChecker> self{this};
};

// One network or file task on its own thread, with the generation it was started with.
class UpdateChecker::Job : public juce::Thread
{
public:
    Job(Work work, unsigned int generation, juce::WeakReference<UpdateChecker> owner);
    ~Job() override;

    // Asks the work to stop and waits for its thread at most this long; false when it still runs.
    bool stop(int milliseconds);

    Connection connection;
    const unsigned int generation;
    const juce::WeakReference<UpdateChecker> owner;

private:
    void run() override;

    Work work;
};
} // namespace fennick::update
