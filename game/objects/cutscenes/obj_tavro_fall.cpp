// The hero falling after the magician's spell, under the engine's own motion: out of the first
// room into the second, where he lands on a one-way platform and the landed hero takes over.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kFallSound = 47;
constexpr int kFallRoom = 43, kLandingRoom = 44;
constexpr int kLandingTarget = 295;  // the object the camera keeps in view where he lands
constexpr int kBothMotors = 0;
}  // namespace

TXL_EVENT(obj_tavro_fall, Create_0) {
    L(1); self.vspeed = 2;
          self.gravity = 0.15;
          self.image_speed = 0;
          self.image_index = 1;
    L(2); scr::audio_stop_play_sound({kFallSound, 0, false});
    // Without the sound library music_stop stops every sound, the fall's too.
    L(3); TXL_WITH(obj::obj_controller) {
              self[v::music_fade] = 1;
              scr::music_stop();
          }
    L(4); if (txl::BuiltinGlobal(v::room) == kLandingRoom) {
              const Value camera = scr::instance_create({0, 0, obj::obj_camera});
              txl::Of(camera)[v::follow] = kLandingTarget;
          }
}

// The landing: one landed hero at most, standing where the platform's top is.
TXL_COLLISION(obj_tavro_fall, obj_semisolid) {
    L(1); bi::audio_stop_all();
    L(2); self.vspeed = 0;
          self.gravity = 0;
    L(3); if (!bi::instance_exists(obj::obj_tavro_ground).Truthy())
              scr::instance_create({self.x, other.y, obj::obj_tavro_ground});
    L(4); scr::init_shake(kBothMotors);
    L(5); bi::instance_destroy();
}

// Only the first room passes him on; elsewhere he falls on out of sight.
TXL_EVENT(obj_tavro_fall, Other_0) {
    L(1); if (txl::BuiltinGlobal(v::room) == kFallRoom) bi::room_goto(kLandingRoom);
}
