#include "base/EnemyTypes.hpp"

#include "base/ModelKey.hpp"

namespace {

// A new enemy type is a new row, with a key of its own in ModelKey.hpp, its
// model below Content/Models/ and the model's line in the content manifest.
const std::vector<EnemyType> rows = {
    {ModelTelevision, "Enemy/TV/TV.obj", "Enemy TV model loaded.", {0.7f, 0.8f, 0.5f}, 0.0f, false, anyWave},
    {ModelPhone, "Enemy/iphone/iphone.obj", "Enemy iphone model loaded.", {0.5f, 0.9f, 0.25f}, 0.0f, false,
     anyWave},
    {ModelSpeaker, "Enemy/ball/ball.obj", "Enemy speaker model loaded.", {0.5f, 0.4f, 0.5f}, 0.2f, true, anyWave},
    {ModelEndBoss, "Enemy/endboss/endboss.obj", "Enemy endboss model loaded.", {2.5f, 3.0f, 1.8f}, 3.0f, false, 9},
    {ModelBoss, "Enemy/boss/endboss.obj", "Enemy boss model loaded.", {2.5f, 3.0f, 1.8f}, 3.0f, false, 4},
};

} // namespace

const std::vector<EnemyType>& enemyTypes()
{
    return rows;
}

const EnemyType& enemyTypeFor(int modelKey)
{
    for (const EnemyType& type : rows) {
        if (type.modelKey == modelKey)
            return type;
    }
    return rows.front();
}

int enemyModelKey(unsigned int waveIndex, int randomNumber)
{
    std::vector<int> drawn;
    for (const EnemyType& type : rows) {
        if (type.onlyInWave >= 0 && static_cast<unsigned int>(type.onlyInWave) == waveIndex)
            return type.modelKey;
        if (type.onlyInWave == anyWave)
            drawn.push_back(type.modelKey);
    }
    return drawn[static_cast<std::size_t>(randomNumber) % drawn.size()];
}
