// The diagonal lava bubble: two steps in it sets off toward the player at a pixel a step on each
// axis and bounces for ever, each axis off walls, floors and ceilings on its own, both axes off
// slopes. It has no gravity and no lava cycle.
#include "Lava_Bubbles_Shared.h"

using namespace walkers;

TXL_EVENT(obj_lavabob_diagonal, Create_0) {
    L(1); BubbleFlags(self);
    L(2); self.image_speed = 0.5;
          self.alarm[10] = 2;
}

// Toward the player, the equal axis right or down; with none, up and to the left.
TXL_EVENT(obj_lavabob_diagonal, Alarm_10) {
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
              txl::Instance player = txl::Of(obj::obj_playerparent);
              self.hspeed = player.x < self.x ? -1 : 1;
              self.vspeed = player.y < self.y ? -1 : 1;
          } else {
              self.hspeed = -1;
              self.vspeed = -1;
          }
}

// Each test reads the speeds as the one before left them. The ceiling slope is looked for one
// step back, so a bubble rising into one turns the step after it first overlaps it.
TXL_EVENT(obj_lavabob_diagonal, Step_0) {
    L(1); if ((self.hspeed < 0 && bi::collision_rectangle({self.bbox_left + self.hspeed, self.bbox_top, self.bbox_left,
                                                            self.bbox_bottom, obj::obj_solid, false, false}).Truthy()) ||
              (self.hspeed > 0 && bi::collision_rectangle({self.bbox_right, self.bbox_top, self.bbox_right + self.hspeed,
                                                            self.bbox_bottom, obj::obj_solid, false, false}).Truthy()))
              self.hspeed = -Value(self.hspeed);
    L(2); if ((self.vspeed < 0 && bi::collision_rectangle({self.bbox_left, self.bbox_top + self.vspeed, self.bbox_right,
                                                            self.bbox_top, obj::obj_solid, false, false}).Truthy()) ||
              (self.vspeed > 0 && bi::collision_rectangle({self.bbox_left, self.bbox_bottom, self.bbox_right,
                                                            self.bbox_bottom + 1, obj::obj_semisolid, false, false}).Truthy()))
              self.vspeed = -Value(self.vspeed);
    L(3); if ((self.vspeed > 0 &&
               bi::place_meeting({self.x + self.hspeed, self.y + self.vspeed, obj::obj_slopeparent}).Truthy()) ||
              (self.vspeed < 0 &&
               bi::place_meeting({self.x - self.hspeed, self.y - self.vspeed, obj::obj_slopeparent_ceiling}).Truthy())) {
              self.hspeed = -Value(self.hspeed);
              self.vspeed = -Value(self.vspeed);
          }
    L(4); self[v::xscale] = bi::sign(self.hspeed);
}

TXL_EVENT(obj_lavabob_diagonal, Other_10) { BubblePuff(self); }

// Turned over while rising; not drawn before it sets off.
TXL_EVENT(obj_lavabob_diagonal, Draw_0) {
    L(1); if (self.vspeed > 0)
              bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self[v::xscale], 1, 0,
                                   kWhite, 1});
          else if (self.vspeed < 0)
              bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 16, self[v::xscale], -1,
                                   0, kWhite, 1});
}
