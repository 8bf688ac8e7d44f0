// A crawlix segment: placed by its head, it faces the member in front and passes stomps and kills
// (these only near the view) on to its head.
#include "Crawlix_Shared.h"

using namespace walkers;

namespace {
constexpr int kHeadKilled = 0, kHeadStomped = 1;
constexpr double kKillMargin = 16;
}  // namespace

TXL_EVENT(obj_crawlix_body, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 3;
          self[v::stomp] = 4;
          self[v::edible] = 2;
          self[v::xscale] = 1;
          self[v::swimming] = false;
    L(3); self.image_speed = kCrawlixCalmAnimation;
    // No head until one names itself, so a segment made alone passes nothing on.
    self[v::parent] = kNoone;
    self[v::prevsegment] = kNoone;
}

// Facing the member in front; level with it, as it was.
TXL_EVENT(obj_crawlix_body, Step_0) {
    L(1); if (!bi::instance_exists(self[v::prevsegment]).Truthy()) return;
          txl::Instance front = txl::Of(self[v::prevsegment]);
    L(2); if (self[v::xscale] == 1 && self.x > front.x) {
              self[v::xscale] = -1;
          } else {
              L(3); if (self[v::xscale] == -1 && self.x < front.x) self[v::xscale] = 1;
          }
}

// User event 0: killed within 16 pixels of the view, the head (woken) dies; further out, nothing.
TXL_EVENT(obj_crawlix_body, Other_10) {
    L(1); if (scr::outside_view({kKillMargin}).Truthy()) return;
    L(2); bi::instance_activate_object(self[v::parent]);
    L(3); TXL_WITH(self[v::parent]) bi::event_user(kHeadKilled);
}

// User event 1: stomped, the head answers with this segment as the stomper.
TXL_EVENT(obj_crawlix_body, Other_11) { L(1); TXL_WITH(self[v::parent]) bi::event_user(kHeadStomped); }

// Drawn a pixel below its place, flashing while its head is stunned.
TXL_EVENT(obj_crawlix_body, Draw_0) { CrawlixDraw(self, self[v::parent], -1); }
