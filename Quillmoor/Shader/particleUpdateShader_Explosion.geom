#version 330 core

// Explosion update: the launcher fires eight fiery shells outward, one every
// "launcherLifetime", then goes away; each shell flies for "shellLifetime"
// and bursts into two embers that drift on, rise a little and fade out over
// "secondaryShellLifetime". At most 1 + 8 x 2 = 17 particles ever exist.
//
// Types: 0 launcher, 1 shell, 2 ember (secondary shell).
// Age: how far the particle's look has run, 0 new to 1 gone, as the
// billboard program reads it: shells run from 0 to 0.5, embers on from 0.5
// to 1. The launcher keeps age 1 so it is never seen.
// Texture units: 3 the random texture.

layout(points) in;
layout(points, max_vertices = 9) out;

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
uniform float launcherLifetime;       // seconds between two shells
uniform float shellLifetime;          // seconds
uniform float secondaryShellLifetime; // seconds
uniform sampler1D randomTexture;      // unit 3, random RGB in [0, 1]

const float launcherType = 0.0;
const float shellType = 1.0;
const float emberType = 2.0;

const int shellCount = 8;
const float hiddenAge = 1.0;
const float burstAge = 0.5;

const float shellSpeed = 14.0;      // world units per second, plus up to shellSpeedSpread
const float shellSpeedSpread = 6.0;
const float emberCarry = 0.5;       // share of the shell's velocity an ember keeps
const float emberScatter = 3.5;     // world units per second
const float emberLift = 3.0;        // world units per second squared: hot embers rise
const float drag = 4.0;             // per second

void emitParticle(float type, vec3 position, vec3 velocity, float age)
{
    type1 = type;
    position1 = position;
    velocity1 = velocity;
    age1 = age;
    EmitVertex();
    EndPrimitive();
}

// A random direction of unit length, the n-th of the effect's random texture.
vec3 randomDirection(int n)
{
    vec3 v = texelFetch(randomTexture, n % textureSize(randomTexture, 0), 0).rgb * 2.0 - 1.0;
    return v / max(length(v), 0.001);
}

float randomShare(int n)
{
    return texelFetch(randomTexture, n % textureSize(randomTexture, 0), 0).r;
}

int shellsFiredBy(float t)
{
    return min(shellCount, int(max(t, 0.0) / launcherLifetime));
}

// Fires the shells that fall due in this update, however long it was; the
// launcher stays until the last one is out.
void updateLauncher()
{
    int firedBefore = shellsFiredBy(time - deltaTime);
    int firedNow = shellsFiredBy(time);
    if (firedNow < shellCount)
        emitParticle(launcherType, position0[0], velocity0[0], hiddenAge);
    for (int shell = firedBefore; shell < firedNow; ++shell) {
        vec3 direction = randomDirection(shell);
        // Outward and upward: the burst never digs into the ground.
        direction.y = 0.3 + 0.7 * abs(direction.y);
        float speed = shellSpeed + shellSpeedSpread * randomShare(shellCount + shell);
        emitParticle(shellType, position0[0], normalize(direction) * speed, 0.0);
    }
}

void updateShell()
{
    vec3 position = position0[0] + velocity0[0] * deltaTime;
    float age = age0[0] + burstAge * deltaTime / shellLifetime;
    if (age < burstAge) {
        emitParticle(shellType, position, velocity0[0], age);
        return;
    }
    int n = 2 * shellCount + 2 * gl_PrimitiveIDIn + int(time * 1000.0);
    for (int ember = 0; ember < 2; ++ember) {
        vec3 velocity = velocity0[0] * emberCarry + randomDirection(n + ember) * emberScatter;
        emitParticle(emberType, position, velocity, burstAge);
    }
}

void updateEmber()
{
    float age = age0[0] + (1.0 - burstAge) * deltaTime / secondaryShellLifetime;
    if (age >= 1.0)
        return;
    vec3 velocity = velocity0[0] * max(0.0, 1.0 - drag * deltaTime);
    velocity.y += emberLift * deltaTime;
    emitParticle(emberType, position0[0] + velocity0[0] * deltaTime, velocity, age);
}

void main()
{
    if (type0[0] == launcherType)
        updateLauncher();
    else if (type0[0] == shellType)
        updateShell();
    else
        updateEmber();
}
