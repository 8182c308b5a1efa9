#include "app/Input.hpp"
#include "audio/Sound.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace audio;

// What the recording system answers; set before constructing a Sound.
struct DeviceScript {
    unsigned version = 0x50000;
    int drivers = 1;
    int speakerMode = Speaker5Point1;
    unsigned caps = 0;
    std::string name = "HDA Intel PCH";
    std::vector<Result> initResults;
};

DeviceScript script;
std::vector<std::string>* calls = nullptr;

// An audio system that records every call as text and plays along: the
// music channel reports the sound last started on it.
class RecordingAudioSystem : public AudioSystem {
public:
    Result getVersion(unsigned* version) override
    {
        *version = script.version;
        return record("getVersion");
    }
    Result getNumDrivers(int* count) override
    {
        *count = script.drivers;
        return record("getNumDrivers");
    }
    Result setOutput(int outputType) override { return record("setOutput " + std::to_string(outputType)); }
    Result getDriverCaps(int driver, unsigned* caps, int*, int* speakerMode) override
    {
        *caps = script.caps;
        *speakerMode = script.speakerMode;
        return record("getDriverCaps " + std::to_string(driver));
    }
    Result setSpeakerMode(int mode) override { return record("setSpeakerMode " + std::to_string(mode)); }
    Result setDSPBufferSize(unsigned length, int count) override
    {
        return record("setDSPBufferSize " + std::to_string(length) + " " + std::to_string(count));
    }
    Result getDriverInfo(int driver, char* name, int length) override
    {
        std::snprintf(name, static_cast<std::size_t>(length), "%s", script.name.c_str());
        return record("getDriverInfo " + std::to_string(driver) + " " + std::to_string(length));
    }
    Result setSoftwareFormat(int rate, int format, int outputs, int inputs, int resampler) override
    {
        return record("setSoftwareFormat " + std::to_string(rate) + " " + std::to_string(format) + " " +
                      std::to_string(outputs) + " " + std::to_string(inputs) + " " + std::to_string(resampler));
    }
    Result init(int channels, unsigned flags) override
    {
        record("init " + std::to_string(channels) + " " + std::to_string(flags));
        if (initCount >= script.initResults.size())
            return Ok;
        return script.initResults[initCount++];
    }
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
    Result playSound(int index, SoundHandle sound, bool paused, ChannelHandle* channel) override
    {
        if (index == reuseChannel && *channel == 0)
            *channel = 1;
        else if (index == playOnFreeChannel)
            *channel = ++lastChannel;
        if (*channel == 1)
            musicSound = sound;
        return record("playSound " + std::to_string(index) + " " + std::to_string(sound) + " " +
                      (paused ? "paused" : "playing") + " -> " + std::to_string(*channel));
    }
    Result update() override { return record("update"); }
    Result getCurrentSound(ChannelHandle channel, SoundHandle* sound) override
    {
        *sound = channel == 1 ? musicSound : 0;
        return record("getCurrentSound " + std::to_string(channel));
    }
    Result setVolume(ChannelHandle channel, float volume) override
    {
        char text[64];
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
    Result record(const std::string& call)
    {
        calls->push_back(call);
        return Ok;
    }

    std::size_t initCount = 0;
    SoundHandle lastSound = 0;
    SoundHandle musicSound = 0;
    ChannelHandle lastChannel = 1;
};

Result createRecordingSystem(std::unique_ptr<AudioSystem>* system)
{
    calls->push_back("create");
    *system = std::make_unique<RecordingAudioSystem>();
    return Ok;
}

const std::vector<std::string> loadCalls = {
    "createStream ./Quillmoor/Content/Audio/background.ogg 0",
    "createStream ./Quillmoor/Content/Audio/bossBG.mp3 0",
    "createSound ./Quillmoor/Content/Audio/coin.ogg 0",
    "createSound ./Quillmoor/Content/Audio/trap.mp3 0",
    "createSound ./Quillmoor/Content/Audio/pu_money.ogg 0",
    "createSound ./Quillmoor/Content/Audio/pu_health.mp3 0",
    "createSound ./Quillmoor/Content/Audio/pu_kill.mp3 0",
    "createSound ./Quillmoor/Content/Audio/brainhit.mp3 0",
};

std::vector<std::string> withLoads(std::vector<std::string> setup)
{
    setup.insert(setup.end(), loadCalls.begin(), loadCalls.end());
    return setup;
}

class SoundSetup : public testing::Test {
protected:
    void SetUp() override
    {
        script = DeviceScript();
        calls = &recorded;
        resetInputState();
    }
    void TearDown() override { calls = nullptr; }

    std::vector<std::string> callsSince(std::size_t start) const
    {
        return std::vector<std::string>(recorded.begin() + static_cast<long>(start), recorded.end());
    }

