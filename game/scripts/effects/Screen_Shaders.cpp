// The controller's full-screen effects: the pixel blocks (shader 27) and the shockwave ring
// (shader 28), each uniform's handle beside the value meant for it.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {
constexpr int kPixelShader = 27, kShockShader = 28;
constexpr int kViewWidth = 2, kViewHeight = 3;

// Shared by init_shockwave and update_shockwave. Both the handle and the two sizes are written on
// each call, so the update relies on nothing init stored. The values are only kept on the
// instance; no uniform is set here.
void ViewSize(txl::Instance self) {
    self[v::uni_resolution] = bi::shader_get_uniform({kShockShader, "resolution"});
    // The second argument picks view 0, whichever view is current.
    self[v::var_resolution_x] = scr::__view_get({kViewWidth, 0});
    self[v::var_resolution_y] = scr::__view_get({kViewHeight, 0});
}
}  // namespace

TXL_SCRIPT(init_pixel) {
    L(1); self[v::size] = 0;
    L(2); self[v::pixel] = bi::shader_get_uniform({kPixelShader, "pixel"});
    return Value();
}
TXL_SCRIPT_ASSET(init_pixel, init_pixel)

TXL_SCRIPT(init_shockwave) {
    // The draw colour is global state: white stays in force for later drawing, not just for this
    // instance.
    L(1); bi::draw_set_colour(0xFFFFFF);
    L(2); self[v::uni_time] = bi::shader_get_uniform({kShockShader, "time"});
          self[v::var_time_var] = 0;
    L(3); self[v::uni_mouse_pos] = bi::shader_get_uniform({kShockShader, "mouse_pos"});
          // The ring's centre is read from the mouse once, here; update_shockwave refreshes the
          // view size and leaves this point alone.
          self[v::var_mouse_pos_x] = txl::BuiltinGlobal(v::mouse_x);
          self[v::var_mouse_pos_y] = txl::BuiltinGlobal(v::mouse_y);
    L(4); ViewSize(self);
    L(5); self[v::uni_shock_amplitude] = bi::shader_get_uniform({kShockShader, "shock_amplitude"});
          self[v::var_shock_amplitude] = 5;
    L(6); self[v::uni_shock_refraction] = bi::shader_get_uniform({kShockShader, "shock_refraction"});
          self[v::var_shock_refraction] = 0.4;
    L(7); self[v::uni_shock_width] = bi::shader_get_uniform({kShockShader, "shock_width"});
          self[v::var_shock_width] = 0.05;
    // The effect starts switched off, with its time at 0 and its values already filled in.
    L(8); self[v::shock_enabled] = false;
    return Value();
}
TXL_SCRIPT_ASSET(init_shockwave, init_shockwave)

// Every step: a view resized reaches the values within one step.
TXL_SCRIPT(update_shockwave) {
    L(1); ViewSize(self);
    return Value();
}
TXL_SCRIPT_ASSET(update_shockwave, update_shockwave)
