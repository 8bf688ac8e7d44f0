// The wall-crawling urchin: it starts half a pixel a step toward the player's side, then follows
// the outline of solid blocks clockwise, round outer corners and up walls ahead, for good. Flags,
// sprite cycle and draw are the marker urchin's.
#include "Urchins_Shared.h"
#include "../walkers/Crawlers_Shared.h"

using namespace urchins;

namespace {
constexpr int kStartAfter = 2;
}  // namespace

TXL_EVENT(obj_urchin_wall, Create_0) {
    UrchinCreate(self, 1, kStartAfter);  // the parent's Create (1), the flags (2), the alarms (3)
    L(4); walkers::CrawlPlacement(self);
}

TXL_EVENT(obj_urchin_wall, Alarm_0) { ShowSpines(self); }
TXL_EVENT(obj_urchin_wall, Alarm_1) { HideSpines(self); }

// Right when the player is level or to the right, else (no player too) left; setting hspeed
// replaces whatever direction the placement chose.
TXL_EVENT(obj_urchin_wall, Alarm_10) { L(1); self.hspeed = walkers::PlayerRightOf(self) ? kPace : -kPace; }

// The crawl alone; at half a pixel the contact calls never move it.
TXL_EVENT(obj_urchin_wall, Step_0) { L(1); walkers::WallCrawl_Step(self, false); }

TXL_EVENT(obj_urchin_wall, Draw_0) { UrchinDraw(self); }
