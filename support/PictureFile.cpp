#include "support/PictureFile.hpp"

#include "content/PictureFiles.hpp"

#include <IL/il.h>

#include <cassert>
#include <utility>

std::optional<Picture> readPicture(const std::string& path, PixelFormat format, FirstRow firstRow)
{
    const int channels = format == PixelFormat::Rgba ? 4 : 3;
    DecodedPicture decoded = decodePicture(path, channels, firstRow == FirstRow::Bottom);
    if (!decoded.loaded)
        return std::nullopt;
    Picture picture;
    picture.width = decoded.width;
    picture.height = decoded.height;
    picture.channels = channels;
    picture.pixels = std::move(decoded.pixels);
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
