// libFuzzer target: any bytes as a picture file of the game (every picture
// it reads is a PNG), decoded by the game's picture decoder to the RGBA rows
// the GL takes and to the RGB rows the tools compare, without a GL context.
// Beyond the sanitizers it checks what an upload would later read: a decoded
// picture has a size and exactly one pixel of each row for each column.

#include "content/PictureFiles.hpp"
#include "support/ScratchDirectory.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "picture fuzzer: %s\n", what);
        std::abort();
    }
}

// The decoder reads files, so each input goes to one file in a folder of
// this process's own, removed when the run ends.
class InputFile {
public:
    void write(const uint8_t* data, size_t size) const
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        require(file.good(), "the input file could not be written");
    }

    const ScratchFolder folder{"quillmoor-picture-fuzz"};
    const std::string path = (folder.root / "input.png").string();
};

void checkDecoded(const DecodedPicture& picture, int channels)
{
    if (!picture.loaded)
        return;
    require(picture.width > 0 && picture.height > 0, "a decoded picture without a size");
    require(picture.pixels.size() == size_t(picture.width) * size_t(picture.height) * size_t(channels),
            "the pixels do not fill the picture's size");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const InputFile input;
    input.write(data, size);
    checkDecoded(decodePicture(input.path), 4);
    checkDecoded(decodePicture(input.path, 3, false), 3);
    return 0;
}
