/*
 * Checks what one call of processInput does with the keys, mouse and clock of a FakeInput. A test
 * sets up the input, runs frame() and then reads the results from global variables and from the
 * text written to standard output. Since many effects depend on the frame before, such as clicks,
 * jumps and time steps, the number and order of frame() calls is part of each scenario. Two
 * closing tests cover the game state rules, which need no input.
 */
#include "app/Game.hpp"
#include "app/Input.hpp"
#include "base/ScreenSize.hpp"
#include "support/FakeInput.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class InputStep : public testing::Test {
protected:
    // The settings are globals that outlive a test, so they are reset before each one. The cursor
    // starts in the middle of the 800 x 600 window, where it causes no turn.
    void SetUp() override
    {
        resetInputState();
        screenWidth = 800;
        screenHeight = 600;
        input.cursorX = 400;
        input.cursorY = 300;
    }

    // Runs one input step a sixtieth of a second after the last and returns
    // what it wrote to standard output.
    std::string frame()
    {
        testing::internal::CaptureStdout();
        processInput(input);
        // The clock moves on after the step, so a time that a test puts in input.now is the time
        // its next frame sees.
        input.now += 1.0 / 60.0;
        return testing::internal::GetCapturedStdout();
    }

    FakeInput input;
};

TEST_F(InputStep, ClickFiresOnceInTheFrameAfterTheRelease)
{
    input.press(GLFW_KEY_F3);
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(frame(), "");
    EXPECT_FALSE(wireframe);

    input.release(GLFW_KEY_F3);
    EXPECT_EQ(frame(), "[SETTING]: Wireframe ON\n");
    EXPECT_TRUE(wireframe);
    // Four frames in, the wireframe state has been passed on once: it is sent on a change, not on
    // each frame.
    EXPECT_EQ(input.wireframeCalls, 1);
    EXPECT_TRUE(input.lastWireframe);

    EXPECT_EQ(frame(), "");
    input.tap(GLFW_KEY_F3);
    EXPECT_EQ(frame(), "[SETTING]: Wireframe OFF\n");
    EXPECT_FALSE(input.lastWireframe);
}

TEST_F(InputStep, MuteTogglesWithBothMessages)
{
    input.tap(GLFW_KEY_M);
    EXPECT_EQ(frame(), "[SOUND]: MUTED\n");
    EXPECT_TRUE(soundMuted);
    input.tap(GLFW_KEY_M);
    EXPECT_EQ(frame(), "[SOUND]: ENTMUTED\n");
    EXPECT_FALSE(soundMuted);
}

TEST_F(InputStep, MipMappingCyclesFromLinear)
{
    // Mip mapping starts at LINEAR, so the first click goes to OFF and the third is back at the
    // start, mode 2.
    const char* expected[] = {"[SETTING]: Mip Mapping OFF\n", "[SETTING]: Mip Mapping NEAREST\n",
                              "[SETTING]: Mip Mapping LINEAR\n"};
    for (const char* message : expected) {
        input.tap(GLFW_KEY_F5);
        EXPECT_EQ(frame(), message);
    }
    EXPECT_EQ(mipmapMode, 2);
}

TEST_F(InputStep, CheatModeNamesTheNewState)
{
    input.tap(GLFW_KEY_G);
    EXPECT_EQ(frame(), "[CHEATMODE]: ON\n");
    EXPECT_TRUE(cheatMode);
    input.tap(GLFW_KEY_G);
    EXPECT_EQ(frame(), "[CHEATMODE]: OFF\n");
    EXPECT_FALSE(cheatMode);
}

TEST_F(InputStep, AllSettingsInOneFrameAnnounceInKeyOrder)
{
    // The keys are tapped from F12 down to F1, the reverse of the expected output, so that the
    // order of the lines cannot come from the order of the taps.
    for (int key : {GLFW_KEY_F12, GLFW_KEY_F9, GLFW_KEY_F8, GLFW_KEY_F5, GLFW_KEY_F4, GLFW_KEY_F3,
                    GLFW_KEY_F2, GLFW_KEY_F1})
        input.tap(key);
    EXPECT_EQ(frame(),
              "[SETTING]: Help ON\n"
              "[SETTING]: Frames ON\n"
              "[SETTING]: Wireframe ON\n"
              "[SETTING]: Texture Quality NEAREST\n"
              "[SETTING]: Mip Mapping OFF\n"
              "[SETTING]: View Frustum Culling OFF\n"
              "[SETTING]: Transparency OFF\n"
              "[SETTING]: Physics Debug Mode ON\n");
    EXPECT_TRUE(helpShown);
    EXPECT_TRUE(showFrames);
    EXPECT_EQ(textureQuality, 0);
    EXPECT_FALSE(frustumCulling);
    EXPECT_FALSE(transparency);
    EXPECT_TRUE(physicsDebug);

    // F5 is left out here: it steps through three modes, so a second tap would not restore the
    // first state as it does for the others.
    for (int key : {GLFW_KEY_F1, GLFW_KEY_F2, GLFW_KEY_F3, GLFW_KEY_F4, GLFW_KEY_F8, GLFW_KEY_F9, GLFW_KEY_F12})
        input.tap(key);
    EXPECT_EQ(frame(),
              "[SETTING]: Help OFF\n"
              "[SETTING]: Frames OFF\n"
              "[SETTING]: Wireframe OFF\n"
              "[SETTING]: Texture Quality LINEAR\n"
              "[SETTING]: View Frustum Culling ON\n"
              "[SETTING]: Transparency ON\n"
              "[SETTING]: Physics Debug Mode OFF\n");
    EXPECT_TRUE(transparency);
}

