#pragma once

// NOTE: placeholder until the HUD is built: it loads nothing and draws only
// cleared frames, so the main loop can run.
class Hud {
public:
    bool load();
    void drawLoadingScreen();
    void draw();
    void drawEndScreen(float victory);
};
