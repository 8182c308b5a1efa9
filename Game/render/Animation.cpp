#include "render/Animation.hpp"

#include <cassert>
#include <cmath>

namespace {

// Seconds' worth of durations added to a negative running time.
// NOTE: this is 25 whatever the file's tick rate; it keeps the phase whenever
// 25 × ticks per second is a whole number.
constexpr float negativeTimeShift = 25.0f;
constexpr float defaultTicksPerSecond = 25.0f;
// Below this distance from 1 the cosine of two keys is treated as equal
// rotations and blended linearly, where the sine would vanish.
constexpr float slerpLinearThreshold = 0.0001f;

struct KeyPair {
    unsigned index; // the pair is keys[index] and keys[index + 1]
    float factor;   // 0 at the first key, 1 at the second; not clamped
};

template <typename Key>
KeyPair keyPairAt(float animationTime, const Key* keys, unsigned count)
{
    unsigned index = 0;
    for (unsigned i = 0; i + 1 < count; ++i) {
        if (animationTime < float(keys[i + 1].mTime)) {
            index = i;
            break;
        }
    }
    const float span = float(keys[index + 1].mTime - keys[index].mTime);
    const float factor = (animationTime - float(keys[index].mTime)) / span;
    // Two keys at one time (or too close for a float) give no factor: the
    // earlier key's value holds instead of a NaN reaching the bone matrices.
    if (!std::isfinite(factor))
        return {index, 0.0f};
    return {index, factor};
}

aiVector3D interpolateVectorKeys(float animationTime, const aiVectorKey* keys, unsigned count)
{
    assert(count > 0 && "a channel needs one key of the kind it is sampled for");
    if (count == 1)
        return keys[0].mValue;
    const KeyPair pair = keyPairAt(animationTime, keys, count);
    const aiVector3D& start = keys[pair.index].mValue;
    const aiVector3D& end = keys[pair.index + 1].mValue;
    return start + pair.factor * (end - start);
}

} // namespace

float animationTicks(float timeInSeconds, double duration, double ticksPerSecond)
{
    if (timeInSeconds < 0.0f)
        timeInSeconds += negativeTimeShift * float(duration);
    const float rate = ticksPerSecond != 0.0 ? float(ticksPerSecond) : defaultTicksPerSecond;
    const float ticks = rate * timeInSeconds;
    return float(std::fmod(double(ticks), duration));
}

const aiNodeAnim* findNodeAnim(const aiAnimation* animation, const std::string& nodeName)
{
    for (unsigned i = 0; i < animation->mNumChannels; ++i) {
        const aiNodeAnim* channel = animation->mChannels[i];
        if (nodeName == channel->mNodeName.C_Str())
            return channel;
    }
    return nullptr;
}

aiVector3D interpolatePosition(float animationTime, const aiNodeAnim* channel)
{
    return interpolateVectorKeys(animationTime, channel->mPositionKeys, channel->mNumPositionKeys);
}

aiVector3D interpolateScaling(float animationTime, const aiNodeAnim* channel)
{
    return interpolateVectorKeys(animationTime, channel->mScalingKeys, channel->mNumScalingKeys);
}

aiQuaternion interpolateRotation(float animationTime, const aiNodeAnim* channel)
{
    const aiQuatKey* keys = channel->mRotationKeys;
    const unsigned count = channel->mNumRotationKeys;
    assert(count > 0 && "a channel needs one rotation key to sample rotations");
    if (count == 1)
        return keys[0].mValue;
    const KeyPair pair = keyPairAt(animationTime, keys, count);
    return slerpShorterArc(keys[pair.index].mValue, keys[pair.index + 1].mValue, pair.factor);
}

aiQuaternion slerpShorterArc(const aiQuaternion& start, const aiQuaternion& end, float factor)
{
    float cosine = start.x * end.x + start.y * end.y + start.z * end.z + start.w * end.w;
    aiQuaternion target = end;
    if (cosine < 0.0f) {
        // q and -q are the same rotation; the negated end lies on the near side.
        target = aiQuaternion(-end.w, -end.x, -end.y, -end.z);
        cosine = -cosine;
    }
    float startWeight = 1.0f - factor;
    float endWeight = factor;
    if (1.0f - cosine > slerpLinearThreshold) {
        const float omega = std::acos(cosine);
        const float sine = std::sin(omega);
        startWeight = std::sin((1.0f - factor) * omega) / sine;
        endWeight = std::sin(factor * omega) / sine;
    }
    aiQuaternion result(startWeight * start.w + endWeight * target.w,
                        startWeight * start.x + endWeight * target.x,
                        startWeight * start.y + endWeight * target.y,
                        startWeight * start.z + endWeight * target.z);
    return result.Normalize();
}

aiMatrix4x4 channelTransformation(float animationTime, const aiNodeAnim* channel,
                                  const aiMatrix4x4& bindPose)
{
    aiVector3D scaling;
    aiQuaternion rotation;
    aiVector3D position;
    const bool complete = channel->mNumScalingKeys > 0 && channel->mNumRotationKeys > 0 &&
                          channel->mNumPositionKeys > 0;
    if (!complete)
        bindPose.Decompose(scaling, rotation, position);
    if (channel->mNumScalingKeys > 0)
        scaling = interpolateScaling(animationTime, channel);
    if (channel->mNumRotationKeys > 0)
        rotation = interpolateRotation(animationTime, channel);
    if (channel->mNumPositionKeys > 0)
        position = interpolatePosition(animationTime, channel);

    aiMatrix4x4 scalingMatrix;
    aiMatrix4x4 translationMatrix;
    aiMatrix4x4::Scaling(scaling, scalingMatrix);
    aiMatrix4x4::Translation(position, translationMatrix);
    return translationMatrix * aiMatrix4x4(rotation.GetMatrix()) * scalingMatrix;
}
