/*
 * Drives the update card through its states. A check fetches and opens the signed list, a download
 * writes the offered installer into a fresh folder and verifies it, and opening checks the file
 * again before handing it to the system. Each step runs as a Job on its own thread, using copies
 * of what it needs. Results reach the checker only through post, on the message thread, and post
 * drops any result whose generation has changed, so stopping or starting a job silences every
 * earlier one. The Overlay shows state, title, body and offer, read through facts.
 */
#include "update/UpdateChecker.h"

#include "state/DocumentReader.h"
#include "update/AddressRules.h"
#include "update/DownloadFolder.h"
#include "update/Handoff.h"
#include "update/UpdateOverlay.h"
#include <ProductIdentity.h>

#include <algorithm>
#include <vector>

namespace fennick::update
{
namespace
{
// Progress is posted at most about this often, apart from the first report and the one for the
// full size.
constexpr juce::uint32 progressIntervalMilliseconds = 79;

// Title shared by every failure that ends a check.
const juce::String couldNotCheck = "Couldn't check for updates";
} // namespace

//==============================================================================
UpdateChecker::Job::Job(Work workToRun, unsigned int startedGeneration,
                        juce::WeakReference<UpdateChecker> checker)
    : juce::Thread(juce::String(TOVAProduct::maker) + " updater")
    , generation(startedGeneration)
    , owner(std::move(checker))
    , work(std::move(workToRun))
{
}

UpdateChecker::Job::~Job()
{
    // Only stopped jobs are deleted (see Stragglers), so this returns at once.
    jassert(!isThreadRunning());
}

// Cancels the connection as well as signalling the thread, since a worker blocked in a request may
// not look at threadShouldExit; true once the thread has ended within the wait.
bool UpdateChecker::Job::stop(int milliseconds)
{
    signalThreadShouldExit();
    connection.cancel();
    return waitForThreadToExit(milliseconds);
}

void UpdateChecker::Job::run()
{
    work(*this);
}

//==============================================================================
UpdateChecker::UpdateChecker(const juce::String& product, const juce::String& version,
                             juce::Component& hostComponent, juce::LookAndFeel* cardLookAndFeel,
                             Service serviceToUse)
    : productKey(product)
    , thisVersion(version)
    , host(hostComponent)
    , lookAndFeel(cardLookAndFeel)
    , service(std::move(serviceToUse))
{
    // Listening to the host lets the card follow its size in componentMovedOrResized.
    host.addComponentListener(this);
}

UpdateChecker::~UpdateChecker()
{
    // The job is stopped before any member goes, so no worker runs against a half-destroyed
    // checker.
    stopJob();
    host.removeComponentListener(this);
    if (cardComponent != nullptr)
        host.removeChildComponent(cardComponent.get());
    cardComponent.reset();
    // Clearing the master reference nulls every weak reference, so results already queued by post
    // find no checker.
    masterReference.clear();
}

bool UpdateChecker::urlAllowedForManifest(const juce::String& url, bool allowLocal)
{
    // The allowed-host list is just the address's own host, so the manifest address is judged by
    // urlAllowed's other rules rather than by a list of hosts.
    return urlAllowed(url, juce::StringArray(hostOf(url)), allowLocal);
}

bool UpdateChecker::isWorking() const
{
    // True only while the current job's thread runs; a job that has finished stays in job until
    // the next start or stop.
    return job != nullptr && job->isThreadRunning();
}

bool UpdateChecker::isBusy() const
{
    // The card states during which a job is meant to be running; isWorking asks the thread itself.
    return state == Card::checking || state == Card::downloading || state == Card::verifying;
}

//==============================================================================
void UpdateChecker::checkNow()
{
    // A second check while one is running only brings the card back.
    if (isBusy())
    {
        showCard();
        return;
    }

    const auto current = Version::parse(thisVersion);
    // A build whose own version does not parse gets a message without any request being made.
    if (!current)
    {
        showMessage(couldNotCheck, "This build's version (" + thisVersion + ") is not a version number.");
        return;
    }

    // Clearing the last offer, hosts and installer path keeps a stale installer from being
    // downloaded or opened after a new check.
    offer = {};
    allowedHosts.clear();
    installerPath = juce::File();
    setCard(Card::checking);

    // The worker captures copies of everything it reads, so it never touches the checker outside
    // post.
    startJob(
        [address = service.manifestUrl, key = service.publicKey, platformKey = service.platformKey,
         osVersion = thisOsVersion(), product = productKey, current = *current](Job& worker)
        {
            // Nothing goes out to an address that could not be trusted anyway.
            auto got = urlAllowedForManifest(address, false) ? worker.connection.get(address, maxListBytes)
                                                             : Got{0, {}, network_text::notHttps};
            // A cancelled request ends silently; whoever stopped the job has already set the card.
            if (worker.connection.isCancelled())
                return;

            // Any status other than 200, or any error text, counts as no usable answer.
            if (got.status != 200 || got.error.isNotEmpty())
            {
                post(worker,
                     [error = got.error](UpdateChecker& checker)
                     {
                         // The sentence names the missing answer itself; the reason says why once.
                         const auto reason =
                             error == network_text::noAnswer ? network_text::noAnswerReason : error;
                         checker.showMessage(
                             couldNotCheck,
                             "No answer from the update server (" + reason +
                                 "). Check your internet connection and try again, or get the latest "
                                 "version from the download page.");
                     });
                return;
            }

            const auto text = tova::document::decodeUtf8(got.body.getData(), got.body.getSize());
            // Text that is not valid UTF-8 becomes empty, which is not a JSON object, so
            // openManifest refuses it as not a list.
            auto opened = openManifest(text.value_or(juce::String()), key, false);
            if (!opened.accepted())
            {
                post(worker,
                     [message = opened.message](UpdateChecker& checker)
                     {
                         checker.showMessage(couldNotCheck,
                                             "The update information could not be verified (" + message +
                                                 "), so nothing was downloaded. Please get the latest "
                                                 "version from the download page.");
                     });
                return;
            }

            // The allowed hosts travel with the verdict because startDownload later checks the
            // installer address against them.
            auto verdict = evaluate(opened.manifest, product, current, platformKey, osVersion);
            post(worker, [verdict, hosts = opened.manifest.allowedHosts, platformKey,
                          osVersion](UpdateChecker& checker)
                 { checker.takeVerdict(verdict, hosts, platformKey, osVersion); });
        });
}

void UpdateChecker::takeVerdict(const Verdict& verdict, const juce::StringArray& hosts,
                                const juce::String& platformKey, const std::optional<Version>& osVersion)
{
    // Hosts and offer are kept for every verdict kind, so a message card can still open the listed
    // page.
    allowedHosts = hosts;
    offer = {verdict.name,    verdict.notes,      verdict.page,
             verdict.version, verdict.installers, verdict.installer};

    const auto system = systemNameOf(platformKey);
    switch (verdict.kind)
    {
        case VerdictKind::updateAvailable:
            setCard(Card::updateAvailable);
            break;
        case VerdictKind::noInstallerForPlatform:
            showMessage("Version " + offeredVersion() + " is available",
                        "There is no installer for " + system +
                            " in this update yet. Please get it from the download page.");
            break;
        // The minimum comes from the chosen installer; when this computer's version is unknown,
        // its clause is left out.
        case VerdictKind::systemTooOld:
            showMessage(
                "Version " + offeredVersion() + " needs a newer " + system,
                "It needs " + system + " " + offer.installer.minOs + " or later" +
                    (osVersion ? ", and this computer has " + osVersion->toString() : juce::String()) +
                    ". The version you have keeps working.");
            break;
        case VerdictKind::upToDate:
        // A product missing from the list is shown as up to date.
        case VerdictKind::notListed:
            setCard(Card::upToDate);
            break;
    }
}

//==============================================================================
void UpdateChecker::startDownload()
{
    // Decided on the message thread, before the job starts, against the hosts of the last accepted
    // list; the worker only reports the refusal.
    const auto allowed = urlAllowed(offer.installer.url, allowedHosts, false);
    // Resetting the count makes progress start from zero for this download.
    downloaded = 0;
    setCard(Card::downloading);

    startJob(
        [allowed, installer = offer.installer, root = service.downloadRoot, product = productKey,
         fileName = installerFileName(productKey, offeredVersion(), service.platformKey)](Job& worker)
        {
            if (!allowed)
            {
                post(worker,
                     [](UpdateChecker& checker) {
                         checker.showMessage("Download refused",
                                             "The installer's address is not one we trust.");
                     });
                return;
            }

            // Shared by each failure after the folder step; it only posts a message and leaves
            // cleanup to the caller.
            const auto didNotFinish = [&worker](const juce::String& error)
            {
                post(worker,
                     [error](UpdateChecker& checker)
                     {
                         checker.showMessage(
                             "The download didn't finish",
                             "The update could not be downloaded (" + error +
                                 "). Nothing was installed. Try again, or get the installer from the "
                                 "download page.");
                     });
            };

            const auto folder = makeDownloadFolder(root, product);
            // A failure here names the download root, since no folder of this download exists yet.
            if (!folder)
            {
                didNotFinish("could not write to " + root.getFullPathName());
                return;
            }

            const auto file = folder->getChildFile(fileName);
            auto lastReport = juce::Time::getMillisecondCounter();
            auto reported = false;
            // The callback answers false once the thread is asked to exit, so a stop can end a
            // download between chunks.
            const auto got = worker.connection.download(
                installer.url, file, installer.size,
                [&](juce::int64 total)
                {
                    if (worker.threadShouldExit())
                        return false;
                    const auto now = juce::Time::getMillisecondCounter();
                    // Unsigned millisecond arithmetic: with lastReport 1000, a call at 1050 gives
                    // 50 and is skipped, while one at 1080 gives 80 and is posted.
                    if (!reported || now - lastReport > progressIntervalMilliseconds ||
                        total == installer.size)
                    {
                        reported = true;
                        lastReport = now;
                        post(worker, [total](UpdateChecker& checker) { checker.showProgress(total); });
                    }
                    return true;
                });

            if (worker.connection.isCancelled())
            {
                // The folder and any partial file are removed, and nothing is posted, because the
                // stop already set the card.
                folder->deleteRecursively(false);
                return;
            }
            if (got.status != 200 || got.error.isNotEmpty())
            {
                // The partial file goes with its folder before the failure is shown.
                folder->deleteRecursively(false);
                didNotFinish(got.error);
                return;
            }

            // Posted before the hash check so the card shows verifying while it runs.
            post(worker, [](UpdateChecker& checker) { checker.setCard(Card::verifying); });
            if (matchesList(file, installer.size, installer.sha256))
            {
                post(worker,
                     [file](UpdateChecker& checker)
                     {
                         // installerPath is set only for a file that matched the signed size and
                         // sha256.
                         checker.installerPath = file;
                         checker.setCard(Card::readyToInstall);
                     });
                return;
            }
            folder->deleteRecursively(false);
            post(worker, [](UpdateChecker& checker) { checker.hashRefused(); });
        });
}

void UpdateChecker::showProgress(juce::int64 total)
{
    downloaded = total;
    // The card may not exist yet, in which case only the count is kept.
    if (cardComponent != nullptr)
        cardComponent->refreshProgress();
}

void UpdateChecker::openInstaller()
{
    setCard(Card::verifying);
    startJob(
        [file = installerPath, installer = offer.installer](Job& worker)
        {
            // The file is checked again because it sat on disk between the download and this
            // click.
            if (!matchesList(file, installer.size, installer.sha256))
            {
                post(worker,
                     [file](UpdateChecker& checker)
                     {
                         // On a mismatch the whole download folder is deleted, on the message
                         // thread.
                         file.getParentDirectory().deleteRecursively(false);
                         checker.installerPath = juce::File();
                         checker.hashRefused();
                     });
                return;
            }

            // Checked a moment ago and kept in a folder only this user can write to.
            const auto error = launchInstaller(file);
            post(worker,
                 [error, file](UpdateChecker& checker)
                 {
                     // An empty error means the system took the file.
                     if (error.isEmpty())
                     {
                         checker.setCard(Card::installerOpen);
                         return;
                     }
                     const auto words =
                         handoffWords(checker.offer.name, checker.offeredVersion(), file.getFileName());
                     checker.showMessage(words.failedTitle,
                                         error + ". It is saved at " + file.getFullPathName() +
                                             " -- you can open it from there, or get it from the "
                                             "download page.");
                 });
        });
}

void UpdateChecker::hashRefused()
{
    showMessage(
        "The download could not be verified",
        "It did not match the signed update information, so it was deleted and not opened. Try again, or "
        "get the installer from the download page.");
}

void UpdateChecker::openDownloadPage() const
{
    juce::URL(offer.page.startsWith("https://") ? offer.page : juce::String(TOVAProduct::makerAddress))
        .launchInDefaultBrowser();
}

//==============================================================================
void UpdateChecker::primaryClicked()
{
    // Starting a download or opening the installer returns without hiding, because the new job has
    // already set its own card.
    switch (state)
    {
        case Card::updateAvailable:
            startDownload();
            return;
        case Card::readyToInstall:
            openInstaller();
            return;
        case Card::message:
            openDownloadPage();
            break;
        case Card::checking:
        case Card::downloading:
        case Card::verifying:
            // Pressing the button while busy cancels the job, then hides the card.
            stopJob();
            break;
        case Card::hidden:
        case Card::upToDate:
        case Card::installerOpen:
            break;
    }
    hide();
}

void UpdateChecker::secondaryClicked()
{
    // Cancels a running job before hiding, so its later results are dropped.
    if (isBusy())
        stopJob();
    hide();
}

void UpdateChecker::escapePressed()
{
    // Escape acts as the secondary button when the card has one; without one it is ignored while
    // verifying, and otherwise cancels any job and hides.
    if (content().secondary.isNotEmpty())
        secondaryClicked();
    else if (state == Card::verifying)
        return;
    else
    {
        if (isBusy())
            stopJob();
        hide();
    }
}

void UpdateChecker::hide()
{
    setCard(Card::hidden);
}

//==============================================================================
void UpdateChecker::startJob(Work work)
{
    // Stopping the previous job and then raising generation again means no earlier result can
    // reach the checker; with generation 4 and a job running, stopJob makes it 5 and the new job
    // gets 6.
    stopJob();
    ++generation;
    // The job holds only a weak reference to the checker, so it never keeps the checker alive.
    job = std::make_unique<Job>(std::move(work), generation, self);
    job->startThread();
}

// A thread must never outlive the object it runs in, and the message thread must not wait for a
// worker without limit (the framework's streams give up on a silent server by themselves, but a
// stuck file system may not). A worker that has not stopped in time is kept here until its
// thread returns; each later stop deletes those that have.
class UpdateChecker::Stragglers
{
public:
    static Stragglers& instance()
    {
        // A function-local static, destroyed at program exit, when its destructor makes a last
        // attempt to stop what remains.
        static Stragglers stragglers;
        return stragglers;
    }

