/*
 * Checks how keyframes become bone matrices, from the bottom up: running time to ticks, ticks to a
 * sampled key value, the sampled values to one node's matrix, and the node matrices to the
 * skinning matrix of each bone. The early tests build single channels by hand with the helpers
 * below. The fixture then joins one such channel to a two-node scene and a Model. The last test
 * loads the player's model and compares boneTransform with a plain recursive walk over the same
 * nodes.
 */
#include "content/ModelImport.hpp"
#include "render/Animation.hpp"
#include "render/Model.hpp"

#include <gtest/gtest.h>

#include <assimp/scene.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// An absolute bound on each compared component; the tick test has a wider one of its own.
constexpr float tolerance = 1e-4f;

// Builds a turn about z from the half angle, with w first as aiQuaternion's constructor takes it:
// 90 degrees gives about (0.7071, 0, 0, 0.7071).
aiQuaternion zRotation(float degrees)
{
    const float halfAngle = degrees * 0.017453292f / 2.0f;
    return aiQuaternion(std::cos(halfAngle), 0.0f, 0.0f, std::sin(halfAngle));
}

// Copies the keys in the order given, without sorting, into an array from new[]. The aiNodeAnim
// that receives it frees it with delete[] in its destructor, so the caller must hand it over to a
// channel.
aiVectorKey* vectorKeys(std::initializer_list<std::pair<double, aiVector3D>> keys)
{
    aiVectorKey* array = new aiVectorKey[keys.size()];
    size_t i = 0;
    for (const auto& [time, value] : keys)
        array[i++] = aiVectorKey(time, value);
    return array;
}

aiQuatKey* rotationKeys(std::initializer_list<std::pair<double, aiQuaternion>> keys)
{
    aiQuatKey* array = new aiQuatKey[keys.size()];
    size_t i = 0;
    for (const auto& [time, value] : keys)
        array[i++] = aiQuatKey(time, value);
    return array;
}

// Sets the count and the array from the same list, so they cannot disagree. Call it once per
// channel, since an array set earlier would be overwritten without being freed; the same goes for
// setScalings and setRotations.
void setPositions(aiNodeAnim& channel, std::initializer_list<std::pair<double, aiVector3D>> keys)
{
    channel.mNumPositionKeys = unsigned(keys.size());
    channel.mPositionKeys = vectorKeys(keys);
}

void setScalings(aiNodeAnim& channel, std::initializer_list<std::pair<double, aiVector3D>> keys)
{
    channel.mNumScalingKeys = unsigned(keys.size());
    channel.mScalingKeys = vectorKeys(keys);
}

void setRotations(aiNodeAnim& channel, std::initializer_list<std::pair<double, aiQuaternion>> keys)
{
    channel.mNumRotationKeys = unsigned(keys.size());
    channel.mRotationKeys = rotationKeys(keys);
}

