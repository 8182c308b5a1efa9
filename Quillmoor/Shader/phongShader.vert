#version 330 core

// Lit pass for static models.
// Vertex inputs (model layout): location 0 position, 1 texture coordinate, 2 normal.
// Texture units: 0 the model's material texture, 1 the shadow map's depth texture.

layout(location = 0) in vec3 vertexPosition;
layout(location = 1) in vec2 vertexUV;
layout(location = 2) in vec3 vertexNormal;

uniform mat4 MVP;         // projection × view × model
uniform mat4 M;           // model to world
uniform mat4 biasDepthVP; // world to shadow-map texture space

out vec3 worldPosition;
out vec3 worldNormal;
out vec2 uv;
out vec4 shadowCoord;

void main()
{
    vec4 world = M * vec4(vertexPosition, 1.0);
    gl_Position = MVP * vec4(vertexPosition, 1.0);
    worldPosition = world.xyz;
    // The inverse transpose keeps normals upright under non-uniform scaling.
    worldNormal = transpose(inverse(mat3(M))) * vertexNormal;
    uv = vertexUV;
    shadowCoord = biasDepthVP * world;
}
