#include "base/Platform.hpp"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<bool> quitRequested{false};

// Runs on a thread of its own that Windows starts for each console event.
BOOL WINAPI noteConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        // A second Ctrl+C falls through to the default handler, which ends
        // the process at once.
        return quitRequested.exchange(true) ? FALSE : TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // Windows ends the process as soon as this handler returns; holding
        // it here lets the main loop finish its frame and exit with 0 first
        // (Windows allows a few seconds for that).
        quitRequested = true;
        Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void prepareProcess()
{
}

void catchQuitSignals()
{
    SetConsoleCtrlHandler(noteConsoleEvent, TRUE);
}

bool quitSignalled()
{
    return quitRequested;
}

void traceSystemSoundMessages()
{
}
