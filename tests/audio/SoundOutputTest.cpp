#include "app/Input.hpp"
#include "audio/Sound.hpp"
#include "gameplay/Player.hpp"
#include "gameplay/WaveManager.hpp"
#include "hud/Hud.hpp"
#include "scene/Scene.hpp"
#include "support/GlContext.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/WholeFile.hpp"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

constexpr int outputRate = 44100; // the mixer's default, which the disk driver keeps
constexpr int outputChannels = 2;

// Runs the real audio layer on SDL's disk driver, which writes the final mix
// as raw 16-bit stereo samples to a file in real time.
class DiskOutput : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", mixFile.c_str(), 1);
        resetInputState();
    }

    // Waits until the driver has written `seconds` more of the mix. It writes
    // in real time on an idle machine, but a loaded one holds its thread
    // back, so counting samples rather than the clock keeps what the checks
    // below read the mix of the moments they mean. Gives up after a while
    // so that a driver that stopped writing fails the checks, not the run.
    void wait(double seconds) const
    {
        const auto samplesWritten = [this] {
            std::error_code noFileYet;
            const std::uintmax_t bytes = std::filesystem::file_size(mixFile, noFileYet);
            return noFileYet ? std::uintmax_t(0) : bytes / sizeof(int16_t);
        };
        const std::uintmax_t wanted =
            samplesWritten() + static_cast<std::uintmax_t>(seconds * outputRate * outputChannels);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (samplesWritten() < wanted && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // Root mean square of the newest `seconds` of the mix, 0 to 1.
    double recentLoudness(double seconds) const
    {
        const std::string bytes = readWholeFile(mixFile);
        const std::size_t count = bytes.size() / sizeof(int16_t);
        const std::size_t newest = std::min(count, static_cast<std::size_t>(seconds * outputRate * outputChannels));
        if (newest == 0)
            return 0.0;
        const int16_t* samples = reinterpret_cast<const int16_t*>(bytes.data());
        double sum = 0.0;
        for (std::size_t i = count - newest; i < count; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        return std::sqrt(sum / static_cast<double>(newest)) / 32768.0;
    }

    const ScratchFolder mixFolder{"quillmoor-mix"};
    const std::string mixFile = (mixFolder.root / "mix.raw").string();
};

// Music stops for a new start, and only then: the mixer reports every halt of
// the music to this hook.
int musicHalts = 0;

void countMusicHalt()
{
    musicHalts += 1;
}

class MusicSwitches : public DiskOutput {
protected:
    void SetUp() override
    {
        DiskOutput::SetUp();
        musicHalts = 0;
    }

    void TearDown() override
    {
        Mix_HookMusicFinished(nullptr);
        DiskOutput::TearDown();
    }

    audio::SoundHandle currentMusic(Sound& sound) const
    {
        audio::SoundHandle current = 0;
        sound.system->getCurrentSound(sound.musicChannel, &current);
        return current;
    }
};

TEST_F(DiskOutput, MusicAndEffectsReachTheMixAndMuteSilencesIt)
{
    Sound sound;
    ASSERT_GE(sound.numDrivers, 1) << "the disk driver counts as a device";
    ASSERT_NE(sound.backgroundMusic, 0);
    ASSERT_NE(sound.coinSound, 0);

    wait(0.3);
    EXPECT_LT(recentLoudness(0.2), 0.001) << "silence before the first wave";

    sound.playBackgroundMusic();
    wait(0.8);
    const double music = recentLoudness(0.5);
    EXPECT_GT(music, 0.003) << "the music is heard at volume 0.1";

    sound.playEffect(sound.coinSound);
    wait(0.15);
    const double musicAndCoin = recentLoudness(0.12);
    EXPECT_GT(musicAndCoin, music * 1.5) << "the coin is heard over the music";

    soundMuted = true;
    sound.update();
    wait(0.4);
    EXPECT_LT(recentLoudness(0.2), 0.0005) << "muted at the next frame";
}

TEST_F(MusicSwitches, TheSameTrackGoesOnAndEachChangeStartsTheOtherTrack)
{
    Sound sound;
    Mix_HookMusicFinished(countMusicHalt);

    sound.playBackgroundMusic();
    wait(0.3);
    sound.playBackgroundMusic();
    wait(0.3);
    EXPECT_EQ(musicHalts, 0) << "asked twice, the background track goes on";
    EXPECT_EQ(currentMusic(sound), sound.backgroundMusic);
    EXPECT_GT(recentLoudness(0.2), 0.003);

    sound.playBossMusic();
    EXPECT_EQ(musicHalts, 1);
    EXPECT_EQ(currentMusic(sound), sound.bossMusic);
    sound.playBackgroundMusic();
    EXPECT_EQ(musicHalts, 2) << "the boss track stops for the background track";
    EXPECT_EQ(currentMusic(sound), sound.backgroundMusic);
    wait(0.5);
    EXPECT_GT(recentLoudness(0.2), 0.003);
}

TEST_F(MusicSwitches, MuteBeforeTheFirstWaveStartsTheMusicSilent)
{
    Sound sound;
    soundMuted = true;
    sound.update(); // the end of a rendered frame before the first wave

    sound.playBackgroundMusic();
    wait(0.6);
    EXPECT_EQ(currentMusic(sound), sound.backgroundMusic);
    EXPECT_LT(recentLoudness(0.3), 0.0005) << "the music runs, silent";

    soundMuted = false;
    sound.update();
    wait(0.6);
    EXPECT_GT(recentLoudness(0.3), 0.003) << "unmuting raises it";
}

TEST_F(DiskOutput, FinishedEffectFreesItsChannelForTheNextOne)
{
    Sound sound;
    sound.playEffect(sound.coinSound);
    const audio::ChannelHandle first = sound.effectChannel;
    sound.playEffect(sound.coinSound);
    EXPECT_NE(sound.effectChannel, first) << "a sounding effect keeps its channel";

    for (int i = 0; i < 50 && Mix_Playing(-1) > 0; ++i)
        wait(0.1);
    ASSERT_EQ(Mix_Playing(-1), 0) << "the coins have ended";
    sound.update();
    audio::SoundHandle current = -1;
    sound.system->getCurrentSound(first, &current);
    EXPECT_EQ(current, 0) << "an ended effect's channel plays nothing";

    sound.playEffect(sound.moneySound);
    EXPECT_EQ(sound.effectChannel, first);
    sound.system->getCurrentSound(first, &current);
    EXPECT_EQ(current, sound.moneySound);
}

// A sound whose file is missing: playing it is heard as nothing, and the
// other sounds, music included, carry on as before.
TEST_F(MusicSwitches, SoundsThatFailedToLoadPlayNothingAndBreakNothing)
{
    namespace fs = std::filesystem;
    const fs::path audioFiles = fs::path(QUILLMOOR_SOURCE_DIR) / "Quillmoor/Content/Audio";
    ScratchDirectory scratch;
    fs::create_directories("Quillmoor/Content/Audio");
    for (const char* file : {"background.ogg", "pu_money.ogg", "pu_health.mp3", "pu_kill.mp3", "brainhit.mp3",
                             "trap.mp3"})
        fs::create_symlink(audioFiles / file, fs::path("Quillmoor/Content/Audio") / file);
    Sound sound;
    ASSERT_EQ(sound.coinSound, 0);
    ASSERT_EQ(sound.bossMusic, 0);
    ASSERT_NE(sound.moneySound, 0);
    Mix_HookMusicFinished(countMusicHalt);

    sound.playEffect(sound.coinSound);
    sound.playBossMusic();
    wait(0.4);
    EXPECT_LT(recentLoudness(0.3), 0.0005) << "neither the coin nor the boss track is heard";

    sound.playBackgroundMusic();
    wait(0.3);
    sound.playBossMusic();
    sound.playEffect(sound.coinSound);
    wait(0.3);
    EXPECT_EQ(musicHalts, 0) << "the missing boss track leaves the background track running";
    EXPECT_EQ(currentMusic(sound), sound.backgroundMusic);
    const double music = recentLoudness(0.2);
    EXPECT_GT(music, 0.003);

    sound.playEffect(sound.moneySound);
    wait(0.15);
    EXPECT_GT(recentLoudness(0.12), music * 1.5) << "the other effects still play";
}

// The same through the match: the scene's sound on the disk driver, the wave
// manager starting the first wave and turning a pick-up into its effect.
TEST_F(DiskOutput, TheFirstWaveIsHeardWithItsPickUpsUntilMuted)
{
    Scene scene;
    ASSERT_TRUE(scene.load());
    Hud hud;
    WaveManager waves(&scene, &hud);
    waves.start();

    while (waves.waveState == Countdown) {
        frameTime = 0.25f;
        waves.update();
    }
    wait(0.8);
    const double music = recentLoudness(0.5);
    EXPECT_GT(music, 0.003) << "the wave's music is heard";

    scene.player->coins = 1;
    waves.update();
    wait(0.15);
    EXPECT_GT(recentLoudness(0.12), music * 1.5) << "the coin is heard over the music";

    soundMuted = true;
    scene.sound->update(); // the end of the next rendered frame
    wait(0.4);
    EXPECT_LT(recentLoudness(0.2), 0.0005) << "muted at the next frame";
}

} // namespace
