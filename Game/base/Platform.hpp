#pragma once

#include <string>

// What the game asks of the operating system. Each platform answers in a
// source file of its own (PlatformLinux.cpp, PlatformWindows.cpp); the rest
// of the game is the same everywhere.

// Prepares the process before anything else runs: on Linux the allocator,
// and a write to a closed pipe fails instead of ending the game; on Windows
// the game's own folder as the working directory and the terminal it was
// started from, if any, for its console lines.
void prepareProcess();

// Ctrl+C, a polite kill and closing the console end the game the way the
// window's close button does: the loop finishes its frame and the normal
// teardown runs. A second Ctrl+C ends the process at once, for a game that is
// stuck inside a long load.
void catchQuitSignals();

// True once one of those requests has arrived.
bool quitSignalled();

// The console belongs to the game: the system sound library's complaints
// (ALSA's about a missing sound card, say) go to the debug trace instead.
void traceSystemSoundMessages();

// Shows why the start failed where no terminal shows standard error: on
// Windows a message box the player closes when the game was not started from
// a terminal (a double-click); nothing on Linux, whose line on standard
// error goes to the terminal or the launcher's log.
void showStartFailure(const std::string& reason);
