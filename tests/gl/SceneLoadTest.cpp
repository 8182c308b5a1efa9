// Loading the scene from the real content: the models in their order with
// their trace lines, the programs, the four start objects and the previews.

#include "app/Input.hpp"
#include "gameplay/Brain.hpp"
#include "gameplay/Player.hpp"
#include "gameplay/Trap.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Model.hpp"
#include "render/ParticleSystem.hpp"
#include "render/ShadowMap.hpp"
#include "render/Skybox.hpp"
#include "scene/Scene.hpp"
#include "scene/SceneObject.hpp"
#include "support/GlContext.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/TraceCapture.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> modelTraces = {
    "Player model loaded.",        "Map-Walls model loaded.",      "Map-Bottom model loaded.",
    "Enemy TV model loaded.",      "Enemy iphone model loaded.",   "Enemy speaker model loaded.",
    "Enemy endboss model loaded.", "Enemy boss model loaded.",     "Book model loaded.",
    "Brain model loaded.",         "Coin model loaded.",           "PowerUP-Health model loaded.",
    "PowerUP-Money model loaded.", "PowerUP-Kill model loaded.",   "Slow Trap model loaded.",
    "Damage Trap model loaded.",   "Sphere model loaded.",
};

// The trace lines that report a loaded model, in the order written.
std::vector<std::string> modelTraceLines(const std::string& trace)
{
    std::vector<std::string> lines;
    std::istringstream stream(trace);
    for (std::string line; std::getline(stream, line);) {
        if (line.find("model loaded.") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// Links every file below the project's content folder `folder` into the
// scratch directory at the same place, except `leftOut` (relative to it).
void linkContentFolder(const ScratchDirectory& scratch, const fs::path& folder, const fs::path& leftOut)
{
    const fs::path source = fs::path(QUILLMOOR_SOURCE_DIR) / "Quillmoor/Content" / folder;
    fs::create_directories(scratch.root / "Quillmoor/Content" / folder);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        const fs::path relative = fs::relative(entry.path(), source);
        const fs::path target = scratch.root / "Quillmoor/Content" / folder / relative;
        if (entry.is_directory())
            fs::create_directories(target);
        else if (relative != leftOut)
            fs::create_symlink(entry.path(), target);
    }
}

// The project's content in the scratch directory, linked file by file, with
// one model file left out.
void linkContentWithout(const ScratchDirectory& scratch, const std::string& missingModel)
{
    const fs::path project(QUILLMOOR_SOURCE_DIR);
    fs::create_directories(scratch.root / "Quillmoor/Content");
    fs::create_directory_symlink(project / "Quillmoor/Shader", scratch.root / "Quillmoor/Shader");
    fs::create_symlink(project / "Quillmoor/Content/manifest.txt", scratch.root / "Quillmoor/Content/manifest.txt");
    linkContentFolder(scratch, "Textures", "");
    linkContentFolder(scratch, "Models", missingModel);
}

// The same content with every model in place and one sky face damaged: its
// first bytes are a PNG signature and the rest is cut off.
void linkContentWithDamagedSkyFace(const ScratchDirectory& scratch, const std::string& face)
{
    const fs::path project(QUILLMOOR_SOURCE_DIR);
    fs::create_directories(scratch.root / "Quillmoor/Content");
    fs::create_directory_symlink(project / "Quillmoor/Shader", scratch.root / "Quillmoor/Shader");
    fs::create_symlink(project / "Quillmoor/Content/manifest.txt", scratch.root / "Quillmoor/Content/manifest.txt");
    fs::create_directory_symlink(project / "Quillmoor/Content/Models", scratch.root / "Quillmoor/Content/Models");
    const fs::path faceFile = fs::path("Skybox") / face;
    linkContentFolder(scratch, "Textures", faceFile);
    std::ofstream(scratch.root / "Quillmoor/Content/Textures" / faceFile, std::ios::binary) << "\x89PNG\r\n\x1a\n";
}

// The programs that nobody has deleted. NOTE: the driver may keep a deleted
// program named (flagged for deletion) after it is no longer current.
std::vector<GLuint> undeletedProgramNames()
{
    std::vector<GLuint> names;
    for (GLuint name : liveProgramNames()) {
        GLint deleted = GL_FALSE;
        glGetProgramiv(name, GL_DELETE_STATUS, &deleted);
        if (deleted == GL_FALSE)
            names.push_back(name);
    }
    return names;
}

// The GL textures, vertex arrays and buffers of a loaded model.
void collectModelNames(const Model& model, std::vector<GLuint>& textures, std::vector<GLuint>& arrays,
                       std::vector<GLuint>& buffers)
{
    for (const std::unique_ptr<Texture>& texture : model.textures) {
        if (texture)
            textures.push_back(texture->textureId);
    }
    arrays.push_back(model.vao);
    buffers.insert(buffers.end(), std::begin(model.buffers), std::end(model.buffers));
}

class SceneLoadTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        resetInputState();
    }
};

} // namespace

