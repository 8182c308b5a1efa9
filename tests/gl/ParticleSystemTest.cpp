/*
 * Runs particle effects frame by frame on a real GL context and checks what transform feedback
 * records, what reaches an offscreen picture and which GL state and objects remain. A
 * ParticleEffectKind is loaded first and holds the programs; each ParticleSystem is then started
 * from it with init and advanced by renderEffect. Some tests swap the update program for a fixture
 * by placing files in a scratch directory before the kind loads. The fixture points the global
 * camera at the hit point and puts the old values back afterwards.
 */
#include "render/ParticleSystem.hpp"

#include "base/Settings.hpp"
#include "render/Camera.hpp"

#include "support/GlContext.hpp"
#include "support/OffscreenTarget.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/TraceCapture.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr float frame = 1.0f / 60.0f; // seconds
const glm::vec3 hitPoint{0.0f, 1.0f, 0.0f};

// Copies a file of the project to the same relative path below the scratch directory.
void copyProjectFile(const ScratchDirectory& scratch, const std::string& relativePath)
{
    // Without an overwrite option copy_file throws if the target exists, so a file can be copied
    // once per scratch directory.
    const std::filesystem::path target = scratch.root / relativePath;
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(std::string(QUILLMOOR_SOURCE_DIR) + "/" + relativePath, target);
}

// A test that swaps the update program still needs the project's own billboard stages, because
// load finds its files relative to the working directory.
void copyBillboardProgram(const ScratchDirectory& scratch)
{
    for (const char* stage : {"vert", "geom", "frag"})
        copyProjectFile(scratch, std::string("Quillmoor/Shader/billboardShader.") + stage);
}

// How many particles transform feedback recorded during one frame of the effect.
GLuint particlesWritten(ParticleSystem& effect)
{
    GLuint query = 0;
    glGenQueries(1, &query);
    // The query counts primitives, and a particle is recorded as one point, so the result is a
    // number of particles. Measuring also moves the effect on by one frame. Asking for
    // GL_QUERY_RESULT waits until the GPU has finished.
    glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
    effect.renderEffect(frame);
    glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
    GLuint written = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &written);
    glDeleteQueries(1, &query);
    return written;
}

// The hit point seen from 4 units away, a small picture with depth.
class ParticleEffect : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // The view projection and eye are globals shared with other code, so TearDown restores
        // them.
        savedViewProjection = viewProjection;
        savedEye = cameraEye;
        cameraEye = hitPoint + glm::vec3(0.0f, 0.5f, -4.0f);
        viewProjection = glm::perspective(glm::radians(55.0f), 4.0f / 3.0f, 0.1f, 100.0f) *
                         glm::lookAt(cameraEye, hitPoint, glm::vec3(0.0f, 1.0f, 0.0f));
        // 64 by 48 matches the 4:3 aspect ratio of the projection above.
        target = std::make_unique<OffscreenTarget>(64, 48);
    }

    void TearDown() override
    {
        viewProjection = savedViewProjection;
        cameraEye = savedEye;
        target.reset();
    }

    std::unique_ptr<OffscreenTarget> target;

private:
    glm::mat4 savedViewProjection;
    glm::vec3 savedEye;
};

