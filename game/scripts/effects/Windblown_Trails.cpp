// The trails of the windblown particles: a ring of a particle's recent positions, each with the two
// edge points that give the ribbon its width, all in one array (windblown::TrailValue). spawn_trail
// makes one, add_trail_segment feeds it the particle's position, update_trails drops what has
// expired.
#include <cmath>

#include "Names.h"
#include "Windblown_Particles.h"
#include "Facade_Struct.h"
#include "Facade.h"

using txl::Instance;
using txl::Value;

namespace {
using windblown::PointIndex;

// Slot s gets centre (x, y), the edge points given and the effect's frame as its stamp.
void WritePoint(Instance self, Instance tr, double s, const Value& x, const Value& y, const Value& x1,
                const Value& y1, const Value& x2, const Value& y2) {
    windblown::WriteSlot(tr[v::points], s, windblown::kPosX, {x, y, x1, y1, x2, y2, self[v::frame].Get()});
}

// The trail at index i leaves the list: the last live one takes its place.
void RemoveTrail(Instance self, const Value& i) {
    self[v::trails][i] = self[v::trails][self[v::num_trails] - 1];
    self[v::num_trails] -= 1;
}
}  // namespace

// spawn_trail(lifetime in seconds, particle size in pixels): a new trail with no points, stored
// in the effect's list.
TXL_SCRIPT(_effect_windblown_particles_spawn_trail) {
    L(1); if (bi::array_length(self[v::trails]) <= self[v::num_trails])
              bi::array_resize({self[v::trails], self[v::num_trails] + 1});
    L(2); const Value lifetime = argument[0] * bi::game_get_speed(0);
    L(3); const Value slots = bi::ceil(lifetime) + 1;
    L(4); const Value halfwidth =
              bi::random_range({self[v::param_trail_thickness_min], self[v::param_trail_thickness_max]}) * argument[1] * 0.5;
    L(5); const Value trail = txl::NewStruct();
          Instance tr = txl::AsInstance(trail);
          tr[v::tail_segment] = 0;
          tr[v::head_segment] = 0;
          tr[v::lifetime] = lifetime;
          tr[v::total_num_segs] = slots;
          tr[v::halfwidth] = halfwidth;
          tr[v::num_segs] = 0;
    L(6); tr[v::points] = bi::array_create({slots * windblown::kPointValues, 0});
    L(7); tr[v::alphascale] = 1;
    L(8); const Value m = bi::random_range({0, 1});
    L(9); tr[v::cols] = bi::array_create(4);
          for (int k = 0; k < 4; ++k) tr[v::cols][k] = bi::merge_colour({self[v::trail_col][k], self[v::trail_col_alt][k], m});
    L(10); tr[v::alphas] = bi::array_create(4);
           for (int k = 0; k < 4; ++k) tr[v::alphas][k] = bi::lerp({self[v::trail_alpha][k], self[v::trail_alpha_alt][k], m});
    L(11); self[v::trails][self[v::num_trails]] = trail;
           self[v::num_trails] += 1;
           return trail;
}

// add_trail_segment(trail, x, y): the live head moves to (x, y); a new fixed point is laid once the
// particle is far enough from the last one.
TXL_SCRIPT(_effect_windblown_particles_add_trail_segment) {
    L(1); Instance tr = txl::AsInstance(argument[0]);
          const Value x = argument[1], y = argument[2];
          const Value n = tr[v::total_num_segs];
          if (n < 2) {
              bi::show_debug_message("Trail has less than two segments and is unusable.");
              return Value();
          }
    L(2); if (tr[v::num_segs] == 0) {
              Value i = tr[v::head_segment];
              WritePoint(self, tr, i.Real(), x, y, 0, 0, 0, 0);
              i = (i + 1) % n;
              WritePoint(self, tr, i.Real(), x, y, 0, 0, 0, 0);
              tr[v::head_segment] = (i + 1) % n;
              tr[v::num_segs] = 2;
              return Value();
          }
    L(3); const windblown::Numbers num = windblown::Numbers::Current();
          const double segs = n.Real(), px = x.Real(), py = y.Real(), head = windblown::NumberOf(tr[v::head_segment]);
          const txl::Member points = tr[v::points];
          const double h = windblown::Mod(head + segs - 1, segs);
          const double p = windblown::Mod(h + segs - 1, segs);
          const double lastx = windblown::ElementOf(points, PointIndex(p, windblown::kPosX));
          const double lasty = windblown::ElementOf(points, PointIndex(p, windblown::kPosY));
          const double dx = px - lastx, dy = py - lasty;
          const double squared = dx * dx + dy * dy;
          const double halfwidth = windblown::NumberOf(tr[v::halfwidth]);
          double nx = halfwidth, ny = 0;
          if (num.Greater(squared, 0)) {
              const double length = windblown::Sqrt(squared);
              nx = -(dy / length) * halfwidth;
              ny = (dx / length) * halfwidth;
          }
          // The live head: the particle's place, its edge points across the last step, its stamp.
          WritePoint(self, tr, h, x, y, px - nx, py - ny, px + nx, py + ny);
          const double count = windblown::NumberOf(tr[v::num_segs]);
          if (num.Equal(count, 2))  // the first fixed point still takes the head's direction
              windblown::WriteSlot(points, p, windblown::kPt1X, {lastx - nx, lasty - ny, lastx + nx, lasty + ny});
          if (num.Compare(squared, windblown::NumberOf(self[v::trail_min_segment_length_sq])) >= 0) {
              WritePoint(self, tr, head, x, y, px - nx, py - ny, px + nx, py + ny);
              const double next = windblown::Mod(head + 1, segs), tail = windblown::NumberOf(tr[v::tail_segment]);
              tr[v::head_segment].Set(next);
              if (num.Equal(next, tail)) tr[v::tail_segment].Set(windblown::Mod(tail + 1, segs));
              else tr[v::num_segs].Set(count + 1);
          }
    return Value();
}

// update_trails(): expired points leave the tails; a trail whose live head has expired, or that
// holds no points, leaves the list.
TXL_SCRIPT(_effect_windblown_particles_update_trails) {
    const windblown::Numbers num = windblown::Numbers::Current();
    const double frame = windblown::NumberOf(self[v::frame]);
    L(1); const txl::MemberCells lists = windblown::kListMembers.Of(self);
          for (double i = 0; num.Less(i, lists.Number(windblown::kNumTrails));) {
              Instance tr = lists.ObjectAt(windblown::kTrails, i);
              const double cutoff = frame - windblown::NumberOf(tr[v::lifetime]);
              const double n = windblown::NumberOf(tr[v::total_num_segs]), head = windblown::NumberOf(tr[v::head_segment]);
              double t = windblown::NumberOf(tr[v::tail_segment]);
    L(2);     if (num.Equal(head, t)) {
                  RemoveTrail(self, i);
                  continue;
              }
    L(3);     double segs = windblown::NumberOf(tr[v::num_segs]);
              const txl::Member points = tr[v::points];
              auto stamp = [&](double slot) { return windblown::ElementOf(points, PointIndex(slot, windblown::kStamp)); };
              for (double k = windblown::NextSlot(t, n); !num.Equal(k, head) && num.Less(stamp(k), cutoff);
                   k = windblown::NextSlot(k, n)) {
                  t = k;
                  segs -= 1;
              }
              tr[v::num_segs].Set(segs);
              const double last = windblown::Mod(head + n - 1, n);
              if (num.Less(stamp(last), cutoff)) {
                  RemoveTrail(self, i);
                  continue;
              }
              tr[v::tail_segment].Set(t);
              ++i;
          }
    return Value();
}
