// The chained biter: it hops to and fro about its post, leaps up at a player's side of the post
// when one comes within one and a half chain lengths, stops dead where the chain runs out, strains
// there 60 steps and hops back past the post before it may leap again.
#include "Enemies_Shared.h"
#include "../actors/Enemy_Corpse.h"

using namespace enemies;

namespace {
constexpr int kCorpseSprite = 330, kPieceSprite = 328;
constexpr double kGravity = 0.25, kFallHold = 4, kPace = 1;
constexpr double kLeapSpeed = 4, kLeapSpread = 85, kReach = 1.5;
constexpr double kHop = -1.5, kFoot = 8;
constexpr int kStrain = 60, kPieces = 4;
constexpr double kChainLength = 48, kTurn = 8;
constexpr int kRetreatEvent = 8;

// The chain ran out: held where it is, straining, and the post lays the links straight.
void ChainEnd(txl::Instance self) {
    self.alarm[0] = kStrain;
    self.speed = 0;
    TXL_WITH(self[v::start]) self[v::taunt] = true;
}
Value Post(txl::Instance self) {
    return bi::instance_position({self[v::originx], self[v::originy], obj::obj_chainchomp});
}
}  // namespace

TXL_EVENT(obj_chomp, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 3;
          self[v::stomp] = 2;
          self[v::edible] = 2;
          self[v::xscale] = 1;
          self[v::swimming] = false;
    L(3); self[v::ready] = 0;
          self[v::idle] = 1;
          self[v::lunge] = 0;
          self[v::retreat] = 0;
    L(4); self.hspeed = -1;
    // Its post sets these next; a biter placed on its own keeps its own spot as the chain's end.
    L(5); self[v::maxdist] = kChainLength;
          self[v::originx] = self.x;
          self[v::originy] = self.y;
          self[v::stop_l] = self.x - kTurn;
          self[v::stop_r] = self.x + kTurn;
}

TXL_EVENT(obj_chomp, Alarm_0) {
    L(1); self[v::retreat] = 1;
          self[v::lunge] = 0;
          self[v::idle] = 0;
    L(2); self[v::start] = Post(self);
    L(3); TXL_WITH(self[v::start]) self[v::taunt] = false;
    L(4); bi::event_user(kRetreatEvent);
}

TXL_EVENT(obj_chomp, Step_0) {
    L(1); if (self[v::lunge] == false) {
              self.gravity = kGravity;
              if (self.vspeed > kFallHold) self.vspeed = kFallHold;
          } else {
              self.gravity = 0;  // a leap flies straight
          }
    L(2); if (Value(self[v::idle]).Truthy()) {
              if (self.x < self[v::stop_l]) self.hspeed = kPace;
              if (self.x > self[v::stop_r]) self.hspeed = -kPace;
              if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
                  txl::Instance p = txl::Of(obj::obj_playerparent);
                  if (bi::point_distance({p.x, p.y, self.x, self.y}) < kReach * self[v::maxdist] &&
                      !Value(self[v::ready]).Truthy()) {
                      self[v::retreat] = 0;
                      self[v::lunge] = 1;
                      self[v::idle] = 0;
                      self[v::ready] = 1;
                      const Value spread = bi::random(kLeapSpread);
                      bi::motion_set({p.x < self[v::originx] ? 90 + spread : 90 - spread, kLeapSpeed});
                  }
              }
          }
    // The chain's end is a box: a chain length to either side of the post's centre and above it.
    L(3); if (Value(self[v::lunge]).Truthy()) {
              self[v::start] = Post(self);
              if (self.x - self[v::originx] > self[v::maxdist]) {
                  self.x = self[v::originx] + self[v::maxdist];
                  ChainEnd(self);
              } else if (self[v::originx] - self.x > self[v::maxdist]) {
                  self.x = self[v::originx] - self[v::maxdist];
                  ChainEnd(self);
              }
              if (self[v::originy] - self.y > self[v::maxdist]) {
                  self.y = self[v::originy] - self[v::maxdist];
                  ChainEnd(self);
              }
          }
    L(4); if (Value(self[v::retreat]).Truthy()) {
              if ((self.x < self[v::stop_l] && self.hspeed < 0) || (self.x > self[v::stop_r] && self.hspeed > 0)) {
                  self[v::lunge] = 0;
                  self[v::idle] = 1;
                  self[v::retreat] = false;
              }
          }
}

// Landing from above on ground no higher than where it started: a small hop, and it may leap again.
TXL_COLLISION(obj_chomp, obj_semisolid) {
    L(1); if (other.y < self.ystart) return;
    L(2); if (self.y < other.y - 3 && self.vspeed > 0) {
              self.y = other.y - kFoot;
              self.vspeed = kHop;
              self.gravity = 0;
              if (self[v::ready] == 1) self[v::ready] = 0;
          }
}

// A new turning point, 4 to 20 pixels past the centre, each time it crosses the centre.
TXL_EVENT(obj_chomp, Step_2) {
    L(1); if (Value(self[v::idle]).Truthy() || Value(self[v::retreat]).Truthy()) {
              if (self.x < self[v::originx] && self.xprevious > self[v::originx])
                  self[v::stop_l] = self[v::originx] - 4 - bi::ceil(bi::random(16));
              else if (self.x > self[v::originx] && self.xprevious < self[v::originx])
                  self[v::stop_r] = self[v::originx] + 4 + bi::ceil(bi::random(16));
          }
    L(2); self.image_speed = 0.1 + 0.2 * Value(self[v::lunge]);
    L(3); if (self.hspeed > 0) self[v::xscale] = 1;
          else if (self.hspeed < 0) self[v::xscale] = -1;
}

// Killed: the corpse, four chain pieces after it, gone; the post clears the real links.
TXL_EVENT(obj_chomp, Other_10) {
    actors::FallInPieces(self,
                         {.corpseSprite = kCorpseSprite, .pieceSprite = kPieceSprite, .xscale = 1, .pieces = kPieces});
}

// Back towards the post and past it: left from its centre or right of it, else right.
TXL_EVENT(obj_chomp, Other_18) {
    L(1); self.hspeed = self[v::originx] <= self.x ? -kPace : kPace;
}

TXL_EVENT(obj_chomp, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), self.y + 1, self[v::xscale], 1, 0, kWhite, 1});
}
