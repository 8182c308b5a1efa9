/*
 * Loads a model through the importer into one vertex array, draws it mesh by mesh and computes the
 * bone matrices of a pose. Loading lays all meshes end to end in shared arrays, then loads the
 * materials' textures, then uploads; the mesh entries record which slice belongs to which mesh,
 * and both draw methods walk them. For animation the node tree is flattened once into a list that
 * is posed on each call. That list points into the imported scene, so a model with bones keeps its
 * scene after loading.
 */
#include "render/Model.hpp"

#include "base/ContentPaths.hpp"
#include "base/DebugTrace.hpp"
#include "base/Settings.hpp"
#include "content/ModelImport.hpp"
#include "render/Animation.hpp"

#include <cstddef>

const std::string whiteTexturePath = contentPath("Textures/white.png");

namespace {

// Indices into buffers; the enum is unscoped so that they convert to array positions without a
// cast.
enum BufferSlot { indexBuffer, positionBuffer, normalBuffer, texCoordBuffer, boneBuffer };

// Meshes keep only their three-index faces; points and lines left by
// triangulation are not drawn.
uint32_t triangleFaceCount(const aiMesh* mesh)
{
    // Must apply the same test as the copying loop in initMesh. If the two disagreed, the
    // baseIndex of later meshes would no longer match where their indices lie.
    uint32_t count = 0;
    for (unsigned i = 0; i < mesh->mNumFaces; ++i) {
        if (mesh->mFaces[i].mNumIndices == 3)
            ++count;
    }
    return count;
}

template <typename T>
void uploadBuffer(GLenum target, GLuint buffer, const std::vector<T>& data)
{
    // The buffer stays bound on return, which the attribute calls after an upload depend on.
    glBindBuffer(target, buffer);
    glBufferData(target, GLsizeiptr(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
}

void floatAttribute(GLuint location, GLint size, GLsizei stride, size_t offset)
{
    // The pointer argument is a byte offset into the buffer bound to GL_ARRAY_BUFFER at this
    // moment, and the vertex array remembers that buffer. A stride of 0 means tightly packed
    // values.
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
}

} // namespace

void VertexBoneData::addBoneData(uint32_t boneIndex, float weight)
{
    // A weight of 0 marks a free slot, so influences fill the slots in the order they arrive: 0.5
    // then 0.3 take slots 0 and 1. Once all slots are taken, further influences are ignored and
    // the stored weights are not rescaled.
    for (int slot = 0; slot < maxBonesPerVertex; ++slot) {
        if (weights[slot] == 0.0f) {
            ids[slot] = int32_t(boneIndex);
            weights[slot] = weight;
            return;
        }
    }
}

Model::~Model()
{
    // Deletes GL objects, so a loaded model has to be destroyed while its GL context is still
    // current.
    clear();
}

bool Model::loadMesh(const std::string& path, ContentReader& files)
{
    clear();
    // Has to come before the importer is replaced below: scene and the skeleton point into data
    // the old importer owns.
    forgetScene();
    vao = VertexArray::generate();
    // Bound for the whole load, because the attribute pointers and the index buffer binding made
    // in upload are recorded in the bound vertex array.
    glBindVertexArray(vao);
    for (Buffer& buffer : buffers)
        buffer = Buffer::generate();

    bool ok = false;
    importer = files.importModel(path);
    const aiScene* imported = importer->GetScene();
    if (imported == nullptr) {
        debugTrace("Could not load " + path + ": " + importer->GetErrorString());
        noteFileFault(path, missingOrDamaged(path) + ": " + importer->GetErrorString());
    } else {
        VertexData vertices;
        // Without a usable texture for every material nothing is uploaded.
        ok = readScene(imported, vertices) && initMaterials(imported, files);
        // On failure a null scene means readScene refused the file. A texture failure leaves scene
        // set and is not reported as a damaged file here.
        if (ok) {
            upload(vertices);
        } else if (scene == nullptr) {
            debugTrace("Could not load " + path + ": the file has no node tree");
            noteFileFault(path, path + " is damaged: the file has no node tree");
        }
        if (ok && numBones == 0)
            dropImportedScene();
    }
    // Unbound so that later index buffer bindings elsewhere cannot change this model's vertex
    // array.
    glBindVertexArray(0);
    return ok;
}

bool Model::readScene(const aiScene* importedScene, VertexData& vertices)
{
    // Clears scene before the root check, so a refused file leaves it null, which is how loadMesh
    // recognises that case.
    forgetScene();
    // The model library can return a scene without a root node for a damaged
    // file; the animation and the root's inverse need one.
    if (importedScene->mRootNode == nullptr)
        return false;
    scene = importedScene;
    globalInverseTransform = importedScene->mRootNode->mTransformation;
    // Inverted once per load; poseSkeleton multiplies by it to take the root's own transformation
    // back out of every bone matrix.
    globalInverseTransform.Inverse();
    entries.resize(importedScene->mNumMeshes);

    // Running totals give each mesh its start. With meshes of 100 and 50 vertices and 60 and 20
    // triangles, the second entry gets baseVertex 100 and baseIndex 180, and the totals end at 150
    // and 240.
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    for (unsigned i = 0; i < importedScene->mNumMeshes; ++i) {
        const aiMesh* mesh = importedScene->mMeshes[i];
        entries[i].materialIndex = mesh->mMaterialIndex;
        entries[i].numIndices = triangleFaceCount(mesh) * 3;
        entries[i].baseVertex = vertexTotal;
        entries[i].baseIndex = indexTotal;
        vertexTotal += mesh->mNumVertices;
        indexTotal += entries[i].numIndices;
    }

    vertices = VertexData();
    vertices.positions.reserve(vertexTotal);
    vertices.normals.reserve(vertexTotal);
    vertices.texCoords.reserve(vertexTotal);
    // Resized where the others are only reserved: loadBones writes to vertices by absolute
    // position, while initMesh appends the rest.
    vertices.bones.resize(vertexTotal);
    vertices.indices.reserve(indexTotal);
    // The meshes must be appended in the order used for the entries above, or the recorded bases
    // would point at another mesh's data.
    for (unsigned i = 0; i < importedScene->mNumMeshes; ++i)
        initMesh(i, importedScene->mMeshes[i], vertices);
    return true;
}

// Only a skinned model walks its node tree again (the skeletal animation);
// every other model has all it draws in its buffers, entries and textures.
void Model::dropImportedScene()
{
    // The importer owns the scene, so the pointer must be cleared along with it. With scene null,
    // boneTransform skips the posing.
    importer.reset();
    scene = nullptr;
}

void Model::forgetScene()
{
    scene = nullptr;
    skeleton.clear();
    // A later scene could be allocated at the old one's address, and boneTransform would then take
    // the stale skeleton for a current one. Null forces a rebuild.
    skeletonScene = nullptr;
    entries.clear();
    boneInfo.clear();
    boneMapping.clear();
    numBones = 0;
}

void Model::initMesh(unsigned meshIndex, const aiMesh* mesh, VertexData& vertices)
{
    // Only the first texture coordinate set is used. A mesh without one gets zeros, because all
    // attributes share one vertex index and the arrays must stay equally long.
    const bool hasTexCoords = mesh->HasTextureCoords(0);
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        const aiVector3D& position = mesh->mVertices[v];
        // Only point or line meshes come without generated normals.
        const aiVector3D normal = mesh->HasNormals() ? mesh->mNormals[v] : aiVector3D();
        vertices.positions.emplace_back(position.x, position.y, position.z);
        vertices.normals.emplace_back(normal.x, normal.y, normal.z);
        if (hasTexCoords)
            vertices.texCoords.emplace_back(mesh->mTextureCoords[0][v].x,
                                            mesh->mTextureCoords[0][v].y);
        else
            vertices.texCoords.emplace_back(0.0f, 0.0f);
    }

    loadBones(meshIndex, mesh, vertices.bones);

    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        if (face.mNumIndices != 3)
            continue;
        // Indices are copied as the mesh numbers them, from 0; the draw call adds the base vertex.
        vertices.indices.insert(vertices.indices.end(), face.mIndices, face.mIndices + 3);
    }
}

