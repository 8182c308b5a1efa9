#include "base/EnemyTypes.hpp"
#include "base/ModelKey.hpp"
#include "base/ModelTable.hpp"
#include "base/ObjectKind.hpp"
#include "base/Settings.hpp"
#include "base/TrapTypes.hpp"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Every key names one model: a second row with a key would silently take the
// first one's place in the scene's table.
TEST(ModelTable, EveryKeyOnceAndEveryTypeRowsModelUnderItsKey)
{
    std::map<int, std::string> fileOfKey;
    for (const ModelFile& file : modelTable())
        EXPECT_TRUE(fileOfKey.emplace(file.key, file.path).second) << "key " << file.key << " twice: " << file.path;

    EXPECT_EQ(fileOfKey.at(sphereModelKey), "Skybox/sphere.obj");
    for (const EnemyType& type : enemyTypes())
        EXPECT_EQ(fileOfKey.at(type.modelKey), type.modelFile);
    for (const TrapType& type : trapTypes())
        EXPECT_EQ(fileOfKey.at(type.modelKey), type.modelFile);
}

// A placed trap is told apart from every other object, and from every other
// trap, by its kind alone: contacts carry nothing else.
TEST(TrapTable, EachTrapHasAKindNoOtherObjectHasAndAKeyOfItsOwn)
{
    const std::set<int> otherKinds = {KindFloor,    KindPlayer,        KindEnemy,        KindBook,
                                      KindCoin,     KindBrain,         KindHealthPowerUp, KindMoneyPowerUp,
                                      KindKillPowerUp, KindWalls,      KindBoss,         KindTrapPreview,
                                      KindDefault};
    std::set<int> kinds;
    std::set<int> keys = {GLFW_KEY_1}; // the books' slot
    for (const TrapType& type : trapTypes()) {
        SCOPED_TRACE(type.modelFile);
        EXPECT_EQ(otherKinds.count(type.kind), 0u);
        EXPECT_TRUE(kinds.insert(type.kind).second);
        EXPECT_TRUE(keys.insert(type.selectKey).second);
        EXPECT_EQ(findTrapType(type.kind), &type);
    }
    for (int kind : otherKinds)
        EXPECT_EQ(findTrapType(kind), nullptr) << kind;
}

// Slot 0 holds the books, slot n the trap of row n − 1, and nothing lies beyond.
TEST(TrapTable, SlotsFollowTheRowsAfterTheBooks)
{
    const std::vector<TrapType>& types = trapTypes();
    EXPECT_EQ(trapTypeInSlot(SlotBooks), nullptr);
    for (const TrapType& type : types) {
        EXPECT_EQ(slotOf(type), SlotBooks + 1 + static_cast<int>(rowOf(type)));
        EXPECT_EQ(trapTypeInSlot(slotOf(type)), &type);
    }
    EXPECT_EQ(trapTypeInSlot(static_cast<int>(types.size()) + 1), nullptr);
    EXPECT_EQ(trapTypeInSlot(-1), nullptr);
    // The two traps of the game, in their slots and with their keys.
    EXPECT_EQ(trapTypeInSlot(1)->kind, KindSlowTrap);
    EXPECT_EQ(trapTypeInSlot(1)->selectKey, GLFW_KEY_2);
    EXPECT_EQ(trapTypeInSlot(2)->kind, KindDamageTrap);
    EXPECT_EQ(trapTypeInSlot(2)->selectKey, GLFW_KEY_3);
}

TEST(EnemyTable, EachTypeByItsModelKeyAndTheFirstForAnyOther)
{
    for (const EnemyType& type : enemyTypes())
        EXPECT_EQ(&enemyTypeFor(type.modelKey), &type) << type.modelFile;
    EXPECT_EQ(&enemyTypeFor(ModelCoin), &enemyTypes().front());
}

} // namespace
