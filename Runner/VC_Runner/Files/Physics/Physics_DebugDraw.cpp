/*
 * Turns physics state into lines, ellipses and triangles on a replaceable canvas, scaling world
 * units back to room pixels on the way. Drawing a whole world lends Box2D a temporary renderer,
 * and Box2D's own debug walk calls back into it with shapes and colours. Drawing one instance
 * skips that walk: it goes over the body's fixtures and joints directly and uses the renderer's
 * line and circle helpers, which leave the current colour alone.
 */
#include "Physics_DebugDraw.h"

#include "Graphics_DrawState.h"
#include "Graphics_Primitive.h"
#include "PhysicsJoint.h"
#include "PhysicsObject.h"
#include "PhysicsWorld_Class.h"

namespace {

class EngineCanvas : public PhysicsDebugCanvas {
public:
    // The mask keeps the low 24 bits, the layout the interface names; bits above them are neither
    // saved nor put back by ColourScope.
    uint32_t Colour() override { return Draw_GetColour() & 0xFFFFFFu; }
    void SetColour(uint32_t colour) override { Draw_SetColour(colour); }
    void Line(float x1, float y1, float x2, float y2) override { Draw_Line(x1, y1, x2, y2); }
    void Ellipse(float x1, float y1, float x2, float y2, bool outline) override { Draw_Ellipse(x1, y1, x2, y2, outline); }
    void Triangle(float x1, float y1, float x2, float y2, float x3, float y3) override {
        Draw_Triangle(x1, y1, x2, y2, x3, y3, false);
    }
};

EngineCanvas s_engine;
PhysicsDebugCanvas* s_canvas = &s_engine;

// Red goes in the lowest byte and blue in the third: (0.5, 0.9, 0.5) gives 128, 230 and 128, so
// 0x80E680.
uint32_t ToColour(const b2Color& c) {
    auto channel = [](float v) { return uint32_t(int32_t(v * 256.0f)) & 0xFF; };
    return channel(c.r) | channel(c.g) << 8 | channel(c.b) << 16;
}

// Draws in a colour and puts the current one back.
class ColourScope {
public:
    // The old colour is read in the initialiser, before the body sets the new one; the destructor
    // depends on that order.
    explicit ColourScope(uint32_t colour) : m_saved(s_canvas->Colour()) { s_canvas->SetColour(colour); }
    ~ColourScope() { s_canvas->SetColour(m_saved); }

private:
    uint32_t m_saved;
};

class Render : public b2Draw {
public:
    // The scale is world units per pixel, so drawing multiplies by its inverse: at a scale of 0.1
    // a length of 3.2 becomes 32 pixels.
    explicit Render(float scale) : m_k(1.0f / scale) {}

    void DrawPolygon(const b2Vec2* v, int32 count, const b2Color& colour) override {
        ColourScope scope(ToColour(colour));
        // The modulo joins the last vertex to the first and closes the outline.
        for (int32 i = 0; i < count; ++i) Line(v[i], v[(i + 1) % count]);
    }
    void DrawSolidPolygon(const b2Vec2* v, int32 count, const b2Color& colour) override {
        ColourScope scope(ToColour(colour));
        // A fan around vertex 0, which suits Box2D's convex polygons: four vertices give the
        // triangles 0-1-2 and 0-2-3.
        for (int32 i = 1; i + 1 < count; ++i)
            s_canvas->Triangle(v[0].x * m_k, v[0].y * m_k, v[i].x * m_k, v[i].y * m_k, v[i + 1].x * m_k,
                               v[i + 1].y * m_k);
    }
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override {
        ColourScope scope(ToColour(colour));
        Circle(centre, radius, true);
    }
    // The axis argument is ignored, so a filled circle does not show its rotation.
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2&, const b2Color& colour) override {
        ColourScope scope(ToColour(colour));
        Circle(centre, radius, false);
    }
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override {
        ColourScope scope(ToColour(colour));
        Line(p1, p2);
    }
    void DrawTransform(const b2Transform& xf) override {
        {
            // The inner block ends this scope before the next one opens. The x axis is red and the
            // y axis blue, each 0.4 world units long.
            ColourScope scope(0x0000FF);
            Line(xf.p, xf.p + 0.4f * xf.q.GetXAxis());
        }
        ColourScope scope(0xFF0000);
        Line(xf.p, xf.p + 0.4f * xf.q.GetYAxis());
    }
    void DrawPoint(const b2Vec2& p, float, const b2Color& colour) override {
        ColourScope scope(ToColour(colour));
        // The size is not used; a point is a line from the position to itself.
        Line(p, p);
    }

