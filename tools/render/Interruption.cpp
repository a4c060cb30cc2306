/*
 * Installs one flag-setting handler for the stop signals and ignores SIGPIPE and SIGXFSZ;
 * requested() and stopWhenRequested() poll that flag from ordinary code.
 */
#include "Interruption.h"

#include "RenderError.h"

#include <csignal>

namespace trillix::render::interruption
{
namespace
{
// Being volatile sig_atomic_t lets the handler write the flag and the main code read it.
volatile std::sig_atomic_t caught = 0;

void onSignal(int)
{
    caught = 1;
}

void handle(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a blocked call returns with EINTR
    sigaction(signalNumber, &action, nullptr);
}
} // namespace

void catchSignals()
{
    for (const auto signalNumber : {SIGINT, SIGTERM, SIGHUP})
        handle(signalNumber, onSignal);
    handle(SIGPIPE, SIG_IGN);
    handle(SIGXFSZ, SIG_IGN);
}

bool requested()
{
    return caught != 0;
}

void stopWhenRequested()
{
    if (requested())
        throw RenderError("The render was interrupted, so no output was written.");
}
} // namespace trillix::render::interruption
