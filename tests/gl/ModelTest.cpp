/*
 * Loads small fixture models through Model::loadMesh and checks the result from the GL side:
 * buffer contents, attribute layout, texture choice, bone data and, in a small offscreen picture,
 * drawn pixels. The model files come from the test data directory, while their textures are looked
 * up relative to the working directory, so the fixture copies pictures into its scratch folder
 * before a load. Tests that expect a load to succeed provide the white picture first. They then
 * read buffers back with bufferContents, or draw with the program and target that the derived
 * drawing fixture sets up.
 */
#include "render/Model.hpp"

#include "app/Input.hpp"
#include "render/Shaders.hpp"
#include "support/GlContext.hpp"
#include "support/OffscreenTarget.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/TraceCapture.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string modelPath(const std::string& file)
{
    return std::string(QUILLMOOR_TEST_DATA) + "/models/" + file;
}

// Asks the GL for the buffer's size, so the length of the result also tests how much was uploaded:
// 36 bytes of uint32_t come back as 9 elements. T has to divide the byte size evenly, because the
// element count rounds down while the copy takes all the bytes. GL_ARRAY_BUFFER is unbound
// afterwards.
template <typename T>
std::vector<T> bufferContents(GLuint buffer)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    std::vector<T> contents(size_t(bytes) / sizeof(T));
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, bytes, contents.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return contents;
}

// Models load with the working directory in a scratch folder that holds the
// game's white stand-in picture and a red one that a fixture material names.
class Models : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        resetInputState();
        // The red picture goes to the relative path that the material test expects in the trace,
        // so it has to be in place before a model loads.
        scratch.copyTestData("textures/red.png", "Quillmoor/Content/Textures/red.png");
    }

    // Kept out of SetUp so that a test can also load a model while the white picture is absent.
    void provideWhiteTexture() const
    {
        scratch.copyTestData("textures/white.png", whiteTexturePath);
    }

    ScratchDirectory scratch;
};

TEST_F(Models, MeshesShareTheBuffersWithBaseVertexAndBaseIndex)
{
    provideWhiteTexture();
    Model model;
    ASSERT_TRUE(model.loadMesh(modelPath("twoMeshes.obj")));
    ASSERT_EQ(model.entries.size(), 2u);
    // The second mesh starts after the triangle's 3 vertices and 3 indices; its own 6 indices are
    // the two triangles of a quad.
    const MeshEntry expected[] = {{0, 0, 3, 1}, {3, 3, 6, 1}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(model.entries[i].baseVertex, expected[i].baseVertex);
        EXPECT_EQ(model.entries[i].baseIndex, expected[i].baseIndex);
        EXPECT_EQ(model.entries[i].numIndices, expected[i].numIndices);
        EXPECT_EQ(model.entries[i].materialIndex, expected[i].materialIndex);
    }

    // Indices stay local to their mesh; texture coordinates are zero without UVs.
    EXPECT_EQ(bufferContents<uint32_t>(model.buffers[0]),
              (std::vector<uint32_t>{0, 1, 2, 0, 1, 2, 0, 2, 3}));
    const std::vector<float> texCoords = bufferContents<float>(model.buffers[3]);
    EXPECT_EQ(texCoords, std::vector<float>(7 * 2, 0.0f));
    // Seven vertices are the triangle's 3 plus the quad's 4, with three floats each in buffers 1
    // and 2.
    EXPECT_EQ(bufferContents<float>(model.buffers[1]).size(), 7u * 3);
    EXPECT_EQ(bufferContents<float>(model.buffers[2]).size(), 7u * 3);
}

