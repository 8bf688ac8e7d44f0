// The colour gradients of the windblown particles: update_colours turns the colour parameters into
// the particle and the trail gradient (colour, alpha, stop position and distance arrays).
#include "Names.h"
#include "Windblown_Particles.h"
#include "Facade_Draw.h"
#include "Facade.h"

namespace {

using txl::Instance;
using txl::Value;
using txl::VariableName;

// One gradient: its four main and four alternate stop parameters, the stop switches and
// positions, and the six arrays it writes.
struct Gradient {
    const VariableName* stops[4];
    const VariableName* altStops[4];
    const VariableName &enabled2, &enabled3, &pos2, &pos3;
    const VariableName &col, &alpha, &colAlt, &alphaAlt, &pos, &dist;
};

// r + 256 g + 65536 b of a [r, g, b, a] colour, each component × 255 truncated; nothing is
// clamped, so a component above 1 carries into the next channel.
Value ColourOf(const Value& stop) {
    double sum = 0, weight = 1;
    for (int k = 0; k < 3; ++k, weight *= 256)
        sum += double(int64_t(bi::array_get({stop, k}).Real() * 255)) * weight;
    return Value(sum);
}

// A switch is off when it lies within the runtime's epsilon of 0.
bool Off(const Value& flag) { return flag == 0; }

void Update(Instance self, const Gradient& g) {
    L(1); for (int k = 0; k < 4; ++k) self[g.col][k] = ColourOf(self[*g.stops[k]]);
    L(2); for (int k = 0; k < 4; ++k) self[g.colAlt][k] = ColourOf(self[*g.altStops[k]]);
    L(3); for (int k = 0; k < 4; ++k) self[g.alpha][k] = bi::array_get({self[*g.stops[k]], 3});
          for (int k = 0; k < 4; ++k) self[g.alphaAlt][k] = bi::array_get({self[*g.altStops[k]], 3});
    L(4); self[g.pos][0] = 0;
          self[g.pos][1] = self[g.pos2];
          self[g.pos][2] = self[g.pos3];
          self[g.pos][3] = 1;
    L(5); if (Off(self[g.enabled3])) {  // stop 3 takes stop 4's values
              for (const VariableName* a : {&g.col, &g.colAlt, &g.alpha, &g.alphaAlt}) self[*a][2] = self[*a][3];
              self[g.pos][2] = 1;
          }
    L(6); if (Off(self[g.enabled2]))  // stop 2 takes stop 3's, as they are now
              for (const VariableName* a : {&g.col, &g.colAlt, &g.alpha, &g.alphaAlt, &g.pos}) self[*a][1] = self[*a][2];
    L(7); for (int k = 0; k < 3; ++k) self[g.dist][k] = self[g.pos][k + 1] - self[g.pos][k];
}

}  // namespace

TXL_SCRIPT(_effect_windblown_particles_update_colours) {
    static const Gradient particles{
        {&v::param_particle_col_1, &v::param_particle_col_2, &v::param_particle_col_3, &v::param_particle_col_4},
        {&v::param_particle_col_alt_1, &v::param_particle_col_alt_2, &v::param_particle_col_alt_3,
         &v::param_particle_col_alt_4},
        v::param_particle_col_enabled_2, v::param_particle_col_enabled_3, v::param_particle_col_2_pos,
        v::param_particle_col_3_pos, v::particle_col, v::particle_alpha, v::particle_col_alt, v::particle_alpha_alt,
        v::particle_col_pos, v::particle_col_dist};
    static const Gradient trails{
        {&v::param_trail_col_1, &v::param_trail_col_2, &v::param_trail_col_3, &v::param_trail_col_4},
        {&v::param_trail_col_alt_1, &v::param_trail_col_alt_2, &v::param_trail_col_alt_3, &v::param_trail_col_alt_4},
        v::param_trail_col_enabled_2, v::param_trail_col_enabled_3, v::param_trail_col_2_pos, v::param_trail_col_3_pos,
        v::trail_col, v::trail_alpha, v::trail_col_alt, v::trail_alpha_alt, v::trail_col_pos, v::trail_col_dist};
    Update(self, particles);
    L(8); Update(self, trails);
    return Value();
}

namespace windblown {

Stops::Stops(const Value& p, const Value& d) {
    for (int k = 0; k < 4; ++k) pos[k] = NumberAt(p, k);
    for (int k = 0; k < 3; ++k) dist[k] = NumberAt(d, k);
}

StopAt StopAtAge(const Stops& stops, double a, const Numbers& n) {
    double f = a - stops.dist[0];
    int i = 0;
    while (n.Greater(f, 0) && i < 2) {
        ++i;
        f -= stops.dist[i];
    }
    const double d = stops.dist[i];
    return {i, n.Greater(d, 0) ? (a - stops.pos[i]) / d : 0};
}

double MergeColour(double a, double b, double f) { return txl::MergeColourReal(bi::merge_colour, a, b, f); }

GradientColour GradientAt(const Value& pos, const Value& dist, const Value& cols, const Value& alphas, const Value& a) {
    const StopAt at = StopAtAge(Stops(pos, dist), a.Real(), Numbers::Current());
    return {MergeColour(NumberAt(cols, at.i), NumberAt(cols, at.i + 1), at.f),
            Lerp(NumberAt(alphas, at.i), NumberAt(alphas, at.i + 1), at.f)};
}

}  // namespace windblown
