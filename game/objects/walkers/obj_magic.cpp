// The caster's magic bolt: straight at 2 pixels a step toward where the player stood, three orbs
// circling it and a trail of sparkles. A flip block near it turns into an enemy or an item; walls at
// its side, a platform it falls onto, slopes and a solid it rises into burst it; it vanishes out of
// view. A spin attack destroys it; a spin jump or the mount bounces off it, any other touch hurts.
#include "../hazards/Hazards_Shared.h"
#include "Caster_Shared.h"
#include "Walkers_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace {
// The variable `int`, named by hand (a C++ keyword): the draw that chose what a block becomes.
const txl::VariableName kInt{"int"};
constexpr int kOrbSprite = 761, kPaletteSprite = 1025, kPuffSprite = 1313;
constexpr int kBurstSound = 24, kSpinKillSound = 72;
constexpr double kSpeed = 2;
constexpr int kTrailEvery = 4, kTrailRise = 6, kColourEvery = 2, kLastPalette = 3;
constexpr int kBlockReach = 2, kMadeAhead = 8, kWallMargin = 4, kViewMargin = 16;
constexpr double kCoinSlide = 0.5, kMushroomSlide = 1;
constexpr int kOrbs = 3, kOrbRadius = 8, kTurn = 10;
constexpr double kPi = 3.14159265358979323846;
constexpr int kBurst = 0, kSideWalls = 3, kFloorsAndCeilings = 4, kHundredPoints = 1;
constexpr int kCrusher = 3, kCoin = 4, kExtraLife = 5;

void Puff(txl::Instance self) {
    Value puff = scr::instance_create({self.x, self.y, obj::obj_smoke});
    TXL_WITH(puff) self.sprite_index = kPuffSprite;
}

bool SolidIn(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    return bi::collision_rectangle({x1, y1, x2, y2, obj::obj_solid, true, false}).Truthy();
}
}  // namespace

// Aimed once, at the player or, with none, at the level controller; with neither it flies right,
// as at a point on itself, rather than reading a controller that is not there.
TXL_EVENT(obj_magic, Create_0) {
    L(1); self[kInt] = 0;
    L(2); self[v::angle] = 0;
    L(3); self[v::pal] = 0;
    L(4); self.alarm[0] = kTrailEvery;
    L(5); self.alarm[1] = kColourEvery;
    L(6); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
              txl::Instance player = txl::Of(obj::obj_playerparent);
              bi::move_towards_point({player.x, player.y, kSpeed});
          } else if (bi::instance_exists(obj::obj_levelcontrol).Truthy()) {
              txl::Instance level = txl::Of(obj::obj_levelcontrol);
              bi::move_towards_point({level.x, level.y, kSpeed});
          } else {
              bi::move_towards_point({self.x, self.y, kSpeed});
          }
}

TXL_EVENT(obj_magic, Alarm_0) {
    L(1); caster::Sparkle(self, kTrailRise);
    L(2); self.alarm[0] = kTrailEvery;
}

TXL_EVENT(obj_magic, Alarm_1) {
    L(1); self.alarm[1] = kColourEvery;
    L(2); self[v::pal] += 1;
    L(3); if (self[v::pal] > kLastPalette) self[v::pal] = 0;
}

