// The thrown brick: carried, thrown up, set down or kicked away. Kicked, it spins, keeps its speed,
// breaks free bricks and breaks itself at the first wall; never kicked, it vanishes 600 steps
// after it was made, from the hands too.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kKickSound = 72;
constexpr int kBrickSprite = 269, kSegmentSprite = 1163, kSegmentPicture = 1161;
constexpr int kShardSprite = 1256, kVanishPuff = 1313, kClashPuff = 1356;
constexpr int kUpAction = 0, kDownAction = 1;
constexpr int kHurtEvent = 0, kBreakEvent = 0, kScore100 = 1, kScore1000 = 5;
constexpr int kSlowdown = 480, kLifetime = 600;
constexpr double kKickSpeed = 2.7, kKickGain = 0.25;
constexpr double kOneWayTolerance = 5, kSlopeHalf = 2;
constexpr double kFall = 4, kWaterFall = 1, kGravity = 0.2, kWaterGravity = 0.025;
// A push a pixel at a time ends after this many: a slope or a solid scaled past any room would
// otherwise hold the step for ever.
constexpr int kMostPush = 1 << 16;

txl::Instance FirstPlayer() { return txl::Of(Value(obj::obj_playerparent)); }

void Effects(txl::Instance self) {
    Play(kKickSound);
    scr::instance_create({self.x, self.y + 8, obj::obj_spinthump});
}

void Points(txl::Instance self, const Value& x, const Value& y, int event) {
    const Value pop = scr::instance_create({x, y, obj::obj_score});
    TXL_WITH(pop) bi::event_user(event);
}

// Kicked away from the player's side; from exactly its x the speed stays as it was. A kick
// cancels both life alarms: a kicked brick never vanishes.
void Kick(txl::Instance self, const txl::Instance& player, double animation) {
    Effects(self);
    self[v::ready] = 1;
    self.alarm[0] = -1;
    self.alarm[1] = -1;
    self.image_speed = animation;
    const Value speed = kKickSpeed + kKickGain * bi::abs(player.hspeed);
    if (player.x < self.x) self.hspeed = speed;
    else if (player.x > self.x) self.hspeed = -speed;
}

bool TopEdgeInWater(txl::Instance self) {
    return bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_swim,
                                    false, false}) != kNoone;
}

bool Meets(const Value& x1, const Value& y1, const Value& x2, const Value& y2, int32_t object, bool precise) {
    return bi::collision_rectangle({x1, y1, x2, y2, object, precise, false}) != kNoone;
}

bool SlopeAt(txl::Instance self, const Value& y1, const Value& y2) {
    return Meets(self.x - kSlopeHalf, y1, self.x + kSlopeHalf, y2, obj::obj_slopeparent, true);
}
}  // namespace

TXL_EVENT(obj_brick_throw_th, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 1;
          self[v::held] = 0;
          self[v::ready] = 0;
          self[v::hitcombo] = 0;
          self[v::angle] = 0;
          self[v::harmplayer] = 0;
    L(3); self.alarm[0] = kSlowdown;
          self.alarm[1] = kLifetime;
}

TXL_EVENT(obj_brick_throw_th, Alarm_0) { L(1); self.image_speed = 0.25; }

TXL_EVENT(obj_brick_throw_th, Alarm_1) {
    L(1); const Value puff = scr::instance_create({self.x, self.y + 8, obj::obj_smoke});
          txl::Of(puff).sprite_index = kVanishPuff;
    L(2); bi::instance_destroy();
}

// A kicked brick whose speed a wall changed breaks there, hitting the blocks beside it.
TXL_EVENT(obj_brick_throw_th, Step_0) {
    L(1); if (self[v::held] == true) return;
    L(2); self[v::prevhspeed] = self.hspeed;
    L(3); bi::event_inherited();
    L(4); if (self[v::ready] == 1) {
    L(5);     self[v::angle] -= bi::sign(self.hspeed) * 10;
    L(6);     if (self.hspeed != self[v::prevhspeed]) {
    L(7);         if (!scr::outside_view(8).Truthy()) Play(kBumpSound);
    L(8);         scr::instance_create({self.x - 8, self.y, obj::obj_blockbumper});
    L(9);         scr::instance_create({self.x + bi::sign(self[v::prevhspeed]) * 5, self.y + 8, obj::obj_shellthump});
    L(10);        bi::event_user(kBreakEvent);
              }
          }
}

