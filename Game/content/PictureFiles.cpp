#include "content/PictureFiles.hpp"

#include <png.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A header may claim any size; no picture of the game comes near this, and
// no GL driver takes a texture larger.
constexpr png_uint_32 largestPictureSide = 16384;

// A damaged file is the caller's to report, in one line that names it;
// libpng's own words on it, and its warnings on chunks it passes over, go
// nowhere (libpng would print them to the console otherwise).
[[noreturn]] void stopOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Asks libpng for 8-bit samples in `channels`, whatever the file holds.
void requestEightBitSamples(png_structp png, png_infop info, int channels)
{
    const png_byte colourType = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 16)
        png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    const bool transparencyChunk = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparencyChunk;
    if (transparencyChunk)
        png_set_tRNS_to_alpha(png);
    if (channels == 4 && !alpha)
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    if (channels == 3 && alpha)
        png_set_strip_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// The decode proper. libpng reports errors by jumping back here, so this
// function holds nothing that needs its destructor run: the caller owns the
// rows' memory and the row pointers.
bool readRows(png_structp png, png_infop info, std::FILE* file, int channels, bool bottomRowFirst,
              DecodedPicture& picture, std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, largestPictureSide, largestPictureSide);
    png_init_io(png, file);
    png_read_info(png, info);
    requestEightBitSamples(png, info, channels);
    if (png_get_channels(png, info) != channels || png_get_bit_depth(png, info) != 8)
        return false;

    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    const std::size_t rowBytes = std::size_t(picture.width) * std::size_t(channels);
    picture.pixels.resize(rowBytes * std::size_t(picture.height));
    rows.resize(std::size_t(picture.height));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::size_t stored = bottomRowFirst ? rows.size() - 1 - row : row;
        rows[row] = picture.pixels.data() + stored * rowBytes;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

} // namespace

DecodedPicture decodePicture(const std::string& path, int channels, bool bottomRowFirst)
{
    DecodedPicture picture;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return picture;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stopOnError, ignoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows;
    picture.loaded = info != nullptr && readRows(png, info, file.get(), channels, bottomRowFirst, picture, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!picture.loaded)
        picture = DecodedPicture();
    return picture;
}
