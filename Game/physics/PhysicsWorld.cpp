/*
 * Runs the game's rigid-body simulation: builds the world, gives each family of bodies its shape,
 * mass and contact mask, and reports contacts to the game objects. Box and sphere bodies go
 * through addBody, while level meshes are imported, checked and turned into triangle shapes by
 * createLevelShape. During a step Bullet calls smoothLevelEdges for added contacts and
 * dispatchContact for processed ones; the constructor installs both as process-wide callbacks.
 * Shapes are gathered in collisionShapes and outlive their bodies, so teardown deletes bodies
 * first, then shapes, then the parts of the world.
 */
#include "physics/PhysicsWorld.hpp"

#include "base/ContentPaths.hpp"
#include "base/DebugTrace.hpp"
#include "content/ContentManifest.hpp"
#include "physics/BulletDebug.hpp"
#include "scene/SceneObject.hpp"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <glm/gtc/type_ptr.hpp>

#include <cstdint>
#include <memory>

// Built during static initialisation, so no static initialiser in another source file may rely on
// these two strings.
const std::string wallsMeshPath = modelPath(wallsModelFile);
const std::string floorMeshPath = modelPath(floorModelFile);

namespace {

const btVector3 gravity(0.0f, -10.0f, 0.0f); // world units per second²
const btVector3 noGravity(0.0f, 0.0f, 0.0f);

constexpr btScalar playerMass = 80.0f;
constexpr btScalar enemyMass = 5000.0f;
constexpr btScalar bookMass = 1.0f;
constexpr btScalar trapMass = 1.0f;
constexpr btScalar staticMass = 0.0f;

const btVector3 playerHalfExtents(0.25f, 1.0f, 0.25f);
const btVector3 brainHalfExtents(2.0f, 1.25f, 2.5f);
const btVector3 itemHalfExtents(0.5f, 2.0f, 0.5f);
const btVector3 bookHalfExtents(0.1f, 0.1f, 0.1f);
const btVector3 trapHalfExtents(0.5f, 2.0f, 0.5f);

const btVector3 playerStart(0.0f, 10.0f, 0.0f);
const btVector3 enemyStart(0.0f, 1.0f, 0.0f);
const btVector3 brainStart(0.0f, 1.25f, 0.0f);
const btVector3 trapStart(0.0f, 20.0f, 0.0f); // out of the way until the preview follows the aim
constexpr float itemLift = 1.0f;              // above the killed enemy's model origin

constexpr btScalar levelFriction = 1.5f;
constexpr btScalar levelRestitution = 0.0f;

// Bullet tests this flag before it calls the contact-added callback, here smoothLevelEdges. The
// contact-processed callback does not depend on it, so enemies, created with flags 0, still reach
// dispatchContact.
constexpr int reportContacts = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
constexpr int sensorContacts =
    btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;

btVector3 toBullet(const glm::vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

// The broadphase filter takes the low 16 bits of a mask.
int filterMask(int mask)
{
    return static_cast<int16_t>(mask);
}

// Why one face of a level mesh cannot be read, or empty when it can: after
// triangulation a face is a point, a line or a triangle, and each of its
// indices names a vertex of its own mesh.
std::string faceFault(const aiMesh& mesh, unsigned meshIndex, unsigned faceIndex)
{
    const aiFace& face = mesh.mFaces[faceIndex];
    const std::string where = "face " + std::to_string(faceIndex) + " of mesh " + std::to_string(meshIndex);
    if (face.mNumIndices == 0 || face.mNumIndices > 3)
        return where + " has " + std::to_string(face.mNumIndices) + " vertices";
    if (face.mIndices == nullptr)
        return where + " has no index list";
    for (unsigned i = 0; i < face.mNumIndices; ++i) {
        // An index equal to the vertex count is already out of range: with 8 vertices the last
        // valid index is 7.
        if (face.mIndices[i] >= mesh.mNumVertices || mesh.mVertices == nullptr)
            return where + " names vertex " + std::to_string(face.mIndices[i]) + " of " +
                   std::to_string(mesh.mNumVertices);
    }
    return "";
}

// A sound level mesh as a soup of triangles: every three-index face of every
// mesh, in file order, without merging shared vertices; points and lines are
// left out.
std::unique_ptr<btTriangleMesh> levelTriangles(const aiScene& scene)
{
    // The first flag asks for 32-bit indices, the second for four-component vertices. Since each
    // triangle adds three vertices of its own, 16-bit indices would run out after 21,845
    // triangles.
    auto triangles = std::make_unique<btTriangleMesh>(true, true);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != 3)
                continue;
            const aiVector3D& v0 = mesh.mVertices[face.mIndices[0]];
            const aiVector3D& v1 = mesh.mVertices[face.mIndices[1]];
            const aiVector3D& v2 = mesh.mVertices[face.mIndices[2]];
            triangles->addTriangle(btVector3(v0.x, v0.y, v0.z), btVector3(v1.x, v1.y, v1.z),
                                   btVector3(v2.x, v2.y, v2.z), false);
        }
    }
    return triangles;
}

