#version 330 core

// Sky: a large sphere around the world origin, seen from inside.
// Vertex inputs (model layout): location 0 position.

layout(location = 0) in vec3 vertexPosition;

uniform mat4 MVP; // projection × view × the sphere's scale

out vec3 direction;

void main()
{
    gl_Position = MVP * vec4(vertexPosition, 1.0);
    // The sphere is centred on the origin, so its model-space position is the
    // direction into the cube map.
    direction = vertexPosition;
}
