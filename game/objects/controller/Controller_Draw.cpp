// The controller's drawing. Draw (at depth -99999, over the room) covers the view with the frozen
// picture while rooms change, draws the two HUDs and fades to and from black. Draw GUI is the only
// thing that puts the game image on screen (the engine's own presentation is off): it copies the
// image, passes it through the dither filter when that is on and scales it into the window, then
// draws the frame-rate counter and the one-line message.
#include <cmath>

#include "Controller_Constants.h"
#include "Names.h"
#include "Facade.h"

namespace {
using namespace controller;
constexpr int kDitherShader = 13;  // game/assets/shaders.txt
constexpr int kBlack = 0;
// Colours hold blue in the high byte and red in the low one: 255 is pure red, 65280 pure green,
// and 65535 is both, which shows as yellow.
constexpr int kDarkGrey = 4210752, kMidGrey = 8421504;
constexpr int kLime = 65280, kYellow = 65535, kRed = 255;
constexpr int kAlignLeft = 0, kAlignRight = 2;
// Thirty of these steps take a fade from 0 to 1, the same length as kTransitionSteps in the room
// code. Change the two together, or the picture is let go before or after the screen turns black.
constexpr double kFadeStep = 1.0 / 30;

// The names stand in the order of the Uniform enum below, which indexes the handles looked up from
// them: uSeed is 4 and "u_seed" is element 4. A new uniform goes in both lists at the same place,
// and the two 8s in Draw GUI grow with them.
const char* const kUniforms[] = {"u_resolution", "u_levels", "u_luma", "u_type",
                                 "u_seed",       "u_scale",  "u_steps", "u_wide"};
enum Uniform { uResolution, uLevels, uLuma, uType, uSeed, uScale, uSteps, uWide };

double Trunc(double x) { return std::trunc(x); }
}  // namespace

TXL_EVENT(obj_controller, Draw_0) {
    // The picture exists from Room End or user event 0 until alarm 0 deletes it, so its existence
    // alone switches this cover on and off. Blending is off so that the alpha stored in the
    // captured image cannot let the room show through.
    L(1); if (scr::background_exists(self[v::back]).Truthy()) {
              scr::draw_enable_alphablend(false);
              bi::draw_sprite_stretched_ext({self[v::back], 0, G[v::gx], G[v::gy], G[v::gw], G[v::gh], kWhite, 1});
              scr::draw_enable_alphablend(true);
          }
          // The HUDs themselves, not objects made from them.
    L(2); if (bi::instance_exists(obj::obj_hud).Truthy())
              TXL_WITH(obj::obj_hud) if (self.object_index == obj::obj_hud) bi::event_user(6);
    L(3); if (bi::instance_exists(obj::obj_hud_map).Truthy())
              TXL_WITH(obj::obj_hud_map) if (self.object_index == obj::obj_hud_map) bi::event_user(0);
    L(4); bi::draw_set_font(Value(G[v::font]));
          // Within the math epsilon: the thirtieth step of 1/30 ends the fade.
    L(5); if (self[v::fade] < 1) {
              self[v::fade] += kFadeStep;
              // Turns the fade into a filter strength that changes every second step. At a fade of
              // 0.5 this is 15 / 2, cut to 7, so f_intensity is 7 on the way to black and 8 on the
              // way back.
              const double steps = Trunc(Trunc(Value(self[v::fade]).Real() * 30) / 2);
              // A non-zero fmode darkens towards black and zero clears it again. Alarm 0 joins the
              // two halves by setting fmode to 0 and the fade back to 0, unless an intro card is
              // present.
              if (self[v::fmode] != 0) {
                  bi::draw_set_alpha(Value(self[v::fade]));
                  self[v::size] += 0.75;
                  self[v::f_intensity] = steps;
              } else {
                  bi::draw_set_alpha(1 - self[v::fade]);
                  self[v::size] -= 0.75;
                  self[v::f_intensity] = 15 - steps;
              }
              bi::draw_set_colour(kBlack);
              bi::draw_rectangle({0, 0, 5000, 5000, false});
              // Alpha and colour are state shared by all drawing, so they are put back or later
              // drawing would come out faint or black.
              bi::draw_set_alpha(1);
              bi::draw_set_colour(kWhite);
          }
}