// Collision with obj_brick_throw_th (117): a held brick and the one it meets break each other
// for 1000 points; a kicked one breaks the other and flies on.
TXL_COLLISION(obj_brick_throw_th, obj_brick_throw_th) {
    L(1); if (self[v::held] == true) {
    L(2);     Play(kKickSound);
    L(3);     Points(self, self.x - 8, self.y, kScore1000);
    L(4);     const Value puff = scr::instance_create({(self.bbox_left + self.bbox_right) / 2,
                                                       (self.bbox_top + self.bbox_bottom) / 2, obj::obj_smoke});
              txl::Of(puff).sprite_index = kClashPuff;
    L(5);     bi::event_user(kBreakEvent);
              TXL_WITH(other) bi::event_user(kBreakEvent);
          } else if (self[v::ready] == 1) {
    L(6);     TXL_WITH(other) bi::event_user(kBreakEvent);
          }
}

// Collision with obj_playerparent (616): a harmful brick hurts; otherwise, unless it rises fast,
// it is taken when the player may carry and reaches below its top, else kicked by the touch.
TXL_COLLISION(obj_brick_throw_th, obj_playerparent) {
    L(1); if (self[v::harmplayer] == 1) {
              TXL_WITH(other) bi::event_user(kHurtEvent);
              return;
          }
    L(2); if (!(self.vspeed > -0.5)) return;
    L(3); if (scr::can_hold().Truthy() && self[v::ready] == 0 && other.bbox_bottom > self.bbox_top) {
              other[v::holding] = 1;
              self[v::held] = 1;
              self.speed = 0;
              self.gravity = 0;
          } else if (self[v::held] == 0 && self[v::ready] == 0) {
    L(4);     Kick(self, other, 0.5);
          }
}

// User event 0: the break; the segment look goes up in cloud, the brick in shards.
TXL_EVENT(obj_brick_throw_th, Other_10) {
    L(1); if (self.sprite_index == kSegmentSprite) {
    L(2);     Play(kBumpSound);
    L(3);     for (int n = 0; n < 8; ++n) {
                  const Value cx = self.x + bi::random_range({-8, 8});
                  const Value cy = self.y + bi::random(16);
                  const Value cloud = scr::instance_create({cx, cy, obj::obj_cloud});
                  const Value hspeed = bi::random_range({0, -2 * bi::sign(self.hspeed)});
                  const Value vspeed = bi::random_range({-4, 2});
                  txl::Instance c = txl::Of(cloud);
                  c.gravity = 0.2;
                  c.hspeed = hspeed;
                  c.vspeed = vspeed;
              }
          } else {
    L(4);     Play(kBreakSound);
    L(5);     FourPieces(self.x, self.y + 8, kShardSprite);
          }
    L(6); bi::instance_destroy();
}

// User event 2: let go. In a wall it breaks for 100 points; up throws it, down or standing sets
// it down, and a moving player kicks it.
TXL_EVENT(obj_brick_throw_th, Other_12) {
    L(1); const txl::Instance p = FirstPlayer();
    L(2); if (bi::place_meeting({self.x, self.y, obj::obj_solid}).Truthy()) {
              Play(kBumpSound);
              Play(kKickSound);
              Points(self, (self.bbox_left + self.bbox_right) / 2 - 8, self.y, kScore100);
              bi::event_user(kBreakEvent);
              return;
          }
    L(3); if (scr::input_check(kUpAction).Truthy()) {
    L(4);     Effects(self);
    L(5);     if (!Meets(self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_solid, true)) {
                  self.hspeed = p.hspeed / 1.5;
                  self.y -= 1;
                  self.vspeed = TopEdgeInWater(self) ? -3.5 : -7;
              }
          } else if (scr::input_check(kDownAction).Truthy()) {
    L(6);     self.hspeed = bi::sign(p[v::xscale]) * 0.5;
          } else if (p.hspeed == 0) {
    L(7);     self.hspeed = p[v::xscale] * 0.5;
          } else {
    L(8);     const bool same = p.x == self.x;
              Kick(self, p, 1);
              if (same && p[v::turnnow] == 1) self.hspeed = bi::sign(p[v::xscale]) * kKickSpeed;
          }
    L(9); self[v::swimming] = TopEdgeInWater(self);
}

