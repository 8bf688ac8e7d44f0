// The player against solid terrain: walls stop it and push it back out pixel by pixel, ceilings
// stop a rise and bump the block above the head, a cape flyer is kept under ceilings, a big player
// that stood up into a wall creeps out of it, and the sensors tell when it is squeezed.
#include "Player_Constants.h"
#include "Player_Phases.h"

namespace player {
namespace {
// The tall collision mask of the big forms; the block bump; the ceiling bump sound.
constexpr int kMaskBig = 7034;
constexpr double kBlockJump = -2.25;
constexpr int kBlockBumpSteps = 4, kBlockHitEvent = 0;
constexpr int kCeilingSound = 24;
// The form in which character 2 is never squeezed.
constexpr int kUnsqueezedChar = 2, kUnsqueezedForm = 2;

bool Hits(const Value& found) { return found.Truthy(); }

bool TopRowTouches(txl::Instance self, int obj) {
    return Hits(bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj, true, false}));
}

// The lowest row of a side's wall strip: one above the feet, and above the surfaces of the slopes
// the box is sunk into (from the strip's top to the row under the feet, across the box, the
// origin's feet and the strip) where they are highest under the strip's column. On a slope the
// feet rest on the surface at the origin column, so a climber's leading corner is sunk into it
// (at the foot already where the slope is no wider than the box), and the ground level with the
// slope's top would otherwise stop the climb as a wall once the leading edge reached it.
Value StripBottom(txl::Instance self, const Value& column) {
    Value bottom = self.bbox_bottom - 1;
    const Value left = bi::min({self.bbox_left, self.x - 2, column}), right = bi::max({self.bbox_right, self.x + 2, column});
    const Value top = self.bbox_top + 4, under = self.bbox_bottom + 1;
    for (const int slopes : {obj::obj_slopeparent, obj::obj_slopeparent_move}) {
        TXL_WITH(Value(slopes)) {
            const Value from = self.x + self[v::slope_x1], to = self.x + self[v::slope_x2];
            if (to <= from || !bi::collision_rectangle({left, top, right, under, self.id, true, false}).Truthy()) continue;
            const Value at = column < from ? from : column > to ? to : column;
            const Value surface =
                self.y + self[v::slope_y1] + (self[v::slope_y2] - self[v::slope_y1]) * (at - from) / (to - from);
            if (surface - 1 < bottom) bottom = surface - 1;
        }
    }
    return bottom;
}

// A strip of columns from..to (the outer one `lead`), from four rows under the head down to its
// bottom row; a slope that leaves no such rows leaves no strip.
bool StripHits(txl::Instance self, const Value& from, const Value& to, const Value& lead, int obj) {
    const Value bottom = StripBottom(self, lead);
    return bottom >= self.bbox_top + 4 &&
           Hits(bi::collision_rectangle({from, self.bbox_top + 4, to, bottom, obj, true, false}));
}

// One side's wall: when the strip beyond the leading edge (below the head's four rows, above the
// feet) meets the terrain, the motion stops and the edge column is backed out of it, unless the
// origin column itself is in it.

bool WallAhead(txl::Instance self, int obj, int side) {
    const Value from = side > 0 ? Value(self.bbox_right) : self.bbox_left - 1;
    const Value to = side > 0 ? self.bbox_right + 1 : Value(self.bbox_left);
    if (!StripHits(self, from, to, side > 0 ? to : from, obj)) return false;
    self.hspeed = 0;
    for (;;) {
        const Value column = side > 0 ? Value(self.bbox_right) : Value(self.bbox_left);
        if (!StripHits(self, column, column, column, obj) || Hits(bi::collision_point({self.x, self.bbox_top + 4, obj, false, false})))
            break;
        self.x -= side;
    }
    return true;
}

// The block in the two rows above the head, bumped once: a wooden block never.
void BumpBlock(txl::Instance self) {
    const Value block = bi::collision_rectangle({self.bbox_left, self.bbox_top - 2, self.bbox_right, self.bbox_top - 1,
                                                 obj::obj_blockparent, false, false});
    if (block == kNoone) return;
    const txl::Instance b = txl::Of(block);
    if (b[v::ready] != 0 || Value(b.object_index) == obj::obj_woodblock) return;
    TXL_WITH(block) {
        self[v::ready] = 1;
        self.vspeed = kBlockJump;
        self.alarm[0] = kBlockBumpSteps;
        bi::event_user(kBlockHitEvent);
    }
}

