// Water seen from the side: below its bobbing line, what was drawn above the line this frame,
// mirrored at half height on a dark teal ground under a highlight strip, rippled and recoloured by
// the water-side shader and tinted light aqua.
#include "Effects_Shared.h"
#include "Facade_Asset.h"

using namespace effects;

namespace {
constexpr int kPatternSprite = 1526, kHighlightSprite = 1528, kWaterSideShader = 29;
constexpr double kBob = 2.33, kBobPeriod = 15;  // pixels; milliseconds a degree
// Added once per draw, so the pattern's drift follows the frame rate: 60 draws move the red shift
// by -48 and the blue by 4.5.
constexpr double kShiftR = -0.8, kShiftG = -0.6, kShiftB = 0.075;
constexpr double kResolution = 1;
}  // namespace

TXL_EVENT(obj_water_side_distortion, Create_0) {
    L(1); self[v::sprite_distort] = txl::AssetRef(txl::AssetKind::Sprite, kPatternSprite);
    L(2); self[v::shader] = kWaterSideShader;
    // The sampler and uniform handles are looked up once here and reused by every Draw.
    L(3); self[v::u_distort_tex] = bi::shader_get_sampler_index({self[v::shader], "distort_tex"});
    L(4); self[v::u_water_shift_RGB] = bi::shader_get_uniform({self[v::shader], "water_shift_RGB"});
    L(5); self[v::u_distort_strength] = bi::shader_get_uniform({self[v::shader], "distort_strength"});
    L(6); self[v::u_pattern_size] = bi::shader_get_uniform({self[v::shader], "pattern_size"});
    L(7); self[v::u_water_col] = bi::shader_get_uniform({self[v::shader], "water_col"});
    L(8); self[v::u_col_mix] = bi::shader_get_uniform({self[v::shader], "col_mix"});
    L(9); self[v::u_brt_sat_con] = bi::shader_get_uniform({self[v::shader], "brt_sat_con"});
    L(10); self[v::u_blend_mode] = bi::shader_get_uniform({self[v::shader], "blend_mode"});
    L(11); self[v::u_show_result] = bi::shader_get_uniform({self[v::shader], "show_result"});
    L(12); self[v::distort_tex] = bi::sprite_get_texture({self[v::sprite_distort], 0});
    L(13); self[v::water_shift_R] = 0;
           self[v::water_shift_G] = 0;
           self[v::water_shift_B] = 0;
    // No surface yet: -1 fails the existence test, so the first Draw creates one.
    L(14); self[v::srf_water] = -1;
}

// The line bobs on the real clock, whatever the frame rate.
TXL_EVENT(obj_water_side_distortion, Step_0) {
    // Measured from ystart each step, so the bob never accumulates. At 1350 ms the angle is 90
    // degrees and the line sits 2.33 pixels low; a full cycle takes 5400 ms.
    L(1); self.y = self.ystart + bi::dsin(txl::BuiltinGlobal(v::current_time) / kBobPeriod) * kBob;
}

