#pragma once

#include <GL/glew.h>
#include <assimp/matrix4x4.h>

#include <vector>

// The skinning programs (the player's lit and depth programs) hold this many
// bone matrices, "bones[0]" to "bones[99]".
constexpr int maxSkinningBones = 100;

// Where a skinning program keeps each bone matrix; -1 for the ones it lacks.
void lookUpBoneLocations(GLuint program, GLint (&locations)[maxSkinningBones]);

// Sends the bone matrices of a frame to a skinning program, one call for the
// whole array from its first bone's location, transposed because the model's
// matrices are row-major; bones past the program's last are left out. Leaves
// the program bound.
void uploadBoneMatrices(GLuint program, GLint firstBoneLocation, const std::vector<aiMatrix4x4>& bones);
