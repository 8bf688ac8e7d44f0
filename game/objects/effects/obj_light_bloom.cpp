// The bloom light: the bright parts of the previous frame, blurred, cut into the darkness over the
// view, so what glows on screen also lights its surroundings.
//
// The controller runs this pass under blend mode 3, in which drawing onto a surface cleared to
// nothing leaves nothing: the bright and blur passes therefore run with normal blending inside a
// saved GPU state, and only the blurred result is cut in under the controller's mode.
//
// The blur is the 5 x 5 box of the blur shader in two halves: the rows' sums into a float surface,
// then down the columns, ten taps a pixel instead of twenty-five. Each pixel is the mean of the
// same 25 texels of whole 255ths, which lies at least a fiftieth of a 255th from where rounding
// turns: the order the sums are added in moves it by far less, so each pixel comes out the same.
#include "Lights_Shared.h"

using namespace effects;

namespace {
constexpr int kBrightShader = 8, kBlurRowsShader = 316, kBlurColumnsShader = 317;
constexpr int kFloatFormat = 15;  // 32-bit float channels: the row sums kept as they are
constexpr double kThreshold = 0.25, kRange = 0.1, kBlurRadius = 8;
}  // namespace

TXL_EVENT(obj_light_bloom, Create_0) {
    L(1); self[v::radius] = 0;
    L(2); self[v::surf] = -1;
          self[v::surf2] = -1;
          self[v::surf3] = -1;
    L(3); self.image_speed = 0;
}

TXL_EVENT(obj_light_bloom, Other_25) {
    L(1); const Value vw = G[v::gw], vh = G[v::gh], vx = G[v::gx], vy = G[v::gy];
    L(2); const Value threshold = bi::shader_get_uniform({kBrightShader, "bloom_threshold"});
          const Value range = bi::shader_get_uniform({kBrightShader, "bloom_range"});
    L(3); if (!bi::surface_exists(self[v::surf]).Truthy()) self[v::surf] = bi::surface_create({vw, vh});
          if (!bi::surface_exists(self[v::surf2]).Truthy()) self[v::surf2] = bi::surface_create({vw, vh});
          bi::gpu_push_state();
          scr::draw_set_blend_mode(kNormal);
    L(4); bi::surface_set_target(self[v::surf]);
          bi::draw_clear_alpha({0, 0});
          bi::shader_set(kBrightShader);
          bi::shader_set_uniform_f({threshold, kThreshold});
          bi::shader_set_uniform_f({range, kRange});
          bi::draw_surface_stretched({txl::BuiltinGlobal(v::application_surface), 0, 0, vw, vh});
          bi::shader_reset();
          bi::surface_reset_target();
    L(5); if (!bi::surface_exists(self[v::surf3]).Truthy()) self[v::surf3] = bi::surface_create({vw, vh, kFloatFormat});
          const Value blending = bi::gpu_get_blendenable();
          bi::surface_set_target(self[v::surf3]);
          bi::gpu_set_blendenable(false);
          bi::shader_set(kBlurRowsShader);
          bi::shader_set_uniform_f({bi::shader_get_uniform({kBlurRowsShader, "size"}), vw, vh, kBlurRadius});
          bi::draw_surface({self[v::surf], 0, 0});
          bi::shader_reset();
          bi::gpu_set_blendenable(blending);
          bi::surface_reset_target();
          bi::surface_set_target(self[v::surf2]);
          bi::draw_clear_alpha({0, 0});
          bi::shader_set(kBlurColumnsShader);
          bi::shader_set_uniform_f({bi::shader_get_uniform({kBlurColumnsShader, "size"}), vw, vh, kBlurRadius});
          bi::draw_surface({self[v::surf3], 0, 0});
          bi::shader_reset();
          bi::surface_reset_target();
          bi::gpu_pop_state();
    L(6); bi::draw_surface({self[v::surf2], vx, vy});
}

// The two surfaces go with the light, which would otherwise leave them behind in every room it
// was in.
TXL_EVENT(obj_light_bloom, CleanUp_0) {
    L(1); FreeWorkingSurface(self);
    L(2); if (bi::surface_exists(self[v::surf2]).Truthy()) bi::surface_free(self[v::surf2]);
          self[v::surf2] = -1;
          if (bi::surface_exists(self[v::surf3]).Truthy()) bi::surface_free(self[v::surf3]);
          self[v::surf3] = -1;
}
