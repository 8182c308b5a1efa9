#pragma once

#include "scene/ObjectParts.hpp"
#include "scene/SceneObject.hpp"

#include <glm/vec2.hpp>

#include <memory>
#include <vector>

class Book;
struct TrapType;

// A preview's body stands this far above the floor spot its aim meets (world units).
constexpr float trapFloorClearance = 0.15f;
// The height of a preview's position while its aim meets no valid spot (world units).
constexpr float trapNoSpotY = -5.0f;
// A preview's tint ("inColor") where it can be placed, and while something blocks it.
const glm::vec3 trapPlaceableColour(0.172f, 0.8156f, 1.0f);
const glm::vec3 trapBlockedColour(1.0f, 0.172f, 0.172f);

// A trap: first the preview that follows the player's aim across the floor
// (kind 99), then, once placed, a trap of its type's kind (the trap table)
// that reacts to enemies entering its area at most once per second.
class Trap : public SceneObject {
public:
    // type: the placed kind of a row of the trap table. The preview is drawn with previewProgram and
    // the placed trap with placedTrapProgram. The scene sets `world` afterwards.
    Trap(Model& trapModel, Model* trapAreaModel, GLuint placedTrapProgram, GLuint previewProgram,
         btRigidBody* trapBody, int type);

    void update(float dt) override;
    void onCollision(int otherKind, const glm::vec3& contactPoint) override;

    // Turns the preview into a placed trap. False, changing nothing, when
    // there is no valid spot or something blocks it.
    bool place();

    // A preview of the type, drawn with its area sphere; it stays out of the
    // scene's objects until it is placed.
    static std::unique_ptr<Trap> makePreview(const ObjectParts& parts, const TrapType& type);
    // A placed trap that fires books: turns to the nearest enemy among the
    // objects and, when an enemy has entered its area, fires a book at it.
    // The book, or null when it does not fire.
    std::unique_ptr<Book> aimAndFire(const std::vector<std::unique_ptr<SceneObject>>& objects,
                                     const ObjectParts& parts);

    float placeDelay = 0.1f;     // seconds until a blocked preview is placeable again
    bool placed = false;
    glm::vec3 position{0.0f, -5.0f, 0.0f}; // spot 0.15 above the floor; y −5 when invalid
    bool placeable = true;       // nothing blocks the preview now
    bool cooling = false;        // reacted to an enemy less than a second ago
    float coolTimer = 1.0f;      // seconds of cooling left
    bool fireRequested = false;  // an enemy entered the area; aimAndFire reads it for traps that fire books
    glm::vec3 target{0.0f, -20.0f, 0.0f}; // point to face; y exactly −20: no target
    GLuint placedProgram = 0;    // swapped with `program` on placement

private:
    void blockPlacing();
    // Moves the preview and its body to where the aim ray meets the floor.
    void followAim();
    // Turns the trap about its up axis to face its target or the front point.
    void faceAimPoint();
};

// Whether an aim spot on the floor is close enough to the front point to place
// a trap: within √40 units, measured on the floor plane.
bool withinPlacingReach(const glm::vec3& spot, const glm::vec3& front);
