#include "content/PictureFiles.hpp"

#include <IL/il.h>

#include <cstddef>
#include <mutex>

namespace {

// The image library keeps one bound image for the whole process.
std::mutex& imageLibraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

DecodedPicture decodePicture(const std::string& path, int channels, bool bottomRowFirst)
{
    std::lock_guard<std::mutex> lock(imageLibraryMutex());
    ilInit();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(bottomRowFirst ? IL_ORIGIN_LOWER_LEFT : IL_ORIGIN_UPPER_LEFT);

    DecodedPicture picture;
    if (ilLoadImage(path.c_str()) && ilConvertImage(channels == 4 ? IL_RGBA : IL_RGB, IL_UNSIGNED_BYTE)) {
        picture.loaded = true;
        picture.width = ilGetInteger(IL_IMAGE_WIDTH);
        picture.height = ilGetInteger(IL_IMAGE_HEIGHT);
        const ILubyte* data = ilGetData();
        picture.pixels.assign(data, data + std::size_t(picture.width) * std::size_t(picture.height) * channels);
    } else {
        // A failed load leaves its error behind; clear it so that it is not
        // blamed on whatever the image library does next.
        ilGetError();
    }
    ilDeleteImages(1, &image);
    return picture;
}
