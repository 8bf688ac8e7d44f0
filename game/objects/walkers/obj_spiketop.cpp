// The spike top: crawls round the outline of solid blocks at 0.5, turning at every outer and inner
// corner, reverses at an enemy just ahead, and cannot be stomped. None of the walking physics acts
// on it.
#include "Crawlers_Shared.h"

using namespace walkers;

namespace {
constexpr int kCrawlSprite = 1350, kTurnSprite = 1349;
constexpr double kPace = 0.5;
constexpr int kReverseAtEnemies = 2;
}  // namespace

TXL_EVENT(obj_spiketop, Create_0) { CrawlerCreate(self, {.vulnerable = 1, .stomp = 2, .corpseSprite = kCrawlSprite}); }

// Alarm 1: the corner turn's animation is over.
TXL_EVENT(obj_spiketop, Alarm_1) { L(1); self[v::turn] = 0; }

// Two steps in: toward the player, along the surface it was placed on.
TXL_EVENT(obj_spiketop, Alarm_10) { CrawlStart(self, kPace); }

// Its own step in place of the parents': the crawl with its turns shown, then the look ahead.
TXL_EVENT(obj_spiketop, Step_0) {
    L(1); WallCrawl_Step(self, true);
    L(3); bi::event_user(kReverseAtEnemies);
}

// User event 2: reverse at an enemy ahead, in place of the parent's turning.
TXL_EVENT(obj_spiketop, Other_12) { ReverseAtEnemies(self); }

TXL_EVENT(obj_spiketop, Draw_0) { CrawlDraw(self, kCrawlSprite, kTurnSprite); }
