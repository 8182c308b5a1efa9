// The real Game's frames over a loaded match, driven by scripted input: help
// pauses the match, and the won and lost screens freeze it.

#include "app/Game.hpp"
#include "base/ScreenSize.hpp"
#include "gameplay/Brain.hpp"
#include "gameplay/WaveManager.hpp"
#include "render/ParticleSystem.hpp"
#include "support/FakeInput.hpp"
#include "support/MatchScene.hpp"
#include "support/ScreenPictures.hpp"

#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Everything of the match that an update moves.
struct MatchSnapshot {
    std::vector<const SceneObject*> objects;
    std::vector<glm::mat4> placements; // every object's model matrix
    // Only the number of effects counts, so an effect that merely ages leaves two snapshots equal.
    std::size_t effects = 0;
    float countdown = 0.0f;
    int waveState = 0;
    unsigned int currentWave = 0;
    int aliveEnemies = 0;

    // The floats are compared exactly on purpose: a frozen match must not move even by a rounding
    // error.
    bool operator==(const MatchSnapshot& other) const
    {
        return objects == other.objects && placements == other.placements && effects == other.effects &&
               countdown == other.countdown && waveState == other.waveState &&
               currentWave == other.currentWave && aliveEnemies == other.aliveEnemies;
    }
};

class GameFrames : public MatchTest {
protected:
    void SetUp() override
    {
        MatchTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(hud->load()) << "the real HUD must load";
        waves = std::make_unique<WaveManager>(scene.get(), hud.get());
        waves->start();
        game.window = window;
        // The state is set directly, so the first frame already runs the match.
        game.state = Playing;
        input.cursorX = screenWidth / 2;
        input.cursorY = screenHeight / 2;
    }

    void TearDown() override
    {
        // The wave manager was given plain pointers to the scene and the HUD, so it goes before
        // the base fixture cleans up.
        waves.reset();
        MatchTest::TearDown();
    }

    // One frame of the game a sixtieth of a second after the last; returns
    // what it wrote to standard output.
    std::string frame()
    {
        // Capturing each frame by itself lets a test compare the exact line that one key press
        // caused.
        testing::internal::CaptureStdout();
        game.runFrame(input, *hud, *scene, *waves);
        // Only this line moves the scripted clock, so a frame's length does not depend on how fast
        // the test runs.
        input.now += 1.0 / 60.0;
        return testing::internal::GetCapturedStdout();
    }

    MatchSnapshot snapshot() const
    {
        MatchSnapshot taken;
        for (const std::unique_ptr<SceneObject>& object : scene->objects) {
            taken.objects.push_back(object.get());
            taken.placements.push_back(object->modelMatrix);
        }
        taken.effects = scene->particleSystems.size();
        taken.countdown = waves->countdown;
        taken.waveState = waves->waveState;
        taken.currentWave = waves->currentWave;
        taken.aliveEnemies = waves->aliveEnemies;
        return taken;
    }

    // The full-screen picture that the window's back buffer shows.
    ShownPicture shownPicture() const
    {
        const int rowBytes = screenWidth * 3;
        std::vector<unsigned char> rows(static_cast<std::size_t>(rowBytes) * screenHeight);
        // The GL pads rows to 4 bytes by default. With a row length that is no multiple of 4 it
        // would then write past the end of the tightly sized buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, screenWidth, screenHeight, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        // GL reads the bottom row first; pictures start with the top row.
        std::vector<unsigned char> picture(rows.size());
        for (int y = 0; y < screenHeight; ++y)
            std::copy_n(&rows[static_cast<std::size_t>(y) * rowBytes], rowBytes,
                        &picture[static_cast<std::size_t>(screenHeight - 1 - y) * rowBytes]);
        return closestScreenPicture(coarsePicture(picture.data(), screenWidth, screenHeight));
    }

    // The positions of the last text the HUD font drew.
    std::vector<glm::vec2> lastHudText() const
    {
        // The font sizes its buffer anew for every text, so the size tells how many positions the
        // last text had: 48 bytes are 6 positions, one glyph.
        GLint bytes = 0;
        glBindBuffer(GL_ARRAY_BUFFER, hud->hudFont->vertexBuffer);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        std::vector<glm::vec2> positions(static_cast<std::size_t>(bytes) / sizeof(glm::vec2));
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, bytes, positions.data());
        return positions;
    }

    Game game{Config{}};
    FakeInput input;
    std::unique_ptr<WaveManager> waves;
};

