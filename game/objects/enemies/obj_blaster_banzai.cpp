// The giant-bullet blaster: every 360 steps, while fewer than three giant bullets are about, it
// fires one towards the player with a bang, a shake and a puff, and its barrel swells and shrinks
// back. It is solid only when it was there as its room started.
#include "Launchers_Shared.h"

using namespace launchers;

namespace {
constexpr int kShotSound = 46, kPuffSprite = 1316;
constexpr int kBarrel = 0, kBody = 1;
constexpr double kMaxGiantBullets = 3, kRate = 360;
constexpr double kBlockCellsWide = 4, kBlockCellsHigh = 5;
}  // namespace

TXL_EVENT(obj_blaster_banzai, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = 0;
    L(3); self.alarm[0] = 90;
    L(4); self[v::scale] = 1;
    L(5); self[v::ready] = 0;
}

// A strip beside the whole height of its box but the top and bottom rows must be clear on the
// player's side (the other side is not tried). The shake passes the firing sound, as the shot
// always did: no rumble motor answers to 46, so the camera shakes without rumble.
TXL_EVENT(obj_blaster_banzai, Alarm_0) {
    L(1); const Aim aim = ClearShot(
              self, obj::obj_playerparent, bi::instance_number(obj::obj_banzaibill) >= kMaxGiantBullets,
              [&](const Value& column) {
                  L(2); return bi::collision_rectangle(
                                   {column, self.bbox_top + 1, column, self.bbox_bottom - 1, obj::obj_solid, 0, 0})
                      .Truthy();
              });
          if (!Shoots(aim)) return;
    const double way = Way(aim);
    L(3); scr::audio_stop_play_sound({kShotSound, 0, false});
    L(4); scr::init_shake({kShotSound});
    L(5); const Value bullet = scr::instance_create({self.x, self.y - 64, obj::obj_banzaibill});
          TXL_WITH(bullet) {
              self[v::xscale] = way;
              self.hspeed = way * 1.5;
              const Value puff = scr::instance_create({self.x, self.y + 32, obj::obj_smoke});
              txl::Of(puff).sprite_index = kPuffSprite;
          }
    L(6); self.alarm[0] = kRate;
          self[v::ready] = 1;
}

TXL_EVENT(obj_blaster_banzai, Step_0) { L(1); Pulse(self); }

// Its block covers four cells by five from the top-left of its box, for the room's life.
TXL_EVENT(obj_blaster_banzai, Other_4) {
    L(1); self[v::mysolid] = scr::instance_create({self.bbox_left, self.bbox_top, obj::obj_solid});
          txl::Instance block = txl::Of(self[v::mysolid]);
          block.image_xscale = kBlockCellsWide;
          block.image_yscale = kBlockCellsHigh;
}

// The barrel scaled about the origin, the body over it unscaled.
TXL_EVENT(obj_blaster_banzai, Draw_0) {
    L(1); bi::draw_sprite_ext(
              {self.sprite_index, kBarrel, bi::round(self.x), bi::round(self.y), self[v::scale], self[v::scale], 0, kWhite, 1});
          bi::draw_sprite_ext({self.sprite_index, kBody, bi::round(self.x), bi::round(self.y), 1, 1, 0, kWhite, 1});
}
