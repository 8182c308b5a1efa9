/*
 * Imports model files through Assimp and collects the diffuse pictures their materials name, so
 * they can be decoded early.
 */
#include "content/ModelImport.hpp"

#include <assimp/material.h>

std::unique_ptr<Assimp::Importer> importModelFile(const std::string& path, ManifestReport report)
{
    auto importer = std::make_unique<Assimp::Importer>();
    // The importer owns the handler from here and deletes it; ReadFile opens its files through it,
    // so it is set first.
    importer->SetIOHandler(new ManifestCheckedFiles(report));
    importer->ReadFile(path, modelImportFlags);
    return importer;
}

std::string materialPicturePath(const aiMaterial* material)
{
    aiString path;
    if (aiGetMaterialTextureCount(material, aiTextureType_DIFFUSE) > 0 &&
        aiGetMaterialTexture(material, aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS)
        return path.C_Str();
    return "";
}

std::vector<std::string> materialPicturePaths(const aiScene* scene)
{
    std::vector<std::string> paths;
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        std::string path = materialPicturePath(scene->mMaterials[i]);
        // Materials without a picture are skipped, so positions here are not material indices;
        // repeated paths stay.
        if (!path.empty())
            paths.push_back(std::move(path));
    }
    return paths;
}
