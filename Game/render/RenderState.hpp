#pragma once

// GL state that draws of several rooms switch the same way.

// The one blend rule of transparent draws: alpha blending (source alpha over
// the rest) while the transparency setting is on; nothing while it is off,
// so every texel is drawn as stored. Each call of the first is paired with
// one of the second after the draw, which switches blending off again.
void enableTransparencyBlending();
void disableTransparencyBlending();

// Polygons drawn as outlines when on (the wireframe setting), else filled.
void drawPolygonsAsWireframe(bool on);
