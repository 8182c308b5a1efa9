// The music and effects, decoded with SDL2_mixer on its silent output driver:
// present, of the right length, never clipping, at levels that suit the
// volumes the game plays them at (music 0.1, effects 0.3), and the two music
// tracks loop without a gap or a jump at the seam.
#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int sampleRate = 44100;

struct Sound {
    std::vector<float> left, right;
    double seconds() const { return double(left.size()) / sampleRate; }
};

struct AudioCase {
    const char* file;
    bool music;
    double minSeconds, maxSeconds;
};

std::ostream& operator<<(std::ostream& out, const AudioCase& c) { return out << c.file; }

const AudioCase audioCases[] = {
    {"background.ogg", true, 30.0, 120.0},
    {"bossBG.mp3", true, 20.0, 120.0},
    {"coin.ogg", false, 0.1, 1.5},
    {"pu_money.ogg", false, 0.1, 1.5},
    {"pu_health.mp3", false, 0.1, 1.5},
    {"pu_kill.mp3", false, 0.1, 1.5},
    {"brainhit.mp3", false, 0.1, 1.5},
    {"trap.mp3", false, 0.1, 1.5},
};

std::string audioPath(const char* file) { return std::string("Quillmoor/Content/Audio/") + file; }

double decibels(double level) { return 20.0 * std::log10(std::max(level, 1e-9)); }

double rms(const std::vector<float>& samples, size_t from, size_t count)
{
    double sum = 0.0;
    for (size_t i = from; i < from + count; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(count));
}

// The loudest stretch of a tenth of a second: how loud the sound is heard.
double loudness(const Sound& sound)
{
    const size_t window = sampleRate / 10;
    double loudest = 0.0;
    for (size_t from = 0; from + window <= sound.left.size(); from += window / 4)
        loudest = std::max({loudest, rms(sound.left, from, window), rms(sound.right, from, window)});
    return loudest;
}

float peak(const Sound& sound)
{
    float highest = 0.0f;
    for (size_t i = 0; i < sound.left.size(); ++i)
        highest = std::max({highest, std::fabs(sound.left[i]), std::fabs(sound.right[i])});
    return highest;
}

class DecodedAudio : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(sampleRate, AUDIO_F32SYS, 2, 1024), 0) << Mix_GetError();
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        ASSERT_EQ(frequency, sampleRate);
        ASSERT_EQ(format, AUDIO_F32SYS);
        ASSERT_EQ(channels, 2);
    }

    static void TearDownTestSuite()
    {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }

    // The whole file decoded into the output format (32-bit float stereo).
    static bool decode(const char* file, Sound& sound)
    {
        Mix_Chunk* chunk = Mix_LoadWAV(audioPath(file).c_str());
        if (!chunk)
            return false;
        const float* samples = reinterpret_cast<const float*>(chunk->abuf);
        const size_t frames = chunk->alen / (2 * sizeof(float));
        for (size_t i = 0; i < frames; ++i) {
            sound.left.push_back(samples[2 * i]);
            sound.right.push_back(samples[2 * i + 1]);
        }
        Mix_FreeChunk(chunk);
        return true;
    }
};

class AudioFiles : public DecodedAudio, public testing::WithParamInterface<AudioCase> {};
class MusicLoop : public DecodedAudio, public testing::WithParamInterface<const char*> {};

TEST_P(AudioFiles, DecodeToTheRightLengthWithoutClipping)
{
    const AudioCase& c = GetParam();
    Sound sound;
    ASSERT_TRUE(decode(c.file, sound)) << Mix_GetError();
    EXPECT_GE(sound.seconds(), c.minSeconds);
    EXPECT_LE(sound.seconds(), c.maxSeconds);
    EXPECT_LT(peak(sound), 0.97f) << "clips or comes close";
    EXPECT_GT(peak(sound), 0.2f) << "barely audible";
}

// Played at their volumes, effects sit a few decibels above the music: heard
// clearly, without jumping out of it.
TEST_P(AudioFiles, SitAtTheLevelOfTheirKind)
{
    const AudioCase& c = GetParam();
    Sound sound;
    ASSERT_TRUE(decode(c.file, sound));
    const double playedAt = decibels(loudness(sound) * (c.music ? 0.1 : 0.3));
    if (c.music) {
        EXPECT_GT(playedAt, -36.0);
        EXPECT_LT(playedAt, -26.0);
    } else {
        EXPECT_GT(playedAt, -29.0);
        EXPECT_LT(playedAt, -20.0);
    }
}

// The track's end must flow into its start: no silent padding at either end
// and no step at the seam bigger than the music's own sample-to-sample steps.
TEST_P(MusicLoop, LoopsWithoutGapOrClick)
{
    Sound sound;
    ASSERT_TRUE(decode(GetParam(), sound));
    Mix_Music* stream = Mix_LoadMUS(audioPath(GetParam()).c_str());
    EXPECT_NE(stream, nullptr) << "cannot be streamed: " << Mix_GetError();
    Mix_FreeMusic(stream);

    const size_t tenMilliseconds = sampleRate / 100;
    const size_t last = sound.left.size() - 1;
    for (const std::vector<float>* channel : {&sound.left, &sound.right}) {
        EXPECT_GT(rms(*channel, 0, tenMilliseconds), 0.005) << "silence at the start";
        EXPECT_GT(rms(*channel, last + 1 - tenMilliseconds, tenMilliseconds), 0.005)
            << "silence at the end";
        std::vector<float> steps;
        for (size_t i = 0; i < last; ++i)
            steps.push_back(std::fabs((*channel)[i + 1] - (*channel)[i]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const float usualStep = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::fabs((*channel)[0] - (*channel)[last]), usualStep) << "a click at the seam";
    }
}

INSTANTIATE_TEST_SUITE_P(Audio, AudioFiles, testing::ValuesIn(audioCases));
INSTANTIATE_TEST_SUITE_P(Audio, MusicLoop, testing::Values("background.ogg", "bossBG.mp3"));

}  // namespace
