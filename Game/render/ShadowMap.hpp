#pragma once

#include "render/Shaders.hpp"

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

// Texture unit on which the lit programs sample the depth texture ("shadowMap").
constexpr GLint shadowMapTextureUnit = 1;

// The shadow map of the one fixed light: a depth-only framebuffer of the
// window's size whose depth texture the lit programs sample (in compare mode)
// on texture unit 1, and the light's matrices, written once into the depth
// and lit programs. Also keeps a full-window depth view for looking at the
// shadow pass.
class ShadowMap {
public:
    // Owns what init makes; the three programs handed in belong to the scene.
    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Builds the framebuffer and its depth texture, computes the light's
    // matrices and uploads them: "depthVP" into the depth program,
    // "biasDepthVP" and the unit of "shadowMap" into both lit programs.
    // False when the framebuffer is incomplete; then the programs get nothing.
    bool init(const glm::vec3& lightPosition, GLuint depthProgram, GLuint phongProgram,
              GLuint phongAnimatedProgram);

    // Sends "depthVP" to a depth program of the scene's own, the skinned
    // player's, once after init; leaves that program bound.
    void sendLightMatrix(GLuint skinnedDepthProgram) const;

    glm::mat4 depthVP{1.0f};          // world to the light's clip space
    glm::mat4 biasDepthVP{1.0f};      // world to shadow-map texture space
    GLuint depthProgram = 0;          // the scene's, drawn with in the shadow pass
    ShaderProgram debugProgram;       // depth view
    GLint depthVPLocation = -1;       // "depthVP" in depthProgram
    GLint debugTextureLocation = -1;  // "texture" in debugProgram
    Framebuffer framebuffer;          // depth attachment only
    Buffer debugQuadBuffer;           // full-window quad of the depth view
    TextureName depthTexture;         // window-sized, compare mode
    GLuint phongProgram = 0;          // the scene's
    GLuint phongAnimatedProgram = 0;  // the scene's
    VertexArray debugVao;             // vertex array of the depth view

private:
    void createDepthTexture();
    void createDepthView();
    void uploadLightMatrices();
};
