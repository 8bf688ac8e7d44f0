// The chain post: solid ground that makes the chained biter at its centre and four links, drags
// the links after the biter within each link's share of the chain, lets them fall or lifts them,
// lays them straight while the biter strains, and clears them once the biter is gone.
#include "Enemies_Shared.h"

#include <numbers>

using namespace enemies;

namespace {
constexpr int kLinks = 4;
constexpr double kChainLength = 48, kCentre = 8, kLinkDrop = 5;
constexpr double kLinkGravity = 0.25;
// Link i's share of the chain, in tenths of its length: nearest the post first.
constexpr double kShare[kLinks] = {9, 7, 5, 3};
// Where the links lie on the straight chain, as parts of the way to the biter.
constexpr double kStraight[kLinks] = {0.1, 0.3, 0.5, 0.7};

Value Allowance(txl::Instance self, int i) { return self[v::maxdist] * kShare[i] / 10; }
txl::Instance Link(txl::Instance self, int i) { return txl::Of(self[v::chain][i]); }
}  // namespace

TXL_EVENT(obj_chainchomp, Create_0) {
    L(1); self[v::maxdist] = kChainLength;
    L(2); self[v::cx] = self.x + kCentre;
          self[v::cy] = self.y + kCentre;
    L(3); self[v::taunt] = 0;
    L(4); self[v::chomp] = scr::instance_create({self[v::cx], self[v::cy], obj::obj_chomp});
    L(5); txl::Instance biter = txl::Of(self[v::chomp]);
          biter[v::maxdist] = self[v::maxdist];
          biter[v::originx] = self[v::cx];
          biter[v::originy] = self[v::cy];
          biter[v::stop_l] = self[v::cx] - 8;
          biter[v::stop_r] = self[v::cx] + 8;
    L(6); for (int i = 0; i < kLinks; ++i)
              self[v::chain][i] = scr::instance_create({self[v::cx], self[v::cy] + kLinkDrop, obj::obj_chomp_chain});
    L(7); self[v::blow] = false;
          self[v::surf] = -1;
          self[v::draw] = true;
}

// Links are pulled towards the biter only, all the right-hand limits before the left.
TXL_EVENT(obj_chainchomp, Step_0) {
    L(1); if (!bi::instance_exists(self[v::chomp]).Truthy()) return;
          for (int i = 0; i < kLinks; ++i) {
              const Value edge = txl::Of(self[v::chomp]).x + Allowance(self, i);
              if (Link(self, i).x > edge) Link(self, i).x = edge;
          }
    L(2); for (int i = 0; i < kLinks; ++i) {
              const Value edge = txl::Of(self[v::chomp]).x - Allowance(self, i);
              if (Link(self, i).x < edge) Link(self, i).x = edge;
          }
    L(3); bi::event_user(0);
    L(4); if (Value(self[v::taunt]).Truthy()) bi::event_user(1);
}

// The biter gone, killed or deactivated alike (neither exists to the post): the links go with it,
// and a biter activated again has none.
TXL_EVENT(obj_chainchomp, Step_2) {
    L(1); if (!bi::instance_exists(self[v::chomp]).Truthy())
              for (int i = 0; i < kLinks; ++i) {
                  TXL_WITH(self[v::chain][i]) bi::instance_destroy();
              }
}

// Vertical: links above a hopping biter fall and hang no further than their share above it; a
// leaping biter holds them still and drags them up after it.
TXL_EVENT(obj_chainchomp, Other_10) {
    txl::Instance biter = txl::Of(self[v::chomp]);
    L(1); if (!Value(biter[v::lunge]).Truthy()) {
              for (int i = 0; i < kLinks; ++i)
                  if (Link(self, i).y < biter.y) Link(self, i).gravity = kLinkGravity;
              for (int i = 0; i < kLinks; ++i) {
                  const Value edge = biter.y - Allowance(self, i);
                  if (Link(self, i).y < edge) Link(self, i).y = edge;
              }
    L(2); } else {
              for (int i = 0; i < kLinks; ++i) Link(self, i).gravity = 0;
              for (int i = 0; i < kLinks; ++i) Link(self, i).vspeed = 0;
              for (int i = 0; i < kLinks; ++i) {
                  const Value edge = biter.y + Allowance(self, i);
                  if (Link(self, i).y > edge) Link(self, i).y = edge;
              }
          }
}

// The straight chain, from the post's centre towards the biter.
TXL_EVENT(obj_chainchomp, Other_11) {
    txl::Instance biter = txl::Of(self[v::chomp]);
    L(1); const Value d = bi::point_distance({self[v::cx], self[v::cy], biter.x, biter.y});
    L(2); const Value angle = bi::point_direction({self[v::cx], self[v::cy], biter.x, biter.y}) * std::numbers::pi / 180;
          for (int i = 0; i < kLinks; ++i) {
              Link(self, i).x = self[v::cx] + kStraight[i] * d * bi::cos(angle);
              Link(self, i).y = self[v::cy] - kStraight[i] * d * bi::sin(angle);
          }
}
