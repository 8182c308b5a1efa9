#version 330 core

// Particle update, first stage: hands the particle record unchanged to the
// geometry stage, which ages, moves, emits and drops particles.
// Vertex inputs: location 0 type, 1 position, 2 velocity, 3 age.

layout(location = 0) in float type;
layout(location = 1) in vec3 position;
layout(location = 2) in vec3 velocity;
layout(location = 3) in float age;

out float type0;
out vec3 position0;
out vec3 velocity0;
out float age0;

void main()
{
    type0 = type;
    position0 = position;
    velocity0 = velocity;
    age0 = age;
}
