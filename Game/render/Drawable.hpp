#pragma once

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class Model;

// A thing of the world as the frame's two passes draw it: a model placed by
// its matrix, lit with a program of its own and tinted, casting a shadow,
// culled by a sphere of its own, and, for a trap being aimed, wrapped in a
// translucent area sphere. What depends on the kind of thing it is comes
// from the three questions at the end.
class Drawable {
public:
    // Culled by a sphere of the radius around the model's origin moved by
    // the offset (world units).
    Drawable(Model& drawnModel, GLuint litProgram, float cullingRadius, const glm::vec3& cullingOffset);
    virtual ~Drawable() = default;
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;

    // Main-pass draw: culls against the view frustum while frustumCulling is
    // on, sends the lighting uniforms and draws the model (and the area
    // sphere, when there is one) with `program`.
    void draw(const glm::mat4& projection, const glm::mat4& view);
    // Shadow-pass draw with the depth program the caller has bound, or with
    // the object's own (castsWithOwnDepthProgram).
    void drawShadow(GLuint depthProgram);
    // Recomputes boundCentre and visible from the camera's frustum.
    bool isInFrustum();

    glm::vec3 boundCentre{0.0f};       // world space, from the last visibility test
    float boundRadius = 1.0f;          // world units
    glm::vec3 boundOffset{0.0f};       // added to the transformed centre
    glm::vec3 inColor{0.0f};           // "inColor" rgb; the draw adds the alpha
    glm::vec3 color{0.0f};             // "color", a tint
    Model* model;                      // never null: the constructor takes one
    Model* areaModel = nullptr;        // translucent sphere around a trap preview, or null
    GLuint program = 0;                // lit program of the main pass
    GLuint shadowProgram = 0;          // the object's own depth program, if it has one
    glm::mat4 modelMatrix{1.0f};
    bool visible = true;               // result of the last visibility test

protected:
    // Depth bias of the object's shadow comparison.
    virtual float shadowComparisonBias() const = 0;
    // Transform of the unit area sphere; asked only while areaModel is set.
    virtual glm::mat4 areaMatrix() const = 0;
    // Whether the object casts its shadow with shadowProgram (a skinned
    // model) instead of the pass's depth program.
    virtual bool castsWithOwnDepthProgram() const = 0;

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
    void drawAreaSphere(const LitLocations& at, const glm::mat4& passViewProjection);

    GLuint litLocationsProgram = 0;    // the program litLocationCache belongs to
    LitLocations litLocationCache;
    GLuint shadowLocationProgram = 0;  // the program shadowModelLocationCache belongs to
    GLint shadowModelLocationCache = -1;
};
