// libFuzzer target: any bytes as the text of the content manifest, and as a
// path the game might open. Beyond the sanitizers it checks that a text that
// reads as a manifest reads the same once written out again from its entries.

#include "content/ContentManifest.hpp"

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "manifest fuzzer: %s\n", what);
        std::abort();
    }
}

// The manifest's text as tools/rewrite-manifest writes it.
std::string manifestText(const ContentManifest& manifest)
{
    std::string text;
    for (const auto& [name, entry] : manifest) {
        char fields[40];
        std::snprintf(fields, sizeof fields, "%08" PRIx32 " %" PRIu64 " ", entry.checksum, entry.size);
        text += fields + name + "\n";
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<ContentManifest> manifest = parseContentManifest(text)) {
        require(!manifest->empty(), "a manifest without an entry");
        require(parseContentManifest(manifestText(*manifest)) == manifest,
                "the entries read differently once written out again");
    }
    manifestName(text);
    return 0;
}