TEST_F(GameFrames, HelpPausesTheMatchAndF1AgainResumesWhereItStopped)
{
    frame(); // starts the clock
    scene->spawnEnemy(ModelTelevision, 0, 5);
    // The enemy was spawned without the wave manager, so its count of living enemies is raised by
    // hand to match the scene.
    waves->aliveEnemies += 1;
    scene->placeObject(ModelBook);
    scene->particleSystems.push_back(std::make_unique<ParticleSystem>());
    // This pointer is good only until an update removes the effect. It is read during the pause
    // and must not be used after the frame that ends it.
    ParticleSystem* effect = scene->particleSystems.back().get();
    ASSERT_TRUE(effect->init(*scene->explosionKind, glm::vec3(0.0f, 2.0f, 0.0f)));
    effect->time = 2.9f; // goes with the first update after 3 seconds
    frame();
    frame();

    input.tap(GLFW_KEY_F1);
    EXPECT_EQ(frame(), "[SETTING]: Help ON\n");
    const MatchSnapshot paused = snapshot();
    // If each drawn frame adds a sixtieth of a second, the two frames before the pause bring the
    // effect to about 2.93 s, and the thirteen with help on to 3.15 s. It thus passes its 3
    // seconds while no update runs.
    for (int i = 0; i < 12; ++i)
        frame();

    EXPECT_TRUE(snapshot() == paused) << "countdown, enemy, book, effects and waves stand still";
    EXPECT_GT(effect->time, 3.0f) << "the effect ages as it is drawn, but only an update removes it";
    const ShownPicture shown = shownPicture();
    EXPECT_EQ(shown.name, "help_4_3.png");
    EXPECT_LT(shown.difference, samePictureLimit);

    input.tap(GLFW_KEY_F1);
    EXPECT_EQ(frame(), "[SETTING]: Help OFF\n");
    // The resuming frame comes thirteen sixtieths after the snapshot. A step that included the
    // pause would be about 0.22 s instead of 0.017 s, and the countdown would jump.
    EXPECT_NEAR(frameTime, 1.0f / 60.0f, 1e-5f);
    EXPECT_FLOAT_EQ(waves->countdown, paused.countdown - frameTime) << "one frame's step, not the pause";
    // The first update after the pause finds the effect past its 3 seconds and removes it.
    EXPECT_EQ(scene->particleSystems.size(), paused.effects - 1);
    EXPECT_NE(snapshot().placements, paused.placements) << "the world moves again";
}

// One way for a match to end. The two causes are separate flags so that they can be set together:
// the case with both expects Lost, so losing goes before winning.
struct EndCase {
    const char* name;
    bool lastWaveCleared;
    bool brainUsedUp;
    GameState endState;
    const char* picture;
};

// GoogleTest finds this function through the namespace of EndCase, so it must stay beside the
// struct; without it a failure would show the struct's raw bytes.
void PrintTo(const EndCase& end, std::ostream* out)
{
    *out << end.name;
}

class GameEnd : public GameFrames, public testing::WithParamInterface<EndCase> {};

TEST_P(GameEnd, SwitchesInTheFrameOfTheOutcomeShowsItsPictureAndFreezesTheWorld)
{
    const EndCase& end = GetParam();
    frame();
    scene->placeObject(ModelBook); // something that flies while the match runs
    frame();
    if (end.lastWaveCleared) {
        // Puts the manager at the end of the last wave with no enemy left, instead of playing
        // through the waves. The index counts from 0, hence size - 1.
        waves->currentWave = static_cast<unsigned int>(waves->waves.size()) - 1;
        waves->waveState = Clearing;
        waves->aliveEnemies = 0;
    }
    if (end.brainUsedUp)
        scene->brain->health = 0;

    frame();
    EXPECT_EQ(game.state, end.endState) << "in the frame the wave manager reports it";
    const MatchSnapshot ended = snapshot();

    // The state changed during the frame before, so this is the first frame that begins on the end
    // screen.
    frame();
    const ShownPicture shown = shownPicture();
    EXPECT_EQ(shown.name, end.picture);
    EXPECT_LT(shown.difference, samePictureLimit);
    const HudText score = scoreText(hud->brainHealth, screenWidth, screenHeight);
    // The score counts as shown if the last text drawn has exactly its vertex positions. They
    // depend on place, size and length, so the characters themselves are not compared.
    const bool scoreShown = lastHudText() == layoutText(score.x, score.y, score.size, score.text).positions;
    EXPECT_EQ(scoreShown, end.endState == Won) << "the score over the won picture only";

    // Settings keys still work on the end screen, so this shows that the frames handle input while
    // the world stays frozen.
    input.tap(GLFW_KEY_F3);
    EXPECT_EQ(frame(), "[SETTING]: Wireframe ON\n");
    frame();
    EXPECT_TRUE(snapshot() == ended) << "the world stands still";
    EXPECT_EQ(game.state, end.endState);
    EXPECT_FALSE(game.quitRequested(input));
    input.press(GLFW_KEY_ESCAPE);
    EXPECT_TRUE(game.quitRequested(input));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, GameEnd,
                         testing::Values(EndCase{"won", true, false, Won, "win_4_3.png"},
                                         EndCase{"lost", false, true, Lost, "lose_4_3.png"},
                                         EndCase{"lostOverWon", true, true, Lost, "lose_4_3.png"}));

} // namespace
