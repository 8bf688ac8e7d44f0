// What the ice blocks share: the slippery marker on the cell above, the break into ice shards, the
// reflection of the players drawn into the block while one stands on it, and the melt of the
// blocks that hold something.
#pragma once

#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace blocks {
constexpr int kIceShardSprite = 1261, kIceMaskSprite = 608, kSmokePuffSprite = 1313;
constexpr int kSubtractBlend = 3, kNormalBlend = 0;
constexpr double kReflectionAlpha = 0.6;
constexpr int kGlintWait = 60, kGlintSpread = 120;
constexpr double kGlintSpeed = 0.15;

// The marker stands on the cell over the block's top-left cell and lives as long as the block.
inline void PlaceSlipperyMarker(txl::Instance self) {
    self[v::myslip] = scr::instance_create({self.x, self.y - 16, obj::obj_slippery});
}
inline void RemoveSlipperyMarker(txl::Instance self) { TXL_WITH(self[v::myslip]) bi::instance_destroy(); }

inline void IceCreate(txl::Instance self) {
    PlaceSlipperyMarker(self);
    self[v::terrain] = 0;
    self[v::surf] = -1;
    self[v::draw] = true;
    self[v::blow] = false;
}

inline void IceBreak(txl::Instance self, int sound) { Shatter(self, sound, kIceShardSprite); }

// The block, then, while a player is on top, every player mirrored into a surface of the block's
// size with what `mask` draws taken out. The surface lives inside this one draw: a room of ice
// keeps none while nobody stands on it.
template <typename Mask>
void DrawIce(txl::Instance self, Mask mask) {
    bi::draw_self();
    if (!bi::place_meeting({self.x, self.y - 16, obj::obj_playerparent}).Truthy()) return;
    if (self.sprite_index < 0) return;
    const Value w = bi::sprite_get_width(self.sprite_index) * self.image_xscale;
    const Value h = bi::sprite_get_height(self.sprite_index) * self.image_yscale;
    // A mirrored or flattened block has no size to make a surface of.
    if (!(w > 0 && h > 0)) return;
    self[v::surf] = bi::surface_create({w, h});
    if (!bi::surface_exists(self[v::surf]).Truthy()) return;
    bi::surface_set_target(self[v::surf]);
    bi::draw_clear_alpha({0, 0});
    TXL_WITH(Value(obj::obj_playerparent)) {
        scr::player_set_palette(self.id);
        const Value height = self.sprite_index >= 0 ? bi::sprite_get_height(self.sprite_index) * self.image_yscale : Value(0);
        bi::draw_sprite_ext({self.sprite_index, self.image_index, self.x - other.x, self.y + height - other.y,
                             self[v::xscale], -1, 0, 0xFFFFFF, kReflectionAlpha});
        bi::shader_reset();
    }
    bi::gpu_set_blendmode(kSubtractBlend);
    mask(self);
    bi::gpu_set_blendmode(kNormalBlend);
    bi::surface_reset_target();
    bi::draw_surface({self[v::surf], self.x, self.y});
    bi::surface_free(self[v::surf]);
}

// The blocks that hold something: still on their first frame, a glint every 60 to 180 steps.
inline void WaitForGlint(txl::Instance self) {
    self.alarm[0] = kGlintWait + bi::round(bi::random(kGlintSpread));
}
inline void FrozenCreate(txl::Instance self) {
    self.image_speed = 0;
    self.image_index = 0;
    WaitForGlint(self);
    PlaceSlipperyMarker(self);
}
inline void GlintOver(txl::Instance self) {
    self.image_speed = 0;
    self.image_index = 0;
    WaitForGlint(self);
}

// Smoke at the middle, the contents at the block's place in step with the first of their kind,
// the fire treated as its kind wants, the block gone.
template <typename Treat>
void Melt(txl::Instance self, int32_t contents, Treat treat) {
    const Value smoke = scr::instance_create({self.x + 8, self.y + 8, obj::obj_smoke});
    txl::Of(smoke).sprite_index = kSmokePuffSprite;
    const Value thawed = scr::instance_create({self.x, self.y, contents});
    txl::Of(thawed).image_index = txl::Of(Value(contents)).image_index;
    treat();
    bi::instance_destroy();
}

// The fire kinds in order, each by its own reach; the first that finds fire melts the block and
// ends the tests, so a block releases what it holds once. A fireball has its hit; the fire bar
// turns on unharmed; a plant's fireball (looked for only when asked) goes.
inline void MeltTests(txl::Instance self, int32_t contents, bool plantFire) {
    auto around = [&](int32_t fire) {
        return bi::collision_rectangle({self.bbox_left - 1, self.bbox_top - 4, self.bbox_right + 1,
                                        self.bbox_bottom + 1, fire, false, false});
    };
    auto overlapping = [&](int32_t fire) {
        return bi::collision_rectangle(
            {self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, fire, false, false});
    };
    self[v::fire] = around(obj::obj_fireball);
    if (self[v::fire] != kNoone) return Melt(self, contents, [&] { TXL_WITH(self[v::fire]) bi::event_user(0); });
    self[v::fire2] = around(obj::obj_firebro_fireball);
    if (self[v::fire2] != kNoone) return Melt(self, contents, [&] { TXL_WITH(self[v::fire2]) bi::event_user(0); });
    self[v::firebar] = overlapping(obj::obj_firebar_ball);
    if (self[v::firebar] != kNoone) return Melt(self, contents, [] {});
    if (!plantFire) return;
    self[v::plantfire] = overlapping(obj::obj_plantfire);
    if (self[v::plantfire] != kNoone)
        return Melt(self, contents, [&] { TXL_WITH(self[v::plantfire]) bi::instance_destroy(); });
}
}  // namespace blocks
