#version 330 core

// Text and HUD pictures, laid out in window pixels with the origin at the
// lower-left corner of the window.
// Attribute 0: position in window pixels; attribute 1: texture coordinate.

layout(location = 0) in vec2 vertexPosition;
layout(location = 1) in vec2 vertexUV;

uniform int width;  // window width in pixels
uniform int height; // window height in pixels

out vec2 uv;

void main()
{
    vec2 clipPosition = vertexPosition / vec2(width, height) * 2.0 - 1.0;
    // On the near plane, so the world never hides a HUD element that is
    // drawn with the depth test on.
    gl_Position = vec4(clipPosition, -1.0, 1.0);
    uv = vertexUV;
}
