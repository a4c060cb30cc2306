#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

// The order in which a screen reader meets the editor's elements, given as a list: the controls
// as Tab visits them (disabled ones included, so "Undo" is read as unavailable rather than
// missing), then the meters; or only the dialog that is open over them.
class ReadingOrder final : public juce::ComponentTraverser
{
public:
    explicit ReadingOrder(std::function<std::vector<juce::Component*>()> elements)
        : list(std::move(elements))
    {
    }

    juce::Component* getDefaultComponent(juce::Component*) override
    {
        const auto all = list();
        return all.empty() ? nullptr : all.front();
    }
    juce::Component* getNextComponent(juce::Component* current) override { return neighbour(current, 1); }
    juce::Component* getPreviousComponent(juce::Component* current) override
    {
        return neighbour(current, -1);
    }
    std::vector<juce::Component*> getAllComponents(juce::Component*) override { return list(); }

private:
    juce::Component* neighbour(juce::Component* current, int offset) const
    {
        const auto all = list();
        const auto at = std::find(all.begin(), all.end(), current);
        if (at == all.end())
            return nullptr;
        const auto index = std::distance(all.begin(), at) + offset;
        return index >= 0 && index < static_cast<std::ptrdiff_t>(all.size()) ? all[static_cast<size_t>(index)]
                                                                             : nullptr;
    }

    std::function<std::vector<juce::Component*>()> list;
};
