// What several terrain objects share: the scorch surface of the blocks, the one-pixel wall push-out
// of a carried rider, the slopes' values and their brake and push, and the escalator pieces.
#pragma once

#include "Names.h"
#include "Facade_Collision.h"
#include "Facade_Draw.h"
#include "Facade.h"

namespace terrain {
constexpr int kScorchSprite = 1726;
constexpr int kAirborne = 2, kClimbing = 3;
constexpr int kRunAction = 5;

// The drawn size of the sprite, scale included (0 without one), as sprite_width and sprite_height.
inline Value SpriteWidth(txl::Instance self) {
    return self.sprite_index >= 0 ? txl::SpriteWidth(bi::sprite_get_width, self.sprite_index) * self.image_xscale : Value(0);
}
inline Value SpriteHeight(txl::Instance self) {
    return self.sprite_index >= 0 ? txl::SpriteHeight(bi::sprite_get_height, self.sprite_index) * self.image_yscale : Value(0);
}

// Both, the sprite read once: the height only when the width is a pixel or more (else 0), as a
// block's draw asks for them every frame. A sprite of the table gives both sizes in one look-up,
// each scaled in plain numbers (a number by a number is the operator's product); an instance's
// is read straight from it.
struct DrawnSize {
    Value width, height;
};
// Out of line: the getters' calls would give the instance's read their frame.
[[gnu::noinline]] inline DrawnSize SpriteSizeByValues(txl::Instance self) {
    if (!(self.sprite_index >= 0)) return {Value(0), Value(0)};
    const Value sprite = self.sprite_index;
    if (double w, h; txl::SpriteSizeOf(bi::sprite_get_width, bi::sprite_get_height, sprite, &w, &h)) {
        const Value width(w * self.image_xscale.Real());
        if (!(width >= 1)) return {width, Value(0)};
        return {width, Value(h * self.image_yscale.Real())};
    }
    Value width = txl::SpriteWidth(bi::sprite_get_width, sprite) * self.image_xscale;
    if (!(width >= 1)) return {width, Value(0)};
    return {width, txl::SpriteHeight(bi::sprite_get_height, sprite) * self.image_yscale};
}
inline DrawnSize SpriteSize(txl::Instance self) {
    if (double w, h; txl::DrawnSpriteSize(bi::sprite_get_width, bi::sprite_get_height, self, &w, &h)) {
        const Value width(w);
        if (!(width >= 1)) return {width, Value(0)};
        return {width, Value(h)};
    }
    return SpriteSizeByValues(self);
}

// The block's scorch surface, made when missing. A mirrored or flattened block has no size to
// make one of (under a pixel either way): it keeps none and says so, rather than asking for a
// surface the engine refuses. A caller that has the drawn size already passes it (every block
// asks each frame).
inline void EnsureScorchSurface(txl::Instance self, const Value& width, const Value& height) {
    if (txl::SurfaceExists(bi::surface_exists, self[v::surf])) return;
    if (width < 1 || height < 1) {
        bi::show_debug_message("A one-way platform with no width or height keeps no scorch surface");
        self[v::surf] = -1;
        return;
    }
    self[v::surf] = bi::surface_create({width, height});
}
inline void EnsureScorchSurface(txl::Instance self) {
    if (txl::SurfaceExists(bi::surface_exists, self[v::surf])) return;
    EnsureScorchSurface(self, SpriteWidth(self), SpriteHeight(self));
}

// The last picture of the scorches, over the block, once an explosion has reached it. In line in
// each block's draw, the picture's call out of line: its three values would give the draw their frame.
[[gnu::noinline]] inline void DrawScorches(txl::Instance self) { bi::draw_surface({self[v::surf], self.x, self.y}); }
[[gnu::always_inline]] inline void DrawBlock(txl::Instance self) {
    if (self[v::draw] == true) bi::draw_self();
    if (self[v::blow] == true && txl::SurfaceExists(bi::surface_exists, self[v::surf])) DrawScorches(self);
}

// A block's surface goes with it (destroyed, or at the end of its room). Belts, children of the
// solid block, keep no surface. The block is asked for as `self` (-1), not by its id: an id finds
// only awake instances, and a room often ends with its blocks asleep (a death stops them all).
inline void FreeScorchSurface(txl::Instance self) {
    constexpr int kSelf = -1;
    if (bi::variable_instance_exists({kSelf, "surf"}).Truthy() && txl::SurfaceExists(bi::surface_exists, self[v::surf]))
        bi::surface_free(self[v::surf]);
}

inline bool WallIn(const Value& x1, const Value& y1, const Value& x2, const Value& y2, bool movingWalls) {
    if (bi::collision_rectangle({x1, y1, x2, y2, obj::obj_solid, true, true}).Truthy()) return true;
    return movingWalls && bi::collision_rectangle({x1, y1, x2, y2, obj::obj_solid_moving, true, true}).Truthy();
}

// A carried rider beside a wall goes back one pixel a step, the right side first: -1, 1 or 0. The
// strips leave out the rider's top four rows and its bottom row, so floors and low ceilings do
// not count.
inline int WallPush(txl::Instance r, bool movingWalls) {
    if (WallIn(r.bbox_right, r.bbox_top + 4, r.bbox_right + 1, r.bbox_bottom - 1, movingWalls)) return -1;
    if (WallIn(r.bbox_left - 1, r.bbox_top + 4, r.bbox_left, r.bbox_bottom - 1, movingWalls)) return 1;
    return 0;
}
inline void PushOutOfWalls(const Value& rider, bool movingWalls) {
    txl::Instance r = txl::Of(rider);
    if (const int push = WallPush(r, movingWalls)) r.x += push;
}

inline void SlopeValues(txl::Instance self, double add, double x1, double y1, double x2, double y2) {
    self[v::add] = add;
    self[v::slope_x1] = x1;
    self[v::slope_y1] = y1;
    self[v::slope_x2] = x2;
    self[v::slope_y2] = y2;
}

// Runs on each player whose feet column touches this slope and who walks or stands on it: not
// boosted, sliding, airborne or climbing.
template <typename Act>
void ForStandingPlayers(txl::Instance self, Act act) {
    TXL_WITH(Value(obj::obj_playerparent)) {
        if (!bi::collision_rectangle({self.x - 2, self.bbox_bottom - 1, self.x + 2, self.bbox_bottom + 1, other.id, true,
                                      false})
                 .Truthy())
            continue;
        if (self[v::boostme] == 0 && self[v::sliding] == false && self[v::state] != kAirborne &&
            self[v::state] != kClimbing)
            act(self);
    }
}

// Steep and trunk slopes brake a climber by 0.1 a step while it is faster than 1 with run held,
// or than 0.5 without; uphill is -1 (to the left) or +1.
inline void BrakeClimbers(txl::Instance self, int uphill) {
    ForStandingPlayers(self, [uphill](txl::Instance p) {
        if (scr::input_check(kRunAction).Truthy() && p.hspeed * uphill > 1)
            p.hspeed -= 0.1 * uphill;
        else if (!scr::input_check(kRunAction).Truthy() && p.hspeed * uphill > 0.5)
            p.hspeed -= 0.1 * uphill;
    });
}

// Steeper slopes push a player downhill by 1 a step, whatever its speed or input.
inline void PushDownhill(txl::Instance self, int downhill) {
    ForStandingPlayers(self, [downhill](txl::Instance p) { p.hspeed += downhill; });
}

// An escalator piece: its speed, and the steep slope that is its walkable surface.
inline void EscalatorPiece(txl::Instance self, double speed, int32_t slope) {
    self.image_speed = speed;
    self[v::add] = speed;
    self[v::myslope] = scr::instance_create({self.x, self.y, slope});
}
}  // namespace terrain
