#version 330 core

// Particle billboards: turns every particle into a square that faces the
// camera, centred on the particle. Squares grow towards "billboardSize" and
// fade as the particle ages; fully faded particles (and the hidden launcher)
// give no square at all.

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

in float age[];

uniform mat4 VP;               // the camera's view-projection
uniform vec3 cameraPosition;   // world space
uniform float billboardSize;   // world units, the side of a full-grown square

out vec2 uv;
out float fade;

const float startScale = 0.7;  // a new particle's square starts at this share of the full side
const float fadeInEnd = 0.05;  // age by which a new particle is fully visible
const float fadeOutStart = 0.45;

float visibility(float a)
{
    return smoothstep(0.0, fadeInEnd, a) * (1.0 - smoothstep(fadeOutStart, 1.0, a));
}

void emitCorner(vec3 corner, vec2 cornerUv, float cornerFade)
{
    gl_Position = VP * vec4(corner, 1.0);
    uv = cornerUv;
    fade = cornerFade;
    EmitVertex();
}

void main()
{
    float particleFade = visibility(age[0]);
    if (particleFade <= 0.0)
        return;

    vec3 centre = gl_in[0].gl_Position.xyz;
    vec3 toCamera = normalize(cameraPosition - centre);
    // Straight above or below the particle the world's up is no use as a hint.
    vec3 upHint = abs(toCamera.y) > 0.99 ? vec3(0.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0);
    vec3 right = normalize(cross(upHint, toCamera));
    vec3 up = cross(toCamera, right);

    float halfSide = 0.5 * billboardSize * mix(startScale, 1.0, clamp(age[0], 0.0, 1.0));
    right *= halfSide;
    up *= halfSide;

    emitCorner(centre - right - up, vec2(0.0, 0.0), particleFade);
    emitCorner(centre + right - up, vec2(1.0, 0.0), particleFade);
    emitCorner(centre - right + up, vec2(0.0, 1.0), particleFade);
    emitCorner(centre + right + up, vec2(1.0, 1.0), particleFade);
    EndPrimitive();
}
