/*
 * Checks the manifest code from text up to file access. The first tests feed strings to
 * parseContentManifest, fingerprintOf and manifestName and touch no manifest on disk. The
 * CheckedModelFiles tests then write a model and a matching manifest, spoil one of the two, and
 * open the model through ManifestCheckedFiles. They judge the outcome by two things: whether a
 * stream comes back, and the exact text that TraceCapture collected. Because the text is compared
 * whole, the capture has to start before the first open.
 */
#include "content/ContentManifest.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/TraceCapture.hpp"

#include <assimp/IOStream.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace {

TEST(ContentManifest, ReadsEveryLineAsAnEntry)
{
    // Declaring lineEnd as std::string turns the two literals into strings, so that == compares
    // their text and + joins them into the manifest.
    for (const std::string lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineEnd == "\n" ? "LF" : "CR LF");
        const std::optional<ContentManifest> manifest =
            parseContentManifest("0000abcd 12 Models/Book/Book.obj" + lineEnd + "ffffffff 0 Audio/coin.ogg" + lineEnd);
        ASSERT_TRUE(manifest.has_value());
        ASSERT_EQ(manifest->size(), 2u);
        EXPECT_EQ(manifest->at("Models/Book/Book.obj"), (ManifestEntry{12, 0xabcd}));
        EXPECT_EQ(manifest->at("Audio/coin.ogg"), (ManifestEntry{0, 0xffffffff}));
    }
}

// One bad line makes the whole manifest damaged, so that a damaged manifest
// is reported as such rather than as the files it no longer lists.
TEST(ContentManifest, DamagedTextIsNoManifest)
{
    // A valid line placed before the bad one shows that entries already read do not rescue the
    // manifest.
    const std::string good = "0000abcd 12 Models/Book/Book.obj\n";
    struct DamageCase {
        const char* what;
        std::string text;
    };
    // Where a case adds a line to good, that line is what spoils the text. In "cut short", the
    // shortened name would pass as a name, so the missing line end is what gives the damage away.
    // The size 18446744073709551616 is 2^64, one more than 64 bits can hold.
    const DamageCase cases[] = {
        {"empty", ""},
        {"cut short in its last line", good + "ffffffff 0 Audio/coi"},
        {"a line that is no entry", good + "not a line\n"},
        {"a blank line", good + "\n" + good},
        {"a short checksum", "123 4 Fonts/font1.png\n"},
        {"a checksum with a letter past f", "0000000g 4 Fonts/font1.png\n"},
        {"an upper-case checksum", "0000ABCD 4 Fonts/font1.png\n"},
        {"a size that is no number", "00000001 many Fonts/font1.png\n"},
        {"a signed size", "00000001 -4 Fonts/font1.png\n"},
        {"a size past 64 bits", "00000001 18446744073709551616 Fonts/font1.png\n"},
        {"no name", "00000001 4\n"},
        {"an empty name", "00000001 4 \n"},
        {"two spaces", "00000001  4 Fonts/font1.png\n"},
        {"a name with a space", "00000001 4 Fonts/font 1.png\n"},
        {"a name with bytes past ASCII", "00000001 4 Fonts/font\xff\xff.png\n"},
        {"a name with a control character", "00000001 4 Fonts/font\x01.png\n"},
        {"a name listed twice", good + good},
    };
    for (const DamageCase& damage : cases) {
        SCOPED_TRACE(damage.what);
        EXPECT_FALSE(parseContentManifest(damage.text).has_value());
    }
    // The counterpart to the cases above: good parses by itself, so it is not what made them fail.
    // The next line takes the largest size that fits, 2^64 - 1, which is one below the rejected
    // one.
    ASSERT_TRUE(parseContentManifest(good).has_value());
    EXPECT_EQ(parseContentManifest("00000001 18446744073709551615 Fonts/font1.png\n")->at("Fonts/font1.png").size,
              18446744073709551615u);
}

TEST(ContentManifest, FingerprintIsSizeAndCrc32)
{
    EXPECT_EQ(fingerprintOf(""), (ManifestEntry{0, 0}));
    EXPECT_EQ(fingerprintOf("123456789"), (ManifestEntry{9, 0xcbf43926})); // the CRC-32 check value
}

