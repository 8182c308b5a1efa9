#include "app/QuitSignals.hpp"

#include <csignal>

namespace {

// Written only by the handler; a signal handler may do nothing but set such a flag.
volatile std::sig_atomic_t quitSignal = 0;

void noteQuitSignal(int signalNumber)
{
    quitSignal = signalNumber;
}

} // namespace

void catchQuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = noteQuitSignal;
    sigemptyset(&action.sa_mask);
    // The handler runs once; the default action is back for the next signal.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool quitSignalled()
{
    return quitSignal != 0;
}
