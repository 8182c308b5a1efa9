/*
 * Checks files against a manifest of sizes and CRC-32 checksums before the model library opens
 * them. Open turns the path into a manifest name and passes it to intact, which reads the manifest
 * on first use, fingerprints the file and remembers the verdict by name. A path outside the
 * content folder has an empty name and opens unchecked. A failed check makes Open return null,
 * which the library sees as a file that cannot be opened.
 */
#include "render/ContentManifest.hpp"

#include "app/ContentPaths.hpp"
#include "app/DebugTrace.hpp"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

const std::string contentManifestPath = contentPath("manifest.txt");

namespace {

// The content folder as a normalised path names it, without the leading "./".
const std::string contentTree = std::filesystem::path(contentPath("")).lexically_normal().string();

// False means the file could not be opened. An empty file still gives true, with empty bytes.
bool readWholeFile(const std::string& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream content;
    content << file.rdbuf();
    bytes = content.str();
    return true;
}

} // namespace

// The line "0000000a 12 a.obj" becomes the entry a.obj with size 12 and checksum 10. Lines that do
// not parse are skipped, and a repeated name keeps its last entry.
ContentManifest parseContentManifest(const std::string& text)
{
    ContentManifest manifest;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string checksum;
        std::uint64_t size = 0;
        std::string name;
        if (!(fields >> checksum >> size >> name) || checksum.size() != 8)
            continue;
        // Together with the length test this guarantees eight lowercase hex digits, so stoul below
        // cannot throw and the value fits 32 bits.
        if (checksum.find_first_not_of("0123456789abcdef") != std::string::npos)
            continue;
        manifest[name] = {size, static_cast<std::uint32_t>(std::stoul(checksum, nullptr, 16))};
    }
    return manifest;
}

ManifestEntry fingerprintOf(const std::string& bytes)
{
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    // The inner call with Z_NULL returns the CRC's starting value; crc32_z takes the length as a
    // size_t.
    const uLong checksum = crc32_z(crc32_z(0L, Z_NULL, 0), data, bytes.size());
    return {bytes.size(), static_cast<std::uint32_t>(checksum)};
}

std::string manifestName(const std::string& path)
{
    namespace fs = std::filesystem;
    // Purely textual: links are not resolved. If the content tree were "data/", then
    // "data/x/../a.obj" would give "a.obj" and "other/a.obj" an empty name.
    fs::path normal = fs::path(path).lexically_normal();
    if (normal.is_absolute()) {
        std::error_code error;
        normal = normal.lexically_relative(fs::current_path(error));
    }
    const std::string name = normal.generic_string();
    if (name.compare(0, contentTree.size(), contentTree) != 0)
        return "";
    return name.substr(contentTree.size());
}

Assimp::IOStream* ManifestCheckedFiles::Open(const char* file, const char* mode)
{
    const std::string name = manifestName(file);
    if (!name.empty() && !intact(file, name))
        return nullptr;
    return DefaultIOSystem::Open(file, mode);
}

bool ManifestCheckedFiles::intact(const std::string& path, const std::string& name)
{
    if (!manifestRead) {
        std::string text;
        manifestFound = readWholeFile(contentManifestPath, text);
        manifest = parseContentManifest(text);
        // Set even when the read failed, so a missing manifest is not tried again.
        manifestRead = true;
    }
    // A remembered verdict keeps damage from being traced twice; a file changed on disk afterwards
    // is not checked again.
    const auto known = verdicts.find(name);
    if (known != verdicts.end())
        return known->second;

    bool verdict = true;
    std::string bytes;
    // A file that cannot be read at all is the model library's to report.
    if (readWholeFile(path, bytes)) {
        // A file the manifest does not list is refused just like one whose size or checksum
        // differs.
        const auto listed = manifest.find(name);
        if (!manifestFound) {
            traceDamage(path + " is treated as damaged: the content manifest " + contentManifestPath +
                       " cannot be read.");
            verdict = false;
        } else if (listed == manifest.end() || !(listed->second == fingerprintOf(bytes))) {
            traceDamage(path + " is damaged: it does not match the content manifest.");
            verdict = false;
        }
    }
    verdicts[name] = verdict;
    return verdict;
}

void ManifestCheckedFiles::traceDamage(const std::string& text) const
{
    // The setting affects the trace alone; the verdict is the same either way.
    if (report == ManifestReport::TraceDamage)
        debugTrace(text);
}