// User event 4: the vertical move. It places the brick on platforms and slopes, sets gravity,
// bounces or caps the fall, pushes it out of ceilings and bumps a block it rises into; the
// engine's motion moves it afterwards.
TXL_EVENT(obj_brick_throw_th, Other_14) {
    L(1); self[v::slope] = scr::player_inslope();

    L(2); if (self.vspeed >= 0) {
              const Value platform = bi::collision_rectangle({self.bbox_left, self.bbox_bottom, self.bbox_right,
                                                              self.bbox_bottom + self.vspeed, obj::obj_semisolid,
                                                              false, false});
              if (platform != kNoone && self.bbox_bottom < txl::Of(platform).yprevious + kOneWayTolerance &&
                  !SlopeAt(self, self.bbox_bottom, self.bbox_bottom + 4)) {
                  const Value foot = txl::BuiltinGlobal(v::sprite_height) - bi::sprite_get_yoffset(self.sprite_index);
                  self.y = txl::Of(platform).bbox_top - foot;
              }
          }

    // A kicked brick in water does not follow a slope down.
    L(3); if (self.gravity == 0 && self.vspeed >= -1) {
              if (self[v::ready] == 0 || (self[v::ready] == 1 && self[v::swimming] == false)) {
                  if (SlopeAt(self, self.bbox_bottom + 4, self.bbox_bottom + 8) &&
                      !SlopeAt(self, self.bbox_bottom - 3, self.bbox_bottom - 3))
                      self.y += 4;
              }
    L(4);     if (SlopeAt(self, self.bbox_bottom - 3, self.bbox_bottom + self.vspeed - 2) &&
                  !SlopeAt(self, self.bbox_bottom - 8, self.bbox_bottom - 8) && self.vspeed > -0.85) {
                  for (int n = 0; n < kMostPush && SlopeAt(self, self.bbox_bottom - 4, self.bbox_bottom + self.vspeed - 2);
                       ++n)
                      self.y -= 1;
              }
          }

    L(5); const bool onSlope = SlopeAt(self, self.bbox_bottom + 1, self.bbox_bottom + 2);
          const bool standing =
              (Meets(self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom + 1, obj::obj_semisolid, false) &&
               !Meets(self.bbox_left, self.bbox_bottom - 4, self.bbox_right, self.bbox_bottom - 4, obj::obj_semisolid,
                      false)) ||
              onSlope;
    L(6); if (standing) {
              self.gravity = 0;
              if (self.vspeed > 0) {
                  const bool bounces =
                      (bi::variable_instance_exists({self.object_index, "bouncy"}).Truthy() ||
                       bi::object_is_ancestor({self.object_index, obj::obj_holdparent}).Truthy()) &&
                      !onSlope;
                  if (bounces && self.vspeed > 0.5) self.vspeed = -Value(self.vspeed) / 2;
                  else self.vspeed = 0;
              }
          } else if (self[v::swimming] == false) {
    L(7);     self.gravity = kGravity;
              if (self.vspeed > kFall) self.vspeed = kFall;
          } else {
    L(8);     self.gravity = kWaterGravity;
              if (self.vspeed > kWaterFall) self.vspeed = kWaterFall;
          }

    L(9); if (self.vspeed < 0 &&
              Meets(self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_solid, true) &&
              !Meets(self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_slopeparent_ceiling, true)) {
    L(10);    for (int n = 0; n < kMostPush &&
                              (Meets(self.bbox_left, self.bbox_top + 1, self.bbox_right, self.bbox_top + 1,
                                     obj::obj_solid, true) ||
                               Meets(self.bbox_left, self.bbox_top + 1, self.bbox_right, self.bbox_top + 1,
                                     obj::obj_slopeparent_ceiling, true));
                   ++n)
                  self.y += 1;
    L(11);    const Value block = bi::collision_rectangle({self.bbox_left, self.bbox_top - 2, self.bbox_right,
                                                           self.bbox_top - 1, obj::obj_blockparent, false, false});
              const Value parent = bi::object_get_parent(self.object_index);
              if (block != kNoone && (parent == obj::obj_holdparent || parent == obj::obj_holdparent_enemy) &&
                  txl::Of(block)[v::ready] == 0) {
                  TXL_WITH(block) {
                      self[v::ready] = 1;
                      self.vspeed = kBumpSpeed;
                      self.alarm[0] = kShortBump;
                      self.alarm[3] = kShortBump;
                      bi::event_user(kHitReaction);
                  }
              }
    L(12);    self.vspeed = 0;
          }

    L(13); if (self.vspeed != 0) {
               for (int n = 0; n < kMostPush && Meets(self.bbox_left, self.bbox_top + 1, self.bbox_right, self.bbox_top + 1,
                                                      obj::obj_slopeparent_ceiling, true);
                    ++n) {
                   self.y += 1;
                   if (self.vspeed < 0) self.vspeed = 0;
               }
           }
}

// User event 14: taken into the player's hands; the carried-object parent's carry does the rest.
TXL_EVENT(obj_brick_throw_th, Other_24) {
    L(1); TXL_WITH(Value(obj::obj_playerparent)) self[v::holding] = 1;
    L(2); self[v::held] = 1;
          self.speed = 0;
          self.gravity = 0;
}

TXL_EVENT(obj_brick_throw_th, Draw_0) {
    L(1); if (self.sprite_index == kBrickSprite) {
              bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y),
                                   self[v::dir], 1, 0, 0xFFFFFF, 1});
          } else if (self.sprite_index == kSegmentSprite) {
    L(2);     bi::draw_sprite_ext({kSegmentPicture, self.image_index, bi::round(self.x), bi::round(self.y) + 8,
                                   self[v::dir], 1, self[v::angle], 0xFFFFFF, 1});
          }
}
