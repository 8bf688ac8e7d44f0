// What the hazards share. The liquids: their sprites and colours, the tiled surface band over a
// tiled body, the lava glow, the tides' lava and lights, the markers that start and stop a tide,
// and the still water's swim region. The harmful pieces: the hurt a touch gives, the sounds that
// restart rather than overlap, the skewer trunks' one design over their four directions, the
// spike blocks' hurt test, spikes-out and drawing, and the rocket engines' shared burn.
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


// A drawing surface of the instance's own, freed when it or its room goes.
inline void FreeSurface(txl::Instance self) {
    if (bi::surface_exists(self[v::surf]).Truthy()) bi::surface_free(self[v::surf]);
    self[v::surf] = -1;
}

// ---- The harmful pieces ----

constexpr int kNoone = -4;
constexpr int kHurt = 0;  // the player's user event: take damage
constexpr int kAlarmEvent = 2, kDrawEvent = 8, kOtherEvent = 7;

// A sound that stops itself first, so a second play restarts it.
inline void Sound(int sound) { scr::audio_stop_play_sound({sound, 0, false}); }
// The player found, if any, takes damage: its user event 0 with the player running it.
inline void Hurt(txl::Instance self, const Value& player) {
    if (player == kNoone) return;
    TXL_WITH(player) bi::event_user(kHurt);
}

// The player is killed where it stands: the death scene at its place, and the player gone.
inline void KillPlayer(txl::Instance self, const Value& player) {
    TXL_WITH(player) {
        scr::instance_create({self.x, self.y, obj::obj_player_dead});
        bi::instance_destroy();
    }
}

// ---- Falling rocks and their pieces: lit, textured spheres spinning about two axes ----
constexpr int kRockTexture = 1411;
constexpr double kRockGravity = 0.1, kRockSpin = 5;
constexpr int kRockGrey = 8421504;  // the ambient light: grey 128

// Each rock or piece sets the 3D layer's drawing state anew.
inline void RockCreate(txl::Instance self, int width) {
    scr::d3d_set_perspective(true);
    scr::d3d_set_culling(false);
    scr::d3d_set_lighting(true);
    bi::draw_set_colour(kWhite);
    scr::d3d_set_perspective(true);
    self[v::width] = width;
    for (int axis = 0; axis < 3; ++axis) self[v::rot][axis] = 0;
    self.image_speed = 0;
    self.image_index = bi::choose({0, 1});
    self.gravity = kRockGravity;
}
// It spins, and is gone below the room.
inline void RockSpin(txl::Instance self) {
    self[v::rot][0] = Value(self[v::rot][0]) + kRockSpin;
    self[v::rot][1] = Value(self[v::rot][1]) + kRockSpin;
    if (self.y > RoomHeight()) bi::instance_destroy();
}
// Turned about x, y and z, then moved to its place; lit from one width up and to the left.
inline void RockDraw(txl::Instance self) {
    const Value width = self[v::width];
    scr::d3d_set_perspective(true);
    scr::d3d_transform_set_identity();
    scr::d3d_transform_set_rotation_x(self[v::rot][0]);
    scr::d3d_transform_add_rotation_y(self[v::rot][1]);
    scr::d3d_transform_add_rotation_z(self[v::rot][2]);
    scr::d3d_set_culling(true);
    scr::d3d_light_define_ambient(kRockGrey);
    scr::d3d_transform_add_translation({self.x, self.y, 0});
    scr::d3d_light_define_point({1, self.x - width, self.y - width, 0, 300000, kWhite});
    scr::d3d_light_enable({1, true});
    const Value half = width / 2;
    scr::d3d_draw_ellipsoid({-half, -half, -half, half, half, half,
                             bi::sprite_get_texture({kRockTexture, self.image_index}), 1, 1, 7});
    scr::d3d_transform_set_identity();
    scr::d3d_set_culling(false);
}

