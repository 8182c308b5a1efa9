#pragma once

#include <glm/vec3.hpp>

#include <vector>

// A wave index that no enemy type is bound to: the type is drawn at random in
// every wave that sends no type of its own.
constexpr int anyWave = -1;

// One kind of enemy: its model, its body, how it is drawn and walks, and
// which waves send it.
struct EnemyType {
    int modelKey;            // ModelKey
    const char* modelFile;   // below the models folder
    const char* loadedTrace; // traced once the model has loaded
    glm::vec3 halfExtents;   // of the enemy body's box, world units
    float modelOffset;       // how far the drawn model stands below the body's centre
    bool bobbing;            // rises by 3 × sin(dt) along its up axis as it walks
    int onlyInWave;          // the wave index that sends this type alone, or anyWave
};

// Every enemy type, one row each (EnemyTypes.cpp). The scene loads their
// models in this order, and the waves draw among the anyWave rows in it.
const std::vector<EnemyType>& enemyTypes();

// The type whose model has this key; any other key gives the first row, the
// television.
const EnemyType& enemyTypeFor(int modelKey);

// The model key of the enemy a wave sends: the type bound to the wave index
// when there is one, otherwise the anyWave type at randomNumber modulo their
// number.
int enemyModelKey(unsigned int waveIndex, int randomNumber);
