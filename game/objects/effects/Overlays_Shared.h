// What the full-screen overlays and screen frames share: their shaders and sprites, the view-sized
// working surfaces made again when lost, the scene copied into one, the blend shader set over a
// scene copy, and their surfaces freed with them.
#pragma once

#include "Effects_Shared.h"
#include "Facade_Asset.h"

#include <initializer_list>

namespace effects {

constexpr int kBlendShader = 6, kThresholdShader = 8;
constexpr int kBloomCombineShader = 311, kGodRayShader = 312, kLookupShader = 313, kScreenCurveShader = 314;
constexpr int kGodRayMaskSprite = 26000, kLookupSprite = 26001, kVignetteSprite = 26002;
constexpr int kHighestEffects = 3;  // bloom and god rays draw only at this graphics level

inline Value ApplicationSurface() { return txl::BuiltinGlobal(v::application_surface); }

// The surface made at w x h when it was never made or was lost.
inline void MakeIfMissing(txl::Instance self, const txl::VariableName& surface, const Value& w, const Value& h) {
    if (!bi::surface_exists(self[surface]).Truthy()) self[surface] = bi::surface_create({w, h});
}
inline void MakeViewSized(txl::Instance self, const txl::VariableName& surface) {
    MakeIfMissing(self, surface, G[v::gw], G[v::gh]);
}

// The surface, made if missing, holding what has been drawn so far; cleared first unless `clear`
// is false, when the copy goes over what it held.
inline void CopyScene(txl::Instance self, const txl::VariableName& surface, bool clear = true) {
    MakeViewSized(self, surface);
    bi::surface_set_target(self[surface]);
    if (clear) bi::draw_clear_alpha({0, 0});
    bi::draw_surface({ApplicationSurface(), 0, 0});
    bi::surface_reset_target();
}

// The blend shader set with `mode`, over the scene copy in `scene`.
inline void SetBlendShader(const Value& mode, const Value& scene) {
    bi::shader_set(kBlendShader);
    bi::shader_set_uniform_i({bi::shader_get_uniform({kBlendShader, "u_BlendMode"}), mode});
    bi::texture_set_stage({bi::shader_get_sampler_index({kBlendShader, "samp_dst"}), bi::surface_get_texture(scene)});
}

// The instance's surfaces freed and forgotten: nothing else frees them, in its Clean Up or at its
// room's end.
inline void FreeSurfaces(txl::Instance self, std::initializer_list<const txl::VariableName*> surfaces) {
    for (const txl::VariableName* s : surfaces) {
        if (bi::surface_exists(self[*s]).Truthy()) bi::surface_free(self[*s]);
        self[*s] = -1;
    }
}

}  // namespace effects
