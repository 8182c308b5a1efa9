#pragma once

#include "content/ContentReader.hpp"

#include "render/Shaders.hpp"

#include <GL/glew.h>
#include <glm/mat4x4.hpp>

#include <memory>
#include <string>
#include <vector>

class Camera;
class Model;
class Texture;

// The six faces of the sky's cube map, in GL face order.
std::vector<std::string> skyFacePaths();
// The sphere the sky is drawn on, loaded after the faces.
std::string skySpherePath();

// The night sky: a large sphere around the world origin with a six-sided cube
// map, seen from inside. It is drawn first in the main pass and writes its
// depth, so everything after it lies in front.
class Skybox {
public:
    // Needs a current GL context: makes the sky's vertex array.
    explicit Skybox(Camera* viewCamera);
    ~Skybox();
    Skybox(const Skybox&) = delete;
    Skybox& operator=(const Skybox&) = delete;

    // Builds the program and loads the six sky faces and the sphere. False
    // when a face or the sphere cannot be read.
    bool init(ContentReader& files = readOnDemand());
    // Draws the sky for the camera's current view. Cull-face mode and depth
    // function are as before afterwards, and no vertex array is bound.
    void draw();

    Camera* camera;                       // not owned
    // Released after the program and the vertex array: the sphere, then the cube map.
    std::unique_ptr<Texture> cubeTexture;
    std::unique_ptr<Model> sphere;
    VertexArray vao;
    ShaderProgram program;
    GLint mvpLocation = -1;         // "MVP" in program
    glm::mat4 modelMatrix{1.0f};    // the sphere's scale after init
};
