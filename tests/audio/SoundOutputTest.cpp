#include "app/Input.hpp"
#include "audio/Sound.hpp"
#include "gameplay/Player.hpp"
#include "gameplay/WaveManager.hpp"
#include "hud/Hud.hpp"
#include "scene/Scene.hpp"
#include "support/GlContext.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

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
        mixFile = "/tmp/quillmoor-mix-" + std::to_string(getpid()) + ".raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", mixFile.c_str(), 1);
        resetInputState();
    }

    void TearDown() override { std::remove(mixFile.c_str()); }

    static void wait(double seconds)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

    // Root mean square of the newest `seconds` of the mix, 0 to 1.
    double recentLoudness(double seconds) const
    {
        std::ifstream file(mixFile, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::size_t count = bytes.size() / sizeof(int16_t);
        const std::size_t window = std::min(count, static_cast<std::size_t>(seconds * outputRate * outputChannels));
        if (window == 0)
            return 0.0;
        const int16_t* samples = reinterpret_cast<const int16_t*>(bytes.data());
        double sum = 0.0;
        for (std::size_t i = count - window; i < count; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        return std::sqrt(sum / static_cast<double>(window)) / 32768.0;
    }

    std::string mixFile;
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
