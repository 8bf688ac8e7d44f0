// A raft on lava, placed in chains 16 pixels apart: the chain waits for the player, then drifts a
// pixel a step (left over obj_left), closes up against a wall ahead of its front raft, and each
// raft rides the lava surface under its middle. It carries the player standing on it.
#include "Carriers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace carriers;

namespace raft {
constexpr double kDrift = 1, kGravity = 0.3, kSinkSpeed = 2.5, kRiseLimit = -0.85;
// Far more rafts than a room holds in one chain.
constexpr int kLongestChain = 512;

bool LavaOn(const Value& x, const Value& y1, const Value& y2) {
    return bi::collision_line({x, y1, x, y2, obj::obj_lava, true, false}).Truthy();
}
bool LavaAt(const Value& x, const Value& y) { return bi::collision_point({x, y, obj::obj_lava, true, false}).Truthy(); }

// The chain's front (no raft on the right) counts the rafts that follow it without a gap.
void Measure(txl::Instance raft) {
    raft[v::length] = 0;
    while (bi::position_meeting({raft.x - 8 - raft[v::length], raft.y + 8, obj::obj_skullraft}).Truthy())
        raft[v::length] += kGrid;
}

// A raft whose own Create has run (a room makes all its instances before their Creates run).
bool Made(const Value& raft) { return bi::variable_instance_exists({raft, "myright"}).Truthy(); }

// A raft linked to a neighbour made before it: the neighbour gets the link back, so the chain is
// whole whichever order its rafts are made in, and the chain's front measures it again. A
// neighbour still to be made links itself when it is.
void LinkBack(txl::Instance self) {
    const Value left = self[v::myleft], right = self[v::myright];
    if (left != kNoone && Made(left) && txl::Of(left)[v::myright] == kNoone) {
        txl::Of(left)[v::myright] = self.id;
        txl::Of(left)[v::length] = 0;
    }
    if (right != kNoone && Made(right) && txl::Of(right)[v::myleft] == kNoone) txl::Of(right)[v::myleft] = self.id;
    Value front = self.id;
    for (int hops = 0; hops < kLongestChain && txl::Of(front)[v::myright] != kNoone; ++hops) {
        front = txl::Of(front)[v::myright];
        if (!Made(front)) return;
    }
    if (front != self.id) Measure(txl::Of(front));
}

// Start and stop go on down the chain raft by raft; a chain that links back onto itself stops
// passing them on rather than recurse without end.
int g_passing = 0;
void PassOn(txl::Instance self, int event) {
    if (self[v::myleft] == kNoone || g_passing >= kLongestChain) return;
    struct Depth {
        Depth() { ++g_passing; }
        ~Depth() { --g_passing; }
    } depth;
    TXL_WITH(self[v::myleft]) bi::event_user(event);
}

bool WallBeside(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    return bi::collision_rectangle({x1, y1, x2, y2, obj::obj_solid, false, true}).Truthy() ||
           bi::collision_rectangle({x1, y1, x2, y2, obj::obj_solid_moving, false, true}).Truthy();
}
}  // namespace raft

using namespace raft;

TXL_EVENT(obj_skullraft, Create_0) {
    L(1); self.y += 4;
    L(2); self.image_speed = 0.15;
    L(3); self[v::myleft] = bi::collision_point({self.x - 8, self.y + 8, obj::obj_skullraft, false, true});
    L(4); self[v::myright] = bi::collision_point({self.x + 24, self.y + 8, obj::obj_skullraft, false, true});
    L(5); self[v::length] = 0;
          self[v::ready] = 0;
    L(6); if (self[v::myright] == kNoone) Measure(self);
    L(7); LinkBack(self);
}

