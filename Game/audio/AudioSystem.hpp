#pragma once

#include <memory>
#include <string>

// The game's audio layer: one output system that plays streamed music and
// decoded effects on numbered channels. Sound talks only to this interface,
// so the mixer underneath (MixerAudioSystem) can be swapped for a recording
// double in tests.
namespace audio {

// Result of every operation. Nothing in the game examines it except the one
// retry of init after OutputCreateBuffer.
enum Result : int {
    Ok = 0,
    FileNotFound = 23,
    InvalidHandle = 36,
    OutputCreateBuffer = 56, // the output cannot run in the requested speaker mode
    OutputInit = 60,
};

enum OutputType : int {
    OutputAutoDetect = 0,
    OutputSilent = 2, // accepts every call and plays nothing
};

enum SpeakerMode : int {
    SpeakerRaw = 0,
    SpeakerMono = 1,
    SpeakerStereo = 2,
    SpeakerQuad = 3,
    SpeakerSurround = 4,
    Speaker5Point1 = 5,
    Speaker7Point1 = 6,
};

enum SampleFormat : int {
    FormatPcm16 = 2,
    FormatPcmFloat = 5,
};

enum Resampler : int {
    ResamplerLinear = 1,
};

constexpr unsigned capsHardwareEmulated = 0x2; // the device is a software emulation
constexpr int loopNormal = 2;                  // channel mode: repeat without end
constexpr int playOnFreeChannel = -1;
constexpr int reuseChannel = -2;

// Handles are small numbers; 0 is "none". A sound handle names a loaded
// stream or effect, a channel handle one playing voice.
using SoundHandle = int;
using ChannelHandle = int;

class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    virtual Result getVersion(unsigned* version) = 0;
    virtual Result getNumDrivers(int* count) = 0;
    virtual Result setOutput(int outputType) = 0;
    virtual Result getDriverCaps(int driver, unsigned* caps, int* outputRate, int* speakerMode) = 0;
    virtual Result setSpeakerMode(int speakerMode) = 0;
    virtual Result setDSPBufferSize(unsigned bufferLength, int bufferCount) = 0;
    virtual Result getDriverInfo(int driver, char* name, int nameLength) = 0;
    virtual Result setSoftwareFormat(int sampleRate, int format, int outputChannels,
                                     int maxInputChannels, int resampler) = 0;
    virtual Result init(int maxChannels, unsigned flags) = 0;
    virtual Result createStream(const std::string& path, unsigned mode, SoundHandle* sound) = 0;
    virtual Result createSound(const std::string& path, unsigned mode, SoundHandle* sound) = 0;
    // Starts the sound paused. With reuseChannel the sound replaces whatever
    // *channel played; with playOnFreeChannel it takes a free channel.
    virtual Result playSound(int channelIndex, SoundHandle sound, bool paused, ChannelHandle* channel) = 0;
    virtual Result update() = 0;

    virtual Result getCurrentSound(ChannelHandle channel, SoundHandle* sound) = 0;
    virtual Result setVolume(ChannelHandle channel, float volume) = 0; // 0 to 1
    virtual Result setMode(ChannelHandle channel, int mode) = 0;
    virtual Result setPaused(ChannelHandle channel, bool paused) = 0;
};

// Creates the output system; fills *system with the mixer-backed layer.
using AudioSystemFactory = Result (*)(std::unique_ptr<AudioSystem>* system);
Result createMixerAudioSystem(std::unique_ptr<AudioSystem>* system);

} // namespace audio
