// Content contract of the level: the floor and walls files as the game's model
// loader imports them (Assimp, flags 0x4A) and as its physics world builds them
// (Bullet triangle meshes), checked against the enemy routes, the brain and the
// player's start.

#include "base/ContentPaths.hpp"
#include "gameplay/Enemy.hpp"
#include "physics/PhysicsWorld.hpp"
#include "support/PictureFile.hpp"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <btBulletCollisionCommon.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

const std::string floorPath = contentPath("Models/Map/map_bottom.obj");
const std::string wallsPath = contentPath("Models/Map/map_walls.obj");
constexpr unsigned modelImportFlags = 0x4A; // join identical vertices, triangulate, smooth normals
constexpr unsigned triangleBudget = 8000;
constexpr float maxSlopeDegrees = 12.0f;
constexpr float firstWaypointClearance = 3.2f; // a boss's half height plus margin
constexpr float wallClearance = 3.5f;          // a boss's half width plus margin
constexpr float respawnFloor = -14.0f;         // the game respawns a player below -15
constexpr float degreesPerRadian = 57.29578f;
const btVector3 bossHalfExtents(2.5f, 3.0f, 1.8f);

constexpr int routeCount = 4;

// An enemy route as the game walks it, in straight lines between waypoints.
std::vector<btVector3> routeOf(int spawnPoint)
{
    std::vector<btVector3> route;
    for (const glm::vec3& waypoint : routeWaypoints(spawnPoint))
        route.emplace_back(waypoint.x, waypoint.y, waypoint.z);
    return route;
}

std::string describe(const btVector3& v)
{
    std::ostringstream text;
    text << "(" << v.x() << ", " << v.y() << ", " << v.z() << ")";
    return text.str();
}

// Positions of the points every `step` units along a segment (ground plane), shifted sideways by `offset`.
std::vector<btVector3> samplesAlong(const btVector3& from, const btVector3& to, float step, float offset = 0.0f)
{
    btVector3 direction(to.x() - from.x(), 0, to.z() - from.z());
    const float length = direction.length();
    direction /= length;
    const btVector3 across(-direction.z(), 0, direction.x());
    std::vector<btVector3> samples;
    for (float s = 0.0f; s < length + step; s += step) {
        samples.push_back(from + direction * std::min(s, length) + across * offset);
        samples.back().setY(0);
    }
    return samples;
}

const aiScene* import(Assimp::Importer& importer, const char* path, unsigned flags)
{
    const aiScene* scene = importer.ReadFile(path, flags);
    EXPECT_NE(scene, nullptr) << path << ": " << importer.GetErrorString();
    return scene;
}

struct FloorHit {
    float height;
    btVector3 normal; // the hit triangle's own normal, from its winding
};

// Floor and walls as the game's physics world builds them: one static
// bounding-volume-tree triangle mesh per file, from an import with
// triangulation only. Kept in two filter groups so that queries can pick.
class LevelWorld {
public:
    static constexpr int floorGroup = 1;
    static constexpr int wallsGroup = 2;

    LevelWorld() : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration)
    {
        addLevelMesh(floorPath.c_str(), floorGroup);
        addLevelMesh(wallsPath.c_str(), wallsGroup);
        world.updateAabbs();
    }

    // The first level face straight below `point` that belongs to `groups`.
    std::optional<FloorHit> below(const btVector3& point, int groups = floorGroup)
    {
        return firstHit(point + btVector3(0, 60, 0), point - btVector3(0, 60, 0), groups);
    }

    std::optional<FloorHit> firstHit(const btVector3& from, const btVector3& to, int groups)
    {
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        callback.m_collisionFilterMask = groups;
        callback.m_flags = btTriangleRaycastCallback::kF_KeepUnflippedNormal;
        world.rayTest(from, to, callback);
        if (!callback.hasHit())
            return std::nullopt;
        return FloorHit{callback.m_hitPointWorld.y(), callback.m_hitNormalWorld.normalized()};
    }

    // Whether `shape`, placed at `position` and turned by `yaw` about y, touches the walls.
    bool touchesWalls(btCollisionShape& shape, const btVector3& position, float yaw)
    {
        btCollisionObject probe;
        probe.setCollisionShape(&shape);
        probe.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), yaw), position));
        struct Touch : btCollisionWorld::ContactResultCallback {
            bool touched = false;
            btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override
            {
                touched = touched || point.getDistance() < 0;
                return 0;
            }
        } touch;
        touch.m_collisionFilterMask = wallsGroup;
        world.contactTest(&probe, touch);
        return touch.touched;
    }

