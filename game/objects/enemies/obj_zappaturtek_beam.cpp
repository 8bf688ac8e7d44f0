// The laser mech's charging glow: a blue disc drawn additively in front of its mech that shrinks
// and fades for 50 steps while sparks fly into it, then calls the mech's shot. Without its mech it
// finishes unseen, spawns nothing and calls nothing.
#include "Enemies_Shared.h"

namespace {
constexpr int kSparksEvery = 2;
constexpr double kSparkReach = 24, kFade = 0.016, kShrink = 0.16;
constexpr int kAdditive = 1, kNormal = 0;
constexpr double kDiscAhead = 6, kDiscBehind = 7, kDiscDrop = 6;

bool MechFacing(const Value& mech, double way) { return bi::instance_exists(mech).Truthy() && txl::Of(mech)[v::xscale] == way; }
bool MechFacesAWay(const Value& mech) { return MechFacing(mech, 1) || MechFacing(mech, -1); }
}  // namespace

TXL_EVENT(obj_zappaturtek_beam, Create_0) {
    L(1); self[v::beam] = 0;
          self[v::alpha] = 1;
          self[v::radius] = 8;
    L(2); self.alarm[0] = kSparksEvery;
}

// A spark somewhere within 24 pixels, each coordinate its own random reach and angle.
TXL_EVENT(obj_zappaturtek_beam, Alarm_0) {
    L(1); if (MechFacesAWay(self[v::parent])) {
              const Value sx = self.x + bi::lengthdir_x({bi::random(kSparkReach), bi::random(360)});
              const Value sy = self.y + bi::lengthdir_y({bi::random(kSparkReach), bi::random(360)});
              const Value spark = scr::instance_create({sx, sy, obj::obj_zappaturtek_beameff});
              txl::Of(spark)[v::target] = self.id;
          }
    L(2); self.alarm[0] = kSparksEvery;
}

// On its 50th step the disc is gone: the mech fires one step later.
TXL_EVENT(obj_zappaturtek_beam, Step_0) {
    L(1); self[v::alpha] -= kFade;
          self[v::radius] -= kShrink;
    L(2); if (self[v::radius] < kShrink && self[v::beam] == 0) {
              self[v::beam] = 1;
              if (bi::instance_exists(self[v::parent]).Truthy()) txl::Of(self[v::parent]).alarm[4] = 1;
              bi::instance_destroy();
          }
}

// Placed by the mech, not by the glow: it follows the mech.
TXL_EVENT(obj_zappaturtek_beam, Draw_0) {
    L(1); scr::draw_set_blend_mode(kAdditive);
          bi::draw_set_alpha(self[v::alpha]);
          bi::draw_set_circle_precision(64);
    L(2); const Value mech = self[v::parent];
          const Value colour = bi::make_colour_rgb({0, 147, 255});
          if (MechFacing(mech, 1)) {
              const txl::Instance m = txl::Of(mech);
              bi::draw_circle_colour({m.x + kDiscAhead, m.y + kDiscDrop, self[v::radius], colour, colour, false});
          } else if (MechFacing(mech, -1)) {
              const txl::Instance m = txl::Of(mech);
              bi::draw_circle_colour({m.x - kDiscBehind, m.y + kDiscDrop, self[v::radius], colour, colour, false});
          }
    L(3); bi::draw_set_alpha(1);
          scr::draw_set_blend_mode(kNormal);
}
