#include "render/ParticleSystem.hpp"

#include "base/ContentPaths.hpp"
#include "base/DebugTrace.hpp"
#include "base/Settings.hpp"
#include "render/Camera.hpp"
#include "render/RenderState.hpp"
#include "render/Shaders.hpp"
#include "render/Texture.hpp"
#include "render/UniformNames.hpp"

#include <glm/gtc/type_ptr.hpp>

#include <cstddef>
#include <cstdlib>
#include <vector>

namespace {

// What sets one effect kind apart: its update program, the lifetimes that
// program works with (seconds), the billboards' size (world units) and picture.
struct EffectKindData {
    std::string updateVertexPath;
    std::string updateGeometryPath;
    float launcherLifetime;
    float shellLifetime;
    float secondaryShellLifetime;
    float billboardSize;
    std::string picturePath;
};

const EffectKindData explosion = {
    shaderPath("particleUpdateShader_Explosion.vert"),
    shaderPath("particleUpdateShader_Explosion.geom"),
    0.01f, 0.1f, 0.1f, 0.8f,
    contentPath("Textures/Particles/particle_fire.png"),
};

const EffectKindData smoke = {
    shaderPath("particleUpdateShader_Smoke.vert"),
    shaderPath("particleUpdateShader_Smoke.geom"),
    0.1f, 1.0f, 1.0f, 2.0f,
    contentPath("Textures/Particles/particle_smoke.png"),
};

const EffectKindData* kindOfEffect(int type)
{
    switch (type) {
    case ParticleExplosion:
        return &explosion;
    case ParticleSmoke:
        return &smoke;
    default:
        return nullptr;
    }
}

// The one particle the CPU seeds; the update programs fire the effect from it.
constexpr float launcherType = 0.0f;
const glm::vec3 launcherVelocity{0.0f, 0.01f, 0.0f};

// Texture units as the particle programs sample them.
constexpr GLint pictureUnit = 0;
constexpr GLint randomUnit = 3;

constexpr int randomTexels = 1000;

// Attributes of the update pass: the whole Particle record.
constexpr GLuint typeAttribute = 0;
constexpr GLuint positionAttribute = 1;
constexpr GLuint velocityAttribute = 2;
constexpr GLuint ageAttribute = 3;
// Attributes of the billboard pass: where to draw and how faded.
constexpr GLuint billboardPositionAttribute = 0;
constexpr GLuint billboardAgeAttribute = 1;

constexpr GLsizei particleStride = sizeof(Particle);

const void* bufferOffset(std::size_t bytes)
{
    return reinterpret_cast<const void*>(bytes);
}

// The 1D texture the update programs draw their random numbers from: three
// successive rand() values per texel, scaled to [0, 1]. Not reseeded, so
// every effect continues the game's one sequence and looks different.
// Made on the random unit, where the update pass samples it, and left bound
// there. NOTE: scaled by RAND_MAX, not by 32767: where rand() reaches
// 2^31 - 1 the smaller divisor would saturate nearly every texel at 1 and
// send all particles the same way.
TextureName createRandomTexture()
{
    std::vector<float> texels(randomTexels * 3);
    for (float& value : texels)
        value = float(std::rand()) / float(RAND_MAX);
    TextureName texture = TextureName::generate();
    glActiveTexture(GL_TEXTURE0 + randomUnit);
    glBindTexture(GL_TEXTURE_1D, texture);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, randomTexels, 0, GL_RGB, GL_FLOAT, texels.data());
    glTexParameterf(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    return texture;
}

void pointAttribute(GLuint attribute, GLint components, std::size_t offset)
{
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE, particleStride, bufferOffset(offset));
}

} // namespace

ParticleType particleTypeForHit(int hitEffect)
{
    return hitEffect == HitBookOnEnemy ? ParticleExplosion : ParticleSmoke;
}

bool ParticleEffectKind::load(int effectType)
{
    const EffectKindData* data = kindOfEffect(effectType);
    if (data == nullptr)
        return true;
    type = effectType;

    // A program that did not build is 0 and takes no uniforms.
    updateProgram = ShaderProgram(loadFeedbackShaders(data->updateVertexPath, data->updateGeometryPath));
    deltaTimeLocation = uniformLocation(updateProgram, uniformName::deltaTime);
    timeLocation = uniformLocation(updateProgram, uniformName::time);
    if (updateProgram != 0) {
        glUseProgram(updateProgram);
        glUniform1i(uniformLocation(updateProgram, uniformName::randomTexture), randomUnit);
        glUniform1f(uniformLocation(updateProgram, uniformName::launcherLifetime), data->launcherLifetime);
        glUniform1f(uniformLocation(updateProgram, uniformName::shellLifetime), data->shellLifetime);
        glUniform1f(uniformLocation(updateProgram, uniformName::secondaryShellLifetime), data->secondaryShellLifetime);
    }

    billboardProgram = ShaderProgram(loadBillboardShaders());
    viewProjectionLocation = uniformLocation(billboardProgram, uniformName::viewProjection);
    cameraPositionLocation = uniformLocation(billboardProgram, uniformName::cameraPosition);
    if (billboardProgram != 0) {
        glUseProgram(billboardProgram);
        glUniform1i(uniformLocation(billboardProgram, uniformName::textureSampler), pictureUnit);
        glUniform1f(uniformLocation(billboardProgram, uniformName::billboardSize), data->billboardSize);
    }

    texture = std::make_unique<Texture>(data->picturePath);
    if (!texture->load()) {
        texture.reset();
        return false;
    }
    return true;
}

