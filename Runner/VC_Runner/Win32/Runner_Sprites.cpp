// What the instance, collision and variable code read of the sprites, installed at start-up:
// frame counts, sizes, collision data, and the per-pixel tests for instance bodies.
#include "Runner_Startup.h"
#include "Runner_Wiring.h"

#include <cmath>
#include <utility>
#include <vector>

#include "Code_Operators.h"
#include "Object_Class.h"
#include "Object_Collision.h"
#include "Room_Class.h"
#include "Run_Room.h"
#include "Sprite_Main.h"
#include "Sprite_Runtime.h"
#include "Variable_Instance.h"

namespace {

// An index without a sprite returns false and leaves the output untouched, so the caller must
// check the result before reading it.
bool SpriteInfo(int32_t index, CollisionSpriteInfo* out) {
    const CSprite* s = Sprite_Get(index);
    if (!s) return false;
    out->frameCount = s->m_frameCount;
    out->bboxLeft = int32_t(s->m_bbox.left);
    out->bboxTop = int32_t(s->m_bbox.top);
    out->bboxRight = int32_t(s->m_bbox.right);
    out->bboxBottom = int32_t(s->m_bbox.bottom);
    out->originX = float(s->m_originX);
    out->originY = float(s->m_originY);
    out->kind = s->m_collisionKind;
    out->nineSlice = false;  // the stretched box arrives with nine-slice drawing
    out->nineSliceBounds = {0, 0, 0, 0};
    return true;
}

bool SpriteMetricsOf(int32_t index, SpriteMetrics* out) {
    const CSprite* s = Sprite_Get(index);
    if (!s) return false;
    *out = {float(s->m_width), float(s->m_height), float(s->m_originX), float(s->m_originY)};
    return true;
}

// The -1 tells a missing sprite apart from one that has no frames.
int32_t SpriteFrameCount(int32_t index) {
    const CSprite* s = Sprite_Get(index);
    return s ? s->m_frameCount : -1;
}

}  // namespace

// The collision sprite of a body: the instance's mask, else its sprite.
const CSprite* Runner_BodySprite(const CollisionBody& b, SpritePose* pose) {
    // The item is an untyped pointer taken to be an instance; a body without one has no sprite
    // here.
    const auto* i = static_cast<const CInstance*>(b.item);
    if (!i) return nullptr;
    // A mask index of 0 or more wins outright: if it names no sprite, the instance's own sprite is
    // not tried instead.
    const CSprite* s = Sprite_Get(i->m_maskIndex >= 0 ? i->m_maskIndex : i->m_spriteIndex);
    // A null result leaves the pose unset, so callers test the sprite before they use the pose.
    // Past this point the image index is rounded down: 2.7 gives frame 2, and -0.25 gives -1.
    if (!s) return nullptr;
    *pose = {int32_t(std::floor(b.imageIndex)), {b.box.left, b.box.top, b.box.right, b.box.bottom},
             b.pose.x, b.pose.y, b.pose.xscale, b.pose.yscale, b.pose.angle};
    return s;
}

