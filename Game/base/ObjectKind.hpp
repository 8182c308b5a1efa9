#pragma once

// What an object is. The contact dispatch hands the other object's kind to
// onCollision, the scene update counts enemies and finds firing traps by it,
// and the draw picks the shadow bias by it. A placed trap's kind is the kind
// of its row in the trap table.
enum ObjectKind : int {
    KindFloor = 0,
    KindPlayer = 1,
    KindEnemy = 2,          // health 20 or less
    KindBook = 3,
    KindSlowTrap = 4,       // placed
    KindDamageTrap = 5,     // placed
    KindCoin = 6,
    KindBrain = 7,
    KindHealthPowerUp = 8,
    KindMoneyPowerUp = 9,
    KindKillPowerUp = 10,
    KindWalls = 11,
    KindBoss = 12,          // enemy with a health above 20
    KindTrapPreview = 99,   // any trap while it follows the aim
    KindDefault = 999,      // no live object keeps it
};

inline bool isEnemyKind(int kind)
{
    return kind == KindEnemy || kind == KindBoss;
}
