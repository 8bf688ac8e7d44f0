// A flat colour laid over the view by a blend mode: through the blend shader over a copy of the
// scene, or for mode 0 by fixed blending, where each channel becomes colour² + scene². Below the
// lowest graphics setting it removes itself.
#include "Overlays_Shared.h"

using namespace effects;

namespace {
constexpr int kLayerEvent = 0;
constexpr int kSourceColour = 3, kDestColour = 9;  // blend factors
constexpr int kChecks = 2;                         // steps before the graphics level is read
}  // namespace

TXL_EVENT(obj_overlay, Create_0) {
    L(1); self[v::color] = self.image_blend;
    L(2); self[v::blend] = txl::Int64(0);
    L(3); self[v::surf_src] = -1;
          self[v::surf_dest] = -1;
    L(4); self[v::draw] = true;
    L(5); self[v::is_lighting] = false;
    L(6); self.alarm[0] = kChecks;
}

TXL_EVENT(obj_overlay, Alarm_0) {
    L(1); if (G[v::graphiclevel] < 1) bi::instance_destroy();
}

TXL_EVENT(obj_overlay, Draw_0) {
    L(1); if (self[v::draw] == true) bi::event_user(kLayerEvent);
}

// The scene copy and the colour layer are made again every call, then laid over the view.
TXL_EVENT(obj_overlay, Other_10) {
    L(1); CopyScene(self, v::surf_src);
    L(2); MakeViewSized(self, v::surf_dest);
          bi::surface_set_target(self[v::surf_dest]);
          bi::draw_clear(self[v::color]);
          bi::surface_reset_target();
    if (self[v::blend] != 0) {
        L(3); SetBlendShader(self[v::blend], self[v::surf_src]);
        L(4); if (self[v::is_lighting] == true) bi::draw_surface({self[v::surf_dest], 0, 0});
              else bi::draw_surface({self[v::surf_dest], G[v::gx], G[v::gy]});
              bi::shader_reset();
    } else {
        L(5); bi::draw_surface({self[v::surf_src], G[v::gx], G[v::gy]});
        L(6); bi::gpu_set_blendmode_ext({kSourceColour, kDestColour});
              bi::draw_surface_ext({self[v::surf_dest], G[v::gx], G[v::gy], 1, 1, 0, kWhite, self.image_alpha});
              bi::gpu_set_blendmode(kNormal);
    }
}

TXL_EVENT(obj_overlay, Other_5) { L(1); FreeSurfaces(self, {&v::surf_src, &v::surf_dest}); }

TXL_EVENT(obj_overlay, CleanUp_0) { L(1); FreeSurfaces(self, {&v::surf_src, &v::surf_dest}); }
