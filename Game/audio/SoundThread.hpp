#pragma once

#include "audio/AudioSystem.hpp"

#include <chrono>
#include <memory>

class Sound;

// The sound is opened and closed on a thread of its own, and the game waits
// for that thread only so long: an audio library that hangs (a sound server
// that never answers, a helper process that never ends) costs the game its
// sound, never its start or its exit.

// Opens the sound through the audio layer the factory makes and waits for
// it at most `limit`. A sound that takes longer is left to its thread and the
// game gets a silent one instead, with a trace line that says so.
// NOTE: the caller makes no GL call while this runs: opening the output may
// start a helper process (the audio library asks D-Bus for a session), and a
// GL call tracer or an overlay preloaded into the game would leave that
// process stuck on a lock the drawing thread held when it started.
std::unique_ptr<Sound> openSound(audio::AudioSystemFactory createSystem, std::chrono::milliseconds limit);

// Closes the sound (stops it and lets the audio library go) and waits for
// that at most `limit`; a close that takes longer is left to its thread, with
// a trace line, and the game ends without it.
void closeSound(std::unique_ptr<Sound> sound, std::chrono::milliseconds limit);