private:
    void addLevelMesh(const char* path, int group)
    {
        Assimp::Importer importer;
        const aiScene* scene = import(importer, path, aiProcess_Triangulate);
        if (!scene)
            return;
        auto mesh = std::make_unique<btTriangleMesh>(true, false);
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            const aiMesh* source = scene->mMeshes[m];
            for (unsigned f = 0; f < source->mNumFaces; ++f) {
                const aiFace& face = source->mFaces[f];
                if (face.mNumIndices != 3)
                    continue;
                btVector3 corners[3];
                for (int k = 0; k < 3; ++k) {
                    const aiVector3D& v = source->mVertices[face.mIndices[k]];
                    corners[k] = btVector3(v.x, v.y, v.z);
                }
                mesh->addTriangle(corners[0], corners[1], corners[2], false);
            }
        }
        auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        world.addCollisionObject(object.get(), group, floorGroup | wallsGroup);
        meshes.push_back(std::move(mesh));
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(object));
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::vector<std::unique_ptr<btBvhTriangleMeshShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

float slopeDegrees(const btVector3& normal)
{
    return std::acos(std::min(1.0f, static_cast<float>(normal.y()))) * degreesPerRadian;
}

class LevelTest : public testing::Test {
protected:
    static void SetUpTestSuite() { level = new LevelWorld(); }
    static void TearDownTestSuite()
    {
        delete level;
        level = nullptr;
    }
    static LevelWorld* level;
};

LevelWorld* LevelTest::level = nullptr;

class RouteTest : public LevelTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override { waypoints = routeOf(GetParam()); }
    const std::vector<btVector3>& route() const { return waypoints; }
    std::vector<btVector3> waypoints;
};

// Under a boss walking each segment (its centre line and both flanks) the
// floor faces up, slopes at most 12 degrees and never steps.
TEST_P(RouteTest, FloorCarriesEverySegment)
{
    constexpr float step = 0.5f;
    const float maxRise = std::tan(maxSlopeDegrees / degreesPerRadian) * step + 0.01f;
    for (size_t w = 0; w + 1 < route().size(); ++w) {
        for (float offset : {-bossHalfExtents.x(), 0.0f, bossHalfExtents.x()}) {
            std::optional<float> previous;
            for (const btVector3& point : samplesAlong(route()[w], route()[w + 1], step, offset)) {
                const std::optional<FloorHit> hit = level->below(point);
                ASSERT_TRUE(hit) << "no floor under " << describe(point);
                ASSERT_LE(slopeDegrees(hit->normal), maxSlopeDegrees) << "at " << describe(point);
                if (previous) {
                    ASSERT_LE(std::abs(hit->height - *previous), maxRise) << "step at " << describe(point);
                }
                previous = hit->height;
            }
        }
    }
}

// A boss-sized box walking each segment, turned the way it walks, touches no
// wall, and nothing of the walls comes within 3.5 units of the segment.
TEST_P(RouteTest, WallsStayClearOfEverySegment)
{
    btBoxShape boss(bossHalfExtents);
    btCylinderShape clearance(btVector3(wallClearance, bossHalfExtents.y(), wallClearance));
    for (size_t w = 0; w + 1 < route().size(); ++w) {
        const btVector3& from = route()[w];
        const btVector3& to = route()[w + 1];
        const float yaw = std::atan2(to.x() - from.x(), to.z() - from.z());
        for (btVector3 point : samplesAlong(from, to, 0.25f)) {
            const std::optional<FloorHit> floor = level->below(point);
            ASSERT_TRUE(floor) << "no floor under " << describe(point);
            point.setY(floor->height + bossHalfExtents.y() + 0.05f);
            EXPECT_FALSE(level->touchesWalls(boss, point, yaw)) << "boss box at " << describe(point);
            ASSERT_FALSE(level->touchesWalls(clearance, point, yaw)) << "a wall within 3.5 of " << describe(point);
        }
    }
}