TXL_EVENT(obj_skullraft, Step_0) {
    // The front: the player over the chain starts it; drifting and afloat, a wall ahead stops it.
    L(1); if (self[v::myright] == kNoone) {
              if (self[v::ready] == 0 &&
                  bi::collision_rectangle({self.bbox_left - self[v::length], self.bbox_top - 2, self.bbox_right,
                                           self.bbox_top + 4, obj::obj_playerparent, false, false})
                      .Truthy()) {
                  L(2); bi::event_user(0);
              } else if (self.hspeed != 0 && self.gravity == 0) {
                  L(3); Value wall = bi::collision_rectangle({self.bbox_right, self.bbox_top, self.bbox_right,
                                                              self.bbox_bottom - 8, obj::obj_solid, false, true});
                  if (wall != kNoone) {
                      self.x = txl::Of(wall).x - kGrid;
                      bi::event_user(1);
                  } else {
                      L(4); wall = bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_left,
                                                            self.bbox_bottom - 8, obj::obj_solid, false, true});
                      if (wall != kNoone) {
                          self.x = txl::Of(wall).x + 1;
                          bi::event_user(2);
                      }
                  }
              }
          }
    // Every raft: down with a surface that sank a little, up onto it while afloat, else falling
    // (or sinking, once the lava is 8 pixels over its bottom).
    L(5); const Value xm = self.x + 8;
          if (LavaOn(xm, self.bbox_bottom + 1, self.bbox_bottom + 4) && !LavaAt(xm, self.bbox_bottom - 4)) self.y += 4;
    L(6); if (LavaOn(self.x + 8, self.bbox_bottom - 4, self.bbox_bottom - 1) && !LavaAt(self.x + 8, self.bbox_bottom - 8)) {
              if (self.vspeed > 0) {
                  self.vspeed = 0;
                  self.gravity = 0;
              }
              L(7); if (self.vspeed > kRiseLimit)
                        while (LavaOn(self.x + 8, self.bbox_bottom - 4, self.bbox_bottom - 1)) self.y -= 1;
          } else {
              L(8); self.gravity = kGravity;
              if (self.vspeed > kSinkSpeed) self.vspeed = kSinkSpeed;
          }
}

// The rider: unless a higher raft (or one as high with a smaller id) is under it too, its feet go
// onto the top and it moves with the drift, a pixel out of a wall beside it.
TXL_EVENT(obj_skullraft, Step_2) {
    L(1); const Value p = bi::collision_rectangle({self.bbox_left, self.bbox_top - 5, self.bbox_right, self.bbox_top + 4,
                                                   obj::obj_playerparent, false, false});
          if (p == kNoone) return;
          txl::Instance player = txl::Of(p);
    L(2); if (player[v::state] == terrain::kAirborne) return;
    L(3); if (!(player.bbox_bottom < self.yprevious + 5)) return;
    L(4); const Value r = bi::collision_rectangle({player.bbox_left, self.bbox_top - 5, player.bbox_right, self.bbox_top + 1,
                                                   obj::obj_skullraft, false, true});
    L(5); if (r != kNoone && !(txl::Of(r).y >= self.y && Value(txl::Of(r).id) > self.id)) return;
    L(6); player.y = bi::ceil(self.bbox_top - 15);
    L(7); player.x += self.x - self.xprevious;
    L(8); if (WallBeside(player.bbox_right, player.bbox_top, player.bbox_right + 1, player.bbox_bottom - 1))
              player.x -= 1;
          else if (WallBeside(player.bbox_left - 1, player.bbox_top, player.bbox_left, player.bbox_bottom - 1))
              player.x += 1;
}

// Outside the room: back to where it was placed, waiting again.
TXL_EVENT(obj_skullraft, Other_0) {
    L(1); self.x = self.xstart;
          self.y = self.ystart;
    L(2); self[v::ready] = 0;
          self.hspeed = 0;
}

// Start: drift left over obj_left, else right; on down the chain.
TXL_EVENT(obj_skullraft, Other_10) {
    L(1); self.hspeed = bi::place_meeting({self.x, self.y, obj::obj_left}).Truthy() ? -kDrift : kDrift;
    L(2); self[v::ready] = 1;
    L(3); PassOn(self, 0);
}

// Stop, and close up the chain 16 pixels apart behind this raft.
TXL_EVENT(obj_skullraft, Other_11) {
    L(1); self.hspeed = 0;
    L(2); if (self[v::myleft] != kNoone) {
              txl::Of(self[v::myleft]).x = self.x - kGrid;
              PassOn(self, 1);
          }
}

// Stop against a wall on the left: the next raft a pixel further right, the rest closed up behind it.
TXL_EVENT(obj_skullraft, Other_12) {
    L(1); self.hspeed = 0;
    L(2); if (self[v::myleft] != kNoone) {
              txl::Of(self[v::myleft]).x = self.x + 1;
              PassOn(self, 1);
          }
}
