/*
 * Drives a Scene that is never loaded or drawn: tests put probes, traps or spawned enemies into
 * it, call one of its operations, and inspect the objects that remain. The scene owns what is
 * added and destroys it on removal, so a raw pointer kept by a test is good only while its object
 * stays in the list. Probes write updates and destruction into a shared log, which makes the order
 * of the scene's walk visible. The tests at the end call the drop table and the hit effect mapping
 * without a scene.
 */
#include "app/Input.hpp"
#include "gameplay/Brain.hpp"
#include "gameplay/Enemy.hpp"
#include "gameplay/Item.hpp"
#include "gameplay/Trap.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Model.hpp"
#include "render/ParticleSystem.hpp"
#include "scene/Scene.hpp"
#include "scene/SceneObject.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

Model undrawnModel; // never loaded: these tests draw nothing

// The scene's model table filled with models that are never loaded, so that
// the objects the scene makes have theirs.
void giveUndrawnModels(Scene& scene)
{
    // Runs over the keys as consecutive numbers, both ends included; a new model key has to lie
    // between them to get a model here.
    for (int key = ModelPlayer; key <= ModelDamageTrap; ++key)
        scene.models[key] = std::make_unique<Model>();
}

// Appends the objects to the scene, which owns them from then on.
void addObjects(Scene& scene, std::initializer_list<SceneObject*> objects)
{
    // Each pointer must come from new and belong to nobody else, because the list deletes it.
    for (SceneObject* object : objects)
        scene.objects.emplace_back(object);
}

// A bodiless object that writes its updates and its destruction to a log.
class Probe : public SceneObject {
public:
    Probe(std::string probeName, std::vector<std::string>& probeLog, int objectKind = KindDefault)
        : SceneObject(undrawnModel, 0, nullptr, objectKind, 1.0f), name(std::move(probeName)), log(probeLog)
    {
    }
    ~Probe() override { log.push_back("~" + name); }
    void update(float) override { log.push_back(name); }
    void onCollision(int, const glm::vec3&) override {}

    std::string name;
    // Held by reference, so the log must outlive the probe, whose destructor still writes to it.
    std::vector<std::string>& log;
};

// The caller gets an unowned object and has to hand it to addObjects.
Probe* probeAt(const std::string& name, std::vector<std::string>& log, int kind, const glm::vec3& at)
{
    Probe* probe = new Probe(name, log, kind);
    probe->modelMatrix = glm::translate(glm::mat4(1.0f), at);
    return probe;
}

// A placed damage trap standing at `position`, as the scene's placement
// leaves it, without a model or programs.
Trap* placedDamageTrap(Scene& scene, const glm::vec3& position)
{
    btRigidBody* body = scene.physicsWorld->createTrapBody();
    Trap* trap = new Trap(undrawnModel, nullptr, 0, 0, body, KindDamageTrap);
    trap->kind = KindDamageTrap;
    trap->placed = true;
    trap->position = position;
    // Leads from the physics body back to its object, the same link the tests below expect on
    // books and spawned enemies.
    body->setUserPointer(trap);
    return trap;
}

glm::vec3 toGlm(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}

// A scene that is built but not loaded: physics world and camera only, no GL.
class SceneTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Input state and frameTime live outside the fixture, so they are set again for each test.
        resetInputState();
        frameTime = 1.0f / 60.0f;
        giveUndrawnModels(scene);
    }
    void TearDown() override { resetInputState(); }

    // Declared before scene and therefore destroyed after it: probes still in the scene log their
    // destruction while it goes down.
    std::vector<std::string> log;
    Scene scene;
};

} // namespace

// The two flagged objects stand side by side because a walk that mishandles its position after an
// erase would skip or repeat a neighbour. The log must show both destroyed in place, between
// single updates of "first" and "last".
TEST_F(SceneTest, TwoConsecutiveRemovalsLeaveTheNextObjectUpdatedOnce)
{
    Probe* first = new Probe("first", log);
    Probe* killedEnemy = new Probe("killedEnemy", log, KindEnemy);
    killedEnemy->removeFlag = true;
    killedEnemy->killed = true;
    Probe* bossAtTheBrain = new Probe("bossAtTheBrain", log, KindBoss);
    // Flagged for removal but not killed, which is how an enemy that reached the brain looks; it
    // costs health and drops nothing.
    bossAtTheBrain->removeFlag = true;
    Probe* last = new Probe("last", log);
    Brain brain(undrawnModel, 0, nullptr);
    scene.brain = &brain;
    addObjects(scene, {first, killedEnemy, bossAtTheBrain, last});

    const int removedEnemies = scene.update();
    // The brain is a local that dies before the fixture's scene, so the scene must not keep its
    // address.
    scene.brain = nullptr;

    // Counts enemies that left in either way, killed or arrived.
    EXPECT_EQ(removedEnemies, 2);
    EXPECT_EQ(brain.health, 15) << "the boss reached the brain; the killed enemy did not";
    EXPECT_EQ(log, (std::vector<std::string>{"first", "~killedEnemy", "~bossAtTheBrain", "last"}));
    // Only the killed enemy drops an item; it comes last and was already
    // updated in the same walk (it spins from the first update on).
    ASSERT_EQ(scene.objects.size(), 3u);
    EXPECT_EQ(scene.objects[0].get(), first);
    EXPECT_EQ(scene.objects[1].get(), last);
    const SceneObject* drop = scene.objects[2].get();
    EXPECT_TRUE(drop->kind == KindCoin || drop->kind == KindHealthPowerUp || drop->kind == KindMoneyPowerUp ||
                drop->kind == KindKillPowerUp);
    // An unturned, unscaled matrix has 1 here; a smaller value shows that the drop has already
    // spun.
    EXPECT_LT(drop->modelMatrix[0][0], 1.0f);
}

