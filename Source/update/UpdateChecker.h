#pragma once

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
class UpdateChecker : private juce::ComponentListener
{
public:
    enum class Card
    {
        hidden = 0,
        checking = 1,
        upToDate = 2,
        updateAvailable = 3,
        downloading = 4,
        verifying = 5,
        readyToInstall = 6,
        installerOpen = 7,
        message = 8
    };

    // What the card shows in the current state; an empty text hides its label or button.
    struct CardContent
    {
        juce::String title, body, notes, primary, secondary;
        bool showNotes = false, showBar = false, indeterminate = false;
    };

    class Overlay;
    class Job;

    static constexpr size_t maxListBytes = 1048576;
    static constexpr int stopWaitMilliseconds = 8000;

    UpdateChecker(const juce::String& productKey, const juce::String& thisVersion, juce::Component& host,
                  juce::LookAndFeel* lookAndFeel = nullptr, Service service = Service::maker());
    ~UpdateChecker() override;

    void checkNow();
    void primaryClicked();
    void secondaryClicked();
    void escapePressed();

    // urlAllowed with the address's own host as the only allowed host: checks only its scheme,
    // port and characters.
    static bool urlAllowedForManifest(const juce::String& url, bool allowLocal);

    Card card() const { return state; }
    CardContent content() const;
    juce::String progressText() const;
    double progressFraction() const { return fraction; }
    const juce::File& installerFile() const { return installerPath; }
    bool isBusy() const;
    // Whether a worker thread is still running (its results may still be on their way).
    bool isWorking() const;
    Overlay* overlay() const { return cardComponent.get(); }

private:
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

    juce::String displayName() const;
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
    double fraction = 0.0;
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

    Connection connection;
    const unsigned int generation;
    const juce::WeakReference<UpdateChecker> owner;

private:
    void run() override;

    Work work;
};
} // namespace fennick::update
