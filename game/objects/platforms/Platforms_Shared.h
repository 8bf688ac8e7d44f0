// What the moving platforms share: carrying the player who stands on a platform's top (the
// terrain's, Rider_Carry.h), riding a line guide pixel by pixel, and the line motors that carry a
// child (rope, blade, seesaw) along a line.
#pragma once

#include "../terrain/Rider_Carry.h"
#include "../terrain/Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

#include <array>
#include <cmath>

namespace platforms {
constexpr int kNoone = -4;
// The rider carrying is the terrain's, below the platforms.
using terrain::Band, terrain::Carry, terrain::kCapeFlight, terrain::RiderCarry, terrain::RiderCarryVariant, terrain::TopOf;
using terrain::kEnemyTop, terrain::kFalling, terrain::kFerris, terrain::kFloating, terrain::kMovingSemisolid,
    terrain::kPathPlatform;

// ---- Coming back ----
// A platform's start is out of the current view when it lies past the view's left or top edge by
// more than the sprite's size, or past its right or bottom edge.
inline bool StartOutOfView(txl::Instance self, const Value& view) {
    const Value width = terrain::SpriteWidth(self), height = terrain::SpriteHeight(self);
    const Value left = scr::__view_get({0, view}), top = scr::__view_get({1, view});
    const Value w = scr::__view_get({2, view}), h = scr::__view_get({3, view});
    return self.xstart < left - width || self.ystart < top - height || self.xstart > left + w ||
           self.ystart > top + h;
}
inline bool StartOutOfView(txl::Instance self) { return StartOutOfView(self, txl::BuiltinGlobal(v::view_current)); }

// ---- Markers ----
// The strip is 16 rows from y down, whatever the sprite's top; one marker a step, first up, then
// down, left and right, and the speed it gives is not limited.
constexpr double kSteer = 0.0324;
inline void SteerByMarkers(txl::Instance self) {
    auto meets = [&](int marker) {
        return bi::collision_rectangle({self.bbox_left, self.y, self.bbox_right, self.y + 15, marker, false, false})
            .Truthy();
    };
    if (meets(obj::obj_up))
        self.vspeed -= kSteer;
    else if (meets(obj::obj_down))
        self.vspeed += kSteer;
    else if (meets(obj::obj_left))
        self.hspeed -= kSteer;
    else if (meets(obj::obj_right))
        self.hspeed += kSteer;
}

// ---- Falling platforms ----
// `ready`: 0 waiting for a rider, 1 sinking then falling, 2 gone below view 0 and waiting for its
// start to be out of the current view. The rider who sets it off stands in the row over its top
// or its top row, out of cape flight.
enum FallReady { kAtRest = 0, kDropping = 1, kBelowView = 2 };
constexpr double kSinkSpeed = 0.5, kFallSpeedCap = 2, kDropBoost = 3;
constexpr int kDropDelay = 15;

inline void FallControl(txl::Instance self) {
    if (self[v::ready] == kAtRest) {
        if (!bi::collision_rectangle({self.bbox_left, self.bbox_top - 1, self.bbox_right, self.bbox_top,
                                      obj::obj_playerparent, false, false})
                 .Truthy())
            return;
        if (txl::Of(Value(obj::obj_playerparent))[v::state] == kCapeFlight) return;
        self.vspeed = kSinkSpeed;
        self[v::ready] = kDropping;
        self.alarm[0] = kDropDelay;
    } else if (self[v::ready] == kDropping) {
        if (self.bbox_top > scr::__view_get({1, 0}) + scr::__view_get({3, 0})) {
            self[v::ready] = kBelowView;
            self.alarm[1] = 1;
        }
        if (self.vspeed > kFallSpeedCap) self.vspeed = kFallSpeedCap;
    }
}

// Back at rest on its start once that is out of the current view; else looked at again next step.
inline void ComeBackWhenUnseen(txl::Instance self) {
    if (!StartOutOfView(self)) {
        self.alarm[1] = 1;
        return;
    }
    self.x = self.xstart;
    self.y = self.ystart;
    self.speed = 0;
    self.gravity = 0;
    self[v::ready] = kAtRest;
}

// ---- Floating platforms ----
// A player on it weighs it down; in water or lava it drifts up; out of them it falls back, and
// one leaving the liquid upward fast sinks at once. The liquid is looked for from the top down to
// `liquidBottom`.
inline void Buoyancy(txl::Instance self, const Value& liquidBottom) {
    auto weighed = [&] {
        if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return false;
        if (txl::Of(bi::instance_find({obj::obj_playerparent, 0}))[v::state] == kCapeFlight) return false;
        return bi::collision_rectangle({self.bbox_left, self.bbox_top - 5, self.bbox_right, self.bbox_top + 4,
                                        obj::obj_playerparent, false, false})
            .Truthy();
    };
    auto inLiquid = [&] {
        for (int liquid : {obj::obj_swim, obj::obj_lava})
            if (bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, liquidBottom, liquid, false,
                                         false})
                    .Truthy())
                return true;
        return false;
    };
    if (weighed()) {
        self.vspeed += 0.1;
        if (self.vspeed > 0.3) self.vspeed = 0.3;
    } else if (inLiquid()) {
        self.gravity = -0.01;
        if (self.vspeed > 0.25) self.vspeed = 0.25;
    } else {
        self.gravity = 0.1;
        if (self.vspeed < -0.25) self.vspeed = 0.25;
    }
}

