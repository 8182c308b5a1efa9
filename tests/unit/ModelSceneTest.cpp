// Reading an imported scene into the model's tables and vertex lists, on
// scenes built by hand: the file is not trusted, so a weight may name any
// vertex.

#include "content/ModelImport.hpp"
#include "render/Model.hpp"
#include "support/TraceCapture.hpp"

#include <assimp/scene.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// A mesh of `vertexCount` vertices on the x axis, without faces, with one
// bone named "Arm" whose weights are given.
aiMesh* meshWithArmWeights(unsigned vertexCount, std::initializer_list<aiVertexWeight> weights)
{
    auto* mesh = new aiMesh;
    mesh->mNumVertices = vertexCount;
    mesh->mVertices = new aiVector3D[vertexCount];
    for (unsigned v = 0; v < vertexCount; ++v)
        mesh->mVertices[v] = aiVector3D(float(v), 0, 0);

    auto* bone = new aiBone;
    bone->mName = aiString("Arm");
    bone->mNumWeights = unsigned(weights.size());
    bone->mWeights = new aiVertexWeight[weights.size()];
    unsigned w = 0;
    for (const aiVertexWeight& weight : weights)
        bone->mWeights[w++] = weight;
    mesh->mNumBones = 1;
    mesh->mBones = new aiBone*[1]{bone};
    return mesh;
}

std::unique_ptr<aiScene> sceneOf(std::initializer_list<aiMesh*> meshes)
{
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = new aiNode("Root");
    scene->mNumMeshes = unsigned(meshes.size());
    scene->mMeshes = new aiMesh*[meshes.size()];
    unsigned m = 0;
    for (aiMesh* mesh : meshes)
        scene->mMeshes[m++] = mesh;
    return scene;
}

TEST(ModelScene, WeightsNamingVerticesOutsideTheirMeshAreDroppedWithATraceLine)
{
    // Mesh 0's vertex 3 would be mesh 1's vertex 0 in the shared list, and
    // mesh 1's vertex 2 would lie past the end of it.
    const std::unique_ptr<aiScene> scene =
        sceneOf({meshWithArmWeights(3, {{0, 1.0f}, {3, 0.5f}, {4000000000u, 0.25f}}),
                 meshWithArmWeights(2, {{1, 0.75f}, {2, 0.5f}})});
    Model model;
    Model::VertexData vertices;
    TraceCapture trace;
    model.readScene(scene.get(), vertices);

    EXPECT_EQ(trace.text(), "Dropped 2 weights of bone Arm that name vertices outside its mesh of 3\n"
                            "Dropped 1 weights of bone Arm that name vertices outside its mesh of 2\n");
    ASSERT_EQ(vertices.bones.size(), 5u);
    struct Expected {
        size_t vertex;
        float weight; // of bone 0 in slot 0; 0 leaves the vertex free
    };
    const Expected cases[] = {{0, 1.0f}, {1, 0.0f}, {2, 0.0f}, {3, 0.0f}, {4, 0.75f}};
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.vertex);
        EXPECT_EQ(vertices.bones[e.vertex].ids[0], 0);
        EXPECT_FLOAT_EQ(vertices.bones[e.vertex].weights[0], e.weight);
        EXPECT_FLOAT_EQ(vertices.bones[e.vertex].weights[1], 0.0f);
    }
    EXPECT_EQ(model.numBones, 1u);
    EXPECT_EQ(vertices.positions.size(), 5u);
}

// A few damaged bytes that the model library imports as a scene without any
// node tree (found by the model fuzzer).
TEST(ModelScene, SceneWithoutANodeTreeIsRefused)
{
    Model model;
    model.importer = std::make_unique<Assimp::Importer>();
    const aiScene* imported = model.importer->ReadFile(
        std::string(QUILLMOOR_TEST_DATA) + "/models/withoutNodeTree.xml", modelImportFlags);
    ASSERT_NE(imported, nullptr) << "the model library no longer takes the file";
    ASSERT_EQ(imported->mRootNode, nullptr);

    Model::VertexData vertices;
    EXPECT_FALSE(model.readScene(imported, vertices));
    EXPECT_EQ(model.scene, nullptr);
    std::vector<aiMatrix4x4> transforms(3);
    model.boneTransform(0.5f, transforms);
    EXPECT_TRUE(transforms.empty()) << "no bones to animate";
}

} // namespace
