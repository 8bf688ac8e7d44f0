// The particle record of the windblown particles: setup_particle draws a new particle's motion,
// looks and life, places it in the band around the visible area (or anywhere at a spawn-all start),
// and may give it a trail. The step stores what it returns.
#include "Names.h"
#include "Facade_Struct.h"
#include "Facade.h"

using txl::Instance;
using txl::Value;

namespace {
// The full update divides force and drag by the mass, so a draw of zero or less is raised to this
// floor.
constexpr double kMassFloor = 0.00001;

Value Edge(const Value& edges, int i) { return bi::array_get({edges, i}); }
}  // namespace

// setup_particle(x0, x1, y0, y1, weights, centrex, centrey, vvx, vvy, speed, spawn_all).
TXL_SCRIPT(_effect_windblown_particles_setup_particle) {
    // With spawn_all false these are arrays of eight, one entry per region around the view; with
    // it true the four bounds are plain numbers and weights is never read.
    const Value x0 = argument[0], x1 = argument[1], y0 = argument[2], y1 = argument[3], weights = argument[4];
    const Value centrex = argument[5], centrey = argument[6], vvx = argument[7], vvy = argument[8];
    const Value speed = argument[9];
    L(1); const Value m = bi::random_range({self[v::param_particle_mass_min], self[v::param_particle_mass_max]});
          const Value vx = bi::random_range({self[v::param_particle_initial_velocity_range_x_min],
                                             self[v::param_particle_initial_velocity_range_x_max]});
          const Value vy = bi::random_range({self[v::param_particle_initial_velocity_range_y_min],
                                             self[v::param_particle_initial_velocity_range_y_max]});
          const Value rot = bi::random_range({self[v::param_particle_initial_rotation_min],
                                              self[v::param_particle_initial_rotation_max]});
          const Value rotspeed =
              bi::random_range({self[v::param_particle_rot_speed_min], self[v::param_particle_rot_speed_max]});
          // Both ends are inclusive, hence the minus 1: a sprite of 4 images gives 0 to 3.
          const Value subimage = bi::irandom_range({0, bi::sprite_get_number(self[v::param_sprite]) - 1});
          const Value mass = bi::max({m, kMassFloor});
          // Seconds become frames, as the pass compares spawnframe + lifetime with the frame
          // counter: 2 s at speed 60 live 120 frames.
          const Value life =
              bi::random_range({self[v::param_particle_lifetime_min], self[v::param_particle_lifetime_max]}) * speed;
          const Value particle = txl::NewStruct();
          Instance p = txl::AsInstance(particle);
          p[v::velx] = vx;
          p[v::vely] = vy;
          p[v::rot] = rot;
          p[v::rotspeed] = rotspeed;
          p[v::subimage] = subimage;
          p[v::mass] = mass;
          p[v::lifetime] = life;
          p[v::spawnframe] = self[v::frame].Get();
    if (argument[10].Truthy()) {
    L(2);     p[v::posx] = bi::random_range({x0, x1});
              p[v::posy] = bi::random_range({y0, y1});
              p[v::lastposx] = p[v::posx].Get();
              p[v::lastposy] = p[v::posy].Get();
    } else {
    // The weights are area shares that sum to 1, so larger regions are picked more often. With
    // weights 0.1 and 0.2 first, r = 0.25 falls to 0.15, then to -0.05, and region 1 is taken. The
    // bound on i keeps the index within the eight entries if rounding leaves r above 0.
    L(3);     Value r = bi::random_range({0, 0.9999});
              int i = 0;
              r -= bi::array_get({weights, 0});
              while (r > 0 && i < 7) {
                  ++i;
                  r -= bi::array_get({weights, i});
              }
    L(4);     p[v::posx] = bi::random_range({Edge(x0, i), Edge(x1, i)});
              p[v::posy] = bi::random_range({Edge(y0, i), Edge(y1, i)});
              p[v::lastposx] = p[v::posx].Get();
              p[v::lastposy] = p[v::posy].Get();
    // Velocity is taken relative to the view. A particle beyond one side and moving further away
    // would be dropped by the next full update unseen, so it is mirrored through the centre: with
    // centrex 500, posx -20 becomes 1020.
    L(5);     const Value dvx = vx - vvx, dvy = vy - vvy;
              const Value posx = p[v::posx], posy = p[v::posy];
              if ((posx - Edge(x1, 0) < 0 && dvx < 0) || (posx - Edge(x0, 2) > 0 && dvx > 0))
                  p[v::posx] = centrex + (centrex - posx);
              // Region 0 ends at the view's upper limit and region 5 starts at its lower one, both
              // widened by the particle radius.
              if ((posy - Edge(y1, 0) < 0 && dvy < 0) || (posy - Edge(y0, 5) > 0 && dvy > 0))
                  p[v::posy] = centrey + (centrey - posy);
    }
    // One t blends all four colours and alphas, so they stay matched.
    L(6); const Value t = bi::random_range({0, 1});
          p[v::cols] = bi::array_create(4);
          p[v::alphas] = bi::array_create(4);
          for (int k = 0; k < 4; ++k)
              p[v::cols][k] = bi::merge_colour({self[v::particle_col][k], self[v::particle_col_alt][k], t});
          for (int k = 0; k < 4; ++k)
              p[v::alphas][k] = bi::lerp({self[v::particle_alpha][k], self[v::particle_alpha_alt][k], t});
    // The chance is a percentage; at 0 the difference is never negative, so no trail is made.
    L(7); if (bi::random(100) - self[v::param_trail_chance] < -0.00001) {
              const Value size = bi::min({self[v::sprwidth], self[v::sprheight]}) * mass *
                                 self[v::param_particle_start_sprite_scale] * self[v::particle_scale_compensation];
              p[v::trail] = scr::_effect_windblown_particles_spawn_trail(
                  {bi::random_range({self[v::param_trail_lifetime_min], self[v::param_trail_lifetime_max]}), size});
              // The trail is still empty, so this lays its first two points; it must follow the
              // mirroring, or the ribbon would start on the wrong side.
              scr::_effect_windblown_particles_add_trail_segment({p[v::trail].Get(), p[v::posx].Get(), p[v::posy].Get()});
          } else {
              // The pass tests for undefined before it feeds a trail.
              p[v::trail] = Value();
          }
    L(8); return particle;
}
