/*
 * Turns the player's model matrix and the mouse pitch into the camera's eye, target,
 * view-projection matrix and six frustum planes, and tests spheres against those planes.
 * Camera::update first clamps the pitch and stores the position and target, because both the
 * matrix and the planes are computed from them. The results go into process-wide variables. The
 * entries of frustumPlanes point into the updating camera's own vector, so they last no longer
 * than that camera.
 */
#include "render/Camera.hpp"

#include "base/Settings.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

glm::mat4 viewProjection = glm::mat4(1.0f);
glm::vec3 cameraEye;
glm::vec3 cameraTarget;
glm::vec3 frontPoint;
glm::vec3 backPoint;
std::vector<const Plane*> frustumPlanes;

namespace {

constexpr float degreesToRadians = 0.017453292f;
constexpr float maxPitch = 45.0f; // degrees, up and down

const glm::vec3 worldUp(0.0f, 1.0f, 0.0f);

// Points in the player's pitched frame (x left, y up, z forward).
const glm::vec4 targetInPlayerFrame(0.0f, 3.0f, 15.0f, 1.0f);
const glm::vec4 eyeInPlayerFrame(0.0f, 4.0f, -7.5f, 1.0f);
const glm::vec4 frontPointInPlayerFrame(0.0f, 1.0f, 1.0f, 1.0f);
const glm::vec4 backPointInPlayerFrame(0.0f, 0.5f, -1.0f, 1.0f);

// The points carry w = 1 so that the matrix's translation applies. The result's w is dropped
// without a divide, so m has to be affine.
glm::vec3 transformPoint(const glm::mat4& m, const glm::vec4& p)
{
    return glm::vec3(m * p);
}

} // namespace

// The edges must not be parallel, or there is no normal to normalise. For example, a normal of (0,
// 1, 0) through a point at height 2 gives d = -2, and a point at height 5 then has signed distance
// 3.
void Plane::setFromEdges(const glm::vec3& onPlane, const glm::vec3& a, const glm::vec3& b)
{
    normal = glm::normalize(glm::cross(a, b));
    point = onPlane;
    d = -glm::dot(normal, point);
}

float Plane::signedDistance(const glm::vec3& p) const
{
    return glm::dot(normal, p) + d;
}

// Sized once here: updateFrustum assigns by index and publishes the elements' addresses, which a
// later resize could invalidate.
Camera::Camera() : planes(PlaneCount) {}

Camera::~Camera()
{
    // Nobody may test against the planes of a camera that is gone.
    if (!frustumPlanes.empty() && frustumPlanes.front() == &planes.front())
        frustumPlanes.clear();
}

void Camera::update(glm::mat4 playerModel)
{
    // The shared input value itself is clamped, so it does not stay beyond the limit from frame to
    // frame.
    cameraPitch = std::clamp(cameraPitch, -maxPitch, maxPitch);
    // Pitching up rotates the frame about -X: the target rises, the eye sinks.
    const glm::mat4 pitched =
        glm::rotate(playerModel, -cameraPitch * degreesToRadians, glm::vec3(1.0f, 0.0f, 0.0f));

    // With an identity player matrix and pitch 0 the target is (0, 3, 15) and the eye (0, 4,
    // -7.5). At pitch 45 their heights become about 12.7 and -2.5.
    target = transformPoint(pitched, targetInPlayerFrame);
    position = transformPoint(pitched, eyeInPlayerFrame);
    frontPoint = transformPoint(pitched, frontPointInPlayerFrame);
    backPoint = transformPoint(pitched, backPointInPlayerFrame);
    cameraTarget = target;
    cameraEye = position;

    viewProjection = computeViewProjection();
    updateFrustum();
}

glm::mat4 Camera::view() const
{
    return glm::lookAt(position, target, worldUp);
}

glm::mat4 Camera::projection() const
{
    const float t = std::tan(fov * degreesToRadians * 0.5f);
    glm::mat4 p(0.0f);
    p[0][0] = 1.0f / (aspect * t);
    p[1][1] = 1.0f / t;
    p[2][2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    // glm indexes the column first, so this makes clip w equal to -z, the distance ahead of the
    // eye. After the divide by w, z = -nearPlane lands on depth -1 and z = -farPlane on +1.
    p[2][3] = -1.0f;
    p[3][2] = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
    return p;
}

glm::mat4 Camera::computeViewProjection() const
{
    return projection() * view();
}

void Camera::updateFrustum()
{
    const glm::vec3 z = glm::normalize(position - target); // points backwards, away from the view
    const glm::vec3 x = glm::normalize(glm::cross(worldUp, z));
    const glm::vec3 y = glm::cross(z, x);

    const glm::vec3 nearCentre = position - z * nearPlane;
    const glm::vec3 farCentre = position - z * farPlane;

    // Must match the tangent in projection(), or culling and drawing would disagree. At 55 degrees
    // it is about 0.52, so the far side reaches about 521 units up and 925 sideways from its
    // centre.
    const float t = std::tan(fov * degreesToRadians * 0.5f);
    const float nearHalfHeight = nearPlane * t;
    const float nearHalfWidth = nearHalfHeight * aspect;
    const float farHalfHeight = farPlane * t;
    const float farHalfWidth = farHalfHeight * aspect;

    const glm::vec3 ntl = nearCentre + y * nearHalfHeight - x * nearHalfWidth;
    const glm::vec3 ntr = nearCentre + y * nearHalfHeight + x * nearHalfWidth;
    const glm::vec3 nbl = nearCentre - y * nearHalfHeight - x * nearHalfWidth;
    const glm::vec3 nbr = nearCentre - y * nearHalfHeight + x * nearHalfWidth;
    const glm::vec3 ftl = farCentre + y * farHalfHeight - x * farHalfWidth;
    const glm::vec3 ftr = farCentre + y * farHalfHeight + x * farHalfWidth;
    const glm::vec3 fbl = farCentre - y * farHalfHeight - x * farHalfWidth;
    const glm::vec3 fbr = farCentre - y * farHalfHeight + x * farHalfWidth;

    // The order of each pair of edges makes every normal point inwards.
    planes[Top].setFromEdges(ntl, ftl - ntl, ntr - ntl);
    planes[Bottom].setFromEdges(nbr, fbr - nbr, nbl - nbr);
    planes[Left].setFromEdges(nbl, fbl - nbl, ntl - nbl);
    planes[Right].setFromEdges(ntr, fbr - ntr, nbr - ntr);
    // Down crossed with left gives -z, the viewing direction, which is inwards from the near side.
    planes[Near].setFromEdges(ntr, nbr - ntr, ntl - ntr);
    planes[Far].setFromEdges(ftl, fbl - ftl, ftr - ftl);

    frustumPlanes.clear();
    for (const Plane& plane : planes)
        frustumPlanes.push_back(&plane);
}

FrustumTest isInFrustum(const glm::mat4& modelMatrix, const glm::vec3& centreOffset, float radius)
{
    // NOTE: the point (1, 1, 1) is transformed, not the origin; every
    // object's boundOffset and boundRadius are chosen for that centre.
    FrustumTest result{transformPoint(modelMatrix, glm::vec4(1.0f)) + centreOffset, true};
    // Each plane is tested alone, so a sphere just outside a corner can still count as visible. At
    // signed distance -3 a radius of 2 is hidden and a radius of 4 is not.
    for (const Plane* plane : frustumPlanes) {
        if (plane->signedDistance(result.centre) < -radius)
            result.visible = false;
    }
    return result;
}
