#pragma once

#include <GL/glew.h>

#include <cassert>
#include <map>
#include <memory>

class Camera;
class Model;
class PhysicsWorld;

// What the gameplay types' factories make their objects of: the physics world
// that builds their bodies, the loaded models by key and the programs they
// draw with. The scene hands it out and owns all of it; a factory sets its
// body's user pointer to the object it makes, and the scene adds the object.
struct ObjectParts {
    PhysicsWorld& physics;
    const std::map<int, std::unique_ptr<Model>>& models; // by ModelKey
    Model* areaSphere;            // the trap previews' area
    Camera* camera;               // the one that follows the player
    GLuint litProgram;            // static models
    GLuint skinnedProgram;        // the player
    GLuint skinnedShadowProgram;  // the player's own depth program
    GLuint previewProgram;        // trap previews

    // The loaded model of a key: every key has one once the models are loaded.
    Model& model(int modelKey) const
    {
        const auto found = models.find(modelKey);
        assert(found != models.end() && found->second != nullptr && "An object is made before its model was loaded");
        return *found->second;
    }
};
