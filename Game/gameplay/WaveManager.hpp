#pragma once

class Scene;
class Hud;

// NOTE: placeholder until the match is built: no waves run, and the match is
// neither won nor lost.
class WaveManager {
public:
    WaveManager(Scene* scene, Hud* hud);
    void start();
    void update();

    Scene* scene;
    Hud* hud;
    bool won = false;
    bool lost = false;
};
