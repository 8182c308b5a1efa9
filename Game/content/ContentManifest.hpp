#pragma once

#include <assimp/DefaultIOSystem.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// The content manifest lists every file of the content tree with its size in
// bytes and its CRC-32, one file a line: "<8 hex digits> <size> <path below
// Quillmoor/Content/>". tools/generate-content writes it with the content;
// tools/rewrite-manifest writes it anew after a file was replaced on purpose.
extern const std::string contentManifestPath;

struct ManifestEntry {
    std::uint64_t size = 0; // bytes
    std::uint32_t checksum = 0; // CRC-32

    bool operator==(const ManifestEntry& other) const
    {
        return size == other.size && checksum == other.checksum;
    }
};

using ContentManifest = std::map<std::string, ManifestEntry>;

// The entries of a manifest text, or nothing when the text is damaged: empty,
// cut short (its last line without an end), a line that is not an entry
// (eight lower-case hex digits, a decimal size and a name of printable
// characters, one space apart), or a name listed twice.
std::optional<ContentManifest> parseContentManifest(const std::string& text);

// Size and CRC-32 of a file's bytes.
ManifestEntry fingerprintOf(const std::string& bytes);

// The name the manifest gives a file ("Models/Book/Book.obj"), from a path as
// the game opens it ("./Quillmoor/Content/Models/Book/Book.obj"); empty for a
// file outside the content tree.
std::string manifestName(const std::string& path);

// The model library's file access for the game's models. A damaged model file
// can make the model library run away (loop, or grow without end), so a file
// of the content tree opens only when it matches the manifest; one that does
// not is a file that cannot be opened, with a trace line that names it
// damaged (unless it is to stay quiet). Without a readable manifest no file
// of the content tree opens, and the trace says once per process that the
// manifest is missing or damaged. Files outside the content tree open
// unchecked.
enum class ManifestReport { TraceDamage, Quiet };
class ManifestCheckedFiles : public Assimp::DefaultIOSystem {
public:
    explicit ManifestCheckedFiles(ManifestReport damageReport = ManifestReport::TraceDamage)
        : report(damageReport)
    {
    }
    Assimp::IOStream* Open(const char* file, const char* mode = "rb") override;

private:
    bool intact(const std::string& path, const std::string& name);
    void traceDamage(const std::string& text) const;

    ManifestReport report;

    bool manifestRead = false;
    std::optional<ContentManifest> manifest; // nothing when missing or damaged
    std::map<std::string, bool> verdicts; // by manifest name, so each file is read once a load
};