// A boss is placed with its centre on the first waypoint and must not start inside the floor.
TEST_P(RouteTest, FirstWaypointClearsTheFloor)
{
    const btVector3& spawn = route().front();
    const std::optional<FloorHit> hit = level->below(spawn);
    ASSERT_TRUE(hit);
    EXPECT_LE(hit->height, spawn.y() - firstWaypointClearance);
    EXPECT_GT(hit->height, respawnFloor);
}

INSTANTIATE_TEST_SUITE_P(Routes, RouteTest, testing::Range(0, routeCount),
                         [](const testing::TestParamInfo<int>& testCase) { return "Route" + std::to_string(testCase.param); });

// A boss walks each route the way the game moves it: its box body in the
// game's physics world with the real level, the world stepped once a frame
// (one physics step of 1/60 s at most), then the body's transform rewritten by
// the enemy's steering for the frame's time. It must reach the route's last
// waypoint in time, never caught on an edge of the floor, at the frame rates
// of a fast and of a slow machine.
class BossWalkTest : public LevelTest, public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(BossWalkTest, BossBodyWalksTheWholeRoute)
{
    const int route = std::get<0>(GetParam());
    const float frame = 1.0f / static_cast<float>(std::get<1>(GetParam()));
    constexpr float walkSpeed = 3.0f;     // world units per second
    constexpr float spareTime = 1.2f;     // allowed for turns and the climb, per second of straight walking
    const EnemyType& boss = enemyTypeFor(8);

    PhysicsWorld physics;
    physics.createFloorBody();
    physics.createWallsBody();
    btRigidBody* body = physics.createEnemyBody(boss.halfExtents.x, boss.halfExtents.y, boss.halfExtents.z);
    EnemyPath path(route);
    setBodyWorldMatrix(body, glm::translate(glm::mat4(1.0f), path.waypoints.front()));

    float routeLength = 0.0f;
    for (size_t w = 0; w + 1 < path.waypoints.size(); ++w)
        routeLength += glm::distance(glm::vec2(path.waypoints[w].x, path.waypoints[w].z),
                                     glm::vec2(path.waypoints[w + 1].x, path.waypoints[w + 1].z));
    const int maxFrames = static_cast<int>(routeLength / walkSpeed * spareTime / frame);

    const int lastWaypoint = static_cast<int>(path.waypoints.size()) - 1;
    int frames = 0;
    while (path.waypointIndex < lastWaypoint && frames < maxFrames) {
        physics.dynamicsWorld->stepSimulation(frame, 1, 1.0f / 60.0f);
        const glm::mat4 walked = bodyWorldMatrix(body) * Enemy::steer(path, frame, bodyWorldMatrix(body), false);
        setBodyWorldMatrix(body, walked);
        frames += 1;
    }
    const glm::vec3 position(bodyWorldMatrix(body)[3]);
    EXPECT_EQ(path.waypointIndex, lastWaypoint)
        << "the boss is stuck at (" << position.x << ", " << position.y << ", " << position.z << ") after "
        << frames * frame << " s, heading for waypoint " << path.waypointIndex + 1;
}

INSTANTIATE_TEST_SUITE_P(RoutesAndFrameRates, BossWalkTest,
                         testing::Combine(testing::Range(0, routeCount), testing::Values(60, 30, 15)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& testCase) {
                             return "Route" + std::to_string(std::get<0>(testCase.param)) + "At" +
                                    std::to_string(std::get<1>(testCase.param)) + "Fps";
                         });

