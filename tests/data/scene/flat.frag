#version 330 core

// Test program: writes "inColor" unchanged, so the alpha the draw sends can be
// read back from the blended pixels.
uniform vec4 inColor;

out vec4 fragmentColor;

void main()
{
    fragmentColor = inColor;
}
