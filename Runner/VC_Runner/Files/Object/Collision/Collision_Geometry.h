// Bounding boxes and the shape tests of one collider against a point, a rectangle, a line, an
// ellipse or another collider. Everything works on plain inputs (the collider's sprite data,
// pose and flags), so the instance code only gathers its fields and calls in.
#pragma once

#include <cstdint>

// Set from the options chunk: boxes are rounded to whole pixels with inclusive right and bottom
// edges, and the shape tests allow one pixel of slack.
extern bool g_CollisionCompatibility;

enum CollisionKind : int32_t {
    COLLISION_KIND_PRECISE = 1,
    COLLISION_KIND_ROTATED_RECT = 2,
    COLLISION_KIND_SKELETON = 3,
};

struct CollisionBox {
    float left, top, right, bottom;
};

// What the box and the tests need of the collision sprite (the mask, else the instance's sprite).
struct CollisionSpriteInfo {
    int32_t frameCount;
    int32_t bboxLeft, bboxTop, bboxRight, bboxBottom;  // sprite pixels
    float originX, originY;
    int32_t kind;  // CollisionKind, anything else a plain rectangle
    bool nineSlice;
    // Nine-slice sprites only: the scaled bounds relative to the origin for the pose's scales.
    CollisionBox nineSliceBounds;
};

struct CollisionPose {
    float x, y;
    float xscale, yscale;
    float angle;  // degrees
};

// The bounds of n points projected on the axis (ax, ay).
struct CollisionSpan {
    float lo, hi;
};
CollisionSpan Collision_Project(const float* xs, const float* ys, int n, float ax, float ay);

// Four corners: top-left, top-right, bottom-right, bottom-left of the unrotated box.
struct RotatedBox {
    float x[4], y[4];

    // Separating axes; boxes that only touch do not overlap.
    bool Overlaps(const RotatedBox& other) const;
    bool ContainsPoint(float px, float py) const;  // strictly inside
    bool OverlapsLine(float x1, float y1, float x2, float y2) const;
    bool OverlapsEllipse(float cx, float cy, float rx, float ry) const;
};

// The box of a collider whose collision sprite is known (not a skeleton sprite).
CollisionBox Collision_ComputeBox(const CollisionSpriteInfo& sprite, const CollisionPose& pose, bool compatibility);
RotatedBox Collision_GetRotatedBox(const CollisionSpriteInfo& sprite, const CollisionPose& pose);

// One collider as the tests see it. sprite is null when there is no collision sprite; item is
// handed back to the precise tests untouched.
struct CollisionBody {
    const CollisionSpriteInfo* sprite;
    CollisionPose pose;
    CollisionBox box;  // up to date
    float imageIndex;
    bool removed;      // destroyed or destroy pending
    bool preciseBox;   // instance flag 0x200
    bool skeleton;     // collides through a posed skeleton
    void* item;
};

// The per-pixel and skeleton tests of the sprites, consulted where the rules say so. Coordinates
// arrive rounded where the rules round them.
class ICollisionMasks {
public:
    virtual ~ICollisionMasks() = default;
    virtual bool ContainsPoint(const CollisionBody& body, float px, float py) = 0;
    virtual bool OverlapsRect(const CollisionBody& body, float x1, float y1, float x2, float y2) = 0;
    virtual bool OverlapsLine(const CollisionBody& body, float x1, float y1, float x2, float y2) = 0;
    virtual bool OverlapsEllipse(const CollisionBody& body, float x1, float y1, float x2, float y2) = 0;
    // Mask against mask; compatibility picks the variant.
    virtual bool OverlapsBody(const CollisionBody& a, const CollisionBody& b, bool compatibility) = 0;
    // Either body collides through a skeleton.
    virtual bool SkeletonOverlapsBody(const CollisionBody& a, const CollisionBody& b) = 0;
};

// The masks used when no sprite service is installed: every precise test passes.
ICollisionMasks* Collision_NullMasks();

// The shape tests. masks may be null (the bounding box and rotated box decide).
bool Collision_BodyContainsPoint(const CollisionBody& body, float px, float py, bool precise, ICollisionMasks* masks);
bool Collision_BodyOverlapsRect(const CollisionBody& body, float x1, float y1, float x2, float y2, bool precise,
                                ICollisionMasks* masks);
bool Collision_BodyOverlapsLine(const CollisionBody& body, float x1, float y1, float x2, float y2, bool precise,
                                ICollisionMasks* masks);
bool Collision_BodyOverlapsEllipse(const CollisionBody& body, float x1, float y1, float x2, float y2, bool precise,
                                   ICollisionMasks* masks);
// a and b must be different colliders; boxes already refreshed by the caller when asked.
bool Collision_BodiesCollide(const CollisionBody& a, const CollisionBody& b, ICollisionMasks* masks);

// Rounding to nearest with halves to even, as the processor's default conversion does.
int32_t Collision_Round(float v);
