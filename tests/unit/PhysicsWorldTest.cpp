/*
 * Builds small Bullet worlds through the body creators of PhysicsWorld and checks shapes, masks,
 * contacts, rays, removal and release against listed values. Contact tests hang a RecordingObject
 * on a body as its user pointer; a step then leads through dispatchContact to onCollision, which
 * appends to a log that the test's objects share. Parameterised tests take their cases from tables
 * or from everyPair, and the other tests build their scene by hand. The log and the objects are
 * declared before the world, so they outlive the bodies that point to them.
 */
#include "physics/BulletDebug.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Model.hpp"
#include "scene/SceneObject.hpp"
#include "support/TraceCapture.hpp"

#include <assimp/scene.h>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr float fixedStep = 1.0f / 60.0f;
const std::string floorFixture = std::string(QUILLMOOR_TEST_DATA) + "/level/floor.obj";
const std::string wallsFixture = std::string(QUILLMOOR_TEST_DATA) + "/level/walls.obj";

// One onCollision call as heard by one object, so a contact point between two objects leaves two
// entries. The receiver is compared by address and is not owned.
struct Contact {
    const SceneObject* receiver;
    int otherKind;
    glm::vec3 point;
};

Model undrawnModel; // never loaded: these tests draw nothing

// Stands in for a game object: notes every onCollision in a shared log.
class RecordingObject : public SceneObject {
public:
    // The log is held by reference: it must be declared before the object and stay alive as long
    // as contacts can arrive.
    RecordingObject(int objectKind, std::vector<Contact>& contactLog)
        : SceneObject(undrawnModel, 0, nullptr, objectKind, 1.0f), log(contactLog)
    {
    }
    void update(float) override {}
    void onCollision(int otherKind, const glm::vec3& contactPoint) override
    {
        log.push_back({this, otherKind, contactPoint});
    }
    // Counts calls, not touches: each contact point adds one again in each step, so the callers
    // compare with 0 and not with an exact number. Checking the receiver keeps two objects of the
    // same kind apart, as with two enemies.
    int contactsWith(int otherKind) const
    {
        int count = 0;
        for (const Contact& contact : log)
            count += contact.receiver == this && contact.otherKind == otherKind;
        return count;
    }
    int contacts() const
    {
        int count = 0;
        for (const Contact& contact : log)
            count += contact.receiver == this;
        return count;
    }

private:
    std::vector<Contact>& log;
};

// The time passed equals the fixed step and one substep is allowed, so each round runs a single
// substep without interpolation. 30 steps are thus half a second of simulated time.
void step(PhysicsWorld& physics, int steps = 1)
{
    for (int i = 0; i < steps; ++i)
        physics.dynamicsWorld->stepSimulation(fixedStep, 1, fixedStep);
}

// The matrix is a pure translation, so any rotation the body had is replaced as well.
void moveTo(btRigidBody* body, const glm::vec3& position)
{
    setBodyWorldMatrix(body, glm::translate(glm::mat4(1.0f), position));
}

