#include "support/GameProcess.hpp"
#include "support/ScreenPictures.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>

namespace {

constexpr double signalToExitLimit = 1.0; // seconds

struct SignalCase {
    int signalNumber;
    const char* signalName;
    bool duringMatch; // else on the title screen, its loop running
};

void PrintTo(const SignalCase& signalCase, std::ostream* out)
{
    *out << signalCase.signalName << (signalCase.duringMatch ? " during a match" : " on the title screen");
}

class QuitSignal : public testing::TestWithParam<SignalCase> {};

// Ctrl+C in the terminal or a kill from a service manager ends the game like
// its close button: the frame finishes, the teardown runs, exit status 0.
TEST_P(QuitSignal, EndsTheGameNormallyWithinASecond)
{
    GameProcess game(std::string("width=640;\nheight=480;\n"));
    if (GetParam().duringMatch) {
        ASSERT_TRUE(startMatchAndWait(game)) << game.standardError();
        ASSERT_TRUE(game.waitForTrace("Match playable.\n")) << game.standardError();
    } else {
        // The title picture shows while the scene still loads; the title
        // screen's own loop starts once the scene is in.
        ASSERT_TRUE(game.waitForTrace("Scene loaded.\n")) << game.standardError();
    }

    game.sendSignal(GetParam().signalNumber);
    EXPECT_EQ(game.waitForExit(signalToExitLimit), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal,
                         testing::Values(SignalCase{SIGINT, "SIGINT", false}, SignalCase{SIGTERM, "SIGTERM", false},
                                         SignalCase{SIGINT, "SIGINT", true}, SignalCase{SIGTERM, "SIGTERM", true}));

} // namespace
