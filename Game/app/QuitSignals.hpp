#pragma once

// Ctrl+C (SIGINT) and a polite kill (SIGTERM) end the game the way the
// window's close button does: the loop finishes its frame and the normal
// teardown runs. A second such signal ends the process at once, for a game
// that is stuck inside a long load.
void catchQuitSignals();

// True once SIGINT or SIGTERM has arrived.
bool quitSignalled();
