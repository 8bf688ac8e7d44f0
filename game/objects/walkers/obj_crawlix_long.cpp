// The long crawlix: the crawlix with 8 segments and the longer history they need.
#include "Crawlix_Shared.h"

using namespace walkers;

namespace {
constexpr int kCreateEvent = 0;
}  // namespace

// The enemy parent's Create itself, so that the short crawlix's chain of 4 is never built.
TXL_EVENT(obj_crawlix_long, Create_0) {
    L(1); bi::event_perform_object({obj::obj_enemyparent, kCreateEvent, 0});
    BuildChain(self, {.members = 9, .history = 190});
}

// User event 0: killed, with 8 segments falling after the corpse.
TXL_EVENT(obj_crawlix_long, Other_10) { CrawlixDeath(self, 8); }
