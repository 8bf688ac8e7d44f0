// What the stacking walkers share (the mushroom walker's towers and the stacked cactus): a walker
// rides the one whose box holds the point 8 pixels under its feet; the column's height above it is
// counted for the wall test; the lowest turns at enemies and at walls as tall as the column; and a
// rider keeps the column below it active.
#pragma once

#include <array>
#include <utility>

#include "Facade_Collision.h"
#include "Walkers_Shared.h"

namespace walkers {
constexpr int kStackFeetProbe = 8, kStackRise = 16;
constexpr int kStackHeightProbes = 99, kStackProbePerWalker = 14;
constexpr int kStackTurnPerWalker = 14, kStackPushPerWalker = 16, kStackFootRoom = 4;
// A column of supports is walked at most this far: a cycle of supports (which no column makes,
// but a saved or hand-set state may) would hold the step for ever.
constexpr int kStackMostSupports = 1024;

inline bool StackSupportBelow(txl::Instance self, int32_t object) {
    return bi::position_meeting({self.x, self.bbox_bottom + kStackFeetProbe, object}).Truthy();
}
inline Value StackSupportAt(txl::Instance self, int32_t object) {
    return bi::collision_point({self.x, self.bbox_bottom + kStackFeetProbe, object, false, false});
}
inline bool StackRiding(txl::Instance self) { return self[v::mebelow] != kNoone; }

// The column's height: the probe climbs a walker for each one found and steps back for each miss,
// 99 times; the last value is the one the wall test uses. The probe's point depends on the height
// alone, so each height is asked once a run.
inline void StackCountHeight(txl::Instance self, int32_t object) {
    Value a = self[v::a];
    std::array<std::pair<double, bool>, kStackHeightProbes> asked;
    int heights = 0;
    auto found = [&](const Value& height) {
        for (int n = 0; n < heights; ++n)
            if (asked[n].first == height.Real()) return asked[n].second;
        const bool hit = bi::instance_position({self.x, self.y - height * kStackProbePerWalker, object}) != kNoone;
        asked[heights++] = {height.Real(), hit};
        return hit;
    };
    for (int pass = 0; pass < kStackHeightProbes; ++pass) {
        if (found(a)) {
            a += 1;
        } else {
            a -= 1;
            if (a < 1) a = 1;
        }
    }
    self[v::a] = a;
}

// A support the region deactivation switched off is brought back with the column below it; a
// destroyed one ends the walk.
inline void StackKeepActive(txl::Instance self) {
    if (bi::instance_exists(self[v::mebelow]).Truthy()) return;
    Value n = self[v::mebelow];
    for (int hops = 0; n != kNoone && hops < kStackMostSupports; ++hops) {
        bi::instance_activate_object(n);
        n = bi::instance_exists(n).Truthy() ? Value(txl::Of(n)[v::mebelow]) : Value(kNoone);
    }
}

// Turns away from an overlapping enemy of the family (the walker's box less 4 pixels at its top
// and bottom, so the walker it stands on does not count), whatever that enemy's enemyturn; equal
// centres send the greater id right.
inline void StackTurnFrom(txl::Instance self, int32_t family) {
    const Value found = txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left,
                                                self.bbox_top + kStackFootRoom, self.bbox_right,
                                                self.bbox_bottom - kStackFootRoom, family, false, true);
    if (!found.Truthy()) return;
    txl::Instance them = txl::Of(found);
    if (!(them[v::vulnerable] < kUnstoppable)) return;
    const Value mine = (self.bbox_left + self.bbox_right) * 0.5;
    const Value theirs = (them.bbox_left + them.bbox_right) * 0.5;
    if (mine > theirs || (mine == theirs && self.id > them.id)) self.hspeed = bi::abs(self.hspeed);
    else self.hspeed = -bi::abs(self.hspeed);
}

// Shifts the walker a pixel at a time while the strip finds a solid. A strip still blocked after a
// whole body's width is no wall at its side (a ceiling low over a column, a walker walled in): the
// walker stays where it was rather than being carried along under it.
template <class Blocked>
void StackPushOut(txl::Instance self, int dx, Blocked blocked) {
    const Value start = self.x;
    const int most = (self.bbox_right - self.bbox_left).Int() + 1;
    for (int moved = 0; blocked(); ++moved) {
        if (moved == most) {
            self.x = start;
            return;
        }
        self.x += dx;
    }
}

// The wall ahead of the lowest walker, as tall as the column (14 pixels a walker, the lowest 4 left
// out for steps and slopes); turned, the walker is pushed out of what it overlaps.
inline void StackWallTurn(txl::Instance self) {
    L(1); if (StackRiding(self)) return;
    L(2); const Value a = self[v::a];
          const Value reach = self.bbox_bottom - a * kStackTurnPerWalker;
          bool wall = false;
          if (self.hspeed < 0)
              wall = txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left - 1, reach, self.bbox_left,
                                             self.bbox_bottom - kStackFootRoom, obj::obj_solid, true, false).Truthy();
          else if (self.hspeed > 0)
              wall = txl::CollisionRectangle(bi::collision_rectangle, self.bbox_right, reach, self.bbox_right + 1,
                                             self.bbox_bottom - kStackFootRoom, obj::obj_solid, true, false).Truthy();
    L(3); if (!wall) return;
          self.hspeed = -Value(self.hspeed);
          StackPushOut(self, 1, [&] {
              return txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left,
                                             self.bbox_bottom - a * kStackPushPerWalker, self.bbox_left,
                                             self.bbox_bottom - kStackFootRoom, obj::obj_solid, true, false).Truthy();
          });
          StackPushOut(self, -1, [&] {
              return txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left,
                                             self.bbox_top - a * kStackPushPerWalker, self.bbox_right,
                                             self.bbox_bottom - kStackFootRoom, obj::obj_solid, true, false).Truthy();
          });
}

// A rider takes its support's facing and place, 16 pixels above it; a support that is gone is
// forgotten and a rider at rest sets off toward the player at the drift speed. False: gone.
inline bool StackRide(txl::Instance self, double drift) {
    bi::instance_activate_object(self[v::mebelow]);
    if (bi::instance_exists(self[v::mebelow]).Truthy()) {
        txl::Instance below = txl::Of(self[v::mebelow]);
        self[v::xscale] = below[v::xscale];
        self.x = below.x;
        self.y = below.y - kStackRise;
        return true;
    }
    self[v::mebelow] = kNoone;
    if (self.hspeed == 0) self.hspeed = PlayerRightOf(self) ? drift : -drift;
    return false;
}

// Joins the walker under its feet: no fall of its own from now on.
inline void StackJoin(txl::Instance self, int32_t object) {
    self[v::mebelow] = StackSupportAt(self, object);
    self.vspeed = 0;
    self.gravity = 0;
}
}  // namespace walkers
