#version 330 core

// The picture as it is, alpha included: the blending set by the caller lets
// the frame show through transparent parts of glyphs and HUD pictures.

in vec2 uv;

uniform sampler2D textureSampler; // texture unit 2: font atlas or HUD picture

out vec4 color;

void main()
{
    color = texture(textureSampler, uv);
}
