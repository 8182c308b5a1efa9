/*
 * Finds a skinning program's bone uniforms by name and fills them from a frame's matrices.
 */
#include "render/Skinning.hpp"

#include "render/Shaders.hpp"
#include "render/UniformNames.hpp"

#include <algorithm>
#include <cstdio>

void lookUpBoneLocations(GLuint program, GLint (&locations)[maxSkinningBones])
{
    for (int i = 0; i < maxSkinningBones; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), uniformName::bonesFormat, i);
        locations[i] = uniformLocation(program, name);
    }
}

void uploadBoneMatrices(GLuint program, GLint firstBoneLocation, const std::vector<aiMatrix4x4>& bones)
{
    // The upload reads consecutive floats across the vector, so padding or doubles would corrupt
    // it.
    static_assert(sizeof(aiMatrix4x4) == 16 * sizeof(float), "bone matrices upload as floats");
    // With 120 bones 100 are sent; with 40, the other 60 uniforms keep their earlier values.
    const GLsizei boneCount = std::min(GLsizei(bones.size()), GLsizei(maxSkinningBones));
    if (boneCount == 0)
        return;
    glUseProgram(program);
    glUniformMatrix4fv(firstBoneLocation, boneCount, GL_TRUE, &bones[0].a1);
}