TEST_F(Models, VertexArrayHasTheSharedAttributeLayout)
{
    provideWhiteTexture();
    Model model;
    ASSERT_TRUE(model.loadMesh(modelPath("threeTriangles.obj")));
    // Starts at -1 so that a query which writes nothing cannot pass for "no vertex array bound".
    GLint boundArray = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
    EXPECT_EQ(boundArray, 0) << "loading leaves no vertex array bound";

    struct Attribute {
        GLuint location;
        // Index into model.buffers, not a GL name.
        int buffer;
        GLint size;
        GLint type;
        GLint integer;
        GLint stride;
        size_t offset;
    };
    // Locations 0 to 2 are tightly packed floats, hence stride 0. Locations 3 and 4 share buffer
    // 4: four 4-byte bone ids fill bytes 0 to 15 and four weights bytes 16 to 31, which gives
    // stride 32 and offset 16. The ids must be integer attributes, or the shader would receive
    // them converted to floats.
    const Attribute layout[] = {
        {0, 1, 3, GL_FLOAT, GL_FALSE, 0, 0},  {1, 3, 2, GL_FLOAT, GL_FALSE, 0, 0},
        {2, 2, 3, GL_FLOAT, GL_FALSE, 0, 0},  {3, 4, 4, GL_INT, GL_TRUE, 32, 0},
        {4, 4, 4, GL_FLOAT, GL_FALSE, 32, 16},
    };
    // Attribute queries answer for the bound vertex array, so it stays bound until the last of
    // them is done.
    glBindVertexArray(model.vao);
    for (const Attribute& a : layout) {
        SCOPED_TRACE(a.location);
        GLint value = 0;
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, GL_TRUE);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &value);
        EXPECT_EQ(GLuint(value), model.buffers[a.buffer]);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &value);
        EXPECT_EQ(value, a.size);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &value);
        EXPECT_EQ(value, a.type);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &value);
        EXPECT_EQ(value, a.integer);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &value);
        EXPECT_EQ(value, GL_FALSE);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &value);
        EXPECT_EQ(value, a.stride);
        // With a buffer attached, the attribute's "pointer" is a byte offset into that buffer.
        void* pointer = nullptr;
        glGetVertexAttribPointerv(a.location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(reinterpret_cast<size_t>(pointer), a.offset);
    }
    // The element buffer binding is part of the vertex array's state, so it is read before the
    // array is unbound.
    GLint elements = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    EXPECT_EQ(GLuint(elements), model.buffers[0]);
    glBindVertexArray(0);

    const std::vector<float> texCoords = bufferContents<float>(model.buffers[3]);
    // Six floats are the texture coordinates of the first triangle: (0, 0), (1, 0) and (0, 1).
    EXPECT_EQ(std::vector<float>(texCoords.begin(), texCoords.begin() + 6),
              (std::vector<float>{0, 0, 1, 0, 0, 1}));
}

