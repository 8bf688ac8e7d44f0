// The drawing of the windblown particles, done in layer_end: the trails as ribbons, the particles
// over them as sprites, and on request the force grid and the blowers as arrows.
#include <cmath>
#include <vector>

#include "Names.h"
#include "Windblown_Particles.h"
#include "Facade_Draw.h"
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

// The age fraction of something stamped at `stamp` that lives `lifetime` passes, clamped as the
// built-in clamps; a lifetime of 0 gives infinity, which the clamp turns into 1.
double AgeFraction(double frame, double stamp, double lifetime) {
    const double a = (frame - stamp) / lifetime;
    const double low = a < 0 ? 0 : a;
    return low > 1 ? 1 : low;
}

// What a draw reads of the effect once: its frame, its epsilon and a gradient's stops.
struct DrawState {
    windblown::Numbers n;
    double frame;
    windblown::Stops stops;
};

// A record's own stops (cols, alphas), read from stop `from` to stop `to`.
struct Palette {
    double cols[4] = {}, alphas[4] = {};
    Palette(Instance record, int from, int to) {
        record[v::cols].ReadNumbers(from, to - from + 1, cols + from);
        record[v::alphas].ReadNumbers(from, to - from + 1, alphas + from);
    }
    // A particle's, its members already found.
    Palette(const txl::MemberCells& particle, int from, int to) {
        particle.ReadNumbers(windblown::kPartCols, from, to - from + 1, cols + from);
        particle.ReadNumbers(windblown::kPartAlphas, from, to - from + 1, alphas + from);
    }
};

// The colour and alpha between two stops of a record's palette.
struct Shade {
    double colour, alpha;
};
Shade ShadeOf(const Palette& p, const windblown::StopAt& at) {
    return {windblown::MergeColour(p.cols[at.i], p.cols[at.i + 1], at.f),
            windblown::Lerp(p.alphas[at.i], p.alphas[at.i + 1], at.f)};
}

// One trail point: its two edge points, its colour and alpha.
struct TrailPoint {
    double x1, y1, x2, y2, colour, alpha;
};

// A trail's live points, from its tail up to its head, read into plain numbers in one go.
class TrailPoints {
public:
    void Read(Instance tr, double segs, double tail, double head) {
        m_tr = tr;
        // A ring of a sound size, with its tail and head on slots of it, is read at once (in two
        // runs where it wraps); any other reads point by point, as it is named.
        m_first = m_last = 0;
        m_slots = 0;
        if (!(segs >= 0 && segs <= kMostSlots && Slot(tail, segs) && Slot(head, segs))) return;
        m_slots = int32_t(segs);
        m_first = int32_t(tail);
        m_last = int32_t(head);
        m_numbers.resize(size_t(m_slots) * windblown::kPointValues);
        const txl::Member points = tr[v::points];
        auto read = [&](int32_t from, int32_t to) {
            points.ReadNumbers(from * windblown::kPointValues, (to - from) * windblown::kPointValues,
                               m_numbers.data() + size_t(from) * windblown::kPointValues);
        };
        if (m_first <= m_last) {
            read(m_first, m_last);
        } else {
            read(m_first, m_slots);
            read(0, m_last);
        }
    }
    // The numbers of slot s when it was read at once (windblown::TrailValue order), else null.
    const double* Numbers(double s) const {
        return Held(s) ? &m_numbers[size_t(s) * windblown::kPointValues] : nullptr;
    }
    double Frame(double s) const { return At(s, windblown::kStamp); }
    double X1(double s) const { return At(s, windblown::kPt1X); }
    double Y1(double s) const { return At(s, windblown::kPt1Y); }
    double X2(double s) const { return At(s, windblown::kPt2X); }
    double Y2(double s) const { return At(s, windblown::kPt2Y); }

private:
    static constexpr double kMostSlots = 1 << 16;
    static bool Slot(double s, double segs) { return s >= 0 && s < segs && s == std::trunc(s); }
    // Whether slot s was read: between the tail and the head, the ring wrapping.
    bool Held(double s) const {
        if (!Slot(s, m_slots)) return false;
        const int32_t i = int32_t(s);
        return m_first <= m_last ? i >= m_first && i < m_last : i >= m_first || i < m_last;
    }
    double At(double s, int k) const {
        if (Held(s)) return m_numbers[size_t(s) * windblown::kPointValues + size_t(k)];
        return Value(m_tr[v::points][windblown::PointIndex(s, k)]).Real();
    }
    Instance m_tr;
    int32_t m_slots = 0, m_first = 0, m_last = 0;
    std::vector<double> m_numbers;
};

// What a trail's points share: its palette (read once), lifetime, alpha scale and points.
struct Trail {
    Palette palette;
    double lifetime, alphascale;
    const TrailPoints& points;
};

Shade ShadeAt(const DrawState& d, const Trail& t, double stamp) {
    const double a = AgeFraction(d.frame, stamp, t.lifetime);
    return ShadeOf(t.palette, windblown::StopAtAge(d.stops, a, d.n));
}

TrailPoint PointAt(const DrawState& d, const Trail& t, double s) {
    if (const double* p = t.points.Numbers(s)) {
        const Shade c = ShadeAt(d, t, p[windblown::kStamp]);
        return {p[windblown::kPt1X], p[windblown::kPt1Y], p[windblown::kPt2X], p[windblown::kPt2Y], c.colour,
                c.alpha * t.alphascale};
    }
    const Shade c = ShadeAt(d, t, t.points.Frame(s));
    return {t.points.X1(s), t.points.Y1(s), t.points.X2(s), t.points.Y2(s), c.colour, c.alpha * t.alphascale};
}

