// Pictures decoded ahead on a thread of their own come out as the same
// pictures, whatever order the loads ask for them in.

#include "render/PictureFiles.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string hudFolder = "Quillmoor/Content/Textures/Hud/";
const std::string crosshair = hudFolder + "crosshair.png";
const std::string coin = hudFolder + "coin.png";
const std::string health = hudFolder + "health.png";
const std::string healthbar = hudFolder + "healthbar.png";
const std::string missing = hudFolder + "no_such_picture.png";

void expectSamePicture(const DecodedPicture& taken, const std::string& path)
{
    const DecodedPicture direct = decodePicture(path);
    EXPECT_EQ(taken.loaded, direct.loaded) << path;
    EXPECT_EQ(taken.width, direct.width) << path;
    EXPECT_EQ(taken.height, direct.height) << path;
    EXPECT_TRUE(taken.pixels == direct.pixels) << path;
}

TEST(PictureFiles, DecodesRgbaRowsOrFailsOnAMissingFile)
{
    const DecodedPicture picture = decodePicture(healthbar);
    ASSERT_TRUE(picture.loaded);
    EXPECT_EQ(picture.width, 100);
    EXPECT_EQ(picture.height, 300);
    EXPECT_EQ(picture.pixels.size(), 100u * 300u * 4u);

    const DecodedPicture absent = decodePicture(missing);
    EXPECT_FALSE(absent.loaded);
    EXPECT_TRUE(absent.pixels.empty());
}

struct TakeOrder {
    const char* name;
    std::vector<std::string> listed;
    std::vector<std::string> taken;
};

void PrintTo(const TakeOrder& order, std::ostream* out)
{
    *out << order.name;
}

class ReadAhead : public testing::TestWithParam<TakeOrder> {};

// Every load gets the picture it asks for: listed or not, in list order or
// against it (a load never waits for a picture the thread has not begun), the
// same file twice, a file that is missing.
TEST_P(ReadAhead, HandsEveryLoadItsOwnPicture)
{
    PictureReadAhead readAhead(GetParam().listed);
    for (const std::string& path : GetParam().taken) {
        SCOPED_TRACE(path);
        expectSamePicture(takePicture(path), path);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ReadAhead,
    testing::Values(TakeOrder{"in list order", {crosshair, coin, health, healthbar}, {crosshair, coin, health, healthbar}},
                    TakeOrder{"against list order", {crosshair, coin, health, healthbar}, {healthbar, health, coin, crosshair}},
                    TakeOrder{"one not listed", {crosshair, coin}, {crosshair, healthbar, coin}},
                    TakeOrder{"listed twice", {coin, coin, crosshair}, {coin, crosshair, coin}},
                    TakeOrder{"missing file", {missing, coin}, {missing, coin}},
                    TakeOrder{"nothing taken", {crosshair, coin, health, healthbar}, {}}),
    [](const testing::TestParamInfo<TakeOrder>& param) {
        std::string name = param.param.name;
        for (char& c : name)
            c = c == ' ' ? '_' : c;
        return name;
    });

// Without a read-ahead, once it is stopped (as a failed start does before it
// ends the process) and after it has gone, every load still gets its picture.
TEST(ReadAheadEnded, PicturesAreStillHandedOut)
{
    expectSamePicture(takePicture(coin), coin);
    {
        PictureReadAhead readAhead({coin, crosshair, health});
        stopPictureReadAhead();
        for (const std::string& path : {health, coin, crosshair}) {
            SCOPED_TRACE(path);
            expectSamePicture(takePicture(path), path);
        }
    }
    expectSamePicture(takePicture(coin), coin);
}

} // namespace
