#pragma once

#include "audio/AudioSystem.hpp"

namespace audio {

// The audio layer of a game that goes on without sound: it never touches the
// audio library, accepts every call and plays nothing. Its sounds and
// channels are all "none".
class SilentAudioSystem : public AudioSystem {
public:
    Result getVersion(unsigned* version) override;
    Result getNumDrivers(int* count) override;
    Result setOutput(int outputType) override;
    Result getDriverCaps(int driver, unsigned* caps, int* outputRate, int* speakerMode) override;
    Result setSpeakerMode(int speakerMode) override;
    Result setDSPBufferSize(unsigned bufferLength, int bufferCount) override;
    Result getDriverInfo(int driver, char* name, int nameLength) override;
    Result setSoftwareFormat(int sampleRate, int format, int outputChannels, int maxInputChannels,
                             int resampler) override;
    Result init(int maxChannels, unsigned flags) override;
    Result createStream(const std::string& path, unsigned mode, SoundHandle* sound) override;
    Result createSound(const std::string& path, unsigned mode, SoundHandle* sound) override;
    Result playSound(int channelIndex, SoundHandle sound, bool paused, ChannelHandle* channel) override;
    Result update() override;
    Result getCurrentSound(ChannelHandle channel, SoundHandle* sound) override;
    Result setVolume(ChannelHandle channel, float volume) override;
    Result setMode(ChannelHandle channel, int mode) override;
    Result setPaused(ChannelHandle channel, bool paused) override;
};

Result createSilentAudioSystem(std::unique_ptr<AudioSystem>* system);

} // namespace audio
