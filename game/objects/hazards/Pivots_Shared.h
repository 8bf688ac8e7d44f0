// What the rotating hazards share: the pivot's turn, the pieces that place themselves on their
// pivot's ray, and the rotodiscs' discs and trails (their palette cycle, lights and drawing).
#pragma once

#include "Hazards_Shared.h"

namespace hazards {

constexpr int kFireSprite = 469;
constexpr int kDiscPalette = 1021, kBlueDiscPalette = 1020, kRotodiscPivotSprite = 1239;
constexpr double kPi = 3.141592653589793;

// The pivot turns by its speed against its sense; only a turn past 360 wraps, a falling angle runs on.
inline void PivotTurn(txl::Instance self) {
    L(1); self[v::angle] = self[v::angle] + self[v::myspeed] * (self[v::clockwise] * -1);
    L(2); if (self[v::angle] > 360) self[v::angle] -= 360;
}

// A piece just made shows one still frame; its pivot gives it its pivot and distance right after.
inline void PieceCreate(txl::Instance self, int frame) {
    L(1); self.image_speed = 0;
          self.image_index = frame;
          self[v::mom] = -1;
          self[v::length] = 0;
}

// A piece lies `length` out along its pivot's angle from the pivot's centre, `centre` pixels right
// of and below the pivot. It reads the angle the pivot turned to in the last End Step.
inline void PlaceOnPivot(txl::Instance self, int centre) {
    const txl::Instance mom = txl::Of(self[v::mom]);
    L(1); self.x = mom.x + centre + bi::lengthdir_x({self[v::length], mom[v::angle]});
    L(2); self.y = mom.y + centre + bi::lengthdir_y({self[v::length], mom[v::angle]});
}

// A piece just made knows its pivot and its distance, which the pivot then moves on by `spacing`.
inline void GivePiece(txl::Instance self, const Value& piece, int spacing) {
    TXL_WITH(piece) {
        self[v::mom] = other.id;
        self[v::length] = other[v::dist];
    }
    self[v::dist] += spacing;
}

// Where the level has lighting, an orange light follows the instance.
inline Value FollowingLight(txl::Instance self, const Value& x, const Value& y, int radius) {
    if (!bi::instance_exists(obj::obj_lightcontrol).Truthy()) return kNoone;
    const Value light = scr::instance_create({x, y, obj::obj_light_npc});
    TXL_WITH(light) {
        self[v::target] = other.id;
        self[v::radius] = radius;
        self[v::yoffset] = 0;
        self.image_blend = bi::make_colour_rgb({248, 144, 32});
    }
    return light;
}

// ---- The rotodiscs ----

// The plain and the moving pivot: +8 to the centre of rotation, discs at 2 steps, circling from 3.
inline void RotodiscCreate(txl::Instance self) {
    L(1); self[v::clockwise] = 1;
          self[v::discs] = 1;
          self[v::dist] = 48;
          self[v::myspeed] = 2.5;
          self[v::angle] = 45;
          self[v::active] = false;
          self.alarm[0] = 2;
          self.alarm[1] = 3;
    L(2); self.x += 8;
          self.y += 8;
}

inline void RotodiscMakeDiscs(txl::Instance self, int disc) {
    L(1); for (Value k = 0; k < self[v::discs]; ++k) self[v::mydisc][k] = scr::instance_create({self.x, self.y, disc});
}

// The discs spread evenly and placed by plain cosine and sine, so a growing angle turns them
// clockwise on screen; then the pivot turns, from its first step on.
inline void RotodiscStep(txl::Instance self) {
    L(1); if (self[v::active] == true) {
              for (Value k = 0; k < self[v::discs]; ++k) {
                  const Value theta = (self[v::angle] + k * 360 / self[v::discs]) * kPi / 180;
                  txl::Instance disc = txl::Of(self[v::mydisc][k]);
                  disc.x = self.x + self[v::dist] * bi::cos(theta);
                  disc.y = self.y + self[v::dist] * bi::sin(theta);
              }
          }
    L(2); PivotTurn(self);
}

// A disc: a still frame, the palette at 0, a trail and a palette change every 2 steps, and where
// the level has lighting its own light.
inline void DiscCreate(txl::Instance self) {
    L(1); self.image_speed = 0;
          self[v::palette] = 0;
          self[v::light] = kNoone;
          self.alarm[0] = 2;
          self.alarm[1] = 2;
    L(2); self[v::light] = FollowingLight(self, self.x, self.y, 24);
}

// The trail marks where the pivot put the disc in the last step: alarms run before the Step.
inline void DiscTrail(txl::Instance self, int trail) {
    L(1); self.alarm[0] = 2;
    L(2); TXL_WITH(scr::instance_create({self.x, self.y, trail})) self[v::palette] = other[v::palette];
}

// The light colours of palettes 1 to 4 (red, green, blue); 5 and 6 leave the light as it is.
using LightColours = int[4][3];
inline constexpr LightColours kDiscLights = {{152, 112, 80}, {248, 216, 32}, {200, 248, 0}, {200, 184, 160}};
inline constexpr LightColours kBlueDiscLights = {{80, 112, 152}, {32, 216, 248}, {0, 248, 0}, {160, 184, 200}};

// The next palette, the light's colour by it, the next change in `period` steps, and 6 back to 0.
inline void DiscPaletteStep(txl::Instance self, const LightColours& colours, const Value& period) {
    L(1); self[v::palette] += 1;
    L(2); if (self[v::light] != kNoone) {
              const Value p = self[v::palette];
              for (int n = 1; n <= 4; ++n)
                  if (p == n) {
                      const int* c = colours[n - 1];
                      TXL_WITH(self[v::light]) self.image_blend = bi::make_colour_rgb({c[0], c[1], c[2]});
                  }
          }
    L(3); self.alarm[1] = period;
    L(4); if (self[v::palette] > 5) self[v::palette] = 0;
}

// Disc and trail draw their own frame through the palette swap, at the rounded position.
inline void PaletteDraw(txl::Instance self, int paletteSprite) {
    L(1); scr::pal_swap_set({paletteSprite, self[v::palette]});
    L(2); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), 1, 1, 0, kWhite, 1});
    L(3); scr::pal_swap_reset();
}

// A trail: frame 1 for 4 steps, frame 2 for 4 more, then gone.
inline void TrailCreate(txl::Instance self) {
    L(1); self.image_speed = 0;
          self.image_index = 1;
          self[v::palette] = 0;
          self.alarm[0] = 4;
}
inline void TrailFade(txl::Instance self) {
    L(1); self.alarm[0] = 4;
    L(2); if (self.image_index < 2) self.image_index += 1;
          else bi::instance_destroy();
}

}  // namespace hazards