// NOTE: enemies are moved by rewriting their transform, so their boxes sink a
// little into a slope every frame. Where that box slides over an edge between
// two floor triangles, the contact can come out as if the edge were a wall and
// hold the enemy for good. Bending such contacts back onto the triangle's face
// lets every body slide over the level's inner edges.
bool smoothLevelEdges(btManifoldPoint& contactPoint, const btCollisionObjectWrapper* first, int firstPart,
                      int firstIndex, const btCollisionObjectWrapper* second, int secondPart, int secondIndex)
{
    // Bullet may pass the level's triangle on either side, and btAdjustInternalEdgeContacts
    // expects it first, with its own part and triangle index; hence the swapped arguments in the
    // second branch.
    if (first->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(contactPoint, first, second, firstPart, firstIndex);
    else if (second->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(contactPoint, second, first, secondPart, secondIndex);
    return false;
}

// The user pointer is a void*, so it must have been stored as a SceneObject* for this cast to be
// valid. A body without an object gives null.
SceneObject* objectOf(void* collisionObject)
{
    return static_cast<SceneObject*>(static_cast<btCollisionObject*>(collisionObject)->getUserPointer());
}

} // namespace

PhysicsWorld::PhysicsWorld()
{
    // The world keeps plain pointers to these four parts, so they are created before it and must
    // outlive it.
    collisionConfiguration = new btDefaultCollisionConfiguration();
    dispatcher = new btCollisionDispatcher(collisionConfiguration);
    broadphase = new btDbvtBroadphase();
    solver = new btSequentialImpulseConstraintSolver();
    dynamicsWorld = new btDiscreteDynamicsWorld(dispatcher, broadphase, solver, collisionConfiguration);
    dynamicsWorld->setGravity(gravity);
    // The F12 wireframes: drawing stays off until the frame switches it on.
    bulletDebug.createResources();
    dynamicsWorld->setDebugDrawer(&bulletDebug);
    gContactProcessedCallback = dispatchContact;
    gContactAddedCallback = smoothLevelEdges;
}

PhysicsWorld::~PhysicsWorld()
{
    if (dynamicsWorld != nullptr)
        exitPhysics();
}

void PhysicsWorld::exitPhysics()
{
    // Runs backwards because removal moves the last object into the freed slot; going forwards
    // would skip that one. The motion state is fetched through the body, so it has to go before
    // the body does.
    for (int i = dynamicsWorld->getNumCollisionObjects() - 1; i >= 0; --i) {
        btCollisionObject* object = dynamicsWorld->getCollisionObjectArray()[i];
        btRigidBody* rigidBody = btRigidBody::upcast(object);
        if (rigidBody != nullptr)
            delete rigidBody->getMotionState();
        dynamicsWorld->removeCollisionObject(object);
        delete object;
    }
    // Shapes of bodies already taken out by removeBody are still listed here. Each entry is
    // deleted once, so one shape must never be given to two bodies.
    for (int i = 0; i < collisionShapes.size(); ++i) {
        deleteCollisionShape(collisionShapes[i]);
        collisionShapes[i] = nullptr;
    }
    delete dynamicsWorld;
    dynamicsWorld = nullptr;
    delete solver;
    solver = nullptr;
    delete broadphase;
    broadphase = nullptr;
    delete dispatcher;
    dispatcher = nullptr;
    delete collisionConfiguration;
    collisionConfiguration = nullptr;
    collisionShapes.clear();
    // The drawer outlives the world, but its GL objects go while the context still exists.
    bulletDebug.releaseResources();
}

btRigidBody* PhysicsWorld::addBody(const BodyDescription& description)
{
    collisionShapes.push_back(description.shape);

    btTransform start;
    start.setIdentity();
    start.setOrigin(description.origin);

    btVector3 localInertia(0.0f, 0.0f, 0.0f);
    if (description.mass != staticMass)
        description.shape->calculateLocalInertia(description.mass, localInertia);

    auto* motionState = new btDefaultMotionState(start);
    btRigidBody::btRigidBodyConstructionInfo info(description.mass, motionState, description.shape,
                                                  localInertia);
    auto* body = new btRigidBody(info);
    // Added to the existing flags, not assigned: the constructor has already marked a body of mass
    // 0 as static, and that mark must survive.
    body->setCollisionFlags(body->getCollisionFlags() | description.collisionFlags);
    if (description.lockRotation)
        body->setAngularFactor(0.0f);
    // A body falls asleep only when its speed is below the threshold, and no speed is below 0.
    if (description.neverSleep)
        body->setSleepingThresholds(0.0f, 0.0f);

    dynamicsWorld->addRigidBody(body, description.group, filterMask(description.mask));
    return body;
}

btRigidBody* PhysicsWorld::createPlayerBody()
{
    playerMask = playerCollisionMask;
    return addBody({new btBoxShape(playerHalfExtents), playerMass, playerStart, reportContacts,
                    true, true, GroupPlayer, playerMask});
}

btRigidBody* PhysicsWorld::createEnemyBody(float halfX, float halfY, float halfZ)
{
    enemyMask = enemyCollisionMask;
    return addBody({new btBoxShape(btVector3(halfX, halfY, halfZ)), enemyMass, enemyStart, 0,
                    true, true, GroupEnemy, enemyMask});
}

btRigidBody* PhysicsWorld::createBrainBody()
{
    brainMask = brainCollisionMask;
    return addBody({new btBoxShape(brainHalfExtents), staticMass, brainStart, reportContacts,
                    true, true, GroupBrain, brainMask});
}

// The fourth column of the matrix is its translation. For a model origin at height 3 the box
// centre lies at 4, and with a half height of 2 the box spans 2 to 6.
btRigidBody* PhysicsWorld::createItemBody(glm::mat4 modelMatrix)
{
    itemMask = itemCollisionMask;
    const btVector3 origin = toBullet(glm::vec3(modelMatrix[3])) + btVector3(0.0f, itemLift, 0.0f);
    return addBody({new btBoxShape(itemHalfExtents), staticMass, origin, reportContacts,
                    false, true, GroupItem, itemMask});
}

btRigidBody* PhysicsWorld::createBookBody(glm::vec3 start, glm::vec3 reference, float speed)
{
    projectileMask = bookCollisionMask;
    btRigidBody* body = addBody({new btBoxShape(bookHalfExtents), bookMass, toBullet(start),
                                 reportContacts, false, true, GroupProjectile, projectileMask});
    // The difference is not normalised, so distance counts too: points 2 units apart with speed 10
    // give 20 units per second.
    body->setLinearVelocity(toBullet((start - reference) * speed));
    return body;
}

// The non-zero mass matters although the trap neither falls nor gets pushed: Bullet reports no
// contacts between two static bodies, and the level and the brain are static.
btRigidBody* PhysicsWorld::createTrapBody()
{
    projectileMask = trapCollisionMask;
    btRigidBody* body = addBody({new btBoxShape(trapHalfExtents), trapMass, trapStart,
                                 sensorContacts, false, true, GroupProjectile, projectileMask});
    // After adding, or the world would give the body its own gravity.
    body->setGravity(noGravity);
    return body;
}

// Catches the enemies that the trap's own body misses, as trapCollisionMask leaves out GroupEnemy.
// The user pointer is copied once, so the caller must set the trap's before calling this.
btRigidBody* PhysicsWorld::createTrapAreaBody(glm::vec3 position, btRigidBody* trapBody, float radius)
{
    projectileMask = trapAreaCollisionMask;
    btRigidBody* body = addBody({new btSphereShape(radius), trapMass, toBullet(position),
                                 sensorContacts, false, true, GroupProjectile, projectileMask});
    body->setGravity(noGravity);
    body->setUserPointer(trapBody->getUserPointer());
    return body;
}

btRigidBody* PhysicsWorld::createWallsBody()
{
    return createLevelBody(wallsMeshPath, wallsCollisionMask);
}

btRigidBody* PhysicsWorld::createFloorBody()
{
    return createLevelBody(floorMeshPath, floorCollisionMask);
}

btRigidBody* PhysicsWorld::createLevelBody(const std::string& path, int mask)
{
    Assimp::Importer importer;
    // The importer takes ownership of the handler and also owns the scene it reads. Both go at the
    // end of this method, which is fine for the shape because addTriangle copies the vertices.
    importer.SetIOHandler(new ManifestCheckedFiles());
    // NOTE: the scene loads the same file as a model first, so a failure here
    // means the file changed since; the level piece then has no collision
    // rather than a broken tree.
    btCollisionShape* shape = createLevelShape(importer.ReadFile(path, levelImportFlags), path);
    collisionShapes.push_back(shape);

    btTransform start;
    start.setIdentity();
    auto* motionState = new btDefaultMotionState(start);
    btRigidBody::btRigidBodyConstructionInfo info(staticMass, motionState, shape);
    info.m_friction = levelFriction;
    info.m_restitution = levelRestitution;
    auto* body = new btRigidBody(info);
    // Lets smoothLevelEdges see every contact with the level.
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);

    mapMask = mask;
    dynamicsWorld->addRigidBody(body, GroupLevel, filterMask(mapMask));
    return body;
}