// InputStep already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class MessageGroupsInOneFrame : public InputStep, public testing::WithParamInterface<std::vector<int>> {};

// Sound, cheat mode and settings lines come in the input step's order,
// whatever order the keys were released in.
TEST_P(MessageGroupsInOneFrame, ComeInTheInputStepsOrder)
{
    for (int key : GetParam())
        input.tap(key);
    EXPECT_EQ(frame(),
              "[SOUND]: MUTED\n"
              "[CHEATMODE]: ON\n"
              "[SETTING]: Help ON\n"
              "[SETTING]: Physics Debug Mode ON\n");
}

INSTANTIATE_TEST_SUITE_P(ReleaseOrders, MessageGroupsInOneFrame,
                         testing::Values(std::vector<int>{GLFW_KEY_M, GLFW_KEY_G, GLFW_KEY_F1, GLFW_KEY_F12},
                                         std::vector<int>{GLFW_KEY_F12, GLFW_KEY_F1, GLFW_KEY_G, GLFW_KEY_M},
                                         std::vector<int>{GLFW_KEY_F1, GLFW_KEY_M, GLFW_KEY_F12, GLFW_KEY_G}));

TEST_F(InputStep, GammaChangesEveryHeldFrameWithoutBounds)
{
    input.press(GLFW_KEY_F11);
    // Each held frame takes 0.01 off: 300 frames lead from 2.5 to -0.5, so zero is no lower limit.
    for (int i = 0; i < 300; ++i)
        frame();
    EXPECT_NEAR(gammaSetting, 2.5f - 3.0f, 1e-3f);

    input.release(GLFW_KEY_F11);
    frame(); // the sticky release still reads as held once
    input.press(GLFW_KEY_F10);
    frame();
    frame();
    // 301 steps down, counting the one after the release, and two steps up.
    EXPECT_NEAR(gammaSetting, 2.5f - 3.01f + 0.02f, 1e-3f);
}

TEST_F(InputStep, HoldingSpaceJumpsOncePerPress)
{
    input.press(GLFW_KEY_SPACE);
    frame();
    EXPECT_TRUE(jumpRequested);
    // Space is still held, but the request lasts a single frame and the jump is not armed again
    // until a frame sees the key released.
    frame();
    EXPECT_FALSE(jumpRequested);

    input.release(GLFW_KEY_SPACE);
    frame();
    EXPECT_FALSE(jumpRequested);
    EXPECT_TRUE(jumpArmed);

    input.press(GLFW_KEY_SPACE);
    frame();
    EXPECT_TRUE(jumpRequested);
}

TEST_F(InputStep, LeftClickThrowsAndDeselectsRightClickPlacesOnlyATrap)
{
    // No trap is selected yet, so the right click has nothing to place.
    input.click(GLFW_MOUSE_BUTTON_RIGHT);
    frame();
    EXPECT_FALSE(placeRequested);

    input.press(GLFW_KEY_3);
    input.press(GLFW_KEY_2);
    frame();
    EXPECT_EQ(selectedTrap, 2) << "the later slot key wins";
    input.release(GLFW_KEY_3);
    input.release(GLFW_KEY_2);
    // This frame uses up the released slot keys. If they still read as held later, they could
    // select a trap again in the frame where the left click must leave selectedTrap at 0.
    frame();

    input.click(GLFW_MOUSE_BUTTON_RIGHT);
    frame();
    EXPECT_TRUE(placeRequested);
    frame();
    EXPECT_TRUE(placeRequested) << "stays until the wave manager takes it";

    input.click(GLFW_MOUSE_BUTTON_LEFT);
    frame();
    EXPECT_TRUE(throwRequested);
    EXPECT_EQ(selectedTrap, 0);
    // A throw request lasts one frame, in contrast to the place request above.
    frame();
    EXPECT_FALSE(throwRequested);
}

