#pragma once

// Makes the window the target of the draws that follow: its own framebuffer
// and a viewport over the whole window. Every pass meant for the player calls
// it first, because a load or an earlier pass may have left an offscreen
// framebuffer bound (the shadow map's, after the scene load). Drivers that
// flip or discard the back buffer at the swap show nothing drawn elsewhere.
void bindWindowFramebuffer();
