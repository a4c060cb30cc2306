#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fennick::units
{
// A self-contained stereo effect unit with plug-in-style parameters (0..1 by index).
// Every unit processes in place: the output pointers may equal the input pointers.
class Effect
{
public:
    virtual ~Effect() = default;
    virtual const char* name() const = 0;
    virtual std::uint64_t seed() const = 0;
    virtual void setSampleRate(double sampleRate) = 0;
    virtual int numParameters() const = 0;
    virtual void setParameter(int index, float value) = 0;
    virtual float getParameter(int index) = 0;
    virtual std::string parameterName(int index) = 0;
    virtual std::string parameterDisplay(int index) = 0;
    virtual void process(float** inputs, float** outputs, int frames) = 0;
    virtual void process(double** inputs, double** outputs, int frames) = 0;
    virtual void reset() = 0;
};

// Where a unit sits: the product and its role there. The seed of a unit follows from both,
// so two engines set up alike sound alike, and two roles never share their noise.
struct SeedKey
{
    std::string product;
    std::string role;
};

std::unique_ptr<Effect> create(const std::string& name, const SeedKey& key);
std::vector<std::string> available();
std::uint64_t seedFor(std::string_view name, const SeedKey& key);
} // namespace fennick::units
