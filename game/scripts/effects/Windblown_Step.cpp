// The simulation step of the windblown particles: the visible area and its speed, the force grid
// that follows it, the blowers, the spawn regions around it, and the particle passes.
#include <cmath>
#include <vector>

#include "Names.h"
#include "Windblown_Particles.h"
#include "Facade_Struct.h"
#include "Facade.h"

using txl::Instance;
using txl::Value;
using txl::VariableName;

namespace {

struct Area {
    Value minx = 0, maxx = 0, miny = 0, maxy = 0;
};

// The bounding box of the visible views' cameras, or the room with views off; (0, 0, 0, 0) when no
// view is visible.
Area VisibleArea() {
    Area a;
    if (!txl::BuiltinGlobal(v::view_enabled).Truthy()) {
        a.maxx = txl::BuiltinGlobal(v::room_width);
        a.maxy = txl::BuiltinGlobal(v::room_height);
        return a;
    }
    bool first = true;
    for (int view = 0; view < 8; ++view) {
        if (!bi::view_get_visible(view).Truthy()) continue;
        const Value camera = bi::view_get_camera(view);
        const Value x = bi::camera_get_view_x(camera), y = bi::camera_get_view_y(camera);
        const Value right = x + bi::camera_get_view_width(camera), bottom = y + bi::camera_get_view_height(camera);
        if (first || x < a.minx) a.minx = x;
        if (first || y < a.miny) a.miny = y;
        if (first || right > a.maxx) a.maxx = right;
        if (first || bottom > a.maxy) a.maxy = bottom;
        first = false;
    }
    return a;
}

// The values the step divides by or takes a remainder by: a visible area of no size, a grid no
// wider than its margins, a negative update skip or a game speed of 0 or less would give infinite
// cells, an empty grid or a remainder by 0. Such a step is skipped, the state left as it was.
bool Steppable(Instance self, const Area& a, const Value& speed) {
    const Value inner = 2 * self[v::grid_margin];
    return speed > 0 && a.maxx - a.minx > 0 && a.maxy - a.miny > 0 &&
           bi::floor(self[v::param_force_grid_sizex]) > inner && bi::floor(self[v::param_force_grid_sizey]) > inner &&
           bi::floor(self[v::param_particle_update_skip] + 1) >= 1 &&
           std::isfinite(self[v::param_particle_update_skip].Get().Real());
}

// The grid's ring offset and centre on one axis after the view centre c has moved.
void Scroll(Instance self, const VariableName& offset, const VariableName& centre, const VariableName& size,
            const Value& c, const Value& cell) {
    const Value d = bi::floor((c - self[centre]) / cell);
    if (d > 0) {
        self[offset] = (self[offset] + d) % self[size];
        self[centre] += d * cell;
    } else if (d < 0) {
        const Value t = (-d) % self[size];
        self[offset] = (self[offset] + self[size] - t) % self[size];
        self[centre] += d * cell;
    }
}

// What the force grid takes of a blower, read once a step.
struct Blower {
    double posx, posy, size, vecx, vecy;
};

std::vector<Blower> BlowersOf(Instance self) {
    std::vector<Blower> blowers;
    for (Value b = 0; b < self[v::num_blowers]; ++b) {
        Instance bl = txl::AsInstance(self[v::blowers][b]);
        blowers.push_back({windblown::NumberOf(bl[v::posx]), windblown::NumberOf(bl[v::posy]),
                           windblown::NumberOf(bl[v::size]), windblown::NumberOf(bl[v::vecx]),
                           windblown::NumberOf(bl[v::vecy])});
    }
    return blowers;
}

// What every particle pass of one step shares.
struct Pass {
    Area area;
    windblown::ForceGrid grid;
    Value dt, speed, cx, cy, vvx, vvy, radius;
    Value x0, x1, y0, y1, weights;  // the region edge arrays and weights
    Value X0, X3, Y0, Y3;           // the whole spawn rectangle
};

Value NewParticle(const Pass& s, bool spawnAll) {
    if (spawnAll)
        return scr::_effect_windblown_particles_setup_particle(
            {s.X0, s.X3, s.Y0, s.Y3, 0, s.cx, s.cy, s.vvx, s.vvy, s.speed, true});
    return scr::_effect_windblown_particles_setup_particle(
        {s.x0, s.x1, s.y0, s.y1, s.weights, s.cx, s.cy, s.vvx, s.vvy, s.speed, false});
}

// The numbers of one particle pass, read once: every particle is then read once, moved in plain
// numbers and written back.
struct Motion {
    windblown::Numbers n;
    windblown::ForceField field;
    double dt, vvx, vvy, radius, minx, maxx, miny, maxy, gravity, k, frame;  // gravity: its speed in a pass
};

// What a pass reads and writes of one particle.
struct Particle {
    Instance p;
    txl::MemberCells m;
    double posx, posy, velx, vely, rot, rotspeed;
    explicit Particle(Instance record)
        : p(record), m(windblown::kParticleMembers.Of(record)), posx(m.Number(windblown::kPartPosX)),
          posy(m.Number(windblown::kPartPosY)), velx(m.Number(windblown::kPartVelX)), vely(m.Number(windblown::kPartVelY)),
          rot(m.Number(windblown::kPartRot)), rotspeed(m.Number(windblown::kPartRotSpeed)) {}
    // Moves on by the velocity: the last position is where it was.
    void Advance(double dt) {
        m.Set(windblown::kPartLastPosX, posx);
        m.Set(windblown::kPartLastPosY, posy);
        posx += velx * dt;
        posy += vely * dt;
        m.Set(windblown::kPartPosX, posx);
        m.Set(windblown::kPartPosY, posy);
    }
    void FeedTrailAndTurn(double dt) {
        const Value trail = m.Get(windblown::kPartTrail);
        if (!trail.IsUndefined()) scr::_effect_windblown_particles_add_trail_segment({trail, posx, posy});
        rot += rotspeed * dt;
        m.Set(windblown::kPartRot, rot);
    }
    // Forces, gravity and drag move it; true when it has then left the visible area moving away.
    bool FullUpdate(const Motion& mo) {
        double fx, fy;
        mo.field.At(posx, posy, mo.n, fx, fy);
        const double mass = m.Number(windblown::kPartMass);
        double vx = velx + fx / mass * mo.dt, vy = vely + fy / mass * mo.dt;
        vy += mo.gravity;
        double dx = mo.k * mass * vx * vx, dy = mo.k * mass * vy * vy;
        if (mo.n.Greater(vx, 0)) dx = -dx;
        if (mo.n.Greater(vy, 0)) dy = -dy;
        velx = vx + dx / mass * mo.dt;
        vely = vy + dy / mass * mo.dt;
        m.Set(windblown::kPartVelX, velx);
        m.Set(windblown::kPartVelY, vely);
        Advance(mo.dt);
        const double rx = velx - mo.vvx, ry = vely - mo.vvy;
        const windblown::Numbers& n = mo.n;
        return (n.Less(rx, 0) && n.Less(posx + mo.radius, mo.minx)) || (n.Greater(rx, 0) && n.Greater(posx - mo.radius, mo.maxx)) ||
               (n.Less(ry, 0) && n.Less(posy + mo.radius, mo.miny)) || (n.Greater(ry, 0) && n.Greater(posy - mo.radius, mo.maxy));
    }
};

void ParticlePass(Instance self, Pass& s) {
    L(1); scr::_effect_windblown_particles_update_trails();
    L(2); const bool spawnAll = self[v::frame] == 0 && self[v::param_particle_spawn_all_at_start] != 0;
    L(3); const Value target = bi::floor(self[v::param_num_particles]);
          if (self[v::num_particles] < target) {
              Value n = target;
              if (self[v::param_particle_spawn_time] > 0 && !spawnAll) {
                  self[v::time_since_last_particle] += s.dt;
                  const Value interval = self[v::param_particle_spawn_time] / 1000;
                  // Whole intervals by a plain floor, the rest kept as the floating-point remainder
                  // (never below 0): six passes of 1/60 s add up to a hair under 0.1 s, so the
                  // first particle of 100 ms comes in the seventh.
                  const Value due = bi::floor(self[v::time_since_last_particle] / interval);
                  n = bi::min({target, self[v::num_particles] + due});
                  self[v::time_since_last_particle] = self[v::time_since_last_particle] % interval;
              }
              if (bi::array_length(self[v::particles]) < n) bi::array_resize({self[v::particles], n});
              for (Value i = self[v::num_particles]; i < n; ++i) self[v::particles][i] = NewParticle(s, spawnAll);
              self[v::num_particles] = n;
          }
    L(4); const Value k = self[v::air_density] * self[v::param_dragcoeff] * 0.5;
          const Value skip = bi::floor(self[v::param_particle_update_skip] + 1);
          const Motion m{windblown::Numbers::Current(), windblown::ForceField(self, s.grid), s.dt.Real(), s.vvx.Real(),
                         s.vvy.Real(), s.radius.Real(), s.area.minx.Real(), s.area.maxx.Real(), s.area.miny.Real(),
                         s.area.maxy.Real(), (self[v::param_grav_accel] * s.dt).Real(), k.Real(),
                         windblown::NumberOf(self[v::frame])};
          const double every = skip.Real();
    L(5); const txl::MemberCells lists = windblown::kListMembers.Of(self);
          for (double i = 0; m.n.Less(i, lists.Number(windblown::kNumParticles));) {
              Particle p(lists.ObjectAt(windblown::kParticles, i));
              bool dead = m.n.Compare(p.m.Number(windblown::kPartSpawnFrame) + p.m.Number(windblown::kPartLifetime),
                                      m.frame) <= 0;
              if (!dead && !m.n.Equal(windblown::Mod(m.frame + i, every), 0)) {
                  p.Advance(m.dt);
                  p.FeedTrailAndTurn(m.dt);
                  ++i;
                  continue;
              }
              if (!dead) dead = p.FullUpdate(m);
              if (dead && self[v::num_particles] > target) {
                  self[v::particles][i] = self[v::particles][self[v::num_particles] - 1];
                  self[v::num_particles] -= 1;
              } else if (dead) {
                  self[v::particles][i] = NewParticle(s, spawnAll);
                  ++i;
              } else {
                  p.FeedTrailAndTurn(m.dt);
                  ++i;
              }
          }
    L(6); self[v::frame] += 1;
}

}  // namespace

