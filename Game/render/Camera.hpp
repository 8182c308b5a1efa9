#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <vector>

// One side of the view frustum. The normal points into the frustum, so the
// signed distance normal·p + d is positive for points inside.
struct Plane {
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f}; // a point on the plane
    float d = 0.0f;        // -normal·point

    // The plane through `point` spanned by the edges a and b; the normal is
    // normalise(a × b).
    void setFromEdges(const glm::vec3& point, const glm::vec3& a, const glm::vec3& b);
    float signedDistance(const glm::vec3& p) const;
};

// The third-person camera that rides on the player: eye behind and above it,
// look-at point far ahead, both tilted by the mouse pitch.
class Camera {
public:
    // Order of the six frustum planes in `planes` and in `frustumPlanes`.
    enum PlaneIndex { Top = 0, Bottom, Left, Right, Near, Far, PlaneCount };

    Camera();
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // Places the camera for this frame from the player's model matrix and
    // publishes the results (see the process-wide values below).
    void update(glm::mat4 playerModel);

    glm::mat4 view() const;       // lookAt from position to target, y up
    glm::mat4 projection() const; // right-handed OpenGL perspective from fov, aspect, near, far
    glm::mat4 computeViewProjection() const;

    // Rebuilds the six planes from eye, target and the projection parameters
    // and publishes them as frustumPlanes.
    void updateFrustum();

    glm::vec3 target{0.0f, 0.0f, 0.0f};
    glm::vec3 position{0.0f, 3.0f, -5.0f};
    float fov = 55.0f;                 // degrees, vertical
    float nearPlane = 0.1f;            // world units
    float farPlane = 1000.0f;          // world units
    float aspect = 16.0f / 9.0f;       // fixed, whatever the window's shape
    std::vector<Plane> planes;         // PlaneCount planes in PlaneIndex order
};

// Culling sphere of an object and whether it touches the view frustum.
struct FrustumTest {
    glm::vec3 centre;
    bool visible;
};

// Sphere-against-frustum test of an object. The centre is the model matrix
// applied to the point (1, 1, 1), not the origin, plus the offset. The sphere
// is hidden when it lies wholly outside any plane. Before the camera's first
// update there are no planes and every object counts as visible.
FrustumTest isInFrustum(const glm::mat4& modelMatrix, const glm::vec3& centreOffset, float radius);

// ---------------------------------------------------------------------------
// Published by Camera::update every frame (cameraPitch lives with the input
// values in app/Input.hpp and is clamped here).
// ---------------------------------------------------------------------------
extern glm::mat4 viewProjection;   // projection × view; identity until the first update
extern glm::vec3 cameraEye;        // copy of the camera position
extern glm::vec3 cameraTarget;     // copy of the camera target
extern glm::vec3 frontPoint;       // pitched player frame × (0, 1, 1)
extern glm::vec3 backPoint;        // pitched player frame × (0, 0.5, -1)
extern std::vector<const Plane*> frustumPlanes; // the camera's planes; empty until the first update