TEST_F(InputStep, MovementUsesTheSpeedBeforeShift)
{
    // The first frame has a time step of zero, so without it the movement checked below would be
    // zero too.
    frame(); // starts the clock
    input.press(GLFW_KEY_W);
    input.press(GLFW_KEY_A);
    input.press(GLFW_KEY_LEFT_SHIFT);
    frame();
    const float dt = 1.0f / 60.0f;
    // Shift raises walkSpeed to 8 in this same step, but only after the offset was computed with
    // 5; the next frame moves at 8. Both axes get the full speed, so a diagonal is not shortened.
    EXPECT_NEAR(moveOffset.z, 5.0f * dt, 1e-5f);
    EXPECT_NEAR(moveOffset.x, 5.0f * dt, 1e-5f);
    EXPECT_EQ(moveOffset.y, 0.0f);
    EXPECT_FLOAT_EQ(animationSpeed, 3.0f);
    EXPECT_FLOAT_EQ(walkSpeed, 8.0f);

    frame();
    EXPECT_NEAR(moveOffset.z, 8.0f * dt, 1e-5f);

    input.release(GLFW_KEY_LEFT_SHIFT);
    input.release(GLFW_KEY_W);
    input.release(GLFW_KEY_A);
    input.press(GLFW_KEY_S);
    input.press(GLFW_KEY_D);
    // The released W still reads as held in this frame, which is why it can cancel S. The frame
    // after it shows S and D alone.
    frame();
    EXPECT_FLOAT_EQ(walkSpeed, 5.0f) << "the release restores walking";
    EXPECT_FLOAT_EQ(animationSpeed, 0.0f) << "W and S cancel, then Shift doubles";
    frame();
    EXPECT_NEAR(moveOffset.z, -5.0f * dt, 1e-5f);
    EXPECT_NEAR(moveOffset.x, -5.0f * dt, 1e-5f);
    EXPECT_FLOAT_EQ(animationSpeed, -1.5f);
}

TEST_F(InputStep, MouseTurnsPitchesAndRecentres)
{
    // Ten pixels left of the middle turn by 1.0 and twenty above it pitch by 2.0, which is 0.1 a
    // pixel. The step then puts the cursor back, so the next offset is again measured from the
    // middle.
    input.cursorX = 390;
    input.cursorY = 280;
    frame();
    EXPECT_FLOAT_EQ(turnAngle, 1.0f);
    EXPECT_FLOAT_EQ(cameraPitch, 2.0f);
    EXPECT_EQ(input.cursorX, 400);
    EXPECT_EQ(input.cursorY, 300);

    input.cursorY = 310;
    frame();
    // The turn angle belongs to one frame and falls back to zero, whereas ten pixels downwards
    // take 1.0 off the pitch already reached.
    EXPECT_FLOAT_EQ(turnAngle, 0.0f);
    EXPECT_FLOAT_EQ(cameraPitch, 1.0f) << "pitch accumulates";
}

TEST_F(InputStep, FrameTimeAndFrameRate)
{
    input.now = 10.0;
    fpsTimer = 10.0;
    frame();
    EXPECT_EQ(frameTime, 0.0f) << "the first frame has no time step";
    // With the frame before, this makes 59 frames, the last at 10 + 58/60 seconds: less than a
    // second has passed, so no rate has been computed yet.
    for (int i = 0; i < 58; ++i)
        frame();
    EXPECT_NEAR(frameTime, 1.0f / 60.0f, 1e-5f);
    EXPECT_EQ(framesPerSecond, 0);

    // Set outright, because repeatedly adding 1/60 might miss 11.0 by a rounding error. The 60th
    // frame completes the second, publishes the count and restarts both counter and timer.
    input.now = 11.0;
    frame();
    EXPECT_EQ(framesPerSecond, 60);
    EXPECT_EQ(frameCounter, 0);
    EXPECT_DOUBLE_EQ(fpsTimer, 11.0);
}

TEST_F(InputStep, PerFrameValuesAreCleared)
{
    triangleCount = 1234;
    effectRequested = true;
    frame();
    EXPECT_EQ(triangleCount, 0);
    EXPECT_FALSE(effectRequested);
}

TEST(GameStateRules, SpaceStartsOnRelease)
{
    // The arguments are the key's state in the last frame and in this one; the change from pressed
    // to released is what starts the game.
    EXPECT_TRUE(titleStartRequested(GLFW_PRESS, GLFW_RELEASE));
    EXPECT_FALSE(titleStartRequested(GLFW_PRESS, GLFW_PRESS)) << "still held";
    EXPECT_FALSE(titleStartRequested(GLFW_RELEASE, GLFW_RELEASE));
}

TEST(GameStateRules, LostWinsOverWon)
{
    EXPECT_EQ(stateAfterMatchUpdate(Playing, false, false), Playing);
    EXPECT_EQ(stateAfterMatchUpdate(Playing, true, false), Won);
    EXPECT_EQ(stateAfterMatchUpdate(Playing, false, true), Lost);
    // When a match is won and lost in the same update, the loss counts.
    EXPECT_EQ(stateAfterMatchUpdate(Playing, true, true), Lost);
}

} // namespace
