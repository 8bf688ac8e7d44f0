// A platform there for the player only while he rides the mount: then its one-way top stands at
// its start and it is drawn still in the mount's colours; on foot the top is out of the room and
// the platform plays its animation over frames 1 and up.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kMountPalette = 1017;
constexpr double kAway = -1000;
constexpr double kFirstAnimation = 0.15, kAfterRide = 0.1;
}  // namespace

// The top stands at the start until the first Step reads the mount.
TXL_EVENT(obj_platform_fendro, Create_0) {
    L(1); self.image_speed = 0;
    L(2); if (G[v::mount] == 0) {
              self.image_speed = kFirstAnimation;
              self.image_index = 1;
          }
    L(3); self[v::mytop] = scr::instance_create({self.xstart, self.ystart, obj::obj_semisolid});
}

// Any other mount value leaves everything as it is.
TXL_EVENT(obj_platform_fendro, Step_0) {
    L(1); if (G[v::mount] == 1) {
              self.image_speed = 0;
              self.image_index = 0;
              TXL_WITH(self[v::mytop]) {
                  self.x = other.xstart;
                  self.y = other.ystart;
              }
    L(2); } else if (G[v::mount] == 0) {
              if (self.image_speed == 0) {
                  self.image_speed = kAfterRide;
                  self.image_index = 1;
              }
              TXL_WITH(self[v::mytop]) {
                  self.x = kAway;
                  self.y = kAway;
              }
          }
}

TXL_EVENT(obj_platform_fendro, Draw_0) {
    L(1); if (G[v::mount] == 1 && bi::instance_exists(obj::obj_fendro).Truthy())
              scr::pal_swap_set({kMountPalette, txl::Of(bi::instance_find({obj::obj_fendro, 0}))[v::colour]});
    L(2); bi::draw_sprite({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y)});
    L(3); scr::pal_swap_reset();
}

// The animation never comes back to the solid look.
TXL_EVENT(obj_platform_fendro, Other_7) { L(1); self.image_index = 1; }