TXL_EVENT(obj_controller, Draw_64) {
    const Value gw = G[v::gw], gh = G[v::gh];
    // With blending off the copy takes the game image's pixels as they are. Step 9 turns it on
    // again for the text.
    L(1); scr::draw_enable_alphablend(false);
    // The shock wave's clock: user event 2 zeroes it and alarm 6 stops it after 60 steps, so at
    // one draw per step it reaches about 1.8.
    L(2); if (self[v::shock_enabled] == true) self[v::var_time_var] += 0.03;
    L(3); Value uniform[8];
          for (int u = 0; u < 8; ++u) uniform[u] = bi::shader_get_uniform({kDitherShader, kUniforms[u]});
    // Both surfaces are made anew on each draw and freed in step 8. A return added in between
    // would leak them, and each set target needs its reset before the next drawing.
    L(4); Value image = bi::surface_create({gw, gh});
          bi::surface_set_target(image);
          // The engine makes no game image yet: the copy stays empty rather than stopping the game.
          if (bi::surface_exists(txl::BuiltinGlobal(v::application_surface)).Truthy())
              bi::draw_surface_stretched({txl::BuiltinGlobal(v::application_surface), 0, 0, gw, gh});
          bi::surface_reset_target();
    L(5); Value backdrop = bi::surface_create({gw, gh * 2});
          bi::surface_set_target(backdrop);
          // The gradient, dark above and lighter below, fills the middle half of a surface two
          // views high: with a gh of 200 it covers 100 to 300 of 400.
          bi::draw_rectangle_color({0, gh / 2, gw, gh + gh / 2, kDarkGrey, kDarkGrey, kMidGrey, kMidGrey, false});
          bi::surface_reset_target();
    // The window scale: the settings keep filter at 0 or 1, which gives 1x or 2x.
    const Value k = self[v::filter] + 1;
    L(6); if (self[v::enable] == true) {
              scr::draw_enable_alphablend(false);
              bi::shader_set(kDitherShader);
              const Value environment = bi::sign(Value(G[v::environment]));
              bi::shader_set_uniform_f({uniform[uResolution], gw, gh});
              // The fade reaches the filter here, since f_intensity rises and falls with it in
              // Draw.
              bi::shader_set_uniform_f({uniform[uLevels], self[v::levels] * self[v::f_intensity]});
              bi::shader_set_uniform_f({uniform[uLuma], bi::real(Value(self[v::luma]))});
              bi::shader_set_uniform_f({uniform[uType], self[v::algorithm]});
              bi::shader_set_uniform_f({uniform[uSeed], self[v::seed]});
              bi::shader_set_uniform_f({uniform[uScale], self[v::scale]});
              // The sign of environment picks the direction and shifts the count by one. With
              // steps at 3, a positive environment gives 1 * |3 + 1| = 4, a negative one -1 * |3 -
              // 1| = -2, and zero gives 0.
              bi::shader_set_uniform_f({uniform[uSteps], environment * bi::abs(self[v::steps] + environment)});
              bi::shader_set_uniform_f({uniform[uWide], self[v::wide]});
              if (G[v::phone] == true) {
                  bi::draw_surface_stretched({backdrop, 0, 0, gw, gh * 2});
                  bi::draw_surface_stretched({image, 0, -gh / 2, gw, gh});
                  // The touch controls run their event while the shader is still set, so what they
                  // draw there is filtered like the game image.
                  if (bi::instance_exists(obj::obj_touchparent).Truthy())
                      TXL_WITH(obj::obj_touchparent) bi::event_user(0);
              } else if (self[v::fullscreen] == false) {
                  bi::draw_surface_stretched({image, 0, self[v::yport], gw * k, gh * k});
              } else {
                  bi::draw_surface_stretched({image, 0, self[v::yport], gw, gh});
              }
              if (bi::file_exists("prefreeze.png").Truthy())
                  bi::draw_sprite_stretched({G[v::prefreeze], 0, 0, self[v::yport], gw * k, gh * k});
              // Must come before the counter and the message, which are drawn without the filter.
              bi::shader_reset();
    L(7); } else if (G[v::phone] == true) {
              bi::draw_surface_stretched({image, 0, -gh / 2, gw, gh});
              bi::draw_surface_stretched({backdrop, 0, 0, gw, gh * 2});
          } else if (self[v::fullscreen] == true) {
              bi::draw_surface_stretched({image, 0, self[v::yport], bi::display_get_width(), bi::display_get_height()});
          } else {
              bi::draw_surface_stretched({image, 0, self[v::yport], gw * k, gh * k});
          }
    L(8); bi::surface_free(image);
          bi::surface_free(backdrop);
    L(9); scr::draw_enable_alphablend(true);
    // In a window, Step makes the GUI gw * k by gh * k, which the stretched images above rely on.
    // The text below is laid out in gw by gh, so the size changes only after the images are drawn.
    L(10); if (self[v::fullscreen] == false) bi::display_set_gui_maximise({k, k});
           else bi::display_set_gui_maximise({1, 1});
           bi::display_set_gui_size({gw, gh});
    L(11); if (self[v::showfps] == true) {
               const Value fps = txl::BuiltinGlobal(v::fps);
               Value text = bi::string_hash_to_newline(bi::string(fps) + " FPS");
               // The black box is as wide as the text plus a margin of 2, so it follows the number
               // of digits.
               bi::draw_rectangle_color({0, gh - 20, bi::string_width(text) + 2, gh, 0, 0, 0, 0, false});
               // 60 and above is lime, 30 up to 60 yellow, anything lower red: 45 shows yellow.
               const int colour = fps >= 60 ? kLime : fps >= 30 ? kYellow : kRed;
               bi::draw_text_colour({2, gh - 18, text, colour, colour, colour, colour, 1});
           }
    L(12); bi::draw_set_font(Value(G[v::font]));
           bi::draw_set_halign(kAlignRight);
    L(13); if (self[v::message] != "")
               bi::draw_text_colour({bi::display_get_gui_width() - 2, bi::display_get_gui_height() - 16,
                                     bi::string_hash_to_newline(bi::string(Value(self[v::message]))), kWhite, kWhite,
                                     kWhite, kWhite, 1});
    // Alignment is shared drawing state too: left as right-aligned, it would shift text drawn
    // later by code that expects the left.
    L(14); bi::draw_set_halign(kAlignLeft);
}