void Vertex(double x, double y, const TrailPoint& p) {
    txl::DrawVertexColour(bi::draw_vertex_colour, x, y, p.colour, p.alpha);
}

void Arrow(const Value& cx, const Value& cy, const Value& fx, const Value& fy) {
    bi::draw_arrow({cx - fx / 2, cy - fy / 2, cx + fx / 2, cy + fy / 2, kArrowHead});
}

}  // namespace

// draw_trails(): every trail of two points or more, oldest point first, fading along its length.
TXL_SCRIPT(_effect_windblown_particles_draw_trails) {
    L(1); bi::gpu_set_blendmode_ext({self[v::param_trail_src_blend], self[v::param_trail_dest_blend]});
    L(2); const DrawState d{windblown::Numbers::Current(), windblown::NumberOf(self[v::frame]),
                            windblown::Stops(self[v::trail_col_pos], self[v::trail_col_dist])};
          const bool lists = self[v::trails_use_trilists].Get().Truthy();
          TrailPoints points;
          const windblown::Numbers& n = d.n;
          const txl::MemberCells effect = windblown::kListMembers.Of(self);
          for (double i = 0; n.Less(i, effect.Number(windblown::kNumTrails)); ++i) {
              Instance tr = effect.ObjectAt(windblown::kTrails, i);
              if (n.Less(windblown::NumberOf(tr[v::num_segs]), 2)) continue;
              const double segs = windblown::NumberOf(tr[v::total_num_segs]), head = windblown::NumberOf(tr[v::head_segment]);
              const double tail = windblown::NumberOf(tr[v::tail_segment]);
              points.Read(tr, segs, tail, head);
              const Trail t{Palette(tr, 0, 3), windblown::NumberOf(tr[v::lifetime]), windblown::NumberOf(tr[v::alphascale]),
                            points};
              if (!lists) {
                  bi::draw_primitive_begin(kTriangleStrip);
                  for (double s = tail; !n.Equal(s, head); s = windblown::NextSlot(s, segs)) {
                      const TrailPoint p = PointAt(d, t, s);
                      Vertex(p.x1, p.y1, p);
                      Vertex(p.x2, p.y2, p);
                  }
                  bi::draw_primitive_end();
                  continue;
              }
              bi::draw_primitive_begin(kTriangleList);
              TrailPoint prev = PointAt(d, t, tail);
              for (double s = windblown::NextSlot(tail, segs); !n.Equal(s, head); s = windblown::NextSlot(s, segs)) {
                  const TrailPoint cur = PointAt(d, t, s);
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
    L(2); const DrawState d{windblown::Numbers::Current(), windblown::NumberOf(self[v::frame]),
                            windblown::Stops(self[v::particle_col_pos], self[v::particle_col_dist])};
          const windblown::Numbers& n = d.n;
          const bool trailsOnly = !n.Equal(windblown::NumberOf(self[v::param_trails_only]), 0);
          const bool align = n.Greater(windblown::NumberOf(self[v::param_particle_align_vel]), 0);
          const double compensation = windblown::NumberOf(self[v::particle_scale_compensation]);
          const double startScale = windblown::NumberOf(self[v::param_particle_start_sprite_scale]);
          const double endScale = windblown::NumberOf(self[v::param_particle_end_sprite_scale]);
          const Value sprite = self[v::param_sprite];
          const txl::MemberCells lists = windblown::kListMembers.Of(self);
          for (double index = 0; n.Less(index, lists.Number(windblown::kNumParticles)); ++index) {
              const txl::MemberCells p = windblown::kParticleMembers.Of(lists.ObjectAt(windblown::kParticles, index));
              const double a = AgeFraction(d.frame, p.Number(windblown::kPartSpawnFrame), p.Number(windblown::kPartLifetime));
              const windblown::StopAt at = windblown::StopAtAge(d.stops, a, n);
              const Shade c = ShadeOf(Palette(p, at.i, at.i + 1), at);
              const Value trail = p.Get(windblown::kPartTrail);
              if (!trail.IsUndefined()) txl::AsInstance(trail)[v::alphascale].Set(c.alpha);
              if (trailsOnly) continue;
              const double posx = p.Number(windblown::kPartPosX), posy = p.Number(windblown::kPartPosY);
              const double lastx = p.Number(windblown::kPartLastPosX), lasty = p.Number(windblown::kPartLastPosY);
              double angle = 0;
              if (align && !n.Equal(lastx, posx) && !n.Equal(lasty, posy)) {
                  const double dx = posx - lastx;
                  double dy = posy - lasty;
                  dy = dy / windblown::Sqrt(dx * dx + dy * dy);
                  angle = n.Arccos(-dy) / windblown::kHalfTurn * 180;
                  if (n.Greater(dx, 0)) angle = -angle;
              }
              const double s = p.Number(windblown::kPartMass) * compensation * windblown::Lerp(startScale, endScale, a);
              bi::draw_sprite_ext({sprite, p.Get(windblown::kPartSubimage), posx, posy, s, s,
                                   p.Number(windblown::kPartRot) + angle, c.colour, c.alpha});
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
