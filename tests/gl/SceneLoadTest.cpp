// Loading the scene from the real content: the models in their order with
// their trace lines, the programs, the four start objects and the previews.

#include "app/Input.hpp"
#include "gameplay/Brain.hpp"
#include "gameplay/Player.hpp"
#include "gameplay/Trap.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Model.hpp"
#include "scene/Scene.hpp"
#include "scene/SceneObject.hpp"
#include "support/GlContext.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/TraceCapture.hpp"

#include <filesystem>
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

// The project's content in the scratch directory, linked file by file, with
// one model file left out.
void linkContentWithout(const ScratchDirectory& scratch, const std::string& missingModel)
{
    const fs::path project(QUILLMOOR_SOURCE_DIR);
    fs::create_directories(scratch.root / "Quillmoor/Content");
    fs::create_directory_symlink(project / "Quillmoor/Shader", scratch.root / "Quillmoor/Shader");
    fs::create_directory_symlink(project / "Quillmoor/Content/Textures", scratch.root / "Quillmoor/Content/Textures");
    fs::create_symlink(project / "Quillmoor/Content/manifest.txt", scratch.root / "Quillmoor/Content/manifest.txt");
    const fs::path models = project / "Quillmoor/Content/Models";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(models)) {
        const fs::path relative = fs::relative(entry.path(), models);
        const fs::path target = scratch.root / "Quillmoor/Content/Models" / relative;
        if (entry.is_directory())
            fs::create_directories(target);
        else if (relative != missingModel)
            fs::create_symlink(entry.path(), target);
    }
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
    EXPECT_EQ(scene.objects[0], static_cast<SceneObject*>(scene.player));
    EXPECT_EQ(scene.objects[3], static_cast<SceneObject*>(scene.brain));

    // Sixteen models under their keys, each its own; both money files too.
    ASSERT_EQ(scene.models.size(), 16u);
    std::set<const Model*> distinct;
    for (int key = ModelPlayer; key <= ModelDamageTrap; ++key)
        distinct.insert(scene.models.at(key));
    EXPECT_EQ(distinct.size(), 16u);
    EXPECT_EQ(distinct.count(scene.sphereModel), 0u);
    EXPECT_EQ(scene.objects[1]->model, scene.models.at(ModelFloor));
    EXPECT_EQ(scene.objects[2]->model, scene.models.at(ModelWalls));

    for (const GLuint program : {scene.phongProgram, scene.trapPlacementProgram, scene.phongAnimatedProgram,
                                 scene.depthProgram, scene.depthAnimatedProgram})
        EXPECT_NE(program, 0u);

    // Every body in the world reports its contacts to an object: the four
    // start objects (the level pieces keep no pointer to theirs) and the
    // two previews, which are not among the objects.
    std::set<const void*> owners;
    const btCollisionObjectArray& bodies = scene.physicsWorld->dynamicsWorld->getCollisionObjectArray();
    for (int i = 0; i < bodies.size(); ++i)
        owners.insert(bodies[i]->getUserPointer());
    const std::set<const void*> expectedOwners = {scene.objects[0], scene.objects[1], scene.objects[2],
                                                  scene.objects[3], scene.slowTrapPreview, scene.damageTrapPreview};
    EXPECT_EQ(bodies.size(), 6);
    EXPECT_EQ(owners, expectedOwners);

    struct Preview {
        const Trap* trap;
        int modelKey;
        int trapType;
    };
    for (const Preview& preview : {Preview{scene.slowTrapPreview, ModelSlowTrap, KindSlowTrap},
                                   Preview{scene.damageTrapPreview, ModelDamageTrap, KindDamageTrap}}) {
        EXPECT_EQ(preview.trap->kind, KindTrapPreview);
        EXPECT_EQ(preview.trap->trapType, preview.trapType);
        EXPECT_EQ(preview.trap->model, scene.models.at(preview.modelKey));
        EXPECT_EQ(preview.trap->areaModel, scene.sphereModel);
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
