// The wall-crawling fuzzy: it crawls round the outline of solid terrain at a pixel a step, the way
// round chosen by the player's side when it starts; it cannot be stomped and hurts on contact.
#include "Enemies_Shared.h"
#include "../walkers/Crawlers_Shared.h"

using namespace enemies;

namespace {
constexpr int kCorpseSprite = 496;
constexpr double kPace = 1;
}  // namespace

TXL_EVENT(obj_fuzzy_wall, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 1;
          self[v::stomp] = 2;
          self[v::edible] = 0;
          self[v::xscale] = 1;
          self[v::deathsprite] = kCorpseSprite;
          self.image_speed = 0.2;
          self.alarm[10] = 2;
    L(3); walkers::CrawlPlacement(self);
}

// Faces the first player (right when level, left with none) and crawls that way round.
TXL_EVENT(obj_fuzzy_wall, Alarm_10) { L(1); walkers::CrawlStart(self, kPace); }

// The crawl alone: no gravity, no walking, no turning at enemies.
TXL_EVENT(obj_fuzzy_wall, Step_0) { L(1); walkers::WallCrawl_Step(self, false); }

// Mirrored by its facing, never turned to the surface.
TXL_EVENT(obj_fuzzy_wall, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self[v::xscale], 1, 0,
                               kWhite, 1});
}
