#pragma once

#include "PluginProcessor.h"
#include "editor/VazivEditor.h"
#include "support/ProcessorHarness.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace trillix::test
{
// Whether windows can be shown: tests that click, type and open menus need an X display
// (scripts/test.sh runs the tests on a virtual one).
bool hasDisplay();

// The real processor with the real editor from createEditor(), in a home folder of its own, shown
// on the desktop so that mouse and key events travel the framework's own path from the window.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void openEditor();
    void closeEditor();

    VazivEditor& editor() { return *view; }
    TOVAProcessor& processor() { return harness.processor(); }

    // Mouse and keys through the window's peer, at points in the editor's own coordinates.
    void press(juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    void release(juce::Point<float> at);
    void click(juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    void doubleClick(juce::Point<float> at);
    void drag(juce::Point<float> from, juce::Point<float> to, int steps);
    void wheel(juce::Point<float> at, float deltaY);
    bool key(const juce::KeyPress& keyPress);
    // The centre of a control, in the editor's coordinates.
    juce::Point<float> centreOf(juce::Component& control);

    // Runs the message loop for a while (menus opening, clicks arriving, timers).
    void pump(int milliseconds = 50);
    // Closes menus and alerts a test opened.
    void dismissMenus();

    ScopedHome home;
    ProcessorHarness harness;
    std::unique_ptr<VazivEditor> view;

private:
    juce::int64 eventTime();
    juce::int64 time = 0;
};
} // namespace trillix::test
