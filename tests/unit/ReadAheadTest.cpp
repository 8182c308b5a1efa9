// The start's files read ahead on a thread of their own come out as the same
// pictures and imported models, whatever order the loads ask for them in.

#include "content/ModelImport.hpp"
#include "content/ReadAhead.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/TraceCapture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string hudFolder = "Quillmoor/Content/Textures/Hud/";
const std::string crosshair = hudFolder + "crosshair.png";
const std::string coin = hudFolder + "coin.png";
const std::string health = hudFolder + "health.png";
const std::string healthbar = hudFolder + "healthbar.png";
const std::string missing = hudFolder + "no_such_picture.png";

const std::string modelFolder = "./Quillmoor/Content/Models/";
const std::string coinModel = modelFolder + "Coin/coin.obj";
const std::string playerModel = modelFolder + "Player/player.dae";
const std::string missingModel = modelFolder + "no_such_model.obj";

std::vector<StartFile> pictures(const std::vector<std::string>& paths)
{
    std::vector<StartFile> files;
    for (const std::string& path : paths)
        files.push_back({StartFile::Picture, path});
    return files;
}

void expectSamePicture(const DecodedPicture& taken, const std::string& path)
{
    const DecodedPicture direct = decodePicture(path);
    EXPECT_EQ(taken.loaded, direct.loaded) << path;
    EXPECT_EQ(taken.width, direct.width) << path;
    EXPECT_EQ(taken.height, direct.height) << path;
    EXPECT_TRUE(taken.pixels == direct.pixels) << path;
}

// Same meshes, vertices, faces and materials as the file imported here.
void expectSameScene(const std::unique_ptr<Assimp::Importer>& taken, const std::string& path)
{
    ASSERT_NE(taken, nullptr) << path;
    const aiScene* scene = taken->GetScene();
    const std::unique_ptr<Assimp::Importer> direct = importModelFile(path);
    const aiScene* expected = direct->GetScene();
    ASSERT_NE(scene, nullptr) << path;
    ASSERT_NE(expected, nullptr) << path;
    ASSERT_EQ(scene->mNumMeshes, expected->mNumMeshes) << path;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        EXPECT_EQ(scene->mMeshes[m]->mNumVertices, expected->mMeshes[m]->mNumVertices) << path;
        EXPECT_EQ(scene->mMeshes[m]->mNumFaces, expected->mMeshes[m]->mNumFaces) << path;
        EXPECT_EQ(scene->mMeshes[m]->mNumBones, expected->mMeshes[m]->mNumBones) << path;
    }
    EXPECT_EQ(materialPicturePaths(scene), materialPicturePaths(expected)) << path;
}

struct TakeOrder {
    const char* name;
    std::vector<std::string> listed;
    std::vector<std::string> taken;
};

void PrintTo(const TakeOrder& order, std::ostream* out)
{
    *out << order.name;
}

class PictureReadAhead : public testing::TestWithParam<TakeOrder> {};

