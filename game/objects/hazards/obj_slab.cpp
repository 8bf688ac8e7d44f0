// A tall stone slab that topples toward the viewer at a player's touch: over 64 steps it swings
// down, drawn in false perspective, with a lethal crush zone following its falling top edge. It
// lands with a boom heard and felt from the nearest player, two dust clouds, and lies as a one-way
// platform. A slab whose placement clears `slip` is scenery. Its drawing surface goes with the
// slab and with its room.
#include "Hazards_Shared.h"

using namespace hazards;

namespace {
constexpr int kTopSprite = 1290, kFaceSprite = 1291;
constexpr int kCrashSound = 127;
constexpr int kFallSteps = 64;
constexpr int kUnit = 64;          // the slab's height per unit of its vertical scale
constexpr int kZoneScale = 4;      // the crush zone and the platform span the slab's width
constexpr int kTopInset = 8;       // the lying slab's top face, 8 pixels above its bottom edge
constexpr int kRumbleReach = 128;  // beyond this a side of the pad rumbles alone
constexpr int kBothSides = 0, kRightSide = 1, kLeftSide = 2;
constexpr int kUpright = 0, kFalling = 1, kLying = 2;
}  // namespace

TXL_EVENT(obj_slab, Create_0) {
    L(1); self[v::fall] = 0;
          self[v::bottom_sprite] = kFaceSprite;
          self[v::height] = kUnit * self.image_yscale;
          self[v::state] = kUpright;
          self[v::surf] = -1;
          self[v::slip] = true;
          self[v::_initdepth] = self.depth;
    L(2); self[v::_myhurt] = bi::instance_create_depth({self.x, self.y, self.depth - 1, obj::obj_hurtblock_lethal});
          txl::Of(self[v::_myhurt]).image_xscale = self.image_xscale * kZoneScale;
}

TXL_EVENT(obj_slab, Step_0) {
    // Positional sounds are heard from the player nearest to the slab.
    L(1); const Value nearest = bi::instance_nearest({self.x, self.y, obj::obj_playerparent});
          if (nearest != kNoone) bi::audio_listener_position({txl::Of(nearest).x, txl::Of(nearest).y, 0});
    L(2); if (self[v::fall] == self[v::height]) {
              if (self[v::state] == kFalling) {
                  if (nearest != kNoone) {
                      const txl::Instance player = txl::Of(nearest);
                      scr::audio_stop_play_sound_at({kCrashSound, self.x, player.y, 128, 64, 2, 0, false});
                      const Value side = player.x < self.x - kRumbleReach   ? kLeftSide
                                         : player.x > self.x + kRumbleReach ? kRightSide
                                                                            : kBothSides;
                      scr::init_shake({side});
                  }
                  self[v::state] = kLying;
                  const Value dustY = self.y + self[v::height] - kTopInset;
                  for (const Value& dustX : {Value(self.bbox_left), Value(self.bbox_right)}) {
                      const Value dust = scr::instance_create({dustX, dustY, obj::obj_smoke});
                      txl::Of(dust).sprite_index = kPuffSprite;
                  }
                  TXL_WITH(self[v::_myhurt]) bi::instance_destroy();
                  const Value floor = bi::instance_create_depth({self.bbox_left, dustY, self.depth - 1, obj::obj_semisolid});
                  txl::Of(floor).image_xscale = self.image_xscale * kZoneScale;
              }
    // The crush zone reaches down from the falling top edge, flat while the slab stands.
    L(3); } else if (bi::instance_exists(self[v::_myhurt]).Truthy()) {
              txl::Instance zone = txl::Of(self[v::_myhurt]);
              zone.y = zone.ystart + self[v::fall] - kTopInset;
              zone.image_yscale = self[v::fall] / self[v::height];
          }
    // Falling, it comes forward from behind to its own depth.
    L(4); if (self[v::state] == kFalling) self.depth = self[v::_initdepth] + (self[v::height] - self[v::fall]);
}

// The touch that starts the fall; later touches change nothing.
TXL_COLLISION(obj_slab, obj_playerparent) {
    L(1); if (self[v::slip] == true && self[v::state] == kUpright) {
    L(2);     self[v::state] = kFalling;
    L(3);     scr::TweenFire({self, G[v::EaseInQuint], 0, 0, 0, kFallSteps, "fall", 0, self[v::height]});
          }
}

// Room end: the engine runs no Clean Up then.
TXL_EVENT(obj_slab, Other_5) { L(1); FreeSurface(self); }

// The face turns over toward the viewer and darkens as it falls; the top face opens out under it.
// Made again when the graphics device lost it.
TXL_EVENT(obj_slab, Draw_0) {
    const Value w = txl::BuiltinGlobal(v::sprite_width), h = txl::BuiltinGlobal(v::sprite_height);
    const Value fall = self[v::fall];
    L(1); if (!bi::surface_exists(self[v::surf]).Truthy()) self[v::surf] = bi::surface_create({w, h});
    L(2); bi::surface_set_target(self[v::surf]);
          bi::draw_clear_alpha({0, 0});
    L(3); const Value q = bi::lerp({0, 32, bi::power({fall / 32, 0.5})});
    L(4); const Value s = h / kUnit;
    L(5); if (fall != self[v::height]) {
              const Value narrow = fall / (4 * s);
              bi::draw_sprite_pos({self[v::bottom_sprite], 0, 0, fall - kTopInset, w, fall - kTopInset, w - narrow, h - q,
                                   narrow, h - q, 1});
              bi::draw_sprite_pos({self[v::bottom_sprite], 1, 0, fall - kTopInset, w, fall - kTopInset, w - narrow, h - q,
                                   narrow, h - q, fall / self[v::height]});
          }
    L(6); bi::draw_sprite_ext(
              {kTopSprite, 0, 0, fall - kTopInset, self.image_xscale, fall / self[v::height], 0, kWhite, 1});
    L(7); bi::surface_reset_target();
          bi::draw_surface_ext({self[v::surf], self.x, self.y, 1, 1, 0, kWhite, 1});
}

TXL_EVENT(obj_slab, CleanUp_0) { L(1); FreeSurface(self); }
