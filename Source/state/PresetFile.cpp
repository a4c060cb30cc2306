/*
 * Saves, validates and loads user preset files as XML documents. save asks the processor for its
 * settings document, stamps it with the product, format and preset-name attributes, and writes it
 * next to any missing folders it creates. check runs a fixed series of tests and stops at the
 * first failure with a sentence naming the file: extension, existence, size, a capped read, UTF-8
 * decoding and parsing, a closed root, the product tag, and at least one numeric setting. load
 * runs check, then hands the parsed document to the processor under the file's name.
 */
#include "state/PresetFile.h"

#include "state/DocumentReader.h"
#include <ProductIdentity.h>

namespace TOVAPresetFile
{
namespace
{
const juce::String productId{TOVAProduct::key};
const juce::String productName{TOVAProduct::name};
// hasNumericSetting accepts a value made only of these characters, such as "0.5" or "-1e-3".
const juce::String numberCharacters{"0123456789.-+eE"};

juce::String quoted(const juce::File& file)
{
    return "\"" + file.getFileName() + "\"";
}

Outcome failure(const juce::File& file, const juce::String& message)
{
    return {false, message, file};
}

Outcome notLoaded(const juce::File& file, const juce::String& reason)
{
    // For example: "a.preset" is empty, so it was not loaded.
    return failure(file, quoted(file) + " is " + reason + ", so it was not loaded.");
}

bool isAsciiLetterOrDigit(juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// An extension the user meant as one: a dot and 1 to 15 ASCII letters or digits.
bool isReplaceableExtension(const juce::String& ext)
{
    // The length includes the dot, so 2 to 16 means 1 to 15 characters after it. ".txt" qualifies,
    // but an extension containing a space or a non-ASCII letter does not.
    if (ext.length() < 2 || ext.length() > 16 || !ext.startsWithChar('.'))
        return false;
    for (int i = 1; i < ext.length(); ++i)
        if (!isAsciiLetterOrDigit(ext[i]))
            return false;
    return true;
}

// A file cut short may still parse; its last tag shows whether the root was closed.
bool endsWithRootClose(const juce::String& text, const juce::XmlElement& root)
{
    const auto trimmed = text.trimEnd();
    // "/>" can close the root only when the root has no child elements. A root with children must
    // end in its own closing tag.
    return trimmed.endsWith("</" + root.getTagName() + ">") ||
           (root.getFirstChildElement() == nullptr && trimmed.endsWith("/>"));
}

bool isForThisProduct(const juce::XmlElement& root)
{
    const auto product = root.getStringAttribute("product");
    // The root tag must be the product key. The product attribute may be missing, but when present
    // it must match.
    return root.hasTagName(productId) && (product.isEmpty() || product == productId);
}

juce::String otherProductReason(const juce::XmlElement& root)
{
    // The friendlier productName is preferred, then product. When both are empty, the message says
    // only that it is not this product's preset.
    const auto other = root.hasAttribute("productName") ? root.getStringAttribute("productName")
                                                        : root.getStringAttribute("product");
    return other.isNotEmpty() ? "a preset for " + other : "not a " + productName + " preset";
}

bool hasNumericSetting(const juce::XmlElement& root)
{
    // Requires a PARAM child with a non-empty id whose trimmed value consists only of number
    // characters.
    for (const auto* parameter : root.getChildWithTagNameIterator("PARAM"))
    {
        const auto value = parameter->getStringAttribute("value").trim();
        if (parameter->getStringAttribute("id").isNotEmpty() && value.isNotEmpty() &&
            value.containsOnly(numberCharacters))
            return true;
    }
    return false;
}

// Reads at most one byte past the limit, so a file that grew after its size was checked is
// still recognised as too large without reading all of it.
juce::MemoryBlock readLimited(const juce::File& file)
{
    juce::MemoryBlock bytes;
    juce::FileInputStream in(file);
    // When the file cannot be opened, the block stays empty.
    if (in.openedOk())
        in.readIntoMemoryBlock(bytes, static_cast<ssize_t>(maximumBytes + 1));
    return bytes;
}
} // namespace

juce::File defaultFolder()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile(TOVAProduct::maker)
        .getChildFile(TOVAProduct::key)
        .getChildFile("Presets");
}

juce::File ensureDefaultFolder()
{
    auto folder = defaultFolder();
    (void)folder.createDirectory();
    return folder;
}

bool hasPresetExtension(const juce::File& file)
{
    // The comparison ignores case, so an upper-case spelling of the extension also counts.
    return file.getFileExtension().equalsIgnoreCase(extension);
}

juce::File withExtension(const juce::File& file)
{
    // A default File, meaning nothing was chosen, passes through unchanged so save can report it.
    if (file == juce::File() || hasPresetExtension(file))
        return file;
    // "song.txt" becomes "song" plus the preset extension. A name whose extension does not qualify
    // keeps it and gets the extension appended.
    if (isReplaceableExtension(file.getFileExtension()))
        return file.getSiblingFile(file.getFileNameWithoutExtension() + extension);
    return file.getSiblingFile(file.getFileName() + extension);
}

juce::String suggestedFileName(const juce::String& presetName)
{
    // Only the title after the last " / " is used, so "Voice / Demo Scene" suggests "Demo Scene".
    // A name that becomes empty after cleaning falls back to "My preset".
    const auto title =
        presetName.contains(" / ") ? presetName.fromLastOccurrenceOf(" / ", false, false) : presetName;
    const auto legal = juce::File::createLegalFileName(title.trim());
    return legal.isNotEmpty() ? legal : juce::String("My preset");
}

Outcome save(Holder& processor, const juce::File& requested)
{
    const auto file = withExtension(requested);
    if (file == juce::File())
        return failure(file, "No file was chosen.");

    const auto document = processor.userPresetXml();
    if (document == nullptr)
        return failure(file, "The settings could not be read.");

    // These attributes are set after the processor builds the document and overwrite any of the
    // same name. presetName follows the file name actually written.
    document->setAttribute("product", productId);
    document->setAttribute("productName", productName);
    document->setAttribute("presetFormat", 1);
    document->setAttribute("presetName", file.getFileNameWithoutExtension());

    const auto folder = file.getParentDirectory();
    // createDirectory also creates missing parent folders.
    if (!folder.isDirectory() && !folder.createDirectory())
        return failure(file, "The folder " + folder.getFullPathName() + " could not be created.");

    if (!document->writeTo(file))
        return failure(file, "The preset could not be written to " + file.getFullPathName() +
                                 ". Check that the folder is not read-only.");

    // The processor's preset name changes only after the write succeeded.
    processor.setUserPresetName(file.getFileNameWithoutExtension());
    return {true, {}, file};
}

Outcome check(const juce::File& file, std::unique_ptr<juce::XmlElement>* document)
{
    if (!hasPresetExtension(file))
        return failure(file, quoted(file) + " is not a " + productName + " preset. " + productName +
                                 " presets end in " + extension + ".");

    if (!file.existsAsFile())
        return failure(file, quoted(file) + " could not be found.");

    const auto size = file.getSize();
    // The size is checked before reading so a huge file is never read. The read below checks again
    // in case the file grew meanwhile.
    if (size <= 0)
        return notLoaded(file, "empty");
    if (size > maximumBytes)
        return notLoaded(file, "too large to be a preset");

    const auto bytes = readLimited(file);
    if (bytes.getSize() > static_cast<size_t>(maximumBytes))
        return notLoaded(file, "too large to be a preset");

    const auto text = tova::document::decodeUtf8(bytes.getData(), bytes.getSize());
    // When decoding fails, no parse is tried and root stays null, so text is dereferenced only
    // once it holds a value.
    auto root = text ? tova::document::parse(*text) : nullptr;
    if (root == nullptr || !endsWithRootClose(*text, *root))
        return notLoaded(file, "damaged or incomplete");

    if (!isForThisProduct(*root))
        return notLoaded(file, otherProductReason(*root));

    // A well-formed file for this product that has no usable settings gets its own message.
    if (!hasNumericSetting(*root))
        return failure(file,
                       quoted(file) + " has no " + productName + " settings in it, so it was not loaded.");

    // The document is handed over only after every test has passed.
    if (document != nullptr)
        *document = std::move(root);
    return {true, {}, file};
}

Outcome load(Holder& processor, const juce::File& file)
{
    std::unique_ptr<juce::XmlElement> document;
    auto outcome = check(file, &document);
    if (!outcome.ok)
        return outcome;

    // The processor can still reject the document, and its refusal is reported as the file not
    // being a preset. On success, check's outcome is returned.
    if (!processor.loadUserPresetState(*document, file.getFileNameWithoutExtension()))
        return notLoaded(file, "not a " + productName + " preset");
    return outcome;
}
} // namespace TOVAPresetFile
