#include "content/PictureFiles.hpp"

#include "content/PngDecoder.hpp"

// The game's pictures are all PNG files; where the image library is not at
// hand (the Windows build), libpng decodes them.
DecodedPicture decodePicture(const std::string& path, int channels, bool bottomRowFirst)
{
    return decodePngPicture(path, channels, bottomRowFirst);
}