    void keep(std::unique_ptr<Job> straggler)
    {
        juce::Logger::writeToLog(straggler->getThreadName() + ": a worker did not stop within " +
                                 juce::String(stopWaitMilliseconds) + " ms; it is left to finish by itself");
        jobs.push_back(std::move(straggler));
    }

    void deleteFinished()
    {
        // Only jobs whose threads have returned are deleted, so no destructor here waits.
        jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                                  [](const auto& straggler) { return !straggler->isThreadRunning(); }),
                   jobs.end());
    }

    ~Stragglers()
    {
        // At exit a worker that still runs keeps its object: it is left, not deleted under it.
        for (auto& straggler : jobs)
            if (!straggler->stop(stopWaitMilliseconds))
                static_cast<void>(straggler.release());
    }

private:
    std::vector<std::unique_ptr<Job>> jobs;
};

void UpdateChecker::stopJob()
{
    // Stragglers that have finished since the last stop are deleted first.
    Stragglers::instance().deleteFinished();
    if (job == nullptr)
        return;
    // A job that will not stop in time is handed to Stragglers rather than deleted while its
    // thread still runs.
    if (!job->stop(stopWaitMilliseconds))
        Stragglers::instance().keep(std::move(job));
    job.reset();
    // Raised only when a job existed, so results already queued by that job are dropped.
    ++generation;
}