// A spiky hazard one may bounce off from above, on the mount or spin-jumping: the player falling
// with his feet less than 5 rows into its top bounces with a sound and a puff at his feet (read
// after the bounce); any other touch hurts, every step it lasts. The hazard itself is untouched.
constexpr int kBounce = 1;  // the player's user event: bounce off
constexpr int kSpinBounceSound = 114, kSpinBounceSprite = 1356;
inline void SpinBounceContact(txl::Instance self, const Value& player) {
    txl::Instance p = txl::Of(player);
    const bool fromAbove = p.bbox_bottom < self.bbox_top + 5 && p.vspeed > 0;
    if (!fromAbove || !(G[v::mount] > 0 || p[v::jumpstyle] == 1)) {
        TXL_WITH(player) bi::event_user(kHurt);
        return;
    }
    bi::audio_play_sound({kSpinBounceSound, 0, false});
    TXL_WITH(player) bi::event_user(kBounce);
    txl::Of(scr::instance_create({p.x, p.bbox_bottom - 8, obj::obj_smoke})).sprite_index = kSpinBounceSprite;
}

// The skewers. The base spawns its trunk 48 pixels out; the trunk rams at most 208 pixels from the
// base, stops on ground beyond its home and hurts along its whole column.
constexpr int kSkewerStopSound = 127, kPuffSprite = 1313;
constexpr int kTrunkWait = 120, kPullBack = 32, kTrunkHold = 60;
constexpr double kRamGravity = 0.3;
constexpr int kReach = 208, kHeadDepth = 16, kBodyWidth = 64, kLandingMargin = 5;

// One trunk's direction. `sign` is +1 when it rams toward growing x or y, -1 otherwise.
struct TrunkAxis {
    bool vertical;
    int sign;
    int ramDirection;  // gravity_direction of the ram
    int ground;        // what stops it
    bool precise;      // the harm test's mask
};
inline constexpr TrunkAxis kTrunkDown{true, 1, 270, obj::obj_semisolid, true};
inline constexpr TrunkAxis kTrunkUp{true, -1, 90, obj::obj_solid, true};
inline constexpr TrunkAxis kTrunkLeft{false, -1, 180, obj::obj_solid, false};
inline constexpr TrunkAxis kTrunkRight{false, 1, 0, obj::obj_solid, false};

// The base: its trunk at `dx`, `dy`, told who its base is; the base's terrain drawing flags.
inline void SpawnTrunk(txl::Instance self, int trunk, int dx, int dy) {
    L(1); const Value made = scr::instance_create({self.x + dx, self.y + dy, trunk});
    L(2); TXL_WITH(made) self[v::parent] = other.id;
    L(3); self[v::blow] = false;
          self[v::surf] = -1;
          self[v::draw] = true;
}

inline Value AxisSpeed(txl::Instance self, const TrunkAxis& a) {
    return a.vertical ? Value(self.vspeed) : Value(self.hspeed);
}
inline void SetAxisSpeed(txl::Instance self, const TrunkAxis& a, const Value& speed) {
    if (a.vertical) self.vspeed = speed;
    else self.hspeed = speed;
}
inline Value AxisPosition(txl::Instance who, const TrunkAxis& a) { return a.vertical ? Value(who.y) : Value(who.x); }
inline void SetAxisPosition(txl::Instance self, const TrunkAxis& a, const Value& at) {
    if (a.vertical) self.y = at;
    else self.x = at;
}
inline Value AxisStart(txl::Instance self, const TrunkAxis& a) {
    return a.vertical ? Value(self.ystart) : Value(self.xstart);
}

inline void TrunkCreate(txl::Instance self) {
    L(1); self[v::parent] = -1;
    L(2); self[v::ready] = 0;
    L(3); self.alarm[0] = kTrunkWait;
}

// Waits on while far out of view; then pulls back away from the ram.
inline void TrunkStart(txl::Instance self, const TrunkAxis& a) {
    L(1); if (scr::outside_view({64}).Truthy()) {
              self.alarm[0] = 1;
              return;
          }
    L(2); SetAxisSpeed(self, a, -a.sign);
          self.alarm[1] = kPullBack;
}

