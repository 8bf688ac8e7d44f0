// A room's physics world: a Box2D world tied to the room's instances. The world replaces the
// motion phase of the frame while its room is current, and its contacts become the frame's
// collision events.
#pragma once

#include "Needs.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

struct CInstance;
class CPhysicsObject;
class CPhysicsFixture;
class PhysicsParticleSystem;

constexpr float kPhysicsPi = 3.1415927f;
inline float Physics_ToRadians(float degrees) { return degrees * kPhysicsPi / 180.0f; }
inline bool Physics_Finite(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline float Physics_ToDegrees(float radians) { return radians * 180.0f / kPhysicsPi; }

// Our collision filter: 32-bit category and mask, which Box2D's 16-bit filter cannot hold.
// Each fixture owns one through its user data; the world's contact filter decides on it.
struct PhysicsFixtureFilter {
    uint32_t category = 1;
    uint32_t mask = 0xFFFF;
    int16_t group = 0;
};
PhysicsFixtureFilter* Physics_FilterOf(const b2Fixture* fixture);
// Same rule as the library's own filter, on 32 bits.
bool Physics_ShouldCollide(const PhysicsFixtureFilter& a, const PhysicsFixtureFilter& b);

struct PhysicsContactRecord {
    static constexpr int kMaxManifolds = 8;
    int32_t manifoldCount = 0;
    b2Fixture* fixtureA = nullptr;
    b2Fixture* fixtureB = nullptr;
    b2Manifold manifolds[kMaxManifolds];
    b2WorldManifold worldManifolds[kMaxManifolds];
};

// Records of the frame; the array is reused from frame to frame and grows by 10.
class PhysicsContactStack {
public:
    PhysicsContactStack() { m_records.reserve(10); }
    PhysicsContactRecord* Find(const b2Fixture* a, const b2Fixture* b);
    PhysicsContactRecord& Push(b2Fixture* a, b2Fixture* b);
    bool Pop(PhysicsContactRecord* out);
    int32_t Count() const { return m_count; }
    void Forget(const b2Fixture* fixture);

private:
    struct PairHash {
        size_t operator()(const std::pair<const void*, const void*>& p) const {
            return std::hash<const void*>()(p.first) * 31 ^ std::hash<const void*>()(p.second);
        }
    };
    static std::pair<const void*, const void*> Key(const b2Fixture* a, const b2Fixture* b) {
        return a < b ? std::make_pair<const void*, const void*>(a, b) : std::make_pair<const void*, const void*>(b, a);
    }

    std::vector<PhysicsContactRecord> m_records;
    int32_t m_count = 0;
    // The frame's records by fixture pair: one lookup per solved contact, however many records.
    std::unordered_map<std::pair<const void*, const void*>, int32_t, PairHash> m_index;
};

struct PhysicsCategorySlot {
    int32_t objectIndex = -1;
    uint32_t category = 0;
    uint32_t mask = 0;
};

class CPhysicsWorld {
public:
    CPhysicsWorld(float scale, int32_t updateSpeed);
    ~CPhysicsWorld();
    CPhysicsWorld(const CPhysicsWorld&) = delete;
    CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;

    b2World& World() { return *m_world; }
    float Scale() const { return m_scale; }
    void SetScale(float scale) { m_scale = scale; }
    int32_t UpdateSpeed() const { return m_updateSpeed; }
    void SetUpdateSpeed(int32_t speed) { m_updateSpeed = speed; }
    int32_t Iterations() const { return m_iterations; }
    void SetIterations(int32_t n) { m_iterations = n; }
    bool Paused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }

    void SetGravity(float x, float y);
    // The frame's physics phase; active is the room's active list (path stepping and
    // destroyed instances are the caller's, see PhysicsWorld_Step).
    void Step(int32_t frameRate);
    void RecordContact(b2Contact* contact);

    int32_t GetContactPointCount(const CInstance* instance) const;
    bool GetContactPoint(const CInstance* instance, int32_t n, float* x, float* y) const;
    bool GetContactNormal(const CInstance* instance, int32_t n, float* x, float* y) const;
    const PhysicsContactRecord* CurrentContact() const { return m_current; }

    // Binding of a fixture definition to an instance: the fixture id, or -1.
    int32_t BindFixture(CPhysicsFixture* fixture, CInstance* instance, float ox, float oy, bool instanceOffset);
    int32_t AssignCollisionCategory(int32_t objectIndex);
    const PhysicsCategorySlot& Category(int32_t slot) const { return m_categories[slot]; }

    // Fixture and body removal through the world, so our filters and the contact records follow.
    void DestroyFixture(b2Body* body, b2Fixture* fixture);
    void DestroyBody(b2Body* body);
    // Blanks the fixture in every contact record of the frame.
    void ForgetFixture(const b2Fixture* fixture);
    b2Fixture* CreateFixture(b2Body* body, const b2FixtureDef& def);
    void Refilter();

    // The world's particles, made on first use.
    PhysicsParticleSystem& Particles();

private:
    struct Listener;
    struct Filter;
    bool BelongsToCurrent(const CInstance* instance, int32_t n, const b2WorldManifold** wm, int32_t* index) const;

    PhysicsContactStack m_contacts;
    PhysicsContactRecord m_currentRecord;
    const PhysicsContactRecord* m_current = nullptr;
    std::unique_ptr<b2World> m_world;
    std::unique_ptr<Listener> m_listener;
    std::unique_ptr<Filter> m_filter;
    std::unique_ptr<PhysicsParticleSystem> m_particles;
    int32_t m_updateSpeed;
    int32_t m_iterations = 10;
    float m_scale;
    bool m_paused = false;
    PhysicsCategorySlot m_categories[32];
};

// Hooks onto the instances' events and the collision pairs; installed with the built-ins, and
// replaceable by tests.
#define PHYSICS_SERVICES(NEED, OBSERVER)                                                               \
    /* Calls visit(other) for each object that shares a collision event with object (other ≥ 0). */    \
    NEED(void, partners, (int32_t object, void (*visit)(int32_t other, void* context), void* context)) \
    NEED(void, collision, (CInstance* self, CInstance* other))                                         \
    /* Frames per second of the global game-speed clock. */                                            \
    NEED(double, clockRate, ())
struct PhysicsServices {
    PHYSICS_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
PhysicsServices& Physics_Services();

// The instance's body record (or null).
CPhysicsObject* Physics_ObjectOf(const CInstance* instance);