// Every load gets the picture it asks for: listed or not, in list order or
// against it (a load never waits for a picture the thread has not begun), the
// same file twice, a file that is missing.
TEST_P(PictureReadAhead, HandsEveryLoadItsOwnPicture)
{
    ReadAhead readAhead(pictures(GetParam().listed));
    for (const std::string& path : GetParam().taken) {
        SCOPED_TRACE(path);
        expectSamePicture(readAhead.takePicture(path), path);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, PictureReadAhead,
    testing::Values(TakeOrder{"in list order", {crosshair, coin, health, healthbar}, {crosshair, coin, health, healthbar}},
                    TakeOrder{"against list order", {crosshair, coin, health, healthbar}, {healthbar, health, coin, crosshair}},
                    TakeOrder{"one not listed", {crosshair, coin}, {crosshair, healthbar, coin}},
                    TakeOrder{"listed twice", {coin, coin, crosshair}, {coin, crosshair, coin}},
                    TakeOrder{"missing file", {missing, coin}, {missing, coin}},
                    TakeOrder{"nothing taken", {crosshair, coin, health, healthbar}, {}}),
    [](const testing::TestParamInfo<TakeOrder>& param) {
        std::string name = param.param.name;
        for (char& c : name)
            c = c == ' ' ? '_' : c;
        return name;
    });

// A listed model comes out as the game's own import of the file, and the
// pictures its materials name (read ahead right after it) as decoded here;
// the skinned player and a plain model, the later one asked for first.
TEST(ModelReadAhead, HandsOutTheImportedSceneAndItsMaterialPictures)
{
    ReadAhead readAhead({{StartFile::Model, coinModel}, {StartFile::Model, playerModel}, {StartFile::Picture, coin}});
    readAhead.waitUntilIdle();
    expectSameScene(readAhead.takeImportedModel(playerModel), playerModel);
    const std::unique_ptr<Assimp::Importer> coinScene = readAhead.takeImportedModel(coinModel);
    expectSameScene(coinScene, coinModel);
    ASSERT_NE(coinScene, nullptr);
    const std::vector<std::string> coinPictures = materialPicturePaths(coinScene->GetScene());
    ASSERT_FALSE(coinPictures.empty());
    for (const std::string& path : coinPictures)
        expectSamePicture(readAhead.takePicture(path), path);
    expectSamePicture(readAhead.takePicture(coin), coin);
}

// Whenever the thread has no scene to give, the load imports the file itself:
// a model not listed, one already taken, one that does not import.
TEST(ModelReadAhead, LeavesTheImportToTheLoadWhenItHasNoScene)
{
    ReadAhead readAhead({{StartFile::Model, coinModel}, {StartFile::Model, missingModel}, {StartFile::Picture, coin}});
    readAhead.waitUntilIdle();
    EXPECT_EQ(readAhead.takeImportedModel(playerModel), nullptr);
    EXPECT_NE(readAhead.takeImportedModel(coinModel), nullptr);
    EXPECT_EQ(readAhead.takeImportedModel(coinModel), nullptr);
    EXPECT_EQ(readAhead.takeImportedModel(missingModel), nullptr);
    expectSamePicture(readAhead.takePicture(coin), coin);
    // What a model load asks for: the scene, imported on the spot.
    expectSameScene(readAhead.importModel(playerModel), playerModel);
    expectSameScene(readAhead.importModel(coinModel), coinModel);
    const std::unique_ptr<Assimp::Importer> missingImport = readAhead.importModel(missingModel);
    ASSERT_NE(missingImport, nullptr) << "the importer carries the error";
    EXPECT_EQ(missingImport->GetScene(), nullptr);
}

// A damaged model file is reported once, by the load that imports it after
// the thread gave up on it, so the report keeps its place among the loads.
TEST(ModelReadAhead, DamagedFileIsReportedByItsLoadAlone)
{
    ScratchDirectory scratch;
    const std::string cube = modelFolder + "cube.obj";
    std::filesystem::create_directories(modelFolder);
    std::ofstream(cube) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    std::ofstream(contentManifestPath) << "00000000 32 Models/cube.obj\n";

    TraceCapture trace;
    {
        ReadAhead readAhead({{StartFile::Model, cube}});
        readAhead.waitUntilIdle();
        EXPECT_EQ(readAhead.takeImportedModel(cube), nullptr);
        const std::unique_ptr<Assimp::Importer> loadImport = readAhead.importModel(cube);
        ASSERT_NE(loadImport, nullptr) << "the importer carries the error";
        EXPECT_EQ(loadImport->GetScene(), nullptr);
    }
    EXPECT_EQ(trace.text(), cube + " is damaged: it does not match the content manifest.\n");
}

// Once the read-ahead is stopped (as a failed start does before it ends the
// process) every load still gets its file, and so does a load that reads on
// demand, as every load after the start does.
TEST(ReadAheadEnded, PicturesAndModelsAreStillHandedOut)
{
    {
        ReadAhead readAhead({{StartFile::Picture, coin},
                             {StartFile::Picture, crosshair},
                             {StartFile::Model, coinModel},
                             {StartFile::Picture, health}});
        readAhead.stop();
        for (const std::string& path : {health, coin, crosshair}) {
            SCOPED_TRACE(path);
            expectSamePicture(readAhead.takePicture(path), path);
        }
        expectSameScene(readAhead.importModel(coinModel), coinModel);
    }
    expectSamePicture(readOnDemand().takePicture(coin), coin);
    expectSameScene(readOnDemand().importModel(coinModel), coinModel);
}

} // namespace
