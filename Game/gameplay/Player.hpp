#pragma once

#include "render/Skinning.hpp"
#include "scene/ObjectParts.hpp"
#include "scene/SceneObject.hpp"

#include <assimp/matrix4x4.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <optional>
#include <vector>

class Camera;

constexpr int moneyPowerUpValue = 5; // coins a money power-up is worth

// Where the player appears and reappears: ten units above the origin, facing −z.
glm::mat4 playerStartMatrix();

// The player's frame after a step in its own frame (z forward, x left), then
// a turn about its own up axis (degrees, positive turns left).
glm::mat4 stepAndTurn(const glm::mat4& playerFrame, const glm::vec3& step, float turnDegrees);

// The character the user steers: a skinned model on a box body that falls and
// collides under physics and is shifted and turned by the frame's input. It
// cannot be hurt; it collects what it touches.
class Player : public SceneObject {
public:
    // Turns the player and its body by 180 degrees about the up axis and looks
    // up the bone uniforms of both programs. `world` is set by the scene.
    Player(Model& model, GLuint program, GLuint shadowProgram, btRigidBody* body, Camera* camera);

    // The player with the skinned programs, followed by the scene's camera.
    static std::unique_ptr<Player> create(const ObjectParts& parts);

    // Animation upload, jump, step and turn, fall respawn, camera, pick-ups.
    void update(float dt) override;
    // Notes the pick-ups touched.
    void onCollision(int otherKind, const glm::vec3& contactPoint) override;

    bool healthPickup = false; // read and cleared by the wave manager
    bool killPickup = false;   // read and cleared by the wave manager
    bool coinPickup = false;   // turned into coins by update
    bool moneyPickup = false;  // turned into coins by update
    int coins = 0;             // gained since the wave manager last collected them
    float animationTime = 0.0f; // seconds on the walking animation's clock
    GLint boneLocations[maxSkinningBones] = {};       // "bones[i]" in program
    GLint shadowBoneLocations[maxSkinningBones] = {}; // "bones[i]" in shadowProgram
    std::vector<aiMatrix4x4> boneTransforms;          // this frame's skinning matrices, kept between frames
    Camera* camera = nullptr;  // follows the player; not owned
    glm::vec3 groundRayFrom{0.0f};   // start of the last ground probe
    glm::vec3 groundRayTo{0.0f};     // end of the last ground probe
    float groundHitFraction = 1.0f;  // of the last ground probe; 1 when nothing was hit

private:
    void uploadBoneTransforms(float dt);
    void jumpWhenOnGround();
    // The ground probe: a ray 1.1 units down from the body's centre that sees
    // only the level floor and never the player's own body.
    void preStep();
    void collectPickups();
    // With the trace on, a walk (frames in a row with a step) ends with one
    // line that says where it began and where the player stands now.
    void traceWalk(const glm::vec3& before, const glm::vec3& after);

    std::optional<glm::vec3> walkStart; // the body's centre where the walk began; empty while standing
};