void PhysicsWorld::removeBody(btRigidBody* body)
{
    // Compares addresses without dereferencing the argument, so null or a body not in the list
    // simply matches nothing. The shape stays in collisionShapes.
    for (int i = dynamicsWorld->getNumCollisionObjects() - 1; i >= 0; --i) {
        btRigidBody* candidate = btRigidBody::upcast(dynamicsWorld->getCollisionObjectArray()[i]);
        if (candidate == nullptr || candidate != body)
            continue;
        delete candidate->getMotionState();
        dynamicsWorld->removeCollisionObject(candidate);
        delete candidate;
    }
}

// Has to pass before levelTriangles runs, which follows the mesh, face and index pointers without
// checks. The first fault found ends the search.
std::string levelMeshFault(const aiScene& scene)
{
    if (scene.mNumMeshes > 0 && scene.mMeshes == nullptr)
        return "the scene has no mesh list";
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh* mesh = scene.mMeshes[m];
        if (mesh == nullptr || (mesh->mNumFaces > 0 && mesh->mFaces == nullptr))
            return "mesh " + std::to_string(m) + " has no face list";
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            std::string fault = faceFault(*mesh, m, f);
            if (!fault.empty())
                return fault;
        }
    }
    return "";
}

btCollisionShape* createLevelShape(const aiScene* scene, const std::string& path)
{
    std::string fault = scene == nullptr ? "the file could not be imported" : levelMeshFault(*scene);
    std::unique_ptr<btTriangleMesh> triangles;
    if (fault.empty()) {
        triangles = levelTriangles(*scene);
        // A mesh of only points and lines passes the fault check but leaves nothing to build a
        // tree from.
        if (triangles->getNumTriangles() == 0)
            fault = "it has no triangle";
    }
    if (!fault.empty()) {
        debugTrace("Level mesh " + path + " has no collision: " + fault + ".");
        return new btEmptyShape();
    }
    // The shape stores only pointers to the triangles and the edge map, so release() hands the
    // triangles over until deleteCollisionShape frees them. smoothLevelEdges depends on this edge
    // map.
    auto* shape = new btBvhTriangleMeshShape(triangles.release(), true, true);
    btGenerateInternalEdgeInfo(shape, new btTriangleInfoMap());
    return shape;
}

