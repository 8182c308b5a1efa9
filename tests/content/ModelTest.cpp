// Content contract of the model files: each one loads the way the game loads it,
// fits the frame the game draws it in, keeps to its triangle budget, carries its own
// normals and UVs, and names textures that exist relative to the project root. The
// player's skeleton, weights and walk are checked by skinning it as the game does.
#include "render/Animation.hpp"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// The game imports with JoinIdenticalVertices | Triangulate | GenSmoothNormals.
constexpr unsigned int gameImportFlags = 0x4A;
// The same without generated normals, to see whether the file carries its own.
constexpr unsigned int fileNormalsFlags = aiProcess_JoinIdenticalVertices | aiProcess_Triangulate;
const std::string modelRoot = "Quillmoor/Content/Models/";

struct Box {
    aiVector3D min{1e9f, 1e9f, 1e9f};
    aiVector3D max{-1e9f, -1e9f, -1e9f};

    void add(const aiVector3D& p)
    {
        min = aiVector3D(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max = aiVector3D(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
    }
    aiVector3D size() const { return max - min; }
};

// How a model must sit in its own frame.
enum class Frame {
    BodyBox,     // inside the box, filling most of its height (enemies, the brain)
    OnBase,      // standing on y 0, about `across` wide in x and z (traps)
    Centred,     // centred on the origin, largest side about `across` (items, the book)
    UnitSphere,  // every vertex at distance 1, normals pointing outward
};

struct ModelCase {
    const char* file;
    unsigned int triangleBudget;
    Frame frame;
    aiVector3D boxMin;  // BodyBox: the box the model must fit
    aiVector3D boxMax;
    float across;  // OnBase and Centred: expected width in world units
};

const ModelCase objModels[] = {
    {"Enemy/TV/TV.obj", 800, Frame::BodyBox, {-0.7f, -0.8f, -0.5f}, {0.7f, 0.8f, 0.5f}, 0},
    {"Enemy/iphone/iphone.obj", 800, Frame::BodyBox, {-0.5f, -0.9f, -0.25f}, {0.5f, 0.9f, 0.25f}, 0},
    {"Enemy/ball/ball.obj", 800, Frame::BodyBox, {-0.5f, -0.2f, -0.5f}, {0.5f, 0.6f, 0.5f}, 0},
    {"Enemy/boss/endboss.obj", 3000, Frame::BodyBox, {-2.5f, 0.0f, -1.8f}, {2.5f, 6.0f, 1.8f}, 0},
    {"Enemy/endboss/endboss.obj", 3000, Frame::BodyBox, {-2.5f, 0.0f, -1.8f}, {2.5f, 6.0f, 1.8f}, 0},
    {"Brain/brain.obj", 3000, Frame::BodyBox, {-2.0f, 0.0f, -2.5f}, {2.0f, 2.5f, 2.5f}, 0},
    {"Trap_Slow/trap_slow.obj", 800, Frame::OnBase, {}, {}, 1.2f},
    {"Trap_Dmg/trap_dmg.obj", 800, Frame::OnBase, {}, {}, 1.2f},
    {"Book/Book.obj", 400, Frame::Centred, {}, {}, 0.4f},
    {"Coin/coin.obj", 400, Frame::Centred, {}, {}, 1.0f},
    {"PU_Money/coin.obj", 400, Frame::Centred, {}, {}, 1.0f},
    {"PU_Health/heart.obj", 400, Frame::Centred, {}, {}, 1.0f},
    {"PU_Kill/skull.obj", 400, Frame::Centred, {}, {}, 1.0f},
    {"Skybox/sphere.obj", 1200, Frame::UnitSphere, {}, {}, 2.0f},
};

const aiScene* importGameWay(Assimp::Importer& importer, const std::string& path)
{
    const aiScene* scene = importer.ReadFile(path, gameImportFlags);
    EXPECT_NE(scene, nullptr) << path << ": " << importer.GetErrorString();
    return scene;
}

unsigned int triangleCount(const aiScene* scene)
{
    unsigned int triangles = 0;
    for (unsigned int m = 0; m < scene->mNumMeshes; ++m)
        triangles += scene->mMeshes[m]->mNumFaces;
    return triangles;
}

Box boundsOf(const aiScene* scene)
{
    Box box;
    for (unsigned int m = 0; m < scene->mNumMeshes; ++m)
        for (unsigned int v = 0; v < scene->mMeshes[m]->mNumVertices; ++v)
            box.add(scene->mMeshes[m]->mVertices[v]);
    return box;
}

// Width and height of a PNG from its header; 0 x 0 when the file is no PNG.
std::pair<uint32_t, uint32_t> pngSize(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!file || !std::equal(signature, signature + 8, header))
        return {0, 0};
    auto bigEndian = [&](int at) {
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 |
               uint32_t(header[at + 3]);
    };
    return {bigEndian(16), bigEndian(20)};
}

bool isPowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

// The material of every mesh names a diffuse PNG by its path from the project root
// (the game does not prepend the model's folder), power-of-two sized, at most 512.
void expectTexturesResolve(const aiScene* scene, const std::string& file)
{
    for (unsigned int m = 0; m < scene->mNumMeshes; ++m) {
        const aiMaterial* material = scene->mMaterials[scene->mMeshes[m]->mMaterialIndex];
        aiString path;
        ASSERT_EQ(aiGetMaterialTextureCount(material, aiTextureType_DIFFUSE), 1u) << file;
        ASSERT_EQ(aiGetMaterialTexture(material, aiTextureType_DIFFUSE, 0, &path), aiReturn_SUCCESS);
        const auto [width, height] = pngSize(path.C_Str());
        EXPECT_TRUE(isPowerOfTwo(width) && isPowerOfTwo(height))
            << file << ": texture " << path.C_Str() << " missing or not a power-of-two PNG";
        EXPECT_LE(std::max(width, height), 512u) << path.C_Str();
    }
}

// Normals come from the file (not from the importer), have unit length, and agree
// with the winding: a face's corners never point against the face, so back-face
// culling shows the outside.
void expectOwnNormalsAndUvs(const std::string& path)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, fileNormalsFlags);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    for (unsigned int m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        ASSERT_TRUE(mesh->HasNormals()) << path << " has no normals of its own";
        ASSERT_TRUE(mesh->HasTextureCoords(0)) << path << " has no UVs";
        unsigned int against = 0;
        for (unsigned int f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            const aiVector3D& a = mesh->mVertices[face.mIndices[0]];
            const aiVector3D winding = (mesh->mVertices[face.mIndices[1]] - a) ^ (mesh->mVertices[face.mIndices[2]] - a);
            for (unsigned int k = 0; k < 3; ++k) {
                const aiVector3D& n = mesh->mNormals[face.mIndices[k]];
                EXPECT_NEAR(n.Length(), 1.0f, 0.01f) << path;
                if (winding.Length() > 1e-9f && (winding * n) < 0.0f)
                    ++against;
            }
        }
        EXPECT_EQ(against, 0u) << path << ": corners whose normal points against the face's winding";
    }
}

class ObjModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ObjModel, LoadsWithinBudgetAndTexturesResolve)
{
    const ModelCase& model = GetParam();
    Assimp::Importer importer;
    const aiScene* scene = importGameWay(importer, modelRoot + model.file);
    ASSERT_NE(scene, nullptr);
    ASSERT_GT(scene->mNumMeshes, 0u);
    EXPECT_LE(triangleCount(scene), model.triangleBudget) << model.file;
    expectTexturesResolve(scene, model.file);
}

TEST_P(ObjModel, CarriesOwnNormalsAndUvs) { expectOwnNormalsAndUvs(modelRoot + GetParam().file); }

TEST_P(ObjModel, FitsItsFrame)
{
    const ModelCase& model = GetParam();
    Assimp::Importer importer;
    const aiScene* scene = importGameWay(importer, modelRoot + model.file);
    ASSERT_NE(scene, nullptr);
    const Box box = boundsOf(scene);
    const aiVector3D size = box.size();
    const float slack = 0.01f;
    switch (model.frame) {
    case Frame::BodyBox:
        EXPECT_GE(box.min.x, model.boxMin.x - slack);
        EXPECT_GE(box.min.y, model.boxMin.y - slack);
        EXPECT_GE(box.min.z, model.boxMin.z - slack);
        EXPECT_LE(box.max.x, model.boxMax.x + slack);
        EXPECT_LE(box.max.y, model.boxMax.y + slack);
        EXPECT_LE(box.max.z, model.boxMax.z + slack);
        // It stands on the bottom of its box and fills most of its height and width.
        EXPECT_NEAR(box.min.y, model.boxMin.y, 0.05f);
        EXPECT_GE(size.y, 0.85f * (model.boxMax.y - model.boxMin.y));
        EXPECT_GE(size.x, 0.75f * (model.boxMax.x - model.boxMin.x));
        break;
    case Frame::OnBase:
        EXPECT_NEAR(box.min.y, 0.0f, slack);
        EXPECT_NEAR(size.x, model.across, 0.15f);
        EXPECT_NEAR(size.z, model.across, 0.15f);
        EXPECT_NEAR(0.5f * (box.min.x + box.max.x), 0.0f, 0.05f);
        EXPECT_NEAR(0.5f * (box.min.z + box.max.z), 0.0f, 0.05f);
        break;
    case Frame::Centred: {
        const aiVector3D centre = 0.5f * (box.min + box.max);
        EXPECT_LT(centre.Length(), 0.1f * model.across) << model.file << " is not centred at its origin";
        EXPECT_NEAR(std::max({size.x, size.y, size.z}), model.across, 0.15f * model.across);
        break;
    }
    case Frame::UnitSphere:
        for (unsigned int m = 0; m < scene->mNumMeshes; ++m) {
            const aiMesh* mesh = scene->mMeshes[m];
            for (unsigned int v = 0; v < mesh->mNumVertices; ++v) {
                ASSERT_NEAR(mesh->mVertices[v].Length(), 1.0f, 0.005f);
                ASSERT_GT(mesh->mNormals[v] * mesh->mVertices[v], 0.99f) << "sphere normals must point outward";
            }
        }
        EXPECT_NEAR(size.x, model.across, 0.01f);
        EXPECT_NEAR(size.y, model.across, 0.01f);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ObjModel, ::testing::ValuesIn(objModels),
                         [](const ::testing::TestParamInfo<ModelCase>& testCase) {
                             std::string name = testCase.param.file;
                             name = name.substr(0, name.find('.'));
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

// ---- Player ------------------------------------------------------------------

const std::string playerFile = modelRoot + "Player/player.dae";
constexpr float sole = 0.05f;  // world units above the model origin

struct Skeleton {
    std::map<std::string, unsigned int> boneIndex;
    std::vector<aiMatrix4x4> offsets;
    std::vector<aiMatrix4x4> finals;
};

Skeleton skeletonOf(const aiMesh* mesh)
{
    Skeleton skeleton;
    for (unsigned int b = 0; b < mesh->mNumBones; ++b) {
        skeleton.boneIndex[mesh->mBones[b]->mName.C_Str()] = b;
        skeleton.offsets.push_back(mesh->mBones[b]->mOffsetMatrix);
    }
    skeleton.finals.resize(mesh->mNumBones);
    return skeleton;
}

// Final bone matrices: inverse root transform x node global x bone offset.
void readNodeHierarchy(const aiAnimation* animation, float ticks, const aiNode* node, const aiMatrix4x4& parent,
                       const aiMatrix4x4& globalInverse, Skeleton& skeleton)
{
    aiMatrix4x4 local = node->mTransformation;
    if (animation)
        if (const aiNodeAnim* channel = findNodeAnim(animation, node->mName.C_Str()))
            local = channelTransformation(ticks, channel, node->mTransformation);
    const aiMatrix4x4 global = parent * local;
    const auto bone = skeleton.boneIndex.find(node->mName.C_Str());
    if (bone != skeleton.boneIndex.end())
        skeleton.finals[bone->second] = globalInverse * global * skeleton.offsets[bone->second];
    for (unsigned int c = 0; c < node->mNumChildren; ++c)
        readNodeHierarchy(animation, ticks, node->mChildren[c], global, globalInverse, skeleton);
}

std::vector<aiVector3D> skinnedVertices(const aiMesh* mesh, const Skeleton& skeleton)
{
    std::vector<aiVector3D> out(mesh->mNumVertices, aiVector3D(0, 0, 0));
    for (unsigned int b = 0; b < mesh->mNumBones; ++b)
        for (unsigned int w = 0; w < mesh->mBones[b]->mNumWeights; ++w) {
            const aiVertexWeight& weight = mesh->mBones[b]->mWeights[w];
            out[weight.mVertexId] += weight.mWeight * (skeleton.finals[b] * mesh->mVertices[weight.mVertexId]);
        }
    return out;
}

class PlayerModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = importGameWay(importer, playerFile);
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->mNumMeshes, 1u) << "the player is one skinned mesh";
        mesh = scene->mMeshes[0];
        ASSERT_TRUE(scene->HasAnimations());
    }

    // The player's pose at an animation time in seconds (no animation: the bind pose).
    std::vector<aiVector3D> pose(const aiAnimation* animation, float seconds, Skeleton& skeleton) const
    {
        const float ticks =
            animation ? animationTicks(seconds, animation->mDuration, animation->mTicksPerSecond) : 0.0f;
        aiMatrix4x4 globalInverse = scene->mRootNode->mTransformation;
        globalInverse.Inverse();
        readNodeHierarchy(animation, ticks, scene->mRootNode, aiMatrix4x4(), globalInverse, skeleton);
        return skinnedVertices(mesh, skeleton);
    }

    Assimp::Importer importer;
    const aiScene* scene = nullptr;
    const aiMesh* mesh = nullptr;
};