// The brain stands on level floor at y 0 (its box x -2..2, z -2.5..2.5) and the
// player, dropped at its start (0, 10, 0), lands on floor.
TEST_F(LevelTest, BrainBaseAndPlayerStartStandOnFloor)
{
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        for (float z : {-2.5f, 0.0f, 2.5f}) {
            const std::optional<FloorHit> hit = level->below(btVector3(x, 0, z));
            ASSERT_TRUE(hit) << "no floor under the brain at " << x << ", " << z;
            EXPECT_NEAR(hit->height, 0.0f, 0.01f);
            EXPECT_GT(hit->normal.y(), 0.999f);
        }
    }
    const btVector3 start(0, 10, 0);
    const std::optional<FloorHit> landing = level->firstHit(start, start - btVector3(0, 30, 0), LevelWorld::floorGroup);
    ASSERT_TRUE(landing);
    EXPECT_LT(slopeDegrees(landing->normal), maxSlopeDegrees);
}

// From anywhere on the walkable floor, looking level at a walking player's
// height in any direction, the view ends on the front side of a floor or wall
// face: the arena is closed and no face shows its culled back to the player.
TEST_F(LevelTest, LevelViewsEndOnFrontFaces)
{
    const int both = LevelWorld::floorGroup | LevelWorld::wallsGroup;
    int standPoints = 0;
    for (float x = -26.63f; x < 27.0f; x += 1.5f) {
        for (float z = -82.63f; z < 9.5f; z += 1.5f) {
            const std::optional<FloorHit> ground = level->below(btVector3(x, 0, z), both);
            const std::optional<FloorHit> floor = level->below(btVector3(x, 0, z));
            if (!ground || !floor || ground->height > floor->height + 0.01f || floor->normal.y() < 0.9f)
                continue; // under a wall or decoration, or on a bank
            ++standPoints;
            const btVector3 eye(x, floor->height + 1.0f, z);
            for (int k = 0; k < 8; ++k) {
                const float angle = (10.0f + 45.0f * k) / degreesPerRadian;
                const btVector3 direction(std::sin(angle), 0, std::cos(angle));
                const std::optional<FloorHit> hit = level->firstHit(eye, eye + direction * 200.0f, both);
                ASSERT_TRUE(hit) << "the view escapes from " << describe(eye);
                ASSERT_LT(hit->normal.dot(direction), 0.0f) << "a back face seen from " << describe(eye);
            }
        }
    }
    EXPECT_GT(standPoints, 1000);
}

// All round the arena the wall rises higher above the floor at its foot than a
// jumping player reaches (3.2 units of jump on a 2-unit body), and the floor
// there stays above the respawn depth.
TEST_F(LevelTest, WallsRiseAboveAJumpAllRound)
{
    constexpr float jumpReach = 5.3f;
    constexpr float inset = 0.2f; // from the walls' inner faces at x ±26.5, z -81.5 and z 8
    struct Side {
        btVector3 from, to, outward;
    };
    const Side sides[] = {
        {{-26.3f, 0, -81.3f}, {-26.3f, 0, 7.8f}, {-1, 0, 0}},
        {{26.3f, 0, -81.3f}, {26.3f, 0, 7.8f}, {1, 0, 0}},
        {{-26.3f, 0, -81.3f}, {26.3f, 0, -81.3f}, {0, 0, -1}},
        {{-26.3f, 0, 7.8f}, {26.3f, 0, 7.8f}, {0, 0, 1}},
    };
    for (const Side& side : sides) {
        for (btVector3 point : samplesAlong(side.from, side.to, 0.5f)) {
            const std::optional<FloorHit> floor = level->below(point);
            ASSERT_TRUE(floor) << "no floor at the wall's foot at " << describe(point);
            ASSERT_GT(floor->height, respawnFloor);
            point.setY(floor->height + jumpReach);
            const std::optional<FloorHit> wall =
                level->firstHit(point, point + side.outward * 3.0f, LevelWorld::wallsGroup);
            ASSERT_TRUE(wall) << "the wall is too low behind " << describe(point) << " (" << inset << " inside)";
            EXPECT_LT(wall->normal.dot(side.outward), 0.0f) << describe(point);
        }
    }
}