ParticleSystem::ParticleSystem() : vao(VertexArray::generate()) {}

bool ParticleSystem::init(const ParticleEffectKind& sharedKind, const glm::vec3& position)
{
    if (kindOfEffect(sharedKind.type) == nullptr)
        return true;
    kind = &sharedKind;

    // Only the launcher exists at the start; every other particle descends from it.
    Particle particles[maxParticles] = {};
    particles[0] = {launcherType, position, launcherVelocity, 0.0f};

    // Both buffers start alike; each is the capture target of its own
    // transform-feedback object.
    for (int i = 0; i < 2; ++i) {
        transformFeedbacks[i] = TransformFeedback::generate();
        particleBuffers[i] = Buffer::generate();
        glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, transformFeedbacks[i]);
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffers[i]);
        glBufferData(GL_ARRAY_BUFFER, sizeof particles, particles, GL_DYNAMIC_DRAW);
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, particleBuffers[i]);
    }

    randomTexture = createRandomTexture();

    if (kind->texture == nullptr)
        return false;
    debugTrace("Particle System initialized!");
    return true;
}

void ParticleSystem::renderEffect(float dt)
{
    time += dt;
    // An effect of unknown kind, or whose update program did not build, has
    // no particles to move or draw; it only ages until the scene drops it.
    if (kind == nullptr || kind->updateProgram == 0)
        return;
    glBindVertexArray(vao);
    updateParticles(dt);
    renderParticles();
    currentSource = currentTarget;
    currentTarget = (currentTarget + 1) % 2;
    glBindVertexArray(0);
}

// Update pass: transform feedback from the source into the target buffer.
// Setup render state: rasterisation off (the billboard pass switches it back
// on), the random texture on its unit.
void ParticleSystem::updateParticles(float dt)
{
    glUseProgram(kind->updateProgram);
    glUniform1f(kind->timeLocation, time);
    glUniform1f(kind->deltaTimeLocation, dt);

    glActiveTexture(GL_TEXTURE0 + randomUnit);
    glBindTexture(GL_TEXTURE_1D, randomTexture);

    glEnable(GL_RASTERIZER_DISCARD);

    glBindBuffer(GL_ARRAY_BUFFER, particleBuffers[currentSource]);
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, transformFeedbacks[currentTarget]);

    pointAttribute(typeAttribute, 1, offsetof(Particle, type));
    pointAttribute(positionAttribute, 3, offsetof(Particle, position));
    pointAttribute(velocityAttribute, 3, offsetof(Particle, velocity));
    pointAttribute(ageAttribute, 1, offsetof(Particle, age));

    glBeginTransformFeedback(GL_POINTS);
    if (isFirst) {
        // The buffer holds 20 records, but only the seeded launcher is real.
        glDrawArrays(GL_POINTS, 0, 1);
        isFirst = false;
    } else {
        glDrawTransformFeedback(GL_POINTS, transformFeedbacks[currentSource]);
    }
    glEndTransformFeedback();

    glDisableVertexAttribArray(typeAttribute);
    glDisableVertexAttribArray(positionAttribute);
    glDisableVertexAttribArray(velocityAttribute);
    glDisableVertexAttribArray(ageAttribute);
}

// Billboard pass: the particles never hide each other or what is drawn after
// them.
void ParticleSystem::renderParticles()
{
    // Setup render state: rasterisation back on, the picture on its unit,
    // alpha blending only while the transparency setting is on, depth tested
    // without depth writes; blending (when it was switched on) and depth
    // writes are put back afterwards.
    glUseProgram(kind->billboardProgram);
    glUniform3fv(kind->cameraPositionLocation, 1, glm::value_ptr(cameraEye));
    glUniformMatrix4fv(kind->viewProjectionLocation, 1, GL_FALSE, glm::value_ptr(viewProjection));

    if (kind->texture != nullptr)
        kind->texture->bind(GL_TEXTURE0 + pictureUnit);

    glDisable(GL_RASTERIZER_DISCARD);

    glBindBuffer(GL_ARRAY_BUFFER, particleBuffers[currentTarget]);

    enableTransparencyBlending();
    glDepthMask(GL_FALSE);

    // NOTE: the age goes along so that the billboards can fade out; the
    // update programs keep it as a share of the particle's life.
    pointAttribute(billboardPositionAttribute, 3, offsetof(Particle, position));
    pointAttribute(billboardAgeAttribute, 1, offsetof(Particle, age));

    glDrawTransformFeedback(GL_POINTS, transformFeedbacks[currentTarget]);

    glDisableVertexAttribArray(billboardPositionAttribute);
    glDisableVertexAttribArray(billboardAgeAttribute);
    disableTransparencyBlending();
    glDepthMask(GL_TRUE);
}
