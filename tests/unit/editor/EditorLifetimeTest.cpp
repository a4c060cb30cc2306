/*
 * Checks that closing the editor while a menu, an alert or a file dialog is open leaves no window,
 * modal component or dialog process behind, and that editors can be created and destroyed many
 * times while another thread runs the processor's audio. The fixture-based tests open something
 * through the editor, close the editor and compare modal and desktop-window counts against those
 * taken before. They then reopen the editor so that the next step and the fixture's teardown still
 * have one. A file dialog counts either as a modal component or, where a desktop dialog program is
 * installed, as a live process found under /proc.
 */
#include "EditorFixture.h"

#include "support/Signals.h"

#include <atomic>
#include <thread>

namespace
{
using trillix::test::EditorFixture;

// The tests read a count above zero as something the editor opened still showing.
int openModals()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

// Where the desktop has a dialog program (zenity, kdialog), the framework runs it for a file
// dialog instead of opening its own window.
bool isDialogProgram(const juce::String& name)
{
    return name == "zenity" || name == "kdialog";
}

// Only these two binary folders are searched, not PATH, so a dialog program installed elsewhere
// makes the test expect the framework's own dialog.
bool dialogProgramInstalled()
{
    for (const auto* folder : {"/usr/bin", "/usr/local/bin"})
        for (const auto* name : {"zenity", "kdialog"})
            if (juce::File(folder).getChildFile(name).existsAsFile())
                return true;
    return false;
}

// Dialog programs on screen: a killed one that the framework has not reaped yet (a zombie) is not.
int runningDialogPrograms()
{
    int running = 0;
    // Every directory under /proc is visited, not only process ones; a directory without a comm
    // file yields an empty name and never counts.
    for (const auto& entry :
         juce::RangedDirectoryIterator(juce::File("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto process = entry.getFile();
        // The state letter follows the last closing parenthesis in stat, because the command name
        // before it sits in parentheses and may contain one itself; a Z there marks a zombie.
        const auto state =
            process.getChildFile("stat").loadFileAsString().fromLastOccurrenceOf(")", false, false);
        if (isDialogProgram(process.getChildFile("comm").loadFileAsString().trim()) &&
            !state.trimStart().startsWith("Z"))
            ++running;
    }
    return running;
}

class EditorLifetime : public EditorFixture
{
protected:
    // Closing the editor with something open over it leaves no window, modal state or callback.
    void expectClosingLeavesNothing(const std::function<void()>& open)
    {
        // The editor's own window is included here, so one fewer window is expected once it has
        // closed.
        const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
        open();
        pump(100);
        EXPECT_GT(openModals(), 0) << "nothing was opened";
        closeEditor();
        pump(100);
        EXPECT_EQ(openModals(), 0);
        EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), windowsBefore - 1)
            << "a window was left behind";
        // Reopened so the next call and the fixture's teardown have an editor to work with.
        openEditor();
    }
};

TEST_F(EditorLifetime, ClosingWithAMenuOpenLeavesNothing)
{
    expectClosingLeavesNothing([this] { editor().showPresetMenu(true, editor().headerKey("Menu")); });
    expectClosingLeavesNothing([this] { editor().showSettingsMenu(); });
    expectClosingLeavesNothing([this] { editor().showLearnMenu("chip"); });
}

TEST_F(EditorLifetime, ClosingWithAnAlertOpenLeavesNothing)
{
    expectClosingLeavesNothing([this] { editor().showAbout(); });
}

TEST_F(EditorLifetime, ClosingWithAFileDialogOpenLeavesNothing)
{
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    const int programsBefore = runningDialogPrograms();
    const bool external = dialogProgramInstalled();
    // Waits for the kind of dialog this machine would show: a new dialog process if a program is
    // installed, otherwise a modal component.
    const auto opened = [&]
    { return external ? runningDialogPrograms() > programsBefore : openModals() > 0; };
    editor().launchLoadChooser();
    // Polls for up to five seconds in 100 ms steps, since an external program takes time to start.
    for (int waited = 0; waited < 5000 && !opened(); waited += 100)
        pump(100);
    ASSERT_NE(editor().getFileChooser(), nullptr);
    EXPECT_TRUE(opened())
        << (external ? "the desktop's dialog program did not start"
                     : "no dialog appeared (the framework's own one, as there is no dialog program)");
    closeEditor();
    // Once the editor is gone, the dialog process gets up to five more seconds to end, then 300 ms
    // more before the final counts.
    for (int waited = 0; waited < 5000 && runningDialogPrograms() > programsBefore; waited += 100)
        pump(100);
    pump(300);
    EXPECT_EQ(openModals(), 0);
    EXPECT_EQ(runningDialogPrograms(), programsBefore) << "the dialog outlived the editor";
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), windowsBefore - 1);
    openEditor();
}

// Hosts open and close editors while the audio keeps running on its own thread. No window is
// needed for this, so it also runs in the sanitizer builds, which have no display.
TEST(EditorLifetimeWithAudio, TwoHundredOpenAndCloseCyclesWhileAudioRuns)
{
    // No fixture here: the processor is prepared without any window, so this test needs no
    // display.
    trillix::test::ScopedHome home;
    trillix::test::ProcessorHarness harness;
    harness.prepare(48000.0, 512);
    auto& processor = harness.processor();

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    // The audio thread renders the same 512-sample stereo tone block after block until running is
    // cleared, while the main thread creates and destroys editors.
    std::thread audio(
        [&]
        {
            auto tone = trillix::test::toBuffer(trillix::test::sine(330.0, 48000.0, 512, 0.5f), 2);
            juce::AudioBuffer<float> block(2, 512);
            juce::MidiBuffer midi;
            while (running.load())
            {
                block.makeCopyOf(tone, true);
                processor.processBlock(block, midi);
                blocks.fetch_add(1);
            }
        });

    for (int cycle = 0; cycle < 200; ++cycle)
    {
        // Each cycle builds an editor that is destroyed at the end of the loop body; the calls in
        // between drive its timer, a learn pick and a rescale.
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
        auto& view = dynamic_cast<VazivEditor&>(*editor);
        view.timerCallback();
        // Every 20th editor chooses learn on a parameter before it is destroyed; the last check
        // requires the learn state to be Idle after all of them.
        if (cycle % 20 == 0)
            view.learnChosen("echo", VazivEditor::learnItem);
        if (cycle % 50 == 0)
            view.setScale(1.5f);
        // Every tenth cycle runs the message loop for 20 ms, the others for 1 ms, so messages left
        // by earlier editors are delivered between cycles.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(cycle % 10 == 0 ? 20 : 1);
    }
    // The thread is stopped and joined before the processor goes out of scope with the harness.
    running.store(false);
    audio.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_EQ(processor.getMidiLearn().getState(), MidiLearnManager::State::Idle);
}
} // namespace
