#pragma once

#include "base/ObjectKind.hpp"
#include "render/Drawable.hpp"

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class Model;
class btRigidBody;
class btDiscreteDynamicsWorld;

// Depth bias of the shadow comparison: the items and the traps lying flat sit
// close to the floor and need one against shadow acne.
float shadowBias(int kind);

// Transform of a trap's translucent area sphere (a unit sphere): as far across
// the floor as its type's area reaches, and 2 high.
glm::mat4 areaSphereMatrix(const glm::mat4& modelMatrix, int trapType);

// Base of every object in the world. The scene owns the objects; an object
// owns none of the model, body or world it points to. The passes draw it as
// a Drawable, with the shadow bias, area sphere and depth program its kind
// calls for.
class SceneObject : public Drawable {
public:
    // Every object is drawn with a model and a lit program and culled by a
    // sphere of its own (radius and offset in world units); only the level
    // pieces have no body to keep (null).
    SceneObject(Model& objectModel, GLuint litProgram, btRigidBody* objectBody, int objectKind,
                float cullingRadius, const glm::vec3& cullingOffset = glm::vec3(0.0f));
    // One frame of the object's own behaviour; dt in seconds.
    virtual void update(float dt) = 0;
    // A contact point of this object's body, reported by the physics step.
    // otherKind is 0 when the other body has no object.
    virtual void onCollision(int otherKind, const glm::vec3& contactPoint) = 0;
    // A request from outside to remove the object.
    virtual void setRemove(bool remove);

    int trapType = 0;                  // a trap's placed kind (its row of the trap table); 0 for other objects
    btRigidBody* body = nullptr;
    btDiscreteDynamicsWorld* world = nullptr; // for objects that run ray tests
    bool removeFlag = false;
    int kind = KindDefault;
    bool killed = false;               // an enemy killed by the player's means

protected:
    float shadowComparisonBias() const override;
    glm::mat4 areaMatrix() const override;
    // The skinned player casts with its own depth program.
    bool castsWithOwnDepthProgram() const override;
};
