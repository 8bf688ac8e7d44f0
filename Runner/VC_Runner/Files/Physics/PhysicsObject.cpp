/*
 * Carries out what scripts ask of one body and keeps the numbers they use for its fixtures. The
 * setters and force calls drop values that are not finite before they reach the library, and those
 * that set a motion or a place also wake the body. Destroy ends the body's use: afterwards Body()
 * is null, and the calls that move or push it must not be made.
 */
#include "PhysicsObject.h"

#include <cmath>

#include "Code_Error.h"
#include "PhysicsJoint.h"
#include "PhysicsWorld_Class.h"


// A number is used up even when the fixture is null or belongs to another body; FindFixture then
// returns null for it. The pointer is only compared with the body's list, not read through.
int32_t CPhysicsObject::AddFixture(b2Fixture* fixture) {
    int32_t id = m_nextFixture++;
    if (!fixture) return id;
    for (b2Fixture* f = m_body->GetFixtureList(); f; f = f->GetNext())
        if (f == fixture) {
            m_fixtures[id] = fixture;
            break;
        }
    return id;
}

b2Fixture* CPhysicsObject::FindFixture(int32_t id) const {
    auto found = m_fixtures.find(id);
    return found == m_fixtures.end() ? nullptr : found->second;
}

// The number is not given out again, as m_nextFixture only grows.
bool CPhysicsObject::RemoveFixture(int32_t id) {
    auto found = m_fixtures.find(id);
    if (found == m_fixtures.end() || !found->second) return false;
    m_world->DestroyFixture(m_body, found->second);
    m_fixtures.erase(found);
    return true;
}

void CPhysicsObject::Destroy() {
    if (m_body) {
        // Must come before DestroyBody, which frees the attached joints and would leave their
        // records pointing at them.
        PhysicsJoint_DeleteForBody(m_body);
        m_world->DestroyBody(m_body);
    }
    m_body = nullptr;
    m_fixtures.clear();
}

void CPhysicsObject::SetLinearVelocity(b2Vec2 v) {
    if (!Physics_Finite(v)) return;
    bool moving = v.x != 0 || v.y != 0;
    // The library ignores velocity on a static body, so the first real movement makes it
    // kinematic. It stays kinematic when the velocity returns to zero.
    if (moving && m_body->GetType() == b2_staticBody) m_body->SetType(b2_kinematicBody);
    if (m_body->GetType() != b2_staticBody) m_body->SetLinearVelocity(v);
    m_body->SetAwake(true);
}

void CPhysicsObject::SetPosition(b2Vec2 p) {
    if (!Physics_Finite(p)) return;
    m_body->SetTransform(p, m_body->GetAngle());
    m_body->SetAwake(true);
}

void CPhysicsObject::SetRotation(float degrees) {
    float radians = Physics_ToRadians(degrees);
    if (!std::isfinite(radians)) return;
    m_body->SetTransform(m_body->GetPosition(), radians);
    m_body->SetAwake(true);
}

void CPhysicsObject::SetAngularVelocity(float degreesPerSecond) {
    float w = Physics_ToRadians(degreesPerSecond);
    if (!std::isfinite(w)) return;
    // Unlike a linear velocity, a spin does not turn a static body into a kinematic one.
    if (m_body->GetType() != b2_staticBody) m_body->SetAngularVelocity(w);
    m_body->SetAwake(true);
}

void CPhysicsObject::ApplyForce(b2Vec2 point, b2Vec2 force) {
    if (m_body->GetType() != b2_dynamicBody || !Physics_Finite(point) || !Physics_Finite(force)) return;
    m_body->ApplyForce(force, point, true);
}

void CPhysicsObject::ApplyImpulse(b2Vec2 point, b2Vec2 impulse) {
    if (m_body->GetType() != b2_dynamicBody || !Physics_Finite(point) || !Physics_Finite(impulse)) return;
    m_body->ApplyLinearImpulse(impulse, point, true);
}

void CPhysicsObject::ApplyLocalForce(b2Vec2 point, b2Vec2 force) {
    // The point is turned and moved, the force only turned. For a body at (5, 0) turned by 90
    // degrees, point (1, 0) becomes (5, 1) and force (1, 0) becomes (0, 1).
    ApplyForce(m_body->GetWorldPoint(point), m_body->GetWorldVector(force));
}

void CPhysicsObject::ApplyLocalImpulse(b2Vec2 point, b2Vec2 impulse) {
    ApplyImpulse(m_body->GetWorldPoint(point), m_body->GetWorldVector(impulse));
}

void CPhysicsObject::ApplyTorque(float torque) {
    if (m_body->GetType() != b2_dynamicBody || !std::isfinite(torque)) return;
    m_body->ApplyTorque(torque, true);
}

void CPhysicsObject::ApplyAngularImpulse(float impulse) {
    if (m_body->GetType() != b2_dynamicBody || !std::isfinite(impulse)) return;
    m_body->ApplyAngularImpulse(impulse, true);
}

bool CPhysicsObject::SetMassProperties(float mass, b2Vec2 centre, float inertia) {
    // The library requires a positive inertia about the centre of mass once the mass is taken
    // off: inertia must exceed mass × |centre|².
    b2MassData data;
    data.mass = mass;
    data.center = centre;
    data.I = inertia;
    bool usable = std::isfinite(mass) && Physics_Finite(centre) && std::isfinite(inertia);
    // The library also replaces a mass of zero or less by 1, so the test uses the same number.
    // Mass 2 with its centre at (1, 0) needs an inertia above 2: 3 passes, 2 is refused.
    float m = mass > 0 ? mass : 1.0f;
    if (usable && inertia > 0 && !m_body->IsFixedRotation() && m_body->GetType() == b2_dynamicBody)
        usable = inertia - m * b2Dot(centre, centre) > 0;
    if (!usable) {
        Error_Report("physics_mass_properties: the inertia must be greater than mass x distance of the centre squared");
        return false;
    }
    m_body->SetMassData(&data);
    return true;
}

bool PhysicsObject_TestOverlap(const CPhysicsObject* a, b2Vec2 position, float angle, const CPhysicsObject* b) {
    if (!a || !b || !Physics_Finite(position) || !std::isfinite(angle)) return false;
    // Places a's shapes at the asked position without moving its body. The angle is in radians
    // here, not degrees as in SetRotation.
    b2Transform ta(position, b2Rot(angle));
    const b2Transform& tb = b->Body()->GetTransform();
    for (const b2Fixture* fa = a->Body()->GetFixtureList(); fa; fa = fa->GetNext())
        for (const b2Fixture* fb = b->Body()->GetFixtureList(); fb; fb = fb->GetNext())
            if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, ta, tb)) return true;
    return false;
}
