#version 330 core

// Shadow pass for the skinned player model: depth from the light's point of view.
// Vertex inputs (model layout): location 0 position, 3 bone ids (4 integers),
// 4 bone weights.

const int maxBones = 100;

layout(location = 0) in vec3 vertexPosition;
layout(location = 3) in ivec4 boneIds;
layout(location = 4) in vec4 boneWeights;

uniform mat4 depthVP;          // world to the light's clip space
uniform mat4 M;                // model to world
uniform mat4 bones[maxBones];  // bone transforms of the current animation frame

// Blend of up to four bone transforms, as in the lit pass, so that the shadow
// matches the drawn pose.
mat4 skinTransform()
{
    float total = boneWeights.x + boneWeights.y + boneWeights.z + boneWeights.w;
    if (total < 0.0001)
        return mat4(1.0);
    ivec4 ids = clamp(boneIds, 0, maxBones - 1);
    mat4 skin = bones[ids.x] * boneWeights.x + bones[ids.y] * boneWeights.y
              + bones[ids.z] * boneWeights.z + bones[ids.w] * boneWeights.w;
    return skin / total;
}

void main()
{
    gl_Position = depthVP * M * skinTransform() * vec4(vertexPosition, 1.0);
}
