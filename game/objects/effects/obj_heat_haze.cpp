// Heat haze: what is drawn before it shimmers, the frame run through a distortion shader fed with a
// distortion texture and a running clock, less a mask, laid over the view.
#include "Effects_Shared.h"
#include "Facade_Asset.h"

using namespace effects;

namespace {
constexpr int kDistortSprite = 558, kMaskSprite = 559, kHazeShader = 18;
constexpr int kSubtract = 3;  // blend modes of the blend-mode script
constexpr double kSize = 2, kStrength = 0.005, kShowResult = 1;
}  // namespace

TXL_EVENT(obj_heat_haze, Create_0) {
    L(1); self[v::distort_sprite] = txl::AssetRef(txl::AssetKind::Sprite, kDistortSprite);
    L(2); self[v::shader] = kHazeShader;
    // The texture and the shader handles below are looked up once and kept on the instance, so
    // drawing a frame only has to set values.
    L(3); self[v::distort_tex] = bi::sprite_get_texture({self[v::distort_sprite], 0});
    L(4); self[v::u_distort_tex] = bi::shader_get_sampler_index({self[v::shader], "distort_tex"});
    L(5); self[v::u_time] = bi::shader_get_uniform({self[v::shader], "time"});
          self[v::u_size] = bi::shader_get_uniform({self[v::shader], "size"});
          self[v::u_strength] = bi::shader_get_uniform({self[v::shader], "strength"});
          self[v::u_show_result] = bi::shader_get_uniform({self[v::shader], "show_result"});
    L(6); self[v::time] = 0;
    // -1 names no surface, so the first Draw_0 finds none and makes it there.
    L(7); self[v::surf] = -1;
}

TXL_EVENT(obj_heat_haze, Draw_0) {
    L(1); const Value vw = G[v::gw], vh = G[v::gh], vx = G[v::gx], vy = G[v::gy];
    // Surfaces are volatile and can be lost between frames, hence the test each time. One that
    // survives keeps the size it was made with.
    L(2); if (!bi::surface_exists(self[v::surf]).Truthy()) self[v::surf] = bi::surface_create({vw, vh});
    // The clock counts drawn frames, not seconds: 100 frames add 0.7.
    L(3); self[v::time] += 0.007;
    L(4); bi::gpu_set_tex_filter_ext({self[v::u_distort_tex], false});
    L(5); bi::surface_set_target(self[v::surf]);
    // Uniforms and the texture stage apply to the current shader, so it is set before them.
    L(6); bi::shader_set(self[v::shader]);
          bi::texture_set_stage({self[v::u_distort_tex], self[v::distort_tex]});
    L(7); bi::shader_set_uniform_f({self[v::u_time], self[v::time]});
          bi::shader_set_uniform_f({self[v::u_size], kSize});
          bi::shader_set_uniform_f({self[v::u_strength], kStrength});
          bi::shader_set_uniform_f({self[v::u_show_result], kShowResult});
    L(8); bi::draw_surface({txl::BuiltinGlobal(v::application_surface), 0, 0});
    L(9); bi::shader_reset();
    // Drawn after the shader is reset, the mask itself is not distorted, and with the target still
    // set it cuts only this copy, not the scene.
    L(10); scr::draw_set_blend_mode(kSubtract);
           bi::draw_sprite({txl::AssetRef(txl::AssetKind::Sprite, kMaskSprite), 0, 0, 0});
           scr::draw_set_blend_mode(kNormal);
    // The target must be released before the surface can be drawn as a source.
    L(11); bi::surface_reset_target();
    L(12); bi::gpu_set_tex_filter(false);
    L(13); bi::draw_surface({self[v::surf], vx, vy});
}

TXL_EVENT(obj_heat_haze, CleanUp_0) { L(1); FreeWorkingSurface(self); }
