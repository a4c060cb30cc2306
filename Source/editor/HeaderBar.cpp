/*
 * Builds the header panel: eleven dark keys and the preset field, each placed and given a tooltip
 * from the editorlayout table. Every key reports its title through onKey, so the owner dispatches
 * by name, and key looks a key up by that same title. Only A and B are made selectable. tabOrder
 * puts the preset field between SAVE and PREVIOUS rather than in member order.
 */
#include "editor/HeaderBar.h"

#include "ui/scene/EditorLayout.h"

HeaderBar::HeaderBar(const vaziv::Fonts& fonts)
    : menuKey(fonts, "Menu", vaziv::Icon::Menu, {})
    , saveKey(fonts, "Save", vaziv::Icon::Save, {})
    , previousKey(fonts, "Previous preset", vaziv::Icon::Previous, {})
    , nextKey(fonts, "Next preset", vaziv::Icon::Next, {})
    , aKey(fonts, "A", vaziv::Icon::None, "A")
    , bKey(fonts, "B", vaziv::Icon::None, "B")
    , copyKey(fonts, "A>B", vaziv::Icon::None, "A>B")
    , undoKey(fonts, "Undo", vaziv::Icon::Undo, {})
    , redoKey(fonts, "Redo", vaziv::Icon::Redo, {})
    , settingsKey(fonts, "Settings", vaziv::Icon::Settings, {})
    , helpKey(fonts, "Help", vaziv::Icon::Help, {})
    , presetField(fonts)
{
    setInterceptsMouseClicks(false, true);

    // The table pairs each key with its layout box and tooltip words so one loop places them all.
    const std::pair<vaziv::DarkKey*, std::pair<editorlayout::Box, editorlayout::Words>> keys[] = {
        {&menuKey, {editorlayout::menuKey, editorlayout::menuWords}},
        {&saveKey, {editorlayout::saveKey, editorlayout::saveWords}},
        {&previousKey, {editorlayout::previousKey, editorlayout::previousWords}},
        {&nextKey, {editorlayout::nextKey, editorlayout::nextWords}},
        {&aKey, {editorlayout::aKey, editorlayout::aWords}},
        {&bKey, {editorlayout::bKey, editorlayout::bWords}},
        {&copyKey, {editorlayout::copyKey, editorlayout::copyWords}},
        {&undoKey, {editorlayout::undoKey, editorlayout::undoWords}},
        {&redoKey, {editorlayout::redoKey, editorlayout::redoWords}},
        {&settingsKey, {editorlayout::settingsKey, editorlayout::settingsWords}},
        {&helpKey, {editorlayout::helpKey, editorlayout::helpWords}}};
    for (const auto& [key, place] : keys)
    {
        addAndMakeVisible(*key);
        key->setBounds(place.first.bounds());
        key->setTooltip(place.second.text());
        // The title is captured once here; it is the string onKey receives, so a change of title
        // changes the name the owner must match.
        key->onClick = [this, name = key->getTitle()]
        {
            if (onKey)
                onKey(name);
        };
    }

    // Only the compare keys are selectable.
    aKey.selectable = bKey.selectable = true;

    addAndMakeVisible(presetField);
    presetField.setBounds(editorlayout::presetField.bounds());
    presetField.setTooltip(editorlayout::presetWords.text());
    presetField.onClick = [this]
    {
        if (onPresetField)
            onPresetField();
    };
}

std::vector<juce::Component*> HeaderBar::tabOrder()
{
    return {&menuKey, &saveKey, &presetField, &previousKey, &nextKey,     &aKey,
            &bKey,    &copyKey, &undoKey,     &redoKey,     &settingsKey, &helpKey};
}

vaziv::DarkKey& HeaderBar::key(const juce::String& name)
{
    for (auto* each : {&menuKey, &saveKey, &previousKey, &nextKey, &aKey, &bKey, &copyKey, &undoKey, &redoKey,
                       &settingsKey, &helpKey})
        if (each->getTitle() == name)
            return *each;
    // An unknown name asserts in debug builds and falls back to helpKey, so a reference is still
    // returned.
    jassertfalse;
    return helpKey;
}
