#version 330 core

// Translucent preview of a trap that is being placed, and its area sphere.
// Vertex inputs (model layout): location 0 position, 1 texture coordinate, 2 normal.

layout(location = 0) in vec3 vertexPosition;
layout(location = 2) in vec3 vertexNormal;

uniform mat4 MVP; // projection × view × model
uniform mat4 M;   // model to world; not re-sent for the area sphere, so used for normals only

out vec3 worldNormal;
out vec3 worldPosition;

void main()
{
    gl_Position = MVP * vec4(vertexPosition, 1.0);
    worldPosition = (M * vec4(vertexPosition, 1.0)).xyz;
    worldNormal = mat3(M) * vertexNormal;
}
