#include "render/ParticleSystem.hpp"

#include "app/Input.hpp"
#include "render/Camera.hpp"

#include "support/GlContext.hpp"
#include "support/OffscreenTarget.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/TraceCapture.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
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
    const std::filesystem::path target = scratch.root / relativePath;
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(std::string(QUILLMOOR_SOURCE_DIR) + "/" + relativePath, target);
}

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
        savedViewProjection = viewProjection;
        savedEye = cameraEye;
        cameraEye = hitPoint + glm::vec3(0.0f, 0.5f, -4.0f);
        viewProjection = glm::perspective(glm::radians(55.0f), 4.0f / 3.0f, 0.1f, 100.0f) *
                         glm::lookAt(cameraEye, hitPoint, glm::vec3(0.0f, 1.0f, 0.0f));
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
    scratch.copyTestData("shaders/particle.vert", "Quillmoor/Shader/particleUpdateShader_Explosion.vert");
    scratch.copyTestData("shaders/doubling.geom", "Quillmoor/Shader/particleUpdateShader_Explosion.geom");
    copyBillboardProgram(scratch);
    copyProjectFile(scratch, "Quillmoor/Content/Textures/Particles/particle_fire.png");

    auto* effect = new ParticleSystem();
    ASSERT_TRUE(effect->init(ParticleExplosion, hitPoint));
    std::vector<GLuint> written;
    for (int i = 0; i < 7; ++i)
        written.push_back(particlesWritten(*effect));
    EXPECT_EQ(written, (std::vector<GLuint>{2, 4, 8, 16, 20, 20, 20}))
        << "the first update reads the launcher alone, though the buffer holds 20 records";
    EXPECT_FLOAT_EQ(effect->time, 7 * frame);

    const GLuint buffers[] = {effect->particleBuffers[0], effect->particleBuffers[1]};
    const GLuint feedbacks[] = {effect->transformFeedbacks[0], effect->transformFeedbacks[1]};
    const GLuint programs[] = {effect->updateProgram, effect->billboardProgram};
    delete effect;
    glUseProgram(0); // a program in use is only flagged for deletion
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(glIsBuffer(buffers[i]));
        EXPECT_FALSE(glIsTransformFeedback(feedbacks[i]));
        EXPECT_FALSE(glIsProgram(programs[i]));
    }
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
    const EffectCase cases[] = {{"explosion", ParticleExplosion, 10}, {"smoke", ParticleSmoke, 5}};
    target->clear();
    const std::vector<OffscreenTarget::Pixel> background = target->pixels();

    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        TraceCapture trace;
        ParticleSystem effect;
        EXPECT_TRUE(effect.init(c.type, hitPoint));
        const std::string log = trace.text();
        EXPECT_NE(log.find("Particle System initialized!\n"), std::string::npos);
        EXPECT_EQ(log.find("Error linking"), std::string::npos) << log;
        EXPECT_EQ(log.find("Invalid shader program"), std::string::npos) << log;

        GLuint peak = 0;
        int mostPixelsChanged = 0;
        int pixelsChanged = 0;
        GLuint written = 0;
        while (effect.time < 3.0f) {
            target->clear();
            written = particlesWritten(effect);
            peak = std::max(peak, written);
            pixelsChanged = differingPixels(target->pixels(), background);
            mostPixelsChanged = std::max(mostPixelsChanged, pixelsChanged);
        }
        EXPECT_LE(peak, GLuint(maxParticles));
        EXPECT_GE(peak, GLuint(c.minimumPeak));
        EXPECT_GT(mostPixelsChanged, 100);
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(pixelsChanged, 0);
    }
}

// Every effect draws its own random numbers in [0, 1] from the game's one
// sequence, spread over the whole range.
TEST_F(ParticleEffect, RandomTexturesSpreadOverZeroToOneAndDifferBetweenEffects)
{
    std::vector<float> texels[2];
    for (std::vector<float>& values : texels) {
        ParticleSystem effect;
        ASSERT_TRUE(effect.init(ParticleSmoke, hitPoint));
        values.resize(1000 * 3);
        glBindTexture(GL_TEXTURE_1D, effect.randomTexture);
        glGetTexImage(GL_TEXTURE_1D, 0, GL_RGB, GL_FLOAT, values.data());
    }
    for (const std::vector<float>& values : texels) {
        const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
        EXPECT_GE(*lowest, 0.0f);
        EXPECT_LT(*lowest, 0.01f);
        EXPECT_LE(*highest, 1.0f);
        EXPECT_GT(*highest, 0.99f);
        const float mean = std::accumulate(values.begin(), values.end(), 0.0f) / values.size();
        EXPECT_NEAR(mean, 0.5f, 0.05f);
    }
    EXPECT_NE(texels[0], texels[1]);
}

TEST_F(ParticleEffect, WithoutTransparencyBlendingIsLeftAloneAndNoDepthIsWritten)
{
    transparency = false;
    for (bool blendingBefore : {true, false}) {
        SCOPED_TRACE(blendingBefore ? "blending on before" : "blending off before");
        blendingBefore ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        target->clear();
        const std::vector<OffscreenTarget::Pixel> background = target->pixels();

        ParticleSystem effect;
        ASSERT_TRUE(effect.init(ParticleExplosion, hitPoint));
        for (int i = 0; i < 6; ++i)
            effect.renderEffect(frame);

        EXPECT_EQ(bool(glIsEnabled(GL_BLEND)), blendingBefore);
        EXPECT_GT(differingPixels(target->pixels(), background), 0) << "the particles were drawn";
        const std::vector<float> depths = target->depths();
        EXPECT_TRUE(std::all_of(depths.begin(), depths.end(), [](float d) { return d == 1.0f; }));
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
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

    ParticleSystem effect;
    testing::internal::CaptureStderr();
    {
        ExpectedGlErrors linkErrors;
        EXPECT_TRUE(effect.init(ParticleSmoke, hitPoint)) << "only a missing picture fails the start";
    }
    const std::string written = testing::internal::GetCapturedStderr();

    EXPECT_EQ(effect.updateProgram, 0u);
    const std::string opening = "Error linking shader program: '";
    ASSERT_GT(written.size(), opening.size() + 2);
    EXPECT_EQ(written.substr(0, opening.size()), opening);
    EXPECT_EQ(written.substr(written.size() - 2), "'\n");

    // The effect lives on without particles, and without GL errors, until
    // the scene drops it.
    effect.renderEffect(frame);
    EXPECT_FLOAT_EQ(effect.time, frame);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
