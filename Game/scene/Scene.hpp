#pragma once

// NOTE: placeholder until the world is built: no objects, and a render that
// only clears the frame, so the main loop can run.
class Scene {
public:
    bool load();
    void render();
};
