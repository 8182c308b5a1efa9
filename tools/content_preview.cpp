// Content preview: renders every model of the content tree with the game's
// own programs, textures and object draw into PNG files, so that models can be
// reviewed without playing. One picture per model from a fixed three-quarter
// view (the player in the middle of its walk), one contact sheet with a
// legend, and pictures of game states: an enemy tinted by a book hit, and
// every trap type's preview where it can be placed and where it is blocked.
//
// Usage, from the directory that holds Quillmoor/ (as the game runs):
//   content_preview <output directory>

#include "base/ContentPaths.hpp"
#include "base/EnemyTypes.hpp"
#include "base/ModelTable.hpp"
#include "base/Settings.hpp"
#include "base/TrapTypes.hpp"
#include "content/ModelImport.hpp"
#include "gameplay/Trap.hpp"
#include "render/Camera.hpp"
#include "render/Model.hpp"
#include "render/Shaders.hpp"
#include "render/Skinning.hpp"
#include "render/UniformNames.hpp"
#include "scene/SceneObject.hpp"
#include "support/HiddenWindow.hpp"
#include "support/PictureFile.hpp"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string modelFolder = contentPath("Models/");

constexpr int pictureSize = 512;   // pixels, square
constexpr int samples = 4;         // multisampling of the offscreen target
constexpr int sheetColumns = 4;
constexpr int sheetTile = pictureSize / 2;
constexpr int sheetGap = 4;        // pixels between tiles
constexpr float previewFov = 35.0f; // degrees
const glm::vec3 background(0.16f, 0.18f, 0.22f);
// Front-left and above: the side the game's light (from -x) falls on.
const glm::vec3 viewDirection = glm::normalize(glm::vec3(-1.0f, 0.75f, 1.0f));

// Stands in for a world object so that the model goes through the game's own
// SceneObject::draw with all of its uniforms.
class PreviewObject : public SceneObject {
public:
    PreviewObject(Model& shape, GLuint litProgram, int objectKind)
        : SceneObject(shape, litProgram, nullptr, objectKind, 1.0f)
    {
    }
    void update(float) override {}
    void onCollision(int, const glm::vec3&) override {}
};

// A multisampled framebuffer to draw into and a plain one to resolve into
// and read back from.
class OffscreenTarget {
public:
    OffscreenTarget()
    {
        glGenFramebuffers(2, framebuffers);
        glGenRenderbuffers(3, renderbuffers);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
        attach(renderbuffers[0], samples, GL_RGBA8, GL_COLOR_ATTACHMENT0);
        attach(renderbuffers[1], samples, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
        attach(renderbuffers[2], 0, GL_RGBA8, GL_COLOR_ATTACHMENT0);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    ~OffscreenTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(3, renderbuffers);
        glDeleteFramebuffers(2, framebuffers);
    }

    // Binds the multisampled target, cleared to the background.
    void begin()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
        glViewport(0, 0, pictureSize, pictureSize);
        glClearColor(background.r, background.g, background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    Picture resolve()
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
        glBlitFramebuffer(0, 0, pictureSize, pictureSize, 0, 0, pictureSize, pictureSize,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
        Picture picture{pictureSize, pictureSize, std::vector<unsigned char>(pictureSize * pictureSize * 4)};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, pictureSize, pictureSize, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
        for (size_t i = 3; i < picture.pixels.size(); i += 4)
            picture.pixels[i] = 255;
        return picture;
    }

    bool complete = false;

private:
    static void attach(GLuint renderbuffer, int sampleCount, GLenum format, GLenum attachment)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, format, pictureSize, pictureSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbuffer);
    }

    GLuint framebuffers[2] = {};
    GLuint renderbuffers[3] = {};
};

// Running time in seconds halfway through the model's first animation.
float midAnimationSeconds(const Model& model)
{
    if (model.scene == nullptr || model.scene->mNumAnimations == 0)
        return 0.0f;
    const aiAnimation* animation = model.scene->mAnimations[0];
    const double ticksPerSecond = animation->mTicksPerSecond != 0.0 ? animation->mTicksPerSecond : 25.0;
    return static_cast<float>(animation->mDuration / ticksPerSecond * 0.5);
}