TEST_F(PlayerModel, LoadsWithinBudgetWithOwnNormalsAndTexture)
{
    EXPECT_LE(mesh->mNumFaces, 3000u);
    expectTexturesResolve(scene, playerFile);
    expectOwnNormalsAndUvs(playerFile);
}

TEST_F(PlayerModel, BonesAndWeightsFitTheSkinningShader)
{
    ASSERT_GT(mesh->mNumBones, 0u);
    EXPECT_LE(mesh->mNumBones, 100u) << "the shaders hold 100 bone matrices";
    std::vector<int> influences(mesh->mNumVertices, 0);
    std::vector<float> sums(mesh->mNumVertices, 0.0f);
    for (unsigned int b = 0; b < mesh->mNumBones; ++b)
        for (unsigned int w = 0; w < mesh->mBones[b]->mNumWeights; ++w) {
            const aiVertexWeight& weight = mesh->mBones[b]->mWeights[w];
            influences[weight.mVertexId] += weight.mWeight > 0.0f ? 1 : 0;
            sums[weight.mVertexId] += weight.mWeight;
        }
    for (unsigned int v = 0; v < mesh->mNumVertices; ++v) {
        ASSERT_GE(influences[v], 1) << "vertex " << v << " follows no bone";
        ASSERT_LE(influences[v], 4) << "vertex " << v << " has more than four bones";
        ASSERT_NEAR(sums[v], 1.0f, 0.01f) << "weights of vertex " << v;
    }
}