// ---- Line guides ----
// A follower travels its line one pixel at a time from the probe centre (x + xorig, y + yorig):
// ahead, diagonally ahead (left first), then a quarter turn (left first); a dead end turns it back
// where it stands. A limit piece sends it left, an end node throws it off the line; falling, it
// catches a line again once `ready` (its alarm 0, 8 steps after its last pixel) and moving down.
constexpr double kLineSpeedCap = 3;
constexpr int kReadyDelay = 8;
constexpr double kFallGravity = 0.2;

// The follower leaves its line at an end node, with the rest of the step's distance dropped.
inline void LeaveLine(txl::Instance self, const Value& node) {
    self[v::state] = "FALLING";
    self[v::step] = 0;
    self.gravity = kFallGravity;
    self.direction = self[v::direct];
    txl::Instance n = txl::Of(node);
    const Value spd = self[v::spd];
    const Value heading = self.direction;
    if (heading == 90) {
        self.vspeed = -3 * spd;
        if (n[v::hsp] == true) {
            if (self.x > self.xprevious)
                self.hspeed = spd;
            else if (self.x < self.xprevious)
                self.hspeed = -spd;
        }
    } else if (heading == 0 || heading == 180) {
        const double sense = heading == 0 ? 1 : -1;
        if (n[v::jump] == true) {
            self.vspeed = -2.5 * spd;
            self.hspeed = sense * 2 * spd;
        } else {
            self.hspeed = sense * spd;
        }
    } else {
        self.speed = spd;
    }
}

inline void TravelOnePixel(txl::Instance self) {
    const Value d = bi::degtorad(self[v::direct]);
    const double c = bi::cos(d).Real(), s = bi::sin(d).Real();
    // Each probe's offset from the centre is also the move it gives.
    struct Probe {
        double dx, dy, turn;
    } const probes[] = {
        {c, -s, 0},           // ahead
        {c - s, -s - c, 0},   // ahead and to the left
        {c + s, -s + c, 0},   // ahead and to the right
        {-s, -c, 90},         // to the left
        {s, c, -90},          // to the right
    };
    const Value mx = self.x + self[v::xorig], my = self.y + self[v::yorig];
    bool moved = false;
    for (const Probe& p : probes) {
        if (!bi::collision_point({mx + p.dx, my + p.dy, obj::obj_trackparent, true, false}).Truthy()) continue;
        self.x += p.dx;
        self.y += p.dy;
        self[v::direct] += p.turn;
        moved = true;
        break;
    }
    if (!moved) self[v::direct] += 180;
    const Value cx = self.x + self[v::xorig], cy = self.y + self[v::yorig];
    self[v::limit] = bi::collision_point({cx, cy, obj::obj_track_limit, true, false});
    self[v::node] = bi::collision_point({cx, cy, obj::obj_track_modifier, true, false});
    if (Value(self[v::node]).Truthy()) LeaveLine(self, self[v::node]);
    if (Value(self[v::limit]).Truthy()) self[v::direct] = -180;
    self.alarm[0] = kReadyDelay;
    self[v::step] -= 1;
    if (self[v::direct] < 0)
        self[v::direct] += 360;
    else if (self[v::direct] >= 360)
        self[v::direct] -= 360;
}

// A falling follower lands on the piece it met: heading down, or along a straight piece in the
// sense it fell with.
inline void CatchLine(txl::Instance self, const Value& piece) {
    self[v::state] = "IN_LINE";
    const Value kind = txl::Of(piece).object_index;
    if (self.hspeed != 0 && kind == obj::obj_track_h) {
        bi::move_snap({1, 8});
        if (self.hspeed > 0)
            self[v::direct] = 0;
        else if (self.hspeed < 0)
            self[v::direct] = 180;
    } else {
        self[v::direct] = 270;
        bi::move_snap({1, 2});
    }
    self.hspeed = 0;
    self.vspeed = 0;
    self.gravity = 0;
    self[v::ready] = 0;
}

