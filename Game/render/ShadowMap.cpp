#include "render/ShadowMap.hpp"

#include "base/ContentPaths.hpp"
#include "base/ScreenSize.hpp"
#include "render/Shaders.hpp"
#include "render/UniformNames.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace {

const std::string depthDebugVertexShader = shaderPath("depthDebugShader.vert");
const std::string depthDebugFragmentShader = shaderPath("depthDebugShader.frag");

// The light's box in its own view space, world units: 100 wide, 27 high and
// 90 deep, not centred on the line of sight.
constexpr float lightBoxLeft = -65.0f;
constexpr float lightBoxRight = 35.0f;
constexpr float lightBoxBottom = -17.0f;
constexpr float lightBoxTop = 10.0f;
constexpr float lightBoxNear = 220.0f;
constexpr float lightBoxFar = 310.0f;

// The point the fixed light looks at.
const glm::vec3 lightFocus(0.0f, -3.0f, -23.0f);
const glm::vec3 up(0.0f, 1.0f, 0.0f);

// Two triangles covering the window in clip space.
const GLfloat debugQuad[] = {
    -1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f, -1.0f, 1.0f, 0.0f,
    -1.0f, 1.0f, 0.0f, 1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0.0f,
};

// Clip space to texture space: [-1, 1] onto [0, 1] on every axis.
glm::mat4 clipToTexture()
{
    return glm::mat4(0.5f, 0.0f, 0.0f, 0.0f,
                     0.0f, 0.5f, 0.0f, 0.0f,
                     0.0f, 0.0f, 0.5f, 0.0f,
                     0.5f, 0.5f, 0.5f, 1.0f);
}

void uploadMatrix(GLuint program, const char* name, const glm::mat4& matrix)
{
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, glm::value_ptr(matrix));
}

} // namespace

// NOTE: leaves the shadow framebuffer bound, also when it fails; each pass of
// the frame binds its own target.
bool ShadowMap::init(const glm::vec3& lightPosition, GLuint depth, GLuint phong, GLuint phongAnimated)
{
    depthProgram = depth;
    depthVPLocation = glGetUniformLocation(depthProgram, uniformName::depthVP);
    debugVao = VertexArray::generate();

    framebuffer = Framebuffer::generate();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    createDepthTexture();
    glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depthTexture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;

    const glm::mat4 projection = glm::ortho(lightBoxLeft, lightBoxRight, lightBoxBottom, lightBoxTop,
                                            lightBoxNear, lightBoxFar);
    const glm::mat4 view = glm::lookAt(lightPosition, lightFocus, up);
    depthVP = projection * view;
    biasDepthVP = clipToTexture() * depthVP;

    createDepthView();

    phongProgram = phong;
    phongAnimatedProgram = phongAnimated;
    uploadLightMatrices();
    return true;
}

// A depth texture of the window's size that answers a depth comparison
// (less-or-equal) when sampled, filtered linearly over neighbouring texels.
// It is made on the shadow map's own unit, where the lit programs sample it.
void ShadowMap::createDepthTexture()
{
    depthTexture = TextureName::generate();
    glActiveTexture(GL_TEXTURE0 + shadowMapTextureUnit);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, screenWidth, screenHeight, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
}

void ShadowMap::createDepthView()
{
    debugProgram = ShaderProgram(loadShaders(depthDebugVertexShader, depthDebugFragmentShader));
    debugTextureLocation = glGetUniformLocation(debugProgram, uniformName::depthViewTexture);
    debugQuadBuffer = Buffer::generate();
    glBindBuffer(GL_ARRAY_BUFFER, debugQuadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(debugQuad), debugQuad, GL_STATIC_DRAW);
}

void ShadowMap::sendLightMatrix(GLuint skinnedDepthProgram) const
{
    glUseProgram(skinnedDepthProgram);
    uploadMatrix(skinnedDepthProgram, uniformName::depthVP, depthVP);
}

// The light never moves, so these and sendLightMatrix are the only uploads of
// its matrices.
void ShadowMap::uploadLightMatrices()
{
    glUseProgram(depthProgram);
    glUniformMatrix4fv(depthVPLocation, 1, GL_FALSE, glm::value_ptr(depthVP));

    for (GLuint litProgram : {phongProgram, phongAnimatedProgram}) {
        glUseProgram(litProgram);
        uploadMatrix(litProgram, uniformName::biasDepthVP, biasDepthVP);
        glUniform1i(glGetUniformLocation(litProgram, uniformName::shadowMap), shadowMapTextureUnit);
    }
}
