#include "base/Platform.hpp"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace {

std::atomic<bool> quitRequested{false};
// Someone sees the game's standard error: the terminal it was started from,
// or the file or pipe it was redirected to. Not so after a double-click.
bool standardErrorSeen = false;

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

// The full path of quillmoor.exe, however long; empty if Windows gives none.
std::wstring programPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return L"";
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// A shortcut with another "Start in", a start from another folder and "Run as
// administrator" (which starts in System32) all find the content and
// config.txt beside the program. The path stays wide all the way: the folder
// may hold any letter ("C:\Users\Zoë\Spiele für alle\Quillmoor").
void startInOwnFolder()
{
    std::wstring folder = programPath();
    const std::size_t end = folder.find_last_of(L"\\/");
    if (end == std::wstring::npos)
        return;
    folder.resize(end + 1);
    SetCurrentDirectoryW(folder.c_str());
}

// Written to a console, a file or a pipe; nothing for a missing handle, the
// NUL device or the console of another process.
bool handleWritten(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    DWORD consoleMode = 0;
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
    case FILE_TYPE_PIPE:
        return true;
    case FILE_TYPE_CHAR:
        return GetConsoleMode(handle, &consoleMode) != 0;
    default:
        return false;
    }
}

// The game is a Windows program with a window and no console of its own, so
// a double-click opens nothing that could block its output. Started from cmd
// or PowerShell it joins that terminal, so that Ctrl+C there ends it, and
// writes its lines to it; redirected, they go where they were sent.
void useStartingTerminal()
{
    const bool outputWritten = handleWritten(STD_OUTPUT_HANDLE);
    const bool errorWritten = handleWritten(STD_ERROR_HANDLE);
    standardErrorSeen = errorWritten;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!outputWritten)
        std::freopen("CONOUT$", "w", stdout);
    if (!errorWritten)
        std::freopen("CONOUT$", "w", stderr);
    standardErrorSeen = true;
}

// The installer asks the player to close a running game before it replaces
// the files: it looks for this mark, which Windows removes when the process
// ends, however it ends.
void markRunning()
{
    CreateMutexW(nullptr, FALSE, L"Quillmoor.GameRunning");
}

std::wstring widened(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

} // namespace

void prepareProcess()
{
    startInOwnFolder();
    useStartingTerminal();
    markRunning();
}

void catchQuitSignals()
{
    // Ctrl+C reaches the handler even where the process started with it
    // turned off: a new process group, or Wine's start of a window program.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(noteConsoleEvent, TRUE);
}

bool quitSignalled()
{
    return quitRequested;
}

void traceSystemSoundMessages()
{
}

void showStartFailure(const std::string& reason)
{
    if (standardErrorSeen)
        return;
    MessageBoxW(nullptr, widened("Quillmoor cannot start: " + reason).c_str(), L"Quillmoor",
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
