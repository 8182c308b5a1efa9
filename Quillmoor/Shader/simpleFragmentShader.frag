#version 330 core

// Physics wireframes in one bright colour that stands out against the level.

out vec4 fragmentColor;

const vec3 wireColour = vec3(0.2, 1.0, 0.3);

void main()
{
    fragmentColor = vec4(wireColour, 1.0);
}
