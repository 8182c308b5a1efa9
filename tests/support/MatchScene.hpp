#pragma once

// A match on the real level and models for GL tests: the scene and the wave
// manager run frame by frame with a fixed frame time, without input or
// rendering.

#include "app/Input.hpp"
#include "gameplay/Player.hpp"
#include "gameplay/Trap.hpp"
#include "hud/Hud.hpp"
#include "physics/PhysicsWorld.hpp"
#include "scene/Scene.hpp"
#include "scene/SceneObject.hpp"
#include "support/GlContext.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <memory>

constexpr float frameStep = physicsStep; // seconds; one physics step a frame
constexpr int framesPerSecond60 = 60;
constexpr float noValidSpotY = -5.0f;     // a trap preview's height without a valid spot

// What the input step leaves at the start of a frame in which nobody touches
// a key, with the fixed frame time.
inline void beginQuietFrame()
{
    frameTime = frameStep;
    turnAngle = 0.0f;
    moveOffset = glm::vec3(0.0f);
    animationSpeed = 0.0f;
    jumpRequested = false;
    throwRequested = false;
    effectRequested = false;
    triangleCount = 0;
}

inline glm::vec3 bodyPosition(const btRigidBody* body)
{
    return glm::vec3(bodyWorldMatrix(body)[3]);
}

inline int countKind(const Scene& scene, int kind)
{
    int count = 0;
    for (const SceneObject* object : scene.objects)
        count += object->kind == kind ? 1 : 0;
    return count;
}

// Every test gets a freshly loaded scene: objects, bodies and the camera's
// published points all start from the beginning of a match.
class MatchTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (HasFatalFailure())
            return;
        resetInputState();
        scene = std::make_unique<Scene>();
        ASSERT_TRUE(scene->load()) << "the real content must load";
        hud = std::make_unique<Hud>();
    }

    void TearDown() override
    {
        scene.reset();
        hud.reset();
        resetInputState();
    }

    // One scene update in a quiet frame; returns the enemies removed.
    int sceneFrame()
    {
        beginQuietFrame();
        return scene->update();
    }

    void runSceneFrames(int frames)
    {
        for (int i = 0; i < frames; ++i)
            sceneFrame();
    }

    // Moves the player's body to `position`, at rest and facing +z.
    void putPlayerAt(const glm::vec3& position)
    {
        setBodyWorldMatrix(scene->player->body, glm::translate(glm::mat4(1.0f), position));
        scene->player->body->setLinearVelocity(btVector3(0, 0, 0));
    }

    Trap* selectedPreview() const
    {
        return selectedTrap == 1 ? scene->slowTrapPreview : scene->damageTrapPreview;
    }

    // Aims the selected trap's preview at `spot` on the floor the way a
    // player does: drops the player at `standHeight` north of the spot,
    // looking south (+z) and down a little, and steps it until the aim meets the
    // floor at the spot. True when the preview stands there.
    bool aimPreviewAt(const glm::vec2& spot, float standHeight)
    {
        constexpr float aimReach = 5.0f; // about where the aim meets a flat floor at this pitch
        cameraPitch = -30.0f;
        glm::vec2 stand(spot.x, spot.y - aimReach);
        for (int attempt = 0; attempt < 3; ++attempt) {
            putPlayerAt(glm::vec3(stand.x, standHeight, stand.y));
            runSceneFrames(3 * framesPerSecond60 / 2); // lands and stands still
            const glm::vec3 aimed = selectedPreview()->position;
            if (aimed.y == noValidSpotY)
                return false;
            stand += spot - glm::vec2(aimed.x, aimed.z);
        }
        const glm::vec3 aimed = selectedPreview()->position;
        return glm::distance(glm::vec2(aimed.x, aimed.z), spot) < 0.1f;
    }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<Hud> hud;
};
