// The drawing of the windblown particles, done in layer_end: the trails as ribbons, the particles
// over them as sprites, and on request the force grid and the blowers as arrows.
#include "Names.h"
#include "Windblown_Particles.h"
#include "Facade_Struct.h"
#include "Facade.h"

using txl::Instance;
using txl::Value;

namespace {

constexpr int kDrawEvent = 8;
constexpr int kTriangleList = 4;
constexpr int kTriangleStrip = 5;
constexpr double kArrowHead = 10;
constexpr int kWhite = 0xFFFFFF;
constexpr int kYellow = 0x00FFFF;

// The age fraction of something stamped at `stamp` that lives `lifetime` passes; a lifetime of 0
// gives infinity, which the clamp turns into 1.
Value AgeFraction(Instance self, const Value& stamp, const Value& lifetime) {
    return bi::clamp({(self[v::frame] - stamp) / lifetime, 0, 1});
}

// One trail point: its two edge points, its colour and alpha.
struct TrailPoint {
    Value x1, y1, x2, y2, colour, alpha;
};

TrailPoint PointAt(Instance self, Instance tr, const Value& s) {
    const windblown::GradientColour c =
        windblown::GradientAt(self[v::trail_col_pos], self[v::trail_col_dist], tr[v::cols], tr[v::alphas],
                              AgeFraction(self, tr[v::frame][s], tr[v::lifetime]));
    return {tr[v::pt1_posx][s], tr[v::pt1_posy][s], tr[v::pt2_posx][s], tr[v::pt2_posy][s], c.colour,
            c.alpha * tr[v::alphascale]};
}

void Vertex(const Value& x, const Value& y, const TrailPoint& p) { bi::draw_vertex_colour({x, y, p.colour, p.alpha}); }

void Arrow(const Value& cx, const Value& cy, const Value& fx, const Value& fy) {
    bi::draw_arrow({cx - fx / 2, cy - fy / 2, cx + fx / 2, cy + fy / 2, kArrowHead});
}

}  // namespace

// draw_trails(): every trail of two points or more, oldest point first, fading along its length.
TXL_SCRIPT(_effect_windblown_particles_draw_trails) {
    L(1); bi::gpu_set_blendmode_ext({self[v::param_trail_src_blend], self[v::param_trail_dest_blend]});
    L(2); for (Value i = 0; i < self[v::num_trails]; ++i) {
              Instance tr = txl::AsInstance(self[v::trails][i]);
              if (tr[v::num_segs] < 2) continue;
              const Value n = tr[v::total_num_segs], head = tr[v::head_segment];
              if (!self[v::trails_use_trilists].Get().Truthy()) {
                  bi::draw_primitive_begin(kTriangleStrip);
                  for (Value s = tr[v::tail_segment]; s != head; s = (s + 1) % n) {
                      const TrailPoint p = PointAt(self, tr, s);
                      Vertex(p.x1, p.y1, p);
                      Vertex(p.x2, p.y2, p);
                  }
                  bi::draw_primitive_end();
                  continue;
              }
              bi::draw_primitive_begin(kTriangleList);
              TrailPoint prev = PointAt(self, tr, tr[v::tail_segment]);
              for (Value s = (tr[v::tail_segment] + 1) % n; s != head; s = (s + 1) % n) {
                  const TrailPoint cur = PointAt(self, tr, s);
                  Vertex(prev.x1, prev.y1, prev);
                  Vertex(prev.x2, prev.y2, prev);
                  Vertex(cur.x1, cur.y1, cur);
                  Vertex(cur.x1, cur.y1, cur);
                  Vertex(prev.x2, prev.y2, prev);
                  Vertex(cur.x2, cur.y2, cur);
                  prev = cur;
              }
              bi::draw_primitive_end();
          }
    return Value();
}

