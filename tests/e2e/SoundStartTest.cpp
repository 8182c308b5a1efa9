#include "support/GameProcess.hpp"
#include "support/ScreenPictures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string smallWindow = "width=640;\nheight=480;\n";
constexpr double tracedLoadSeconds = 180.0; // a GL call tracer slows the start down
const char* const soundNotOpened = "The sound did not open";

// Replays the trace and writes the picture at the end of each of its frames
// into the directory, in frame order; false when the replay fails.
bool replayFrames(const std::string& trace, const std::string& directory, std::vector<std::string>& frames)
{
    const std::string command = "apitrace dump-images --output='" + directory + "/frame-' '" + trace +
                                "' >'" + directory + "/replay.txt' 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        if (entry.path().filename().string().rfind("frame-", 0) == 0)
            frames.push_back(entry.path().string());
    }
    // The names hold each frame's last call number with leading zeros.
    std::sort(frames.begin(), frames.end());
    return true;
}

// Players start the game under a GL call tracer, or an overlay or a capture
// tool that preloads itself the same way. Such a tool wraps the process's
// exit with a lock that it holds during every GL call; the audio library
// starts a helper process as it opens, and a helper started during a GL call
// would never end. Five starts in a row each reach the title with their
// sound opened and quit with 0, and the recorded trace replays the title.
TEST(GlCallTracer, FiveStartsReachTheTitleAndQuitAndTheirTracesReplayIt)
{
    if (std::system("command -v apitrace >/dev/null") != 0)
        GTEST_SKIP() << "apitrace is not installed (scripts/setup installs it)";
    const std::string title = "loadingScreen_4_3.png";
    for (int start = 1; start <= 5; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        GameProcess game(smallWindow, GameLaunch{{"apitrace", "trace", "--output=quillmoor.trace"}, {}});
        ASSERT_TRUE(game.waitForTrace("Scene loaded.\n", tracedLoadSeconds)) << game.standardError();
        EXPECT_EQ(game.standardError().find(soundNotOpened), std::string::npos) << game.standardError();
        ASSERT_TRUE(waitForTitleScreen(game)) << game.standardError();
        game.tapKey("Escape");
        ASSERT_EQ(game.waitForExit(), 0) << game.standardError();

        std::vector<std::string> frames;
        ASSERT_TRUE(replayFrames(game.directory() + "/quillmoor.trace", game.directory(), frames));
        // The first frame is the window library's own clear of a new window;
        // every frame after it shows the title.
        ASSERT_GE(frames.size(), 3u);
        for (std::size_t frame = 1; frame < frames.size(); ++frame) {
            const ShownPicture shown = closestScreenPicture(coarsePicture(frames[frame]));
            EXPECT_EQ(shown.name, title) << frames[frame];
            EXPECT_LT(shown.difference, samePictureLimit) << frames[frame];
        }
    }
}

struct StuckCall {
    const char* call; // the audio library's call that never returns
    const char* trace;
};

void PrintTo(const StuckCall& stuck, std::ostream* out)
{
    *out << stuck.call;
}

class StuckAudioLibrary : public testing::TestWithParam<StuckCall> {};

// The sound library stops answering while it opens or while it closes: the
// game reaches its title and its loop all the same, quits with 0, and says
// on the trace that it went on without the sound. The trace's last word is
// still the normal end, written once the sound has been given up on.
TEST_P(StuckAudioLibrary, NeitherHoldsTheStartNorTheExit)
{
    const GameLaunch launch{{},
                            {{"LD_PRELOAD", QUILLMOOR_STUCK_AUDIO_LIBRARY},
                             {"QUILLMOOR_STUCK_AUDIO_CALL", GetParam().call}}};
    GameProcess game(smallWindow, launch);
    ASSERT_TRUE(game.waitForTrace("Scene loaded.\n")) << game.standardError();
    ASSERT_TRUE(waitForTitleScreen(game)) << game.standardError();
    game.tapKey("Escape");
    EXPECT_EQ(game.waitForExit(), 0) << game.standardError();
    const std::string trace = game.standardError();
    EXPECT_NE(trace.find(GetParam().trace), std::string::npos) << trace;
    const std::string normalEnd = "Game over: quit normally.\n";
    ASSERT_GE(trace.size(), normalEnd.size()) << trace;
    EXPECT_EQ(trace.substr(trace.size() - normalEnd.size()), normalEnd) << trace;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, StuckAudioLibrary,
    testing::Values(
        StuckCall{"SDL_InitSubSystem", "The sound did not open within 3000 ms; the game goes on without sound.\n"},
        StuckCall{"Mix_CloseAudio", "The sound did not close within 3000 ms; the game ends without waiting for it.\n"}));

} // namespace