TEST(ContentManifest, NamesFilesBelowTheContentTreeOnly)
{
    // A name is the path below Quillmoor/Content, with ".." steps resolved first; relative and
    // absolute spellings give the same form. An empty string means that the file lies outside the
    // content tree, as the shader does although it is under Quillmoor too.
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
    // Runs before each test of the fixture. The directories have to exist before the first write,
    // since an ofstream does not create them.
    void SetUp() override
    {
        std::filesystem::create_directories("Quillmoor/Content/Models");
        write(modelPath, modelText);
        const ManifestEntry entry = fingerprintOf(modelText);
        // Eight hexadecimal digits and the terminating null. The format %08x pads with zeros and
        // writes lower case, both of which the parser insists on: it rejects "123" and "0000ABCD".
        char checksum[9];
        std::snprintf(checksum, sizeof checksum, "%08x", entry.checksum);
        write(contentManifestPath, std::string(checksum) + " " + std::to_string(entry.size) + " Models/cube.obj\n");
    }

    // Replaces what the file held. The temporary stream closes at the end of the statement, so the
    // text is on disk before a following open reads it.
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    // Builds a new ManifestCheckedFiles for each call, so that two calls stand for two separate
    // loads. The stream is declared after files and is therefore destroyed before it.
    bool opens(const std::string& path)
    {
        ManifestCheckedFiles files;
        std::unique_ptr<Assimp::IOStream> stream(files.Open(path.c_str()));
        return stream != nullptr;
    }

    ScratchDirectory scratch;
    // SetUp writes this file's manifest name, Models/cube.obj, by hand, so the two must change
    // together.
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
    // The first and last cases change the size, from 32 bytes to 10 and to 0. The middle one keeps
    // 32 bytes and turns the final 3 into a 4, so that the checksum alone can reveal it.
    for (const Damage& damage : {Damage{"truncated", modelText.substr(0, 10)},
                                 Damage{"same size, one byte changed", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n"},
                                 Damage{"empty", ""}}) {
        SCOPED_TRACE(damage.what);
        write(modelPath, damage.text);
        // A new capture for each case: a damaged model is reported on every one of these loads,
        // unlike a manifest problem, which is reported once.
        TraceCapture trace;
        EXPECT_FALSE(opens(modelPath));
        EXPECT_EQ(trace.text(), modelPath + " is damaged: it does not match the content manifest.\n");
    }
}

TEST_F(CheckedModelFiles, UnlistedFileDoesNotOpen)
{
    // The bytes are those of the listed model, so the refusal can come from the missing entry
    // alone.
    write("./Quillmoor/Content/Models/extra.obj", modelText);
    TraceCapture trace;
    EXPECT_FALSE(opens("./Quillmoor/Content/Models/extra.obj"));
    EXPECT_EQ(trace.text(), "./Quillmoor/Content/Models/extra.obj is damaged: it does not match the content manifest.\n");
}

// Without a manifest no model of the content tree opens, and the trace says
// so once for all loads: no model is named damaged.
TEST_F(CheckedModelFiles, MissingOrDamagedManifestIsReportedOnceAndNoModelOpens)
{
    write("./Quillmoor/Content/Models/other.obj", modelText);
    struct ManifestCase {
        const char* what;
        std::optional<std::string> text; // nothing: no manifest file
        const char* problem;
    };
    for (const ManifestCase& manifestCase : {ManifestCase{"missing", std::nullopt, "is missing"},
                                             ManifestCase{"empty", "", "is damaged"}}) {
        SCOPED_TRACE(manifestCase.what);
        // Takes away the manifest from SetUp or from the case before. A file that is already gone
        // is no error for remove, so the second case may follow the first.
        std::filesystem::remove(contentManifestPath);
        if (manifestCase.text)
            write(contentManifestPath, *manifestCase.text);
        TraceCapture trace;
        EXPECT_FALSE(opens(modelPath));
        EXPECT_FALSE(opens(modelPath));
        EXPECT_FALSE(opens("./Quillmoor/Content/Models/other.obj"));
        // One line for three opens, although each open used its own ManifestCheckedFiles: the
        // record of what was reported outlives those objects.
        EXPECT_EQ(trace.text(), contentManifestPath + " " + manifestCase.problem +
                                    ": no model can be checked against it.\n");
    }
    // Damaged another way, it has been reported as damaged already.
    write(contentManifestPath, "0000abcd 12 Mod");
    TraceCapture trace;
    EXPECT_FALSE(opens(modelPath));
    EXPECT_EQ(trace.text(), "");
}

TEST_F(CheckedModelFiles, QuietLoadLeavesTheManifestReportToTheNextLoad)
{
    std::filesystem::remove(contentManifestPath);
    TraceCapture trace;
    // A quiet load fails like the others but must not use up the single report. The capture
    // already runs here, so the one expected line also shows that the quiet open wrote nothing.
    ManifestCheckedFiles quiet(ManifestReport::Quiet);
    EXPECT_EQ(quiet.Open(modelPath.c_str()), nullptr);
    EXPECT_FALSE(opens(modelPath));
    EXPECT_EQ(trace.text(), contentManifestPath + " is missing: no model can be checked against it.\n");
}

TEST_F(CheckedModelFiles, FilesOutsideTheContentTreeOpenUnchecked)
{
    // This path has no manifest name, so the valid manifest that SetUp wrote has no say in whether
    // it opens.
    write("loose.obj", "not in any manifest");
    EXPECT_TRUE(opens("loose.obj"));
}

} // namespace
