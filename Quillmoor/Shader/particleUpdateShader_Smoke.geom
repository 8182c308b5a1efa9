#version 330 core

// Smoke update: the launcher lets out four puffs, one every
// "launcherLifetime", then goes away; each puff rises slowly for
// "shellLifetime" and parts into two wisps that keep rising, spread and thin
// out over "secondaryShellLifetime". At most 1 + 4 + 4 x 2 = 13 particles
// ever exist.
//
// Types: 0 launcher, 1 puff (shell), 2 wisp (secondary shell).
// Age: how far the particle's look has run, 0 new to 1 gone, as the
// billboard program reads it (growing and fading): puffs run from 0 to 0.5,
// wisps on from 0.5 to 1. The launcher keeps age 1 so it is never seen.
// Texture units: 3 the random texture.

layout(points) in;
layout(points, max_vertices = 5) out;

in float type0[];
in vec3 position0[];
in vec3 velocity0[];
in float age0[];

out float type1;
out vec3 position1;
out vec3 velocity1;
out float age1;

uniform float deltaTime;              // seconds since the last update
uniform float time;                   // seconds since the effect started
uniform float launcherLifetime;       // seconds between two puffs
uniform float shellLifetime;          // seconds
uniform float secondaryShellLifetime; // seconds
uniform sampler1D randomTexture;      // unit 3, random RGB in [0, 1]

const float launcherType = 0.0;
const float puffType = 1.0;
const float wispType = 2.0;

const int puffCount = 4;
const float hiddenAge = 1.0;
const float partAge = 0.5;

const float riseSpeed = 0.9;        // world units per second, plus up to riseSpread
const float riseSpread = 0.5;
const float driftSpeed = 0.8;       // world units per second, sideways
const float wispSpread = 0.9;       // world units per second, sideways, away from each other
const float wispSlowing = 0.6;      // per second

void emitParticle(float type, vec3 position, vec3 velocity, float age)
{
    type1 = type;
    position1 = position;
    velocity1 = velocity;
    age1 = age;
    EmitVertex();
    EndPrimitive();
}

// Three random numbers in [-1, 1], the n-th of the effect's random texture.
vec3 randomVector(int n)
{
    return texelFetch(randomTexture, n % textureSize(randomTexture, 0), 0).rgb * 2.0 - 1.0;
}

int puffsOutBy(float t)
{
    return min(puffCount, int(max(t, 0.0) / launcherLifetime));
}

// Lets out the puffs that fall due in this update, however long it was; the
// launcher stays until the last one is out.
void updateLauncher()
{
    int outBefore = puffsOutBy(time - deltaTime);
    int outNow = puffsOutBy(time);
    if (outNow < puffCount)
        emitParticle(launcherType, position0[0], velocity0[0], hiddenAge);
    for (int puff = outBefore; puff < outNow; ++puff) {
        vec3 random = randomVector(puff);
        vec3 velocity = vec3(random.x * driftSpeed, riseSpeed + riseSpread * abs(random.y),
                             random.z * driftSpeed);
        emitParticle(puffType, position0[0], velocity, 0.0);
    }
}

void updatePuff()
{
    vec3 position = position0[0] + velocity0[0] * deltaTime;
    float age = age0[0] + partAge * deltaTime / shellLifetime;
    if (age < partAge) {
        emitParticle(puffType, position, velocity0[0], age);
        return;
    }
    // The two wisps leave sideways in opposite directions.
    vec3 random = randomVector(puffCount + gl_PrimitiveIDIn + int(time * 1000.0));
    vec3 side = normalize(vec3(random.x, 0.0, random.z) + vec3(0.001, 0.0, 0.0)) * wispSpread;
    emitParticle(wispType, position, velocity0[0] + side, partAge);
    emitParticle(wispType, position, velocity0[0] - side, partAge);
}

void updateWisp()
{
    float age = age0[0] + (1.0 - partAge) * deltaTime / secondaryShellLifetime;
    if (age >= 1.0)
        return;
    vec3 velocity = velocity0[0] * max(0.0, 1.0 - wispSlowing * deltaTime);
    emitParticle(wispType, position0[0] + velocity0[0] * deltaTime, velocity, age);
}

void main()
{
    if (type0[0] == launcherType)
        updateLauncher();
    else if (type0[0] == puffType)
        updatePuff();
    else
        updateWisp();
}
