#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace fennick::units
{
// What every plug-in-style unit is at heart: a sample rate, a parameter count and the
// processing and parameter calls. The host callback is kept for the plug-in form; the units
// never call it and are always built with none.
class UnitCore
{
public:
    using HostCallback = void*;

    UnitCore(HostCallback host, int numParams);
    virtual ~UnitCore() = default;

    UnitCore(const UnitCore&) = delete;
    UnitCore& operator=(const UnitCore&) = delete;

    virtual void processReplacing(float** inputs, float** outputs, int frames) = 0;
    virtual void processDoubleReplacing(double** inputs, double** outputs, int frames) = 0;
    virtual void setParameter(int index, float value) = 0;
    virtual float getParameter(int index) = 0;

    void setSampleRate(float rate) { sampleRate = rate; }
    float getSampleRate() const { return sampleRate; }
    int getNumParams() const { return numParams; }

protected:
    float sampleRate = 44100.0f;
    const int numParams;

private:
    [[maybe_unused]] HostCallback host; // kept for the plug-in form, never called
};

// The fixed facts of a unit class: its registered name and its parameters' names and defaults.
struct UnitDescription
{
    static constexpr int maxParameters = 8;

    const char* effectName;
    int numParams;
    std::array<const char*, maxParameters> parameterNames;
    std::array<float, maxParameters> defaults;
};

// The plug-in base the four units share: parameter storage, names and texts, program name,
// chunk and capabilities, and the two dither words every unit draws when it is built.
class UnitBase : public UnitCore
{
public:
    UnitBase(HostCallback hostCallback, const UnitDescription& description);

    void setParameter(int index, float value) override;
    float getParameter(int index) override;

    virtual void getParameterName(int index, char* text);
    virtual void getParameterDisplay(int index, char* text);
    virtual void getParameterLabel(int index, char* text);
    virtual bool getEffectName(char* name);
    virtual int getPlugCategory();
    virtual bool getProductString(char* text);
    virtual bool getVendorString(char* text);
    virtual int getVendorVersion();
    virtual void getProgramName(char* name);
    virtual void setProgramName(char* name);
    virtual int getChunk(void** data, bool isPreset);
    virtual int setChunk(void* data, int byteSize, bool isPreset);
    virtual int canDo(char* text);

protected:
    float parameter(int index) const { return params[static_cast<std::size_t>(index)]; }
    bool isParameter(int index) const { return index >= 0 && index < numParams; }

    std::uint32_t ditherL;
    std::uint32_t ditherR;

private:
    static constexpr int programNameLength = 24;

    const UnitDescription& description;
    std::array<float, UnitDescription::maxParameters> params;
    std::array<char, programNameLength + 1> programName{};
    std::unique_ptr<float[]> chunk; // the last block handed out by getChunk, kept until the next
};

// A unit class whose algorithm is one template over the sample type: both process calls
// route to Unit::run, and the unit is built from its static description.
template <typename Unit>
class UnitAlgorithm : public UnitBase
{
public:
    UnitAlgorithm()
        : UnitBase(nullptr, Unit::description)
    {
    }

    void processReplacing(float** inputs, float** outputs, int frames) final
    {
        static_cast<Unit*>(this)->run(inputs, outputs, frames);
    }

    void processDoubleReplacing(double** inputs, double** outputs, int frames) final
    {
        static_cast<Unit*>(this)->run(inputs, outputs, frames);
    }
};
} // namespace fennick::units
