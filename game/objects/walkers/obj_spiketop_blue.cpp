// The blue spike top: the spike top at twice the pace, with its own sprites. Placed twice (its
// parent's Create and its own), it rests two pixels deep in a floor.
#include "Crawlers_Shared.h"

using namespace walkers;

namespace {
constexpr int kCrawlSprite = 1347, kTurnSprite = 1346;
constexpr double kPace = 1;
}  // namespace

TXL_EVENT(obj_spiketop_blue, Create_0) { CrawlerCreate(self, {.vulnerable = 1, .stomp = 2, .corpseSprite = kCrawlSprite}); }

TXL_EVENT(obj_spiketop_blue, Alarm_10) { CrawlStart(self, kPace); }

TXL_EVENT(obj_spiketop_blue, Draw_0) { CrawlDraw(self, kCrawlSprite, kTurnSprite); }
