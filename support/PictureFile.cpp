#include "support/PictureFile.hpp"

#include "content/PictureFiles.hpp"

#include <png.h>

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
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGBA;
    // A negative stride has libpng take the rows from the last in memory to
    // the first: the picture's top row, last in memory, is the file's first.
    const png_int_32 bottomUpStride = -png_int_32(picture.width) * 4;
    const bool saved =
        png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), bottomUpStride, nullptr) != 0;
    png_image_free(&image);
    return saved;
}