    std::vector<std::string> recorded;
};

TEST_F(SoundSetup, SigmaTelInsideALongerNameGetsTheFloatFormat)
{
    script.name = "Intel SigmaTel STAC9200";
    script.caps = capsHardwareEmulated;
    Sound sound(createRecordingSystem);
    EXPECT_EQ(recorded, withLoads({"create", "getVersion", "getNumDrivers", "getDriverCaps 0",
                                   "setSpeakerMode 5", "setDSPBufferSize 1024 10", "getDriverInfo 0 256",
                                   "setSoftwareFormat 48000 5 0 0 1", "init 100 0"}));
    EXPECT_FALSE(sound.muted);
    EXPECT_FLOAT_EQ(sound.musicVolume, 0.1f);
    EXPECT_FLOAT_EQ(sound.effectVolume, 0.3f);
}

TEST_F(SoundSetup, LowerCaseSigmatelKeepsTheDefaultFormat)
{
    script.name = "sigmatel codec";
    Sound sound(createRecordingSystem);
    EXPECT_EQ(recorded, withLoads({"create", "getVersion", "getNumDrivers", "getDriverCaps 0",
                                   "setSpeakerMode 5", "getDriverInfo 0 256", "init 100 0"}));
}

TEST_F(SoundSetup, NoDeviceUsesTheSilentOutput)
{
    script.drivers = 0;
    Sound sound(createRecordingSystem);
    EXPECT_EQ(recorded, withLoads({"create", "getVersion", "getNumDrivers", "setOutput 2", "init 100 0"}));
}

TEST_F(SoundSetup, UnsupportedSpeakerModeRetriesOnceInStereo)
{
    script.initResults = {OutputCreateBuffer, OutputCreateBuffer};
    Sound sound(createRecordingSystem);
    EXPECT_EQ(recorded, withLoads({"create", "getVersion", "getNumDrivers", "getDriverCaps 0",
                                   "setSpeakerMode 5", "getDriverInfo 0 256", "init 100 0",
                                   "setSpeakerMode 2", "init 100 0"}));
    EXPECT_EQ(sound.result, Ok) << "the result of the last load";
}

TEST_F(SoundSetup, OldVersionStopsAfterTheVersionTest)
{
    script.version = 0x44431;
    Sound sound(createRecordingSystem);
    EXPECT_EQ(recorded, (std::vector<std::string>{"create", "getVersion"}));
    EXPECT_FLOAT_EQ(sound.musicVolume, 0.1f);
    EXPECT_FLOAT_EQ(sound.effectVolume, 0.3f);
    EXPECT_EQ(sound.backgroundMusic, 0);

    sound.playBackgroundMusic();
    sound.playEffect(sound.coinSound);
    sound.update();
}

TEST_F(SoundSetup, OrdinaryWavesKeepOneTrackABossWaveSwitches)
{
    Sound sound(createRecordingSystem);
    const SoundHandle background = sound.backgroundMusic;
    const SoundHandle boss = sound.bossMusic;

    std::size_t start = recorded.size();
    sound.playBackgroundMusic();
    EXPECT_EQ(callsSince(start),
              (std::vector<std::string>{"getCurrentSound 0",
                                        "playSound -2 " + std::to_string(background) + " paused -> 1",
                                        "setVolume 1 0.1", "setMode 1 2", "setPaused 1 false"}));

    start = recorded.size();
    sound.playBackgroundMusic();
    EXPECT_EQ(callsSince(start), (std::vector<std::string>{"getCurrentSound 1"}));

    sound.playBossMusic();
    start = recorded.size();
    sound.playBackgroundMusic();
    EXPECT_EQ(callsSince(start)[1], "playSound -2 " + std::to_string(background) + " paused -> 1")
        << "back to the background track from its start";
    EXPECT_NE(background, boss);
}

TEST_F(SoundSetup, MuteBeforeTheFirstWaveStartsTheMusicSilent)
{
    Sound sound(createRecordingSystem);
    soundMuted = true;
    std::size_t start = recorded.size();
    sound.update();
    EXPECT_EQ(callsSince(start), (std::vector<std::string>{"update", "setVolume 0 0.0", "setVolume 0 0.0"}));
    EXPECT_TRUE(sound.muted);

    start = recorded.size();
    sound.playBackgroundMusic();
    EXPECT_EQ(callsSince(start)[2], "setVolume 1 0.0");

    soundMuted = false;
    start = recorded.size();
    sound.update();
    EXPECT_EQ(callsSince(start), (std::vector<std::string>{"update", "setVolume 1 0.1", "setVolume 0 0.3"}));

    start = recorded.size();
    sound.update();
    EXPECT_EQ(callsSince(start), (std::vector<std::string>{"update"})) << "nothing to synchronise";
}

TEST_F(SoundSetup, EffectsStartOnFreeChannelsAtTheEffectVolume)
{
    Sound sound(createRecordingSystem);
    std::size_t start = recorded.size();
    sound.playTrapSound();
    sound.playEffect(sound.coinSound);
    EXPECT_EQ(callsSince(start),
              (std::vector<std::string>{"playSound -1 " + std::to_string(sound.trapSound) + " paused -> 2",
                                        "setVolume 2 0.3", "setPaused 2 false",
                                        "playSound -1 " + std::to_string(sound.coinSound) + " paused -> 3",
                                        "setVolume 3 0.3", "setPaused 3 false"}));
    EXPECT_EQ(sound.effectChannel, 3);
}

} // namespace
