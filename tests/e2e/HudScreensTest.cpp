#include "support/GameProcess.hpp"
#include "support/ScreenPictures.hpp"

#include <gtest/gtest.h>

namespace {

TEST(HudScreens, TitleShowsTheLoadingPictureAndF1TheHelpPicture)
{
    // A 16:9 window; the 4:3 choice is covered by the GL tests of the HUD.
    GameProcess game(std::string("width=1280;\nheight=720;\n"));
    ASSERT_NE(game.window(), 0u) << game.standardError();

    ShownPicture shown = waitForPicture(game, "loadingScreen_16_9.png");
    EXPECT_EQ(shown.name, "loadingScreen_16_9.png");
    EXPECT_LT(shown.difference, samePictureLimit);

    // The title shows while the scene loads; F1 counts once the match runs.
    ASSERT_TRUE(startMatchAndWait(game)) << game.standardError();
    game.tapKey("F1");
    shown = waitForPicture(game, "help_16_9.png", 20.0);
    EXPECT_EQ(shown.name, "help_16_9.png");
    EXPECT_LT(shown.difference, samePictureLimit);

    game.tapKey("Escape");
    EXPECT_EQ(game.waitForExit(), 0);
}

} // namespace