TEST_F(SceneLoadTest, LoadsEveryModelInOrderAndStartsWithPlayerFloorWallsAndBrain)
{
    Scene scene;
    TraceCapture trace;
    ASSERT_TRUE(scene.load());
    EXPECT_EQ(modelTraceLines(trace.text()), modelTraces);

    ASSERT_EQ(scene.objects.size(), 4u);
    const int kinds[] = {KindPlayer, KindFloor, KindWalls, KindBrain};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(scene.objects[i]->kind, kinds[i]);
    EXPECT_EQ(scene.objects[0].get(), static_cast<SceneObject*>(scene.player));
    EXPECT_EQ(scene.objects[3].get(), static_cast<SceneObject*>(scene.brain));

    // Sixteen models under their keys, each its own; both money files too.
    ASSERT_EQ(scene.models.size(), 16u);
    std::set<const Model*> distinct;
    for (int key = ModelPlayer; key <= ModelDamageTrap; ++key)
        distinct.insert(scene.models.at(key).get());
    EXPECT_EQ(distinct.size(), 16u);
    EXPECT_EQ(distinct.count(scene.sphereModel.get()), 0u);
    EXPECT_EQ(scene.objects[1]->model, scene.models.at(ModelFloor).get());
    EXPECT_EQ(scene.objects[2]->model, scene.models.at(ModelWalls).get());

    for (const GLuint program : {scene.phongProgram.name, scene.trapPlacementProgram.name,
                                 scene.phongAnimatedProgram.name, scene.depthProgram.name,
                                 scene.depthAnimatedProgram.name})
        EXPECT_NE(program, 0u);

    // Every body in the world reports its contacts to an object: the four
    // start objects (the level pieces keep no pointer to theirs) and the
    // two previews, which are not among the objects.
    std::set<const void*> owners;
    const btCollisionObjectArray& bodies = scene.physicsWorld->dynamicsWorld->getCollisionObjectArray();
    for (int i = 0; i < bodies.size(); ++i)
        owners.insert(bodies[i]->getUserPointer());
    const std::set<const void*> expectedOwners = {scene.objects[0].get(),     scene.objects[1].get(),
                                                  scene.objects[2].get(),     scene.objects[3].get(),
                                                  scene.trapPreviews[0].get(), scene.trapPreviews[1].get()};
    EXPECT_EQ(bodies.size(), 6);
    EXPECT_EQ(owners, expectedOwners);

    struct Preview {
        const Trap* trap;
        int modelKey;
        int trapType;
    };
    for (const Preview& preview : {Preview{scene.trapPreviews[0].get(), ModelSlowTrap, KindSlowTrap},
                                   Preview{scene.trapPreviews[1].get(), ModelDamageTrap, KindDamageTrap}}) {
        EXPECT_EQ(preview.trap->kind, KindTrapPreview);
        EXPECT_EQ(preview.trap->trapType, preview.trapType);
        EXPECT_EQ(preview.trap->model, scene.models.at(preview.modelKey).get());
        EXPECT_EQ(preview.trap->areaModel, scene.sphereModel.get());
        EXPECT_EQ(preview.trap->program, scene.trapPlacementProgram);
        EXPECT_EQ(preview.trap->placedProgram, scene.phongProgram);
        EXPECT_EQ(preview.trap->world, scene.physicsWorld->dynamicsWorld);
    }
    EXPECT_EQ(scene.player->world, scene.physicsWorld->dynamicsWorld);
    EXPECT_EQ(scene.player->program, scene.phongAnimatedProgram);
    EXPECT_EQ(scene.player->shadowProgram, scene.depthAnimatedProgram);
}

TEST_F(SceneLoadTest, MissingBossModelStopsTheLoadRightAfterTheEndBoss)
{
    ScratchDirectory scratch;
    linkContentWithout(scratch, "Enemy/boss/endboss.obj");
    Scene scene;
    TraceCapture trace;

    EXPECT_FALSE(scene.load());

    // The end boss is the seventh model, the boss the eighth.
    const std::vector<std::string> expected(modelTraces.begin(), modelTraces.begin() + 7);
    EXPECT_EQ(modelTraceLines(trace.text()), expected);
    EXPECT_TRUE(scene.objects.empty());
}

// A scene whose sky cannot load has made its models, programs, effect kinds,
// shadow map and part of the sky when it is torn down: every GL object it
// made goes, and (under the sanitizers) nothing is released twice or leaked.
TEST_F(SceneLoadTest, SceneTornDownAfterAFailedSkyReleasesEverythingItMade)
{
    ScratchDirectory scratch;
    linkContentWithDamagedSkyFace(scratch, "moon_posz.png");
    const std::vector<GLuint> programsBefore = undeletedProgramNames();

    auto scene = std::make_unique<Scene>();
    {
        TraceCapture quiet;
        ASSERT_FALSE(scene->load());
    }
    ASSERT_EQ(scene->models.size(), 16u);
    ASSERT_NE(scene->skybox, nullptr);
    ASSERT_NE(scene->skybox->cubeTexture->textureId, 0u) << "the faces before the damaged one were uploaded";
    EXPECT_NE(undeletedProgramNames(), programsBefore);

    std::vector<GLuint> textures = {scene->shadowMap->depthTexture, scene->skybox->cubeTexture->textureId,
                                    scene->explosionKind->texture->textureId, scene->smokeKind->texture->textureId};
    std::vector<GLuint> arrays = {scene->skybox->vao};
    std::vector<GLuint> buffers;
    for (const auto& entry : scene->models)
        collectModelNames(*entry.second, textures, arrays, buffers);
    collectModelNames(*scene->sphereModel, textures, arrays, buffers);
    const GLuint framebuffer = scene->shadowMap->framebuffer;

    scene.reset();
    EXPECT_EQ(undeletedProgramNames(), programsBefore);
    for (GLuint texture : textures)
        EXPECT_FALSE(glIsTexture(texture)) << "texture " << texture;
    for (GLuint array : arrays)
        EXPECT_FALSE(glIsVertexArray(array)) << "vertex array " << array;
    for (GLuint buffer : buffers)
        EXPECT_FALSE(glIsBuffer(buffer)) << "buffer " << buffer;
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
}