// The first animation is the walk: every animated bone has position, rotation and
// scaling keys, legs and arms move, and the last key repeats the first so it loops.
TEST_F(PlayerModel, FirstAnimationIsASeamlessWalk)
{
    const aiAnimation* walk = scene->mAnimations[0];
    ASSERT_GT(walk->mDuration, 0.0);
    const Skeleton skeleton = skeletonOf(mesh);
    unsigned int bonesAnimated = 0;
    for (unsigned int c = 0; c < walk->mNumChannels; ++c) {
        const aiNodeAnim* channel = walk->mChannels[c];
        EXPECT_GE(channel->mNumPositionKeys, 1u);
        EXPECT_GE(channel->mNumScalingKeys, 1u);
        ASSERT_GE(channel->mNumRotationKeys, 2u) << channel->mNodeName.C_Str();
        bonesAnimated += skeleton.boneIndex.count(channel->mNodeName.C_Str());
        const aiQuaternion& first = channel->mRotationKeys[0].mValue;
        const aiQuaternion& last = channel->mRotationKeys[channel->mNumRotationKeys - 1].mValue;
        const float dot = first.w * last.w + first.x * last.x + first.y * last.y + first.z * last.z;
        EXPECT_GT(std::fabs(dot), 0.9999f) << channel->mNodeName.C_Str() << " does not end where it starts";
        EXPECT_NEAR(channel->mRotationKeys[channel->mNumRotationKeys - 1].mTime, walk->mDuration, 1e-6);
    }
    EXPECT_GE(bonesAnimated, 10u) << "legs and arms should walk";

    // Limbs travel through the cycle, and its end meets its start.
    const double rate = walk->mTicksPerSecond != 0.0 ? walk->mTicksPerSecond : 25.0;
    const float cycle = float(walk->mDuration / rate);
    Skeleton posed = skeletonOf(mesh);
    const std::vector<aiVector3D> start = pose(walk, 0.0f, posed);
    const std::vector<aiVector3D> half = pose(walk, 0.5f * cycle, posed);
    const std::vector<aiVector3D> end = pose(walk, 0.999f * cycle, posed);
    float travel = 0.0f, seam = 0.0f;
    for (size_t v = 0; v < start.size(); ++v) {
        travel = std::max(travel, (half[v] - start[v]).Length());
        seam = std::max(seam, (end[v] - start[v]).Length());
    }
    EXPECT_GT(travel, 0.3f) << "half a cycle apart, the feet should have changed places";
    EXPECT_LT(seam, 0.02f) << "the loop jumps where it wraps";
}

