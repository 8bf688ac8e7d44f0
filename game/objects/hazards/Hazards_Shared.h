// What the liquids share: their sprites and colours, the tiled surface band over a tiled body, the
// lava glow, the tides' lava and lights, the markers that start and stop a tide, and the still
// water's swim region.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace hazards {

constexpr int kChocolateSprite = 656, kPoisonSprite = 658, kLavaSprite = 659;
constexpr int kBodyLightSprite = 697, kGlowSprite = 698, kSurfaceLightSprite = 699;
constexpr int kWhite = 16777215;
constexpr int kNormal = 0, kAdditive = 1;  // blend modes
constexpr int kViewX = 0, kViewW = 2;
constexpr double kRise = -0.25, kSink = 0.25;
constexpr int kRestSteps = 360;

inline Value Orange() { return bi::make_colour_rgb({255, 136, 0}); }
inline Value Violet() { return bi::make_colour_rgb({223, 125, 255}); }
inline Value RoomWidth() { return txl::BuiltinGlobal(v::room_width); }
inline Value RoomHeight() { return txl::BuiltinGlobal(v::room_height); }
// The running instance's size as drawn: its sprite's size times its scale.
inline Value SpriteWidth() { return txl::BuiltinGlobal(v::sprite_width); }
inline Value SpriteHeight() { return txl::BuiltinGlobal(v::sprite_height); }

// One frame of the sprite tiled over the inclusive rectangle, a tile corner at (ox, oy), untinted.
inline void Tiled(const Value& sprite, const Value& frame, const Value& ox, const Value& oy, const Value& left,
                  const Value& top, const Value& right, const Value& bottom, const Value& alpha) {
    scr::draw_sprite_tiled_area_ext({sprite, frame, ox, oy, left, top, right, bottom, kWhite, alpha});
}

// A stretched liquid piece: the current frame over its top 16 rows, frame 0 from the row below
// down to row `hh` when the piece is taller than 17 rows.
inline void DrawPiece(txl::Instance self, const Value& alpha) {
    const Value right = self.x + SpriteWidth() - 1;
    Tiled(self.sprite_index, -1, self.x, self.y, self.x, self.y, right, self.y + 15, alpha);
    if (self[v::hh] > 16) Tiled(self.sprite_index, 0, self.x, self.y + 16, self.x, self.y + 16, right, self.y + self[v::hh], alpha);
}

// A tide's liquid: the current frame over its top 16 rows and frame 0 down to the room's height
// below the surface, a room wide.
inline void DrawTide(txl::Instance self, const Value& alpha) {
    const Value right = self.x + RoomWidth() - 1;
    Tiled(self.sprite_index, -1, self.x, self.y, self.x, self.y, right, self.y + 15, alpha);
    Tiled(self.sprite_index, 0, self.x, self.y + 16, self.x, self.y + 16, right, self.y + RoomHeight() - 1, alpha);
}

// The lava's glow: an additive band of the glow sprite `width` wide whose lower edge lies `drop`
// pixels below (x, y); none while a lava-top light lights the surface, nor below graphics level 2.
inline void DrawGlow(const Value& x, const Value& y, const Value& width, const Value& drop) {
    if (bi::instance_exists(obj::obj_light_lava_top).Truthy() || G[v::graphiclevel] < 2) return;
    const Value gh = bi::sprite_get_height(kGlowSprite);
    scr::draw_set_blend_mode(kAdditive);
    bi::draw_sprite_stretched_ext({kGlowSprite, 0, x, y - gh + drop, width, gh, bi::make_colour_rgb({255, 64, 0}), 1});
    scr::draw_set_blend_mode(kNormal);
}

// The tides' common start: the surface animation from frame 1, drawn in front of the scenery.
inline void TideLook(txl::Instance self) {
    self.image_speed = 0.1;
    self.image_index = 1;
    self.depth = -7;
}

// The invisible lava a tide moves with its surface, a room wide; `sprite` -1 keeps the lava's own.
inline Value MakeTideLava(txl::Instance self, int sprite) {
    const Value lava = scr::instance_create({self.x, self.y, obj::obj_lava});
    TXL_WITH(lava) {
        self.visible = false;
        self.image_xscale = RoomWidth() / 16;
        if (sprite >= 0) self.sprite_index = sprite;
    }
    return lava;
}

// Where the level has lighting, the surface and body lights that follow the tide.
inline void MakeTideLights(txl::Instance self, const Value& colour) {
    if (!bi::instance_exists(obj::obj_lightcontrol).Truthy()) return;
    for (int light : {obj::obj_light_lava_top, obj::obj_light_lava_bottom}) {
        TXL_WITH(scr::instance_create({self.x, self.y, light})) {
            self.image_blend = colour;
            self[v::target] = other.id;
        }
    }
}

// Whether an instance of the object touches the tide's top 16 rows across its box.
inline bool AtSurface(txl::Instance self, int object) {
    return bi::collision_rectangle({self.bbox_left, self.y, self.bbox_right, self.y + 15, object, false, true}).Truthy();
}

// The moving tide's stop rules: a dying player stops it for good (true: the rest of the End Step
// is skipped); an end marker at its surface stops it on the grid, to wait for the next start.
inline bool StopMoving(txl::Instance self) {
    if (bi::instance_exists(obj::obj_player_dead).Truthy()) {
        self.vspeed = 0;
        return true;
    }
    if (AtSurface(self, obj::obj_endmarker)) {
        self.vspeed = 0;
        bi::move_snap({16, 16});
        self.alarm[0] = kRestSteps;
    }
    return false;
}

// A still water's swim region takes the pool's scale, `shorter` scale units less high.
inline void ScaleRegion(txl::Instance self, double shorter) {
    TXL_WITH(self[v::water]) {
        self.image_xscale = other.image_xscale;
        self.image_yscale = other.image_yscale - shorter;
    }
}

// Still water added to the picture: the surface strip, and the body below it in a pool taller
// than one tile.
inline void WaterDraw(txl::Instance self) {
    scr::draw_set_blend_mode(kAdditive);
    const Value right = self.x + SpriteWidth() - 1;
    Tiled(self.sprite_index, self[v::anim], self.x, self.y, self.x, self.y, right, self.y + 15, 1);
    if (SpriteHeight() > 16)
        Tiled(self.sprite_index, 0, self.x, self.y + 16, self.x, self.y + 16, right, self.y + SpriteHeight() - 1, 1);
    scr::draw_set_blend_mode(kNormal);
}

}  // namespace hazards
