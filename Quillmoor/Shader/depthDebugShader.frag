#version 330 core

// Shows the shadow map's depth as grey levels, near dark and far bright.
// NOTE: the depth texture is in compare mode, so it is read through a shadow
// sampler: the depth is recovered by counting how many of evenly spaced
// reference depths pass the comparison. The uniform is named "texture",
// which hides the built-in function of that name; textureLod still works.

in vec2 uv;

uniform sampler2DShadow texture; // the shadow map's depth texture

out vec4 fragmentColor;

const int levels = 16;

void main()
{
    float depth = 0.0;
    for (int i = 0; i < levels; ++i) {
        float reference = (float(i) + 0.5) / float(levels);
        depth += textureLod(texture, vec3(uv, reference), 0.0);
    }
    depth /= float(levels);
    fragmentColor = vec4(vec3(depth), 1.0);
}