// Skinned as the game does it, the player stands upright on its soles, about two
// units tall, and faces +z, at rest and all through the walk.
TEST_F(PlayerModel, SkinnedPoseStandsUprightOnItsSolesFacingPlusZ)
{
    const aiAnimation* walk = scene->mAnimations[0];
    const double rate = walk->mTicksPerSecond != 0.0 ? walk->mTicksPerSecond : 25.0;
    const float cycle = float(walk->mDuration / rate);
    struct Moment {
        const aiAnimation* animation;
        float seconds;
    };
    const Moment moments[] = {{nullptr, 0.0f}, {walk, 0.0f}, {walk, 0.2f * cycle}, {walk, 0.45f * cycle},
                              {walk, 0.7f * cycle}, {walk, 0.9f * cycle}, {walk, -0.3f * cycle}};
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.animation ? "walk at " + std::to_string(moment.seconds) + " s" : std::string("rest"));
        Skeleton skeleton = skeletonOf(mesh);
        const std::vector<aiVector3D> points = pose(moment.animation, moment.seconds, skeleton);
        Box box;
        for (const aiVector3D& p : points)
            box.add(p);
        EXPECT_NEAR(box.min.y, sole, 0.02f) << "soles";
        EXPECT_GT(box.max.y, 1.8f);
        EXPECT_LT(box.max.y, 2.2f);
        EXPECT_LT(box.size().x, 1.0f);
        EXPECT_LT(box.size().z, 1.2f);

        // The head sits over the hips and looks along +z; the feet point along +z.
        ASSERT_TRUE(skeleton.boneIndex.count("Head") && skeleton.boneIndex.count("Hips"));
        const aiMatrix4x4& head = skeleton.finals[skeleton.boneIndex["Head"]];
        const aiMatrix4x4& hips = skeleton.finals[skeleton.boneIndex["Hips"]];
        const aiVector3D up = aiMatrix3x3(head) * aiVector3D(0, 1, 0);
        const aiVector3D forward = aiMatrix3x3(head) * aiVector3D(0, 0, 1);
        EXPECT_GT(up.y, 0.9f) << "head upright";
        EXPECT_GT(forward.z, 0.9f) << "head facing +z";
        EXPECT_GT((aiMatrix3x3(hips) * aiVector3D(0, 0, 1)).z, 0.9f) << "hips facing +z";
        for (const char* foot : {"Foot.L", "Foot.R"}) {
            ASSERT_TRUE(skeleton.boneIndex.count(foot));
            const aiVector3D toes = aiMatrix3x3(skeleton.finals[skeleton.boneIndex[foot]]) * aiVector3D(0, 0, 1);
            EXPECT_GT(toes.z, 0.8f) << foot << " points along +z";
        }
    }
}

// In the bind pose the toes reach further forward than the heels reach back, so the
// identity orientation of the bones really is facing +z.
TEST_F(PlayerModel, BindPoseToesPointAlongPlusZ)
{
    Box feet;
    for (unsigned int v = 0; v < mesh->mNumVertices; ++v)
        if (mesh->mVertices[v].y < sole + 0.1f)
            feet.add(mesh->mVertices[v]);
    EXPECT_GT(feet.max.z, 1.5f * -feet.min.z);
}

}  // namespace
