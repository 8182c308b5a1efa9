/*
 * Checks which calls a Sound makes on its audio layer, and in which order. A test describes the
 * device in the global deviceScript, builds a Sound over createRecordingSystem and compares the
 * text lines collected in the fixture's vector with the expected ones. The constructor already
 * makes calls, so the script has to be filled in before the Sound is built. Tests of playback note
 * the length of the record first and look only at what was added after it.
 */
#include "app/Input.hpp"
#include "audio/Sound.hpp"
#include "support/RecordingAudio.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace audio;

// Compared element by element, so the order of loading counts: the two music streams first, then
// the six effects.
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
        // The script and the record pointer are globals that outlive a test, so each test starts
        // by setting them again.
        deviceScript = DeviceScript();
        recordedCalls = &recorded;
        resetInputState();
    }
    // Locals of the test body are destroyed before this runs, so a Sound still has a valid record
    // while it closes. The vector dies with the fixture, hence the pointer is cleared.
    void TearDown() override { recordedCalls = nullptr; }

    // Takes an index rather than an iterator, because the vector may reallocate as calls are added
    // between the two moments.
    std::vector<std::string> callsSince(std::size_t start) const
    {
        return std::vector<std::string>(recorded.begin() + static_cast<long>(start), recorded.end());
    }

    std::vector<std::string> recorded;
};

TEST_F(SoundSetup, SigmaTelInsideALongerNameGetsTheFloatFormat)
{
    // The match has to be a search inside the name, since other words stand before and after it.
    // The buffer size is set before getDriverInfo, so it hangs on the emulated caps and not on the
    // name.
    deviceScript.name = "Intel SigmaTel STAC9200";
    deviceScript.caps = capsHardwareEmulated;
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
    deviceScript.name = "sigmatel codec";
    Sound sound(createRecordingSystem);
    EXPECT_EQ(recorded, withLoads({"create", "getVersion", "getNumDrivers", "getDriverCaps 0",
                                   "setSpeakerMode 5", "getDriverInfo 0 256", "init 100 0"}));
}

TEST_F(SoundSetup, NoDeviceUsesTheSilentOutput)
{
    // Without a driver there are no caps, speaker mode or name to ask for, yet the files are still
    // loaded.
    deviceScript.drivers = 0;
    Sound sound(createRecordingSystem);
    EXPECT_EQ(recorded, withLoads({"create", "getVersion", "getNumDrivers", "setOutput 2", "init 100 0"}));
}

TEST_F(SoundSetup, UnsupportedSpeakerModeRetriesOnceInStereo)
{
    // Both init calls fail here, which shows that there is no third attempt and that loading goes
    // ahead all the same.
    deviceScript.initResults = {OutputCreateBuffer, OutputCreateBuffer};
    Sound sound(createRecordingSystem);
    EXPECT_EQ(recorded, withLoads({"create", "getVersion", "getNumDrivers", "getDriverCaps 0",
                                   "setSpeakerMode 5", "getDriverInfo 0 256", "init 100 0",
                                   "setSpeakerMode 2", "init 100 0"}));
    EXPECT_EQ(sound.result, Ok) << "the result of the last load";
}

TEST_F(SoundSetup, OldVersionStopsAfterTheVersionTest)
{
    deviceScript.version = 0x44431;
    Sound sound(createRecordingSystem);
    EXPECT_EQ(recorded, (std::vector<std::string>{"create", "getVersion"}));
    EXPECT_FLOAT_EQ(sound.musicVolume, 0.1f);
    EXPECT_FLOAT_EQ(sound.effectVolume, 0.3f);
    EXPECT_EQ(sound.backgroundMusic, 0);

    // No expectation follows: these calls only have to return while nothing is loaded.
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
    // Channel 0 stands for no music yet. The track starts paused, so that volume and mode are set
    // before it is heard.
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
    // Element 0 is the getCurrentSound query, so the start of the track is element 1.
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
    // Nothing has played, so both the music and the effect channel are still 0.
    EXPECT_EQ(callsSince(start), (std::vector<std::string>{"update", "setVolume 0 0.0", "setVolume 0 0.0"}));
    EXPECT_TRUE(sound.muted);

    start = recorded.size();
    sound.playBackgroundMusic();
    EXPECT_EQ(callsSince(start)[2], "setVolume 1 0.0");

    soundMuted = false;
    start = recorded.size();
    sound.update();
    // The music now has channel 1 and returns to 0.1, while the effect channel is still 0 and gets
    // 0.3.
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
    // Each effect gets a channel of its own, 2 and then 3, so the second does not cut off the
    // first.
    EXPECT_EQ(callsSince(start),
              (std::vector<std::string>{"playSound -1 " + std::to_string(sound.trapSound) + " paused -> 2",
                                        "setVolume 2 0.3", "setPaused 2 false",
                                        "playSound -1 " + std::to_string(sound.coinSound) + " paused -> 3",
                                        "setVolume 3 0.3", "setPaused 3 false"}));
    EXPECT_EQ(sound.effectChannel, 3);
}

} // namespace
