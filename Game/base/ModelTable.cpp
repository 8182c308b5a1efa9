/*
 * Builds the list of model files from fixed entries and the rows of the enemy and trap tables, so
 * a row added there is listed without a change here. Each call builds a new list, and modelPaths
 * walks that same list, which keeps both orders equal.
 */
#include "base/ModelTable.hpp"

#include "base/ContentPaths.hpp"
#include "base/EnemyTypes.hpp"
#include "base/ModelKey.hpp"
#include "base/TrapTypes.hpp"

std::vector<ModelFile> modelTable()
{
    std::vector<ModelFile> files = {
        {"Player/player.dae", "Player model loaded.", ModelPlayer, true},
        {wallsModelFile, "Map-Walls model loaded.", ModelWalls, false},
        {floorModelFile, "Map-Bottom model loaded.", ModelFloor, false},
    };
    // The five enemy rows take the list from 3 entries to 8.
    for (const EnemyType& type : enemyTypes())
        files.push_back({type.modelFile, type.loadedTrace, type.modelKey, false});
    files.insert(files.end(), {
        {"Book/Book.obj", "Book model loaded.", ModelBook, false},
        {"Brain/brain.obj", "Brain model loaded.", ModelBrain, false},
        {"Coin/coin.obj", "Coin model loaded.", ModelCoin, false},
        {"PU_Health/heart.obj", "PowerUP-Health model loaded.", ModelHealthPowerUp, false},
        {"PU_Money/coin.obj", "PowerUP-Money model loaded.", ModelMoneyPowerUp, false},
        {"PU_Kill/skull.obj", "PowerUP-Kill model loaded.", ModelKillPowerUp, false},
    });
    for (const TrapType& type : trapTypes())
        files.push_back({type.modelFile, type.loadedTrace, type.modelKey, false});
    // Key -1 lies outside ModelKey's 0 to 15, so it cannot clash with a keyed model.
    files.push_back({sphereModelFile, "Sphere model loaded.", sphereModelKey, false});
    return files;
}

std::vector<std::string> modelPaths()
{
    std::vector<std::string> paths;
    for (const ModelFile& file : modelTable())
        paths.push_back(modelPath(file.path));
    return paths;
}