// The step of every line rider, at the start of its Step event.
inline void LineGuideFollower(txl::Instance self) {
    const Value mx = self.x + self[v::xorig], my = self.y + self[v::yorig];
    const Value caught = bi::collision_rectangle({mx, my - 3, mx, my + 0.9, obj::obj_trackparent, true, false});
    if (self[v::state] == "IN_LINE") {
        self[v::step] += self[v::spd];
        // An endless distance would never be paid off: such a rider stays where it is.
        if (!std::isfinite(Value(self[v::step]).Real())) self[v::step] = 0;
        while (self[v::step] >= 1) TravelOnePixel(self);
    } else if (self[v::ready] == 1 && self[v::state] == "FALLING") {
        if (caught.Truthy() && self.vspeed > 0) CatchLine(self, caught);
        if (self.vspeed > kLineSpeedCap) self.vspeed = kLineSpeedCap;
    }
}

// ---- Line motors ----
// A motor rides a line and owns one child that deals with the player: it makes the child two
// steps after its own creation and keeps it on itself at every End Step.
constexpr int kChildDelay = 2;
constexpr int kMotorPuffSprite = 1318, kMotorSound = 44;
constexpr double kPuffSpeed = 0.15;
constexpr int kSoundMargin = 16;

// The probe centre the follower keeps on the line: the middle of the sprite (halves kept).
inline void ProbeOffsets(txl::Instance self) {
    self[v::xorig] = terrain::SpriteWidth(self) / 2 - 1;
    self[v::yorig] = terrain::SpriteHeight(self) / 2 - 1;
}

// Where a motor's follower starts: probe at the middle, nothing travelled, not ready to catch a
// line, heading down, and no child yet.
inline void FollowerStart(txl::Instance self, const txl::VariableName& handle) {
    ProbeOffsets(self);
    self[v::step] = 0;
    self[handle] = kNoone;
    self[v::ready] = 0;
    self[v::direct] = 270;
}

// A direction marker under it gives its first heading and sets it going; the first that meets wins.
inline void ReadSigns(txl::Instance self) {
    struct Marker {
        int object, direct;
    } const markers[] = {{obj::obj_up, 90}, {obj::obj_down, 270}, {obj::obj_left, 180}, {obj::obj_right, 0}};
    for (const Marker& m : markers) {
        if (!bi::place_meeting({self.x, self.y, m.object}).Truthy()) continue;
        self[v::direct] = m.direct;
        self[v::state] = "IN_LINE";
        break;
    }
}

// Until alarm 1 has made the child the handle is noone. A child destroyed elsewhere is harmless:
// what is written to it, or destroyed, is nobody.
inline bool HasChild(const Value& handle) { return !(handle == kNoone); }
// The motor's Destroy: its child goes with it.
inline void DestroyChild(const Value& handle) {
    txl::Instance self{nullptr};
    if (HasChild(handle)) TXL_WITH(handle) bi::instance_destroy();
}

// A puff on alternate sides (x + 12 first, then x + 4), in every state; the motor sound only while
// it travels the line in view and nobody plays it already.
inline void MotorPuff(txl::Instance self, int rearm) {
    self.alarm[2] = rearm;
    self[v::post] = Value(self[v::post]).Truthy() ? 0 : 1;
    const Value puff = scr::instance_create({self.x + 4 + self[v::post] * 8, self.y, obj::obj_smoke});
    txl::Of(puff).sprite_index = kMotorPuffSprite;
    txl::Of(puff).image_speed = kPuffSpeed;
    if (self[v::state] == "IN_LINE" && !scr::outside_view({kSoundMargin}).Truthy() &&
        !bi::audio_is_playing(kMotorSound).Truthy())
        scr::audio_stop_play_sound({kMotorSound, 0, false});
}

// Unscaled, unrotated and opaque whatever its own scale, angle and alpha.
inline void DrawMotor(txl::Instance self) {
    bi::draw_sprite_ext({self.sprite_index, -1, self.x, self.y, 1, 1, 0, self.image_blend, 1});
}

inline bool OutsideBand(const Value& x, const Value& left, const Value& right) {
    const Value view = txl::BuiltinGlobal(v::view_current);
    const Value vx = scr::__view_get({0, view}), vw = scr::__view_get({2, view});
    return x < vx - left || x > vx + vw + right;
}

// With it and its start both off the view sideways (bounds inside; height never counts), a fresh
// motor at its start keeps its speed (and `down`) and this one goes, its child with it.
inline void OffViewRespawn(txl::Instance self, const Value& left, const Value& right, bool carriesDown) {
    if (!OutsideBand(self.x, left, right) || !OutsideBand(self.xstart, left, right)) return;
    TXL_WITH(scr::instance_create({self.xstart, self.ystart, self.object_index})) {
        self[v::spd] = other[v::spd];
        if (carriesDown) self[v::down] = other[v::down];
    }
    bi::instance_destroy();
}
}  // namespace platforms
