// libFuzzer target: any bytes as a model file, imported by the model library
// from memory with the game's flags, read into the model's tables and vertex
// lists and animated at a few running times, as the player's model is. The
// game names its files .dae (the player) or .obj (everything else), and the
// model library picks its reader by that name: bytes that begin like XML are
// read as COLLADA, all others as OBJ.
// Beyond the sanitizers it checks what the GL would later read: every index
// names a vertex of its own mesh and every bone id a bone of the model.

#include "content/ModelImport.hpp"
#include "render/Model.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "model fuzzer: %s\n", what);
        std::abort();
    }
}

void checkVertexData(const Model& model, const Model::VertexData& vertices)
{
    require(vertices.normals.size() == vertices.positions.size() &&
                vertices.texCoords.size() == vertices.positions.size() &&
                vertices.bones.size() == vertices.positions.size(),
            "vertex lists of different lengths");
    for (size_t e = 0; e < model.entries.size(); ++e) {
        const MeshEntry& entry = model.entries[e];
        const unsigned meshVertices = model.scene->mMeshes[e]->mNumVertices;
        require(size_t(entry.baseIndex) + entry.numIndices <= vertices.indices.size(),
                "an entry's indices lie past the index list");
        for (uint32_t i = 0; i < entry.numIndices; ++i)
            require(vertices.indices[entry.baseIndex + i] < meshVertices,
                    "an index names a vertex outside its mesh");
    }
    for (const VertexBoneData& bone : vertices.bones) {
        for (int slot = 0; slot < maxBonesPerVertex; ++slot)
            require(bone.weights[slot] == 0.0f || uint32_t(bone.ids[slot]) < model.numBones,
                    "a vertex names a bone the model does not have");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A model and an importer of the input's own, gone with its scene before
    // the input ends: what the input allocated and freed is then its own
    // alone, which the fuzzer's leak check after each input relies on.
    Model model;
    model.importer = std::make_unique<Assimp::Importer>();
    const char* format = size > 0 && data[0] == '<' ? "dae" : "obj";
    const aiScene* scene = model.importer->ReadFileFromMemory(data, size, modelImportFlags, format);
    if (scene == nullptr)
        return 0;
    Model::VertexData vertices;
    if (!model.readScene(scene, vertices))
        return 0;
    checkVertexData(model, vertices);

    std::vector<aiMatrix4x4> transforms;
    for (const float seconds : {-0.4f, 0.0f, 0.7f, 31.3f}) {
        model.boneTransform(seconds, transforms);
        require(transforms.size() == model.numBones, "one matrix per bone");
    }
    return 0;
}
