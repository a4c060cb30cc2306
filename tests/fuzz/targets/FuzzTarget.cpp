/*
 * Keeps one table that maps each target name to a factory and looks targets up by exact name. The
 * table is a function-local static, built on the first call. An unknown name yields nullptr.
 */
#include "FuzzTarget.h"

#include "AutomationTarget.h"
#include "MidiMappingTarget.h"
#include "PresetFileTarget.h"
#include "StateChunkTarget.h"
#include "UpdateListTarget.h"

namespace trillix::fuzz
{
namespace
{
// Turns each target's default constructor into the plain function pointer that the table's create
// field holds.
template <typename Target>
std::unique_ptr<FuzzTarget> make()
{
    return std::make_unique<Target>();
}
} // namespace

const std::vector<FuzzTargetInfo>& allFuzzTargets()
{
    static const std::vector<FuzzTargetInfo> targets{
        {"state_chunk", make<StateChunkTarget>},
        {"preset_file", make<PresetFileTarget>},
        {"midi_mapping", make<MidiMappingTarget>},
        {"automation", make<AutomationTarget>},
        {"update_list", make<UpdateListTarget>},
    };
    return targets;
}

std::unique_ptr<FuzzTarget> createFuzzTarget(const std::string& name)
{
    for (const auto& target : allFuzzTargets())
        if (name == target.name)
            return target.create();
    return nullptr;
}
} // namespace trillix::fuzz
