// The bait on a cloud rider's line: an extra life for the taking, or, on the ghost's line, a lure
// that hurts. Its rider places it and draws it; it draws nothing itself (its row is invisible),
// so a waiting rider's bait is there to touch but not seen.
#include "Cloud_Riders_Shared.h"

using namespace enemies;

namespace {
constexpr int kLifeBait = 118, kGhostBait = 221;
}  // namespace

TXL_EVENT(obj_nimbokbait, Create_0) { L(1); self[v::parent] = -1; }

TXL_EVENT(obj_nimbokbait, Step_0) {
    L(1); if (txl::Of(self[v::parent])[v::type] != 0) {
              self.sprite_index = kGhostBait;
              self.image_speed = 0.125;
    L(2); } else {
              self.sprite_index = kLifeBait;
              self.image_speed = 0;
          }
}

TXL_COLLISION(obj_nimbokbait, obj_playerparent) {
    L(1); if (txl::Of(self[v::parent])[v::type] != 0) {
              TXL_WITH(other.id) bi::event_user(0);
    L(2); } else {
              scr::instance_create({self.x, self.y, obj::obj_1up});
              bi::instance_destroy();
          }
}