namespace {

// Shape tests take whole-pixel positions.
SpritePose Rounded(SpritePose p) {
    // In the default rounding mode halves go to the even neighbour, so 2.5 becomes 2 and 3.5
    // becomes 4. Scale, angle and frame stay as they are.
    p.x = std::nearbyint(p.x);
    p.y = std::nearbyint(p.y);
    return p;
}

// The posed skeleton a body collides by.
CSkeletonInstance* SkeletonOf(const CollisionBody& b, float* frame) {
    return b.item ? Skeleton_CollisionRecord(static_cast<CInstance*>(b.item), frame) : nullptr;
}
// Expands to six arguments in the order the skeleton calls take them, so it fits only inside an
// argument list.
#define SKELETON_POSE(b, frame) frame, b.pose.x, b.pose.y, b.pose.xscale, b.pose.yscale, b.pose.angle
// A test of the body's posed skeleton; no skeleton, no hit.
template <typename Test>
bool OnSkeleton(const CollisionBody& b, Test test) {
    float frame;
    CSkeletonInstance* record = SkeletonOf(b, &frame);
    // The frame has no value of its own until a record is found, so the record is checked before
    // the test runs.
    return record && test(*record, frame);
}

// The tests answer differently when there is nothing to test against. A body without a sprite
// counts as hit in the point, rectangle, line, ellipse and body tests, which leaves the box result
// standing, while a body flagged as a skeleton but without a record counts as missed.
class SpriteMasks final : public ICollisionMasks {
public:
    bool ContainsPoint(const CollisionBody& b, float px, float py) override {
        if (b.skeleton)
            return OnSkeleton(b, [&](CSkeletonInstance& r, float f) { return r.CollidePoint(SKELETON_POSE(b, f), px, py); });
        SpritePose p;
        const CSprite* s = Runner_BodySprite(b, &p);
        return !s || s->CollisionPoint(Rounded(p), px, py);
    }
    bool OverlapsRect(const CollisionBody& b, float x1, float y1, float x2, float y2) override {
        if (b.skeleton)
            return OnSkeleton(b, [&](CSkeletonInstance& r, float f) { return r.CollideRectangle(SKELETON_POSE(b, f), x1, y1, x2, y2); });
        SpritePose p;
        const CSprite* s = Runner_BodySprite(b, &p);
        // The corners may come in any order: (10, 20) and (4, 8) become left 4, top 8, right 10,
        // bottom 20.
        return !s || s->CollisionRectangle(Rounded(p), {std::fmin(x1, x2), std::fmin(y1, y2), std::fmax(x1, x2),
                                                        std::fmax(y1, y2)});
    }
    bool OverlapsLine(const CollisionBody& b, float x1, float y1, float x2, float y2) override {
        if (b.skeleton)
            return OnSkeleton(b, [&](CSkeletonInstance& r, float f) { return r.CollideLine(SKELETON_POSE(b, f), x1, y1, x2, y2); });
        SpritePose p;
        const CSprite* s = Runner_BodySprite(b, &p);
        // The sprite's line test gets its ends from left to right. Both coordinates are swapped
        // together, since swapping x alone would mirror the line.
        if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
        return !s || s->CollisionLine(Rounded(p), x1, y1, x2, y2);
    }
    bool OverlapsEllipse(const CollisionBody& b, float x1, float y1, float x2, float y2) override {
        if (b.skeleton)
            return OnSkeleton(b, [&](CSkeletonInstance& r, float f) {
                return r.CollideEllipse(SKELETON_POSE(b, f), std::fmin(x1, x2), std::fmin(y1, y2), std::fmax(x1, x2),
                                        std::fmax(y1, y2));
            });
        SpritePose p;
        const CSprite* s = Runner_BodySprite(b, &p);
        return !s || s->CollisionEllipse(Rounded(p), {x1, y1, x2, y2});
    }
    // Unlike the shape tests, this one passes both poses with their fractional positions, and it
    // does not look at the skeleton flags; SkeletonOverlapsBody handles those bodies.
    bool OverlapsBody(const CollisionBody& a, const CollisionBody& b, bool compatibility) override {
        SpritePose pa, pb;
        const CSprite* sa = Runner_BodySprite(a, &pa);
        const CSprite* sb = Runner_BodySprite(b, &pb);
        if (!sa || !sb) return true;  // a collider the table does not know: the boxes decided
        const float epsilon = float(MathEpsilon);
        return compatibility ? sa->PreciseCollisionCompat(pa, sb, pb, epsilon) : sa->PreciseCollision(pa, sb, pb, epsilon);
    }
    // A skeleton's polygons against the other's polygons, else against the other's mask.
    bool SkeletonOverlapsBody(const CollisionBody& a, const CollisionBody& b) override {
        // Puts the skeleton in s whichever side it came from: if only b is one, the roles swap,
        // and if both are, a stays first.
        const CollisionBody& s = a.skeleton ? a : b;
        const CollisionBody& o = a.skeleton ? b : a;
        float fs, fo;
        CSkeletonInstance* rs = SkeletonOf(s, &fs);
        // Without a posed skeleton there is no hit, even if the other body has a valid mask.
        if (!rs) return false;
        if (o.skeleton) {
            CSkeletonInstance* ro = SkeletonOf(o, &fo);
            // Two bodies that resolve to the same record never hit each other.
            return ro && ro != rs && rs->CollideSkeleton(SKELETON_POSE(s, fs), *ro, SKELETON_POSE(o, fo));
        }
        SpritePose po;
        const CSprite* so = Runner_BodySprite(o, &po);
        float box[4];
        // The order matters: the bounds call fills the box that the mask test reads, and a
        // skeleton that yields no bounds ends the test as a miss. A missing sprite is also a miss
        // here, not a hit as in OverlapsBody.
        return so && rs->GetBoundsBox(SKELETON_POSE(s, fs), 0, box) && Skeleton_CollideMask(*rs, box, so, po);
    }
};

// After a sprite changes, the instances of the current room that show it recompute their boxes
// when next asked (instances that only use it as their mask are left alone).
void RefreshInstanceBoxes(int32_t sprite) {
    CRoom* room = Run_GetCurrentRoom();
    if (!room) return;
    // Inactive instances are marked as well, so none of them keeps a box measured from the
    // sprite's old shape.
    for (const std::vector<CInstance*>* list : {&room->active, &room->inactive})
        for (CInstance* instance : *list)
            if (instance && instance->m_spriteIndex == sprite) {
                // Nothing is computed here; the flag marks the instance's own box as stale, and
                // the call after it does the same for the collision tree.
                instance->m_instFlags |= INSTANCE_BBOX_DIRTY;
                instance->MarkCollisionTreeDirty();
            }
}

}  // namespace

// Runs with the rest of the wiring, before the game loads. Calling it again only stores the same
// pointers.
void Runner_InstallSpriteServices() {
    // Static because the services keep its address after this function has returned.
    static SpriteMasks masks;
    CollisionSpriteServices& collision = Collision_SpriteServices();
    collision.spriteInfo = SpriteInfo;
    collision.masks = &masks;
    collision.skeletonBox = [](CInstance* instance, CollisionBox* out) {
        float b[4];
        // The output box is written only when the skeleton yields one; on false the caller's box
        // keeps its old contents.
        if (!Skeleton_InstanceBox(instance, b)) return false;
        *out = {b[0], b[1], b[2], b[3]};
        return true;
    };
    Instance_Services().spriteFrameCount = SpriteFrameCount;
    InstanceVariable_Services().spriteMetrics = SpriteMetricsOf;  // and the sprite_* sizes
    Sprite_SetBBoxRefresh(RefreshInstanceBoxes);
}
