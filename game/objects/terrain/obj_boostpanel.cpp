// A panel in the floor: a player running across it on the ground with the run button held is
// thrown to full running speed with a full run meter, and the panel flashes for 60 steps, during
// which it does not fire again.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kBoostSound = 17;
constexpr double kReady = 0.2, kFlashing = 0.6;
constexpr int kFlashSteps = 60, kBoostSteps = 120, kFullMeter = 112;
constexpr int kAdditive = 1, kNormalBlend = 0, kPanelTint = 16777215;
}  // namespace

using namespace terrain;

TXL_EVENT(obj_boostpanel, Create_0) {
    L(1); self.image_speed = kReady;
    L(2); self[v::draw] = true;
}

// A player over the panel's top edge, on the ground, moving, with run held: every player boosted.
TXL_EVENT(obj_boostpanel, Step_0) {
    L(1); const Value p = bi::collision_rectangle({self.bbox_left, self.bbox_top - 2, self.bbox_right, self.bbox_top + 1,
                                                   obj::obj_playerparent, true, false});
    L(2); if (!p.Truthy()) return;
          const txl::Instance player = txl::Of(p);
          if (player[v::state] == kAirborne || player[v::state] == kClimbing) return;
          if (!scr::input_check(kRunAction).Truthy() || self.image_speed != kReady || player.hspeed == 0) return;
    L(3); scr::audio_stop_play_sound({kBoostSound, 0, false});
    L(4); TXL_WITH(Value(obj::obj_playerparent)) {
              self.hspeed = self[v::hspeed_run_full] * bi::sign(self.hspeed);
              self[v::boostme] = kBoostSteps;
              self[v::run] = true;
              if (self[v::pmeter] < kFullMeter) self[v::pmeter] = kFullMeter;
          }
    L(5); self.image_speed = kFlashing;
    L(6); self.alarm[0] = kFlashSteps;
}

TXL_EVENT(obj_boostpanel, Alarm_0) { L(1); self.image_speed = kReady; }

// While flashing, an additive copy over the panel.
TXL_EVENT(obj_boostpanel, Draw_0) {
    L(1); bi::draw_sprite({self.sprite_index, -1, bi::round(self.x), bi::round(self.y)});
    L(2); if (self.image_speed > kReady) {
              scr::draw_set_blend_mode(kAdditive);
              bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), 1, 1, 0, kPanelTint, 1});
              scr::draw_set_blend_mode(kNormalBlend);
          }
}
