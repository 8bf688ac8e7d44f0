// A field of drifting clouds seen in perspective: a shader paints a cloud tile, a mirrored strip of
// it tiles without a seam and lies on a floor and a ceiling plane receding to the horizon, less a
// mask, over the view. It belongs to graphics level 3 alone.
#include "Effects_Shared.h"
#include "Facade_Asset.h"

using namespace effects;

namespace {
// Step advances the drift, End Step feeds it to the projection, and Draw composes the clouds in
// stages: tile, mirrored strip, planes in the kept surface `surf`, mask, then the view. Tile and
// strip live for one Draw, while `surf` stays from frame to frame and is made again whenever it no
// longer exists.
constexpr int kCloudShader = 9, kCloudSprite = 1408, kMaskSprite = 124;
constexpr int kSubtract = 3;  // blend modes of the blend-mode script
constexpr int kCloudLevel = 3;
constexpr double kDrift = 0.01, kTimeUnit = 5000;

Value Sprite(int index) { return txl::AssetRef(txl::AssetKind::Sprite, index); }
}  // namespace

TXL_EVENT(obj_cloudgenerator, Create_0) {
    L(1); self[v::surf] = -1;
    L(2); self[v::_xx] = 0;
    L(3); self[v::floor_enable] = false;
    L(4); self[v::sparsity] = 0.6;
    L(5); self[v::fixed] = false;
    L(6); self.alarm[0] = 2;
}

// The check comes two steps after Create. Until then Draw's own level test keeps a lower level
// blank; a level above 3 would survive here yet draw nothing.
TXL_EVENT(obj_cloudgenerator, Alarm_0) { L(1); if (G[v::graphiclevel] < kCloudLevel) bi::instance_destroy(); }

TXL_EVENT(obj_cloudgenerator, Step_0) { L(1); self[v::_xx] += kDrift; }

TXL_EVENT(obj_cloudgenerator, Step_2) {
    L(1); scr::fps_set_projection({G[v::gy] + self[v::_xx], G[v::gx] * 0.5, -(G[v::gw] / 2),
                                   self.direction, 0, -1, 4, G[v::gw], -10});
}

TXL_EVENT(obj_cloudgenerator, Draw_0) {
    if (!(G[v::graphiclevel] == kCloudLevel)) return;
    const Value gw = G[v::gw], gh = G[v::gh];
    L(1); const Value tile = bi::surface_create({gw, gh});
          const Value strip = bi::surface_create({gw * 2, gh * 1.5});
          if (!bi::surface_exists(self[v::surf]).Truthy()) self[v::surf] = bi::surface_create({gw, gh});
    L(2); bi::surface_set_target(tile);
          bi::draw_clear_alpha({0, 0});
          bi::shader_set(kCloudShader);
          bi::shader_set_uniform_f({bi::shader_get_uniform({kCloudShader, "u_sparsity"}), self[v::sparsity]});
          // The clock is in milliseconds, so u_time grows by 1 every five seconds whatever the
          // frame rate: 12500 gives 2.5.
          bi::shader_set_uniform_f({bi::shader_get_uniform({kCloudShader, "u_time"}),
                                    txl::BuiltinGlobal(v::current_time) / kTimeUnit});
          bi::draw_sprite_stretched({Sprite(kCloudSprite), 0, 0, 0, gw * 1.5, gh * 1.5});
          bi::shader_reset();
          bi::surface_reset_target();
    L(3); bi::surface_set_target(strip);
          bi::draw_clear_alpha({0, 0});
          const Value middle = bi::surface_get_width(strip) / 2;
          // Scale -1 draws leftwards from the middle. With gw 640 the mirror fills 640 back to 0
          // and the plain copy 640 to 1280, so both outer edges hold the tile's right column and
          // meet when repeated.
          bi::draw_surface_ext({tile, middle, 0, -1, 1.5, 0, kWhite, 1});
          bi::draw_surface_ext({tile, middle, 0, 1, 1.5, 0, kWhite, 1});
          bi::surface_reset_target();
    L(4); bi::gpu_set_tex_repeat(true);
          bi::surface_set_target(self[v::surf]);
          // The kept surface still holds the last frame; subtracting white empties it before the
          // planes go in.
          scr::draw_set_blend_mode(kSubtract);
          bi::draw_set_colour(kWhite);
          bi::draw_rectangle({0, 0, gw, gh, false});
          scr::draw_set_blend_mode(kNormal);
    // The flag has three outcomes. With gh 360, false gives floor 0 and ceiling -312, true gives
    // -180 and -312, and another value such as 2 gives -180 and 0.
    L(5); const Value floor = Value(self[v::floor_enable]) == false ? Value(0) : -(gh / 2);
          const Value ceiling = Value(self[v::floor_enable]) == true || Value(self[v::floor_enable]) == false
                                    ? -(gh - 32) + 16
                                    : Value(0);
          const Value texture = bi::surface_get_texture(strip);
          scr::fps_draw_floor_ceiling({texture, texture, 1, 0, true, floor, ceiling, gw * 1.5, gh, kWhite, 1});
    // Masking happens inside the surface, so it thins the clouds and leaves the scene behind them
    // alone.
    L(6); scr::draw_set_blend_mode(kSubtract);
          bi::draw_sprite_stretched({Sprite(kMaskSprite), 0, 0, -16, gw, gh + 32});
          scr::draw_set_blend_mode(kNormal);
          bi::surface_reset_target();
    L(7); const Value top = Value(self[v::fixed]) == true ? Value(G[v::gy]) : Value(self.y);
          bi::draw_surface_ext({self[v::surf], G[v::gx], top, 1, 1, 0, self.image_blend, self.image_alpha});
    // Both are created on each Draw, so skipping this would leak two surfaces a frame. The strip
    // must last until the planes have used its texture.
    L(8); bi::surface_free(tile);
          bi::surface_free(strip);
}

// The kept surface goes with the field rather than outliving it.
TXL_EVENT(obj_cloudgenerator, CleanUp_0) { L(1); FreeWorkingSurface(self); }