TEST_F(Models, MaterialTexturesComeFromTheWorkingDirectoryWithWhiteStandIns)
{
    provideWhiteTexture();
    struct Case {
        const char* file;
        const char* materialTexture; // what material 1 ends up with
        const char* trace;
    };
    const Case cases[] = {
        {"threeTriangles.obj", "./Quillmoor/Content/Textures/red.png",
         "Loaded texture ./Quillmoor/Content/Textures/red.png\n"},
        {"twoMeshes.obj", whiteTexturePath.c_str(),
         "Could not load picture ./Quillmoor/Content/Textures/missing.png.\n"
         "Could not load texture ./Quillmoor/Content/Textures/missing.png\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Model model;
        TraceCapture trace;
        EXPECT_TRUE(model.loadMesh(modelPath(c.file)));
        // The whole trace is compared, so loading the white picture for material 0 must not add a
        // line of its own.
        EXPECT_EQ(trace.text(), c.trace);
        ASSERT_EQ(model.textures.size(), 2u);
        EXPECT_EQ(model.textures[0]->path, whiteTexturePath) << "material without a picture";
        EXPECT_EQ(model.textures[1]->path, c.materialTexture);
        EXPECT_NE(model.textures[1]->textureId, 0u);
    }
}

// The white picture is deliberately not provided. The load must report failure with the position
// buffer still empty, although the vertex array has already been created.
TEST_F(Models, MissingWhiteStandInFailsWithoutVertexData)
{
    Model model;
    EXPECT_FALSE(model.loadMesh(modelPath("twoMeshes.obj")));
    ASSERT_NE(model.vao, 0u);
    EXPECT_TRUE(bufferContents<float>(model.buffers[1]).empty());
}

TEST_F(Models, UnreadableFileLeavesOnlyAnEmptyVertexArray)
{
    const std::string path = modelPath("missing.obj");
    // Copied out of the model so that the name can still be queried after the inner scope has
    // destroyed its owner.
    GLuint vao = 0;
    {
        Model model;
        TraceCapture trace;
        EXPECT_FALSE(model.loadMesh(path));
        const std::string text = trace.text();
        const std::string opening = "Could not load " + path + ": ";
        // Just the start of the message is fixed; the reason after the colon is left open.
        EXPECT_EQ(text.substr(0, opening.size()), opening);
        EXPECT_EQ(model.scene, nullptr);
        vao = model.vao;
        // The GL recognises a vertex array name after its first bind, so this also shows that the
        // load bound it once.
        EXPECT_TRUE(glIsVertexArray(vao));
    }
    EXPECT_FALSE(glIsVertexArray(vao)) << "destruction releases the vertex array";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Unlike a missing file, this one exists but yields no nodes. The load must give its own reason
// and leave neither a scene nor mesh entries behind.
TEST_F(Models, FileWithoutANodeTreeFailsToLoad)
{
    provideWhiteTexture();
    const std::string path = modelPath("withoutNodeTree.xml");
    Model model;
    TraceCapture trace;
    EXPECT_FALSE(model.loadMesh(path));
    EXPECT_EQ(trace.text(), "Could not load " + path + ": the file has no node tree\n");
    EXPECT_EQ(model.scene, nullptr);
    EXPECT_TRUE(model.entries.empty());
}

TEST_F(Models, BonesAreSharedByNameAndKeepFourInfluences)
{
    provideWhiteTexture();
    Model model;
    ASSERT_TRUE(model.loadMesh(modelPath("sharedBones.dae")));

    // Indices follow the order in which names first appear. "Shared" occurs in both meshes yet
    // keeps index 1, so the second mesh adds just "Other" as number 5.
    const std::map<std::string, uint32_t> expectedBones = {
        {"Root", 0}, {"Shared", 1}, {"B2", 2}, {"B3", 3}, {"B4", 4}, {"Other", 5}};
    EXPECT_EQ(model.boneMapping, expectedBones);
    EXPECT_EQ(model.numBones, 6u);
    ASSERT_EQ(model.boneInfo.size(), 6u);
    // In Assimp's matrices a4 is the x translation. The second mesh names the same bone again and
    // must not overwrite the offset stored for the first.
    EXPECT_FLOAT_EQ(model.boneInfo[1].boneOffset.a4, -1.0f) << "the first mesh's offset stays";

    const std::vector<VertexBoneData> bones = bufferContents<VertexBoneData>(model.buffers[4]);
    ASSERT_EQ(bones.size(), 6u);
    struct Expected {
        size_t vertex;
        int32_t ids[4];
        float weights[4];
    };
    // The four kept weights of vertex 0 add up to 0.75, so they are stored as they are and not
    // scaled up to 1. An unused slot has id 0, which is also the index of "Root"; its zero weight
    // is what makes it harmless.
    const Expected cases[] = {
        {0, {0, 1, 2, 3}, {0.1f, 0.2f, 0.3f, 0.15f}}, // the fifth influence (B4) is dropped
        {1, {1, 0, 0, 0}, {1.0f, 0, 0, 0}},
        {3, {1, 5, 0, 0}, {0.5f, 0.5f, 0, 0}},         // second mesh: after its base vertex
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.vertex);
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(bones[e.vertex].ids[slot], e.ids[slot]);
            EXPECT_FLOAT_EQ(bones[e.vertex].weights[slot], e.weights[slot]);
        }
    }
}

// Renders into a small offscreen target with a program that writes white.
class ModelDrawing : public Models {
protected:
    void SetUp() override
    {
        Models::SetUp();
        provideWhiteTexture();
        program = loadShaders(std::string(QUILLMOOR_TEST_DATA) + "/shaders/shrink.vert",
                              std::string(QUILLMOOR_TEST_DATA) + "/shaders/plain.frag");
        target = std::make_unique<OffscreenTarget>(size, size);
        target->clear();
        glUseProgram(program);
    }

    void TearDown() override
    {
        // A program that is still in use is merely marked for deletion, so it is released before
        // glDeleteProgram.
        glUseProgram(0);
        target.reset();
        glDeleteProgram(program);
    }

    // Red channel of the pixel at the fixture coordinates (x, y) of the model.
    int redAt(float x, float y) const
    {
        // Has to mirror the scaling in shrink.vert: model units go to clip space, then to pixels,
        // 8 pixels per unit. For x = 0.25 that is -0.6875, then 0.15625 of the width, pixel 10.
        // Rows count from the bottom in glReadPixels, so y needs no flip. Coordinates from -1 up
        // to just below 7 land inside the target.
        const int px = int(((x * 0.25f - 0.75f) + 1.0f) * 0.5f * size);
        const int py = int(((y * 0.25f - 0.75f) + 1.0f) * 0.5f * size);
        unsigned char pixel[4] = {};
        glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return pixel[0];
    }

    static constexpr int size = 64;
    GLuint program = 0;
    std::unique_ptr<OffscreenTarget> target;
};

