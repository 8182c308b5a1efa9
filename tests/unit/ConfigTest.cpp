/*
 * Runs configuration texts through parseConfig() and compares the width, height and windowed flag
 * that come out. A table holds one text per row for a single parameterised test; what a text does
 * not set keeps its default of 1280, 720 or true. A separate test covers numbers of a million
 * digits.
 */
#include "app/Config.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct ConfigCase {
    const char* name;
    const char* text;
    int width;
    int height;
    bool windowed;
};

// A value ends at the first semicolon after it starts, so "width=800;height=600;" sets only the
// width, while the semicolon in "width;=900" comes too early to cut off the 900. The flag turns
// off for the exact text "false": a blank or carriage return left in the value makes it differ,
// and a later "true" does not turn it on again.
const ConfigCase configCases[] = {
    {"Empty", "", 1280, 720, true},
    {"FullScreenExample", "width=1280;\nheight=720;\nwindowed=false;\n", 1280, 720, false},
    {"FalseWithoutSemicolon", "windowed=false", 1280, 720, false},
    {"FalseLastLineWithoutNewline", "width=640;\nwindowed=false", 640, 720, false},
    {"CapitalFalseIgnored", "windowed=False;", 1280, 720, true},
    {"ZeroIgnored", "windowed=0;", 1280, 720, true},
    {"BlankBeforeFalseIgnored", "windowed= false;", 1280, 720, true},
    {"BlankAfterFalseIgnored", "windowed=false ;", 1280, 720, true},
    {"NothingSetsWindowedBack", "windowed=false;\nwindowed=true;", 1280, 720, false},
    {"BlankBeforeNumberSkipped", "width= 800;", 800, 720, true},
    {"LettersGiveZero", "width=abc;", 0, 720, true},
    {"DigitsThenLetters", "height=600px;", 1280, 600, true},
    {"NegativeNumber", "width=-5;", -5, 720, true},
    {"OnlyFirstKeyOfALine", "width=800;height=600;", 800, 720, true},
    {"LaterLineWins", "width=800;\nwidth=1024;", 1024, 720, true},
    {"CommentedKeyIgnored", "#width=800;\n;height=600;", 1280, 720, true},
    {"KeyWithTrailingLetters", "widthy=900;", 900, 720, true},
    {"KeyIsCaseSensitive", "Width=900;", 1280, 720, true},
    {"KeyElsewhereInLineNotSeen", " width=900;", 1280, 720, true},
    {"SemicolonBeforeEqualsRunsToEnd", "width;=900", 900, 720, true},
    {"NoEqualsStartsAtLineStart", "width 900;", 0, 720, true},
    {"CarriageReturnAfterSemicolonHarmless", "windowed=false;\r\nheight=600;\r\n", 1280, 600, false},
    {"CarriageReturnWithoutSemicolonKept", "windowed=false\r\n", 1280, 720, true},
    {"ValueMayNameAnotherKey", "width=height=600", 0, 600, true},
    {"LargestIntKept", "width=2147483647;\nheight=-2147483648;", INT_MAX, INT_MIN, true},
    {"PastLargestIntStopsThere", "width=2147483648;", INT_MAX, 720, true},
    {"PastSmallestIntStopsThere", "height=-2147483649;", 1280, INT_MIN, true},
    {"FarBeyondLongStopsAtTheEnd", "width=-99999999999999999999999;\nheight=99999999999999999999999;",
     INT_MIN, INT_MAX, true},
};

class ConfigTable : public testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigTable, ParsesLikeTheGame)
{
    const ConfigCase& c = GetParam();
    const Config config = parseConfig(c.text);
    EXPECT_EQ(config.width, c.width);
    EXPECT_EQ(config.height, c.height);
    EXPECT_EQ(config.windowed, c.windowed);
}

// The row names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Lines, ConfigTable, testing::ValuesIn(configCases),
                         [](const testing::TestParamInfo<ConfigCase>& testCase) { return testCase.param.name; });

TEST(ConfigNumbers, MillionDigitSizesStopAtTheEndsOfInt)
{
    // Too long for any built-in integer type, so parsing must stop at the ends of int instead of
    // wrapping around or failing.
    const std::string digits(1000000, '9');
    const Config config = parseConfig("width=" + digits + ";\nheight=-" + digits + ";\n");
    EXPECT_EQ(config.width, INT_MAX);
    EXPECT_EQ(config.height, INT_MIN);
}

} // namespace