TEST_F(SceneTest, DropIsPlacedWhereTheKilledEnemyStood)
{
    Probe* enemy = probeAt("enemy", log, KindEnemy, {4.0f, 0.5f, -6.0f});
    enemy->removeFlag = true;
    enemy->killed = true;
    addObjects(scene, {enemy});

    scene.update();

    ASSERT_EQ(scene.objects.size(), 1u);
    // The fourth column of the matrix holds the translation.
    const glm::vec3 itemPosition(scene.objects[0]->modelMatrix[3]);
    EXPECT_NEAR(itemPosition.x, 4.0f, 1e-4f);
    EXPECT_NEAR(itemPosition.y, 1.5f, 1e-4f); // the item body stands one unit higher
    EXPECT_NEAR(itemPosition.z, -6.0f, 1e-4f);
}

TEST_F(SceneTest, CheatModeNeverDropsACoin)
{
    cheatMode = true;
    // The cheat table has no coin on any of its hundred rolls (see DropTableTest), so the result
    // does not hang on luck.
    for (int i = 0; i < 5; ++i) {
        Probe* enemy = new Probe("enemy", log, KindEnemy);
        enemy->removeFlag = true;
        enemy->killed = true;
        addObjects(scene, {enemy});
    }
    scene.update();
    ASSERT_EQ(scene.objects.size(), 5u);
    for (const std::unique_ptr<SceneObject>& drop : scene.objects)
        EXPECT_NE(drop->kind, KindCoin);
}

TEST_F(SceneTest, DamageTrapFiresOneBookFromAboveItselfAtTheNearestEnemy)
{
    struct Case {
        const char* what;
        std::vector<glm::vec3> enemies;
        glm::vec3 target; // half a unit above the nearest enemy's origin
    };
    // From the trap at (2, 0.15, 3) the first enemy is about 5.0 away and the second about 4.1, so
    // taking the first in the list would fail. With no enemy a book is still fired, at a point far
    // below the ground.
    const Case cases[] = {
        {"nearest of two", {{2.0f, 0.0f, 8.0f}, {6.0f, 0.0f, 2.0f}}, {6.0f, 0.5f, 2.0f}},
        {"no enemy", {}, {0.0f, -99.0f, 0.0f}},
    };
    const glm::vec3 trapPosition(2.0f, 0.15f, 3.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene per case, so that the object counts start from zero.
        Scene fresh;
        giveUndrawnModels(fresh);
        for (const glm::vec3& enemy : c.enemies)
            addObjects(fresh, {probeAt("enemy", log, KindEnemy, enemy)});
        Trap* trap = placedDamageTrap(fresh, trapPosition);
        addObjects(fresh, {trap});
        trap->fireRequested = true;

        fresh.update();

        EXPECT_FALSE(trap->fireRequested);
        EXPECT_EQ(trap->target, c.target);
        // The enemies, the trap and one book: four objects in the first case, two in the second.
        ASSERT_EQ(fresh.objects.size(), c.enemies.size() + 2);
        const SceneObject& book = *fresh.objects.back();
        EXPECT_EQ(book.kind, KindBook);
        EXPECT_EQ(book.body->getUserPointer(), &book);
        // From 1.5 above the trap towards 0.5 above the target, covering five
        // times that distance a second.
        const glm::vec3 start = trapPosition + glm::vec3(0.0f, 1.5f, 0.0f);
        // In the first case the way from (2, 1.65, 3) to (6, 1, 2) is (4, -0.65, -1), giving a
        // velocity of (20, -3.25, -5).
        const glm::vec3 expectedVelocity = (c.target + glm::vec3(0.0f, 0.5f, 0.0f) - start) * 5.0f;
        const glm::vec3 origin = toGlm(book.body->getWorldTransform().getOrigin());
        const glm::vec3 velocity = toGlm(book.body->getLinearVelocity());
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(origin[axis], start[axis], 1e-5f) << "axis " << axis;
            EXPECT_NEAR(velocity[axis], expectedVelocity[axis], 1e-4f) << "axis " << axis;
        }

        fresh.update();
        EXPECT_EQ(fresh.objects.size(), c.enemies.size() + 2) << "one request, one book";
    }
}

