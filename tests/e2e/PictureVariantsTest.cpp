#include "support/GameProcess.hpp"
#include "support/PictureFile.hpp"
#include "support/PngVariants.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/ScreenPictures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double loadSeconds = 120.0;
const fs::path projectTree = fs::path(QUILLMOOR_SOURCE_DIR) / "Quillmoor";
// The title picture at the test's 800 x 450 window, and the layout shown in
// its place: a palette of 4-bit indices with transparency, interlaced.
const fs::path titlePicture = "Content/Textures/Hud/loadingScreen_16_9.png";
const std::string shownLayout = "palette-4-trns-adam7.png";

// A scratch game root with config.txt and a Quillmoor tree of links to the
// project's files, except the files given, which are copies of others.
class GameTree {
public:
    explicit GameTree(const std::map<fs::path, fs::path>& replacements) : scratch("quillmoor-pictures")
    {
        std::ofstream(root() / "config.txt") << "width=800;\nheight=450;\n";
        mirror(projectTree, root() / "Quillmoor", "", replacements);
    }

    const fs::path& root() const { return scratch.root; }

private:
    static void mirror(const fs::path& source, const fs::path& target, const fs::path& relative,
                       const std::map<fs::path, fs::path>& replacements)
    {
        fs::create_directory(target);
        for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
            const fs::path name = entry.path().filename();
            const auto replacement = replacements.find(relative / name);
            if (entry.is_directory())
                mirror(entry.path(), target / name, relative / name, replacements);
            else if (replacement != replacements.end())
                fs::copy_file(replacement->second, target / name);
            else
                fs::create_symlink(entry.path(), target / name);
        }
    }

    const ScratchFolder scratch;
};

// Every picture of the game's tree, below the Quillmoor folder, in order.
std::vector<fs::path> gamePictures()
{
    std::vector<fs::path> pictures;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(projectTree)) {
        if (entry.path().extension() == ".png")
            pictures.push_back(entry.path().lexically_relative(projectTree));
    }
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

// Each game picture gets a PNG of another layout, taken in turn, so that
// every layout stands in for at least one picture; the sky's cube faces get
// square ones, and the title picture the layout the test looks at.
std::map<fs::path, fs::path> layoutsInPlace(const fs::path& folder)
{
    const std::vector<std::string> layouts = writePngVariants((folder / "layouts").string());
    const std::vector<std::string> squares = writePngVariants((folder / "squares").string(), 13, 13);
    std::map<fs::path, fs::path> replacements;
    std::size_t nextLayout = 0;
    std::size_t nextSquare = 0;
    for (const fs::path& picture : gamePictures()) {
        if (picture.parent_path().filename() == "Skybox")
            replacements[picture] = squares[nextSquare++ % squares.size()];
        else
            replacements[picture] = layouts[nextLayout++ % layouts.size()];
    }
    EXPECT_GE(nextLayout, layouts.size()) << "more layouts than game pictures";
    replacements[titlePicture] = folder / "layouts" / shownLayout;
    return replacements;
}

// The shown layout's pixels as a plain RGBA file, the way the game's own
// pictures are stored.
fs::path plainTitlePicture(const fs::path& folder)
{
    const std::vector<unsigned char> topRowFirst = pngVariantRgba(shownLayout);
    Picture picture;
    picture.width = pngVariantWidth;
    picture.height = pngVariantHeight;
    const std::size_t rowBytes = std::size_t(pngVariantWidth) * 4;
    for (int row = pngVariantHeight - 1; row >= 0; --row)
        picture.pixels.insert(picture.pixels.end(), topRowFirst.begin() + std::ptrdiff_t(row * rowBytes),
                              topRowFirst.begin() + std::ptrdiff_t((row + 1) * rowBytes));
    const fs::path path = folder / "plain-title.png";
    EXPECT_TRUE(writePicture(path.string(), picture));
    return path;
}

// The window once the title shows, as a coarse picture.
CoarsePicture titleOf(GameProcess& game)
{
    EXPECT_TRUE(game.waitForTrace("Title picture shown.", loadSeconds)) << game.standardError();
    return coarsePicture(game.screenshot("title"));
}

// Every picture of the game replaced by one of another colour type, bit depth
// or interlace: the game starts, plays and quits as with its own, the driver
// reports no error, and the title shows the same as the same pixels stored
// as plain RGBA.
TEST(PicturesOfEveryLayout, StandInForEveryGamePictureAndShow)
{
    const ScratchFolder pictures("quillmoor-layouts");
    const GameTree layouts(layoutsInPlace(pictures.root));
    CoarsePicture layoutTitle;
    {
        GameProcess game(GameStart{QUILLMOOR_BINARY, layouts.root().string(), {}});
        layoutTitle = titleOf(game);
        game.tapKey("space");
        ASSERT_TRUE(game.waitForTrace("Match playable.", loadSeconds)) << game.standardError();
        pauseSeconds(2.0);
        game.tapKey("Escape");
        EXPECT_EQ(game.waitForExit(), 0) << game.standardError();
    }

    const GameTree plain(std::map<fs::path, fs::path>{{titlePicture, plainTitlePicture(pictures.root)}});
    GameProcess game(GameStart{QUILLMOOR_BINARY, plain.root().string(), {}});
    const CoarsePicture plainTitle = titleOf(game);
    game.tapKey("Escape");
    EXPECT_EQ(game.waitForExit(), 0) << game.standardError();

    EXPECT_LT(meanDifference(layoutTitle, plainTitle), samePictureLimit);
    EXPECT_GT(meanDifference(plainTitle, coarsePicture(hudPictures + titlePicture.filename().string())),
              samePictureLimit)
        << "the window shows the game's own title picture";
}

} // namespace