// Uploads the pose at the given time to the program's bone matrices, as the
// player does every frame.
void uploadPose(Model& model, GLuint program, std::vector<aiMatrix4x4>& pose, float seconds)
{
    model.boneTransform(seconds, pose);
    GLint boneLocations[maxSkinningBones];
    lookUpBoneLocations(program, boneLocations);
    uploadBoneMatrices(program, boneLocations[0], pose);
}

// The imported scene a model's vertices are framed by: the model's own, or,
// for a model without bones (which lets its scene go once uploaded), the file
// imported again the way the game imports it.
struct FramingScene {
    std::unique_ptr<Assimp::Importer> importer;
    const aiScene* scene = nullptr;
};

FramingScene framingSceneOf(const Model& model, const std::string& file)
{
    FramingScene framing;
    framing.scene = model.scene;
    if (framing.scene == nullptr) {
        framing.importer = importModelFile(modelFolder + file);
        framing.scene = framing.importer->GetScene();
    }
    return framing;
}

// The vertex positions of every mesh of the model loaded from `file`, moved
// by the pose when there is one (weights normalised as the skinning program does).
std::vector<glm::vec3> posedPositions(const Model& model, const std::string& file,
                                      const std::vector<aiMatrix4x4>& pose)
{
    const FramingScene framing = framingSceneOf(model, file);
    std::vector<glm::vec3> positions;
    for (unsigned m = 0; framing.scene != nullptr && m < framing.scene->mNumMeshes; ++m) {
        const aiMesh* mesh = framing.scene->mMeshes[m];
        std::vector<aiVector3D> moved(mesh->mNumVertices, aiVector3D(0.0f));
        std::vector<float> weight(mesh->mNumVertices, 0.0f);
        for (unsigned b = 0; b < mesh->mNumBones && !pose.empty(); ++b) {
            const aiBone* bone = mesh->mBones[b];
            const aiMatrix4x4& transform = pose[model.boneMapping.at(bone->mName.C_Str())];
            for (unsigned w = 0; w < bone->mNumWeights; ++w) {
                const aiVertexWeight& influence = bone->mWeights[w];
                moved[influence.mVertexId] += (transform * mesh->mVertices[influence.mVertexId]) * influence.mWeight;
                weight[influence.mVertexId] += influence.mWeight;
            }
        }
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            const aiVector3D p = weight[v] > 0.0001f ? moved[v] / weight[v] : mesh->mVertices[v];
            positions.emplace_back(p.x, p.y, p.z);
        }
    }
    return positions;
}

struct Framing {
    glm::mat4 projection;
    glm::mat4 view;
    glm::vec3 eye;
};

// A view from viewDirection that fits the bounding sphere of the points.
Framing frame(const std::vector<glm::vec3>& positions)
{
    glm::vec3 low(0.0f);
    glm::vec3 high(0.0f);
    if (!positions.empty()) {
        low = high = positions.front();
        for (const glm::vec3& p : positions) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
    }
    const glm::vec3 centre = (low + high) * 0.5f;
    const float radius = std::max(glm::length(high - low) * 0.5f, 0.01f);
    const float distance = radius / std::sin(glm::radians(previewFov * 0.5f)) * 1.05f;
    Framing framing;
    framing.eye = centre + viewDirection * distance;
    framing.view = glm::lookAt(framing.eye, centre, glm::vec3(0.0f, 1.0f, 0.0f));
    framing.projection = glm::perspective(glm::radians(previewFov), 1.0f, std::max(distance - radius * 1.5f, 0.01f),
                                          distance + radius * 1.5f);
    return framing;
}

// The preview has no shadow pass: a light-space transform that sends every
// point outside the light's box makes the lit programs treat it as lit.
void disableShadows(GLuint program)
{
    glm::mat4 outsideTheLightsBox(0.0f);
    outsideTheLightsBox[3] = glm::vec4(2.0f, 2.0f, 2.0f, 1.0f);
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, uniformName::biasDepthVP), 1, GL_FALSE,
                       glm::value_ptr(outsideTheLightsBox));
    glUniform1i(glGetUniformLocation(program, uniformName::shadowMap), 1);
}

