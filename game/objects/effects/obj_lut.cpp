// Colour grading by a lookup table: the view copied through the lookup shader, each colour found
// in a frame of the table sprite and mixed with itself by the strength. Its surface takes view
// 0's camera size when it is made, so a later change of the view waits for the surface to be lost.
// Below the lowest graphics setting it removes itself. Without a camera of some size on view 0 it
// makes no surface (a surface of no pixels would end the game) and skips the frame.
#include "Overlays_Shared.h"

using namespace effects;

namespace {
constexpr int kChecks = 2;  // steps before the graphics level is read
}  // namespace

TXL_EVENT(obj_lut, Create_0) {
    L(1); self[v::lut] = txl::AssetRef(txl::AssetKind::Sprite, kLookupSprite);
    L(2); self[v::shader] = kLookupShader;
    L(3); self[v::l_img] = 0;
    L(4); self[v::l_strength] = 0.5;
    L(5); self[v::u_strength] = bi::shader_get_uniform({self[v::shader], "strength"});
    L(6); self[v::u_lut_tex] = bi::shader_get_sampler_index({self[v::shader], "lut_tex"});
    L(7); self[v::surf] = -1;
    L(8); self.alarm[0] = kChecks;
}

TXL_EVENT(obj_lut, Alarm_0) {
    L(1); if (G[v::graphiclevel] < 1) bi::instance_destroy();
}

TXL_EVENT(obj_lut, Draw_0) {
    L(1); const Value camera = bi::view_get_camera(0);
          const Value w = bi::camera_get_view_width(camera), h = bi::camera_get_view_height(camera);
          if (w >= 1 && h >= 1) MakeIfMissing(self, v::surf, w, h);
    L(2); const Value strength = self[v::l_strength], image = self[v::l_img];
          const Value tex = bi::sprite_get_texture({self[v::lut], image});
    L(3); bi::shader_set(self[v::shader]);
          bi::shader_set_uniform_f({self[v::u_strength], strength});
          bi::texture_set_stage({self[v::u_lut_tex], tex});
    L(4); if (bi::surface_exists(self[v::surf]).Truthy()) {
              bi::surface_set_target(self[v::surf]);
              bi::draw_clear_alpha({0, 0});
              bi::draw_surface({ApplicationSurface(), 0, 0});
              bi::surface_reset_target();
          }
    L(5); bi::shader_reset();
    L(6); if (bi::surface_exists(self[v::surf]).Truthy())
              bi::draw_surface_ext({self[v::surf], G[v::gx], G[v::gy], 1, 1, 0, kWhite, 1});
}

TXL_EVENT(obj_lut, Other_5) { L(1); FreeWorkingSurface(self); }

TXL_EVENT(obj_lut, CleanUp_0) { L(1); FreeWorkingSurface(self); }
