// The surface pufferfish: still until the view reaches it, then for good it chases the player's x
// along the surface up to 1.5, rising out of the water to ride on it, held within 32 pixels of
// the view's side edges. Terrain and gravity do not touch it.
#include "Fish_Shared.h"

using namespace fish;

namespace {
constexpr int kPufferCorpse = 1167;
constexpr int kViewX = 0, kViewY = 1, kViewW = 2, kViewH = 3;
constexpr double kSideMargin = 32, kTopMargin = 16, kAccel = 0.025, kTopSpeed = 1.5, kRise = 0.25;

Value View(int part) { return scr::__view_get({part, txl::BuiltinGlobal(v::view_current)}); }
}  // namespace

TXL_EVENT(obj_porchupuffer, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 3;
          self[v::stomp] = 2;
          self[v::edible] = 0;
          self[v::xscale] = 1;
          self[v::deathsprite] = kPufferCorpse;
          self.image_speed = 0.2;
          self[v::charge] = 0;
}

TXL_EVENT(obj_porchupuffer, Destroy_0) { L(1); LeaveRespawner(self, kPufferCorpse); }

TXL_EVENT(obj_porchupuffer, Step_0) {
    const Value vx = View(kViewX), vy = View(kViewY), vw = View(kViewW), vh = View(kViewH);
    // The step that wakes it does not steer yet.
    L(1); if (self[v::charge] == 0) {
              if (bi::point_in_rectangle({self.x, self.y, vx - kSideMargin, vy - kTopMargin, vx + vw + kSideMargin,
                                          vy + vh + kTopMargin}).Truthy())
                  self[v::charge] = 1;
          } else if (self[v::charge] == 1) {
              L(2); const bool player = bi::instance_exists(obj::obj_playerparent).Truthy();
                    if (!player || txl::Of(obj::obj_playerparent).x < self.x) {
                        self.hspeed = self.hspeed - kAccel;
                        self[v::xscale] = -1;
                        if (self.hspeed < -kTopSpeed) self.hspeed = -kTopSpeed;
                    } else if (txl::Of(obj::obj_playerparent).x > self.x) {
                        self.hspeed = self.hspeed + kAccel;
                        self[v::xscale] = 1;
                        if (self.hspeed > kTopSpeed) self.hspeed = kTopSpeed;
                    }
              // The band moves x only: a fish held there keeps pressing against it.
              L(3); if (self.x < vx - kSideMargin) self.x = vx - kSideMargin;
                    else if (self.x > vx + vw + kSideMargin) self.x = vx + vw + kSideMargin;
          }
    L(4); if (Value(self[v::charge]).Truthy() &&
              bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.y, obj::obj_swim, false, false})
                  .Truthy())
              self.y = self.y - kRise;
}

TXL_EVENT(obj_porchupuffer, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self[v::xscale], 1, 0, kWhite, 1});
}