TEST_F(ParticleEffect, FirstUpdateReadsOnlyTheLauncherAndNoUpdateRecordsMoreThanTwenty)
{
    // An update program that doubles every particle it reads: the counts show
    // exactly how many particles each update read.
    ScratchDirectory scratch;
    // The fixtures take the file names of the explosion's update stages, so this kind loads them
    // in place of the project's.
    scratch.copyTestData("shaders/particle.vert", "Quillmoor/Shader/particleUpdateShader_Explosion.vert");
    scratch.copyTestData("shaders/doubling.geom", "Quillmoor/Shader/particleUpdateShader_Explosion.geom");
    copyBillboardProgram(scratch);
    copyProjectFile(scratch, "Quillmoor/Content/Textures/Particles/particle_fire.png");

    ParticleEffectKind kind;
    ASSERT_TRUE(kind.load(ParticleExplosion));
    // Created on the heap so that it can be destroyed while its kind is still alive, which the
    // checks at the end rely on.
    auto* effect = new ParticleSystem();
    ASSERT_TRUE(effect->init(kind, hitPoint));
    std::vector<GLuint> written;
    for (int i = 0; i < 7; ++i)
        written.push_back(particlesWritten(*effect));
    // One launcher doubles to 2, 4, 8 and 16; the next doubling would make 32, but the buffer ends
    // at 20.
    EXPECT_EQ(written, (std::vector<GLuint>{2, 4, 8, 16, 20, 20, 20}))
        << "the first update reads the launcher alone, though the buffer holds 20 records";
    EXPECT_FLOAT_EQ(effect->time, 7 * frame);

    // The names are copied because the effect is gone by the time the GL is asked about them.
    const GLuint buffers[] = {effect->particleBuffers[0], effect->particleBuffers[1]};
    const GLuint feedbacks[] = {effect->transformFeedbacks[0], effect->transformFeedbacks[1]};
    const GLuint randomTexture = effect->randomTexture;
    delete effect;
    EXPECT_FALSE(glIsTexture(randomTexture));
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(glIsBuffer(buffers[i]));
        EXPECT_FALSE(glIsTransformFeedback(feedbacks[i]));
    }
    // The programs belong to the kind and outlive its effects.
    EXPECT_TRUE(glIsProgram(kind.updateProgram));
    EXPECT_TRUE(glIsProgram(kind.billboardProgram));
}

struct EffectCase {
    const char* name;
    ParticleType type;
    int minimumPeak; // particles at the busiest moment
};

// The game's own update and billboard programs: they build cleanly, stay
// within the cap, show, and have burnt out by the time the scene drops the
// effect three seconds after its start.
TEST_F(ParticleEffect, BothKindsShowBrieflyWithinTheCapAndAreGoneAfterThreeSeconds)
{
    // The last number is the peak that the effect has to reach at least, so an effect that hardly
    // emits anything fails.
    const EffectCase cases[] = {{"explosion", ParticleExplosion, 10}, {"smoke", ParticleSmoke, 5}};
    target->clear();
    // The cleared picture is the reference: a pixel that differs from it was touched by a
    // particle.
    const std::vector<OffscreenTarget::Pixel> background = target->pixels();

    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts before the kind loads, so the log covers building the programs as well as
        // starting the effect.
        TraceCapture trace;
        ParticleEffectKind kind;
        EXPECT_TRUE(kind.load(c.type));
        ParticleSystem effect;
        EXPECT_TRUE(effect.init(kind, hitPoint));
        const std::string log = trace.text();
        EXPECT_NE(log.find("Particle System initialized!\n"), std::string::npos);
        EXPECT_EQ(log.find("Error linking"), std::string::npos) << log;
        EXPECT_EQ(log.find("Invalid shader program"), std::string::npos) << log;

        // The last two values are declared outside the loop because the checks after it need those
        // of the final frame, when nothing may be recorded or visible any more.
        GLuint peak = 0;
        int mostPixelsChanged = 0;
        int pixelsChanged = 0;
        GLuint written = 0;
        // The loop ends because renderEffect adds the frame time to effect.time; at 60 frames a
        // second that takes about 180 rounds. Clearing in each round keeps earlier frames out of
        // the pixel count.
        while (effect.time < 3.0f) {
            target->clear();
            written = particlesWritten(effect);
            peak = std::max(peak, written);
            pixelsChanged = differingPixels(target->pixels(), background);
            mostPixelsChanged = std::max(mostPixelsChanged, pixelsChanged);
        }
        EXPECT_LE(peak, GLuint(maxParticles));
        EXPECT_GE(peak, GLuint(c.minimumPeak));
        // The picture has 3072 pixels, so this asks for roughly 3 percent of them in the best
        // frame.
        EXPECT_GT(mostPixelsChanged, 100);
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(pixelsChanged, 0);
    }
}

