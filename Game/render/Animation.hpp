#pragma once

#include <assimp/anim.h>
#include <assimp/matrix4x4.h>
#include <assimp/quaternion.h>
#include <assimp/vector3.h>

#include <string>

// Sampling of the player's skeletal animation: plain arithmetic over the
// importer's animation records, used by Model::boneTransform once a frame.
// Times are in ticks unless the name says seconds.

// The animation time in ticks for a running time in seconds. A negative time
// is first shifted by 25 durations' worth of seconds; a tick rate of 0 counts
// as 25 ticks per second. The result wraps with fmod, so a time that stays
// negative gives a negative animation time.
float animationTicks(float timeInSeconds, double duration, double ticksPerSecond);

// The first channel of the animation that moves the named node, or nullptr.
const aiNodeAnim* findNodeAnim(const aiAnimation* animation, const std::string& nodeName);

// Key sampling. The pair of keys used is the first whose second key lies
// after the time; past the last key (or before the first) the first pair is
// used, and the factor is not clamped, so values extrapolate along it. A
// single key holds its value, and so does the earlier of two keys at one
// time. Each needs at least one key of its kind.
aiVector3D interpolatePosition(float animationTime, const aiNodeAnim* channel);
aiVector3D interpolateScaling(float animationTime, const aiNodeAnim* channel);
aiQuaternion interpolateRotation(float animationTime, const aiNodeAnim* channel);

// Spherical interpolation along the shorter arc, normalised.
aiQuaternion slerpShorterArc(const aiQuaternion& start, const aiQuaternion& end, float factor);

// The node's transformation at the time: translation × rotation × scaling
// from the channel's keys. A kind of key the channel lacks keeps the
// component of the node's bind pose.
aiMatrix4x4 channelTransformation(float animationTime, const aiNodeAnim* channel,
                                  const aiMatrix4x4& bindPose);
