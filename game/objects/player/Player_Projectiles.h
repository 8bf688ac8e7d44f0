// What the player's projectiles share: a one-shot effect of a sprite, and the small light that
// follows one while the level has a lighting controller.
#pragma once

#include "scripts/player/Player_Constants.h"
#include "scripts/player/Player_Phases.h"

namespace player {
constexpr int kLightRadius = 16;
// Trails need this graphics level; projectiles go this far outside the view.
constexpr int kTrailLevel = 2, kViewMargin = 16;
// The fire puff of a burst, a sizzle and a balloon's breath.
constexpr int kFirePuff = 7702;
// The fireballs' burst and their sizzle in a liquid.
constexpr int kBurstSound = 24, kSizzleSound = 1029;
// The fireballs' user event that bursts them, whoever runs it.
constexpr int kBurstEvent = 0;

// A one-shot effect showing the sprite once where it is made.
inline txl::Instance Effect(const Value& x, const Value& y, int sprite) {
    txl::Instance smoke = txl::Of(scr::instance_create({x, y, obj::obj_smoke}));
    smoke.sprite_index = sprite;
    return smoke;
}

// The light that follows self in the colour, or no instance without a lighting controller.
inline Value FollowingLight(txl::Instance self, const Value& colour) {
    if (!bi::instance_exists(obj::obj_lightcontrol).Truthy()) return kNoone;
    const Value made = scr::instance_create({0, 0, obj::obj_light_npc});
    txl::Instance light = txl::Of(made);
    light[v::target] = self.id;
    light[v::radius] = kLightRadius;
    light[v::yoffset] = 0;
    light.image_blend = colour;
    return made;
}

// Its light goes with the projectile.
inline void DropLight(txl::Instance self) {
    if (self[v::mylight] != kNoone) TXL_WITH(self[v::mylight]) bi::instance_destroy();
}
// A fireball's burst: its sound, a fire puff where it is, and its end.
void Burst(txl::Instance self);

// A fireball whose box touches a liquid sizzles: a puff at the box's centre, the liquid's splash 8
// pixels above, and its end. True when it did.
bool SizzleInLiquid(txl::Instance self);

// Past the view's sides or bottom by more than the margin; high above it is never out.
bool PastView(txl::Instance self, int margin);

// Character 4's fireballs: alarm 0 holds the speed at 3, or at 2.5 when something set the vertical
// speed since the last Step, and faces the sprite the way it goes.
void PavikFireballPace(txl::Instance self);
// The end of their Step: a liquid or the view (32 pixels of margin) ends them; whatever happened,
// nothing but the horizontal speed (or a tween) moves them.
void PavikFireballStepEnd(txl::Instance self);

// The way the player faces, read through the player parent as its makers read it; with no player
// at all, the runtime's error for an object without instances.
Value PlayerFacing();
}  // namespace player
