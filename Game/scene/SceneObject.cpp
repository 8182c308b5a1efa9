#include "scene/SceneObject.hpp"

#include "base/Settings.hpp"
#include "render/Camera.hpp"
#include "render/Light.hpp"
#include "render/Model.hpp"
#include "render/Shaders.hpp"
#include "types/TrapTypes.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cassert>

namespace {

// Uniforms of the lit and trap-preview programs that every draw sends.
const char* const uniformMvp = "MVP";
const char* const uniformModel = "M";
const char* const uniformLightPosition = "lightPosition";
const char* const uniformCameraPosition = "cameraPosition";
const char* const uniformGamma = "gamma";
const char* const uniformInColor = "inColor";
const char* const uniformColor = "color";
const char* const uniformBias = "bias";

constexpr float objectAlpha = 0.5f;
constexpr float areaAlpha = 0.1f;
constexpr float itemShadowBias = 0.005f;
constexpr float areaHeightScale = 2.0f;
constexpr float degreesToRadians = 0.017453292f;

void uploadMatrix(GLint location, const glm::mat4& matrix)
{
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(matrix));
}

} // namespace

float shadowBias(int kind)
{
    if (const TrapType* trap = findTrapType(kind))
        return trap->shadowBias;
    switch (kind) {
    case KindCoin:
    case KindHealthPowerUp:
    case KindMoneyPowerUp:
    case KindKillPowerUp:
        return itemShadowBias;
    default:
        return 0.0f;
    }
}

glm::mat4 areaSphereMatrix(const glm::mat4& modelMatrix, int trapType)
{
    const float across = trapTypeOf(trapType).areaRadius;
    return glm::scale(modelMatrix, glm::vec3(across, areaHeightScale, across));
}

SceneObject::SceneObject(Model& objectModel, GLuint litProgram, btRigidBody* objectBody, int objectKind,
                         float cullingRadius, const glm::vec3& cullingOffset)
    : boundRadius(cullingRadius), boundOffset(cullingOffset), model(&objectModel), program(litProgram),
      body(objectBody), kind(objectKind)
{
}

void SceneObject::setRemove(bool remove)
{
    removeFlag = remove;
}

bool SceneObject::isInFrustum()
{
    const FrustumTest test = ::isInFrustum(modelMatrix, boundOffset, boundRadius);
    boundCentre = test.centre;
    visible = test.visible;
    return visible;
}

void SceneObject::draw(const glm::mat4& projection, const glm::mat4& view)
{
    assert(model != nullptr && "A scene object is drawn without a model");
    if (frustumCulling && !isInFrustum())
        return;

    glUseProgram(program);
    const LitLocations& at = litLocations();
    const glm::mat4 passViewProjection = projection * view;
    uploadMatrix(at.mvp, passViewProjection * modelMatrix);
    uploadMatrix(at.model, modelMatrix);
    glUniform3fv(at.lightPosition, 1, glm::value_ptr(lightPosition));
    glUniform3fv(at.cameraPosition, 1, glm::value_ptr(cameraEye));
    const float inverseGamma = 1.0f / gammaSetting;
    glUniform3f(at.gamma, inverseGamma, inverseGamma, inverseGamma);
    glUniform4f(at.inColor, inColor.r, inColor.g, inColor.b, objectAlpha);
    glUniform3fv(at.color, 1, glm::value_ptr(color));

    // Setup render state: blending with source alpha only while the
    // transparency setting is on, switched off again after the draw.
    if (transparency) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glUniform1f(at.bias, shadowBias(kind));
    model->render();

    if (areaModel != nullptr) {
        // Area sphere: translucent, no depth writes, its inside first (front
        // faces culled), then its outside; the cull-face mode is put back.
        GLint savedCullFace = GL_BACK;
        glGetIntegerv(GL_CULL_FACE_MODE, &savedCullFace);
        glUniform4f(at.inColor, inColor.r, inColor.g, inColor.b, areaAlpha);
        glDepthMask(GL_FALSE);

        glCullFace(GL_FRONT);
        const glm::mat4 area = areaSphereMatrix(modelMatrix, trapType);
        uploadMatrix(at.mvp, passViewProjection * area);
        areaModel->render();

        glCullFace(GL_BACK);
        const glm::mat4 turned = glm::rotate(area, 180.0f * degreesToRadians, glm::vec3(0.0f, 1.0f, 0.0f));
        uploadMatrix(at.mvp, passViewProjection * turned);
        areaModel->render();

        glDepthMask(GL_TRUE);
        glCullFace(static_cast<GLenum>(savedCullFace));
    }

    if (transparency)
        glDisable(GL_BLEND);
}

// Looked up at the first draw with a program and again only when the
// object's program changes (a trap preview becoming a placed trap).
const SceneObject::LitLocations& SceneObject::litLocations()
{
    if (litLocationsProgram != program) {
        litLocationsProgram = program;
        litLocationCache = {uniformLocation(program, uniformMvp),
                            uniformLocation(program, uniformModel),
                            uniformLocation(program, uniformLightPosition),
                            uniformLocation(program, uniformCameraPosition),
                            uniformLocation(program, uniformGamma),
                            uniformLocation(program, uniformInColor),
                            uniformLocation(program, uniformColor),
                            uniformLocation(program, uniformBias)};
    }
    return litLocationCache;
}

GLint SceneObject::shadowModelLocation(GLuint depthProgram)
{
    if (shadowLocationProgram != depthProgram) {
        shadowLocationProgram = depthProgram;
        shadowModelLocationCache = uniformLocation(depthProgram, uniformModel);
    }
    return shadowModelLocationCache;
}

void SceneObject::drawShadow(GLuint depthProgram)
{
    // Shadow pass: static models cast from their back faces (front faces
    // culled), which keeps lit surfaces free of shadow acne; back faces are
    // culled again afterwards.
    assert(model != nullptr && "A scene object casts a shadow without a model");
    if (kind == KindPlayer) {
        glUseProgram(shadowProgram);
        uploadMatrix(shadowModelLocation(shadowProgram), modelMatrix);
    } else {
        uploadMatrix(shadowModelLocation(depthProgram), modelMatrix);
        glCullFace(GL_FRONT);
    }
    model->renderDepth();
    glCullFace(GL_BACK);
}
