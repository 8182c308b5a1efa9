#include "support/WindowsShortcut.hpp"

#include "support/WholeFile.hpp"

#include <cstdint>
#include <string>
#include <vector>

// The shell link format: a fixed header with flags, then the optional parts
// the flags announce in a fixed order: the item list, the link information
// (which holds the target's local path) and counted strings, among them the
// working directory.
namespace {

constexpr std::size_t headerSize = 0x4c;
constexpr std::size_t flagsOffset = 0x14;
constexpr std::uint32_t hasItemList = 0x01;
constexpr std::uint32_t hasLinkInformation = 0x02;
constexpr std::uint32_t hasName = 0x04;
constexpr std::uint32_t hasRelativePath = 0x08;
constexpr std::uint32_t hasWorkingDirectory = 0x10;
constexpr std::uint32_t hasArguments = 0x20;
constexpr std::uint32_t hasIconLocation = 0x40;
constexpr std::uint32_t isUnicode = 0x80;
constexpr std::uint32_t hasLocalPath = 0x01; // in the link information's own flags

class Bytes {
public:
    explicit Bytes(std::vector<unsigned char> bytes) : data(std::move(bytes)) {}

    bool has(std::size_t offset, std::size_t count) const { return offset <= data.size() && count <= data.size() - offset; }
    std::uint32_t number(std::size_t offset, std::size_t count) const
    {
        std::uint32_t value = 0;
        for (std::size_t i = count; i-- > 0;)
            value = (value << 8) | data[offset + i];
        return value;
    }
    // A NUL-terminated path in the writer's Windows code page, taken as
    // Latin-1 (the letters beyond ASCII that the tests' paths use).
    std::string narrowText(std::size_t offset) const
    {
        std::string text;
        while (offset < data.size() && data[offset] != 0)
            appendUtf8(text, data[offset++]);
        return text;
    }
    // A counted string of the string data; moves `offset` past it.
    bool countedText(std::size_t& offset, bool unicode, std::string& text) const
    {
        if (!has(offset, 2))
            return false;
        const std::size_t characters = number(offset, 2);
        const std::size_t width = unicode ? 2 : 1;
        offset += 2;
        if (!has(offset, characters * width))
            return false;
        text.clear();
        for (std::size_t i = 0; i < characters; ++i) {
            std::uint32_t character = number(offset + i * width, width);
            // A surrogate pair of UTF-16 makes one character beyond the first 64K.
            if (unicode && character >= 0xd800 && character < 0xdc00 && i + 1 < characters) {
                const std::uint32_t low = number(offset + (i + 1) * width, width);
                character = 0x10000 + ((character - 0xd800) << 10) + (low - 0xdc00);
                ++i;
            }
            appendUtf8(text, character);
        }
        offset += characters * width;
        // Some writers count the string's terminating NUL as well.
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        return true;
    }

private:
    static void appendUtf8(std::string& text, std::uint32_t character)
    {
        if (character < 0x80) {
            text += char(character);
        } else if (character < 0x800) {
            text += char(0xc0 | (character >> 6));
            text += char(0x80 | (character & 0x3f));
        } else if (character < 0x10000) {
            text += char(0xe0 | (character >> 12));
            text += char(0x80 | ((character >> 6) & 0x3f));
            text += char(0x80 | (character & 0x3f));
        } else {
            text += char(0xf0 | (character >> 18));
            text += char(0x80 | ((character >> 12) & 0x3f));
            text += char(0x80 | ((character >> 6) & 0x3f));
            text += char(0x80 | (character & 0x3f));
        }
    }

    std::vector<unsigned char> data;
};

} // namespace

WindowsShortcut readWindowsShortcut(const std::string& path)
{
    const std::string contents = readWholeFile(path);
    const Bytes bytes(std::vector<unsigned char>(contents.begin(), contents.end()));
    WindowsShortcut shortcut;
    if (!bytes.has(0, headerSize) || bytes.number(0, 4) != headerSize)
        return shortcut;
    const std::uint32_t flags = bytes.number(flagsOffset, 4);
    std::size_t offset = headerSize;
    if ((flags & hasItemList) != 0) {
        if (!bytes.has(offset, 2))
            return shortcut;
        offset += 2 + bytes.number(offset, 2);
    }
    if ((flags & hasLinkInformation) != 0) {
        if (!bytes.has(offset, 20))
            return shortcut;
        const std::size_t informationSize = bytes.number(offset, 4);
        if ((bytes.number(offset + 8, 4) & hasLocalPath) != 0)
            shortcut.target = bytes.narrowText(offset + bytes.number(offset + 16, 4));
        offset += informationSize;
    }
    const bool unicode = (flags & isUnicode) != 0;
    std::string text;
    for (const std::uint32_t part : {hasName, hasRelativePath}) {
        if ((flags & part) != 0 && !bytes.countedText(offset, unicode, text))
            return shortcut;
    }
    if ((flags & hasWorkingDirectory) != 0 && !bytes.countedText(offset, unicode, shortcut.workingDirectory))
        return shortcut;
    if ((flags & hasArguments) != 0 && !bytes.countedText(offset, unicode, shortcut.arguments))
        return shortcut;
    if ((flags & hasIconLocation) != 0 && !bytes.countedText(offset, unicode, shortcut.iconLocation))
        return shortcut;
    shortcut.read = !shortcut.target.empty();
    return shortcut;
}
