#pragma once

// Keys of the scene's model table (ModelTable.hpp). The enemy and trap types
// name the key of their model in their rows; the book's key is also the
// request code of a throw.
enum ModelKey : int {
    ModelPlayer = 0,
    ModelFloor = 1,
    ModelWalls = 2,
    ModelBook = 3,
    ModelBrain = 4,
    ModelTelevision = 5,
    ModelPhone = 6,
    ModelSpeaker = 7,
    ModelBoss = 8,
    ModelEndBoss = 9,
    ModelCoin = 10,
    ModelHealthPowerUp = 11,
    ModelMoneyPowerUp = 12,
    ModelKillPowerUp = 13,
    ModelSlowTrap = 14,
    ModelDamageTrap = 15,
};