// A level shape holds its triangles without owning them; they go with it.
void deleteCollisionShape(btCollisionShape* shape)
{
    // Both pointers must be read before the shape is deleted, as it is the only way to reach them.
    // For other shapes they stay null, and deleting null does nothing.
    btStridingMeshInterface* triangles = nullptr;
    btTriangleInfoMap* edges = nullptr;
    if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        auto* mesh = static_cast<btBvhTriangleMeshShape*>(shape);
        triangles = mesh->getMeshInterface();
        edges = mesh->getTriangleInfoMap();
    }
    delete shape;
    delete triangles;
    delete edges;
}

// A lasting touch is reported again in each step and for each contact point, so a box resting on
// four points can cause four calls per step. This runs inside the step while Bullet still uses the
// contact, so handlers must not remove bodies here.
bool dispatchContact(btManifoldPoint& contactPoint, void* body0, void* body1)
{
    SceneObject* first = objectOf(body0);
    SceneObject* second = objectOf(body1);
    const btVector3& onFirst = contactPoint.m_positionWorldOnA;
    const glm::vec3 position(onFirst.x(), onFirst.y(), onFirst.z());
    if (first != nullptr)
        first->onCollision(second != nullptr ? second->kind : 0, position);
    if (second != nullptr)
        second->onCollision(first != nullptr ? first->kind : 0, position);
    return false;
}

glm::mat4 bodyWorldMatrix(const btRigidBody* body)
{
    // Left unset because getOpenGLMatrix writes all 16 elements. Passing glm's floats directly
    // requires a Bullet build with single-precision btScalar.
    glm::mat4 matrix;
    body->getWorldTransform().getOpenGLMatrix(glm::value_ptr(matrix));
    return matrix;
}

// The upper 3×3 part is taken over unchanged as the body's rotation, so the matrix must not
// contain scale.
void setBodyWorldMatrix(btRigidBody* body, const glm::mat4& matrix)
{
    body->getWorldTransform().setFromOpenGLMatrix(glm::value_ptr(matrix));
}
