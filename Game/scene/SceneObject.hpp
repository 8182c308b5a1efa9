#pragma once

#include "types/ObjectKind.hpp"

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
// owns none of the model, body or world it points to.
class SceneObject {
public:
    // Every object is drawn with a model and a lit program and culled by a
    // sphere of its own (radius and offset in world units); only the level
    // pieces have no body to keep (null).
    SceneObject(Model& objectModel, GLuint litProgram, btRigidBody* objectBody, int objectKind,
                float cullingRadius, const glm::vec3& cullingOffset = glm::vec3(0.0f));
    virtual ~SceneObject() = default;
    // One frame of the object's own behaviour; dt in seconds.
    virtual void update(float dt) = 0;
    // A contact point of this object's body, reported by the physics step.
    // otherKind is 0 when the other body has no object.
    virtual void onCollision(int otherKind, const glm::vec3& contactPoint) = 0;
    // A request from outside to remove the object.
    virtual void setRemove(bool remove);

    // Main-pass draw: culls against the view frustum while frustumCulling is
    // on, sends the lighting uniforms and draws the model (and the area
    // sphere, when there is one) with `program`.
    void draw(const glm::mat4& projection, const glm::mat4& view);
    // Shadow-pass draw with the depth program the caller has bound; the
    // player uses its own skinned depth program instead.
    void drawShadow(GLuint depthProgram);
    // Recomputes boundCentre and visible from the camera's frustum.
    bool isInFrustum();

    glm::vec3 boundCentre{0.0f};       // world space, from the last visibility test
    float boundRadius = 1.0f;          // world units
    glm::vec3 boundOffset{0.0f};       // added to the transformed centre
    glm::vec3 inColor{0.0f};           // "inColor" rgb; the draw adds the alpha
    glm::vec3 color{0.0f};             // "color", a tint
    int trapType = 0;                  // a trap's placed kind (its row of the trap table); 0 for other objects
    Model* model;                      // never null: the constructor takes one
    Model* areaModel = nullptr;        // translucent sphere around a trap preview, or null
    GLuint program = 0;                // lit program of the main pass
    GLuint shadowProgram = 0;          // the player's own depth program
    btRigidBody* body = nullptr;
    btDiscreteDynamicsWorld* world = nullptr; // for objects that run ray tests
    glm::mat4 modelMatrix{1.0f};
    bool removeFlag = false;
    int kind = KindDefault;
    bool killed = false;               // an enemy killed by the player's means
    bool visible = true;               // result of the last visibility test

private:
    // Uniform locations of the lit program that every main-pass draw sends.
    struct LitLocations {
        GLint mvp = -1;
        GLint model = -1;
        GLint lightPosition = -1;
        GLint cameraPosition = -1;
        GLint gamma = -1;
        GLint inColor = -1;
        GLint color = -1;
        GLint bias = -1;
    };
    const LitLocations& litLocations();
    GLint shadowModelLocation(GLuint depthProgram);

    GLuint litLocationsProgram = 0;    // the program litLocationCache belongs to
    LitLocations litLocationCache;
    GLuint shadowLocationProgram = 0;  // the program shadowModelLocationCache belongs to
    GLint shadowModelLocationCache = -1;
};
