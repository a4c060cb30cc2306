#include "Interruption.h"

#include <csignal>

namespace trillix::render::interruption
{
namespace
{
volatile std::sig_atomic_t caught = 0;

void onSignal(int)
{
    caught = 1;
}
} // namespace

void catchSignals()
{
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);
}

bool requested()
{
    return caught != 0;
}
} // namespace trillix::render::interruption