// Each test runs even after an earlier one burst the bolt this step.
TXL_EVENT(obj_magic, Step_0) {
    L(1); const Value block = bi::collision_rectangle({self.bbox_left - kBlockReach, self.bbox_top - kBlockReach,
                                                       self.bbox_right + kBlockReach, self.bbox_bottom + kBlockReach,
                                                       obj::obj_brick_flip, false, false});
    L(2); if (block.Truthy()) {
              TXL_WITH(block) {
                  L(3); other[kInt] = bi::choose({0, 1, 2, 3, 4, 5});
                  L(4); const Value kind = other[kInt];
                        const Value x = self.x + kMadeAhead, y = self.y;
                        if (kind == kCrusher) {
                            scr::instance_create({x, y, obj::obj_thwimp});
                        } else if (kind == kCoin) {
                            txl::Of(scr::instance_create({x, y, obj::obj_coin_alt})).hspeed = kCoinSlide;
                        } else if (kind == kExtraLife) {
                            txl::Of(scr::instance_create({x, y, obj::obj_1up})).hspeed = kMushroomSlide;
                        } else {
                            scr::instance_create({x, y, obj::obj_turtek_yellow});
                        }
                  L(5); bi::instance_destroy();
              }
    L(6);     bi::event_user(kBurst);
          }
    L(7); bi::event_user(kSideWalls);
    L(8); bi::event_user(kFloorsAndCeilings);
    L(9); if (scr::outside_view({kViewMargin}).Truthy()) bi::instance_destroy();
}

// The bolt flies on whatever the touch did.
TXL_COLLISION(obj_magic, obj_playerparent) { L(1); hazards::SpinBounceContact(self, other); }

TXL_COLLISION(obj_magic, obj_spinner) {
    L(1); scr::audio_stop_play_sound({kSpinKillSound, 0, 0});
    L(2); Value popup = scr::instance_create({self.x - 8, self.y, obj::obj_score});
          TXL_WITH(popup) bi::event_user(kHundredPoints);
    L(3); Puff(self);
    L(4); bi::instance_destroy();
}

TXL_EVENT(obj_magic, Other_10) {
    L(1); scr::audio_stop_play_sound({kBurstSound, 0, 0});
    L(2); Puff(self);
    L(3); bi::instance_destroy();
}

// Only the side it moves toward, on a strip clear of the box's top and bottom 4 rows.
TXL_EVENT(obj_magic, Other_13) {
    L(1); if (self.hspeed < 0 && SolidIn(self.bbox_left - 1, self.bbox_top + kWallMargin, self.bbox_left,
                                         self.bbox_bottom - kWallMargin)) {
              bi::event_user(kBurst);
              return;
          }
    L(2); if (self.hspeed > 0 && SolidIn(self.bbox_right, self.bbox_top + kWallMargin, self.bbox_right + 1,
                                         self.bbox_bottom - kWallMargin))
              bi::event_user(kBurst);
}

// Below: a platform while falling, or a slope; above: a solid while rising, or a ceiling slope.
TXL_EVENT(obj_magic, Other_14) {
    L(1); const Value below = self.bbox_bottom + 1;
          if ((self.vspeed > 0 && walkers::PlatformIn(self.bbox_left, below, self.bbox_right, below).Truthy()) ||
              walkers::SlopeIn(self.bbox_left, below, self.bbox_right, below))
              bi::event_user(kBurst);
    L(2); const Value above = self.bbox_top - 1;
          if ((self.vspeed < 0 && SolidIn(self.bbox_left, above, self.bbox_right, self.bbox_top)) ||
              bi::collision_rectangle({self.bbox_left, above, self.bbox_right, self.bbox_top,
                                       obj::obj_slopeparent_ceiling, true, false}).Truthy())
              bi::event_user(kBurst);
}

// The ring turns with the horizontal motion, 10 degrees a frame; only a turn past 360 wraps.
TXL_EVENT(obj_magic, Draw_0) {
    L(1); scr::pal_swap_set({kPaletteSprite, self[v::pal]});
    L(2); for (int i = 0; i < kOrbs; ++i) {
              const Value a = (self[v::angle] + i * 360 / kOrbs) * kPi / 180;
              bi::draw_sprite_ext({kOrbSprite, i, self.x + kOrbRadius * bi::cos(a), self.y + kOrbRadius * bi::sin(a), 1, 1,
                                   0, walkers::kWhite, 1});
          }
    L(3); scr::pal_swap_reset();
    L(4); self[v::angle] += bi::sign(self.hspeed) * kTurn;
          if (self[v::angle] > 360) self[v::angle] -= 360;
}
