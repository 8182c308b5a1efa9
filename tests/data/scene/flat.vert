#version 330 core

// Test program: the object draw's transform and colour, unlit.
layout(location = 0) in vec3 vertexPosition;

uniform mat4 MVP;

void main()
{
    gl_Position = MVP * vec4(vertexPosition, 1.0);
}
