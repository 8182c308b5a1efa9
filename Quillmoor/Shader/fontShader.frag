#version 330 core

// The picture as it is drawn in its file, alpha included: the blending set by
// the caller lets the frame show through transparent parts of glyphs and HUD
// pictures.

in vec2 uv;

uniform sampler2D textureSampler; // texture unit 2: font atlas or HUD picture
uniform int transparency;         // 1 while the transparency setting (F9) is on

out vec4 color;

// Pictures are stored as sRGB textures, so sampling hands back linear light;
// the window's framebuffer is not sRGB, so the colour goes back to the sRGB
// values of the file. Otherwise every HUD picture would show too dark.
vec3 linearToSrgb(vec3 linear)
{
    vec3 low = linear * 12.92;
    vec3 high = 1.055 * pow(linear, vec3(1.0 / 2.4)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), linear));
}

// Some HUD pictures are drawn with the depth test on, all at the same depth:
// while transparency is on, a fully transparent texel must not write depth,
// or it would hide the parts of later pictures that it overlaps (the trap bar
// under the gauge frame). With transparency off nothing is blended and every
// texel is drawn as stored, transparent parts in their stored colour.
const float invisibleAlpha = 0.5 / 255.0;

void main()
{
    vec4 picture = texture(textureSampler, uv);
    if (transparency != 0 && picture.a < invisibleAlpha)
        discard;
    color = vec4(linearToSrgb(picture.rgb), picture.a);
}
