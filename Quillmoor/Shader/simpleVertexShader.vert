#version 330 core

// Physics wireframes: line end points already in world space.
// Vertex inputs: location 0 position.

layout(location = 0) in vec3 vertexPosition;

uniform mat4 MVP; // the camera's view-projection; the points need no model matrix

void main()
{
    gl_Position = MVP * vec4(vertexPosition, 1.0);
}
