// The television frame: the view, dimmed to 0xC0C0C0 of itself, passed through the screen-curve
// shader (a barrel curve and a rounded black border) into a surface laid over the view.
#include "Overlays_Shared.h"

using namespace effects;

namespace {
// Each channel is multiplied by 192/255, so white comes out at about three quarters brightness.
constexpr int kDim = 0xC0C0C0;
}  // namespace

TXL_EVENT(obj_tvborder, Create_0) {
    L(1); self[v::shader_to_use] = kScreenCurveShader;
    L(2); self[v::crt_surface_scale] = 1;
    // Worked out once from the scale above: at 1 it equals the view size, and a later change of
    // the scale alone does not reach it.
    L(3); self[v::crt_surface_width] = G[v::gw] * self[v::crt_surface_scale];
          self[v::crt_surface_height] = G[v::gh] * self[v::crt_surface_scale];
    // These handles belong to the shader chosen above; another shader needs its own lookups.
    L(4); self[v::uni_crt_sizes] = bi::shader_get_uniform({self[v::shader_to_use], "u_crt_sizes"});
    L(5); self[v::distort] = bi::shader_get_uniform({self[v::shader_to_use], "distort"});
          self[v::distortion] = bi::shader_get_uniform({self[v::shader_to_use], "distortion"});
          self[v::border] = bi::shader_get_uniform({self[v::shader_to_use], "border"});
    L(6); self[v::var_distort] = true;
          self[v::var_distortion_ammount] = 0.32;
          self[v::var_border] = true;
    L(7); self[v::surface_width] = G[v::gw];
          self[v::surface_height] = G[v::gh];
    // No surface yet; Draw has one made before its first use.
    L(8); self[v::surf] = -1;
}

TXL_EVENT(obj_tvborder, Draw_0) {
    L(1); MakeViewSized(self, v::surf);
    L(2); bi::surface_set_target(self[v::surf]);  // not cleared: the curve's border paints its own black
          bi::shader_set(self[v::shader_to_use]);
    // Uniforms go to the shader currently set, so these calls must stay between shader_set and the
    // draw.
    L(3); bi::shader_set_uniform_f({self[v::uni_crt_sizes], self[v::surface_width], self[v::surface_height],
                                    self[v::crt_surface_width], self[v::crt_surface_height]});
    // The flag is a boolean and the uniform call takes numbers, so true goes in as 1.
    L(4); bi::shader_set_uniform_f({self[v::distort], bi::real(self[v::var_distort])});
          bi::shader_set_uniform_f({self[v::distortion], self[v::var_distortion_ammount]});
          bi::shader_set_uniform_f({self[v::border], bi::real(self[v::var_border])});
    // The surface has its own origin, hence 0, 0 here and the view's position only in the last
    // draw.
    L(5); bi::draw_surface_stretched_ext({ApplicationSurface(), 0, 0, G[v::gw], G[v::gh], kDim, 1});
    // Reset first, or the finished picture would be curved a second time.
    L(6); bi::shader_reset();
          bi::surface_reset_target();
    L(7); if (bi::surface_exists(self[v::surf]).Truthy()) bi::draw_surface({self[v::surf], G[v::gx], G[v::gy]});
}

TXL_EVENT(obj_tvborder, Other_5) { L(1); FreeWorkingSurface(self); }

// Also covers a frame destroyed in mid-room, when Room End does not run.
TXL_EVENT(obj_tvborder, CleanUp_0) { L(1); FreeWorkingSurface(self); }
