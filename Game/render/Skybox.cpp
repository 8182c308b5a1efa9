#include "render/Skybox.hpp"

#include "base/ContentPaths.hpp"
#include "render/Camera.hpp"
#include "render/Model.hpp"
#include "render/Shaders.hpp"
#include "render/Texture.hpp"
#include "render/UniformNames.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <string>

namespace {

const std::string skyVertexShader = shaderPath("skyboxVertexShader.vert");
const std::string skyFragmentShader = shaderPath("skyboxFragmentShader.frag");
const std::string sphereFile = modelPath(sphereModelFile);
const std::string skyFaceDirectory = contentPath("Textures/Skybox/");

// A unit sphere scaled this far out lies well inside the camera's far plane
// of 1000 wherever the player walks in the arena.
constexpr float skyRadius = 300.0f; // world units

std::string skyFace(const char* name)
{
    return skyFaceDirectory + name;
}

} // namespace

std::vector<std::string> skyFacePaths()
{
    return {skyFace("moon_posx.png"), skyFace("moon_negx.png"), skyFace("moon_posy.png"),
            skyFace("moon_negy.png"), skyFace("moon_posz.png"), skyFace("moon_negz.png")};
}

std::string skySpherePath()
{
    return sphereFile;
}

Skybox::Skybox(Camera* viewCamera) : camera(viewCamera), vao(VertexArray::generate()) {}

Skybox::~Skybox() = default;

bool Skybox::init(ContentReader& files)
{
    program = ShaderProgram(loadShaders(skyVertexShader, skyFragmentShader));
    mvpLocation = uniformLocation(program, uniformName::mvp);
    modelMatrix = glm::scale(glm::mat4(1.0f), glm::vec3(skyRadius));

    const std::vector<std::string> faces = skyFacePaths();
    cubeTexture = std::make_unique<Texture>(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]);
    if (!cubeTexture->loadCube(files))
        return false;

    sphere = std::make_unique<Model>();
    return sphere->loadMesh(sphereFile, files);
}

void Skybox::draw()
{
    glUseProgram(program);
    glBindVertexArray(vao);

    // Setup render state: front faces culled to see the sphere from inside,
    // depth test less-or-equal, the cube map on unit 0; cull face and depth
    // function are put back afterwards.
    GLint savedCullFace = GL_BACK;
    GLint savedDepthFunc = GL_LESS;
    glGetIntegerv(GL_CULL_FACE_MODE, &savedCullFace);
    glGetIntegerv(GL_DEPTH_FUNC, &savedDepthFunc);
    glCullFace(GL_FRONT);
    glDepthFunc(GL_LEQUAL);

    // NOTE: the sphere stays centred on the world origin; it does not follow the camera.
    const glm::mat4 mvp = camera->projection() * camera->view() * modelMatrix;
    glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, glm::value_ptr(mvp));
    cubeTexture->bindCube();
    sphere->render();

    glCullFace(static_cast<GLenum>(savedCullFace));
    glDepthFunc(static_cast<GLenum>(savedDepthFunc));
    glBindVertexArray(0);
}