inline void TrunkHold(txl::Instance self, const TrunkAxis& a) {
    L(1); SetAxisSpeed(self, a, 0);
    L(2); bi::move_snap({16, 16});
    L(3); self.alarm[2] = kTrunkHold;
}

inline void TrunkRam(txl::Instance self, const TrunkAxis& a) {
    L(1); self.gravity = kRamGravity;
          self.gravity_direction = a.ramDirection;
}

inline void TrunkReturn(txl::Instance self, const TrunkAxis& a) {
    L(1); SetAxisSpeed(self, a, -a.sign);
    L(2); self[v::count] = 0;
}

// The leading edge's row or column, and the one just beyond it (the down trunk probes its own).
struct Edge {
    Value x1, y1, x2, y2;
};
inline Edge GroundProbe(txl::Instance self, const TrunkAxis& a) {
    if (a.vertical && a.sign > 0) return {self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom};
    if (a.vertical) return {self.bbox_left, self.bbox_top - 1, self.bbox_right, self.bbox_top - 1};
    if (a.sign < 0) return {self.bbox_left - 1, self.bbox_top, self.bbox_left - 1, self.bbox_bottom};
    return {self.bbox_right + 1, self.bbox_top, self.bbox_right + 1, self.bbox_bottom};
}
inline Edge ImpactProbe(txl::Instance self, const TrunkAxis& a) {
    if (a.vertical && a.sign > 0) return {self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom + 1};
    return GroundProbe(self, a);
}
inline Value Leading(txl::Instance self, const TrunkAxis& a) {
    if (a.vertical) return a.sign > 0 ? Value(self.bbox_bottom) : Value(self.bbox_top);
    return a.sign > 0 ? Value(self.bbox_right) : Value(self.bbox_left);
}

// Stopped: no gravity, `ready`, and a ramming trunk holds 60 steps before the slide home.
inline void TrunkStop(txl::Instance self, const TrunkAxis& a) {
    self.gravity = 0;
    self[v::ready] = 1;
    if (AxisSpeed(self, a) * a.sign > 0) {
        SetAxisSpeed(self, a, 0);
        self.alarm[3] = kTrunkHold;
    }
}

// Two puffs from the corners of the leading edge, drifting apart along the surface met.
inline void ImpactPuffs(txl::Instance self, const TrunkAxis& a) {
    const Value lead = Leading(self, a);
    const Value x1 = a.vertical ? Value(self.bbox_left) : lead, y1 = a.vertical ? lead : Value(self.bbox_top);
    const Value x2 = a.vertical ? Value(self.bbox_right) : lead, y2 = a.vertical ? lead : Value(self.bbox_bottom);
    const int d1 = a.vertical ? 180 : 90, d2 = a.vertical ? 0 : 270;
    TXL_WITH(scr::instance_create({x1, y1, obj::obj_smoke})) {
        self.sprite_index = kPuffSprite;
        bi::motion_set({d1, 1});
    }
    TXL_WITH(scr::instance_create({x2, y2, obj::obj_smoke})) {
        self.sprite_index = kPuffSprite;
        bi::motion_set({d2, 1});
    }
}

