// The blowers of the windblown particles: invisible gusts that cross the visible area sideways and
// push in a turning direction. spawn_blower makes one; the step moves, replaces and aims them.
#include "Names.h"
#include "Windblown_Particles.h"
#include "Facade_Struct.h"
#include "Facade.h"

using txl::Instance;
using txl::Value;

// spawn_blower(minx, maxx, miny, maxy): a new blower just outside the edge it starts from.
TXL_SCRIPT(_effect_windblown_particles_spawn_blower) {
    L(1); const Value minx = argument[0], maxx = argument[1], miny = argument[2], maxy = argument[3];
          const Value w = maxx - minx;
    // Speed and size are fractions of the area's width: with minx 0, maxx 400 and a drawn speed of
    // 0.5, velx is 200 per unit of dt.
    L(2); const Value velx = w * bi::random_range({self[v::param_blower_speed_min], self[v::param_blower_speed_max]});
          const Value posy = bi::random_range({miny, maxy});
          const Value size = w * bi::random_range({self[v::param_blower_size_min], self[v::param_blower_size_max]});
          // The parameters are in degrees, so 90 becomes half of kHalfTurn.
          const Value rotspeed = bi::random_range({self[v::param_blower_rot_speed_min] / 180 * windblown::kHalfTurn,
                                                   self[v::param_blower_rot_speed_max] / 180 *
                                                       windblown::kHalfTurn});
          const Value rot = bi::random_range({0, windblown::kTurn});
          const Value force = bi::random_range({self[v::param_blower_force_min], self[v::param_blower_force_max]});
          const Value blower = txl::NewStruct();
          Instance b = txl::AsInstance(blower);
          b[v::velx] = velx;
          b[v::posy] = posy;
          b[v::size] = size;
          b[v::rotspeed] = rotspeed;
          b[v::rot] = rot;
          b[v::force] = force;
    L(3); if (bi::random(100) < 50) b[v::velx] = -b[v::velx].Get();
    // Must follow the sign flip, which decides the starting edge. With an area from 0 to 400 and
    // size 40, a rightward blower starts at -40 and a leftward one at 440.
    L(4); b[v::posx] = b[v::velx] < 0 ? maxx + size : minx - size;
    L(5); return blower;
}

namespace windblown {

namespace {
// Sideways a blower is gone only past the edge it moves to; above and below, past either.
bool HasLeft(Instance b, const Value& minx, const Value& maxx, const Value& miny, const Value& maxy) {
    // Testing the starting edge too would make a blower count as gone while still on its way in.
    const Value posx = b[v::posx], posy = b[v::posy], size = b[v::size], velx = b[v::velx];
    return (velx < 0 && posx + size < minx) || (velx > 0 && posx - size > maxx) || (posy + size < miny) ||
           (posy - size > maxy);
}
}  // namespace

void UpdateBlowers(Instance self, const Value& minx, const Value& maxx, const Value& miny, const Value& maxy,
                   const Value& dt, const Value& vvx) {
    // Rounded down to a whole count: 2.7 keeps two blowers.
    const Value target = bi::floor(self[v::param_num_blowers]);
    L(1); if (self[v::num_blowers] < target) {
              // The array only grows. num_blowers, not the array's length, says how many slots are
              // live.
              if (bi::array_length(self[v::blowers]) < target) bi::array_resize({self[v::blowers], target});
              for (Value i = self[v::num_blowers]; i < target; ++i)
                  self[v::blowers][i] = scr::_effect_windblown_particles_spawn_blower({minx, maxx, miny, maxy});
              self[v::num_blowers] = target;
          }
    // No increment in the header, because a removal must look at the same slot again.
    L(2); for (Value i = 0; i < self[v::num_blowers];) {
              Instance b = txl::AsInstance(self[v::blowers][i]);
              // A positive vvx, scaled, pushes the blower towards lower x; velx itself is
              // unchanged, so HasLeft still judges by the blower's own direction.
              b[v::posx] += (b[v::velx] - vvx * self[v::param_blower_camvec_scale]) * dt;
              b[v::rot] += b[v::rotspeed] * dt;
              const bool left = HasLeft(b, minx, maxx, miny, maxy);
              // Surplus blowers finish their crossing before being dropped. With five live, a
              // target of 4 and slot 1 gone, slot 4 is copied into slot 1, the count becomes 4,
              // and slot 1 is handled again so the moved blower still gets its step.
              if (left && self[v::num_blowers] > target) {
                  self[v::blowers][i] = self[v::blowers][self[v::num_blowers] - 1];
                  self[v::num_blowers] -= 1;
                  continue;
              }
              if (left) self[v::blowers][i] = scr::_effect_windblown_particles_spawn_blower({minx, maxx, miny, maxy});
              ++i;
          }
    // A separate pass after the moves, since a blower spawned above has no vecx or vecy until it
    // is aimed here.
    L(3); for (Value i = 0; i < self[v::num_blowers]; ++i) {
              Instance b = txl::AsInstance(self[v::blowers][i]);
              // The push has length force: rot 0 gives (0, force), a quarter turn gives (force,
              // 0).
              b[v::vecx] = bi::sin(b[v::rot]) * b[v::force];
              b[v::vecy] = bi::cos(b[v::rot]) * b[v::force];
          }
}

}  // namespace windblown
