// The parent of the blocks that take hits: a hit bumps the block up, alarm 0 ends the bump and
// glides it back, alarm 1 resets it and raises user event 1; user event 15 breaks it into four
// pieces. Children define the hit reaction (user event 0). A solid block, it leaves its blast
// surface to the terrain's Destroy and Room End.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_blockparent, Create_0) {
    L(1); self.image_speed = 0.15;
    L(2); self[v::ready] = 0;
    L(3); self[v::shardsprite] = kNoSprite;
    L(4); self[v::surf] = -1;
    L(5); self[v::draw] = true;
    L(6); self[v::blow] = false;
    L(7); self[v::scale] = 1;
}

// End of the bump: stop, and glide back to the start while the bounce settles.
TXL_EVENT(obj_blockparent, Alarm_0) {
    L(1); self.hspeed = 0;
          self.vspeed = 0;
    L(2); self.alarm[1] = 10;
    L(3); scr::TweenFire({self, G[v::EaseLinear], 0, 0, 0, 9, "scale", 1.5, 1});
    L(4); scr::TweenEasyMove({self.x, self.y, self.xstart, self.ystart, 0, 9, G[v::EaseLinear], Value()});
}

TXL_EVENT(obj_blockparent, Alarm_1) {
    L(1); self.x = self.xstart;
          self.y = self.ystart;
    L(2); self.speed = 0;
    L(3); self.depth = kRestDepth;
    L(4); bi::event_user(kAfterReset);
}

TXL_EVENT(obj_blockparent, Step_0) { L(1); ListenerAtPlayer(self); }

// A falling crusher on the block's top, or a moving skewer beside it, breaks it; a moving block
// is drawn in front.
TXL_EVENT(obj_blockparent, Step_1) {
    L(1); BreakIfCrushed(self);
    L(4); BumpDepth(self);
}

// The long bump, only for a block in view or near it.
TXL_COLLISION(obj_blockparent, obj_blockbumper) {
    L(1); if (self[v::ready] == 0 && !scr::outside_view(bi::sprite_get_width(self.sprite_index)).Truthy())
              Hit(self, true, kLongBump, true);
}

// A block that breaks breaks at once; another takes a short bump. A block the blast itself broke
// earlier in this step (its break event) is gone and takes nothing more.
TXL_COLLISION(obj_blockparent, obj_explosion) {
    if (!bi::instance_exists(self.id).Truthy()) return;
    L(1); if (self[v::shardsprite] != kNoSprite) {
    L(2);     const bool crystal = self.sprite_index == kCrystalSprite || self.sprite_index == kCrackedCrystalSprite;
    L(3);     Shatter(self, crystal ? kShatterSound : kBreakSound, self[v::shardsprite]);
          } else {
    L(4);     Hit(self, true, kShortBump);
          }
}

// A player on top of a rising block is thrown up; one character's fire form sets off the
// reaction alone, at every step of contact.
TXL_COLLISION(obj_blockparent, obj_playerparent) {
    L(1); if (self.vspeed < 0 && other.bbox_bottom < self.yprevious + 5) {
              other.vspeed = -3;
              other.y -= 1;
          }
    L(2); if (G[v::player] == 2 && G[v::powerup] == 2) bi::event_user(kHitReaction);
}

TXL_COLLISION(obj_blockparent, obj_spinner) { L(1); Hit(self, true, kShortBump); }

TXL_COLLISION(obj_blockparent, obj_powblock_killer) { L(1); bi::event_user(kBreak); }

TXL_COLLISION(obj_blockparent, obj_pavik_boomerang) { L(1); Hit(self, true, kShortBump); }

TXL_EVENT(obj_blockparent, Other_10) {}

// Used up: an empty block in its place, a coin while the Q-switch runs. A room without a level
// controller counts as the switch being off.
TXL_EVENT(obj_blockparent, Other_11) {
    L(1); const bool on = bi::instance_exists(obj::obj_levelcontrol).Truthy() &&
                          txl::Of(Value(obj::obj_levelcontrol))[v::switchon] != 0;
          scr::instance_create({self.xstart, self.ystart, on ? obj::obj_coin : obj::obj_emptyblock});
    L(2); bi::instance_destroy();
}

// The break; a block without pieces takes a hit where it stands instead.
TXL_EVENT(obj_blockparent, Other_25) {
    L(1); if (self[v::shardsprite] != kNoSprite) {
              Shatter(self, kBreakSound, self[v::shardsprite]);
          } else {
    L(2);     Hit(self, false, kShortBump);
          }
}

TXL_EVENT(obj_blockparent, Draw_0) { L(1); DrawBlock(self, self.sprite_index, self.x, self.y); }