// The End Step: back home puts it exactly on home; ramming it lands on ground beyond home, stops
// there or at full reach; in every state it hurts the first player along its column.
inline void TrunkEndStep(txl::Instance self, const TrunkAxis& a) {
    const txl::Instance base = txl::Of(self[v::parent]);
    const Value start = AxisStart(self, a);
    L(1); const Edge g = GroundProbe(self, a);
          const Value ground = bi::collision_rectangle({g.x1, g.y1, g.x2, g.y2, a.ground, false, false});
          const bool beyondHome = ground != kNoone && (AxisPosition(txl::Of(ground), a) - start) * a.sign > 0;
    L(2); if (self[v::ready] != 0) {
              if ((AxisPosition(self, a) - start) * a.sign < 0) {
                  SetAxisSpeed(self, a, 0);
                  SetAxisPosition(self, a, start);
                  self[v::ready] = 0;
                  self.alarm[0] = kTrunkWait;
              }
          } else {
        L(3); if (AxisSpeed(self, a) * a.sign > 0 && beyondHome) {
                  const txl::Instance land = txl::Of(ground);
                  const Value before = a.vertical ? Value(land.yprevious) : Value(land.xprevious);
                  if ((Leading(self, a) - (before + kLandingMargin * a.sign)) * a.sign < 0) {
                      const Value nearSide = a.vertical ? Value(land.bbox_top) : Value(land.bbox_left);
                      const Value farSide = a.vertical ? Value(land.bbox_bottom) : Value(land.bbox_right);
                      SetAxisPosition(self, a, a.sign > 0 ? nearSide - kHeadDepth : farSide + 1);
                  }
              }
        L(4); const Edge i = ImpactProbe(self, a);
              if (beyondHome && bi::collision_rectangle({i.x1, i.y1, i.x2, i.y2, ground, false, false}) != kNoone) {
                  Sound(kSkewerStopSound);
                  ImpactPuffs(self, a);
                  TrunkStop(self, a);
              } else {
        L(5);     const Value limit = AxisPosition(base, a) + kReach * a.sign;
                  if ((AxisPosition(self, a) - limit) * a.sign > 0) {
                      SetAxisPosition(self, a, limit);
                      TrunkStop(self, a);
                  }
              }
          }
    L(6); Value l = self.bbox_left, t = self.bbox_top, r = self.bbox_right, b = self.bbox_bottom;
          if (a.vertical && a.sign > 0) t = base.y + 16;
          else if (a.vertical) b = base.y - 1;
          else if (a.sign < 0) r = base.x - 1;
          else l = base.x + 16;
          // The right trunk's test also leaves the trunk out, which changes nothing.
          self[v::player] =
              bi::collision_rectangle({l, t, r, b, obj::obj_playerparent, a.precise, !a.vertical && a.sign > 0});
          Hurt(self, self[v::player]);
}

// The head, then the body tiled from the head back to the base, its tiles aligned on the head.
inline void TrunkDraw(txl::Instance self, const TrunkAxis& a) {
    const txl::Instance base = txl::Of(self[v::parent]);
    const Value hx = bi::round(self.x), hy = bi::round(self.y);
    L(1); bi::draw_sprite_ext({self.sprite_index, 0, hx, hy, 1, 1, 0, kWhite, 1});
    L(2); Value l = self.x, t = self.y, r = self.x + kBodyWidth, b = self.y + kBodyWidth;
          if (a.vertical && a.sign > 0) { t = base.y + 16; b = self.y - 1; }
          else if (a.vertical) { t = self.y + 16; b = base.y; }
          else if (a.sign < 0) { l = self.x + 16; r = base.x; }
          else { l = base.x + 16; r = self.x; }
          Tiled(self.sprite_index, 1, hx, hy, l, t, r, b, 1);
}

// The spike blocks: harmful past frame 1, to a player within one pixel of the box.
constexpr int kSpikesOutSound = 106;
inline void SpikeHurtTest(txl::Instance self) {
    L(1); if (!(self.image_index > 1)) return;
    L(2); const Value player = bi::collision_rectangle({self.bbox_left - 1, self.bbox_top - 1, self.bbox_right + 1,
                                                        self.bbox_bottom + 1, obj::obj_playerparent, false, false});
    L(3); Hurt(self, player);
}

// The spikes are out: the sound near the view, then frame 2 held.
inline void SpikesOut(txl::Instance self) {
    L(1); if (!scr::outside_view({32}).Truthy()) Sound(kSpikesOutSound);
    L(2); self.image_speed = 0;
          self.image_index = 2;
}

