/*
 * Checks the content tree and its manifest against each other in both directions. The walk looks
 * up each file and strikes its entry from the parsed map, so whatever is left afterwards has no
 * file behind it.
 */
#include "content/ContentManifest.hpp"
#include "support/WholeFile.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

// tools/generate-content keeps the manifest current; a content file changed
// without it would stop the game at the start.
TEST(ContentManifestFile, ListsEveryContentFileWithItsSizeAndChecksumAndNothingElse)
{
    const fs::path content = fs::path(QUILLMOOR_SOURCE_DIR) / "Quillmoor" / "Content";
    std::optional<ContentManifest> read = parseContentManifest(readWholeFile(content / "manifest.txt"));
    ASSERT_TRUE(read.has_value()) << "the manifest is damaged; run tools/rewrite-manifest";
    ContentManifest& manifest = *read;
    // Without this, an empty manifest beside an empty tree would pass.
    ASSERT_FALSE(manifest.empty());

    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(content)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().lexically_relative(content).generic_string();
        // Names are relative to the content root, so a manifest.txt in a subfolder is still
        // checked.
        if (name == "manifest.txt")
            continue;
        SCOPED_TRACE(name);
        const auto listed = manifest.find(name);
        // Fatal, because the next check dereferences the iterator; a mismatch there lets the walk
        // go on.
        ASSERT_NE(listed, manifest.end()) << "not in the manifest; run tools/rewrite-manifest";
        EXPECT_EQ(listed->second, fingerprintOf(readWholeFile(entry.path())))
            << "changed since the manifest was written; run tools/rewrite-manifest";
        manifest.erase(listed);
    }
    for (const auto& [name, entry] : manifest)
        ADD_FAILURE() << name << " is in the manifest but not in the content tree";
}

} // namespace
