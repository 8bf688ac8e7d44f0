// An instance's body: the library body, where the instance stands on it, and its fixtures as
// scripts number them.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <map>

class CPhysicsWorld;

class CPhysicsObject {
public:
    CPhysicsObject(CPhysicsWorld* world, b2Body* body, b2Vec2 offset, int32_t categorySlot)
        : m_world(world), m_body(body), m_offset(offset), m_previous(body->GetPosition()), m_category(categorySlot) {}

    CPhysicsWorld* World() const { return m_world; }
    b2Body* Body() const { return m_body; }
    b2Vec2 Offset() const { return m_offset; }
    b2Vec2 Previous() const { return m_previous; }
    void StorePrevious() { m_previous = m_body->GetPosition(); }
    int32_t CategorySlot() const { return m_category; }

    int32_t AddFixture(b2Fixture* fixture);
    bool RemoveFixture(int32_t id);
    b2Fixture* FindFixture(int32_t id) const;
    // Destroys the body in its world (joint records go with it).
    void Destroy();

    void SetLinearVelocity(b2Vec2 v);
    void SetPosition(b2Vec2 p);
    void SetRotation(float degrees);
    void SetAngularVelocity(float degreesPerSecond);
    void ApplyForce(b2Vec2 point, b2Vec2 force);
    void ApplyImpulse(b2Vec2 point, b2Vec2 impulse);
    void ApplyLocalForce(b2Vec2 point, b2Vec2 force);
    void ApplyLocalImpulse(b2Vec2 point, b2Vec2 impulse);
    void ApplyTorque(float torque);
    void ApplyAngularImpulse(float impulse);
    // False (with a report) when the values would break the body's mass.
    bool SetMassProperties(float mass, b2Vec2 centre, float inertia);

private:
    CPhysicsWorld* m_world;
    b2Body* m_body;
    b2Vec2 m_offset;
    b2Vec2 m_previous;
    int32_t m_category;
    int32_t m_nextFixture = 0;
    std::map<int32_t, b2Fixture*> m_fixtures;
};

// Overlap of the instance's fixtures placed at (x, y, angle) with the other's at their place.
bool PhysicsObject_TestOverlap(const CPhysicsObject* a, b2Vec2 position, float angle, const CPhysicsObject* b);
