#version 330 core

// Shadow pass for static models: depth from the light's point of view.
// Vertex inputs (model layout): location 0 position.

layout(location = 0) in vec3 vertexPosition;

uniform mat4 depthVP; // world to the light's clip space
uniform mat4 M;       // model to world

void main()
{
    gl_Position = depthVP * M * vec4(vertexPosition, 1.0);
}
