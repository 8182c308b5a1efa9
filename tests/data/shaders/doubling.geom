#version 330 core
layout(points) in;
layout(points, max_vertices = 2) out;
in float type0[];
in vec3 position0[];
in vec3 velocity0[];
in float age0[];
out float type1;
out vec3 position1;
out vec3 velocity1;
out float age1;
void main()
{
    for (int copy = 0; copy < 2; ++copy) {
        type1 = type0[0];
        position1 = position0[0];
        velocity1 = velocity0[0];
        age1 = age0[0];
        EmitVertex();
        EndPrimitive();
    }
}