struct ImportedMesh {
    const char* path;
    Assimp::Importer importer;
    const aiScene* scene;
    explicit ImportedMesh(const char* file) : path(file), scene(import(importer, file, modelImportFlags)) {}
};

// Both files together stay within the triangle budget, and the play area lies
// inside the box of the fixed shadow light, above the respawn depth.
TEST(LevelFiles, StayWithinBudgetAndPlayArea)
{
    unsigned triangles = 0;
    for (const std::string& path : {floorPath, wallsPath}) {
        ImportedMesh model(path.c_str());
        ASSERT_NE(model.scene, nullptr);
        for (unsigned m = 0; m < model.scene->mNumMeshes; ++m) {
            const aiMesh* mesh = model.scene->mMeshes[m];
            triangles += mesh->mNumFaces;
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
                const aiVector3D& p = mesh->mVertices[v];
                ASSERT_TRUE(p.x >= -45 && p.x <= 28 && p.z >= -84 && p.z <= 10)
                    << path << ": vertex (" << p.x << ", " << p.y << ", " << p.z << ") outside the play area";
                ASSERT_GT(p.y, respawnFloor - 1.0f) << path;
            }
        }
    }
    EXPECT_GT(triangles, 0u);
    EXPECT_LE(triangles, triangleBudget);
}

// Every face carries UVs and its own flat normal, and that normal points to
// the side from which its winding is counter-clockwise, the side the game draws.
TEST(LevelFiles, FacesCarryUvsAndNormalsOnTheirFrontSide)
{
    for (const std::string& path : {floorPath, wallsPath}) {
        ImportedMesh model(path.c_str());
        ASSERT_NE(model.scene, nullptr);
        for (unsigned m = 0; m < model.scene->mNumMeshes; ++m) {
            const aiMesh* mesh = model.scene->mMeshes[m];
            ASSERT_TRUE(mesh->HasTextureCoords(0)) << path << " mesh " << m;
            for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
                const aiFace& face = mesh->mFaces[f];
                ASSERT_EQ(face.mNumIndices, 3u);
                const aiVector3D& a = mesh->mVertices[face.mIndices[0]];
                const aiVector3D winding = ((mesh->mVertices[face.mIndices[1]] - a) ^
                                            (mesh->mVertices[face.mIndices[2]] - a)).Normalize();
                for (unsigned k = 0; k < 3; ++k)
                    ASSERT_GT(mesh->mNormals[face.mIndices[k]] * winding, 0.99f)
                        << path << ": face " << f << " of mesh " << m;
            }
        }
    }
}

bool isPowerOfTwo(int size)
{
    return size > 0 && (size & (size - 1)) == 0;
}

// The diffuse texture of every material in use opens from the project root,
// the way the game's loader uses it, and decodes to a power-of-two picture of
// at most 512. (The importer adds an unused default material of its own.)
TEST(LevelFiles, MaterialTexturesResolveFromTheProjectRoot)
{
    for (const std::string& path : {floorPath, wallsPath}) {
        ImportedMesh model(path.c_str());
        ASSERT_NE(model.scene, nullptr);
        for (unsigned m = 0; m < model.scene->mNumMeshes; ++m) {
            const unsigned material = model.scene->mMeshes[m]->mMaterialIndex;
            aiString texture;
            ASSERT_EQ(aiGetMaterialTexture(model.scene->mMaterials[material], aiTextureType_DIFFUSE, 0, &texture),
                      aiReturn_SUCCESS)
                << path << " material " << material;
            ASSERT_TRUE(std::filesystem::is_regular_file(texture.C_Str())) << texture.C_Str();
            const std::optional<Picture> picture =
                readPicture(texture.C_Str(), PixelFormat::Rgba, FirstRow::Bottom);
            ASSERT_TRUE(picture) << texture.C_Str();
            const int width = picture->width;
            const int height = picture->height;
            EXPECT_TRUE(isPowerOfTwo(width) && isPowerOfTwo(height) && width <= 512 && height <= 512)
                << texture.C_Str() << " is " << width << " x " << height;
        }
    }
}

} // namespace
