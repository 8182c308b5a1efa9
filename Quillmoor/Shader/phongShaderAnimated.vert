#version 330 core

// Lit pass for the skinned player model; shares its fragment stage with the
// static phong program.
// Vertex inputs (model layout): location 0 position, 1 texture coordinate,
// 2 normal, 3 bone ids (4 integers), 4 bone weights.
// Texture units: 0 the model's material texture, 1 the shadow map's depth texture.

const int maxBones = 100;

layout(location = 0) in vec3 vertexPosition;
layout(location = 1) in vec2 vertexUV;
layout(location = 2) in vec3 vertexNormal;
layout(location = 3) in ivec4 boneIds;
layout(location = 4) in vec4 boneWeights;

uniform mat4 MVP;              // projection × view × model
uniform mat4 M;                // model to world
uniform mat4 biasDepthVP;      // world to shadow-map texture space
uniform mat4 bones[maxBones];  // bone transforms of the current animation frame

out vec3 worldPosition;
out vec3 worldNormal;
out vec2 uv;
out vec4 shadowCoord;

// Blend of up to four bone transforms. A vertex whose weights were dropped or
// never set keeps its bind pose instead of collapsing to the origin.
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
    mat4 skin = skinTransform();
    vec4 posed = skin * vec4(vertexPosition, 1.0);
    vec4 world = M * posed;
    gl_Position = MVP * posed;
    worldPosition = world.xyz;
    worldNormal = transpose(inverse(mat3(M) * mat3(skin))) * vertexNormal;
    uv = vertexUV;
    shadowCoord = biasDepthVP * world;
}