void UpdateChecker::post(Job& worker, Result result)
{
    // The weak reference and the generation are both checked when the result is delivered, not
    // when it is posted.
    juce::MessageManager::callAsync(
        [owner = worker.owner, generation = worker.generation, result = std::move(result)]
        {
            if (auto* checker = owner.get(); checker != nullptr && checker->generation == generation)
                result(*checker);
        });
}

//==============================================================================
void UpdateChecker::setCard(Card newState)
{
    state = newState;
    showCard();
}

void UpdateChecker::showMessage(const juce::String& newTitle, const juce::String& newBody)
{
    title = newTitle;
    body = newBody;
    setCard(Card::message);
}

void UpdateChecker::showCard()
{
    if (cardComponent == nullptr)
    {
        // The overlay is made on first use, and the look-and-feel is applied only then.
        cardComponent = std::make_unique<Overlay>(*this);
        if (lookAndFeel != nullptr)
            cardComponent->setLookAndFeel(lookAndFeel);
    }

    if (state == Card::hidden)
    {
        // Hiding keeps the overlay and its parent; it is only made invisible.
        cardComponent->setVisible(false);
        return;
    }

    // The overlay is added to the host only once and then reused.
    if (cardComponent->getParentComponent() != &host)
        host.addChildComponent(cardComponent.get());
    cardComponent->setBounds(host.getLocalBounds());
    cardComponent->setVisible(true);
    // Brought to the front with keyboard focus, so the card takes key presses such as escape.
    cardComponent->toFront(true);
    cardComponent->reconfigure();
}

void UpdateChecker::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    // Only a resize changes the bounds; a move keeps the card covering the host's local area.
    if (wasResized && cardComponent != nullptr)
        cardComponent->setBounds(host.getLocalBounds());
}

//==============================================================================
juce::String UpdateChecker::offeredVersion() const
{
    // Empty until a verdict has set an offer with a version.
    return offer.version ? offer.version->toString() : juce::String();
}

CardFacts UpdateChecker::facts() const
{
    // The values follow the order of CardFacts' fields, so a change to that struct must be matched
    // here.
    return {
        offer.name, offeredVersion(), thisVersion,         offer.notes, installerPath.getFileName(), title,
        body,       downloaded,       offer.installer.size};
}
} // namespace fennick::update