// Bones are shared between meshes by name. If the first mesh names hip and knee they get 0 and 1;
// a second mesh naming knee and foot reuses 1 and adds 2. The index stored in boneMapping is also
// the position in boneInfo, and numBones equals the size of boneInfo.
void Model::loadBones(unsigned meshIndex, const aiMesh* mesh, std::vector<VertexBoneData>& bones)
{
    for (unsigned b = 0; b < mesh->mNumBones; ++b) {
        const aiBone* bone = mesh->mBones[b];
        const std::string name = bone->mName.C_Str();
        uint32_t boneIndex = 0;
        auto known = boneMapping.find(name);
        if (known == boneMapping.end()) {
            // First mesh to name the bone fixes its index and offset.
            boneIndex = numBones;
            BoneInfo info;
            info.boneOffset = bone->mOffsetMatrix;
            boneInfo.push_back(info);
            boneMapping[name] = boneIndex;
            ++numBones;
        } else {
            boneIndex = known->second;
        }

        unsigned dropped = 0;
        for (unsigned w = 0; w < bone->mNumWeights; ++w) {
            const aiVertexWeight& weight = bone->mWeights[w];
            // Checked against this mesh's own vertex count: a larger id would reach into the next
            // mesh's vertices or past the end of the array.
            if (weight.mVertexId >= mesh->mNumVertices) {
                ++dropped;
                continue;
            }
            // Vertex ids are local to the mesh, so with a baseVertex of 100 the weight for vertex
            // 7 goes to element 107.
            bones[entries[meshIndex].baseVertex + weight.mVertexId].addBoneData(boneIndex,
                                                                                weight.mWeight);
        }
        if (dropped > 0)
            debugTrace("Dropped " + std::to_string(dropped) + " weights of bone " + name +
                       " that name vertices outside its mesh of " +
                       std::to_string(mesh->mNumVertices));
    }
}

