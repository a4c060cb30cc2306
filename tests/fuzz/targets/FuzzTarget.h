#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The code under fuzzing, shared by the libFuzzer executables and the unit test that replays
// every seed and every input that once failed. A target feeds one input to the real product
// code and checks what the product promises about the result.
namespace trillix::fuzz
{
class FuzzTarget
{
public:
    virtual ~FuzzTarget() = default;

    // Returns a description of the broken promise, or nothing when the input was handled well.
    // Memory errors and undefined behaviour are left to the sanitizers.
    virtual std::optional<std::string> run(const std::uint8_t* data, std::size_t size) = 0;
};

struct FuzzTargetInfo
{
    const char* name; // also the name of its corpus, dictionary and regression folders
    std::unique_ptr<FuzzTarget> (*create)();
};

// Every target; JUCE must be initialised (message manager on this thread) before one is created.
const std::vector<FuzzTargetInfo>& allFuzzTargets();

std::unique_ptr<FuzzTarget> createFuzzTarget(const std::string& name);
} // namespace trillix::fuzz
