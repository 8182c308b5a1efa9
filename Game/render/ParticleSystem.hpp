#pragma once

#include "render/Shaders.hpp"
#include "render/Texture.hpp"

#include <GL/glew.h>
#include <glm/vec3.hpp>

#include <memory>


// The kinds of hit effect, as handed to ParticleSystem::init.
enum ParticleType : int {
    ParticleExplosion = 1, // a book hit an enemy: a burst of fire
    ParticleSmoke = 2,     // an enemy reached the brain: a puff of smoke
};

// The particle type that shows a requested hit (a HitEffect): fire for a book
// on an enemy, smoke for every other hit.
ParticleType particleTypeForHit(int hitEffect);

// One particle as both particle buffers and the transform-feedback output
// hold it. The update programs read it as attributes 0 to 3 and write it
// back as the varyings "type1", "position1", "velocity1", "age1".
struct Particle {
    float type;         // 0 the launcher; the update programs give the rest their meaning
    glm::vec3 position; // world units
    glm::vec3 velocity; // world units per second
    float age;          // written by the update programs
};
static_assert(sizeof(Particle) == 32, "the particle buffers' stride is 32 bytes");

constexpr int maxParticles = 20; // per buffer; what an update emits beyond it is lost

// What every effect of one kind shares: the particle update program, the
// billboard program, the uniform locations set every frame and the billboard
// picture. The scene builds one of each kind when it loads, so that starting
// an effect in the middle of a match builds no program and decodes no picture.
class ParticleEffectKind {
public:
    ParticleEffectKind() = default;
    ParticleEffectKind(const ParticleEffectKind&) = delete;
    ParticleEffectKind& operator=(const ParticleEffectKind&) = delete;

    // Builds both programs, sets the kind's fixed uniforms (lifetimes,
    // billboard size, texture units) and loads the picture. False only when
    // the picture cannot be loaded; an unknown type builds nothing and counts
    // as done.
    bool load(int type);

    // Declared in the reverse of the order the kind releases them in: the
    // update program, the billboard program, then the picture.
    int type = 0;               // ParticleType; 0 until load
    std::unique_ptr<Texture> texture; // the billboard picture; none when it failed to load
    ShaderProgram billboardProgram;
    GLint viewProjectionLocation = -1;
    GLint cameraPositionLocation = -1;
    ShaderProgram updateProgram;
    GLint deltaTimeLocation = -1;
    GLint timeLocation = -1;
};

// One short-lived hit effect whose particles live on the GPU. Every frame a
// transform-feedback pass ages, moves, emits and drops the particles of one
// buffer into the other, and a second pass draws the written buffer as
// camera-facing billboards; then the buffers swap roles. The CPU only seeds
// the launcher and counts the effect's age. Each effect owns its buffers,
// transform feedbacks and random texture; the programs and the picture
// belong to its kind.
class ParticleSystem {
public:
    // Creates the vertex array; everything else comes with init.
    ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Seeds the launcher at the position and builds the effect's own buffers
    // and random texture. The kind must outlive the effect. False only when
    // the kind has no picture; a kind of unknown type does nothing and counts
    // as done.
    bool init(const ParticleEffectKind& sharedKind, const glm::vec3& position);

    // One frame of the effect: ages it by the frame time (seconds), runs the
    // update pass, draws the result and swaps the buffers. Without an update
    // program it only ages.
    void renderEffect(float dt);
    void updateParticles(float dt);
    void renderParticles();

    const ParticleEffectKind* kind = nullptr; // shared with every effect of the kind
    int currentSource = 0;      // buffer the next update reads
    int currentTarget = 1;      // buffer the next update writes
    float time = 0.0f;          // seconds since the effect started
    bool isFirst = true;        // until the first update, which reads only the launcher
    VertexArray vao;
    TextureName randomTexture;            // 1D, random RGB texels in [0, 1]
    Buffer particleBuffers[2];            // maxParticles records each
    TransformFeedback transformFeedbacks[2]; // object i writes particleBuffers[i]
};