// Halves a picture with a 2 × 2 box filter.
Picture halve(const Picture& picture)
{
    Picture half{picture.width / 2, picture.height / 2, {}};
    half.pixels.resize(static_cast<size_t>(half.width) * half.height * 4);
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += picture.pixels[((2 * y + dy) * picture.width + 2 * x + dx) * 4 + c];
                half.pixels[(y * half.width + x) * 4 + c] = static_cast<unsigned char>(sum / 4);
            }
    return half;
}

// Tiles the pictures row by row from the top left, halved.
Picture contactSheet(const std::vector<Picture>& pictures)
{
    const int rows = std::max(1, (static_cast<int>(pictures.size()) + sheetColumns - 1) / sheetColumns);
    Picture sheet;
    sheet.width = sheetColumns * (sheetTile + sheetGap) + sheetGap;
    sheet.height = rows * (sheetTile + sheetGap) + sheetGap;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 255);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture tile = halve(pictures[i]);
        const int column = static_cast<int>(i) % sheetColumns;
        const int rowFromTop = static_cast<int>(i) / sheetColumns;
        const int left = sheetGap + column * (sheetTile + sheetGap);
        const int bottom = sheet.height - (rowFromTop + 1) * (sheetTile + sheetGap);
        for (int y = 0; y < sheetTile; ++y)
            std::copy_n(&tile.pixels[static_cast<size_t>(y) * sheetTile * 4], sheetTile * 4,
                        &sheet.pixels[(static_cast<size_t>(bottom + y) * sheet.width + left) * 4]);
    }
    return sheet;
}

