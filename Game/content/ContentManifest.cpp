#include "content/ContentManifest.hpp"

#include "base/ContentPaths.hpp"
#include "base/DebugTrace.hpp"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string_view>

const std::string contentManifestPath = contentPath("manifest.txt");

namespace {

// The content folder as a normalised path names it, without the leading "./".
const std::string contentTree = std::filesystem::path(contentPath("")).lexically_normal().string();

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

bool isLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A name is printable ASCII without spaces, as every path of the content tree.
bool isNameCharacter(char c)
{
    return c > ' ' && c <= '~';
}

// One manifest line: "<8 lower-case hex digits> <decimal size> <name>".
bool parseManifestLine(std::string_view line, std::string& name, ManifestEntry& entry)
{
    constexpr std::size_t checksumDigits = 8;
    const std::size_t sizeStart = checksumDigits + 1;
    const std::size_t sizeEnd = line.find(' ', sizeStart);
    if (line.size() <= sizeStart || line[checksumDigits] != ' ' || sizeEnd == std::string_view::npos)
        return false;
    const std::string_view checksum = line.substr(0, checksumDigits);
    const std::string_view size = line.substr(sizeStart, sizeEnd - sizeStart);
    const std::string_view nameField = line.substr(sizeEnd + 1);
    if (!std::all_of(checksum.begin(), checksum.end(), isLowerHex) || size.empty() ||
        !std::all_of(size.begin(), size.end(), isDigit) || nameField.empty() ||
        !std::all_of(nameField.begin(), nameField.end(), isNameCharacter))
        return false;
    const auto sizeRead = std::from_chars(size.data(), size.data() + size.size(), entry.size);
    if (sizeRead.ec != std::errc())
        return false;
    std::from_chars(checksum.data(), checksum.data() + checksum.size(), entry.checksum, 16);
    name = nameField;
    return true;
}

// A missing or damaged manifest is said once per process, not once a load:
// every model load reads the manifest again. Each manifest file (by its
// absolute path) is reported once for each state it is found in.
void traceManifestProblemOnce(const std::string& problem)
{
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::error_code error;
    const std::string where = std::filesystem::absolute(contentManifestPath, error).string();
    std::lock_guard<std::mutex> lock(mutex);
    if (reported.insert(where + " " + problem).second)
        debugTrace(contentManifestPath + " " + problem + ": no model can be checked against it.");
}

// The content manifest as it is now, or nothing when it is missing or
// damaged, which the trace then says (unless the load is to stay quiet).
std::optional<ContentManifest> readContentManifest(ManifestReport report)
{
    std::string text;
    const bool found = readWholeFile(contentManifestPath, text);
    std::optional<ContentManifest> manifest;
    if (found)
        manifest = parseContentManifest(text);
    if (!manifest && report == ManifestReport::TraceDamage)
        traceManifestProblemOnce(found ? "is damaged" : "is missing");
    return manifest;
}

} // namespace

std::optional<ContentManifest> parseContentManifest(const std::string& text)
{
    if (text.empty() || text.back() != '\n')
        return std::nullopt;
    ContentManifest manifest;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        const std::size_t lineEnd = text.find('\n', lineStart);
        std::string_view line(text.data() + lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // A checkout that turned the line ends into CR LF leaves the entries as they were.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::string name;
        ManifestEntry entry;
        if (!parseManifestLine(line, name, entry) || !manifest.emplace(name, entry).second)
            return std::nullopt;
    }
    return manifest;
}

ManifestEntry fingerprintOf(const std::string& bytes)
{
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    const uLong checksum = crc32_z(crc32_z(0L, Z_NULL, 0), data, bytes.size());
    return {bytes.size(), static_cast<std::uint32_t>(checksum)};
}

std::string manifestName(const std::string& path)
{
    namespace fs = std::filesystem;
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
        manifest = readContentManifest(report);
        manifestRead = true;
    }
    const auto known = verdicts.find(name);
    if (known != verdicts.end())
        return known->second;

    bool verdict = manifest.has_value();
    if (!verdict && report == ManifestReport::TraceDamage)
        noteFileFault(path, missingOrDamaged(contentManifestPath) + ": no model can be checked against it.");
    std::string bytes;
    // A file that cannot be read at all is the model library's to report.
    if (verdict && readWholeFile(path, bytes)) {
        const auto listed = manifest->find(name);
        if (listed == manifest->end() || !(listed->second == fingerprintOf(bytes))) {
            traceDamage(path + " is damaged: it does not match the content manifest.");
            if (report == ManifestReport::TraceDamage)
                noteFileFault(path, path + " is damaged: it does not match the content manifest.");
            verdict = false;
        }
    }
    verdicts[name] = verdict;
    return verdict;
}

void ManifestCheckedFiles::traceDamage(const std::string& text) const
{
    if (report == ManifestReport::TraceDamage)
        debugTrace(text);
}
