/*
 * Implements the shared plug-in base: parameters stored by index behind range checks, fixed-length
 * name and display texts, a program name, chunk save and load, and capability strings. The
 * constructor draws the two dither words as the unit is built.
 */
#include "effects/UnitBase.h"

#include "effects/Dither.h"

#include <ProductIdentity.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace fennick::units
{
namespace
{
// Parameter and vendor names are cut to eight characters.
constexpr int nameLength = 8;
constexpr int displayLength = 8;
constexpr std::array<std::string_view, 3> capabilities{"plugAsChannelInsert", "plugAsSend", "x2in2out"};

// Copies at most maxLength characters and always terminates.
void copyText(char* destination, const char* source, std::size_t maxLength)
{
    // The destination must hold maxLength + 1 bytes.
    const auto length = std::min(std::strlen(source), maxLength);
    std::memcpy(destination, source, length);
    destination[length] = '\0';
}
} // namespace

UnitCore::UnitCore(HostCallback hostCallback, int parameterCount)
    : numParams(parameterCount)
    , host(hostCallback)
{
}

UnitBase::UnitBase(HostCallback hostCallback, const UnitDescription& unitDescription)
    : UnitCore(hostCallback, unitDescription.numParams)
    , description(unitDescription)
    , params(unitDescription.defaults)
{
    // Left is drawn before right, which fixes which word each channel gets.
    ditherL = detail::drawDitherWord();
    ditherR = detail::drawDitherWord();
    copyText(programName.data(), "Default", programNameLength);
}

void UnitBase::setParameter(int index, float value)
{
    // Out-of-range indices are ignored. Values are stored unclamped, unlike in setChunk.
    if (isParameter(index))
        params[static_cast<std::size_t>(index)] = value;
}

float UnitBase::getParameter(int index)
{
    return isParameter(index) ? parameter(index) : 0.0f;
}

void UnitBase::getParameterName(int index, char* text)
{
    if (isParameter(index))
        copyText(text, description.parameterNames[static_cast<std::size_t>(index)], nameLength);
}

void UnitBase::getParameterDisplay(int index, char* text)
{
    // The buffer size counts the terminator, so 0.5 shows as "0.50".
    if (isParameter(index))
        std::snprintf(text, displayLength + 1, "%.2f", static_cast<double>(parameter(index)));
}

void UnitBase::getParameterLabel(int, char* text)
{
    text[0] = '\0';
}

bool UnitBase::getEffectName(char* name)
{
    // Passing the name's own length means it is never cut short, so the caller's buffer must fit
    // the whole name.
    copyText(name, description.effectName, std::strlen(description.effectName));
    return true;
}

int UnitBase::getPlugCategory()
{
    return 1;
}

bool UnitBase::getProductString(char* text)
{
    // The maker name is cut to eight characters, then a space and the unit name are appended.
    copyText(text, TOVAProduct::maker, nameLength);
    std::strcat(text, " ");
    std::strcat(text, description.effectName);
    return true;
}

bool UnitBase::getVendorString(char* text)
{
    copyText(text, TOVAProduct::maker, nameLength);
    return true;
}

int UnitBase::getVendorVersion()
{
    return 1000;
}

void UnitBase::getProgramName(char* name)
{
    copyText(name, programName.data(), programNameLength);
}

void UnitBase::setProgramName(char* name)
{
    copyText(programName.data(), name, programNameLength);
}

int UnitBase::getChunk(void** data, bool)
{
    // Each call replaces the previous block, so a pointer handed out stays valid only until the
    // next call.
    chunk = std::make_unique<float[]>(static_cast<std::size_t>(numParams));
    std::copy_n(params.begin(), numParams, chunk.get());
    *data = chunk.get();
    // The size is in bytes: 5 parameters give 20.
    return numParams * static_cast<int>(sizeof(float));
}

int UnitBase::setChunk(void* data, int byteSize, bool)
{
    // A short block only sets the parameters it holds; reading past it would read foreign memory.
    const auto* values = static_cast<const float*>(data);
    // For example, 10 bytes with 5 parameters set only the first 2, and a negative size sets none.
    const auto count = std::min(numParams, std::max(0, byteSize) / static_cast<int>(sizeof(float)));
    for (int index = 0; index < count; ++index)
        params[static_cast<std::size_t>(index)] = std::clamp(values[index], 0.0f, 1.0f);
    return 0;
}

int UnitBase::canDo(char* text)
{
    const auto found = std::find(capabilities.begin(), capabilities.end(), std::string_view(text));
    // Only an exact match counts: 1 for a listed capability, -1 otherwise.
    return found != capabilities.end() ? 1 : -1;
}
} // namespace fennick::units