// "Enemy/TV/TV.obj" becomes "Enemy_TV_TV".
std::string pictureName(const std::string& modelPath)
{
    std::string name = std::filesystem::path(modelPath).replace_extension().string();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

struct Programs {
    GLuint phong = 0;
    GLuint phongAnimated = 0;
    GLuint trapPlacement = 0;
};

// Loads one model file below modelFolder; false, with a message, when it is
// missing or does not load.
bool loadContentModel(const std::string& file, Model& model)
{
    const std::string path = modelFolder + file;
    if (!std::filesystem::exists(path)) {
        std::cout << "Skipping " << path << ": file missing" << std::endl;
        return false;
    }
    if (!model.loadMesh(path)) {
        std::cout << "Skipping " << path << ": could not load it (or its white fallback texture)" << std::endl;
        return false;
    }
    return true;
}

Picture drawPicture(SceneObject& object, const Framing& framing, OffscreenTarget& target)
{
    cameraEye = framing.eye;
    target.begin();
    object.draw(framing.projection, framing.view);
    return target.resolve();
}

bool renderModel(const ModelFile& file, const Programs& programs, OffscreenTarget& target, Picture& picture)
{
    Model model;
    if (!loadContentModel(file.path, model))
        return false;
    // A skinned model is drawn with the animated program in mid-walk.
    PreviewObject object(model, file.skinned ? programs.phongAnimated : programs.phong, KindDefault);
    std::vector<aiMatrix4x4> pose;
    if (file.skinned)
        uploadPose(model, object.program, pose, midAnimationSeconds(model));

    triangleCount = 0;
    picture = drawPicture(object, frame(posedPositions(model, file.path, pose)), target);
    std::cout << "Rendered " << modelFolder << file.path << " (" << triangleCount << " triangles)" << std::endl;
    return true;
}

void saveStatePicture(const std::filesystem::path& outputFolder, const std::string& name, const Picture& picture)
{
    const std::string path = (outputFolder / name).string();
    if (writePicture(path, picture))
        std::cout << "Rendered state picture " << path << std::endl;
    else
        std::cout << "Could not write " << path << std::endl;
}

// The first enemy type as it looks for a moment after a book hit: tinted red.
void renderEnemyHit(const Programs& programs, OffscreenTarget& target, const std::filesystem::path& outputFolder)
{
    Model enemy;
    if (!loadContentModel(enemyTypes().front().modelFile, enemy))
        return;
    PreviewObject object(enemy, programs.phong, KindEnemy);
    object.color = glm::vec3(1.0f, 0.0f, 0.0f);
    const std::vector<aiMatrix4x4> noPose;
    saveStatePicture(outputFolder, "state_enemy_hit.png",
                     drawPicture(object, frame(posedPositions(enemy, enemyTypes().front().modelFile, noPose)), target));
}

// Every trap type's preview with its translucent area, as the player aims it:
// where it can be placed and where it is blocked.
void renderTrapPreviews(const Programs& programs, OffscreenTarget& target, const std::filesystem::path& outputFolder)
{
    const struct {
        glm::vec3 colour;
        const char* suffix;
    } states[] = {{trapPlaceableColour, "_placeable.png"}, {trapBlockedColour, "_blocked.png"}};
    Model sphere;
    if (!loadContentModel(sphereModelFile, sphere))
        return;
    const std::vector<aiMatrix4x4> noPose;
    for (const TrapType& type : trapTypes()) {
        Model trap;
        if (!loadContentModel(type.modelFile, trap))
            continue;
        PreviewObject object(trap, programs.trapPlacement, KindTrapPreview);
        object.areaModel = &sphere;
        object.trapType = type.kind;
        // Frame the area, which is far larger than the trap.
        std::vector<glm::vec3> area = posedPositions(sphere, sphereModelFile, noPose);
        const glm::mat4 areaMatrix = areaSphereMatrix(glm::mat4(1.0f), type.kind);
        for (glm::vec3& p : area)
            p = glm::vec3(areaMatrix * glm::vec4(p, 1.0f));
        for (const auto& state : states) {
            object.inColor = state.colour;
            saveStatePicture(outputFolder, "state_" + pictureName(type.modelFile) + state.suffix,
                             drawPicture(object, frame(area), target));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: content_preview <output directory>  (run where Quillmoor/ lies)" << std::endl;
        return 2;
    }
    const std::filesystem::path outputFolder = argv[1];
    std::filesystem::create_directories(outputFolder);

    GLFWwindow* window = openHiddenWindow(64, 64, "Quillmoor content preview", false);
    if (window == nullptr) {
        std::cerr << "No OpenGL 3.3 core context (is DISPLAY set?)" << std::endl;
        return 1;
    }

    // Render state as in the game's main pass: depth test, back faces culled;
    // no frustum culling, since the preview camera is not the game's camera.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    frustumCulling = false;

    Programs programs;
    programs.phong = loadShaders(shaderPath("phongShader.vert"), shaderPath("phongShader.frag"));
    programs.phongAnimated =
        loadShaders(shaderPath("phongShaderAnimated.vert"), shaderPath("phongShaderAnimated.frag"));
    programs.trapPlacement =
        loadShaders(shaderPath("trapPlacementShader.vert"), shaderPath("trapPlacementShader.frag"));
    disableShadows(programs.phong);
    disableShadows(programs.phongAnimated);

    int status = 0;
    {
        OffscreenTarget target;
        if (!target.complete) {
            std::cerr << "Offscreen framebuffer is not complete" << std::endl;
            status = 1;
        }
        std::vector<Picture> pictures;
        std::ofstream legend(outputFolder / "contact_sheet.txt");
        legend << "Contact sheet tiles, left to right and top to bottom:\n";
        for (const ModelFile& file : modelTable()) {
            Picture picture;
            if (status != 0 || !renderModel(file, programs, target, picture))
                continue;
            const std::string name = pictureName(file.path);
            if (!writePicture((outputFolder / (name + ".png")).string(), picture))
                std::cout << "Could not write " << name << ".png" << std::endl;
            legend << pictures.size() + 1 << ". " << file.path << "\n";
            pictures.push_back(std::move(picture));
        }
        if (status == 0) {
            const std::string sheetPath = (outputFolder / "contact_sheet.png").string();
            if (writePicture(sheetPath, contactSheet(pictures)))
                std::cout << "Contact sheet of " << pictures.size() << " models: " << sheetPath << std::endl;
            else
                status = 1;
            renderEnemyHit(programs, target, outputFolder);
            renderTrapPreviews(programs, target, outputFolder);
        }
    }
    glDeleteProgram(programs.phong);
    glDeleteProgram(programs.phongAnimated);
    glDeleteProgram(programs.trapPlacement);
    glfwDestroyWindow(window);
    glfwTerminate();
    return status;
}
