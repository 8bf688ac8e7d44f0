// What the note blocks share: taking an item from a marker, the launch of every player and the
// notes that fly off the block.
#pragma once

#include "Blocks_Shared.h"
#include "objects/items/Item_Sprites.h"
#include "Names.h"
#include "Facade.h"

namespace blocks {
constexpr int kBounceSound = 128, kBeanstalkSound = 130;
constexpr int kJumpAction = 4, kSpinJumpAction = 6, kRisingJump = 2;

// A block holding nothing takes the marker's item; one holding something leaves markers be.
inline void TakeItem(txl::Instance self, txl::Instance other) {
    if (self[v::sprout] != 0) return;
    self[v::sprout] = other[v::item_id];
    TXL_WITH(other) bi::instance_destroy();
}

// Every player is launched at its own note-block speed, a pixel off the block, in the rising jump;
// `hspeed` and `facing` of 0 leave the sideways motion alone.
inline void LaunchPlayers(double hspeed = 0, double facing = 0) {
    const bool held = scr::input_check(kJumpAction).Truthy() || scr::input_check(kSpinJumpAction).Truthy();
    txl::Instance self{nullptr};
    TXL_WITH(Value(obj::obj_playerparent)) {
        Play(kBounceSound);
        self.vspeed = -self[v::note_boost];
        if (facing != 0) self.hspeed = hspeed;
        self.y -= 1;
        if (facing != 0) self[v::xscale] = facing;
        self[v::state] = kRisingJump;
        self[v::jumping] = held ? 1 : 2;
    }
}

inline void Note(const Value& x, const Value& y, double direction) {
    const Value note = scr::instance_create({x, y, obj::obj_note});
    txl::Instance self{nullptr};
    TXL_WITH(note) bi::motion_set({direction, 1});
}
}  // namespace blocks

namespace blocks {
// A slanted note block's constants: where it moves when struck, how the players leave it, and its
// two notes (at the resting corners: the first at `ystart`, the second 16 pixels lower).
struct Slant {
    double direction, hspeed, facing;
    bool firstLeft;
};
constexpr Slant kSlantLeft{225, 3, 1, true}, kSlantRight{315, -3, -1, false};

// Both slants stand on the same rising-to-the-right slope.
inline void SlantCreate(txl::Instance self) {
    self.image_speed = 0.15;
    self[v::ready] = 0;
    scr::instance_create({self.x, self.y, obj::obj_slope_steep_r});
}

// A player already in the rising jump passes.
inline void SlantBounce(txl::Instance self, txl::Instance other, const Slant& s) {
    if (self[v::ready] != 0 || other[v::state] == kRisingJump) return;
    self[v::ready] = 1;
    bi::motion_set({s.direction, 2});
    self.alarm[0] = 4;
    LaunchPlayers(s.hspeed, s.facing);
    const Value left = self.bbox_left, right = self.bbox_right;
    const Value near = s.firstLeft ? left : right;
    const Value far = s.firstLeft ? right : left;
    Note(near, self.ystart, s.firstLeft ? 135 : 45);
    Note(far, self.ystart + 16, s.firstLeft ? 45 : 135);
}

inline void SlantTurnBack(txl::Instance self) {
    self.hspeed = -self.hspeed;
    self.vspeed = -self.vspeed;
    self.alarm[1] = 4;
}

inline void SlantReset(txl::Instance self) {
    self.hspeed = 0;
    self.vspeed = 0;
    self.x = self.xstart;
    self.y = self.ystart;
    self[v::ready] = 0;
}
}  // namespace blocks

namespace blocks {
// Where a note block's item comes out, right of the block's origin; the quaver block's is further.
constexpr int kNoteItemOffset = 8, kQuaverItemOffset = 16;
constexpr int kFeather = 8, kFeatherOrMushroom = 9, kBeanstalk = 27;

// The codes a note block never gives out: nothing, the star coin and the multi-coin.
inline bool Kept(const Value& sprout) {
    return sprout == 0 || sprout == items::kCoinStar || sprout == items::kMultiCoin;
}

// An item made straight from its sprite, not to be taken back by the block. A sprite no object
// stands for (or no sprite) makes nothing.
inline void ItemOf(txl::Instance self, const Value& sprite, int offset) {
    if (sprite.IsUndefined()) return;
    const Value item = scr::sprite_create_object({self.xstart + offset, self.ystart, sprite});
    if (item.IsUndefined()) return;
    TXL_WITH(item) self[v::permission] = 0;
}

inline void Feather(txl::Instance self, int offset) {
    const Value f = scr::instance_create({self.xstart + offset, self.ystart, obj::obj_feather_sprout});
    TXL_WITH(f) self.alarm[1] = 1;
}

// Back at rest; an item still held (a hit from below) rises out now. `known` keeps a code that has
// no item sprite in the block, releasing nothing, where otherwise its rising item has no picture.
inline void NoteReset(txl::Instance self, int offset, bool known) {
    L(1); self.x = self.xstart;
          self.y = self.ystart;
          self.speed = 0;
          self[v::ready] = 0;
    L(2); if (Kept(self[v::sprout])) return;
          const Value sprite = scr::enum_get_sprite(self[v::sprout]);
          if (!(known && sprite.IsUndefined())) {
              const Value item = scr::instance_create({self.x + offset, self.y, obj::obj_powerup_sprout});
              TXL_WITH(item) self.sprite_index = sprite.IsUndefined() ? Value(-1) : sprite;
          }
          self[v::sprout] = 0;
}

// The item on top, at once.
inline void NoteRelease(txl::Instance self, int offset) {
    L(1); const Value sprout = self[v::sprout];
          if (Kept(sprout)) return;
    L(2); if (sprout == kFeather) {
              Feather(self, offset);
    L(3); } else if (sprout == kBeanstalk) {
              Play(kBeanstalkSound);
              const Value b = scr::instance_create({self.xstart + offset, self.ystart, obj::obj_beanstalk});
              TXL_WITH(b) self.vspeed = 1;
    L(4); } else if (sprout == kFeatherOrMushroom) {
              if (G[v::powerup] == 0) ItemOf(self, items::kMushroomSprite, offset);
              else Feather(self, offset);
    L(5); } else {
              ItemOf(self, scr::enum_get_sprite(sprout), offset);
          }
    L(6); self[v::sprout] = 0;
}
}  // namespace blocks
