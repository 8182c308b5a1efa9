#pragma once

#include <assimp/postprocess.h>
#include <btBulletDynamicsCommon.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <string>

// Collision groups: each body belongs to one group, and a pair of bodies is
// tested for contact only when each body's group is in the other's mask.
// Ray tests run in group 1 (btBroadphaseProxy::DefaultFilter), which only the
// floor's mask holds, so a ray with the default filter hits the floor alone.
enum CollisionGroup : int {
    GroupRay = 1,
    GroupLevel = 2,      // floor and walls
    GroupPlayer = 4,
    GroupEnemy = 8,
    GroupItem = 16,
    GroupProjectile = 32, // books, traps (placed and preview) and trap areas
    GroupBrain = 64,
};

// What each family of bodies can touch.
constexpr int playerCollisionMask = GroupLevel | GroupEnemy | GroupItem | GroupBrain;              // 90
constexpr int enemyCollisionMask = GroupLevel | GroupPlayer | GroupProjectile | GroupBrain;        // 102
constexpr int brainCollisionMask = GroupPlayer | GroupEnemy | GroupProjectile;                     // 44
constexpr int itemCollisionMask = GroupPlayer;                                                     // 4
constexpr int bookCollisionMask = GroupLevel | GroupEnemy;                                         // 10
constexpr int trapCollisionMask = GroupLevel | GroupProjectile | GroupBrain;                       // 98
constexpr int trapAreaCollisionMask = GroupEnemy;                                                  // 8
constexpr int wallsCollisionMask = GroupLevel | GroupPlayer | GroupEnemy | GroupItem | GroupProjectile;    // 62
constexpr int floorCollisionMask = wallsCollisionMask | GroupRay;                                  // 63

// One internal physics step of a fixed 1/60 s at most per frame: slow frames
// slow the world down instead of stepping it several times.
constexpr int maxPhysicsSubSteps = 1;
constexpr float physicsStep = 1.0f / 60.0f; // seconds

// The level meshes, read again here as triangle soups for the static bodies,
// with triangulation as the only import step.
extern const std::string wallsMeshPath;
extern const std::string floorMeshPath;
constexpr unsigned levelImportFlags = aiProcess_Triangulate;

struct aiScene;

// What makes an imported level mesh unfit for collision: a face without an
// index or with more than three, or an index past its mesh's vertices (the
// model library does not promise either). Empty for a sound mesh.
std::string levelMeshFault(const aiScene& scene);

// The collision shape of one level piece: a bounding-volume tree over every
// three-index face of every mesh, with the edge information that lets bodies
// slide over inner edges. A scene that is null, damaged or without a
// triangle gives an empty shape, which touches nothing, and a trace line
// that names `path`.
btCollisionShape* createLevelShape(const aiScene* scene, const std::string& path);

// Deletes a shape together with what it uses but does not own (a level
// shape's triangles and edge information).
void deleteCollisionShape(btCollisionShape* shape);

// The game's rigid-body world: one dynamics world, one factory per family of
// bodies, and the contact dispatch that turns every processed contact point
// into onCollision calls on the two objects involved. Owns the world, every
// body, motion state and shape; bodies point back to their objects through
// their user pointers.
class PhysicsWorld {
public:
    // Builds the world with gravity, registers the wireframe drawer (with its
    // GL objects when a context is current) and installs the contact dispatch.
    PhysicsWorld();
    // Tears the world down unless exitPhysics already has.
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Releases every body, motion state, shape and part of the world, and the
    // wireframe drawer's GL objects. NOTE: the parts stay raw pointers with
    // explicit steps: bodies and shapes go before the world that holds them,
    // and exitPhysics may run before the destructor, which then finds nothing.
    void exitPhysics();

    // Every factory but createTrapAreaBody returns a body whose user pointer
    // is still null; the caller sets it to the object it builds.
    btRigidBody* createPlayerBody();
    btRigidBody* createEnemyBody(float halfX, float halfY, float halfZ);
    btRigidBody* createBrainBody();
    // Placed 1 unit above the translation of the killed enemy's model matrix.
    btRigidBody* createItemBody(glm::mat4 modelMatrix);
    // Starts at `start` with the velocity (start − reference) × speed: a
    // positive speed flies away from the reference, a negative one towards it.
    btRigidBody* createBookBody(glm::vec3 start, glm::vec3 reference, float speed);
    btRigidBody* createTrapBody();
    // A sphere of the trap type's area radius (world units) whose contacts
    // reach the trap's object.
    btRigidBody* createTrapAreaBody(glm::vec3 position, btRigidBody* trapBody, float radius);
    btRigidBody* createWallsBody();
    btRigidBody* createFloorBody();
    // A static triangle-mesh body of the level from an OBJ file; the walls and
    // the floor differ only in file and mask.
    btRigidBody* createLevelBody(const std::string& path, int mask);

    // Takes the body out of the world and deletes it with its motion state;
    // its shape stays until exitPhysics. A body not in the world is ignored.
    void removeBody(btRigidBody* body);

    btDefaultCollisionConfiguration* collisionConfiguration = nullptr;
    btCollisionDispatcher* dispatcher = nullptr;
    btDbvtBroadphase* broadphase = nullptr;
    btSequentialImpulseConstraintSolver* solver = nullptr;
    btDiscreteDynamicsWorld* dynamicsWorld = nullptr;
    btAlignedObjectArray<btCollisionShape*> collisionShapes;
    int mapMask = 0;
    int playerMask = 0;
    int enemyMask = 0;
    int itemMask = 0;
    int projectileMask = 0; // shared by books, traps and trap areas
    int brainMask = 0;

private:
    // How a box or sphere body is built and filed; see the factories.
    struct BodyDescription {
        btCollisionShape* shape;
        btScalar mass;
        btVector3 origin;
        int collisionFlags;  // added to the body's own
        bool lockRotation;   // angular factor 0: only the game turns it
        bool neverSleep;     // sleeping thresholds 0
        int group;
        int mask;
    };
    btRigidBody* addBody(const BodyDescription& description);
};

// The contact dispatch installed as gContactProcessedCallback: tells the
// object of the first body, then that of the second, about the other's kind
// (0 for a body without an object) and the contact point on the first body.
bool dispatchContact(btManifoldPoint& contactPoint, void* body0, void* body1);

// Transform exchange between a body and its object's model matrix (column-
// major, rotation in the upper 3×3, origin in the last column). Writing
// changes the body's world transform in place and leaves its motion state and
// velocities alone.
glm::mat4 bodyWorldMatrix(const btRigidBody* body);
void setBodyWorldMatrix(btRigidBody* body, const glm::mat4& matrix);
