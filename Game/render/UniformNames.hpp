#pragma once

// The name of every uniform the game writes, as the programs in
// Quillmoor/Shader declare it.
namespace uniformName {

// Every program that places a model: its model-view-projection matrix.
inline constexpr const char* mvp = "MVP";

// The lit programs (static and skinned) and the trap previews' program.
inline constexpr const char* model = "M";
inline constexpr const char* lightPosition = "lightPosition";
inline constexpr const char* cameraPosition = "cameraPosition"; // also the particle billboards'
inline constexpr const char* gamma = "gamma";
inline constexpr const char* inColor = "inColor";
inline constexpr const char* color = "color";
inline constexpr const char* bias = "bias";
inline constexpr const char* biasDepthVP = "biasDepthVP";
inline constexpr const char* shadowMap = "shadowMap";

// The depth programs: the light's view-projection. The skinning programs,
// lit and depth, also take the bone matrices, "bones[0]" onwards.
inline constexpr const char* depthVP = "depthVP";
inline constexpr const char* bonesFormat = "bones[%d]";

// The shadow map's depth view.
inline constexpr const char* depthViewTexture = "texture";

// The font program, which also draws the HUD pictures.
inline constexpr const char* textureSampler = "textureSampler"; // also the particle billboards'
inline constexpr const char* screenWidth = "width";
inline constexpr const char* screenHeight = "height";
inline constexpr const char* transparency = "transparency";

// The particle effects' update programs.
inline constexpr const char* deltaTime = "deltaTime";
inline constexpr const char* time = "time";
inline constexpr const char* randomTexture = "randomTexture";
inline constexpr const char* launcherLifetime = "launcherLifetime";
inline constexpr const char* shellLifetime = "shellLifetime";
inline constexpr const char* secondaryShellLifetime = "secondaryShellLifetime";

// The particle effects' billboard program.
inline constexpr const char* viewProjection = "VP";
inline constexpr const char* billboardSize = "billboardSize";

} // namespace uniformName
