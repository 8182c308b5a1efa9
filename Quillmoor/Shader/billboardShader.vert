#version 330 core

// Particle billboards, first stage: hands each particle's world position and
// age on to the geometry stage, which builds the square.
// Vertex inputs: location 0 position (world space), location 1 age.

layout(location = 0) in vec3 particlePosition;
layout(location = 1) in float particleAge; // share of the particle's look: 0 new, 1 gone

out float age;

void main()
{
    gl_Position = vec4(particlePosition, 1.0);
    age = particleAge;
}
