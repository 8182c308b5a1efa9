#pragma once

#include "content/ContentReader.hpp"
#include "render/GlObjects.hpp"
#include "render/Texture.hpp"

#include <GL/glew.h>
#include <assimp/Importer.hpp>
#include <assimp/matrix4x4.h>
#include <assimp/scene.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Vertex attribute locations shared by every program that draws models.
constexpr GLuint positionAttribute = 0;   // vec3
constexpr GLuint texCoordAttribute = 1;   // vec2, first UV channel
constexpr GLuint normalAttribute = 2;     // vec3
constexpr GLuint boneIdsAttribute = 3;    // ivec4
constexpr GLuint boneWeightsAttribute = 4; // vec4

// The slice of the model's shared buffers that one mesh of the file owns.
struct MeshEntry {
    uint32_t baseVertex = 0;    // vertices of all earlier meshes
    uint32_t baseIndex = 0;     // indices of all earlier meshes
    uint32_t numIndices = 0;    // three per triangle
    uint32_t materialIndex = 0; // the mesh's material in the file
};

struct BoneInfo {
    aiMatrix4x4 boneOffset;          // model space to bone space, from the file
    aiMatrix4x4 finalTransformation; // skinning matrix written by boneTransform
};

constexpr int maxBonesPerVertex = 4;

// The bone influences of one vertex as the GL reads them: ids at byte 0,
// weights at byte 16. A slot with weight 0 is free.
struct VertexBoneData {
    int32_t ids[maxBonesPerVertex] = {};
    float weights[maxBonesPerVertex] = {};

    // Takes the first free slot; an influence beyond the fourth is dropped.
    void addBoneData(uint32_t boneIndex, float weight);
};
static_assert(sizeof(VertexBoneData) == 32, "the bone buffer's stride is 32 bytes");

// The texture that stands in for a material without a usable picture.
extern const std::string whiteTexturePath;

// One model file (OBJ with its materials, or the player's COLLADA skeleton)
// packed into one vertex array with five shared buffers, one draw per mesh.
// The imported scene of a skinned model stays alive for the skeletal
// animation; a model without bones lets it go once it is uploaded.
class Model {
public:
    Model() = default;
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Imports the file, or takes its scene from `files`, and uploads it with
    // its material pictures. False when the file cannot be imported or a
    // material ends without a usable texture (then nothing is uploaded).
    bool loadMesh(const std::string& path, ContentReader& files = readOnDemand());
    // Draws every mesh with its material texture on unit 0 and counts the
    // triangles in triangleCount. The caller has bound the program.
    void render();
    // The same draw for the shadow pass, not counted.
    void renderDepth();
    // Releases the textures, buffers and the vertex array.
    void clear();

    // The vertex lists of all meshes of a file, as they go into the buffers.
    struct VertexData {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec3> normals;
        std::vector<glm::vec2> texCoords;
        std::vector<VertexBoneData> bones;
        std::vector<uint32_t> indices;
    };

    // Takes an imported scene (owned by `importer`) and reads its meshes and
    // skeleton into the entries, the bone tables and `vertices`; no GL. The
    // file is not trusted: a bone weight naming a vertex outside its mesh is
    // dropped, with a trace line, and a scene without a node tree is refused
    // (false, and the model keeps no scene).
    bool readScene(const aiScene* importedScene, VertexData& vertices);

    // Samples the first animation at a running time in seconds (may be
    // negative) and leaves one skinning matrix per bone, in bone-index order.
    // A model without animation leaves its bind pose, one without a scene the
    // matrices as they stand.
    void boneTransform(float timeInSeconds, std::vector<aiMatrix4x4>& transforms);

    std::vector<MeshEntry> entries;
    std::vector<std::unique_ptr<Texture>> textures; // by material index
    std::vector<BoneInfo> boneInfo;                 // by bone index
    std::map<std::string, uint32_t> boneMapping;    // bone name to bone index
    const aiScene* scene = nullptr;                 // owned by importer; null without bones
    std::unique_ptr<Assimp::Importer> importer;     // of the last load; null once the scene is dropped
    aiMatrix4x4 globalInverseTransform; // inverse of the root node's transformation
    uint32_t numBones = 0;
    VertexArray vao;
    Buffer buffers[5]; // index, positions, normals, texture coordinates, bone data

private:
    // One node of the scene's tree, in the order a walk from the root meets
    // them: every parent comes before its children.
    struct SkeletonNode {
        const aiNode* node;
        const aiNodeAnim* channel; // the first animation's channel of the node, or null
        int parent;                // index in the walk; -1 for the root
        int bone;                  // index in boneInfo; -1 for a node that is no bone
    };
    // Flattens the scene's node tree once, with each node's channel and bone
    // looked up by name, so that sampling a frame compares no names.
    void flattenSkeleton();
    void addSkeletonNodes(const aiNode* node, int parent, const aiAnimation* animation);
    // Writes finalTransformation of every bone for the animation time.
    void poseSkeleton(float animationTime);

    std::vector<SkeletonNode> skeleton;
    const aiScene* skeletonScene = nullptr;     // the scene `skeleton` was built from
    std::vector<aiMatrix4x4> globalTransforms; // per skeleton node, kept between frames

    void dropImportedScene();
    // Empties the mesh entries and the bone tables of an earlier load.
    void forgetScene();
    void initMesh(unsigned meshIndex, const aiMesh* mesh, VertexData& vertices);
    void loadBones(unsigned meshIndex, const aiMesh* mesh, std::vector<VertexBoneData>& bones);
    bool initMaterials(const aiScene* importedScene, ContentReader& files);
    void upload(const VertexData& vertices);
    void drawEntry(const MeshEntry& entry);
};
