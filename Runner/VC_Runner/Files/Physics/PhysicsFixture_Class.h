// Fixture definitions: shape and material that scripts describe by number and then bind to
// instances, where they are copied into library fixtures.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

class CPhysicsFixture {
public:
    CPhysicsFixture();
    ~CPhysicsFixture();
    CPhysicsFixture(const CPhysicsFixture&) = delete;
    CPhysicsFixture& operator=(const CPhysicsFixture&) = delete;

    int32_t Id() const { return m_id; }
    // Shapes, in metres.
    void SetCircle(float radius);
    void SetBox(float halfWidth, float halfHeight);
    void SetEdge(float x1, float y1, float x2, float y2);
    void SetPolygon();
    void SetChain(bool loop);
    // False when the point cannot be added (see the built-in's message).
    bool AddPoint(float x, float y);
    // Turns the point list into the library shape; false (with a report) when it cannot be.
    bool FinishShape(const char* objectName);
    const b2Shape* Shape() const { return m_shape.get(); }
    b2Shape* Shape() { return m_shape.get(); }
    void Translate(b2Vec2 d);

    void SetDensity(float v) { m_def.density = v < 0 ? 0 : v; }
    void SetFriction(float v) { m_def.friction = v < 0 ? 0 : v; }
    void SetRestitution(float v) { m_def.restitution = v < 0 ? 0 : v; }
    void SetGroup(int16_t group) { m_group = group; }
    void SetSensor(bool sensor) { m_def.isSensor = sensor; }
    void SetLinearDamping(float v) { m_linearDamping = v; }
    void SetAngularDamping(float v) { m_angularDamping = v; }
    void SetAwake(bool awake) { m_awake = awake; }
    void SetKinematic() { m_kinematic = true; }

    const b2FixtureDef& Def() const { return m_def; }
    float Density() const { return m_def.density; }
    int16_t Group() const { return m_group; }
    float LinearDamping() const { return m_linearDamping; }
    float AngularDamping() const { return m_angularDamping; }
    bool Awake() const { return m_awake; }
    bool Kinematic() const { return m_kinematic; }
    int32_t PointCount() const { return int32_t(m_points.size()); }

private:
    void Replace(b2Shape* shape);

    float m_linearDamping = 0, m_angularDamping = 0;
    bool m_awake = true;
    std::vector<b2Vec2> m_points;
    bool m_hasPoints = false;  // a polygon or chain built from points (not a box)
    bool m_kinematic = false;
    bool m_loop = false;
    int32_t m_id;
    int16_t m_group = 0;
    b2FixtureDef m_def;
    std::unique_ptr<b2Shape> m_shape;
};

// The table of definitions; ids start at 1 and are never reused.
int32_t PhysicsFixture_Create();
bool PhysicsFixture_Delete(int32_t id);
CPhysicsFixture* PhysicsFixture_Find(int32_t id);
void PhysicsFixture_DeleteAll();
