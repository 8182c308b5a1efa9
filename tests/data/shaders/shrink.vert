#version 330 core
// Squeezes the model fixtures (x from 0 to 3, y from 0 to 1) into the lower
// left quarter of the view.
layout(location = 0) in vec3 position;
void main()
{
    gl_Position = vec4(position.xy * 0.25 - vec2(0.75), 0.0, 1.0);
}
