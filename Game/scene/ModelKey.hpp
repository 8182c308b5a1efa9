#pragma once

// Keys of the scene's model table. The same numbers are the request codes of
// placeObject (book, slow trap, damage trap) and the enemy types of spawnEnemy
// (television to end boss).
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
