// The two glyph atlases as the bitmap font samples them: 16 x 16 cells, the
// character c in column c mod 16 and row c / 16 counted from the top, and
// each cell read shifted down by 0.09 of a cell, so nothing may be drawn in
// the top 9 % of any cell.
#include "support/PictureFile.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct Atlas {
    Picture picture;
    int cell = 0;

    // Cell rows count from the top of the picture, the decoded rows from the bottom.
    int cellBottom(int code) const { return picture.height - (code / 16 + 1) * cell; }
    int cellLeft(int code) const { return (code % 16) * cell; }

    // Alpha summed over part of a cell: rows `from` to `to` counted down from its top.
    long ink(int code, int from, int to) const
    {
        long sum = 0;
        const int top = cellBottom(code) + cell - 1;
        for (int row = from; row < to; ++row)
            for (int x = 0; x < cell; ++x)
                sum += picture.alpha(cellLeft(code) + x, top - row);
        return sum;
    }
    long ink(int code) const { return ink(code, 0, cell); }
};

Atlas loadAtlas(const std::string& file)
{
    Atlas atlas;
    auto picture = readPicture("Quillmoor/Content/Fonts/" + file, PixelFormat::Rgba, FirstRow::Bottom);
    if (picture) {
        atlas.picture = std::move(*picture);
        atlas.cell = atlas.picture.width / 16;
    }
    return atlas;
}

bool printable(int code) { return code > 32 && code < 127; }

class FontAtlas : public testing::TestWithParam<const char*> {};

TEST_P(FontAtlas, IsASquareGridOfSixteenCells)
{
    Atlas atlas = loadAtlas(GetParam());
    ASSERT_GT(atlas.cell, 0) << "cannot decode " << GetParam();
    EXPECT_EQ(atlas.picture.width, atlas.picture.height);
    EXPECT_EQ(atlas.picture.width % 16, 0);
}

TEST_P(FontAtlas, DrawsEveryPrintableCharacterAndNothingElse)
{
    Atlas atlas = loadAtlas(GetParam());
    ASSERT_GT(atlas.cell, 0);
    for (int code = 0; code < 256; ++code) {
        if (printable(code))
            EXPECT_GT(atlas.ink(code), 0) << "no glyph for '" << char(code) << "'";
        else
            EXPECT_EQ(atlas.ink(code), 0) << "cell " << code << " is not empty";
    }
}

TEST_P(FontAtlas, KeepsGlyphsOutOfTheTopOfTheirCellsAndOffTheSides)
{
    Atlas atlas = loadAtlas(GetParam());
    ASSERT_GT(atlas.cell, 0);
    const int topRows = int(std::ceil(0.09 * atlas.cell));
    for (int code = 32; code < 127; ++code) {
        EXPECT_EQ(atlas.ink(code, 0, topRows), 0) << "'" << char(code) << "' reaches the top";
        long sides = 0;
        for (int y = 0; y < atlas.cell; ++y) {
            sides += atlas.picture.alpha(atlas.cellLeft(code), atlas.cellBottom(code) + y);
            sides += atlas.picture.alpha(atlas.cellLeft(code) + atlas.cell - 1,
                                         atlas.cellBottom(code) + y);
        }
        EXPECT_EQ(sides, 0) << "'" << char(code) << "' touches its neighbours";
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontAtlas, testing::Values("font1.png", "font_message.png"));

TEST(FontAtlases, MessageFontIsHeavierThanTheHudFont)
{
    Atlas hud = loadAtlas("font1.png");
    Atlas message = loadAtlas("font_message.png");
    ASSERT_EQ(hud.cell, message.cell);
    long hudInk = 0, messageInk = 0;
    for (int code = 33; code < 127; ++code) {
        hudInk += hud.ink(code);
        messageInk += message.ink(code);
    }
    EXPECT_GT(messageInk, hudInk * 5 / 4);
}

}  // namespace