// Compares component by component, signs included. A quaternion and its negation are the same turn
// but do not match here, so the expected value must lie in the same hemisphere as the result.
void expectQuaternionNear(const aiQuaternion& actual, const aiQuaternion& expected)
{
    EXPECT_NEAR(actual.w, expected.w, tolerance);
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Assimp's matrices name rows a to d and columns 1 to 4, so the translation is the fourth column.
void expectTranslationNear(const aiMatrix4x4& m, float x, float y, float z)
{
    EXPECT_NEAR(m.a4, x, tolerance);
    EXPECT_NEAR(m.b4, y, tolerance);
    EXPECT_NEAR(m.c4, z, tolerance);
}

TEST(AnimationTicks, WrapsTheRunningTimeIntoTheAnimation)
{
    struct Case {
        float seconds;
        double duration;
        double ticksPerSecond;
        float ticks;
    };
    // The time is multiplied by the rate and wrapped at the duration: 2.5 s at 25 ticks per second
    // is 62.5 ticks, which wraps at 50 to 12.5. For a duration of 50 the negative shift is 1250 s:
    // -0.4 becomes 1249.6 s, or 31240 ticks, which leaves 40.
    const Case cases[] = {
        {2.5f, 50.0, 25.0, 12.5f},
        {2.5f, 50.0, 0.0, 12.5f},         // a file rate of 0 counts as 25
        {2.5f, 50.0, 10.0, 25.0f},
        {-0.4f, 50.0, 25.0, 40.0f},       // shifted by 25 durations of seconds first
        {-1250.4f, 50.0, 25.0, -10.0f},   // still negative after the shift: fmod keeps the sign
        {0.5f, 2000.0, 1000.0, 500.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, rate " << c.ticksPerSecond);
        // Floats near 1250 lie about 0.00012 apart, which 25 ticks per second turns into about
        // 0.003 ticks, more than the shared tolerance allows.
        EXPECT_NEAR(animationTicks(c.seconds, c.duration, c.ticksPerSecond), c.ticks, 0.01f);
    }
}

TEST(KeySampling, UsesTheFirstPairWhoseEndLiesAheadAndExtrapolatesOutside)
{
    // The two halves of each curve have different slopes, so a sample outside the keys shows which
    // pair was used. At 25 the first position pair gives 25, while the last pair would give 40.
    aiNodeAnim channel;
    setPositions(channel, {{0.0, {0, 0, 0}}, {10.0, {10, 0, 0}}, {20.0, {30, 0, 0}}});
    setScalings(channel, {{0.0, {1, 1, 1}}, {10.0, {2, 4, 1}}, {20.0, {3, 4, 1}}});
    struct Case {
        float time;
        float positionX;
        float scalingY;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f},   {5.0f, 5.0f, 2.5f},     {15.0f, 20.0f, 4.0f},
        {20.0f, 20.0f, 7.0f}, // at the last key: first pair, factor 2
        {25.0f, 25.0f, 8.5f}, // past the last key: first pair, factor 2.5
        {-5.0f, -5.0f, -0.5f}, // before the first key: first pair, factor -0.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(interpolatePosition(c.time, &channel).x, c.positionX, tolerance);
        EXPECT_NEAR(interpolateScaling(c.time, &channel).y, c.scalingY, tolerance);
    }
}

TEST(KeySampling, SingleKeyHoldsWhateverTheTime)
{
    // With one key there is no pair to blend, so the key's own time of 4 must not matter, before
    // or after it.
    aiNodeAnim channel;
    setPositions(channel, {{4.0, {1, 2, 3}}});
    setRotations(channel, {{4.0, zRotation(30.0f)}});
    for (float time : {-10.0f, 0.0f, 4.0f, 100.0f}) {
        SCOPED_TRACE(time);
        EXPECT_NEAR(interpolatePosition(time, &channel).z, 3.0f, tolerance);
        expectQuaternionNear(interpolateRotation(time, &channel), zRotation(30.0f));
    }
}

TEST(KeySampling, TheEarlierOfTwoKeysAtOneTimeHolds)
{
    // Two keys at one time make a pair of zero length, where a blend factor would divide by zero.
    // The position at 5 skips that pair, as its end at 0 is already past, and blends 9 and 19
    // halfway to 14.
    aiNodeAnim channel;
    setPositions(channel, {{0.0, {1, 0, 0}}, {0.0, {9, 0, 0}}, {10.0, {19, 0, 0}}});
    setRotations(channel, {{5.0, zRotation(30.0f)}, {5.0, zRotation(60.0f)}});
    struct Case {
        float time;
        float positionX;
        float degrees;
    };
    const Case cases[] = {
        {-1.0f, 1.0f, 30.0f}, // before the first keys: the pair at one time
        {5.0f, 14.0f, 30.0f}, // positions: the pair after it; rotations: the first pair
        {20.0f, 1.0f, 30.0f}, // past the last key: the first pair again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(interpolatePosition(c.time, &channel).x, c.positionX, tolerance);
        expectQuaternionNear(interpolateRotation(c.time, &channel), zRotation(c.degrees));
    }
}

TEST(KeySampling, RotationTakesTheShorterArcBetweenOppositeHemispheres)
{
    // The end key is the 90 degree turn written with all signs flipped.
    const aiQuaternion turn = zRotation(90.0f);
    // The start key and the negated end key have a negative dot product. Blended as they stand,
    // they would go the long way round and reach -135 degrees at time 5 instead of 45.
    aiNodeAnim channel;
    setRotations(channel, {{0.0, zRotation(0.0f)}, {10.0, {-turn.w, -turn.x, -turn.y, -turn.z}}});
    expectQuaternionNear(interpolateRotation(5.0f, &channel), zRotation(45.0f));
    // Time 20 is past the last key, so the pair is extrapolated with factor 2, and twice 90
    // degrees is 180.
    expectQuaternionNear(interpolateRotation(20.0f, &channel), zRotation(180.0f));
}

TEST(KeySampling, RotationIsNormalised)
{
    // Nearly equal keys blend linearly; keys off the unit sphere come back on it.
    const aiQuaternion result = slerpShorterArc({2, 0, 0, 0}, {2, 0, 0, 0.0001f}, 0.5f);
    EXPECT_NEAR(result.w * result.w + result.z * result.z, 1.0f, tolerance);
    // A zero quaternion has no length to divide by and must come back as zero, not as NaN.
    expectQuaternionNear(slerpShorterArc({0, 0, 0, 0}, {0, 0, 0, 0}, 0.5f), {0, 0, 0, 0});
    // These keys are far enough apart for a spherical blend, and halfway must be exactly half the
    // angle.
    expectQuaternionNear(slerpShorterArc(zRotation(0), zRotation(90), 0.5f), zRotation(45));
}

TEST(ChannelTransformation, ComposesTranslationRotationScaling)
{
    // Three different kinds of key make the order visible: moving before turning, for example,
    // would carry the point elsewhere than (5, 2, 0).
    aiNodeAnim channel;
    setPositions(channel, {{0.0, {5, 0, 0}}});
    setRotations(channel, {{0.0, zRotation(90.0f)}});
    setScalings(channel, {{0.0, {2, 2, 2}}});
    const aiMatrix4x4 m = channelTransformation(0.0f, &channel, aiMatrix4x4());
    // (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0), moved to (5, 2, 0).
    const aiVector3D point = m * aiVector3D(1, 0, 0);
    EXPECT_NEAR(point.x, 5.0f, tolerance);
    EXPECT_NEAR(point.y, 2.0f, tolerance);
    EXPECT_NEAR(point.z, 0.0f, tolerance);
}

TEST(ChannelTransformation, MissingKindKeepsTheBindPoseComponent)
{
    // The bind pose is a quarter turn followed by a move to (1, 2, 3). Its a1 is 0 and its b1 is
    // 1, while an unturned matrix has 1 and 0, so one element tells which rotation was used.
    aiMatrix4x4 bindPose;
    aiMatrix4x4::Translation(aiVector3D(1, 2, 3), bindPose);
    bindPose *= aiMatrix4x4(zRotation(90.0f).GetMatrix());

    // A new aiNodeAnim has a count of 0 for each kind of key, so leaving out a setter is what
    // makes that kind missing.
    aiNodeAnim withoutPositions;
    setRotations(withoutPositions, {{0.0, zRotation(0.0f)}});
    setScalings(withoutPositions, {{0.0, {1, 1, 1}}});
    const aiMatrix4x4 moved = channelTransformation(0.0f, &withoutPositions, bindPose);
    expectTranslationNear(moved, 1, 2, 3);
    EXPECT_NEAR(moved.a1, 1.0f, tolerance) << "the rotation comes from the keys";

    aiNodeAnim withoutRotations;
    setPositions(withoutRotations, {{0.0, {7, 0, 0}}});
    setScalings(withoutRotations, {{0.0, {1, 1, 1}}});
    const aiMatrix4x4 turned = channelTransformation(0.0f, &withoutRotations, bindPose);
    expectTranslationNear(turned, 7, 0, 0);
    EXPECT_NEAR(turned.b1, 1.0f, tolerance) << "the bind pose's quarter turn stays";
}

// A root node moved up by 5 with one child "Bone" that the animation moves
// along x at 1 tick per tick and turns by 90 degrees. The file's tick rate is 0.
class HandBuiltSkeleton : public testing::Test {
protected:
    void SetUp() override
    {
        // The scene's destructor deletes the node tree and the animations, and the animation's
        // deletes its channels. All of them must therefore come from new, and the pointer arrays
        // from new[].
        scene.mRootNode = new aiNode("Root");
        aiMatrix4x4::Translation(aiVector3D(0, 5, 0), scene.mRootNode->mTransformation);
        aiNode* children[] = {new aiNode("Bone")};
        // addChildren copies the pointers and sets the parent, so the local array may go out of
        // scope.
        scene.mRootNode->addChildren(1, children);

        auto* channel = new aiNodeAnim;
        channel->mNodeName = aiString("Bone");
        setPositions(*channel, {{0.0, {0, 0, 0}}, {50.0, {50, 0, 0}}});
        setRotations(*channel, {{0.0, zRotation(90.0f)}});
        setScalings(*channel, {{0.0, {1, 1, 1}}});
        auto* animation = new aiAnimation;
        animation->mDuration = 50.0;
        animation->mTicksPerSecond = 0.0;
        animation->mNumChannels = 1;
        animation->mChannels = new aiNodeAnim*[1]{channel};
        scene.mNumAnimations = 1;
        scene.mAnimations = new aiAnimation*[1]{animation};

        model.scene = &scene;
        // The inverse of the root's own matrix cancels its move up by 5, so no expected
        // translation below contains that 5.
        model.globalInverseTransform = scene.mRootNode->mTransformation;
        model.globalInverseTransform.Inverse();
        BoneInfo bone;
        aiMatrix4x4::Translation(aiVector3D(1, 0, 0), bone.boneOffset);
        model.boneInfo.push_back(bone);
        // The mapped value is the index into boneInfo, and numBones must match the number of
        // entries there.
        model.boneMapping["Bone"] = 0;
        model.numBones = 1;
    }

    // Declared before the model that points to it, so the model is destroyed first.
    aiScene scene;
    Model model;
};

TEST_F(HandBuiltSkeleton, BoneMatrixIsRootInverseTimesGlobalTimesOffset)
{
    // Starts at the wrong size on purpose: boneTransform must resize the output to the bone count,
    // here from 7 to 1.
    std::vector<aiMatrix4x4> transforms(7);
    model.boneTransform(1.0f, transforms); // 25 ticks at the default rate
    ASSERT_EQ(transforms.size(), 1u);
    // Offset first (1, 0, 0), then the quarter turn, then the sampled 25 along x.
    expectTranslationNear(transforms[0], 25, 1, 0);
    // The same matrix is also kept in the bone's own entry.
    expectTranslationNear(model.boneInfo[0].finalTransformation, 25, 1, 0);
}

TEST_F(HandBuiltSkeleton, NegativeTimeKeepsThePhase)
{
    std::vector<aiMatrix4x4> transforms;
    // At the default 25 ticks per second, -0.4 s is 10 ticks before the start, which is 40 in an
    // animation of 50.
    model.boneTransform(-0.4f, transforms); // 40 ticks
    expectTranslationNear(transforms[0], 40, 1, 0);
}

TEST_F(HandBuiltSkeleton, NodeWithoutChannelKeepsItsBindPose)
{
    // Renaming the only channel leaves the bone's node without one, so its own matrix, the
    // identity, applies.
    scene.mAnimations[0]->mChannels[0]->mNodeName = aiString("Elsewhere");
    EXPECT_EQ(findNodeAnim(scene.mAnimations[0], "Bone"), nullptr);
    EXPECT_EQ(findNodeAnim(scene.mAnimations[0], "Elsewhere"), scene.mAnimations[0]->mChannels[0]);

    std::vector<aiMatrix4x4> transforms;
    model.boneTransform(1.0f, transforms);
    expectTranslationNear(transforms[0], 1, 0, 0); // only the offset is left
}

TEST_F(HandBuiltSkeleton, WithoutAnimationTheBonesKeepTheirBindPose)
{
    // The scene's destructor would free the animation again if the pointer and the count were not
    // cleared too.
    delete scene.mAnimations[0];
    delete[] scene.mAnimations;
    scene.mAnimations = nullptr;
    scene.mNumAnimations = 0;

    std::vector<aiMatrix4x4> transforms;
    model.boneTransform(1.0f, transforms);
    ASSERT_EQ(transforms.size(), 1u);
    expectTranslationNear(transforms[0], 1, 0, 0); // only the offset is left
}

TEST_F(HandBuiltSkeleton, WithoutSceneTheMatricesStayAsTheyStand)
{
    model.scene = nullptr;
    std::vector<aiMatrix4x4> transforms;
    model.boneTransform(1.0f, transforms);
    // The output is still sized to the bone count, but the bone's offset is not applied: its move
    // by 1 along x would make the matrix differ from the identity.
    ASSERT_EQ(transforms.size(), 1u);
    EXPECT_TRUE(transforms[0].IsIdentity());
}

// The skinning matrices written straight from a walk down the node tree,
// matching every node's name against the channels and the bone table.
void walkNodeTree(const Model& model, float ticks, const aiNode* node, const aiMatrix4x4& parent,
                  std::vector<aiMatrix4x4>& finals)
{
    // A channel replaces the node's matrix rather than adding to it; the matrix is still passed on
    // for the kinds of key the channel lacks.
    aiMatrix4x4 local = node->mTransformation;
    if (const aiNodeAnim* channel = findNodeAnim(model.scene->mAnimations[0], node->mName.C_Str()))
        local = channelTransformation(ticks, channel, node->mTransformation);
    const aiMatrix4x4 global = parent * local;
    const auto bone = model.boneMapping.find(node->mName.C_Str());
    // Nodes that are not bones have no slot in finals, yet their matrix still reaches their
    // children. The slot is not range-checked, so finals must already hold one matrix per bone.
    if (bone != model.boneMapping.end())
        finals[bone->second] = model.globalInverseTransform * global * model.boneInfo[bone->second].boneOffset;
    for (unsigned c = 0; c < node->mNumChildren; ++c)
        walkNodeTree(model, ticks, node->mChildren[c], global, finals);
}

// The player's own skeleton, many bones deep: every frame of the walking
// animation poses each bone exactly as a walk down the node tree does.
TEST(PlayerSkeleton, EveryBoneIsPosedAsTheNodeTreeWalkPosesIt)
{
    Model model;
    // The importer owns the scene that ReadFile returns, so it is kept in the model for as long as
    // the nodes and channels are read.
    model.importer = std::make_unique<Assimp::Importer>();
    const aiScene* imported = model.importer->ReadFile(
        std::string(QUILLMOOR_SOURCE_DIR) + "/Quillmoor/Content/Models/Player/player.dae", modelImportFlags);
    ASSERT_NE(imported, nullptr);
    Model::VertexData vertices;
    ASSERT_TRUE(model.readScene(imported, vertices));
    ASSERT_GT(model.numBones, 1u);
    // The walk reads its channels from animation 0, so its ticks must be worked out from that
    // animation's duration and rate.
    const aiAnimation* animation = imported->mAnimations[0];

    std::vector<aiMatrix4x4> transforms;
    for (const float seconds : {0.0f, 0.37f, 1.1f, -0.6f, 2.9f}) {
        SCOPED_TRACE(seconds);
        // The output vector is reused from one time to the next, so each call must overwrite the
        // last pose, while the expected matrices start afresh.
        model.boneTransform(seconds, transforms);
        std::vector<aiMatrix4x4> expected(model.numBones);
        const float ticks = animationTicks(seconds, animation->mDuration, animation->mTicksPerSecond);
        walkNodeTree(model, ticks, imported->mRootNode, aiMatrix4x4(), expected);
        ASSERT_EQ(transforms.size(), expected.size());
        // The comparison is exact, without a tolerance. Float products depend on how they are
        // grouped, so changing the order of multiplication in the walk or in boneTransform alone
        // can fail this test.
        for (size_t b = 0; b < expected.size(); ++b)
            EXPECT_EQ(transforms[b], expected[b]) << "bone " << b;
    }
}

} // namespace
