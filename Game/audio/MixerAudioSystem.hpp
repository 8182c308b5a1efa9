#pragma once

#include "audio/AudioSystem.hpp"

#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace audio {

// The audio layer over SDL2_mixer. Streams become Mix_Music (decoded from
// disk while playing, one music channel); sounds become Mix_Chunk effects on
// the mixer's channels. Set-up calls only record the wished format; init
// opens the device with it. The silent output is SDL's dummy driver.
class MixerAudioSystem : public AudioSystem {
public:
    MixerAudioSystem();
    ~MixerAudioSystem() override;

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

private:
    struct LoadedSound {
        Mix_Music* music = nullptr; // streams
        Mix_Chunk* chunk = nullptr; // effects
    };

    // A voice: the music channel or one mixer channel. A voice starts for real
    // when it is first unpaused, because the mixer fixes looping at start.
    struct Voice {
        SoundHandle sound = 0;
        bool started = false;
        bool paused = true;
        bool looping = false;
        float volume = 1.0f;
    };

    bool openAudioSubsystem();
    bool isMusicChannel(ChannelHandle channel) const { return channel == musicChannel; }
    Voice* voiceOf(ChannelHandle channel);
    bool voiceIsSounding(ChannelHandle channel) const;
    int freeMixerChannel() const;
    void startVoice(ChannelHandle channel, Voice& voice);
    void applyVolume(ChannelHandle channel, const Voice& voice);
    Result addSound(const LoadedSound& loaded, SoundHandle* sound);

    static constexpr ChannelHandle musicChannel = 1; // mixer channel i is handle i + 2

    bool silentOutput = false;
    bool audioOpen = false;
    int channelCount = 2;
    int sampleRate = 44100;
    int sampleFormat = FormatPcm16;
    int bufferSamples = 2048;
    std::vector<LoadedSound> sounds; // handle h is sounds[h - 1]
    Voice music;
    std::vector<Voice> effects;      // one per mixer channel
};

} // namespace audio
