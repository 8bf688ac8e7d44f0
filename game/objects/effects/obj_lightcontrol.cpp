// The lighting controller: every End Step it paints the room's darkness into a room-sized light
// surface and lets every light cut into it; its Draw lays the day/night layer (or the bloom
// overlay) over the scene and then darkens the scene by that surface. With a light block in the
// room, the light runs down by one every 8 steps until the block is hit.
#include "Lights_Shared.h"
#include "Facade_Asset.h"

using namespace effects;

namespace {
constexpr int kBlendShader = 6;
constexpr int kDimmingPeriod = 8;
constexpr int kCompositeEvent = 0, kBloomEvent = 1;  // the day/night pass and the bloom image

// A view-sized surface holding a copy of the scene drawn so far.
Value SceneCopy() {
    const Value copy = bi::surface_create({G[v::gw], G[v::gh]});
    bi::surface_set_target(copy);
    bi::draw_clear_alpha({0, 0});
    bi::draw_surface({txl::BuiltinGlobal(v::application_surface), 0, 0});
    bi::surface_reset_target();
    return copy;
}
}  // namespace

// A controller of a later room replaces the earlier room's light surface: that one is freed first,
// since nothing else would (before the first controller there is none).
TXL_EVENT(obj_lightcontrol, Create_0) {
    L(1); self[v::intensity] = 128;
    L(2); const Value earlier = G[v::surf_light];
          if (!earlier.IsUndefined() && bi::surface_exists(earlier).Truthy()) bi::surface_free(earlier);
          G[v::surf_light] = bi::surface_create({txl::BuiltinGlobal(v::room_width), txl::BuiltinGlobal(v::room_height)});
    L(3); if (bi::instance_exists(obj::obj_lightblock).Truthy()) self.alarm[0] = kDimmingPeriod;
    L(4); self[v::val] = txl::Int64(5);
          self[v::mode] = 0;
}

TXL_EVENT(obj_lightcontrol, Alarm_0) {
    L(1); self.alarm[0] = kDimmingPeriod;
    L(2); if (self[v::intensity] > 0) self[v::intensity] -= 1;
}

// The light pass: the darkness, then every proper descendant of the light parent cuts into it
// under blend mode 3, radial lights with the light sprite, shaped lights by their own user event
// 15. The lights are found through the runner's own instance lists of the light parent (`with`)
// rather than by indexing every instance with instance_id_get, which would meet and test every
// instance of the room each frame, lights or not. Every light multiplies the mask, so the order
// they are met in changes nothing.
TXL_EVENT(obj_lightcontrol, Step_2) {
    L(1); if (!bi::surface_exists(G[v::surf_light]).Truthy())
              G[v::surf_light] = bi::surface_create({txl::BuiltinGlobal(v::room_width), txl::BuiltinGlobal(v::room_height)});
    L(2); bi::surface_set_target(G[v::surf_light]);
    // The darkness is cleared opaque over every pixel the clear to nothing would have set, so that
    // clear (a whole room-wide surface a frame) is left out.
    L(4); const Value darkness = self[v::mode] == 0 ? Value(16777215 - 65793 * self[v::intensity]) : Value(self.image_blend);
          bi::draw_clear(darkness);
    L(5); scr::draw_set_blend_mode(kSubtract);
          scr::texture_set_interpolation(true);
    L(6); TXL_WITH(Value(obj::obj_lightparent)) {
              if (self.object_index == obj::obj_lightparent) continue;  // only its descendants are lights
              if (RadialLight(self)) {
                  const Value scale = self[v::radius] / kLightSpriteRadius;
                  bi::draw_sprite_ext({kLightSprite, 0, self.x + self[v::xoffset], self.y + self[v::yoffset], scale, scale,
                                       self.image_angle, self.image_blend, self.image_alpha});
              } else {
                  bi::event_user(kShapeEvent);
              }
          }
    L(7); scr::texture_set_interpolation(false);
          scr::draw_set_blend_mode(kNormal);
          bi::surface_reset_target();
}

// The composite: the day/night layer through the blend shader over a copy of the scene, else the
// bloom image, else the scene copied back over itself; then the darkness multiplied in, at the
// room's origin so it lines up with the room.
TXL_EVENT(obj_lightcontrol, Draw_0) {
    if (bi::instance_exists(obj::obj_day_night).Truthy()) {
        L(1); const Value scene = SceneCopy();
              const Value layer = bi::surface_create({G[v::gw], G[v::gh]});
              bi::surface_set_target(layer);
              TXL_WITH(Value(obj::obj_day_night)) {
                  self[v::is_lighting] = true;
                  bi::event_user(kCompositeEvent);
              }
              bi::surface_reset_target();
              bi::shader_set(kBlendShader);
              bi::shader_set_uniform_i({bi::shader_get_uniform({kBlendShader, "u_BlendMode"}), self[v::val]});
              bi::texture_set_stage({bi::shader_get_sampler_index({kBlendShader, "samp_dst"}), bi::surface_get_texture(scene)});
              bi::draw_surface({layer, G[v::gx], G[v::gy]});
              bi::shader_reset();
              bi::surface_free(scene);
              bi::surface_free(layer);
    } else if (bi::instance_exists(obj::obj_overlay_bloom).Truthy()) {
        L(2); const Value bloom = bi::surface_create({G[v::gw], G[v::gh]});
              bi::surface_set_target(bloom);
              bi::draw_clear_alpha({0, 0});
              TXL_WITH(Value(obj::obj_overlay_bloom)) bi::event_user(kBloomEvent);
              bi::surface_reset_target();
              bi::draw_surface_ext({bloom, G[v::gx], G[v::gy], 1, 1, 0, kWhite, 1});
              bi::surface_free(bloom);
    } else {
        L(3); const Value scene = SceneCopy();
              bi::draw_surface({scene, G[v::gx], G[v::gy]});
              bi::surface_free(scene);
    }
    L(4); scr::draw_set_blend_mode(kSubtract);
          bi::draw_surface({G[v::surf_light], 0, 0});
          scr::draw_set_blend_mode(kNormal);
}