btVector3 toBullet(const glm::vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

enum class Family { Floor, Walls, Player, Enemy, Brain, Item, Book, Trap, TrapArea };

// Indexes by the enumerator's value, so the names must stay in the order of Family. They also
// become parts of test names, which may hold only letters, digits and underscores.
const char* familyName(Family family)
{
    static const char* const names[] = {"Floor", "Walls", "Player", "Enemy", "Brain",
                                        "Item",  "Book",  "Trap",   "TrapArea"};
    return names[static_cast<int>(family)];
}

// A trap area reports as the trap whose body is passed in, so it needs a
// carrier body that points to its object; the carrier leaves right after.
btRigidBody* createTrapArea(PhysicsWorld& physics, const glm::vec3& position, SceneObject* object,
                            float radius)
{
    btRigidBody* carrier = physics.createTrapBody();
    // The pointer has to be set before the area is made, because the area takes its object from
    // the carrier and the carrier is out of the world before the first step.
    carrier->setUserPointer(object);
    btRigidBody* area = physics.createTrapAreaBody(position, carrier, radius);
    physics.removeBody(carrier);
    return area;
}

// A body of the family owned by `object`, placed around `at`. Both level
// pieces are the floor fixture (a plate at y = 0): only their masks differ.
btRigidBody* createBody(PhysicsWorld& physics, Family family, SceneObject* object, const glm::vec3& at)
{
    btRigidBody* body = nullptr;
    switch (family) {
    case Family::Floor: body = physics.createLevelBody(floorFixture, floorCollisionMask); break;
    case Family::Walls: body = physics.createLevelBody(floorFixture, wallsCollisionMask); break;
    case Family::Player: body = physics.createPlayerBody(); break;
    case Family::Enemy: body = physics.createEnemyBody(0.7f, 0.8f, 0.5f); break;
    case Family::Brain: body = physics.createBrainBody(); break;
    case Family::Item: body = physics.createItemBody(glm::mat4(1.0f)); break;
    case Family::Book: body = physics.createBookBody(at, at, 0.0f); break;
    case Family::Trap: body = physics.createTrapBody(); break;
    // Returns early: the position went in at creation and the object came through the carrier, so
    // neither is set again below.
    case Family::TrapArea: return createTrapArea(physics, at, object, 4.0f);
    }
    // Reached with null only for a value outside the enumeration; throwing here keeps the null
    // from being used on the next line.
    if (body == nullptr)
        throw std::invalid_argument("no body for this family");
    body->setUserPointer(object);
    // The creators put bodies at start positions of their own, such as y = 10 for the player, so
    // movable ones are brought to the wanted place here. Level pieces are static and stay where
    // their file puts them.
    if (family != Family::Floor && family != Family::Walls)
        moveTo(body, at);
    return body;
}

// Each family gets a kind of its own, so the kind in a logged contact tells which partner was met.
// Item and TrapArea stand for several possible kinds by one example each, the coin and the slow
// trap.
int kindOf(Family family)
{
    switch (family) {
    case Family::Floor: return KindFloor;
    case Family::Walls: return KindWalls;
    case Family::Player: return KindPlayer;
    case Family::Enemy: return KindEnemy;
    case Family::Brain: return KindBrain;
    case Family::Item: return KindCoin;
    case Family::Book: return KindBook;
    case Family::Trap: return KindTrapPreview;
    case Family::TrapArea: return KindSlowTrap;
    }
    return KindDefault;
}

// The pairs that can touch at all; every other pair passes through.
const std::vector<std::pair<Family, Family>> touchingPairs = {
    {Family::Floor, Family::Player}, {Family::Floor, Family::Enemy},
    {Family::Floor, Family::Book},   {Family::Floor, Family::Trap},
    {Family::Walls, Family::Player}, {Family::Walls, Family::Enemy},
    {Family::Walls, Family::Book},   {Family::Walls, Family::Trap},
    {Family::Player, Family::Enemy}, {Family::Player, Family::Item},
    {Family::Player, Family::Brain}, {Family::Enemy, Family::Book},
    {Family::Enemy, Family::TrapArea}, {Family::Enemy, Family::Brain},
    {Family::Trap, Family::Trap},    {Family::Trap, Family::Brain},
};

// Order does not matter: Enemy with Player is found through the entry Player with Enemy, so the
// table needs each pair only once.
bool expectedToTouch(Family a, Family b)
{
    for (const auto& pair : touchingPairs)
        if ((pair.first == a && pair.second == b) || (pair.first == b && pair.second == a))
            return true;
    return false;
}

struct PairCase {
    Family first;
    Family second;
};

// GoogleTest finds this overload through the type's namespace and prints the pair by name in
// failure messages instead of as raw bytes.
void PrintTo(const PairCase& pair, std::ostream* out)
{
    *out << familyName(pair.first) << " with " << familyName(pair.second);
}

// Takes each unordered pair once by starting j at i. Nine families give 45 pairs; the three among
// level pieces and the two of a unique body with itself fall away, which leaves 40, of which the
// table lists 16 as touching.
std::vector<PairCase> everyPair()
{
    const Family families[] = {Family::Floor, Family::Walls, Family::Player,
                               Family::Enemy, Family::Brain, Family::Item,
                               Family::Book,  Family::Trap,  Family::TrapArea};
    std::vector<PairCase> pairs;
    for (size_t i = 0; i < std::size(families); ++i)
        for (size_t j = i; j < std::size(families); ++j) {
            // Goes by position in the array above, so Floor and Walls must stay its first two
            // entries.
            const bool bothLevel = i <= 1 && j <= 1; // static level pieces never meet
            // Player and Brain are not paired with themselves; two enemies, items, books, traps or
            // trap areas are.
            const bool unique = families[i] == Family::Player || families[i] == Family::Brain;
            if (!bothLevel && !(i == j && unique))
                pairs.push_back({families[i], families[j]});
        }
    return pairs;
}

class CollisionTable : public testing::TestWithParam<PairCase> {};

// Both bodies are set around the origin, where they overlap, so silence means that the filter
// masks kept them apart and not that they missed each other.
TEST_P(CollisionTable, OnlyTheListedPairsTouch)
{
    const PairCase pair = GetParam();
    std::vector<Contact> log;
    RecordingObject first(kindOf(pair.first), log);
    RecordingObject second(kindOf(pair.second), log);
    PhysicsWorld physics;
    createBody(physics, pair.first, &first, glm::vec3(0.0f));
    createBody(physics, pair.second, &second, glm::vec3(0.0f));

    step(physics, 2);

    if (expectedToTouch(pair.first, pair.second)) {
        // Both directions are checked, since a dispatch that told only one of the two objects
        // would still fill the log.
        EXPECT_GT(first.contactsWith(second.kind), 0);
        EXPECT_GT(second.contactsWith(first.kind), 0);
    } else {
        // The whole log must be empty, so a contact reported under an unexpected kind fails here
        // too.
        EXPECT_TRUE(log.empty());
    }
}

// Gives names such as FloorWithPlayer. They stay unique, as GoogleTest requires, because everyPair
// lists no pair a second time in reverse.
INSTANTIATE_TEST_SUITE_P(EveryPairOfBodies, CollisionTable, testing::ValuesIn(everyPair()),
                         [](const testing::TestParamInfo<PairCase>& testCase) {
                             return std::string(familyName(testCase.param.first)) + "With" +
                                    familyName(testCase.param.second);
                         });

// One row of expected values for one creator. The lambdas in the table capture nothing, which is
// what lets them convert to this plain function pointer.
struct CatalogueEntry {
    const char* name;
    btRigidBody* (*create)(PhysicsWorld&);
    btVector3 halfExtents; // of the box, or the radius in x for a sphere
    float mass;
    btVector3 origin;
    int collisionFlags;
    bool lockedRotation;
    bool neverSleeps;
    int group;
    int mask;
};

const int report = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
// Contains the bit of `report` and adds the one that makes Bullet find contacts without pushing
// the bodies apart.
const int sensor = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK | btCollisionObject::CF_NO_CONTACT_RESPONSE;

// Two bodies meet only if the group of each is in the mask of the other. Player (4, mask 90 =
// 2+8+16+64) and enemy (8, mask 102 = 2+4+32+64) pass both ways. Book and trap share group 32; the
// trap's mask 98 holds 32 but the book's mask 10 = 2+8 does not, so they pass through each other.
// The item is asked for at {3, 4, 5} and listed at {3, 5, 5}, as its box is centred one unit above
// the given point.
const CatalogueEntry catalogue[] = {
    {"player", [](PhysicsWorld& w) { return w.createPlayerBody(); },
     {0.25f, 1.0f, 0.25f}, 80.0f, {0, 10, 0}, report, true, true, 4, 90},
    {"enemy", [](PhysicsWorld& w) { return w.createEnemyBody(2.5f, 3.0f, 1.8f); },
     {2.5f, 3.0f, 1.8f}, 5000.0f, {0, 1, 0}, 0, true, true, 8, 102},
    {"brain", [](PhysicsWorld& w) { return w.createBrainBody(); },
     {2.0f, 1.25f, 2.5f}, 0.0f, {0, 1.25f, 0}, report, true, true, 64, 44},
    {"item", [](PhysicsWorld& w) { return w.createItemBody(glm::translate(glm::mat4(1.0f), {3, 4, 5})); },
     {0.5f, 2.0f, 0.5f}, 0.0f, {3, 5, 5}, report, false, true, 16, 4},
    {"book", [](PhysicsWorld& w) { return w.createBookBody({1, 2, 3}, {1, 2, 4}, 15.0f); },
     {0.1f, 0.1f, 0.1f}, 1.0f, {1, 2, 3}, report, false, true, 32, 10},
    {"trap", [](PhysicsWorld& w) { return w.createTrapBody(); },
     {0.5f, 2.0f, 0.5f}, 1.0f, {0, 20, 0}, sensor, false, true, 32, 98},
};

void PrintTo(const CatalogueEntry& entry, std::ostream* out)
{
    *out << entry.name << " body";
}

class BodyCatalogue : public testing::TestWithParam<CatalogueEntry> {};

// No step runs, so position and flags are those the creator left.
TEST_P(BodyCatalogue, BuildsTheBodyAsListed)
{
    const CatalogueEntry& entry = GetParam();
    PhysicsWorld physics;
    btRigidBody* body = entry.create(physics);

    // Must stop the test on failure, because the cast below is valid only for a box.
    ASSERT_EQ(body->getCollisionShape()->getShapeType(), BOX_SHAPE_PROXYTYPE);
    // Bullet stores a box shrunk by its collision margin; adding the margin back gives the size
    // that was passed in.
    const btVector3 halfExtents =
        static_cast<const btBoxShape*>(body->getCollisionShape())->getHalfExtentsWithMargin();
    EXPECT_TRUE((halfExtents - entry.halfExtents).fuzzyZero());
    EXPECT_FLOAT_EQ(body->getMass(), entry.mass);
    EXPECT_TRUE((body->getWorldTransform().getOrigin() - entry.origin).fuzzyZero());
    // Only the two bits under test are compared. Bullet sets further flags itself, such as the
    // static one on the bodies of mass 0.
    EXPECT_EQ(body->getCollisionFlags() & (report | sensor), entry.collisionFlags);
    EXPECT_EQ(body->getAngularFactor().isZero(), entry.lockedRotation);
    // Bullet lets a body sleep when its speeds are below these thresholds, and no speed is below
    // 0, so even a resting body stays awake.
    EXPECT_EQ(body->getLinearSleepingThreshold() == 0.0f && body->getAngularSleepingThreshold() == 0.0f,
              entry.neverSleeps);
    // Group and mask are read from the broadphase proxy, which a body has only while it is in a
    // world; this also shows that the creator added it.
    EXPECT_EQ(body->getBroadphaseHandle()->m_collisionFilterGroup, entry.group);
    EXPECT_EQ(body->getBroadphaseHandle()->m_collisionFilterMask, entry.mask);
    // Creators leave the owner empty, so the caller has to set it before contacts can reach an
    // object.
    EXPECT_EQ(body->getUserPointer(), nullptr);
    EXPECT_EQ(physics.collisionShapes.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryBoxBody, BodyCatalogue, testing::ValuesIn(catalogue),
                         [](const testing::TestParamInfo<CatalogueEntry>& testCase) {
                             return std::string(testCase.param.name);
                         });

TEST(PhysicsWorld, BuildsTheWorldWithGravityTheContactDispatchAndTheSilentDrawer)
{
    PhysicsWorld physics;
    EXPECT_TRUE((physics.dynamicsWorld->getGravity() - btVector3(0, -10, 0)).fuzzyZero());
    // This callback is a global of Bullet and not a member of the world, so it holds for all
    // worlds in the process.
    EXPECT_EQ(gContactProcessedCallback, &dispatchContact);
    EXPECT_EQ(physics.dynamicsWorld->getDebugDrawer(), &bulletDebug);
    EXPECT_EQ(bulletDebug.getDebugMode(), 0);
}

// The trap has mass 1 and still keeps its height of 20. The book shows that gravity does work in
// the same world: half a second at 10 units per second squared takes it about 1.3 down from 5,
// below the limit of 4.
TEST(PhysicsWorld, SensorBodiesHangWithoutGravity)
{
    PhysicsWorld physics;
    btRigidBody* trap = physics.createTrapBody();
    btRigidBody* book = physics.createBookBody({0, 5, 0}, {0, 5, 0}, 0.0f);
    step(physics, 30);
    EXPECT_TRUE((trap->getWorldTransform().getOrigin() - btVector3(0, 20, 0)).fuzzyZero());
    EXPECT_LT(book->getWorldTransform().getOrigin().y(), 4.0f);
}

struct BookCase {
    float speed;
    btVector3 velocity;
};

void PrintTo(const BookCase& book, std::ostream* out)
{
    *out << "speed " << book.speed;
}

class BookVelocity : public testing::TestWithParam<BookCase> {};

// The direction runs from the reference to the start: {0, 1, 0} less {0, 1, -1} is {0, 0, 1},
// which times 15 gives {0, 0, 15}. A negative speed turns the flight round, towards the reference.
TEST_P(BookVelocity, FliesAlongTheLineThroughStartAndReference)
{
    PhysicsWorld physics;
    btRigidBody* book = physics.createBookBody({0, 1, 0}, {0, 1, -1}, GetParam().speed);
    EXPECT_TRUE((book->getLinearVelocity() - GetParam().velocity).fuzzyZero());
}

INSTANTIATE_TEST_SUITE_P(ThrowAndTrapFire, BookVelocity,
                         testing::Values(BookCase{15.0f, {0, 0, 15}}, BookCase{-5.0f, {0, 0, -5}}));

// Radius 4 ends short of the enemy's near side at 4.3 and radius 6 reaches past it, so the same
// placement gives one miss and one hit.
TEST(PhysicsWorld, TrapAreaIsASphereOfTheRadiusReportingAsTheTrap)
{
    for (const float radius : {4.0f, 6.0f}) {
        SCOPED_TRACE(radius);
        const bool large = radius > 5.0f;
        std::vector<Contact> log;
        RecordingObject trap(KindDamageTrap, log);
        RecordingObject enemy(KindEnemy, log);
        PhysicsWorld physics;
        // This body stays in the world, but its mask 98 lacks the enemy's group 8, so contacts
        // between trap and enemy can come only from the area.
        btRigidBody* trapBody = physics.createTrapBody();
        trapBody->setUserPointer(&trap);
        btRigidBody* area = physics.createTrapAreaBody({0, 0, 0}, trapBody, radius);
        // An enemy whose box reaches from 4.3 to 5.7 units from the centre.
        btRigidBody* enemyBody = physics.createEnemyBody(0.7f, 0.8f, 0.5f);
        enemyBody->setUserPointer(&enemy);
        moveTo(enemyBody, {5.0f, 0.0f, 0.0f});

        ASSERT_EQ(area->getCollisionShape()->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
        EXPECT_FLOAT_EQ(static_cast<btSphereShape*>(area->getCollisionShape())->getRadius(), radius);
        EXPECT_EQ(area->getUserPointer(), &trap);
        EXPECT_EQ(area->getBroadphaseHandle()->m_collisionFilterMask, 8);

        step(physics, 2);
        EXPECT_EQ(trap.contactsWith(KindEnemy) > 0, large);
        EXPECT_EQ(enemy.contactsWith(KindDamageTrap) > 0, large);
        EXPECT_TRUE((area->getWorldTransform().getOrigin()).fuzzyZero()) << "areas are never pushed";
    }
}

TEST(PhysicsWorld, LevelBodiesAreStaticTriangleSoupsOfTheirFile)
{
    struct LevelCase {
        // A reference is enough, as both fixtures are strings at namespace scope that outlive the
        // cases.
        const std::string& path;
        int mask;
        int triangles; // the floor's quad is split in two, the walls' line skipped
    };
    for (const LevelCase& level : {LevelCase{floorFixture, floorCollisionMask, 2},
                                   LevelCase{wallsFixture, wallsCollisionMask, 2}}) {
        SCOPED_TRACE(level.path);
        PhysicsWorld physics;
        btRigidBody* body = physics.createLevelBody(level.path, level.mask);
        ASSERT_EQ(body->getCollisionShape()->getShapeType(), TRIANGLE_MESH_SHAPE_PROXYTYPE);
        auto* shape = static_cast<btBvhTriangleMeshShape*>(body->getCollisionShape());
        EXPECT_EQ(static_cast<btTriangleMesh*>(shape->getMeshInterface())->getNumTriangles(),
                  level.triangles);
        EXPECT_TRUE(shape->usesQuantizedAabbCompression());
        EXPECT_TRUE(body->isStaticObject());
        EXPECT_FLOAT_EQ(body->getFriction(), 1.5f);
        EXPECT_FLOAT_EQ(body->getRestitution(), 0.0f);
        EXPECT_EQ(body->getBroadphaseHandle()->m_collisionFilterGroup, GroupLevel);
        EXPECT_EQ(body->getBroadphaseHandle()->m_collisionFilterMask, level.mask);
        // The world also notes the mask of the level piece it was given.
        EXPECT_EQ(physics.mapMask, level.mask);
    }
    // The masks differ only in bit 1, Bullet's default filter group. Rays that keep the default
    // filter therefore find the floor and pass through the walls.
    EXPECT_EQ(floorCollisionMask, 63);
    EXPECT_EQ(wallsCollisionMask, 62);
}

// The player stands where the floor would be, so an empty log shows that the body has nothing to
// touch. Its shape still exists and is counted, hence two shapes for the two bodies.
TEST(PhysicsWorld, LevelFileWithoutTrianglesGivesABodyThatTouchesNothing)
{
    std::vector<Contact> log;
    RecordingObject level(KindFloor, log);
    RecordingObject player(KindPlayer, log);
    PhysicsWorld physics;
    btRigidBody* body = physics.createLevelBody(std::string(QUILLMOOR_TEST_DATA) + "/level/missing.obj",
                                                floorCollisionMask);
    body->setUserPointer(&level);
    btRigidBody* playerBody = physics.createPlayerBody();
    playerBody->setUserPointer(&player);
    moveTo(playerBody, {0, 0, 0});
    step(physics, 2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(physics.collisionShapes.size(), 2);
}

// A level scene as the model library hands it over, built by hand so that it
// can hold what no reader should produce: each mesh has `vertices` points on
// a line and the faces as listed.
struct MeshOutline {
    unsigned vertices;
    std::vector<std::vector<unsigned>> faces;
};

// Everything below the scene is allocated with new, because the destructors of the Assimp types
// free it. The returned pointer therefore owns the whole tree.
std::unique_ptr<aiScene> levelScene(const std::vector<MeshOutline>& outlines)
{
    auto scene = std::make_unique<aiScene>();
    scene->mNumMeshes = unsigned(outlines.size());
    scene->mMeshes = new aiMesh*[outlines.size()];
    for (size_t m = 0; m < outlines.size(); ++m) {
        auto* mesh = new aiMesh();
        scene->mMeshes[m] = mesh;
        mesh->mNumVertices = outlines[m].vertices;
        mesh->mVertices = new aiVector3D[outlines[m].vertices];
        // The first three points are (0, 0, 0), (1, 1, 1) and (2, 0, 2), so a triangle 0, 1, 2 has
        // an area.
        for (unsigned v = 0; v < outlines[m].vertices; ++v)
            mesh->mVertices[v] = aiVector3D(float(v), float(v % 2), float(v % 3));
        mesh->mNumFaces = unsigned(outlines[m].faces.size());
        mesh->mFaces = new aiFace[outlines[m].faces.size()];
        for (size_t f = 0; f < outlines[m].faces.size(); ++f) {
            const std::vector<unsigned>& indices = outlines[m].faces[f];
            mesh->mFaces[f].mNumIndices = unsigned(indices.size());
            // A face without indices keeps a null array; the copy below then has an empty range
            // and writes nothing.
            mesh->mFaces[f].mIndices = indices.empty() ? nullptr : new unsigned[indices.size()];
            std::copy(indices.begin(), indices.end(), mesh->mFaces[f].mIndices);
        }
    }
    return scene;
}

TEST(PhysicsWorld, LevelMeshKeepsItsTrianglesAndLeavesPointsAndLinesOut)
{
    // Mesh 0 holds a triangle, a point and a line, and mesh 1 one triangle: two triangles remain,
    // gathered from both meshes into one shape.
    const std::unique_ptr<aiScene> scene = levelScene({{4, {{0, 1, 2}, {3}, {1, 3}}}, {3, {{2, 1, 0}}}});
    EXPECT_EQ(levelMeshFault(*scene), "");
    TraceCapture trace;
    btCollisionShape* shape = createLevelShape(scene.get(), "level.obj");
    // Leaving out points and lines is no fault and is not traced.
    EXPECT_EQ(trace.text(), "");
    ASSERT_EQ(shape->getShapeType(), TRIANGLE_MESH_SHAPE_PROXYTYPE);
    auto* mesh = static_cast<btBvhTriangleMeshShape*>(shape);
    EXPECT_EQ(static_cast<btTriangleMesh*>(mesh->getMeshInterface())->getNumTriangles(), 2);
    // No PhysicsWorld holds this shape, so the test has to delete it itself.
    deleteCollisionShape(shape);
}

// Every face of every mesh is checked before any vertex is read: a damaged
// mesh gives the level piece no collision and says why on the trace.
TEST(PhysicsWorld, DamagedLevelMeshHasNoCollisionAndSaysWhy)
{
    struct DamageCase {
        const char* what;
        std::vector<MeshOutline> meshes;
        std::string fault;
    };
    // With 3 vertices the valid indices are 0 to 2, so 3 is the first one refused. The last two
    // cases have no bad index and fail only because no triangle is left.
    const DamageCase cases[] = {
        {"a triangle names a vertex past the end", {{3, {{0, 1, 3}}}}, "face 0 of mesh 0 names vertex 3 of 3"},
        {"a far index in a later mesh", {{3, {{0, 1, 2}}}, {3, {{0, 1, 2}, {2, 4000000000u, 0}}}},
         "face 1 of mesh 1 names vertex 4000000000 of 3"},
        {"a line, which is left out, still names a vertex past the end", {{3, {{0, 1, 2}, {0, 9}}}},
         "face 1 of mesh 0 names vertex 9 of 3"},
        {"a face without a vertex", {{3, {{0, 1, 2}, {}}}}, "face 1 of mesh 0 has 0 vertices"},
        {"a face of four after triangulation", {{4, {{0, 1, 2, 3}}}}, "face 0 of mesh 0 has 4 vertices"},
        {"no triangle at all", {{3, {{0, 1}, {2}}}}, "it has no triangle"},
        {"no mesh at all", {}, "it has no triangle"},
    };
    for (const DamageCase& damage : cases) {
        SCOPED_TRACE(damage.what);
        const std::unique_ptr<aiScene> scene = levelScene(damage.meshes);
        TraceCapture trace;
        btCollisionShape* shape = createLevelShape(scene.get(), "level.obj");
        EXPECT_EQ(trace.text(), "Level mesh level.obj has no collision: " + damage.fault + ".\n");
        // The result is an empty shape and not null, so a body can still be built on it.
        EXPECT_EQ(shape->getShapeType(), EMPTY_SHAPE_PROXYTYPE);
        deleteCollisionShape(shape);
    }
    // A null scene, from a failed import, takes the same way out with a reason of its own.
    TraceCapture trace;
    deleteCollisionShape(createLevelShape(nullptr, "level.obj"));
    EXPECT_EQ(trace.text(), "Level mesh level.obj has no collision: the file could not be imported.\n");
}

// Rays with the default filter group, from high above straight down to below
// the floor, through whatever stands at the point.
TEST(PhysicsWorld, DefaultFilterRaysHitOnlyTheFloor)
{
    PhysicsWorld physics;
    physics.createLevelBody(floorFixture, floorCollisionMask);
    physics.createLevelBody(wallsFixture, wallsCollisionMask); // the ledge over x 8 to 12
    physics.createBrainBody();                                 // around the origin
    moveTo(physics.createItemBody(glm::mat4(1.0f)), {-5, 0, 0});
    moveTo(physics.createEnemyBody(0.7f, 0.8f, 0.5f), {0, 1, 6});
    moveTo(physics.createPlayerBody(), {0, 1, -6});
    moveTo(physics.createTrapBody(), {-5, 1, 6});
    // The carrier is not moved, so it hangs at its start height of 20 above the origin, where the
    // second column's ray passes through it too.
    physics.createTrapAreaBody({-10, 0, -10}, physics.createTrapBody(), 6.0f);
    // Ray tests search the broadphase boxes. No step runs here to refresh them after the moves,
    // and with stale boxes a ray could miss a body for the wrong reason.
    physics.dynamicsWorld->updateAabbs();

    // One column each through the ledge, brain, item, enemy, player, trap and trap area, and a
    // last one over bare floor.
    const glm::vec3 columns[] = {{10, 0, 0}, {0, 0, 0}, {-5, 0, 0}, {0, 0, 6},
                                 {0, 0, -6}, {-5, 0, 6}, {-10, 0, -10}, {15, 0, 15}};
    for (const glm::vec3& column : columns) {
        SCOPED_TRACE(testing::Message() << "x " << column.x << " z " << column.z);
        const btVector3 from = toBullet(column + glm::vec3(0, 50, 0));
        const btVector3 to = toBullet(column - glm::vec3(0, 50, 0));
        // The callback's default group is 1. Of the masks in this world only the floor's 63 is odd
        // and so contains it.
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        physics.dynamicsWorld->rayTest(from, to, ray);
        // Without a hit the object read below would be null, so the test must stop here.
        ASSERT_TRUE(ray.hasHit());
        EXPECT_NEAR(ray.m_hitPointWorld.y(), 0.0f, 1e-4f);
        EXPECT_EQ(ray.m_collisionObject->getBroadphaseHandle()->m_collisionFilterMask, floorCollisionMask);
    }
}

TEST(PhysicsWorld, RemovedBodyStopsTouchingAndKeepsItsShape)
{
    std::vector<Contact> log;
    RecordingObject player(KindPlayer, log);
    RecordingObject enemy(KindEnemy, log);
    PhysicsWorld physics;
    btRigidBody* playerBody = physics.createPlayerBody();
    playerBody->setUserPointer(&player);
    btRigidBody* enemyBody = physics.createEnemyBody(0.7f, 0.8f, 0.5f);
    enemyBody->setUserPointer(&enemy);
    moveTo(playerBody, {0, 50, 0});
    moveTo(enemyBody, {0, 50, 0});
    step(physics);
    // Proves that the two did touch before the removal; otherwise the silence afterwards would
    // mean nothing.
    ASSERT_GT(player.contactsWith(KindEnemy), 0);

    physics.removeBody(enemyBody);
    // Cleared after the removal, so that what the log holds at the end comes only from the later
    // steps.
    log.clear();
    step(physics, 3);

    EXPECT_TRUE(log.empty());
    EXPECT_EQ(physics.dynamicsWorld->getNumCollisionObjects(), 1);
    // Shapes belong to the world's list and not to the body, so both are still there after one
    // body has gone.
    EXPECT_EQ(physics.collisionShapes.size(), 2);
}

// The stranger was never added and lives on the stack, as does its shape, so removeBody must
// neither delete it nor take out the player in its place.
TEST(PhysicsWorld, RemovingABodyOutsideTheWorldDoesNothing)
{
    PhysicsWorld physics;
    physics.createPlayerBody();
    btBoxShape shape(btVector3(1, 1, 1));
    btRigidBody stranger(0.0f, nullptr, &shape);
    physics.removeBody(&stranger);
    EXPECT_EQ(physics.dynamicsWorld->getNumCollisionObjects(), 1);
}

// The members are read after the release, so each must have been set to null and not just freed.
// The world's destructor still runs on this emptied state when the test ends.
TEST(PhysicsWorld, ExitPhysicsReleasesEverything)
{
    PhysicsWorld physics;
    physics.createPlayerBody();
    physics.createLevelBody(floorFixture, floorCollisionMask);
    physics.exitPhysics();
    EXPECT_EQ(physics.dynamicsWorld, nullptr);
    EXPECT_EQ(physics.solver, nullptr);
    EXPECT_EQ(physics.broadphase, nullptr);
    EXPECT_EQ(physics.dispatcher, nullptr);
    EXPECT_EQ(physics.collisionConfiguration, nullptr);
    EXPECT_EQ(physics.collisionShapes.size(), 0);
}

struct DispatchCase {
    const char* name;
    bool firstHasObject;
    bool secondHasObject;
};

void PrintTo(const DispatchCase& dispatch, std::ostream* out)
{
    *out << dispatch.name;
}

class ContactDispatch : public testing::TestWithParam<DispatchCase> {};

// The first body's object hears first, both hear the point on the first body,
// and a body without an object counts as kind 0.
TEST_P(ContactDispatch, TellsFirstThenSecondWithThePointOnTheFirstBody)
{
    std::vector<Contact> log;
    RecordingObject first(KindBook, log);
    RecordingObject second(KindEnemy, log);
    btCollisionObject body0;
    btCollisionObject body1;
    body0.setUserPointer(GetParam().firstHasObject ? &first : nullptr);
    body1.setUserPointer(GetParam().secondHasObject ? &second : nullptr);
    // The points on the two bodies differ, so the log shows which one was passed on. The
    // constructor takes them as local points; the world positions have to be set separately below.
    btManifoldPoint point(btVector3(1, 2, 3), btVector3(4, 5, 6), btVector3(0, 1, 0), -0.1f);
    point.m_positionWorldOnA = btVector3(1, 2, 3);
    point.m_positionWorldOnB = btVector3(4, 5, 6);

    EXPECT_FALSE(dispatchContact(point, &body0, &body1));

    // For FirstWithout this leaves one entry: the second object hears kind 0 at {1, 2, 3}.
    std::vector<Contact> expected;
    if (GetParam().firstHasObject)
        expected.push_back({&first, GetParam().secondHasObject ? KindEnemy : 0, {1, 2, 3}});
    if (GetParam().secondHasObject)
        expected.push_back({&second, GetParam().firstHasObject ? KindBook : 0, {1, 2, 3}});
    // Equal sizes are needed before the loop, which uses one index for both lists.
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].receiver, expected[i].receiver);
        EXPECT_EQ(log[i].otherKind, expected[i].otherKind);
        EXPECT_EQ(log[i].point, expected[i].point);
    }
}

INSTANTIATE_TEST_SUITE_P(ObjectsOfThePair, ContactDispatch,
                         testing::Values(DispatchCase{"BothObjects", true, true},
                                         DispatchCase{"FirstWithout", false, true},
                                         DispatchCase{"SecondWithout", true, false}),
                         [](const testing::TestParamInfo<DispatchCase>& testCase) {
                             return std::string(testCase.param.name);
                         });

// In a real step every contact point reaches both objects, one right after the
// other, with the same position.
TEST(PhysicsWorld, StepReportsEveryContactPointToBothObjectsInPairs)
{
    std::vector<Contact> log;
    RecordingObject player(KindPlayer, log);
    RecordingObject brain(KindBrain, log);
    PhysicsWorld physics;
    btRigidBody* brainBody = physics.createBrainBody();
    brainBody->setUserPointer(&brain);
    btRigidBody* playerBody = physics.createPlayerBody();
    playerBody->setUserPointer(&player);
    // The player's box reaches 0.25 either way in z, from 2.25 to 2.75, and the brain's face is at
    // 2.5. This is why the contact points are expected within 0.3 of 2.5.
    moveTo(playerBody, {0, 1.25f, 2.5f}); // half inside the brain's front face

    step(physics);

    // An empty log would also have an even size and skip the loop, so it is ruled out first.
    ASSERT_FALSE(log.empty());
    ASSERT_EQ(log.size() % 2, 0u);
    for (size_t i = 0; i < log.size(); i += 2) {
        // Only a change of receiver is asked for, not who comes first, since Bullet decides which
        // body of the pair is the first.
        EXPECT_NE(log[i].receiver, log[i + 1].receiver);
        EXPECT_EQ(log[i].point, log[i + 1].point);
        EXPECT_NEAR(log[i].point.z, 2.5f, 0.3f);
    }
}

} // namespace
