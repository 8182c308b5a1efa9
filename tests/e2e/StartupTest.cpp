#include "support/GameProcess.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/ScreenPictures.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace {

constexpr int fatalExitStatus = 255; // -1 as the shell sees it

// Starts the match: Space pressed and released on the title screen.
void startMatch(GameProcess& game)
{
    ASSERT_TRUE(startMatchAndWait(game)) << game.standardError();
}

void quit(GameProcess& game)
{
    game.tapKey("Escape");
    EXPECT_EQ(game.waitForExit(), 0);
}

TEST(Startup, WithoutConfigTellsSoAndOpens1280x720)
{
    GameProcess game(std::nullopt);
    ASSERT_NE(game.window(), 0u) << game.standardError();
    ASSERT_TRUE(windowIsSized(game, 1280, 720));
    EXPECT_EQ(game.standardOutput(), "Couldnt find config.txt \nLoading standard settings.\n");
    quit(game);
}

TEST(Startup, ConfiguredSizeOpensThatWindowSilently)
{
    GameProcess game(std::string("width=800;\nheight=600;\n"));
    ASSERT_TRUE(windowIsSized(game, 800, 600));
    quit(game);
    EXPECT_EQ(game.standardOutput(), "");
}

// A failed start names its cause in one line on standard error, with the
// trace off as well as on, where it is the trace's own last line.
TEST(Startup, WidthOfLettersFailsWithTheReasonOnOneLine)
{
    const std::string reason = "Failed to open GLFW window: the size 0 x 720 is outside 1 to 16384.\n";
    GameProcess quiet(std::string("width=wide;\n"), false);
    EXPECT_EQ(quiet.waitForExit(), fatalExitStatus);
    EXPECT_EQ(quiet.standardOutput(), "");
    EXPECT_EQ(quiet.standardError(), reason);

    GameProcess traced(std::string("width=wide;\n"));
    EXPECT_EQ(traced.waitForExit(), fatalExitStatus);
    EXPECT_EQ(traced.standardError(), reason);
}

// A driver held below OpenGL 3.3, as on remote desktops, virtual machines and
// old chips: the line says what the driver offers instead.
TEST(Startup, DriverBelowOpenGl33FailsNamingTheVersionItOffers)
{
    GameProcess game(std::string("width=640;\nheight=480;\n"), GameLaunch{{}, {{"MESA_GL_VERSION_OVERRIDE", "3.0"}}},
                     false);
    EXPECT_EQ(game.waitForExit(), fatalExitStatus);
    EXPECT_TRUE(std::regex_match(game.standardError(),
                                 std::regex("Failed to open GLFW window: no OpenGL 3\\.3 core profile; the driver "
                                            "offers OpenGL 3\\.0 [^\n]* on [^\n]+\\.\n")))
        << game.standardError();
}

// The program alone in a folder, as Explorer runs it from inside a zip.
TEST(Startup, ProgramWithoutItsFolderSaysToUnpackTheWholeFolder)
{
    const ScratchDirectory alone;
    GameProcess game(GameStart{QUILLMOOR_BINARY, alone.root.string(), {}}, false);
    EXPECT_EQ(game.waitForExit(), fatalExitStatus);
    EXPECT_EQ(game.standardError(), "Could not load the hud: the folder ./Quillmoor/ is not beside the game. Unpack "
                                    "the whole game folder and start the game inside it.\n");
}

struct MissingContent {
    const char* file; // below the Quillmoor folder
    const char* reason; // the line on standard error
};

void PrintTo(const MissingContent& missing, std::ostream* out)
{
    *out << missing.file;
}

class FatalStart : public testing::TestWithParam<MissingContent> {};

