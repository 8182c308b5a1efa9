#pragma once

// A match on the real level and models for GL tests: the scene and the wave
// manager run frame by frame with a fixed frame time, without input or
// rendering.

#include "app/Input.hpp"
#include "gameplay/Player.hpp"
#include "gameplay/Trap.hpp"
#include "hud/Hud.hpp"
#include "scene/Scene.hpp"
#include "support/GlContext.hpp"
#include "support/MatchPlay.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <memory>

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

    int sceneFrame() { return ::sceneFrame(*scene); }
    void runSceneFrames(int frames) { ::runSceneFrames(*scene, frames); }
    void putPlayerAt(const glm::vec3& position) { ::putPlayerAt(*scene, position); }
    Trap* selectedPreview() const { return scene->selectedPreview(); }
    bool aimPreviewAt(const glm::vec2& spot, float standHeight)
    {
        return ::aimPreviewAt(*scene, spot, standHeight);
    }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<Hud> hud;
};
