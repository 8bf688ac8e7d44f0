// The teleporting caster. While the player is inside its range it fades in on a one-way platform
// of the view, stands, throws one magic bolt at the player, fades out and looks for another
// platform of the view. Shown it can be stomped; fading out, hidden or fading back in it is
// untouchable. Destroyed, it leaves the timer that brings a caster of the same range back.
#include "Caster_Shared.h"
#include "Walkers_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kGlowSprite = 758, kCorpseSprite = 759, kRespawnTag = 762;
constexpr int kCastSound = 9;
constexpr int kAppearing = 0, kShown = 1, kVanishing = 2, kHidden = 3;
// The attack flags by phase: on the first appearance, shown, and untouchable.
constexpr int kFirstVulnerable = 3, kShownVulnerable = 1, kUntouchable = 100, kStompable = 0, kIgnored = -1;
constexpr int kTongueTooBig = 2;
constexpr double kFade = 0.0324;
constexpr int kCastAfter = 90, kCastLasts = 60;
constexpr double kCastFrames = 0.15;
constexpr int kStanding = 1, kCasting = 2;
constexpr int kThrowAhead = 16, kViewMargin = 16;
constexpr int kViewX = 0, kViewY = 1, kViewW = 2, kViewH = 3, kView = 0;
constexpr int kGrid = 16, kEdge = 16, kBlockingTiles = 9;
constexpr int kSparkleRise = 10;
constexpr int kNormalBlend = 0, kAdditiveBlend = 1;
// A slope is finite, so the rise out of it ends; this bounds it for a slope as tall as any room.
constexpr int kMostRise = 1 << 16;

bool PlayerInRange(txl::Instance self) {
    if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return false;
    const Value px = txl::Of(obj::obj_playerparent).x;
    return px > self[v::xmin] && px < self[v::xmax];
}

bool TileAt(const Value& x, const Value& y) { return !(scr::tile_layer_find({kBlockingTiles, x, y}) == -1); }

// One random place of the view, snapped to the grid (x on a cell's middle); it is taken when a
// one-way platform lies under it, clear of the blocking tiles and of solids.
void TryNewPlace(txl::Instance self) {
    L(1); const Value left = scr::__view_get({kViewX, kView}), width = scr::__view_get({kViewW, kView});
          self.x = bi::floor(bi::random_range({left + kEdge, left + width - kEdge}) / kGrid) * kGrid + 8;
    L(2); const Value top = scr::__view_get({kViewY, kView}), height = scr::__view_get({kViewH, kView});
          self.y = bi::floor(bi::random_range({top + kEdge, top + height - kEdge}) / kGrid) * kGrid;
    L(3); const Value platform = bi::collision_rectangle(
              {self.x, self.bbox_bottom, self.x, self.bbox_bottom + 2, obj::obj_semisolid, false, true});
    L(4); if (platform.Truthy() && self[v::ready] == kHidden && !TileAt(self.x - 8, self.y) &&
              !TileAt(self.x + 7, self.y) &&
              !bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_solid,
                                        false, true}).Truthy()) {
              self.y = txl::Of(platform).bbox_top - 16;
              self[v::ready] = kAppearing;
          }
}
}  // namespace

// The range is set before the parent's start, so creation code and the respawn timer may narrow it.
TXL_EVENT(obj_magiturtek, Create_0) {
    L(1); self[v::xmin] = 0;
    L(2); self[v::xmax] = txl::BuiltinGlobal(v::room_width);
    L(3); bi::event_inherited();
    L(4); self[v::vulnerable] = kFirstVulnerable;
    L(5); self[v::stomp] = kStompable;
    L(6); self[v::edible] = kTongueTooBig;
    L(7); self[v::xscale] = 1;
    L(8); self[v::ready] = kAppearing;
    L(9); self[v::deathsprite] = kCorpseSprite;
    L(10); self[v::stompsprite] = kCorpseSprite;
    L(11); self.alarm[2] = caster::kSparkleEvery;
    L(12); self.image_speed = 0;
    L(13); self.image_alpha = 0;
}

