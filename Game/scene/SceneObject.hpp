#pragma once

#include "render/Drawable.hpp"

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class Model;
class btRigidBody;
class btDiscreteDynamicsWorld;

// What an object is. The contact dispatch hands the other object's kind to
// onCollision, the scene update counts enemies and finds damage traps by it,
// and the draw picks the shadow bias by it.
enum ObjectKind : int {
    KindFloor = 0,
    KindPlayer = 1,
    KindEnemy = 2,          // health 20 or less
    KindBook = 3,
    KindSlowTrap = 4,       // placed
    KindDamageTrap = 5,     // placed
    KindCoin = 6,
    KindBrain = 7,
    KindHealthPowerUp = 8,
    KindMoneyPowerUp = 9,
    KindKillPowerUp = 10,
    KindWalls = 11,
    KindBoss = 12,          // enemy with a health above 20
    KindTrapPreview = 99,   // either trap while it follows the aim
    KindDefault = 999,      // no live object keeps it
};

// Depth bias of the shadow comparison: the flat slow trap and the items sit
// close to the floor and need one against shadow acne.
float shadowBias(int kind);

// Transform of a trap's translucent area sphere (a unit sphere): 4 units
// across the floor for the slow trap, 6 for any other, and 2 high.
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

    int trapType = 0;                  // 4 slow, 5 damage; 0 for other objects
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
