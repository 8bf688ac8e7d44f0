// What the carriers share: the standing test over a strip of their top, and the bodies of the
// lifts that give way (their End Step, their respawn), the block train's ends and the raft's push.
#pragma once

#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace carriers {
constexpr int kNoone = -4;
constexpr int kNoTint = 16777215;  // white: the sprite's own colours
constexpr int kGrid = 16;

// The player found in the strip who stands there: feet over the carrier's previous y + 5, and not
// airborne. noone when there is none.
inline Value StandingPlayer(txl::Instance self, const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    const Value p = bi::collision_rectangle({x1, y1, x2, y2, obj::obj_playerparent, false, false});
    if (p == kNoone) return kNoone;
    txl::Instance player = txl::Of(p);
    if (!(player.bbox_bottom < self.yprevious + 5)) return kNoone;
    if (player[v::state] == terrain::kAirborne) return kNoone;
    return p;
}

// ---- Dudor lifts ----
constexpr int kDudorWait = 28, kDudorRedWait = 14;
constexpr double kDudorFall = 2;
constexpr int kTickerWait = 180;
constexpr double kTickerGrowth = 0.05;
constexpr int kIcicleSprite = 612;

// Falling, a lift (or an icicle) carries its rider down unless a one-way platform, another kind of
// moving platform or a higher lift of the one-block kinds (the smaller id at a tie) is under the
// rider's feet.
inline void DudorCarry(txl::Instance self) {
    const Value p = StandingPlayer(self, self.bbox_left, self.bbox_top - 5, self.bbox_right, self.bbox_top + 4);
    if (p == kNoone) return;
    txl::Instance player = txl::Of(p);
    const Value s = bi::collision_rectangle({player.bbox_left, self.bbox_top - 5, player.bbox_right, self.bbox_top + 1,
                                             obj::obj_semisolid, false, true});
    const Value m = bi::collision_rectangle({player.bbox_left, self.bbox_top - 5, player.bbox_right, self.bbox_top + 1,
                                             obj::obj_semisolid_moving, false, true});
    bool carries = s == kNoone;
    if (carries && m != kNoone) {
        txl::Instance other_lift = txl::Of(m);
        const Value kind = other_lift.object_index;
        const bool liftKind = kind == obj::obj_dudor || kind == obj::obj_dudor_red || kind == obj::obj_icicle;
        carries = liftKind && (other_lift.y > self.y || (other_lift.y == self.y && Value(other_lift.id) > self.id));
    }
    if (carries) player.y = bi::ceil(self.bbox_top - 16);
}

// Standing on it at rest starts (or keeps) the countdown: the plain lift starts it again at every
// step without a rider, the red one runs it out from the first touch. Falling, it carries its
// rider. Below the view it gives way to its timer.
inline void DudorEndStep(txl::Instance self, bool red) {
    if (self.vspeed == 0) {
        const bool anyone = bi::instance_exists(obj::obj_playerparent).Truthy();
        const bool stood = anyone && StandingPlayer(self, self.bbox_left, self.bbox_top - 1, self.bbox_right,
                                                    self.bbox_top) != kNoone;
        if (red) {
            if (stood && self[v::shake] == 0) {
                self[v::shake] = 1;
                self.alarm[0] = kDudorRedWait;
            }
        } else if (stood) {
            self[v::shake] = 1;
        } else {
            self[v::shake] = 0;
            self.alarm[0] = kDudorWait;
        }
    } else {
        self[v::shake] = 2;
        DudorCarry(self);
    }
    if (self[v::shake] == 2 && self.bbox_top > scr::__view_get({1, 0}) + scr::__view_get({3, 0})) bi::event_user(0);
}

// The timer takes the lift's place at the centre of where the room put it.
inline void DudorRespawn(txl::Instance self, int kind, int halfWidth) {
    const Value timer = scr::instance_create({self.xstart + halfWidth, self.ystart + 8, obj::obj_dudor_ticker});
    if (kind != 0) txl::Of(timer).image_index = kind;
    bi::instance_destroy();
}

// ---- Block train ----
// A train piece is ground, and shows: the solid's own Create, then drawn.
inline void TrainPiece(txl::Instance self) {
    bi::event_inherited();
    self[v::draw] = true;
}
inline Value LayBlock(const Value& x, const Value& y) {
    const Value block = scr::instance_create({x, y, obj::obj_blocktrain_middle});
    txl::Of(block)[v::draw] = true;
    return block;
}
// An end over a marker turns to it and goes back onto the grid.
inline void TrainTurn(txl::Instance self, int direction) {
    if (self.direction != direction) {
        self.direction = direction;
        bi::move_snap({kGrid, kGrid});
    }
}
// The cell an end has reached: once per four steps at most, and only while it moves on the grid.
inline bool TrainReachesCell(txl::Instance self) {
    if (!(self.speed > 0) || self[v::ready] != 0 || !bi::place_snapped({kGrid, kGrid}).Truthy()) return false;
    return true;
}
inline void TrainHandled(txl::Instance self) {
    self[v::ready] = 1;
    self.alarm[0] = 4;
    bi::move_snap({kGrid, kGrid});
}
// Carries a player standing on the end up and down with it. True when the player also stands on
// another one-way platform: then the end does nothing more this step.
inline bool TrainRide(txl::Instance self) {
    const Value p = StandingPlayer(self, self.bbox_left, self.bbox_top - 5, self.bbox_right, self.bbox_top + 4);
    if (p == kNoone) return false;
    txl::Instance player = txl::Of(p);
    if (bi::collision_rectangle({player.bbox_left, player.bbox_bottom - 1, player.bbox_right, player.bbox_bottom + 1,
                                 obj::obj_semisolid, false, true})
            .Truthy())
        return true;
    player.y = bi::ceil(self.bbox_top - 16);
    return false;
}
// A new train's head at (x, y) from the trigger: the direction it starts in, the trigger's speed,
// and the cells it still counts before its tail comes.
inline void TrainStart(txl::Instance self, const Value& x, const Value& y, int direction) {
    const Value head = scr::instance_create({x, y, obj::obj_blocktrain_front});
    TXL_WITH(head) {
        self[v::dir] = direction;
        bi::motion_set({direction, other[v::spd]});
        self[v::length] = other[v::length] - 1;
    }
    bi::instance_destroy();
}
}  // namespace carriers
