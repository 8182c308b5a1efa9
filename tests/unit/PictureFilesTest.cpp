#include "content/PictureFiles.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string hudFolder = "Quillmoor/Content/Textures/Hud/";
const std::string healthbar = hudFolder + "healthbar.png";
const std::string missing = hudFolder + "no_such_picture.png";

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

} // namespace