    b2Vec2 Pixels(b2Vec2 p) const { return m_k * p; }
    void Line(b2Vec2 a, b2Vec2 b) const { s_canvas->Line(a.x * m_k, a.y * m_k, b.x * m_k, b.y * m_k); }
    void Circle(b2Vec2 c, float r, bool outline) const {
        s_canvas->Ellipse((c.x - r) * m_k, (c.y - r) * m_k, (c.x + r) * m_k, (c.y + r) * m_k, outline);
    }

private:
    float m_k;
};

// A joint as the instance's own picture shows it; ropes, gears, wheels, welds and friction
// joints draw nothing.
void DrawJoint(const Render& r, const b2Body* body, b2Joint* joint) {
    const CPhysicsJoint* record = PhysicsJoint_FindByJoint(joint);
    const PhysicsJointKind kind = record ? record->kind : PhysicsJointKind(0);
    const b2Vec2 a = joint->GetAnchorA();
    switch (kind) {
        case PHYSICS_JOINT_REVOLUTE: {
            // A cross of 2 pixels each way about the anchor.
            const b2Vec2 p = r.Pixels(a);
            // The offsets are added after the conversion to pixels, so the cross keeps its size at
            // any world scale.
            s_canvas->Line(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
            s_canvas->Line(p.x - 2, p.y + 2, p.x + 2, p.y - 2);
            break;
        }
        case PHYSICS_JOINT_PRISMATIC: r.Line(a, body->GetPosition()); break;
        case PHYSICS_JOINT_DISTANCE: r.Line(a, joint->GetAnchorB()); break;
        case PHYSICS_JOINT_PULLEY: {
            auto* pulley = static_cast<b2PulleyJoint*>(joint);
            // The body can be either end of the pulley, and its rope runs to the ground anchor of
            // the same end. The line between the ground anchors is drawn from both ends.
            const bool isA = joint->GetBodyA() == body;
            r.Line(isA ? joint->GetAnchorA() : joint->GetAnchorB(),
                   isA ? pulley->GetGroundAnchorA() : pulley->GetGroundAnchorB());
            r.Line(pulley->GetGroundAnchorA(), pulley->GetGroundAnchorB());
            break;
        }
        default: break;
    }
}

}  // namespace

// Replacing null here keeps s_canvas usable without a check at each drawing call.
void PhysicsDebug_SetCanvas(PhysicsDebugCanvas* canvas) { s_canvas = canvas ? canvas : &s_engine; }

// The script's bits and the library's differ, so each is mapped by hand: 12 (centres and boxes)
// becomes 0x10 | 0x04 = 0x14. Other script bits are dropped.
uint32_t PhysicsDebug_LibraryFlags(uint32_t scriptFlags) {
    uint32_t flags = 0;
    if (scriptFlags & 1) flags |= b2Draw::e_shapeBit;
    if (scriptFlags & 2) flags |= b2Draw::e_jointBit;
    if (scriptFlags & 4) flags |= b2Draw::e_centerOfMassBit;
    if (scriptFlags & 8) flags |= b2Draw::e_aabbBit;
    if (scriptFlags & 64) flags |= b2Draw::e_pairBit;
    return flags;
}

void PhysicsDebug_DrawWorld(CPhysicsWorld* world, uint32_t scriptFlags) {
    Render render(world->Scale());
    render.SetFlags(PhysicsDebug_LibraryFlags(scriptFlags));
    b2World& w = world->World();
    w.SetDebugDraw(&render);
    w.DebugDraw();
    // The renderer is a local, so the world must let go of it before this function returns.
    w.SetDebugDraw(nullptr);
}

void PhysicsDebug_DrawObject(const CPhysicsObject* object) {
    const b2Body* body = object->Body();
    if (!body || !object->World()) return;
    const Render render(object->World()->Scale());
    const b2Transform& xf = body->GetTransform();
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        // Only circles and polygons are handled; edge and chain fixtures draw nothing. Shapes are
        // stored relative to the body, so b2Mul applies its rotation and position first.
        if (shape->GetType() == b2Shape::e_circle) {
            const auto* circle = static_cast<const b2CircleShape*>(shape);
            render.Circle(b2Mul(xf, circle->m_p), circle->m_radius, true);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            for (int32 i = 0; i < polygon->m_count; ++i)
                render.Line(b2Mul(xf, polygon->m_vertices[i]), b2Mul(xf, polygon->m_vertices[(i + 1) % polygon->m_count]));
        }
    }
    for (const b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next) DrawJoint(render, body, edge->joint);
}
