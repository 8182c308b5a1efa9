#include "render/ContentManifest.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/TraceCapture.hpp"

#include <assimp/IOStream.hpp>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

TEST(ContentManifest, ReadsEntriesAndSkipsWhatIsNotOne)
{
    const ContentManifest manifest = parseContentManifest("0000abcd 12 Models/Book/Book.obj\n"
                                                          "ffffffff 0 Audio/coin.ogg\n"
                                                          "not a line\n"
                                                          "123 4 Fonts/short-checksum.png\n"
                                                          "0000000g 4 Fonts/not-hex.png\n"
                                                          "00000001 many Fonts/no-size.png\n");
    ASSERT_EQ(manifest.size(), 2u);
    EXPECT_EQ(manifest.at("Models/Book/Book.obj"), (ManifestEntry{12, 0xabcd}));
    EXPECT_EQ(manifest.at("Audio/coin.ogg"), (ManifestEntry{0, 0xffffffff}));
}

TEST(ContentManifest, FingerprintIsSizeAndCrc32)
{
    EXPECT_EQ(fingerprintOf(""), (ManifestEntry{0, 0}));
    EXPECT_EQ(fingerprintOf("123456789"), (ManifestEntry{9, 0xcbf43926})); // the CRC-32 check value
}

TEST(ContentManifest, NamesFilesBelowTheContentTreeOnly)
{
    EXPECT_EQ(manifestName("./Quillmoor/Content/Models/Book/Book.obj"), "Models/Book/Book.obj");
    EXPECT_EQ(manifestName("./Quillmoor/Content/Models/Book/../Book/Book.mtl"), "Models/Book/Book.mtl");
    EXPECT_EQ(manifestName((std::filesystem::current_path() / "Quillmoor/Content/Audio/coin.ogg").string()),
              "Audio/coin.ogg");
    EXPECT_EQ(manifestName("./Quillmoor/Shader/phongShader.vert"), "");
    EXPECT_EQ(manifestName("/tmp/models/threeTriangles.obj"), "");
}

// A game root with one model file and a manifest that lists it.
class CheckedModelFiles : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories("Quillmoor/Content/Models");
        write(modelPath, modelText);
        const ManifestEntry entry = fingerprintOf(modelText);
        char checksum[9];
        std::snprintf(checksum, sizeof checksum, "%08x", entry.checksum);
        write(contentManifestPath, std::string(checksum) + " " + std::to_string(entry.size) + " Models/cube.obj\n");
    }

    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    bool opens(const std::string& path)
    {
        ManifestCheckedFiles files;
        std::unique_ptr<Assimp::IOStream> stream(files.Open(path.c_str()));
        return stream != nullptr;
    }

    ScratchDirectory scratch;
    const std::string modelPath = "./Quillmoor/Content/Models/cube.obj";
    const std::string modelText = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
};

TEST_F(CheckedModelFiles, FileThatMatchesOpensQuietly)
{
    TraceCapture trace;
    EXPECT_TRUE(opens(modelPath));
    EXPECT_EQ(trace.text(), "");
}

TEST_F(CheckedModelFiles, ChangedFileIsDamagedAndDoesNotOpen)
{
    struct Damage {
        const char* what;
        std::string text;
    };
    for (const Damage& damage : {Damage{"truncated", modelText.substr(0, 10)},
                                 Damage{"same size, one byte changed", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n"},
                                 Damage{"empty", ""}}) {
        SCOPED_TRACE(damage.what);
        write(modelPath, damage.text);
        TraceCapture trace;
        EXPECT_FALSE(opens(modelPath));
        EXPECT_EQ(trace.text(), modelPath + " is damaged: it does not match the content manifest.\n");
    }
}

TEST_F(CheckedModelFiles, UnlistedFileOrMissingManifestDoesNotOpen)
{
    write("./Quillmoor/Content/Models/extra.obj", modelText);
    EXPECT_FALSE(opens("./Quillmoor/Content/Models/extra.obj"));

    std::filesystem::remove(contentManifestPath);
    TraceCapture trace;
    EXPECT_FALSE(opens(modelPath));
    EXPECT_NE(trace.text().find("treated as damaged"), std::string::npos);
}

TEST_F(CheckedModelFiles, FilesOutsideTheContentTreeOpenUnchecked)
{
    write("loose.obj", "not in any manifest");
    EXPECT_TRUE(opens("loose.obj"));
}

} // namespace
