#include "support/PictureFile.hpp"

#include <IL/il.h>

#include <cassert>

std::optional<Picture> readPicture(const std::string& path, PixelFormat format, FirstRow firstRow)
{
    ilInit();
    const ILuint image = ilGenImage();
    ilBindImage(image);
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(firstRow == FirstRow::Bottom ? IL_ORIGIN_LOWER_LEFT : IL_ORIGIN_UPPER_LEFT);
    const bool rgba = format == PixelFormat::Rgba;
    std::optional<Picture> picture;
    if (ilLoadImage(path.c_str()) && ilConvertImage(rgba ? IL_RGBA : IL_RGB, IL_UNSIGNED_BYTE)) {
        Picture decoded;
        decoded.width = ilGetInteger(IL_IMAGE_WIDTH);
        decoded.height = ilGetInteger(IL_IMAGE_HEIGHT);
        decoded.channels = rgba ? 4 : 3;
        const ILubyte* data = ilGetData();
        decoded.pixels.assign(data, data + static_cast<std::size_t>(decoded.width) * decoded.height * decoded.channels);
        picture = std::move(decoded);
    }
    // A failed load leaves its error behind; clear it so that it is not
    // blamed on whatever DevIL does next.
    ilGetError();
    ilDeleteImage(image);
    return picture;
}

bool writePicture(const std::string& path, const Picture& picture)
{
    assert(picture.channels == 4);
    ilInit();
    const ILuint image = ilGenImage();
    ilBindImage(image);
    ilTexImage(picture.width, picture.height, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE,
               const_cast<std::uint8_t*>(picture.pixels.data()));
    ilRegisterOrigin(IL_ORIGIN_LOWER_LEFT);
    ilEnable(IL_FILE_OVERWRITE);
    const bool saved = ilSave(IL_PNG, path.c_str()) == IL_TRUE;
    ilDeleteImage(image);
    return saved;
}