// NOTE: texture paths are used as the material stores them, relative to the
// working directory, not to the model file. The model fails only when the
// white stand-in of the last material that needed it cannot be loaded.
bool Model::initMaterials(const aiScene* importedScene, ContentReader& files)
{
    bool ok = true;
    // One slot per material, so an entry's materialIndex selects its texture directly.
    textures.resize(importedScene->mNumMaterials);
    for (unsigned i = 0; i < importedScene->mNumMaterials; ++i) {
        const aiMaterial* material = importedScene->mMaterials[i];
        textures[i].reset();

        const std::string path = materialPicturePath(material);
        if (!path.empty()) {
            auto texture = std::make_unique<Texture>(path);
            if (texture->load(files)) {
                debugTrace("Loaded texture " + path);
                textures[i] = std::move(texture);
            } else {
                debugTrace("Could not load texture " + path);
                ok = false;
            }
        }

        if (!textures[i]) {
            textures[i] = std::make_unique<Texture>(whiteTexturePath);
            ok = textures[i]->load(files);
        }
    }
    return ok;
}

// Fills the five buffers and points the vertex array's attributes at them;
// the vertex array is bound by the caller.
void Model::upload(const VertexData& vertices)
{
    // Each attribute is set right after its upload, while its buffer is still the bound one;
    // grouping the uploads first would tie every attribute to the last buffer.
    uploadBuffer(GL_ARRAY_BUFFER, buffers[positionBuffer], vertices.positions);
    floatAttribute(positionAttribute, 3, 0, 0);
    uploadBuffer(GL_ARRAY_BUFFER, buffers[texCoordBuffer], vertices.texCoords);
    floatAttribute(texCoordAttribute, 2, 0, 0);
    uploadBuffer(GL_ARRAY_BUFFER, buffers[normalBuffer], vertices.normals);
    floatAttribute(normalAttribute, 3, 0, 0);

    // Ids and weights are interleaved in one buffer, so both attributes use the size of the struct
    // as stride and differ only in their offset.
    uploadBuffer(GL_ARRAY_BUFFER, buffers[boneBuffer], vertices.bones);
    glEnableVertexAttribArray(boneIdsAttribute);
    // Bone ids stay integers in the shader, so they take the I variant.
    glVertexAttribIPointer(boneIdsAttribute, maxBonesPerVertex, GL_INT, sizeof(VertexBoneData),
                           reinterpret_cast<const void*>(offsetof(VertexBoneData, ids)));
    floatAttribute(boneWeightsAttribute, maxBonesPerVertex, sizeof(VertexBoneData),
                   offsetof(VertexBoneData, weights));

    // This binding is part of the vertex array's state, so the draw methods need only bind the
    // vertex array to get the indices.
    uploadBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[indexBuffer], vertices.indices);
}

void Model::render()
{
    glBindVertexArray(vao);
    for (const MeshEntry& entry : entries) {
        // Counted here and not in renderDepth, so the shadow pass does not add to the total.
        triangleCount += int(entry.numIndices / 3);
        drawEntry(entry);
    }
    glBindVertexArray(0);
}

void Model::renderDepth()
{
    glBindVertexArray(vao);
    for (const MeshEntry& entry : entries)
        drawEntry(entry);
    glBindVertexArray(0);
}

