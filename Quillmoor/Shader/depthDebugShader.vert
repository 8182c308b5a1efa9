#version 330 core

// Full-window view of the shadow map, for looking at the shadow pass.
// Vertex inputs: location 0 position of a full-window quad in clip space.

layout(location = 0) in vec3 vertexPosition;

out vec2 uv;

void main()
{
    gl_Position = vec4(vertexPosition, 1.0);
    uv = vertexPosition.xy * 0.5 + 0.5;
}
