#pragma once

#include "content/ContentManifest.hpp"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <memory>
#include <string>
#include <vector>

// Reading a model file into the model library's scene, with no GL: the
// start's read-ahead thread imports with these as well as the model loads.

// Triangulated, identical vertices joined, smooth normals where the file has
// none. No UV flip: the textures are stored bottom row first instead.
constexpr unsigned modelImportFlags =
    aiProcess_JoinIdenticalVertices | aiProcess_Triangulate | aiProcess_GenSmoothNormals;

// Imports a model file the way the game loads it, through the manifest check
// (which reports a damaged file on the trace unless told to stay quiet). The
// scene, or null with the error, stays in the returned importer. Any thread
// may import.
std::unique_ptr<Assimp::Importer> importModelFile(const std::string& path,
                                                  ManifestReport report = ManifestReport::TraceDamage);
// The picture a material names for its diffuse colour, as the material stores
// it; empty when it names none.
std::string materialPicturePath(const aiMaterial* material);
// The pictures of a scene's materials that name one, in material order.
std::vector<std::string> materialPicturePaths(const aiScene* scene);
