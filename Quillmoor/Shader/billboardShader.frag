#version 330 core

// Particle billboards: the effect's picture, faded with the particle's age
// and darkened a little as it cools or thins out.

in vec2 uv;
in float fade;

uniform sampler2D textureSampler; // texture unit 0: the effect's picture

out vec4 color;

// Below this the texel is left out entirely, so that without blending the
// particles still show their round outline instead of a square.
const float invisibleAlpha = 0.02;
const float agedBrightness = 0.6;

// Pictures are stored as sRGB textures and sample as linear light; the
// window's framebuffer is not sRGB, so the colour goes back to the file's values.
vec3 linearToSrgb(vec3 linear)
{
    vec3 low = linear * 12.92;
    vec3 high = 1.055 * pow(linear, vec3(1.0 / 2.4)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), linear));
}

void main()
{
    vec4 picture = texture(textureSampler, uv);
    float alpha = picture.a * fade;
    if (alpha < invisibleAlpha)
        discard;
    float brightness = mix(agedBrightness, 1.0, fade);
    color = vec4(linearToSrgb(picture.rgb) * brightness, alpha);
}
