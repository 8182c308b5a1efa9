#pragma once

#include <string>

// Every file the game loads lies below its folder in the working directory:
// models, pictures, fonts and sounds below Content/, the GLSL sources below
// Shader/. The trace prints the paths as these functions compose them
// ("./Quillmoor/Content/Models/Book/Book.obj").

constexpr char gameFolder[] = "./Quillmoor/";

// A file below the content folder, from its path inside it ("Audio/coin.ogg").
inline std::string contentPath(const std::string& inside)
{
    return std::string(gameFolder) + "Content/" + inside;
}

// A model file below the models folder ("Book/Book.obj").
inline std::string modelPath(const std::string& inside)
{
    return contentPath("Models/" + inside);
}

// The model files that more than one part of the game loads, below the models
// folder: the level's two meshes, which the scene draws and the physics world
// collides with, and the sphere that the sky is drawn on and the trap previews
// show their reach with.
constexpr char wallsModelFile[] = "Map/map_walls.obj";
constexpr char floorModelFile[] = "Map/map_bottom.obj";
constexpr char sphereModelFile[] = "Skybox/sphere.obj";

// A shader source by its file name ("fontShader.vert").
inline std::string shaderPath(const std::string& fileName)
{
    return std::string(gameFolder) + "Shader/" + fileName;
}
