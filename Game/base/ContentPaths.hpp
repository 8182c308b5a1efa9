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

// A shader source by its file name ("fontShader.vert").
inline std::string shaderPath(const std::string& fileName)
{
    return std::string(gameFolder) + "Shader/" + fileName;
}