bool AnyCeiling(txl::Instance self, const Value& top, const Value& bottom) {
    for (const int obj : {obj::obj_solid, obj::obj_solid_moving, obj::obj_slopeparent_ceiling})
        if (Hits(bi::collision_rectangle({self.bbox_left, top, self.bbox_right, bottom, obj, true, false}))) return true;
    return false;
}

bool LineHits(txl::Instance self, const Value& row) {
    return Hits(bi::collision_line({self.bbox_left, row, self.bbox_right, row, obj::obj_solid, true, false}));
}
}  // namespace

void Walls(txl::Instance self) {
    const int side = self.hspeed > 0 ? 1 : self.hspeed < 0 ? -1 : 0;
    if (side == 0) return;
    if (!WallAhead(self, obj::obj_solid, side)) WallAhead(self, obj::obj_solid_moving, side);
}

void Ceilings(txl::Instance self) {
    if (self.vspeed < 0 && (TopRowTouches(self, obj::obj_solid) || TopRowTouches(self, obj::obj_solid_moving) ||
                            TopRowTouches(self, obj::obj_slopeparent_ceiling))) {
        BumpBlock(self);
        if (self[v::flying] == 0) {
            self.vspeed = 0;
            if (self[v::state] != kClimbing) {
                self[v::jumping] = 2;
                self[v::flytiming] = 0;
                if (!bi::audio_is_playing(kCeilingSound).Truthy()) scr::audio_stop_play_sound({kCeilingSound, 0, false});
            }
        }
    }
    // A cape flyer keeps its rise and is moved down until the band its rise covers is clear.
    if (self.vspeed < 0 && self[v::flying] > 0)
        while (AnyCeiling(self, self.bbox_top - self.vspeed, self.bbox_top - 1)) self.y += 1;
    if (self[v::state] == kInAir)
        while (Hits(bi::collision_rectangle({self.bbox_left, self.bbox_top - self.vspeed, self.bbox_right, self.bbox_top - 0.9,
                                             obj::obj_slopeparent_ceiling, true, false})))
            self.y += 0.9;
}

void StandUpInWall(txl::Instance self) {
    if (!(self.vspeed == 0 && !Value(self[v::crouch]).Truthy() && Value(self.mask_index) == kMaskBig)) {
        self[v::inwall] = false;
        return;
    }
    if (!Value(self[v::inwall]).Truthy()) {
        if (LineHits(self, self.bbox_top + 4) && !LineHits(self, self.bbox_bottom)) {
            if (self[v::direct2] == 0) self[v::direct2] = self[v::xscale];
            self[v::inwall] = true;
            self[v::direct] = -self[v::direct2];
        }
        return;
    }
    if (!LineHits(self, self.bbox_top) || G[v::powerup] == 0) {
        self[v::inwall] = false;
        self[v::direct2] = 0;
    }
    self.x += bi::sign(self[v::direct]);
    for (const Value& column : {Value(self.bbox_left), Value(self.bbox_right)})
        if (Hits(bi::collision_rectangle({column, self.y + 4, column, self.bbox_bottom - 1, obj::obj_solid, true, false}))) {
            self[v::direct] = -self[v::direct];
            break;
        }
}

void PushOutOfFacedWall(txl::Instance self) {
    if (Value(self[v::inwall]).Truthy() || self[v::state] == kInAir || self[v::state] == kClimbing) return;
    const int facing = self[v::xscale] == 1 ? 1 : self[v::xscale] == -1 ? -1 : 0;
    if (facing == 0) return;
    for (;;) {
        const Value edge = facing > 0 ? Value(self.bbox_right) : Value(self.bbox_left);
        if (!Hits(bi::collision_point({edge, self.bbox_top, obj::obj_solid, true, false})) ||
            !Hits(bi::collision_point({edge, self.bbox_bottom, obj::obj_solid, true, false})))
            break;
        self.x -= facing;
    }
}

bool Squeezed(txl::Instance self) {
    if (Value(self[v::inwall]).Truthy() || self[v::direct2] != 0) return false;
    const auto check = [&](const txl::VariableName& sensor) { return Value(txl::Of(self[sensor])[v::check]) == 1 ? 1 : 0; };
    const int t = check(v::t), b = check(v::b), l = check(v::l), r = check(v::r);
    const bool squeezed = (t && b && !l && !r) || (!t && !b && l && r) || (t && b && l && r);
    return squeezed && !(G[v::player] == kUnsqueezedChar && G[v::powerup] == kUnsqueezedForm);
}
}  // namespace player