// The timer cycle, T steps in and T out: a warning on frame 1, the rise, and the step back down.
constexpr int kWarningSound = 104, kWarningSteps = 60, kRetractStep = 5;
constexpr double kSpikeRise = 0.5;
inline void SpikeTimerCreate(txl::Instance self, int period) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
          self.alarm[0] = period;
}
inline void SpikeWarning(txl::Instance self) {
    L(1); if (!scr::outside_view({16}).Truthy()) Sound(kWarningSound);
    L(2); self.image_index = 1;
          self.alarm[1] = kWarningSteps;
}
inline void SpikeRise(txl::Instance self) { L(1); self.image_speed = kSpikeRise; }
inline void SpikeTimerOut(txl::Instance self, int period) {
    SpikesOut(self);
    L(3); self.alarm[2] = period;
}
inline void SpikeTimerBack(txl::Instance self, int period) {
    L(1); self.image_index -= 1;
    L(2); if (self.image_index == 0) self.alarm[0] = period;
          else self.alarm[2] = kRetractStep;
}

// The switch blocks: extending animates from where the frames are; retracting steps down from
// frame 1 without stopping a rise still running.
inline void SpikeSwitchCreate(txl::Instance self, int extendWhen, int extendEvent) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
    L(2); if (G[v::onoff_block] == extendWhen) bi::event_user(extendEvent);
    L(3); self[v::draw] = true;
}
inline void SpikeExtend(txl::Instance self) { L(1); self.image_speed = kSpikeRise; }
inline void SpikeRetract(txl::Instance self) {
    L(1); self.image_index = 1;
          self.alarm[0] = kRetractStep;
}
inline void SpikeSwitchBack(txl::Instance self) {
    L(1); self.image_index -= 1;
          if (self.image_index != 0) self.alarm[0] = kRetractStep;
}

// The body, then the spikes of every face no solid closes; the face tests' offsets are not even.
inline void SpikeDraw(txl::Instance self) {
    const Value x = bi::round(self.x), y = bi::round(self.y);
    auto part = [&](int left, int top, int w, int h, const Value& px, const Value& py) {
        bi::draw_sprite_part({self.sprite_index, self.image_index, left, top, w, h, px, py});
    };
    auto open = [&](const Value& px, const Value& py) {
        return !bi::place_meeting({px, py, obj::obj_solid}).Truthy();
    };
    L(1); part(6, 6, 32, 32, x, y);
    L(2); if (open(self.x, self.y - 1)) part(0, 0, 44, 6, x - 6, y - 6);
    L(3); if (open(self.x, self.y + 32)) part(0, 38, 44, 6, x - 6, y + 32);
    L(4); if (open(self.x - 1, self.y)) part(0, 0, 6, 44, x - 6, y - 6);
    L(5); if (open(self.x + 32, self.y)) part(38, 0, 6, 44, x + 32, y - 6);
}

// The rocket engines' burn, the same code for both kinds.
constexpr int kIgnitionSprite = 1214, kFlameSprite = 1215, kBurnerSound = 51;
constexpr int kBurn = 180, kDark = 120;

// The ignition has run through: the burn starts, its light on frame 1.
inline void RengineAnimationEnd(txl::Instance self) {
    L(1); if (self.sprite_index == kIgnitionSprite) {
              self.sprite_index = kFlameSprite;
              if (self[v::light] != -1) TXL_WITH(self[v::light]) {
                      self.image_speed = 0;
                      self.image_index = 1;
                  }
              self.alarm[1] = kBurn;
          }
}

// Only a shown flame hurts.
inline void RengineContact(txl::Instance self, txl::Instance other) {
    L(1); if (self.visible == true) TXL_WITH(other) bi::event_user(kHurt);
}

// One frame less every 4 steps; at frame 1 the burn ends: the light goes, and `restart` sets the
// next ignition.
template <class Restart>
inline void RengineDieDown(txl::Instance self, Restart restart) {
    L(1); if (self.image_index == 1) {
              if (self[v::light] != -1) {
                  TXL_WITH(self[v::light]) bi::instance_destroy();
                  self[v::light] = -1;
              }
              self.image_index = 0;
              self.visible = false;
              restart();
          } else if (self.image_index > 1) {
        L(2);     self.image_index -= 1;
                  self.alarm[2] = 4;
          }
}

}  // namespace hazards
