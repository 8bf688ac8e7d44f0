// A full-screen dither filter: the frame redrawn through the dither shader with fixed settings,
// its step count written in the top-left corner on a black box.
#include "Effects_Shared.h"

using namespace effects;

namespace {
// Create stores the shader's settings in the instance, and the Draw GUI event passes them on at
// each draw, so a changed field shows at the next one. The picture comes from the application
// surface, which already holds the finished frame. The counter is drawn after the shader is off.
constexpr int kDitherShader = 13;
constexpr int kBlack = 0;
}  // namespace

TXL_EVENT(obj_dither, Create_0) {
    // The room's size is read once here, so u_resolution keeps these values even if the room's
    // size changes later.
    L(1); self[v::w] = txl::BuiltinGlobal(v::room_width);
          self[v::h] = txl::BuiltinGlobal(v::room_height);
    L(2); self[v::levels] = 0;
          self[v::luma] = true;
          self[v::algorithm] = 7;
          self[v::seed] = 1.12;
          self[v::scale] = 1;
          self[v::steps] = 1;
          self[v::wide] = 1;
}

TXL_EVENT(obj_dither, Draw_64) {
    L(1); const Value shader = kDitherShader;
          const Value u_resolution = bi::shader_get_uniform({shader, "u_resolution"});
          const Value u_levels = bi::shader_get_uniform({shader, "u_levels"});
          const Value u_luma = bi::shader_get_uniform({shader, "u_luma"});
          const Value u_type = bi::shader_get_uniform({shader, "u_type"});
          const Value u_seed = bi::shader_get_uniform({shader, "u_seed"});
          const Value u_scale = bi::shader_get_uniform({shader, "u_scale"});
          const Value u_steps = bi::shader_get_uniform({shader, "u_steps"});
          const Value u_wide = bi::shader_get_uniform({shader, "u_wide"});
    L(2); bi::shader_set(shader);
    // This wipes whatever was drawn to the same target earlier, so it has to come before the frame
    // and the counter.
    L(3); bi::draw_clear_alpha({kBlack, 1});
    L(4); bi::draw_set_colour(kWhite);
          bi::draw_set_alpha(1);
    // Uniforms go to the shader currently set, so these calls must stay between shader_set and
    // shader_reset.
    L(5); bi::shader_set_uniform_f({u_resolution, self[v::w], self[v::h]});
          bi::shader_set_uniform_f({u_levels, self[v::levels]});
          // The flag is a boolean and the uniform takes a float: true is sent as 1.
          bi::shader_set_uniform_f({u_luma, bi::real(self[v::luma])});
          bi::shader_set_uniform_f({u_type, self[v::algorithm]});
          bi::shader_set_uniform_f({u_seed, self[v::seed]});
          bi::shader_set_uniform_f({u_scale, self[v::scale]});
          bi::shader_set_uniform_f({u_steps, self[v::steps]});
          bi::shader_set_uniform_f({u_wide, self[v::wide]});
    L(6); bi::draw_surface({txl::BuiltinGlobal(v::application_surface), 0, 0});
    L(7); bi::shader_reset();
    // The box is measured from the text in the current font, so it widens as the number gains
    // digits.
    L(8); const Value text = bi::string(self[v::steps]);
          bi::draw_rectangle_colour({0, 0, bi::string_width(text), bi::string_height(text), kBlack, kBlack, kBlack, kBlack, false});
          bi::draw_text_colour({0, 0, text, kWhite, kWhite, kWhite, kWhite, 1});
}