TEST_F(ModelDrawing, RenderDrawsEveryMeshAndCountsItsTriangles)
{
    Model model;
    ASSERT_TRUE(model.loadMesh(modelPath("twoMeshes.obj")));
    // A start other than zero shows that render adds to the counter: 10 plus 1 for the triangle
    // and 2 for the quad is 13.
    triangleCount = 10;
    model.render();
    EXPECT_EQ(triangleCount, 13);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    EXPECT_EQ(redAt(0.25f, 0.25f), 255) << "triangle";
    EXPECT_EQ(redAt(2.75f, 0.25f), 255) << "quad, lower triangle";
    EXPECT_EQ(redAt(2.25f, 0.75f), 255) << "quad, upper triangle";
    EXPECT_EQ(redAt(1.5f, 0.5f), 0) << "between the meshes";

    GLint boundArray = -1;
    GLint unit = 0;
    GLint texture = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    EXPECT_EQ(boundArray, 0);
    EXPECT_EQ(unit, GL_TEXTURE0);
    // Render unbinds the vertex array but leaves the last mesh's texture bound; that mesh uses
    // material 1.
    EXPECT_EQ(GLuint(texture), model.textures[1]->textureId);
}

TEST_F(ModelDrawing, RenderDepthDrawsWithoutCounting)
{
    Model model;
    ASSERT_TRUE(model.loadMesh(modelPath("threeTriangles.obj")));
    triangleCount = 0;
    model.renderDepth();
    EXPECT_EQ(triangleCount, 0);
    // Read before render is called, so the white pixel can come from the depth pass alone.
    EXPECT_EQ(redAt(0.25f, 0.25f), 255);
    model.render();
    EXPECT_EQ(triangleCount, 3);
}

// Only a skinned model keeps its imported scene, which the animation walks
// every frame; the others hold what they draw on the GL side alone.
TEST_F(Models, OnlySkinnedModelsKeepTheirImportedScene)
{
    provideWhiteTexture();
    struct Case {
        const char* file;
        bool keepsScene;
    };
    for (const Case& c : {Case{"twoMeshes.obj", false}, Case{"sharedBones.dae", true},
                          Case{"bendingTip.dae", true}}) {
        SCOPED_TRACE(c.file);
        Model model;
        ASSERT_TRUE(model.loadMesh(modelPath(c.file)));
        EXPECT_EQ(model.scene != nullptr, c.keepsScene);
        // The importer owns the scene it read, so a kept scene needs its importer kept too; both
        // views must agree.
        EXPECT_EQ(model.importer != nullptr && model.importer->GetScene() != nullptr, c.keepsScene);
        EXPECT_FALSE(model.entries.empty());
    }
}

// The bone matrix of "Tip" applied to a point one unit above the joint: the
// file turns it about z by 90 degrees a second (1000 ticks a second).
TEST_F(Models, AnimationFromFileTurnsTheTip)
{
    provideWhiteTexture();
    Model model;
    ASSERT_TRUE(model.loadMesh(modelPath("bendingTip.dae")));
    ASSERT_EQ(model.boneMapping.count("Tip"), 1u);
    // The count check above matters here, since operator[] would quietly insert a missing name
    // with index 0.
    const uint32_t tip = model.boneMapping["Tip"];

    struct Case {
        float seconds;
        float degrees;
    };
    // The animation repeats after 2 seconds in both directions: 2.5 s wraps to 0.5 s and so 45
    // degrees, and -0.5 s wraps to 1.5 s and so 135 degrees.
    const Case cases[] = {{0.0f, 0.0f}, {0.5f, 45.0f}, {1.5f, 135.0f}, {-0.5f, 135.0f}, {2.5f, 45.0f}};
    std::vector<aiMatrix4x4> transforms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        model.boneTransform(c.seconds, transforms);
        // One vector serves all the calls, so its size must remain one matrix per bone and not
        // grow from call to call.
        ASSERT_EQ(transforms.size(), model.numBones);
        // The joint is at (0, 1, 0), so a turn by 45 degrees takes the point (0, 2, 0) to about
        // (-0.707, 1.707, 0).
        const aiVector3D moved = transforms[tip] * aiVector3D(0, 2, 0);
        const float radians = c.degrees * 0.017453292f;
        EXPECT_NEAR(moved.x, -std::sin(radians), 1e-4f);
        EXPECT_NEAR(moved.y, 1.0f + std::cos(radians), 1e-4f);
    }
}

} // namespace
