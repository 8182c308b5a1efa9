/*
 * Stands in for the audio system in tests, answering queries from a global script and appending a
 * line of text per call to a global list. `recordedCalls` must point to a live vector before
 * createRecordingSystem or any method runs, since both write through it unchecked. The script and
 * the list are shared by all systems, while the handle counters and the position in the scripted
 * init results belong to each system. Apart from init, which can return scripted results, the
 * calls report Ok.
 */
#pragma once

// An audio system for tests that records every call as one line of text and
// plays along just enough for the game's Sound: handles count up, the music
// channel reports the sound last started on it.

#include "audio/AudioSystem.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace audio {

// What the recording system answers; set before constructing a Sound.
struct DeviceScript {
    unsigned version = 0x50000;
    int drivers = 1;
    int speakerMode = Speaker5Point1;
    unsigned caps = 0;
    std::string name = "HDA Intel PCH";
    // Results for successive init calls, first to last; once they are used up, or if there are
    // none, init returns Ok.
    std::vector<Result> initResults;
};

// Read at the time of each call, so a change also affects a system that already exists. Values
// stay from one test to the next unless they are set again.
inline DeviceScript deviceScript;
inline std::vector<std::string>* recordedCalls = nullptr; // where the calls are recorded

class RecordingAudioSystem : public AudioSystem {
public:
    Result getVersion(unsigned* version) override
    {
        *version = deviceScript.version;
        return record("getVersion");
    }
    Result getNumDrivers(int* count) override
    {
        *count = deviceScript.drivers;
        return record("getNumDrivers");
    }
    Result setOutput(int outputType) override { return record("setOutput " + std::to_string(outputType)); }
    // The unnamed third pointer is left unwritten, so a caller gets no value through it.
    Result getDriverCaps(int driver, unsigned* caps, int*, int* speakerMode) override
    {
        *caps = deviceScript.caps;
        *speakerMode = deviceScript.speakerMode;
        return record("getDriverCaps " + std::to_string(driver));
    }
    Result setSpeakerMode(int mode) override { return record("setSpeakerMode " + std::to_string(mode)); }
    Result setDSPBufferSize(unsigned length, int count) override
    {
        return record("setDSPBufferSize " + std::to_string(length) + " " + std::to_string(count));
    }
    Result getDriverInfo(int driver, char* name, int length) override
    {
        // Cuts a long name to length - 1 characters and ends it with NUL, so a small buffer is
        // never overrun.
        std::snprintf(name, static_cast<std::size_t>(length), "%s", deviceScript.name.c_str());
        return record("getDriverInfo " + std::to_string(driver) + " " + std::to_string(length));
    }
    Result setSoftwareFormat(int rate, int format, int outputs, int inputs, int resampler) override
    {
        return record("setSoftwareFormat " + std::to_string(rate) + " " + std::to_string(format) + " " +
                      std::to_string(outputs) + " " + std::to_string(inputs) + " " + std::to_string(resampler));
    }
    Result init(int channels, unsigned flags) override
    {
        // The result of record is dropped here, because the answer comes from the script. A failed
        // attempt is therefore recorded like a successful one.
        record("init " + std::to_string(channels) + " " + std::to_string(flags));
        if (initCount >= deviceScript.initResults.size())
            return Ok;
        // With one scripted failure the first init returns it and the second returns Ok, which
        // lets a test follow a retry.
        return deviceScript.initResults[initCount++];
    }
    // Streams and sounds draw on the same counter, so a handle is unique within one system.
    // Counting before the assignment makes the first handle 1 and keeps 0 for no sound.
    Result createStream(const std::string& path, unsigned mode, SoundHandle* sound) override
    {
        *sound = ++lastSound;
        return record("createStream " + path + " " + std::to_string(mode));
    }
    Result createSound(const std::string& path, unsigned mode, SoundHandle* sound) override
    {
        *sound = ++lastSound;
        return record("createSound " + path + " " + std::to_string(mode));
    }
    // `channel` is read as well as written, so the caller must set it first. Reusing with 0 gives
    // channel 1, reusing with another value keeps it, and a free channel gets the next new number.
    Result playSound(int index, SoundHandle sound, bool paused, ChannelHandle* channel) override
    {
        if (index == reuseChannel && *channel == 0)
            *channel = 1;
        else if (index == playOnFreeChannel)
            *channel = ++lastChannel;
        // Channel 1 serves as the music channel; a sound started on it replaces the one
        // getCurrentSound reports, even when it starts paused.
        if (*channel == 1)
            musicSound = sound;
        // Recorded last so that the line shows the channel chosen: sound 1 started unpaused on the
        // music channel ends in "1 playing -> 1".
        return record("playSound " + std::to_string(index) + " " + std::to_string(sound) + " " +
                      (paused ? "paused" : "playing") + " -> " + std::to_string(*channel));
    }
    Result update() override { return record("update"); }
    // Gives 0 for channels other than 1, and for channel 1 until something has been played on it.
    // Nothing ever finishes here, so the music counts as current until it is replaced.
    Result getCurrentSound(ChannelHandle channel, SoundHandle* sound) override
    {
        *sound = channel == 1 ? musicSound : 0;
        return record("getCurrentSound " + std::to_string(channel));
    }
    Result setVolume(ChannelHandle channel, float volume) override
    {
        char text[64];
        // One decimal keeps the expected text short and hides small rounding differences: 0.5 on
        // channel 1 reads "setVolume 1 0.5".
        std::snprintf(text, sizeof text, "setVolume %d %.1f", channel, volume);
        return record(text);
    }
    Result setMode(ChannelHandle channel, int mode) override
    {
        return record("setMode " + std::to_string(channel) + " " + std::to_string(mode));
    }
    Result setPaused(ChannelHandle channel, bool paused) override
    {
        return record("setPaused " + std::to_string(channel) + " " + (paused ? "true" : "false"));
    }

private:
    // Returns Ok so that most methods can record and answer in a single statement.
    Result record(const std::string& call)
    {
        recordedCalls->push_back(call);
        return Ok;
    }

    // Index of the next scripted init result; it stops at the end of the list.
    std::size_t initCount = 0;
    SoundHandle lastSound = 0;
    SoundHandle musicSound = 0;
    // Starts at 1 so that the first free channel is 2 and does not collide with the music channel.
    ChannelHandle lastChannel = 1;
};

// Has the form of a factory that hands ownership to the caller. Each call builds a new system with
// fresh counters, and its "create" line goes ahead of that system's own calls.
inline Result createRecordingSystem(std::unique_ptr<AudioSystem>* system)
{
    recordedCalls->push_back("create");
    *system = std::make_unique<RecordingAudioSystem>();
    return Ok;
}

} // namespace audio
