#pragma once

#include <IL/il.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A picture decoded as the game decodes it: DevIL, 8-bit RGBA, lower-left
// origin, so row 0 is the bottom row and y grows upwards like window pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    int alpha(int x, int y) const { return at(x, y)[3]; }
    int luminance(int x, int y) const
    {
        const std::uint8_t* p = at(x, y);
        return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
    }
};

inline std::optional<Picture> loadPicture(const std::string& path)
{
    ilInit();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(IL_ORIGIN_LOWER_LEFT);
    std::optional<Picture> picture;
    if (ilLoadImage(path.c_str()) && ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE)) {
        Picture decoded;
        decoded.width = ilGetInteger(IL_IMAGE_WIDTH);
        decoded.height = ilGetInteger(IL_IMAGE_HEIGHT);
        const ILubyte* data = ilGetData();
        decoded.rgba.assign(data, data + static_cast<size_t>(decoded.width) * decoded.height * 4);
        picture = std::move(decoded);
    }
    ilGetError();
    ilDeleteImages(1, &image);
    return picture;
}
