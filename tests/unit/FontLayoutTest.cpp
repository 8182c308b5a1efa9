/*
 * Checks the vertices that layoutText produces for a string: six positions and six texture
 * coordinates per character, as two triangles. Positions grow from the given lower-left corner,
 * while texture coordinates come from the character code in an atlas of 16 by 16 cells, so the
 * tests examine the two separately.
 */
#include "hud/Font.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float tolerance = 1e-6f;

// The size check comes first because the loop indexes both lists. A failed ASSERT leaves this
// helper, not the test that called it.
void expectPoints(const std::vector<glm::vec2>& actual, const std::vector<glm::vec2>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "vertex " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "vertex " << i;
    }
}

TEST(FontLayout, OneCharacterIsTwoTrianglesOverItsCellAndItsShiftedGlyph)
{
    // The cell runs from (10, 20) to (10 + 30, 20 + 30). For the glyph, 65 = 4 * 16 + 1 gives u =
    // 1/16 and a row top of 1 - 4/16 = 0.75; the shift of 0.09 / 16 = 0.005625 lowers that to
    // 0.744375.
    const TextVertices vertices = layoutText(10, 20, 30, "A");

    // Corners: upper-left, lower-left, upper-right, lower-right, upper-right, lower-left.
    expectPoints(vertices.positions, {{10, 50}, {10, 20}, {40, 50}, {40, 20}, {40, 50}, {10, 20}});
    // "A" (65) is column 1, row 4; the glyph window lies 0.09 of a cell below the row.
    expectPoints(vertices.uvs, {{0.0625f, 0.744375f},
                                {0.0625f, 0.681875f},
                                {0.125f, 0.744375f},
                                {0.125f, 0.681875f},
                                {0.125f, 0.744375f},
                                {0.0625f, 0.681875f}});
}

struct GlyphCase {
    char character;
    float left;  // u of the glyph's left edge
    float top;   // v of the glyph's top edge
};

class FontGlyph : public testing::TestWithParam<GlyphCase> {};

TEST_P(FontGlyph, CharacterCodePicksItsAtlasCell)
{
    const GlyphCase glyph = GetParam();
    const TextVertices vertices = layoutText(0, 0, 8, std::string(1, glyph.character));

    ASSERT_EQ(vertices.uvs.size(), 6u);
    // Vertices 0 and 3 are opposite corners, so together they fix the whole glyph window.
    const glm::vec2 upperLeft = vertices.uvs[0];
    const glm::vec2 lowerRight = vertices.uvs[3];
    EXPECT_NEAR(upperLeft.x, glyph.left, tolerance);
    EXPECT_NEAR(upperLeft.y, glyph.top, tolerance);
    EXPECT_NEAR(lowerRight.x, glyph.left + 0.0625f, tolerance);
    EXPECT_NEAR(lowerRight.y, glyph.top - 0.0625f, tolerance);
}

INSTANTIATE_TEST_SUITE_P(Codes, FontGlyph,
                         testing::Values(GlyphCase{' ', 0.0f, 0.869375f},     // 32: column 0, row 2
                                         GlyphCase{'~', 0.875f, 0.556875f},   // 126: column 14, row 7
                                         GlyphCase{'\n', 0.625f, 0.994375f},  // 10: column 10, row 0
                                         // Byte 200 is the signed code -56: column -8, row -3,
                                         // outside the atlas.
                                         GlyphCase{static_cast<char>(200), -0.5f, 1.181875f}));

TEST(FontLayout, CellsAdvanceBySizeWithoutSpacing)
{
    // The second cell starts at x = 5 + 15 = 20, exactly the right edge of the first.
    const TextVertices vertices = layoutText(5, 100, 15, "ab");

    ASSERT_EQ(vertices.positions.size(), 12u);
    EXPECT_EQ(vertices.uvs.size(), 12u);
    expectPoints(vertices.positions, {{5, 115}, {5, 100}, {20, 115}, {20, 100}, {20, 115}, {5, 100},
                                      {20, 115}, {20, 100}, {35, 115}, {35, 100}, {35, 115}, {20, 100}});
}

TEST(FontLayout, TextEndsAtItsFirstNulCharacter)
{
    // The explicit length keeps the NUL and what follows it inside the string; without it the
    // constructor would stop at the NUL itself. Two characters remain before it, which makes 12
    // vertices.
    EXPECT_EQ(layoutText(0, 0, 10, std::string("ab\0cd", 5)).positions.size(), 12u);
    EXPECT_TRUE(layoutText(0, 0, 10, "").positions.empty());
    EXPECT_TRUE(layoutText(0, 0, 10, std::string("\0x", 2)).uvs.empty());
}

} // namespace
