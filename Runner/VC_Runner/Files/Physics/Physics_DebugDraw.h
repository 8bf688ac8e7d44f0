// Debug pictures of the physics state in room pixels: the whole world through the library's
// debug drawing, or one instance's fixtures and joints.
#pragma once

#include <cstdint>

class CPhysicsWorld;
class CPhysicsObject;

// Where the pictures go: the engine's primitives unless a test puts its own in place.
class PhysicsDebugCanvas {
public:
    virtual ~PhysicsDebugCanvas() = default;
    virtual uint32_t Colour() = 0;  // 0xBBGGRR
    virtual void SetColour(uint32_t colour) = 0;
    virtual void Line(float x1, float y1, float x2, float y2) = 0;
    virtual void Ellipse(float x1, float y1, float x2, float y2, bool outline) = 0;
    virtual void Triangle(float x1, float y1, float x2, float y2, float x3, float y3) = 0;
};
// Null puts the engine's canvas back.
void PhysicsDebug_SetCanvas(PhysicsDebugCanvas* canvas);

// Script bits 1 shapes, 2 joints, 4 centres of mass, 8 bounding boxes, 64 broad-phase pairs.
uint32_t PhysicsDebug_LibraryFlags(uint32_t scriptFlags);
void PhysicsDebug_DrawWorld(CPhysicsWorld* world, uint32_t scriptFlags);
// In the current colour: circles and polygons of the body, and its joints.
void PhysicsDebug_DrawObject(const CPhysicsObject* object);
