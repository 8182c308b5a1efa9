#include "support/GameProcess.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/ScreenPictures.hpp"
#include "support/WholeFile.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Git for Windows checks text files out with CRLF line endings unless told
// otherwise; the game's content must reach it unchanged all the same.
TEST(LineEndings, ACheckoutThatTurnsTextToCrlfStillStartsTheMatch)
{
    const ScratchFolder scratch("quillmoor-crlf");
    const fs::path checkout = scratch.root / "quillmoor";
    const std::string clone = "git clone -q --depth 1 -c core.autocrlf=true file://" +
                              std::string(QUILLMOOR_SOURCE_DIR) + " " + checkout.string();
    ASSERT_EQ(std::system(clone.c_str()), 0);
    // The checkout did turn the project's other text into CRLF.
    ASSERT_NE(readWholeFile(checkout / "README.md").find("\r\n"), std::string::npos);
    std::ofstream(checkout / "config.txt") << "width=800;\nheight=600;\nwindowed=true;\n";

    GameProcess game({QUILLMOOR_BINARY, checkout.string(), {}});
    ASSERT_TRUE(startMatchAndWait(game)) << game.standardError();
    game.tapKey("Escape");
    EXPECT_EQ(game.waitForExit(), 0);
    EXPECT_EQ(game.standardError().find("damaged"), std::string::npos) << game.standardError();
}

} // namespace
