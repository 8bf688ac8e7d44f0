// Bloom: the bright parts of the scene, blurred by the Kawase passes, recombined over a tinted copy
// of the scene through the combine shader. Only at graphics level 3; at level 4, the highest
// setting, it draws nothing either, as the level is tested for 3 exactly.
#include "Overlays_Shared.h"

using namespace effects;

namespace {
constexpr int kBloomEvent = 0;
constexpr double kThreshold = 0.1, kRange = 0.3;

// One bloom: at the view position for its own Draw, at the target's origin (and without the
// last fading copy) for the lighting controller, which draws it into a surface of its own.
void Bloom(txl::Instance self, bool for_lighting) {
    if (G[v::graphiclevel] != kHighestEffects) return;
    L(1); const Value t = bi::shader_get_uniform({kThresholdShader, "bloom_threshold"});
          const Value r = bi::shader_get_uniform({kThresholdShader, "bloom_range"});
    L(2); MakeViewSized(self, v::surf);
          MakeViewSized(self, v::surf2);
          MakeViewSized(self, v::surf3);
    L(3); bi::surface_set_target(self[v::surf]);
          bi::draw_clear_alpha({0, 0});
          bi::shader_set(kThresholdShader);
          bi::shader_set_uniform_f({t, kThreshold});
          bi::shader_set_uniform_f({r, kRange});
          bi::draw_surface_stretched({ApplicationSurface(), 0, 0, G[v::gw], G[v::gh]});
          bi::shader_reset();
          bi::surface_reset_target();
    L(4); bi::surface_set_target(self[v::surf2]);  // not cleared: the glow goes over what it held
          scr::kawase_set();
          bi::draw_surface({self[v::surf], 0, 0});
          scr::kawase_reset();
          scr::kawase_draw({self[v::radius], 0, 0});
          bi::surface_reset_target();
    L(5); bi::surface_set_target(self[v::surf3]);
          bi::draw_clear_alpha({0, 0});
          bi::draw_surface_stretched_ext({ApplicationSurface(), 0, 0, G[v::gw], G[v::gh], self.image_blend, 1});
          bi::surface_reset_target();
    const Value x = for_lighting ? Value(0) : G[v::gx], y = for_lighting ? Value(0) : G[v::gy];
    L(6); bi::draw_surface({self[v::surf3], x, y});
    L(7); const Value intensity = bi::shader_get_uniform({kBloomCombineShader, "bloom_intensity"});
          const Value darken = bi::shader_get_uniform({kBloomCombineShader, "bloom_darken"});
          const Value saturation = bi::shader_get_uniform({kBloomCombineShader, "bloom_saturation"});
          const Value scene = bi::shader_get_sampler_index({kBloomCombineShader, "bloom_texture"});
    if (self[v::show] == true) {
        L(8); bi::shader_set(kBloomCombineShader);
        L(9); bi::shader_set_uniform_f({intensity, self[v::bt_val]});
              bi::shader_set_uniform_f({darken, self[v::br_val]});
              bi::shader_set_uniform_f({saturation, self[v::sat]});
        L(10); bi::texture_set_stage({scene, bi::surface_get_texture(self[v::surf3])});
        L(11); bi::draw_surface_ext({self[v::surf2], x, y, 1, 1, 0, self.image_blend, 1});
               bi::shader_reset();
        L(12); if (!for_lighting)
                   bi::draw_surface_ext({self[v::surf3], x, y, 1, 1, 0, self.image_blend, 1 - self[v::intensity]});
    }
}

void FreeBloom(txl::Instance self) {
    FreeSurfaces(self, {&v::surf, &v::surf2, &v::surf3, &v::surf_ping, &v::surf_pong});
}
}  // namespace

// Alarm 0 is set but the object has no Alarm 0 event: it is never removed by the setting.
TXL_EVENT(obj_overlay_bloom, Create_0) {
    L(1); self[v::bt_val] = 0.75;
          self[v::br_val] = 0.75;
    L(2); self[v::surf] = -1;
          self[v::surf2] = -1;
          self[v::surf3] = -1;
    L(3); self.image_speed = 0;
    L(4); self[v::show] = true;
    L(5); self[v::radius] = 2;
    L(6); self[v::intensity] = 0.75;
    L(7); self[v::sat] = 0.75;
    L(8); self[v::draw] = true;
    L(9); self.alarm[0] = 2;
    L(10); scr::kawase_init({G[v::gw], G[v::gh]});
}

TXL_EVENT(obj_overlay_bloom, Draw_0) {
    L(1); if (self[v::draw] == true) bi::event_user(kBloomEvent);
}

TXL_EVENT(obj_overlay_bloom, Other_10) { L(1); Bloom(self, false); }

TXL_EVENT(obj_overlay_bloom, Other_11) { L(1); Bloom(self, true); }

TXL_EVENT(obj_overlay_bloom, Other_5) { L(1); FreeBloom(self); }

TXL_EVENT(obj_overlay_bloom, CleanUp_0) { L(1); FreeBloom(self); }