TEST_F(SceneTest, KillAllRemovesEveryRegularEnemyAsKilledAndLeavesBosses)
{
    // Arguments are model, route and health. The values 19 and 20 sit on either side of the limit,
    // which is exclusive.
    scene.spawnEnemy(ModelTelevision, 0, 5);
    scene.spawnEnemy(ModelBoss, 0, 100);
    scene.spawnEnemy(ModelPhone, 1, 19);
    scene.spawnEnemy(ModelSpeaker, 2, 20);

    scene.killAllEnemies();

    // In spawn order. The objects are merely flagged by the call and are still in the list to be
    // checked.
    const bool removed[] = {true, false, true, false};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scene.objects[i]->removeFlag, removed[i]);
        EXPECT_EQ(scene.objects[i]->killed, removed[i]);
    }
    // An enemy of exactly 20 health is regular but too strong to be removed this way.
    EXPECT_EQ(scene.objects[3]->kind, KindEnemy);
}

TEST_F(SceneTest, SpawnedEnemyAppearsAtItsRoutesFirstWaypointWithTheBodyOfItsType)
{
    scene.spawnEnemy(ModelBoss, 2, 100);
    ASSERT_EQ(scene.objects.size(), 1u);
    // The cast holds because spawnEnemy is what put this object in the list.
    const Enemy& boss = *static_cast<Enemy*>(scene.objects[0].get());
    EXPECT_EQ(boss.kind, KindBoss);
    EXPECT_EQ(boss.health, 100);
    EXPECT_FLOAT_EQ(boss.modelOffset, 3.0f);
    EXPECT_EQ(boss.body->getUserPointer(), &boss);
    const btVector3 origin = boss.body->getWorldTransform().getOrigin();
    EXPECT_EQ(glm::vec3(origin.x(), origin.y(), origin.z()), routeWaypoints(2).front());
}

TEST_F(SceneTest, UnknownPlacementRequestDoesNothing)
{
    // A coin is no placeable object: the request is refused and the list stays empty.
    EXPECT_FALSE(scene.placeObject(ModelCoin));
    EXPECT_TRUE(scene.objects.empty());
}
TEST(DropTableTest, ShareOfEveryItemOverAllHundredRolls)
{
    struct Share {
        int coins, health, money, kill;
    };
    // Each row adds up to 100, one for each roll: 90 + 4 + 5 + 1 and 0 + 30 + 30 + 40.
    const std::map<bool, Share> expected = {{false, {90, 4, 5, 1}}, {true, {0, 30, 30, 40}}};
    for (const auto& [cheat, share] : expected) {
        std::map<int, int> byKind;
        for (int roll = 1; roll <= 100; ++roll)
            byKind[dropForRoll(roll, cheat).kind] += 1;
        // Kinds are plain numbers here, so a table that returned renumbered kinds would fail. A
        // kind that was never rolled reads as 0, which is what the coins need in cheat mode.
        EXPECT_EQ(byKind[6], share.coins) << "cheat " << cheat;
        EXPECT_EQ(byKind[8], share.health) << "cheat " << cheat;
        EXPECT_EQ(byKind[9], share.money) << "cheat " << cheat;
        EXPECT_EQ(byKind[10], share.kill) << "cheat " << cheat;
    }
}

TEST(DropTableTest, BoundariesOfTheTableAndTheModelOfEachItem)
{
    struct Case {
        int roll;
        bool cheat;
        int modelKey;
        int kind;
    };
    // Normal ranges are 1-90 coin, 91-94 health, 95-99 money and 100 kill; in cheat mode 1-30
    // health, 31-60 money and 61 upwards kill. Rolls next to a limit catch a comparison that is
    // off by one.
    const Case cases[] = {
        {90, false, ModelCoin, 6},           {91, false, ModelHealthPowerUp, 8},
        {94, false, ModelHealthPowerUp, 8},  {95, false, ModelMoneyPowerUp, 9},
        {99, false, ModelMoneyPowerUp, 9},   {100, false, ModelKillPowerUp, 10},
        {1, true, ModelHealthPowerUp, 8},    {30, true, ModelHealthPowerUp, 8},
        {31, true, ModelMoneyPowerUp, 9},    {60, true, ModelMoneyPowerUp, 9},
        {61, true, ModelKillPowerUp, 10},    {1, false, ModelCoin, 6},
    };
    for (const Case& c : cases) {
        const ItemDrop drop = dropForRoll(c.roll, c.cheat);
        EXPECT_EQ(drop.modelKey, c.modelKey) << c.roll << " cheat " << c.cheat;
        EXPECT_EQ(drop.kind, c.kind) << c.roll << " cheat " << c.cheat;
    }
}

// A hit asks for its effect as 0 (a book on an enemy) or 1 (an enemy at the
// brain); the effect starts as particle type 1 (fire) or 2 (smoke).
TEST(HitEffectTest, EachRequestedHitStartsTheParticleTypeThatShowsIt)
{
    struct Case {
        int hitEffect;
        int particleType;
    };
    // The two numberings are one apart, so a request passed on unconverted would show an enemy at
    // the brain as fire.
    const Case cases[] = {{0, 1}, {1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hitEffect);
        EXPECT_EQ(particleTypeForHit(c.hitEffect), c.particleType);
    }
}
