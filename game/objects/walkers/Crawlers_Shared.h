// What the wall crawlers share: the placement on their surface, the start toward the player, the
// crawl round the outline of solid blocks with its corner turns, the reversal at an enemy ahead
// and the rotated draw. The surface always lies on the side direction - 90; a negative speed goes
// round the other way. direction is never wrapped: only its value modulo 360 counts.
#pragma once

#include "Walkers_Shared.h"

namespace walkers {
constexpr int kTurnEnds = 1, kTurnSteps = 6;
constexpr int kOuterCorner = 1, kInnerCorner = 2;
constexpr double kCrawlRow = 8;  // drawn about its centre, 8 below the origin

// Resting on a floor it sinks a pixel into it; touching nothing (hung under a ceiling) it has its
// surface above.
inline void CrawlPlacement(txl::Instance self) {
    L(1); if (bi::place_meeting({self.x, self.y + 1, obj::obj_solid}).Truthy()) self.y += 1;
    L(2); if (!bi::place_meeting({self.x - 1, self.y, obj::obj_solid}).Truthy()) self.direction = 180;
}

// The crawlers' start after their parent's: the flags, facing right, no turn, the corpse, the
// animation, the crawl two steps in, then the placement.
struct CrawlerFlags {
    int vulnerable, stomp, corpseSprite;
};
inline void CrawlerCreate(txl::Instance self, const CrawlerFlags& f) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = f.vulnerable;
          self[v::stomp] = f.stomp;
          self[v::edible] = 0;
          self[v::xscale] = 1;
          self[v::turn] = 0;
          self[v::deathsprite] = f.corpseSprite;
          self.image_speed = 0.15;
          self.alarm[10] = 2;
    L(3); CrawlPlacement(self);
}

// Faces the first player (right when level with it, left with none) and crawls that way at the pace.
inline void CrawlStart(txl::Instance self, double pace) {
    L(1); self[v::xscale] = PlayerRightOf(self) ? 1 : -1;
    L(2); self.speed = pace * self[v::xscale];
}

// The turn animation starts only when none is running; its kind is negative going anticlockwise.
inline void MarkTurn(txl::Instance self, int kind) {
    if (self[v::turn] != 0) return;
    self[v::turn] = kind;
    self.alarm[kTurnEnds] = kTurnSteps;
}

// One step of the crawl: where the surface ends it goes round the outer corner (and one step of
// speed more along the new side); where a wall meets it ahead it climbs the wall. With animate the
// corner turns show in turn.
inline void WallCrawl_Step(txl::Instance self, bool animate) {
    const auto meets = [&](const Value& length, const Value& dir) {
        return bi::place_meeting({self.x + bi::lengthdir_x({length, dir}), self.y + bi::lengthdir_y({length, dir}),
                                  obj::obj_solid}).Truthy();
    };
    const Value speed = self.speed;
    if (speed == 0) return;
    // side: +1 clockwise (positive speed), -1 anticlockwise; the probe toward the surface is the
    // same side, |speed| + 1 away.
    const int side = speed > 0 ? 1 : -1;
    L(1); if (meets(speed + side, self.direction - 90 * side)) {
              L(2); if (meets(speed, self.direction)) {
                        if (animate) MarkTurn(self, kInnerCorner * side);
                        self.direction += 90 * side;
                        scr::move_contact_object({self.direction - 90 * side, speed, obj::obj_solid});
                    }
          } else {
              L(3); if (animate) MarkTurn(self, kOuterCorner * side);
                    self.direction -= 90 * side;
                    self.x += self.hspeed;
                    self.y += self.vspeed;
                    scr::move_contact_object({self.direction - 90 * side, speed, obj::obj_solid});
          }
}

// User event 2: reverse when another enemy is in the band beyond its right or bottom edge, or
// inside its left or top edge, each band twice its speed along that axis.
inline void ReverseAtEnemies(txl::Instance self) {
    const auto enemy = [](const Value& l, const Value& t, const Value& r, const Value& b) {
        return bi::collision_rectangle({l, t, r, b, obj::obj_enemyparent, false, true}).Truthy();
    };
    const auto reverse = [&] {
        self.speed = -Value(self.speed);
        self[v::xscale] = -Value(self[v::xscale]);
    };
    L(1); if (self.hspeed < 0 && enemy(self.bbox_left - self.hspeed * 2, self.bbox_top, self.bbox_left, self.bbox_bottom)) {
              reverse();
          } else {
              L(2); if (self.hspeed > 0 &&
                        enemy(self.bbox_right, self.bbox_top, self.bbox_right + self.hspeed * 2, self.bbox_bottom))
                        reverse();
          }
    L(3); if (self.vspeed < 0 && enemy(self.bbox_left, self.bbox_top - self.vspeed * 2, self.bbox_right, self.bbox_top)) {
              reverse();
          } else {
              L(4); if (self.vspeed > 0 &&
                        enemy(self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom + self.vspeed * 2))
                        reverse();
          }
}

// The crawling sprite at the current frame, or during a turn the turn sprite at frame turn - 1
// (a negative frame is the current one), about its centre, turned by direction.
inline void CrawlDraw(txl::Instance self, int crawlSprite, int turnSprite) {
    const Value turn = self[v::turn];
    L(1); bi::draw_sprite_ext({turn != 0 ? turnSprite : crawlSprite, turn != 0 ? turn - 1 : Value(-1), bi::round(self.x),
                               bi::round(self.y) + kCrawlRow, self[v::xscale], 1, self.direction, kWhite, 1});
}
}  // namespace walkers