namespace windblown {

ForceField::ForceField(Instance self, const ForceGrid& g)
    : m_grid(self[v::force_grid]), m_sx(NumberOf(self[v::force_grid_sizex])), m_sy(NumberOf(self[v::force_grid_sizey])),
      m_offsetx(NumberOf(self[v::force_grid_offsetx])), m_offsety(NumberOf(self[v::force_grid_offsety])),
      m_gleft(g.gleft.Real()), m_gtop(g.gtop.Real()), m_cellw(g.cellw.Real()), m_cellh(g.cellh.Real()) {
    const double length = bi::array_length(m_grid).Real();
    if (length > 0) m_cells.resize(size_t(length));
    // The grid's own array, its cells read as numbers in one go.
    self[v::force_grid].ReadNumbers(0, int32_t(m_cells.size()), m_cells.data());
}

// A cell the ring names is read from the numbers; an index outside them takes the built-in's
// read, with its error.
double ForceField::Cell(double index) const {
    if (index >= 0 && index < double(m_cells.size())) return m_cells[size_t(index)];
    return bi::array_get({m_grid, index}).Real();
}

// The force at (x, y), bilinear between the four ring cells around it; outside the grid the ring
// repeats. The fractions are taken towards zero, so they are negative left of or above the grid.
void ForceField::At(double x, double y, const Numbers& n, double& fx, double& fy) const {
    const double u = (x - m_gleft) / m_cellw, w = (y - m_gtop) / m_cellh;
    const double fu = u - std::trunc(u), fv = w - std::trunc(w);
    double col = Mod(std::floor(u) + m_offsetx, m_sx);
    if (n.Less(col, 0)) col += m_sx;
    double row = Mod(std::floor(w) + m_offsety, m_sy);
    if (n.Less(row, 0)) row += m_sy;
    const double col1 = Mod(col + 1, m_sx), row1 = Mod(row + 1, m_sy);
    auto at = [&](double c, double r, int k) { return Cell(2 * (r * m_sx + c) + k); };
    for (int k = 0; k < 2; ++k) {
        const double f00 = at(col, row, k), f10 = at(col1, row, k), f01 = at(col, row1, k), f11 = at(col1, row1, k);
        const double top = f00 + (f10 - f00) * fu, bottom = f01 + (f11 - f01) * fu;
        (k == 0 ? fx : fy) = top + (bottom - top) * fv;
    }
}

Force ForceAt(Instance self, const ForceGrid& g, const Value& x, const Value& y) {
    double fx, fy;
    ForceField(self, g).At(x.Real(), y.Real(), Numbers::Current(), fx, fy);
    return {fx, fy};
}

}  // namespace windblown