TXL_EVENT(obj_water_side_distortion, Draw_0) {
    L(1); const Value camera = bi::view_get_camera(0);
          const Value cam_x = bi::camera_get_view_x(camera), cam_y = bi::camera_get_view_y(camera);
          const Value app = txl::BuiltinGlobal(v::application_surface);
          const Value screen_w = bi::surface_get_width(app), screen_h = bi::surface_get_height(app);
          // The line as a row of the application surface, counting one room pixel as one row.
          const Value line_row = self.y - cam_y;
          // At least 1, so the surface keeps a valid height when the line is below the screen.
          const Value depth_below = bi::max({1, screen_h - line_row});
          const Value reflection_scale = bi::max({0.5, 0.001});
          // The mirror can use no more rows than lie above the line. With 240 rows and the line at
          // 100, depth is 140, which could take 280 source rows; the limit is 100, less 2 gives
          // 98, filling 49 rows. The ground colour shows in the rest.
          const Value source_rows = bi::min({depth_below / reflection_scale, line_row}) - 2;
          const Value pattern_w = bi::max({0.001, 0.75}) * bi::sprite_get_width(self[v::sprite_distort]) * 2;
          const Value pattern_h = bi::max({0.001, 0.4}) * bi::sprite_get_height(self[v::sprite_distort]) * 0.25;
          // Hue, saturation and value run from 0 to 255 here, so 142.8 is about 202 degrees.
          const Value tint = bi::make_color_hsv({142.8, 158.1, 242.25});
          const Value water = bi::make_color_hsv({145.35, 127.5, 51});
          self[v::water_shift_R] += kShiftR;
          self[v::water_shift_G] += kShiftG;
          self[v::water_shift_B] += kShiftB;
    L(2); bi::gpu_set_tex_filter(1);
    L(3); const Value surf_w = bi::ceil(screen_w * kResolution), surf_h = bi::ceil(depth_below * kResolution);
          // Surfaces are volatile and can vanish between frames, so existence is tested on every
          // draw. The resize follows the depth as the line bobs or the view moves.
          if (!bi::surface_exists(self[v::srf_water]).Truthy()) self[v::srf_water] = bi::surface_create({surf_w, surf_h});
          else bi::surface_resize({self[v::srf_water], surf_w, surf_h});
    L(4); bi::surface_set_target(self[v::srf_water]);
    // Wipes the last frame's picture, or the undefined contents of a new surface, before the
    // reflection is laid on it.
    L(5); bi::draw_clear_alpha({water, 1});
    // The rows above the line, upside down and squashed: the row just above it comes first.
    L(6); bi::draw_surface_part_ext({app, 0, line_row, screen_w, -source_rows, 0, 0, kResolution,
                                     -reflection_scale * kResolution, kWhite, 1});
    // Drawn after the reflection so that it stays on top, one pixel high along the water line.
    L(7); bi::draw_sprite_stretched({txl::AssetRef(txl::AssetKind::Sprite, kHighlightSprite), 0, 0, 0, screen_w, 1});
    // The target must be released before the surface itself can be drawn to the screen.
    L(8); bi::surface_reset_target();
    L(9); bi::shader_set(self[v::shader]);
          // Uniforms go to the shader currently set, so these calls have to follow shader_set.
          bi::shader_set_uniform_f({self[v::u_water_shift_RGB], self[v::water_shift_R], self[v::water_shift_G],
                                    self[v::water_shift_B]});
          bi::shader_set_uniform_f({self[v::u_distort_strength], 0.16, 1.7});
          bi::shader_set_uniform_f({self[v::u_pattern_size], pattern_w, pattern_h});
          // Colour channels come back as 0 to 255 and are scaled to the 0 to 1 range.
          bi::shader_set_uniform_f({self[v::u_water_col], bi::colour_get_red(water) / 255,
                                    bi::colour_get_green(water) / 255, bi::colour_get_blue(water) / 255});
          bi::shader_set_uniform_f({self[v::u_col_mix], -0.26, 1.21});
          bi::shader_set_uniform_f({self[v::u_brt_sat_con], 0, 1, 1});
          bi::shader_set_uniform_f({self[v::u_blend_mode], 0});
          bi::shader_set_uniform_f({self[v::u_show_result], 0});
          bi::texture_set_stage({self[v::u_distort_tex], self[v::distort_tex]});
    // Room coordinates again: the surface's top row lands on the water line, and the inverse scale
    // undoes kResolution.
    L(10); bi::draw_surface_ext({self[v::srf_water], cam_x, self.y, 1 / kResolution, 1 / kResolution, 0, tint, 1});
    L(11); bi::shader_reset();
           // Filtering is global state and would otherwise carry over to whatever draws next.
           bi::gpu_set_tex_filter(false);
}

TXL_EVENT(obj_water_side_distortion, CleanUp_0) {
    // A surface is not freed along with its instance; the test covers one never created or already
    // lost.
    L(1); if (bi::surface_exists(self[v::srf_water]).Truthy()) bi::surface_free(self[v::srf_water]);
}