TEST_P(FatalStart, EndsWithStatus255AndNamesTheFileOnOneLine)
{
    const std::string config = "width=640;\nheight=480;\n";
    constexpr double loadSeconds = 120.0;
    const std::string lastLine = std::string(GetParam().reason) + "\n";
    GameProcess quiet(config, false, GetParam().file);
    EXPECT_EQ(quiet.waitForExit(loadSeconds), fatalExitStatus);
    EXPECT_EQ(quiet.standardOutput(), "");
    EXPECT_EQ(quiet.standardError(), lastLine);

    GameProcess traced(config, true, GetParam().file);
    EXPECT_EQ(traced.waitForExit(loadSeconds), fatalExitStatus);
    const std::string trace = traced.standardError();
    ASSERT_GE(trace.size(), lastLine.size()) << trace;
    EXPECT_EQ(trace.substr(trace.size() - lastLine.size()), lastLine) << trace;
}

INSTANTIATE_TEST_SUITE_P(
    MissingFiles, FatalStart,
    testing::Values(MissingContent{"Content/Textures/Hud/coin.png",
                                   "Could not load the hud: ./Quillmoor/Content/Textures/Hud/coin.png is missing."},
                    MissingContent{"Content/Models/Brain/brain.obj",
                                   "Could not load the scene: ./Quillmoor/Content/Models/Brain/brain.obj is missing: "
                                   "Unable to open file \"./Quillmoor/Content/Models/Brain/brain.obj\"."},
                    MissingContent{"Content/manifest.txt",
                                   "Could not load the scene: ./Quillmoor/Content/manifest.txt is missing: no model "
                                   "can be checked against it."}));

struct GonePipeCase {
    GameStreams streams;
    const char* name;
};

void PrintTo(const GonePipeCase& gone, std::ostream* out)
{
    *out << gone.name;
}

class GoneReader : public testing::TestWithParam<GonePipeCase> {};

// `quillmoor | head -n 1`: the reader of the console lines has gone before
// the game writes its first one. Each write fails instead of ending the game,
// which plays on: it reaches the title, prints its line for F9 in the match
// into the pipe, and quits with 0 on Escape.
TEST_P(GoneReader, TheGamePlaysOnAndQuitsNormally)
{
    GameProcess game(std::string("width=640;\nheight=480;\n"), GameLaunch{{}, {}, GetParam().streams});
    startMatch(game);
    game.tapKey("F9");
    pauseSeconds(0.5);
    quit(game);
}

INSTANTIATE_TEST_SUITE_P(
    Pipes, GoneReader,
    testing::Values(GonePipeCase{GameStreams::OutputToGonePipe, "console lines into the pipe"},
                    GonePipeCase{GameStreams::BothToGonePipe, "console lines and trace into the pipe"}));

TEST(Startup, WindowManagerCloseQuits)
{
    GameProcess game(std::string("width=640;\nheight=480;\n"));
    ASSERT_NE(game.window(), 0u);
    pauseSeconds(0.5);
    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
}

TEST(Match, SettingsKeysAnnounceAfterTheStart)
{
    GameProcess game(std::string("width=640;\nheight=480;\n"));
    startMatch(game);

    game.tapKey("F3");
    EXPECT_TRUE(game.waitForOutput("[SETTING]: Wireframe ON\n"));
    // Each tap waits for the game's answer: on a slow driver two taps can
    // fall within one frame, which reads them as one press.
    game.tapKey("m");
    EXPECT_TRUE(game.waitForOutput("[SOUND]: MUTED\n"));
    game.tapKey("m");
    EXPECT_TRUE(game.waitForOutput("[SOUND]: ENTMUTED\n"));
    quit(game);
    EXPECT_EQ(game.standardOutput(),
              "[SETTING]: Wireframe ON\n"
              "[SOUND]: MUTED\n"
              "[SOUND]: ENTMUTED\n");
}

TEST(Match, KeysPressedOnTheTitleScreenAreDropped)
{
    GameProcess game(std::string("width=640;\nheight=480;\n"));
    ASSERT_TRUE(waitForTitleScreen(game)) << game.standardError();
    for (const char* key : {"F2", "F3", "F9", "m", "g"})
        game.tapKey(key);
    pauseSeconds(0.5);
    EXPECT_EQ(game.standardOutput(), "");

    startMatch(game);
    game.tapKey("F2");
    EXPECT_TRUE(game.waitForOutput("[SETTING]: Frames ON\n"));
    quit(game);
    EXPECT_EQ(game.standardOutput(), "[SETTING]: Frames ON\n");
}

} // namespace
