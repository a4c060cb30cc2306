/*
 * Turns ID=VALUE text into a parameter ID and a normalised value, checked against the processor's
 * ranged parameters, and sets such values on a processor. parse splits at the first '=' and finds
 * the parameter regardless of case. It then reads the value as one of the parameter's value texts
 * when the parameter is discrete, or as a number with an optional unit otherwise. Each error
 * throws a RenderError whose sentence names what would be accepted.
 */
#include "ParameterChange.h"

#include "RenderError.h"

namespace trillix::render
{
namespace
{
// IDs are compared ignoring case, and the first ranged parameter that matches wins; parameters
// that are not ranged are never found.
juce::RangedAudioParameter* findParameter(const juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            if (ranged->getParameterID().equalsIgnoreCase(id))
                return ranged;
    return nullptr;
}

juce::String parameterList(const juce::AudioProcessor& processor)
{
    juce::StringArray ids;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            ids.add(ranged->getParameterID());
    // The IDs are joined as "a, b and c"; a single ID comes back alone, and none gives an empty
    // string.
    if (ids.size() < 2)
        return ids.joinIntoString("");
    const auto last = ids[ids.size() - 1];
    ids.remove(ids.size() - 1);
    return ids.joinIntoString(", ") + " and " + last;
}

// "a", "b" or "c": the texts a discrete parameter accepts.
juce::String choiceList(const juce::StringArray& texts)
{
    juce::String list;
    for (int i = 0; i < texts.size(); ++i)
    {
        if (i > 0)
            list << (i == texts.size() - 1 ? " or " : ", ");
        list << quoted(texts[i]);
    }
    return list;
}

juce::String withoutQuotes(const juce::String& text)
{
    // Strips one pair of matching double or single quotes and trims again, so chip=' 80% ' reads
    // as 80%.
    const auto trimmed = text.trim();
    for (auto quote : {'"', '\''})
        if (trimmed.length() >= 2 && trimmed.startsWithChar(quote) && trimmed.endsWithChar(quote))
            return trimmed.substring(1, trimmed.length() - 1).trim();
    return trimmed;
}

float discreteValue(const juce::RangedAudioParameter& parameter, const juce::String& text)
{
    const auto texts = parameter.getAllValueStrings();
    // The match ignores case, and the parameter's own spelling is then passed to getValueForText,
    // so handheld finds Handheld.
    for (int i = 0; i < texts.size(); ++i)
        if (texts[i].equalsIgnoreCase(text))
            return parameter.getValueForText(texts[i]);
    throw RenderError(quoted(text) + " is not a value of " + parameter.getParameterID() + "; choose " +
                      choiceList(texts) + ".");
}

// The length of the number at the start of the text ("-6.5" in "-6.5 dB"), 0 when there is none.
int numberLength(const juce::String& text)
{
    int i = 0;
    if (text[i] == '+' || text[i] == '-')
        ++i;
    int digits = 0;
    for (; juce::CharacterFunctions::isDigit(text[i]); ++i)
        ++digits;
    // A fraction counts too: "-.5" gives 3, while "-" or "." alone has no digits and gives 0.
    if (text[i] == '.')
        for (++i; juce::CharacterFunctions::isDigit(text[i]); ++i)
            ++digits;
    return digits > 0 ? i : 0;
}

float continuousValue(const juce::RangedAudioParameter& parameter, const juce::String& text)
{
    const auto id = parameter.getParameterID();
    const auto length = numberLength(text);
    const auto unit = text.substring(length).trim();
    const auto label = parameter.getLabel();
    // What follows the number must be empty or equal to the label, ignoring case. With label dB,
    // "-6.5 dB" and "-6.5" pass while "-6.5 Hz" throws, and the message shows the default value as
    // an example.
    if (length == 0 || !(unit.isEmpty() || unit.equalsIgnoreCase(label)))
        throw RenderError(quoted(text) + " is not a value of " + id + "; give a number" +
                          (label.isEmpty() ? "" : " in " + label) + ", such as " +
                          quoted(parameter.getText(parameter.getDefaultValue(), 0)) + ".");

    // The parameter's texts at the two ends of its range give the range in the units the
    // user typed, whatever the parameter's own scaling.
    const auto lowestText = parameter.getText(0.0f, 0);
    const auto highestText = parameter.getText(1.0f, 0);
    // Only the numeric part of the typed text is used here, and the end texts are read by their
    // leading numbers.
    const auto typed = text.substring(0, length).getDoubleValue();
    const auto lowest = lowestText.getDoubleValue();
    const auto highest = highestText.getDoubleValue();
    // The min and max allow for ranges whose texts run downwards; with ends "-60 dB" and "12 dB",
    // -6.5 passes and 20 throws.
    if (typed < std::min(lowest, highest) || typed > std::max(lowest, highest))
        throw RenderError(quoted(text) + " is out of range for " + id + ", which goes from " + lowestText +
                          " to " + highestText + ".");
    // The whole text, unit included, goes to the parameter's own parser to get the normalised
    // value.
    return parameter.getValueForText(text);
}
} // namespace

ParameterChange ParameterChange::parse(const juce::String& assignment, const juce::AudioProcessor& processor)
{
    // The split uses only the first '=', so everything after it belongs to the value.
    if (!assignment.containsChar('='))
        throw RenderError(quoted(assignment) + " sets no value; write it as ID=VALUE, such as chip=80%.");

    const auto id = assignment.upToFirstOccurrenceOf("=", false, false).trim();
    const auto text = withoutQuotes(assignment.fromFirstOccurrenceOf("=", false, false));
    const auto* parameter = findParameter(processor, id);
    if (parameter == nullptr)
        throw RenderError("There is no parameter called " + quoted(id) + "; the parameters are " +
                          parameterList(processor) + ".");

    const auto value =
        parameter->isDiscrete() ? discreteValue(*parameter, text) : continuousValue(*parameter, text);
    // The parameter's own ID is stored, not the spelling the user typed.
    return {parameter->getParameterID(), value};
}

void ParameterChange::applyTo(juce::AudioProcessor& processor) const
{
    // An ID that is not found on this processor is skipped without an error.
    if (auto* parameter = findParameter(processor, id))
        parameter->setValueNotifyingHost(normalisedValue);
}

std::vector<ParameterChange> parseChanges(const juce::StringArray& assignments,
                                          const juce::AudioProcessor& processor)
{
    std::vector<ParameterChange> changes;
    // The first bad assignment throws, so either every change is returned or none is.
    for (const auto& assignment : assignments)
        changes.push_back(ParameterChange::parse(assignment, processor));
    return changes;
}
} // namespace trillix::render