// Binds the entry's material texture on unit 0 and draws its slice; indices
// are mesh-local, the base vertex puts them in place.
void Model::drawEntry(const MeshEntry& entry)
{
    // An entry without a texture draws with whatever is already bound on the unit.
    if (entry.materialIndex < textures.size() && textures[entry.materialIndex])
        textures[entry.materialIndex]->bind(GL_TEXTURE0);
    // The index offset is in bytes: a baseIndex of 180 becomes 720 with four-byte indices.
    glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(entry.numIndices), GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(size_t(entry.baseIndex) * sizeof(uint32_t)),
                             GLint(entry.baseVertex));
}

// Releases the GL side only; the entries stay until forgetScene. Released objects hold the name 0,
// so calling this again does no harm.
void Model::clear()
{
    textures.clear();
    for (Buffer& buffer : buffers)
        buffer.reset();
    vao.reset();
}

void Model::boneTransform(float timeInSeconds, std::vector<aiMatrix4x4>& transforms)
{
    if (scene != nullptr) {
        float animationTime = 0.0f;
        // Only the first animation is played. Without one the time stays 0 and no joint has a
        // channel, so the bind pose results.
        if (scene->mNumAnimations > 0) {
            const aiAnimation* animation = scene->mAnimations[0];
            animationTime =
                animationTicks(timeInSeconds, animation->mDuration, animation->mTicksPerSecond);
        }
        // The tree is flattened on the first call after a load; later calls reuse the list.
        if (skeletonScene != scene)
            flattenSkeleton();
        poseSkeleton(animationTime);
    }

    // Ordered by bone index, the same index the vertices store as bone ids. A bone that no node is
    // named after keeps its initial matrix.
    transforms.resize(numBones);
    for (uint32_t i = 0; i < numBones; ++i)
        transforms[i] = boneInfo[i].finalTransformation;
}

void Model::flattenSkeleton()
{
    skeleton.clear();
    const aiAnimation* animation = scene->mNumAnimations > 0 ? scene->mAnimations[0] : nullptr;
    addSkeletonNodes(scene->mRootNode, -1, animation);
    // Kept parallel to skeleton: element i holds the global transformation of joint i.
    globalTransforms.resize(skeleton.size());
    skeletonScene = scene;
}

// Adds a node before its children, so a parent's index is always smaller than its child's. A root
// with children A and B, where A has a child C, gives the order root, A, C, B with parents -1, 0,
// 1, 0.
void Model::addSkeletonNodes(const aiNode* node, int parent, const aiAnimation* animation)
{
    const std::string name = node->mName.C_Str();
    const auto bone = boneMapping.find(name);
    const int index = int(skeleton.size());
    // The searches by name for channel and bone happen here, once per scene, so that posing needs
    // no string lookups. A bone of -1 marks a node that moves no vertices itself but still passes
    // its transformation on to its children.
    skeleton.push_back({node, animation != nullptr ? findNodeAnim(animation, name) : nullptr, parent,
                        bone != boneMapping.end() ? int(bone->second) : -1});
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        addSkeletonNodes(node->mChildren[i], index, animation);
}

void Model::poseSkeleton(float animationTime)
{
    // An aiMatrix4x4 starts as the identity, so the root's global transformation is simply its
    // local one.
    const aiMatrix4x4 rootParent;
    for (size_t i = 0; i < skeleton.size(); ++i) {
        const SkeletonNode& joint = skeleton[i];
        // Animated nodes replace their bind pose with the sampled one.
        const aiMatrix4x4& bindPose = joint.node->mTransformation;
        const aiMatrix4x4 local =
            joint.channel != nullptr ? channelTransformation(animationTime, joint.channel, bindPose) : bindPose;
        // The parent's matrix is already this call's, because parents come earlier in the list; in
        // another order it would be left over from the previous pose.
        const aiMatrix4x4& parent = joint.parent < 0 ? rootParent : globalTransforms[size_t(joint.parent)];
        globalTransforms[i] = parent * local;
        if (joint.bone >= 0) {
            BoneInfo& info = boneInfo[size_t(joint.bone)];
            // Read from right to left: the offset takes a vertex from mesh space into the bone's
            // space, the global transformation puts it where the posed bone is, and the inverse
            // removes the root's transformation. Reordering the factors changes the result.
            info.finalTransformation = globalInverseTransform * globalTransforms[i] * info.boneOffset;
        }
    }
}
