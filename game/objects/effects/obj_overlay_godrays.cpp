// God rays: light shafts from a procedural shader, faded by a mask where it is bright, drawn over
// the top of the room and following the view sideways. Only at graphics level 3 (level 4, the
// highest, keeps the object but draws nothing, as the level is tested for 3 exactly); below it
// the object removes itself.
#include "Overlays_Shared.h"

using namespace effects;

namespace {
constexpr int kSubtract = 3;  // blend mode 3: destination x (1 - source colour)
constexpr int kChecks = 2;    // steps before the graphics level is read
constexpr double kCover = 800, kCoverHeight = 600;  // more than any view-sized surface
}  // namespace

TXL_EVENT(obj_overlay_godrays, Create_0) {
    L(1); self[v::u_resolution] = bi::shader_get_uniform({kGodRayShader, "iResolution"});
    L(2); self[v::u_seconds] = bi::shader_get_uniform({kGodRayShader, "iGlobalTime"});
    L(3); self[v::sec] = 0;
    L(4); self[v::surf_dest] = -1;
          self[v::surf_src] = -1;
    L(5); self.alarm[0] = kChecks;
}

TXL_EVENT(obj_overlay_godrays, Alarm_0) {
    L(1); if (G[v::graphiclevel] < kHighestEffects) bi::instance_destroy();
}

TXL_EVENT(obj_overlay_godrays, Step_0) {
    L(1); self[v::sec] += 1 / txl::BuiltinGlobal(v::room_speed);
}

TXL_EVENT(obj_overlay_godrays, Draw_0) {
    if (G[v::graphiclevel] != kHighestEffects) return;
    L(1); MakeViewSized(self, v::surf_dest);
          MakeViewSized(self, v::surf_src);
    L(2); bi::surface_set_target(self[v::surf_dest]);
          bi::draw_clear_alpha({0, 0});
          bi::shader_set(kGodRayShader);
    L(3); bi::shader_set_uniform_f({self[v::u_resolution], G[v::gw], G[v::gh]});
          bi::shader_set_uniform_f({self[v::u_seconds], self[v::sec]});
    L(4); bi::draw_rectangle({0, 0, kCover, kCoverHeight, false});
          bi::shader_reset();
          bi::surface_reset_target();
    L(5); bi::surface_set_target(self[v::surf_src]);
          bi::draw_clear_alpha({0, 0});
          bi::draw_surface({self[v::surf_dest], 0, 0});
    L(6); bi::gpu_set_blendmode(kSubtract);
          bi::draw_sprite({txl::AssetRef(txl::AssetKind::Sprite, kGodRayMaskSprite), 0, 0, 0});
          bi::gpu_set_blendmode(kNormal);
          bi::surface_reset_target();
    L(7); bi::draw_surface({self[v::surf_src], G[v::gx], 0});
}

TXL_EVENT(obj_overlay_godrays, Other_5) { L(1); FreeSurfaces(self, {&v::surf_dest, &v::surf_src}); }

TXL_EVENT(obj_overlay_godrays, CleanUp_0) { L(1); FreeSurfaces(self, {&v::surf_dest, &v::surf_src}); }
