// What the blocks share: their sounds and sprites, the hit, the four-piece break, the audio
// listener at a player, and the draw with its blast overlay.
#pragma once

#include "Names.h"
#include "Facade_Collision.h"
#include "Facade.h"

namespace blocks {
constexpr int kBumpSound = 24, kBreakSound = 21, kShatterSound = 102, kSkewerStopSound = 127;
constexpr int kBlastSprite = 454, kCrystalSprite = 260, kCrackedCrystalSprite = 259;
constexpr int kBrickPicture = 258, kBrickShardSprite = 1264, kStoneShardSprite = 1263, kEmptyShardSprite = 1258;
constexpr int kOneUpSprite = 118;
constexpr int kNoSprite = -4, kNoone = -4;
constexpr int kHitReaction = 0, kAfterReset = 1, kBreakRequest = 2, kBreak = 15;
constexpr int kShortBump = 4, kLongBump = 16;
constexpr double kBumpSpeed = -2.25;
constexpr int kRestDepth = 8, kMovingDepth = -2;

inline void Play(int sound) { scr::audio_stop_play_sound({sound, 0, false}); }

// Four pieces from (x, y), two flying up to each side; `frame` at or above 0 gives all four that
// frame.
inline void FourPieces(const Value& x, const Value& y, const Value& sprite, int frame = -1) {
    static constexpr struct {
        int frame, direction;
    } pieces[] = {{3, 45}, {1, 60}, {0, 120}, {2, 135}};
    for (const auto& p : pieces) scr::shard_create({x, y, sprite, frame >= 0 ? frame : p.frame, 6, p.direction});
}

// The break from the block's middle: sound, pieces, gone. No score.
inline void Shatter(txl::Instance self, int sound, const Value& sprite) {
    Play(sound);
    FourPieces(self.x + 8, self.y + 8, sprite);
    bi::instance_destroy();
}

// A variant brick's own break, its pieces from the middle: sound, 50 points, pieces, gone.
inline void BreakWithPoints(txl::Instance self, int sound, const Value& sprite, int frame = -1) {
    Play(sound);
    txl::SetBuiltinGlobal(v::score, txl::BuiltinGlobal(v::score) + 50);
    FourPieces(self.x + 8, self.y + 8, sprite, frame);
    bi::instance_destroy();
}

// A hit on a block at rest; a hit under way ignores the next. A hit that does not move the block
// still runs its alarms and its reaction.
inline void Hit(txl::Instance self, bool moves, int bump, bool bounce = false) {
    if (self[v::ready] != 0) return;
    if (moves) self.vspeed = kBumpSpeed;
    self.alarm[0] = bump;
    if (bounce) {
        Play(kBumpSound);
        scr::TweenFire({self, G[v::EaseLinear], 1, 0, 0, 16, "scale", 1, 1.5});
    }
    self[v::ready] = 1;
    bi::event_user(kHitReaction);
}

// A falling crusher on the block's top, or a moving skewer beside it, breaks it.
inline void BreakIfCrushed(txl::Instance self) {
    const Value crusher =
        bi::collision_rectangle({self.bbox_left - 1, self.y - 4, self.bbox_right, self.y, obj::obj_slabbo_mega, true, false});
    const Value skewer = bi::collision_rectangle({self.bbox_left - 4, self.bbox_top - 4, self.bbox_right + 4,
                                                  self.bbox_bottom + 4, obj::obj_skewerparent, true, false});
    if ((crusher != kNoone && txl::Of(crusher)[v::ready] == 1) || (skewer != kNoone && txl::Of(skewer).gravity != 0))
        bi::event_user(kBreak);
}

// A moving block is drawn in front.
inline void BumpDepth(txl::Instance self) { self.depth = self.speed > 0 ? kMovingDepth : kRestDepth; }

// Sound follows the player (the furthest one, when there are several); none leaves it be.
inline void ListenerAtPlayer(txl::Instance self) {
    const Value p = bi::instance_furthest({self.x, self.y, obj::obj_playerparent});
    if (p == kNoone) return;
    bi::audio_listener_position({txl::Of(p).x, txl::Of(p).y, 0});
}

// A block of no size keeps no surface rather than asking for one the engine refuses.
inline void EnsureBlastSurface(txl::Instance self) {
    if (bi::surface_exists(self[v::surf]).Truthy()) return;
    if (self.sprite_index < 0) return;
    const Value w = bi::sprite_get_width(self.sprite_index) * self.image_xscale;
    const Value h = bi::sprite_get_height(self.sprite_index) * self.image_yscale;
    if (w <= 0 || h <= 0) return;
    self[v::surf] = bi::surface_create({w, h});
}

// The picture at (x, y), grown by the bump's scale, then the blast as it was at the last draw an
// explosion overlapped the block.
inline void DrawBlock(txl::Instance self, const Value& picture, const Value& x, const Value& y) {
    EnsureBlastSurface(self);
    if (txl::PlaceMeeting(bi::place_meeting, self.x, self.y, obj::obj_explosion)) {
        self[v::blow] = true;
        if (bi::surface_exists(self[v::surf]).Truthy()) {
            bi::surface_set_target(self[v::surf]);
            bi::draw_clear_alpha({0, 0});
            TXL_WITH(Value(obj::obj_explosion)) {
                bi::draw_sprite({kBlastSprite, 0, self.x - other.x, self.y - other.y});
            }
            bi::surface_reset_target();
        }
    }
    if (self[v::draw] == true && picture >= 0)
        bi::draw_sprite_ext({picture, self.image_index, x, y, self.image_xscale * self[v::scale],
                             self.image_yscale * self[v::scale], self.image_angle, self.image_blend, self.image_alpha});
    if (self[v::blow] == true && bi::surface_exists(self[v::surf]).Truthy())
        bi::draw_surface({self[v::surf], self.x, self.y});
}
}  // namespace blocks
