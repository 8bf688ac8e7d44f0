/*
 * Turns script calls into changes of one instance's position or motion, testing places for
 * collisions first where the command depends on them. The script handlers unpack arguments and
 * mostly hand over to the shared functions near the end, while wrapping, random placement and the
 * sliding move are worked out in the handlers themselves. Collision answers and the room size come
 * from service tables, and every change of position goes through SetPosition. InitFunctions_Move
 * has to run before scripts can reach the handlers by name.
 */
#include "Function_Move.h"

#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Code_Operators.h"
#include "Function_Args.h"
#include "Function_Random.h"
#include "Object_Boundary.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "Object_Motion.h"

#include <cmath>
#include <vector>

TOLVANE_NEEDS_TABLE(MoveServices, Move_Services, "Move service", MOVE_SERVICES)

namespace {

constexpr float kMoveDegToRad = MOTION_PI / 180.0f;
// Scales the sum of two perpendicular unit vectors back to length 1: (1, 1) becomes about (0.707,
// 0.707).
constexpr float kMoveHalfRoot2 = 0.70710677f;

// Checks the kind before the cast, since self may be another kind of object; null then means "not
// an instance" to the callers.
CInstance* MoveSelf(QBObjectBase* self) {
    return self && self->m_kind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(self) : nullptr;
}

// Self free at (x, y): of every instance, or of solid ones.
bool MoveFree(CInstance* self, float x, float y, bool all) {
    return (all ? Move_Services().placeEmpty : Move_Services().placeFree)(self, x, y);
}

// On false the outputs stay unset, so a caller must return before reading them.
bool MoveRoomSize(float* width, float* height) {
    BoundaryRoom room;
    if (!Boundary_Services().room(&room)) return false;
    *width = float(room.width);
    *height = float(room.height);
    return true;
}

// Steps along the direction: to contact (stop before the first blocked place) or out of it
// (stop at the first free place).
void MoveAlong(QBObjectBase* selfObject, float direction, float max, bool all, bool outside) {
    CInstance* self = MoveSelf(selfObject);
    if (!self) {
        Error_Report("current self is not an instance");
        return;
    }
    // One test serves both modes: moving to contact ends here when the start is already blocked,
    // moving outside ends here when it is already free.
    if (MoveFree(self, self->m_x, self->m_y, all) == outside) return;
    // Room y grows downward, hence the minus: direction 90 gives (0, -1), one pixel up per step.
    float a = direction * kMoveDegToRad, ux = std::cos(a), uy = -std::sin(a);
    // A max of zero or less means up to 1000 steps. A positive one is rounded, so 0.4 gives no
    // steps at all.
    int32_t steps = max > 0 ? int32_t(std::nearbyint(max)) : 1000;
    for (int32_t i = 0; i < steps; ++i) {
        if (outside) {
            // Moves before testing, so if no free place turns up the instance stays where the last
            // step left it, still blocked.
            self->SetPosition(self->m_x + ux, self->m_y + uy);
            if (MoveFree(self, self->m_x, self->m_y, all)) return;
        } else {
            if (!MoveFree(self, self->m_x + ux, self->m_y + uy, all)) return;
            self->SetPosition(self->m_x + ux, self->m_y + uy);
        }
    }
}

// Rounds to the nearest multiple: 37 with snap 16 is 2.3125 cells, so 2, giving 32. A snap of zero
// or less leaves that axis alone and avoids the division.
float MoveSnapValue(float q, float snap) { return snap > 0 ? std::nearbyint(q / snap) * snap : q; }

// The hits of move_and_collide, each once, in the order first met.
struct MoveHits {
    std::vector<RValue> items;
    void Add(const RValue& hit) {
        // Two hits are the same when kind and raw 64-bit payload match; a linear scan keeps the
        // order of first contact.
        for (const RValue& seen : items)
            if (seen.kind == hit.kind && seen.i64 == hit.i64) return;
        items.push_back(hit);
    }
};

// Without an instance as self this does nothing and reports no error, unlike move_snap.
void F_MotionSet(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (CInstance* instance = MoveSelf(self)) Motion_Set(instance, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

void F_MotionAdd(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (CInstance* instance = MoveSelf(self)) instance->AddMotion(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

void F_MoveTowardsPoint(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (CInstance* instance = MoveSelf(self))
        Command_MoveTowardsPoint(instance, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

void F_MoveSnap(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    Move_Snap(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

void F_MoveWrap(RValue&, QBObjectBase* selfObject, QBObjectBase*, int, RValue* args) {
    CInstance* self = MoveSelf(selfObject);
    float w, h;
    if (!self || !MoveRoomSize(&w, &h)) return;
    bool horizontal = Arg_GetBool(args, 0), vertical = Arg_GetBool(args, 1);
    float margin = Arg_GetFloat(args, 2);
    if (horizontal) {
        // The shift is the room size plus both margins, so the instance reappears beyond the
        // opposite edge. With width 640 and margin 16, x = -20 becomes 652, which is under 656, so
        // the next test does not send it back. One call shifts an axis by one span at most.
        if (self->m_x < -margin) self->SetPosition(self->m_x + w + 2 * margin, self->m_y);
        if (self->m_x > w + margin) self->SetPosition(self->m_x - w - 2 * margin, self->m_y);
    }
    if (vertical) {
        if (self->m_y < -margin) self->SetPosition(self->m_x, self->m_y + h + 2 * margin);
        if (self->m_y > h + margin) self->SetPosition(self->m_x, self->m_y - h - 2 * margin);
    }
}

void F_MoveRandom(RValue&, QBObjectBase* selfObject, QBObjectBase*, int, RValue* args) {
    CInstance* self = MoveSelf(selfObject);
    float w, h;
    if (!self || !MoveRoomSize(&w, &h)) return;
    float hsnap = Arg_GetFloat(args, 0), vsnap = Arg_GetFloat(args, 1);
    float left = 0, right = w, top = 0, bottom = h;
    if (Instance_HasShape(self)) {
        // The edges below are read straight from the instance, so a stale box must be recomputed
        // first.
        if (self->m_instFlags & INSTANCE_BBOX_DIRTY) Instance_Services().computeBBox(self);
        // Limits the origin so that the box fits the room. With x = 100, box 92 to 108 and width
        // 640, left is 8 and right is 632.
        left = std::nearbyint(self->m_x - self->m_bboxLeft);
        right = std::nearbyint(w + self->m_x - self->m_bboxRight);
        top = std::nearbyint(self->m_y - self->m_bboxTop);
        bottom = std::nearbyint(h + self->m_y - self->m_bboxBottom);
    }
    // Gives up after 100 blocked picks and leaves the instance where it was; only solid instances
    // block a pick.
    for (int32_t attempt = 0; attempt < 100; ++attempt) {
        float x = left + float(Random_Int(int32_t(right - left)));
        float y = top + float(Random_Int(int32_t(bottom - top)));
        if (hsnap > 0) x = hsnap * std::floor(x / hsnap);
        if (vsnap > 0) y = vsnap * std::floor(y / vsnap);
        if (MoveFree(self, x, y, false)) {
            self->SetPosition(x, y);
            return;
        }
    }
}

void F_MoveContactSolid(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    Command_MoveContact(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), false);
}
void F_MoveContactAll(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    Command_MoveContact(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), true);
}
void F_MoveOutsideSolid(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    Command_MoveOutside(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), false);
}
void F_MoveOutsideAll(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    Command_MoveOutside(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), true);
}
void F_MoveBounceSolid(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    Command_MoveBounce(self, Arg_GetBool(args, 0), false);
}
void F_MoveBounceAll(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    Command_MoveBounce(self, Arg_GetBool(args, 0), true);
}

void F_MoveAndCollide(RValue& result, QBObjectBase* selfObject, QBObjectBase* other, int argc, RValue* args) {
    MoveHits hits;
    // Every exit calls this once, so the script receives an array, possibly empty, even when
    // nothing moved.
    auto finish = [&] {
        RValueArray* array = FunctionArray_Create(&result, int32_t(hits.items.size()), selfObject);
        for (size_t i = 0; i < hits.items.size(); ++i) RValue_Copy(RValueArray_Item(array, int32_t(i)), &hits.items[i]);
    };
    CInstance* self = MoveSelf(selfObject);
    if (!self) {
        finish();
        Error_Report("Error:: move_and_collide::current self is not an instance");
        return;
    }
    // An optional argument passed as undefined counts as left out, so a script can skip one and
    // still give a later one.
    auto given = [&](int n) { return n < argc && RValue_Kind(&args[n]) != KIND_UNDEFINED; };
    float dx = Arg_GetFloat(args, 0), dy = Arg_GetFloat(args, 1);
    int32_t iterations = given(3) ? Arg_GetInt32(args, 3) : 4;
    float xoff = given(4) ? Arg_GetFloat(args, 4) : 0, yoff = given(5) ? Arg_GetFloat(args, 5) : 0;
    float maxX = given(6) ? Arg_GetFloat(args, 6) : -1, maxY = given(7) ? Arg_GetFloat(args, 7) : -1;
    RValue target = args[2];
    uint32_t kind = RValue_Kind(&target);
    if (kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64) {
        int32_t id = RValue_ToInt32(&target);
        // Self and other are turned into a concrete instance id before the target goes to
        // placeTest, which is handed the moving instance but not other.
        QBObjectBase* named = id == TARGET_SELF ? selfObject : id == TARGET_OTHER ? other : nullptr;
        if (id == TARGET_NOONE) {
            finish();
            return;
        }
        if (CInstance* instance = MoveSelf(named)) RValue_InitReal(&target, instance->m_id);
    }
    auto test = [&](float x, float y, RValue* hit) {
        return Move_Services().placeTest(self, x, y, &target, hit);
    };
    RValue hit;
    RValue_InitUndefined(&hit);
    float ax = 0, ay = 0;
    // Starting inside the target returns an empty array: this first hit is not recorded. Returning
    // on a zero move also protects the division by length below.
    if (test(self->m_x, self->m_y, &hit) || (std::fabs(dx) < MathEpsilon && std::fabs(dy) < MathEpsilon) ||
        iterations <= 0) {
        finish();
        return;
    }
    // With no slide direction given, both perpendiculars of the move are tried; otherwise only the
    // given one, normalized.
    bool automatic = xoff == 0 && yoff == 0;
    float nx = 0, ny = 0;
    if (!automatic) {
        float n = std::sqrt(xoff * xoff + yoff * yoff);
        nx = xoff / n;
        ny = yoff / n;
    }
    float length = std::sqrt(dx * dx + dy * dy), ux = dx / length, uy = dy / length;
    float step = length / float(iterations), remaining = length;
    float x0 = self->m_x, y0 = self->m_y;
    // Falls by one per step, so later steps try fewer slants: with 4 iterations the first step
    // tries k up to 4 and the last only k = 1.
    int32_t budget = iterations + 1;
    // Limits are measured from the starting position, not from the previous step; a negative
    // limit, the default, leaves the axis free.
    auto clamp = [&](float& x, float& y) {
        if (maxX >= 0) x = std::fmin(std::fmax(x, x0 - maxX), x0 + maxX);
        if (maxY >= 0) y = std::fmin(std::fmax(y, y0 - maxY), y0 + maxY);
    };
    for (int32_t i = 0; i < iterations && remaining > 0; ++i, --budget) {
        float s = step > remaining ? remaining : step;
        ax = self->m_x + ux * s;
        ay = self->m_y + uy * s;
        clamp(ax, ay);
        if (!test(ax, ay, &hit)) {
            self->SetPosition(ax, ay);
            remaining -= s;
            continue;
        }
        hits.Add(hit);
        if (budget < 2) break;
        bool slid = false;
        // Each larger k leans further to the side, so the gentlest slide that fits wins.
        for (int32_t k = 1; k < budget && !slid; ++k) {
            float fk = float(k);
            float candidates[4];
            int32_t count;
            if (automatic) {
                // For a move of (8, 0) in 4 iterations s is 2: k = 1 tries about (1.41, -1.41),
                // then (1.41, 1.41), and k = 2 goes 2.83 sideways.
                candidates[0] = self->m_x + (ux + fk * uy) * kMoveHalfRoot2 * s;
                candidates[1] = self->m_y + (uy - fk * ux) * kMoveHalfRoot2 * s;
                candidates[2] = self->m_x + (ux - fk * uy) * kMoveHalfRoot2 * s;
                candidates[3] = self->m_y + (uy + fk * ux) * kMoveHalfRoot2 * s;
                count = 2;
            } else {
                candidates[0] = self->m_x + (fk * nx + ux) * kMoveHalfRoot2 * s;
                candidates[1] = self->m_y + (fk * ny + uy) * kMoveHalfRoot2 * s;
                count = 1;
            }
            for (int32_t c = 0; c < count; ++c) {
                float cx = candidates[c * 2], cy = candidates[c * 2 + 1];
                clamp(cx, cy);
                if (test(cx, cy, &hit)) {
                    hits.Add(hit);
                    continue;
                }
                self->SetPosition(cx, cy);
                // A steeper slide costs more of the distance left. This may fall below zero, which
                // ends the outer loop.
                remaining -= fk * s;
                slid = true;
                break;
            }
        }
        // Blocked straight ahead and on every slant: the rest of the move is dropped, while steps
        // already made stay.
        if (!slid) break;
    }
    finish();
}

}  // namespace

void Command_MoveTowardsPoint(CInstance* self, float x, float y, float speed) {
    // The offset to the point serves as a temporary velocity to set the heading; SetSpeed comes
    // last so that the distance does not remain as the speed.
    self->SetHSpeed(x - self->m_x);
    self->SetVSpeed(y - self->m_y);
    self->SetSpeed(speed);
}

void Command_MoveContact(QBObjectBase* self, float direction, float max, bool all) {
    MoveAlong(self, direction, max, all, false);
}

void Command_MoveOutside(QBObjectBase* self, float direction, float max, bool all) {
    MoveAlong(self, direction, max, all, true);
}

void Command_MoveBounce(QBObjectBase* selfObject, bool advanced, bool all) {
    CInstance* self = MoveSelf(selfObject);
    if (!self) {
        Error_Report("current self is not an instance");
        return;
    }
    bool collided = false;
    // Backs out of an overlap first, so that the probes below start from the previous position.
    if (!MoveFree(self, self->m_x, self->m_y, all)) {
        self->SetPosition(self->m_xPrevious, self->m_yPrevious);
        collided = true;
    }
    if (advanced) {
        // Probes run in steps of 10 degrees around the rounded heading: 47 becomes 50.
        float r = std::nearbyint(self->m_direction / 10) * 10, speed = self->m_speed;
        auto freeAt = [&](float angle) {
            float a = angle * kMoveDegToRad;
            return MoveFree(self, self->m_x + std::cos(a) * speed, self->m_y - std::sin(a) * speed, all);
        };
        float a1 = r, a2 = r;
        for (int32_t i = 1; i <= 35; ++i) {
            a1 = r - 10.0f * float(i);
            if (freeAt(a1)) break;
            collided = true;
        }
        for (int32_t i = 1; i <= 35; ++i) {
            a2 = r + 10.0f * float(i);
            if (freeAt(a2)) {
                // Nothing was hit at the start or while probing the other side, so the heading is
                // kept.
                if (!collided) return;
                break;
            }
        }
        // Mirrors the heading about the blocked sector. With r = 30 and first free angles -90 and
        // 90, the result is 150. If no probe is free the two ends cancel out, leaving r + 180, a
        // plain reversal.
        self->SetDirection(a2 + a1 + 180 - r);
        return;
    }
    float h = self->m_hspeed, v = self->m_vspeed;
    // Each axis is probed alone to learn which component is blocked; both probes come before any
    // speed is flipped.
    bool side = MoveFree(self, self->m_x + h, self->m_y, all);
    bool vertical = MoveFree(self, self->m_x, self->m_y + v, all);
    if (!side) {
        self->SetHSpeed(-self->m_hspeed);
        if (!vertical) self->SetVSpeed(-self->m_vspeed);
    } else if (vertical) {
        // Each axis is free alone but the combined move is not, as at an outer corner, so both
        // components turn back.
        if (!MoveFree(self, self->m_x + h, self->m_y + v, all)) {
            self->SetHSpeed(-self->m_hspeed);
            self->SetVSpeed(-self->m_vspeed);
        }
    } else {
        self->SetVSpeed(-self->m_vspeed);
    }
}

void Motion_Set(CInstance* self, float direction, float speed) {
    self->SetDirection(direction);
    self->SetSpeed(speed);
}

void Move_Snap(QBObjectBase* selfObject, float hsnap, float vsnap) {
    CInstance* self = MoveSelf(selfObject);
    if (!self) {
        Error_Report("current self is not an instance");
        return;
    }
    self->SetPosition(MoveSnapValue(self->m_x, hsnap), MoveSnapValue(self->m_y, vsnap));
}

void InitFunctions_Move() {
    Function_Add("motion_set", F_MotionSet, 2, false);
    Function_Add("motion_add", F_MotionAdd, 2, false);
    Function_Add("move_towards_point", F_MoveTowardsPoint, 3, false);
    Function_Add("move_snap", F_MoveSnap, 2, false);
    Function_Add("move_wrap", F_MoveWrap, 3, false);
    Function_Add("move_random", F_MoveRandom, 2, false);
    Function_Add("move_contact_solid", F_MoveContactSolid, 2, false);
    Function_Add("move_contact_all", F_MoveContactAll, 2, false);
    Function_Add("move_outside_solid", F_MoveOutsideSolid, 2, false);
    Function_Add("move_outside_all", F_MoveOutsideAll, 2, false);
    Function_Add("move_bounce_solid", F_MoveBounceSolid, 1, false);
    Function_Add("move_bounce_all", F_MoveBounceAll, 1, false);
    // Takes -1 in place of a fixed count, because the handler itself checks argc for its optional
    // arguments.
    Function_Add("move_and_collide", F_MoveAndCollide, -1, false);
}
