// libFuzzer target: any bytes as a level mesh file (the walls or the floor),
// imported by the model library from memory with the level's import flags
// and made into the level's collision shape, as the physics world does for
// the level's static bodies. The game's level files are OBJ, so the model
// library reads every input as OBJ.

#include "physics/PhysicsWorld.hpp"

#include <assimp/Importer.hpp>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An importer of the input's own, gone with its scene before the input
    // ends: what the input allocated and freed is then its own alone, which
    // the fuzzer's leak check after each input relies on.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(data, size, levelImportFlags, "obj");
    deleteCollisionShape(createLevelShape(scene, "level mesh"));
    return 0;
}
