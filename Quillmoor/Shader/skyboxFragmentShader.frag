#version 330 core

// Sky colour from the cube map. The sky pictures are stored as plain RGBA,
// already in display colours, so no gamma is applied.
// Texture units: 0 the sky cube map (the sampler's default unit).

in vec3 direction;

uniform samplerCube skyTexture;

out vec4 fragmentColor;

void main()
{
    fragmentColor = vec4(texture(skyTexture, direction).rgb, 1.0);
}
