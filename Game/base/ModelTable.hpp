#pragma once

#include <string>
#include <vector>

// The key of the one model kept outside the keyed table: the unit sphere that
// the trap previews show their area with.
constexpr int sphereModelKey = -1;

// One model file the scene loads.
struct ModelFile {
    std::string path;        // below the models folder
    const char* loadedTrace; // traced once it has loaded
    int key;                 // ModelKey, or sphereModelKey
    bool skinned;            // drawn with the skinned programs: the player
};

// Every model the game loads, in loading order: the player and the level,
// every enemy type's, the book, the brain and the items, every trap type's,
// and last the area sphere.
std::vector<ModelFile> modelTable();

// The same files as full paths, in the same order (the start's read-ahead).
std::vector<std::string> modelPaths();
