// The enemy bubble's distortion: after each frame a 32 x 32 patch of the finished screen under the
// bubble goes through the distortion shader into a small surface, shown in the next frame mirrored
// and cut to the bubble's shape. While it lives the engine does not draw the application surface.
#include "Water_Shared.h"

using namespace effects;

namespace {
constexpr int kShapeShader = 24, kShapeSprite = 274, kMapSprite = 276;
constexpr double kPatch = 32;
constexpr double kFlight = -125;  // a step: off to the left when it follows nothing
constexpr double kAhead = 128;    // the patch is shown this far right of x

}  // namespace

TXL_EVENT(obj_bubble_normal, Create_0) {
    L(1); self[v::distortion_stage] = bi::shader_get_sampler_index({kDistortionShader, "distortion_texture_page"});
    L(2); bi::application_surface_draw_enable(false);
    L(3); self[v::surf] = -1;
    L(4); self.image_speed = 0.5;
    L(5); self.hspeed = kFlight;
}

// Beside the first enemy bubble, at its frame; the motion that follows still adds hspeed.
TXL_EVENT(obj_bubble_normal, Step_0) {
    L(1); if (bi::instance_exists(obj::obj_enemybubble).Truthy()) {
              txl::Instance bubble = txl::Of(Value(obj::obj_enemybubble));
              self.x = bubble.x - 2;
              self.y = bubble.y;
              self.image_index = bubble.image_index;
          }
}

TXL_EVENT(obj_bubble_normal, Destroy_0) { L(1); bi::application_surface_draw_enable(true); }

// Last frame's patch, upside down over the bubble, cut to the shape's last frame.
TXL_EVENT(obj_bubble_normal, Draw_0) {
    L(1); bi::shader_set(kShapeShader);
          bi::texture_set_stage({bi::shader_get_sampler_index({kShapeShader, "shape_texture"}),
                                 bi::sprite_get_texture({WaterSprite(kShapeSprite), -1})});
    L(2); if (bi::surface_exists(self[v::surf]).Truthy())
              bi::draw_surface_ext({self[v::surf], self.x + kAhead, self.y + kPatch, 1, -1, 0, kWhite, 1});
    L(3); bi::shader_reset();
}

TXL_EVENT(obj_bubble_normal, Draw_77) {
    L(1); if (!bi::surface_exists(self[v::surf]).Truthy()) self[v::surf] = bi::surface_create({kPatch, kPatch});
    L(2); const Value camera = bi::view_get_camera(0);
          const Value cam_x = bi::camera_get_view_x(camera), cam_y = bi::camera_get_view_y(camera);
          const Value view_w = bi::camera_get_view_width(camera), view_h = bi::camera_get_view_height(camera);
    // A room without a view has no screen place to take the patch from: it keeps the last one rather
    // than stopping the game on an empty surface.
          if (view_w <= 0 || view_h <= 0) return;
          const Value map = bi::surface_create({view_w, view_h});
    L(3); bi::surface_set_target(map);
          bi::draw_clear_alpha({NeutralMapColour(), 0});
    // A view-sized map, the bubble's own at its place on the screen.
    L(4); bi::draw_sprite_ext({WaterSprite(kMapSprite), self.image_index, self.x - cam_x, self.y - cam_y, 1, 1, 0, kWhite,
                               Value(self.image_alpha) * 0.5});
          bi::surface_reset_target();
    L(5); bi::surface_set_target(self[v::surf]);
          bi::draw_clear_alpha({0, 0});
          bi::shader_set(kDistortionShader);
          bi::texture_set_stage({self[v::distortion_stage], bi::surface_get_texture(map)});
          bi::draw_surface_part({txl::BuiltinGlobal(v::application_surface), self.x - cam_x, self.y - cam_y, kPatch,
                                 kPatch, 0, 0});
          bi::shader_reset();
          bi::surface_reset_target();
    L(6); bi::surface_free(map);
}

// The patch goes with the bubble (Clean Up runs for each instance its room takes with it too).
TXL_EVENT(obj_bubble_normal, CleanUp_0) { L(1); FreeWorkingSurface(self); }
