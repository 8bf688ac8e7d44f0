// The vignette: the view's edges darkened through the blend shader (multiply by default) over a
// copy of the scene, or, in a lit room, frame 1 of the vignette sprite drawn plainly. The path is
// chosen every step, so a `blend` given by creation code lasts one step; `_blend` is the lasting one.
#include "Overlays_Shared.h"

using namespace effects;

namespace {
constexpr int kMultiply = 13;
constexpr int kShaderFrame = 0, kPlainFrame = 1;
}  // namespace

TXL_EVENT(obj_vignette, Create_0) {
    L(1); self[v::blend] = txl::Int64(kMultiply);
    L(2); self[v::_blend] = self[v::blend];
    L(3); self[v::surf_src] = -1;
          self[v::surf_dest] = -1;
    L(4); self.image_speed = 0;
}

TXL_EVENT(obj_vignette, Step_0) {
    L(1); if (bi::instance_exists(obj::obj_lightcontrol).Truthy()) self[v::blend] = txl::Int64(0);
          else self[v::blend] = self[v::_blend];
}

TXL_EVENT(obj_vignette, Draw_0) {
    const Value sprite = txl::AssetRef(txl::AssetKind::Sprite, kVignetteSprite);
    if (self[v::blend] != 0) {
        L(1); CopyScene(self, v::surf_src, false);
        L(2); MakeViewSized(self, v::surf_dest);
              bi::surface_set_target(self[v::surf_dest]);
              bi::draw_clear_alpha({0, 0});
              bi::draw_sprite_stretched({sprite, kShaderFrame, 0, 0, G[v::gw], G[v::gh]});
              bi::surface_reset_target();
        L(3); bi::gpu_set_blendenable(false);
              SetBlendShader(self[v::blend], self[v::surf_src]);
        L(4); bi::draw_surface_stretched({self[v::surf_dest], G[v::gx], G[v::gy], G[v::gw], G[v::gh]});
              bi::shader_reset();
              bi::gpu_set_blendenable(true);
    } else {
        L(5); bi::draw_sprite_stretched({sprite, kPlainFrame, G[v::gx], G[v::gy], G[v::gw], G[v::gh]});
    }
}

TXL_EVENT(obj_vignette, Other_5) { L(1); FreeSurfaces(self, {&v::surf_src, &v::surf_dest}); }

TXL_EVENT(obj_vignette, CleanUp_0) { L(1); FreeSurfaces(self, {&v::surf_src, &v::surf_dest}); }