// Every effect draws its own random numbers in [0, 1] from the game's one
// sequence, spread over the whole range.
TEST_F(ParticleEffect, RandomTexturesSpreadOverZeroToOneAndDifferBetweenEffects)
{
    ParticleEffectKind kind;
    ASSERT_TRUE(kind.load(ParticleSmoke));
    std::vector<float> texels[2];
    for (std::vector<float>& values : texels) {
        ParticleSystem effect;
        ASSERT_TRUE(effect.init(kind, hitPoint));
        // 1000 texels with three channels each.
        values.resize(1000 * 3);
        glBindTexture(GL_TEXTURE_1D, effect.randomTexture);
        glGetTexImage(GL_TEXTURE_1D, 0, GL_RGB, GL_FLOAT, values.data());
    }
    for (const std::vector<float>& values : texels) {
        const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
        EXPECT_GE(*lowest, 0.0f);
        // Among 3000 evenly spread values the chance that none falls below 0.01 is about 1 in
        // 10^13, so the check does not depend on a lucky seed. The same holds for the upper end.
        EXPECT_LT(*lowest, 0.01f);
        EXPECT_LE(*highest, 1.0f);
        EXPECT_GT(*highest, 0.99f);
        const float mean = std::accumulate(values.begin(), values.end(), 0.0f) / values.size();
        // The mean of 3000 such values strays by about 0.005, which leaves this tolerance plenty
        // of room.
        EXPECT_NEAR(mean, 0.5f, 0.05f);
    }
    EXPECT_NE(texels[0], texels[1]);
}

TEST_F(ParticleEffect, WithoutTransparencyBlendingIsLeftAloneAndNoDepthIsWritten)
{
    transparency = false;
    ParticleEffectKind kind;
    ASSERT_TRUE(kind.load(ParticleExplosion));
    // Both starting states are tried, since code that simply forced blending on or off would pass
    // with one of them.
    for (bool blendingBefore : {true, false}) {
        SCOPED_TRACE(blendingBefore ? "blending on before" : "blending off before");
        blendingBefore ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        target->clear();
        const std::vector<OffscreenTarget::Pixel> background = target->pixels();

        ParticleSystem effect;
        ASSERT_TRUE(effect.init(kind, hitPoint));
        for (int i = 0; i < 6; ++i)
            effect.renderEffect(frame);

        EXPECT_EQ(bool(glIsEnabled(GL_BLEND)), blendingBefore);
        EXPECT_GT(differingPixels(target->pixels(), background), 0) << "the particles were drawn";
        const std::vector<float> depths = target->depths();
        // 1.0 is the cleared depth. The particles changed colours, as checked above, so an
        // untouched depth buffer means they were drawn without depth writes.
        EXPECT_TRUE(std::all_of(depths.begin(), depths.end(), [](float d) { return d == 1.0f; }));
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        // glClear obeys the depth mask too, so a mask left off would keep the next frame from
        // clearing its depth.
        EXPECT_TRUE(depthWrites) << "depth writes come back on after the draw";
    }
}

TEST_F(ParticleEffect, BrokenUpdateProgramIsZeroAndSaysWhyOnStandardError)
{
    ScratchDirectory scratch;
    scratch.copyTestData("shaders/particle.vert", "Quillmoor/Shader/particleUpdateShader_Smoke.vert");
    scratch.copyTestData("shaders/particleWithoutAge.geom", "Quillmoor/Shader/particleUpdateShader_Smoke.geom");
    copyBillboardProgram(scratch);
    copyProjectFile(scratch, "Quillmoor/Content/Textures/Particles/particle_smoke.png");

    ParticleEffectKind kind;
    // The link message is expected on standard error and not in the trace, so it needs a capture
    // of its own.
    testing::internal::CaptureStderr();
    {
        // Lives just for the load; the drawing further down has to manage without GL errors.
        ExpectedGlErrors linkErrors;
        EXPECT_TRUE(kind.load(ParticleSmoke)) << "only a missing picture fails the kind";
    }
    const std::string written = testing::internal::GetCapturedStderr();

    EXPECT_EQ(kind.updateProgram, 0u);
    const std::string opening = "Error linking shader program: '";
    // Guards the substr calls below and demands at least one character of explanation between the
    // quotes.
    ASSERT_GT(written.size(), opening.size() + 2);
    EXPECT_EQ(written.substr(0, opening.size()), opening);
    EXPECT_EQ(written.substr(written.size() - 2), "'\n");

    // An effect of the kind lives on without particles, and without GL
    // errors, until the scene drops it.
    ParticleSystem effect;
    EXPECT_TRUE(effect.init(kind, hitPoint));
    effect.renderEffect(frame);
    // Time has to advance even without a program, because the scene drops an effect by its age.
    EXPECT_FLOAT_EQ(effect.time, frame);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The records of the buffer that the effect's last update wrote.
std::vector<Particle> lastWritten(const ParticleSystem& effect)
{
    // The result has maxParticles records however few the update wrote. Those past the written
    // count are left over from earlier, so a caller interested in live particles must limit itself
    // to that count.
    std::vector<Particle> particles(maxParticles);
    glBindBuffer(GL_ARRAY_BUFFER, effect.particleBuffers[effect.currentSource]);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(particles.size() * sizeof(Particle)), particles.data());
    return particles;
}