// step(): one frame of the simulation, with every pass after a reset's warm-up.
TXL_SCRIPT(_effect_windblown_particles_step) {
    const Value speed = bi::game_get_speed(0);
    const Area a = VisibleArea();
    if (!Steppable(self, a, speed)) return Value();
    Pass s;
    s.area = a;
    s.speed = speed;
    L(1); s.dt = 1 / speed;
          scr::_effect_windblown_particles_update_colours();
    L(2); s.cx = (a.minx + a.maxx) / 2;
          s.cy = (a.miny + a.maxy) / 2;
          self[v::views_minx] = a.minx;
          self[v::views_maxx] = a.maxx;
          self[v::views_miny] = a.miny;
          self[v::views_maxy] = a.maxy;
          self[v::views_centrex] = s.cx;
          self[v::views_centrey] = s.cy;
    L(3); if (self[v::frame] == 0) {
              self[v::last_view_centrex] = s.cx;
              self[v::last_view_centrey] = s.cy;
          }
          s.vvx = (s.cx - self[v::last_view_centrex]) / s.dt;
          s.vvy = (s.cy - self[v::last_view_centrey]) / s.dt;
          self[v::last_view_centrex] = s.cx;
          self[v::last_view_centrey] = s.cy;
    L(4); const Value columns = bi::floor(self[v::param_force_grid_sizex]);
          const Value rows = bi::floor(self[v::param_force_grid_sizey]);
          windblown::ForceGrid& g = s.grid;
          g.cellw = (a.maxx - a.minx) / (columns - 2 * self[v::grid_margin]);
          g.cellh = (a.maxy - a.miny) / (rows - 2 * self[v::grid_margin]);
          if (columns != self[v::force_grid_sizex] || rows != self[v::force_grid_sizey]) {
              self[v::force_grid_sizex] = columns;
              self[v::force_grid_sizey] = rows;
              self[v::force_grid] = bi::array_create({2 * columns * rows, 0});
              self[v::force_grid_centrex] = s.cx;
              self[v::force_grid_centrey] = s.cy;
          }
          Scroll(self, v::force_grid_offsetx, v::force_grid_centrex, v::force_grid_sizex, s.cx, g.cellw);
          Scroll(self, v::force_grid_offsety, v::force_grid_centrey, v::force_grid_sizey, s.cy, g.cellh);
          g.gleft = self[v::force_grid_centrex] - self[v::force_grid_sizex] * g.cellw * 0.5;
          g.gtop = self[v::force_grid_centrey] - self[v::force_grid_sizey] * g.cellh * 0.5;
    L(5); windblown::UpdateBlowers(self, a.minx, a.maxx, a.miny, a.maxy, s.dt, s.vvx);
    L(6); const std::vector<Blower> blowers = BlowersOf(self);
          const Value windx = self[v::param_wind_vector_x], windy = self[v::param_wind_vector_y];
          const double gleft = g.gleft.Real(), gtop = g.gtop.Real(), cellw = g.cellw.Real(), cellh = g.cellh.Real();
          // The ring's size and offsets are numbers this step has just written (the columns and rows,
          // the scrolled offsets): the cells are walked and indexed in plain numbers.
          const windblown::Numbers n = windblown::Numbers::Current();
          const double sizex = windblown::NumberOf(self[v::force_grid_sizex]), sizey = windblown::NumberOf(self[v::force_grid_sizey]);
          const double offx = windblown::NumberOf(self[v::force_grid_offsetx]), offy = windblown::NumberOf(self[v::force_grid_offsety]);
          const txl::Member grid = self[v::force_grid];
          for (double gy = sizey - 1; n.Compare(gy, 0) >= 0; --gy)
              for (double gx = 0; n.Less(gx, sizex); ++gx) {
                  const double sx = gleft + gx * cellw, sy = gtop + gy * cellh;
                  double fx = windx.Real(), fy = windy.Real();
                  bool reached = false;
                  for (const Blower& bl : blowers) {
                      const double ddx = bl.posx - sx, ddy = bl.posy - sy;
                      const double d2 = ddx * ddx + ddy * ddy;
                      if (d2 < bl.size * bl.size) {
                          const double w = 1 - std::sqrt(d2) / bl.size;
                          fx += bl.vecx * w;
                          fy += bl.vecy * w;
                          reached = true;
                      }
                  }
                  // A cell no blower reaches holds the wind itself, as it was given.
                  const double col = windblown::Mod(gx + offx, sizex), row = windblown::Mod(gy + offy, sizey);
                  const double at = 2 * (row * sizex + col);
                  grid[at] = reached ? Value(fx) : windx;
                  grid[at + 1] = reached ? Value(fy) : windy;
              }
    L(7); self[v::trail_min_segment_length_sq] = self[v::param_trail_min_segment_length] * self[v::param_trail_min_segment_length];
          windblown::SpriteSize(self);
          const Value heaviest = bi::max({self[v::param_particle_mass_min], self[v::param_particle_mass_max]});
          self[v::particle_scale_compensation] = heaviest != 0 ? 1 / heaviest : Value(1);
          s.radius = bi::max({self[v::sprwidth], self[v::sprheight]}) *
                     bi::max({self[v::param_particle_start_sprite_scale], self[v::param_particle_end_sprite_scale]});
          const Value b = bi::max({0.001, self[v::param_particle_spawn_border_prop]});
          const Value bw = (a.maxx - a.minx) * b, bh = (a.maxy - a.miny) * b;
    L(8); s.X0 = a.minx - bw - s.radius;
          const Value X1 = a.minx - s.radius, X2 = a.maxx + s.radius;
          s.X3 = a.maxx + bw + s.radius;
          s.Y0 = a.miny - bh - s.radius;
          const Value Y1 = a.miny - s.radius, Y2 = a.maxy + s.radius;
          s.Y3 = a.maxy + bh + s.radius;
          const Value cols[][2] = {{s.X0, X1}, {X1, X2}, {X2, s.X3}, {s.X0, X1}, {X2, s.X3}, {s.X0, X1}, {X1, X2}, {X2, s.X3}};
          const Value rowsOf[][2] = {{s.Y0, Y1}, {s.Y0, Y1}, {s.Y0, Y1}, {Y1, Y2}, {Y1, Y2}, {Y2, s.Y3}, {Y2, s.Y3}, {Y2, s.Y3}};
          s.x0 = bi::array_create(8);
          s.x1 = bi::array_create(8);
          s.y0 = bi::array_create(8);
          s.y1 = bi::array_create(8);
          s.weights = bi::array_create(8);
          Value total = 0;
          for (int r = 0; r < 8; ++r) {
              bi::array_set({s.x0, r, cols[r][0]});
              bi::array_set({s.x1, r, cols[r][1]});
              bi::array_set({s.y0, r, rowsOf[r][0]});
              bi::array_set({s.y1, r, rowsOf[r][1]});
              total += (cols[r][1] - cols[r][0]) * (rowsOf[r][1] - rowsOf[r][0]);
          }
          for (int r = 0; r < 8; ++r)
              bi::array_set({s.weights, r, (cols[r][1] - cols[r][0]) * (rowsOf[r][1] - rowsOf[r][0]) / total});
    L(9); do {
              ParticlePass(self, s);
          } while (self[v::frame] <= self[v::param_warmup_frames]);
    return Value();
}
