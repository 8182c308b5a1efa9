#include "app/Input.hpp"
#include "gameplay/Brain.hpp"
#include "gameplay/Enemy.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Model.hpp"
#include "render/ParticleSystem.hpp"
#include "render/Texture.hpp"
#include "scene/Scene.hpp"

#include "support/GlContext.hpp"

#include <cmath>
#include <memory>
#include <string>

namespace {

// The seeded launcher of an effect: where and what kind it was started as.
struct EffectStart {
    glm::vec3 position;
    std::string picture;
};

EffectStart startOf(const ParticleSystem& effect)
{
    Particle launcher{};
    glBindBuffer(GL_ARRAY_BUFFER, effect.particleBuffers[0]);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof launcher, &launcher);
    return {launcher.position, effect.kind->texture != nullptr ? effect.kind->texture->path : ""};
}

// A scene that is built but not loaded apart from the effects' programs and
// pictures, with a GL context for the effects.
class SceneEffects : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        frameTime = 1.0f / 60.0f;
        scene = std::make_unique<Scene>();
        scene->loadEffectKinds();
    }

    void TearDown() override { scene.reset(); }

    // One frame's input step and scene update, with a hit effect asked for or not.
    void updateFrame(bool hit)
    {
        effectRequested = hit;
        effectKind = 0;
        scene->update();
    }

    std::unique_ptr<Scene> scene;
};

TEST_F(SceneEffects, EffectGoesAtTheFirstUpdatePastThreeSeconds)
{
    updateFrame(true);
    updateFrame(true);
    ASSERT_EQ(scene->particleSystems.size(), 2u);
    ParticleSystem* older = scene->particleSystems[0].get();
    ParticleSystem* younger = scene->particleSystems[1].get();

    older->time = 3.0f;
    younger->time = 2.9f;
    updateFrame(false);
    EXPECT_EQ(scene->particleSystems.size(), 2u) << "exactly 3.0 seconds old stays";

    older->time = std::nextafter(3.0f, 4.0f);
    updateFrame(false);
    ASSERT_EQ(scene->particleSystems.size(), 1u);
    EXPECT_EQ(scene->particleSystems[0].get(), younger);
}

// Hit effects start in the middle of a match from the programs and pictures
// that the scene built when it loaded: a start builds no program, and effects
// of one kind share them.
TEST_F(SceneEffects, StartingEffectsBuildsNoProgramAndEffectsOfAKindShareTheScenes)
{
    const std::vector<GLuint> programsBefore = liveProgramNames();
    updateFrame(true);
    updateFrame(true);
    effectKind = 1;
    effectRequested = true;
    scene->update();

    EXPECT_EQ(liveProgramNames(), programsBefore);
    ASSERT_EQ(scene->particleSystems.size(), 3u);
    EXPECT_EQ(scene->particleSystems[0]->kind, scene->explosionKind.get());
    EXPECT_EQ(scene->particleSystems[1]->kind, scene->explosionKind.get());
    EXPECT_EQ(scene->particleSystems[2]->kind, scene->smokeKind.get());
}

// An enemy hit by a book and an enemy at the brain in the same physics step:
// both write the one request, and only the one reported last gets an effect.
TEST_F(SceneEffects, OfTwoHitsInOneFrameOnlyTheLastStartsAnEffect)
{
    PhysicsWorld& physics = *scene->physicsWorld;
    Model undrawnModel; // never loaded: the hits draw nothing
    Enemy enemy(undrawnModel, 0, physics.createEnemyBody(0.7f, 0.8f, 0.5f), 0, 5, enemyTypeFor(ModelTelevision));
    Brain brain(undrawnModel, 0, physics.createBrainBody());
    const glm::vec3 bookHitPoint{3.0f, 1.0f, 4.0f};
    const glm::vec3 brainHitPoint{-1.0f, 2.0f, 0.5f};

    struct Case {
        const char* name;
        bool brainLast;
        glm::vec3 position;
        const char* picture;
    };
    const Case cases[] = {
        {"brain hit last", true, brainHitPoint, "particle_smoke.png"},
        {"book hit last", false, bookHitPoint, "particle_fire.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetInputState();
        if (c.brainLast) {
            enemy.onCollision(KindBook, bookHitPoint);
            brain.onCollision(KindEnemy, brainHitPoint);
        } else {
            brain.onCollision(KindEnemy, brainHitPoint);
            enemy.onCollision(KindBook, bookHitPoint);
        }
        const size_t before = scene->particleSystems.size();
        scene->update();
        ASSERT_EQ(scene->particleSystems.size(), before + 1);
        const EffectStart start = startOf(*scene->particleSystems.back());
        EXPECT_EQ(start.position, c.position);
        EXPECT_NE(start.picture.find(c.picture), std::string::npos) << start.picture;
    }
}

} // namespace
