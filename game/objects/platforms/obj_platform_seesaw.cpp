// A plank on a pivot: a player on it turns it towards his side, faster the farther out he
// stands, and slides downhill; left alone it slows to a stop and stays tilted, never past 45.
#include "Platforms_Shared.h"

using namespace platforms;

namespace {
constexpr double kTurnPerPixel = -1.0 / 70, kMaxTurn = 1.3, kSlowing = 0.04;
constexpr double kLimit = 45;
constexpr double kLift = 20, kLiftPerDegree = 0.05;
constexpr double kPushPerDegree = 1.0 / 360, kLeastPush = 0.05;
constexpr int kLanded = 15;  // the player's user event: landing reset
constexpr int kWhite = 16777215;

// Sets the running player, when his feet are on a plank, onto its tilted surface line and moves
// him with it.
void HoldOnPlank(txl::Instance player) {
    const Value s = bi::collision_rectangle({player.bbox_left, player.bbox_bottom - 2, player.bbox_right,
                                             player.bbox_bottom + 4, obj::obj_platform_seesaw, true, false});
    if (!s.Truthy()) return;
    const txl::Instance plank = txl::Of(s);
    if (bi::collision_rectangle({player.bbox_left, player.bbox_top + 4, player.bbox_right, plank.y - 1,
                                 obj::obj_solid, true, false})
            .Truthy())
        return;
    if (player.vspeed < 0) return;
    const Value dx = player.x - plank.x;
    const Value a = -dx * bi::dsin(plank[v::degree]), b = dx * bi::dcos(plank[v::degree]);
    const Value half = terrain::SpriteWidth(plank) / 2;
    // Over the pivot the surface is at the pivot's height: a x dx / b would be 0/0 there.
    const Value d = dx == 0 ? Value(0) : bi::clamp({a * dx / b, -half, half});
    player.y = plank.y + d - plank[v::extra];
    player.x += plank.x - plank.xprevious;
    player.vspeed = 0;
    player.gravity = 0;
    bi::event_user(kLanded);
}
}  // namespace

// Always level at first, however it was placed.
TXL_EVENT(obj_platform_seesaw, Create_0) {
    L(1); self[v::degree] = self.image_angle;
          self[v::extra] = kLift;
          self.image_angle = 0;
          self[v::add] = 0;
}

// The first player alone turns it and is pushed; any player on the plank counts as a rider.
TXL_EVENT(obj_platform_seesaw, Step_0) {
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
              txl::Instance p = txl::Of(Value(obj::obj_playerparent));
              if (p.gravity == 0 && bi::place_meeting({self.x, self.y - 8, obj::obj_playerparent}).Truthy()) {
                  self.image_angle += self[v::add];
                  self[v::add] += (p.x - self.x) * kTurnPerPixel;
                  if (bi::abs(self[v::add]) > kMaxTurn) self[v::add] = bi::sign(self.x - p.x) * kMaxTurn;
                  p.hspeed -= bi::sign(self.image_angle) * (bi::abs(self.image_angle) * kPushPerDegree + kLeastPush);
              } else {
                  self[v::add] = bi::sign(self[v::add]) * bi::max({0, bi::abs(self[v::add]) - kSlowing});
                  self.image_angle += self[v::add];
              }
          }
    L(2); self[v::degree] = self.image_angle;
    L(3); self[v::extra] = bi::abs(self.image_angle) * kLiftPerDegree + kLift;
    L(4); if (self.image_angle >= kLimit)
              self.image_angle = kLimit;
          else if (self.image_angle <= -kLimit)
              self.image_angle = -kLimit;
}

// Every player standing on a plank, not rising and with no solid over his head down to the pivot.
TXL_EVENT(obj_platform_seesaw, Step_2) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
          TXL_WITH(Value(obj::obj_playerparent)) HoldOnPlank(self);
}

// The plank turned; the pivot only when no motor carries it.
TXL_EVENT(obj_platform_seesaw, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, 0, self.x, self.y, 1, 1, self.image_angle, kWhite, 1});
    L(2); if (!bi::place_meeting({self.x, self.y, obj::obj_movingseesaw}).Truthy())
              bi::draw_sprite_ext({self.sprite_index, 1, self.x, self.y + 4, 1, 1, 0, kWhite, 1});
}
