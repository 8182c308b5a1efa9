#pragma once

// Window size in pixels, set once from the configuration when the game starts
// (app/main.cpp) and never read back from the window library.
extern int screenWidth;
extern int screenHeight;