TXL_EVENT(obj_magiturtek, Destroy_0) {
    L(1); Value timer = scr::instance_create({-1000, -1000, obj::obj_enemy_tick});
    L(2); TXL_WITH(timer) {
              self.sprite_index = kRespawnTag;
              self[v::xmin] = other[v::xmin];
              self[v::xmax] = other[v::xmax];
          }
}

// The cast: a bolt 16 pixels ahead, unless it stands too far outside the view; it animates anyway.
TXL_EVENT(obj_magiturtek, Alarm_0) {
    L(1); if (!scr::outside_view({kViewMargin}).Truthy()) {
              L(2); bi::audio_play_sound({kCastSound, 0, false});
              L(3); scr::instance_create({self.x + bi::sign(self[v::xscale]) * kThrowAhead, self.y, obj::obj_magic});
          }
    L(4); self.image_speed = kCastFrames;
    L(5); self.image_index = kCasting;
    L(6); self.alarm[1] = kCastLasts;
}

TXL_EVENT(obj_magiturtek, Alarm_1) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = 0;
    L(3); self[v::ready] = kVanishing;
}

// Sparkles only while it stands before the cast.
TXL_EVENT(obj_magiturtek, Alarm_2) {
    L(1); self.alarm[2] = caster::kSparkleEvery;
    L(2); if (self.image_index == kStanding) caster::Sparkle(self, kSparkleRise);
}

TXL_EVENT(obj_magiturtek, Step_0) {
    L(1); if (self[v::ready] == kAppearing) {
              if (PlayerInRange(self)) self.image_alpha += kFade;
              if (self.image_alpha > 1) {
                  self.image_alpha = 1;
                  self.image_index = kStanding;
                  self[v::vulnerable] = kShownVulnerable;
                  self[v::stomp] = kStompable;
                  self[v::ready] = kShown;
                  self.alarm[0] = kCastAfter;
              }
    L(2); } else if (self[v::ready] == kVanishing) {
              self.image_alpha -= kFade;
              if (self.image_alpha < 0) {
                  self.image_index = 0;
                  self.image_alpha = 0;
                  self[v::ready] = kHidden;
              }
              self[v::vulnerable] = kUntouchable;
              self[v::stomp] = kIgnored;
    L(3); } else if (self[v::ready] == kHidden) {
              if (PlayerInRange(self)) TryNewPlace(self);
          }
    L(4); for (int n = 0; n < kMostRise && bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right,
                                                                    self.bbox_bottom, obj::obj_slopeparent, true, true})
                                               .Truthy();
               ++n)
              self.y -= 1;
    L(5); if (!bi::instance_exists(obj::obj_playerparent).Truthy() || txl::Of(obj::obj_playerparent).x < self.x)
              self[v::xscale] = -1;
          else
              self[v::xscale] = 1;
}

// A bumped block kills it only while it can be touched.
TXL_COLLISION(obj_magiturtek, obj_blockparent) {
    L(1); if (!(self[v::vulnerable] == kUntouchable)) bi::event_inherited();
}

// The casting frames loop until the cast ends.
TXL_EVENT(obj_magiturtek, Other_7) { L(1); self.image_index = kCasting; }

TXL_EVENT(obj_magiturtek, Other_11) { walkers::StompRemoval(self); }

// Frame 0 is never shown: the glow, added with the fade's alpha, stands for it.
TXL_EVENT(obj_magiturtek, Draw_0) {
    L(1); if (!(self.image_index == 0)) {
              bi::draw_sprite_ext(
                  {self.sprite_index, -1, bi::round(self.x), self.y + 1, self[v::xscale], 1, 0, walkers::kWhite, 1});
          } else {
              L(2); scr::draw_set_blend_mode(kAdditiveBlend);
              L(3); bi::draw_sprite_ext({kGlowSprite, -1, bi::round(self.x), self.y + 1, self[v::xscale], 1, 0,
                                         walkers::kWhite, self.image_alpha});
              L(4); scr::draw_set_blend_mode(kNormalBlend);
          }
}