std::vector<float> asFloats(const std::vector<Particle>& particles)
{
    // Treats the records as one run of floats, which requires Particle to begin with type and to
    // hold nothing but floats without padding. The list must not be empty.
    const float* first = &particles.front().type;
    return std::vector<float>(first, first + particles.size() * sizeof(Particle) / sizeof(float));
}

// Two effects of one kind share its programs and picture, yet each animates
// on its own: an effect's particles come out exactly the same whether or not
// a second effect of its kind runs beside it, and the second one's stay at
// its own hit point. Starting an effect builds no program.
TEST_F(ParticleEffect, TwoEffectsOfOneKindShareItsProgramsYetEachAnimatesOnItsOwn)
{
    constexpr int frames = 12;
    constexpr int secondStart = 4;
    // 5 units from the first hit point (a 3-4-5 triangle), far enough to tell which effect a
    // particle belongs to.
    const glm::vec3 otherHitPoint = hitPoint + glm::vec3(-3.0f, 0.0f, 4.0f);
    ParticleEffectKind kind;
    ASSERT_TRUE(kind.load(ParticleExplosion));

    // The seed fixes the random texture that init draws. The same seed before the first effect's
    // init makes the two runs comparable bit for bit.
    std::srand(11);
    ParticleSystem alone;
    ASSERT_TRUE(alone.init(kind, hitPoint));
    for (int i = 0; i < frames; ++i)
        alone.renderEffect(frame);

    std::srand(11); // the first effect's random texture as alone's
    // Taken after the kind has loaded, so its own programs are in the list and a new name could
    // come only from an effect.
    const std::vector<GLuint> programsBefore = liveProgramNames();
    ParticleSystem first;
    ASSERT_TRUE(first.init(kind, hitPoint));
    ParticleSystem second;
    for (int i = 0; i < frames; ++i) {
        if (i == secondStart) {
            // The second effect starts after the first has drawn its random numbers, so it cannot
            // alter them. It joins at frame 4 and gets 8 of the 12 frames.
            ASSERT_TRUE(second.init(kind, otherHitPoint));
        }
        first.renderEffect(frame);
        if (i >= secondStart)
            second.renderEffect(frame);
    }
    EXPECT_EQ(liveProgramNames(), programsBefore) << "starting an effect builds no program";
    EXPECT_EQ(first.kind, second.kind);

    // Whole buffers are compared, leftovers included, since equal histories must leave equal
    // records.
    EXPECT_EQ(asFloats(lastWritten(first)), asFloats(lastWritten(alone)));
    EXPECT_FLOAT_EQ(first.time, frames * frame);
    EXPECT_FLOAT_EQ(second.time, (frames - secondStart) * frame);
    // This runs one more update of the second effect, so it comes after the time check. The count
    // then matches the buffer that lastWritten reads next.
    const GLuint secondCount = particlesWritten(second);
    // More than one, so that there are particles besides the launcher to look at.
    ASSERT_GT(secondCount, 1u);
    const std::vector<Particle> secondParticles = lastWritten(second);
    for (GLuint i = 0; i < secondCount; ++i) {
        EXPECT_LT(glm::distance(secondParticles[i].position, otherHitPoint),
                  glm::distance(secondParticles[i].position, hitPoint))
            << "particle " << i << " belongs to the second effect's own hit point";
    }
}

} // namespace
