/*
 * Draws one placed model in the frame's two passes: lit and blended in the main pass, depth only
 * in the shadow pass. The main pass culls first, then sends the uniforms, renders the model and,
 * if an area model is set, adds its sphere on top. Uniform locations are cached per program, while
 * the shadow bias, the sphere's matrix and the choice of depth program come from virtual methods.
 * Both passes change global GL state such as the cull-face mode, so the order of the GL calls
 * matters.
 */
#include "render/Drawable.hpp"

#include "base/Settings.hpp"
#include "render/Camera.hpp"
#include "render/Light.hpp"
#include "render/Model.hpp"
#include "render/RenderState.hpp"
#include "render/Shaders.hpp"
#include "render/UniformNames.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cassert>

namespace {

constexpr float objectAlpha = 0.5f;
constexpr float areaAlpha = 0.1f;
constexpr float degreesToRadians = 0.017453292f;

void uploadMatrix(GLint location, const glm::mat4& matrix)
{
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(matrix));
}

} // namespace

// Keeps the model's address without owning it, so the model has to outlive the object.
Drawable::Drawable(Model& drawnModel, GLuint litProgram, float cullingRadius, const glm::vec3& cullingOffset)
    : boundRadius(cullingRadius), boundOffset(cullingOffset), model(&drawnModel), program(litProgram)
{
}

bool Drawable::isInFrustum()
{
    // The leading :: is needed: inside the class the plain name finds this method, which hides the
    // free function.
    const FrustumTest test = ::isInFrustum(modelMatrix, boundOffset, boundRadius);
    boundCentre = test.centre;
    visible = test.visible;
    return visible;
}

void Drawable::draw(const glm::mat4& projection, const glm::mat4& view)
{
    assert(model != nullptr && "An object is drawn without a model");
    // With culling switched off the test is skipped, and boundCentre and visible keep their values
    // from the last test.
    if (frustumCulling && !isInFrustum())
        return;

    // glUniform calls write to the program in use, so this has to come before the uploads.
    glUseProgram(program);
    const LitLocations& at = litLocations();
    // Placement uses the matrices passed in, while the cull test used the planes the camera
    // published, so both must describe the same view.
    const glm::mat4 passViewProjection = projection * view;
    uploadMatrix(at.mvp, passViewProjection * modelMatrix);
    uploadMatrix(at.model, modelMatrix);
    glUniform3fv(at.lightPosition, 1, glm::value_ptr(lightPosition));
    glUniform3fv(at.cameraPosition, 1, glm::value_ptr(cameraEye));
    // A setting of 2 sends 0.5 for each channel; the setting must not be 0.
    const float inverseGamma = 1.0f / gammaSetting;
    glUniform3f(at.gamma, inverseGamma, inverseGamma, inverseGamma);
    glUniform4f(at.inColor, inColor.r, inColor.g, inColor.b, objectAlpha);
    glUniform3fv(at.color, 1, glm::value_ptr(color));
    glUniform1f(at.bias, shadowComparisonBias());

    enableTransparencyBlending();
    // Blending depends on draw order: the model goes first so that the translucent sphere blends
    // over it.
    model->render();
    if (areaModel != nullptr)
        drawAreaSphere(at, passViewProjection);
    disableTransparencyBlending();
}

// The area sphere: translucent, no depth writes, its inside first (front
// faces culled), then its outside; the cull-face mode is put back. The model
// matrix uniform keeps the object's own.
void Drawable::drawAreaSphere(const LitLocations& at, const glm::mat4& passViewProjection)
{
    GLint savedCullFace = GL_BACK;
    glGetIntegerv(GL_CULL_FACE_MODE, &savedCullFace);
    // Only inColor and the mvp matrix are sent again; the sphere reuses the other uniforms that
    // draw has just set in the same program.
    glUniform4f(at.inColor, inColor.r, inColor.g, inColor.b, areaAlpha);
    // With depth writes on, the sphere would hide whatever is drawn later inside or behind it.
    glDepthMask(GL_FALSE);

    glCullFace(GL_FRONT);
    const glm::mat4 area = areaMatrix();
    uploadMatrix(at.mvp, passViewProjection * area);
    areaModel->render();

    glCullFace(GL_BACK);
    // glm::rotate multiplies on the right, so the half turn is about the sphere's own y axis and
    // its centre stays put.
    const glm::mat4 turned = glm::rotate(area, 180.0f * degreesToRadians, glm::vec3(0.0f, 1.0f, 0.0f));
    uploadMatrix(at.mvp, passViewProjection * turned);
    areaModel->render();

    // Set to a fixed value, not a saved one: the sphere assumes depth writes were on before it.
    glDepthMask(GL_TRUE);
    glCullFace(static_cast<GLenum>(savedCullFace));
}

// Looked up at the first draw with a program and again only when the
// object's program changes (a trap preview becoming a placed trap).
const Drawable::LitLocations& Drawable::litLocations()
{
    if (litLocationsProgram != program) {
        litLocationsProgram = program;
        // Filled by position, so the order must match the fields of LitLocations. They are all
        // GLint, so a swap would compile and send values to the wrong uniforms.
        litLocationCache = {uniformLocation(program, uniformName::mvp),
                            uniformLocation(program, uniformName::model),
                            uniformLocation(program, uniformName::lightPosition),
                            uniformLocation(program, uniformName::cameraPosition),
                            uniformLocation(program, uniformName::gamma),
                            uniformLocation(program, uniformName::inColor),
                            uniformLocation(program, uniformName::color),
                            uniformLocation(program, uniformName::bias)};
    }
    return litLocationCache;
}

GLint Drawable::shadowModelLocation(GLuint depthProgram)
{
    // Remembers one program only; an object drawn with alternating depth programs would look the
    // location up at each change.
    if (shadowLocationProgram != depthProgram) {
        shadowLocationProgram = depthProgram;
        shadowModelLocationCache = uniformLocation(depthProgram, uniformName::model);
    }
    return shadowModelLocationCache;
}

void Drawable::drawShadow(GLuint depthProgram)
{
    // Shadow pass: static models cast from their back faces (front faces
    // culled), which keeps lit surfaces free of shadow acne; back faces are
    // culled again afterwards.
    assert(model != nullptr && "An object casts a shadow without a model");
    if (castsWithOwnDepthProgram()) {
        glUseProgram(shadowProgram);
        uploadMatrix(shadowModelLocation(shadowProgram), modelMatrix);
    } else {
        // The upload goes to the program in use, so this branch relies on the caller having bound
        // depthProgram.
        uploadMatrix(shadowModelLocation(depthProgram), modelMatrix);
        glCullFace(GL_FRONT);
    }
    model->renderDepth();
    glCullFace(GL_BACK);
}