// draw_particles(): every live particle as its sprite, coloured, faded and scaled by its age; its
// trail takes its alpha.
TXL_SCRIPT(_effect_windblown_particles_draw_particles) {
    L(1); bi::gpu_set_blendmode_ext({self[v::param_particle_src_blend], self[v::param_particle_dest_blend]});
    L(2); for (Value index = 0; index < self[v::num_particles]; ++index) {
              Instance p = txl::AsInstance(self[v::particles][index]);
              const Value a = AgeFraction(self, p[v::spawnframe], p[v::lifetime]);
              const windblown::GradientColour c =
                  windblown::GradientAt(self[v::particle_col_pos], self[v::particle_col_dist], p[v::cols], p[v::alphas], a);
              if (!p[v::trail].Get().IsUndefined()) txl::AsInstance(p[v::trail])[v::alphascale] = c.alpha;
              if (self[v::param_trails_only] != 0) continue;
              Value angle = 0;
              if (self[v::param_particle_align_vel] > 0 && p[v::lastposx] != p[v::posx] && p[v::lastposy] != p[v::posy]) {
                  const Value dx = p[v::posx] - p[v::lastposx];
                  Value dy = p[v::posy] - p[v::lastposy];
                  dy = dy / bi::sqrt(dx * dx + dy * dy);
                  angle = bi::arccos(-dy) / windblown::kHalfTurn * 180;
                  if (dx > 0) angle = -angle;
              }
              const Value s = p[v::mass] * self[v::particle_scale_compensation] *
                              bi::lerp({self[v::param_particle_start_sprite_scale], self[v::param_particle_end_sprite_scale], a});
              bi::draw_sprite_ext({self[v::param_sprite], p[v::subimage], p[v::posx], p[v::posy], s, s,
                                   p[v::rot] + angle, c.colour, c.alpha});
          }
    return Value();
}

// layer_end(layer): the whole effect, in the normal Draw event only, leaving the colour, alpha and
// GPU state as it found them.
TXL_SCRIPT(_effect_windblown_particles_layer_end) {
    L(1); if (txl::BuiltinGlobal(v::event_type) != kDrawEvent || txl::BuiltinGlobal(v::event_number) != 0) return Value();
    L(2); bi::gpu_push_state();
          const Value colour = bi::draw_get_colour(), alpha = bi::draw_get_alpha();
    L(3); scr::_effect_windblown_particles_draw_trails();
          scr::_effect_windblown_particles_draw_particles();
    L(4); if (self[v::param_debug_grid] > 0) {
              bi::draw_set_colour(kWhite);
              bi::draw_set_alpha(self[v::debug_grid_alpha]);
              const Value cellw = (self[v::views_maxx] - self[v::views_minx]) / (self[v::force_grid_sizex] - 2 * self[v::grid_margin]);
              const Value cellh = (self[v::views_maxy] - self[v::views_miny]) / (self[v::force_grid_sizey] - 2 * self[v::grid_margin]);
              const Value gleft = self[v::force_grid_centrex] - self[v::force_grid_sizex] * cellw * 0.5;
              const Value gtop = self[v::force_grid_centrey] - self[v::force_grid_sizey] * cellh * 0.5;
              const Value scale = self[v::debug_force_scale];
              for (Value gy = 0; gy < self[v::force_grid_sizey]; ++gy)
                  for (Value gx = 0; gx < self[v::force_grid_sizex]; ++gx) {
                      const Value col = (gx + self[v::force_grid_offsetx]) % self[v::force_grid_sizex];
                      const Value row = (gy + self[v::force_grid_offsety]) % self[v::force_grid_sizey];
                      const Value at = 2 * (row * self[v::force_grid_sizex] + col);
                      Arrow(gleft + (gx + 0.5) * cellw, gtop + (gy + 0.5) * cellh, self[v::force_grid][at] * scale,
                            self[v::force_grid][at + 1] * scale);
                  }
              if (self[v::param_debug_grid] > 1) {
                  bi::draw_set_colour(kYellow);
                  for (Value b = 0; b < self[v::num_blowers]; ++b) {
                      Instance bl = txl::AsInstance(self[v::blowers][b]);
                      bi::draw_circle({bl[v::posx], bl[v::posy], bl[v::size], true});
                      Arrow(bl[v::posx], bl[v::posy], bl[v::vecx] * scale, bl[v::vecy] * scale);
                  }
              }
          }
    L(5); bi::draw_set_colour(colour);
          bi::draw_set_alpha(alpha);
          bi::gpu_pop_state();
    return Value();
}
