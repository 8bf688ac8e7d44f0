// The windblown-particles layer effect: one struct per layer whose effect settings name it. The
// engine fills in the layer's parameters by name and then talks to the struct only through its
// methods: step once a frame, layer_begin and layer_end around the layer's drawing, room_start and
// room_end, cleanup when it is disposed of.
#include <algorithm>
#include <cmath>

#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Windblown_Particles.h"
#include "Facade_Asset.h"
#include "Facade_Struct.h"
#include "Facade.h"

using txl::Instance;
using txl::Value;
using txl::VariableName;

namespace {

constexpr int32_t kParticleSprite = 1605;

struct Default {
    const VariableName& name;
    double value;
};

// The numeric parameters and their defaults.
const Default kParameters[] = {
    {v::param_num_particles, 100},
    {v::param_particle_spawn_time, 100},
    {v::param_particle_spawn_all_at_start, 0},
    {v::param_warmup_frames, 0},
    {v::param_particle_mass_min, 0.005},
    {v::param_particle_mass_max, 0.01},
    {v::param_particle_start_sprite_scale, 0.25},
    {v::param_particle_end_sprite_scale, 0.25},
    {v::param_particle_col_enabled_2, 0},
    {v::param_particle_col_enabled_3, 0},
    {v::param_particle_col_2_pos, 0.33},
    {v::param_particle_col_3_pos, 0.66},
    {v::param_particle_initial_velocity_range_x_min, -100},
    {v::param_particle_initial_velocity_range_x_max, 100},
    {v::param_particle_initial_velocity_range_y_min, -100},
    {v::param_particle_initial_velocity_range_y_max, 100},
    {v::param_particle_initial_rotation_min, 0},
    {v::param_particle_initial_rotation_max, 360},
    {v::param_particle_rot_speed_min, -360},
    {v::param_particle_rot_speed_max, 360},
    {v::param_particle_lifetime_min, 100},
    {v::param_particle_lifetime_max, 100},
    {v::param_particle_update_skip, 1},
    {v::param_particle_spawn_border_prop, 0.25},
    {v::param_particle_src_blend, 5},
    {v::param_particle_dest_blend, 6},
    {v::param_particle_align_vel, 1},
    {v::param_trails_only, 0},
    {v::param_trail_chance, 20},
    {v::param_trail_lifetime_min, 0.1},
    {v::param_trail_lifetime_max, 0.5},
    {v::param_trail_thickness_min, 0.25},
    {v::param_trail_thickness_max, 1},
    {v::param_trail_col_enabled_2, 1},
    {v::param_trail_col_enabled_3, 0},
    {v::param_trail_col_2_pos, 0.5},
    {v::param_trail_col_3_pos, 0.66},
    {v::param_trail_min_segment_length, 20},
    {v::param_trail_src_blend, 5},
    {v::param_trail_dest_blend, 6},
    {v::param_force_grid_sizex, 8},
    {v::param_force_grid_sizey, 8},
    {v::param_wind_vector_x, -4},
    {v::param_wind_vector_y, -1},
    {v::param_num_blowers, 3},
    {v::param_blower_size_min, 0.2},
    {v::param_blower_size_max, 0.6},
    {v::param_blower_speed_min, 0.2},
    {v::param_blower_speed_max, 0.5},
    {v::param_blower_rot_speed_min, -180},
    {v::param_blower_rot_speed_max, 180},
    {v::param_blower_force_min, 5},
    {v::param_blower_force_max, 15},
    {v::param_blower_camvec_scale, -1},
    {v::param_dragcoeff, 1},
    {v::param_grav_accel, 100},
    {v::param_debug_grid, 0},
};

struct ColourDefault {
    const VariableName& name;
    double alpha;  // red, green and blue are 1
};

// The colour parameters, each a new [r, g, b, a] array.
const ColourDefault kColours[] = {
    {v::param_particle_col_1, 1},     {v::param_particle_col_2, 1},     {v::param_particle_col_3, 1},
    {v::param_particle_col_4, 1},     {v::param_particle_col_alt_1, 1}, {v::param_particle_col_alt_2, 1},
    {v::param_particle_col_alt_3, 1}, {v::param_particle_col_alt_4, 1}, {v::param_trail_col_1, 0.1},
    {v::param_trail_col_2, 0.1},      {v::param_trail_col_3, 0.1},      {v::param_trail_col_4, 0},
    {v::param_trail_col_alt_1, 0.25}, {v::param_trail_col_alt_2, 0.25}, {v::param_trail_col_alt_3, 0.25},
    {v::param_trail_col_alt_4, 0},
};

// The gradient arrays update_colours fills, with their lengths.
const Default kGradientArrays[] = {
    {v::particle_col, 4},     {v::particle_alpha, 4},     {v::particle_col_alt, 4}, {v::particle_alpha_alt, 4},
    {v::particle_col_pos, 4}, {v::particle_col_dist, 3},  {v::trail_col, 4},        {v::trail_alpha, 4},
    {v::trail_col_alt, 4},    {v::trail_alpha_alt, 4},    {v::trail_col_pos, 4},    {v::trail_col_dist, 3},
};

struct Binding {
    const VariableName& name;
    ScriptFunction function;
};

}  // namespace

namespace windblown {

const txl::MemberGroup kParticleMembers{&v::posx,     &v::posy,     &v::velx, &v::vely,       &v::rot,
                                         &v::rotspeed, &v::lastposx, &v::lastposy, &v::mass, &v::spawnframe,
                                         &v::lifetime, &v::trail, &v::subimage, &v::cols, &v::alphas};
const txl::MemberGroup kListMembers{&v::num_particles, &v::particles, &v::num_trails, &v::trails};

Numbers Numbers::Current() { return {bi::math_get_epsilon().Real()}; }

double Numbers::Arccos(double x) const {
    if (!(x >= -1 - epsilon && x <= 1 + epsilon)) return bi::arccos(x).Real();  // its error
    return std::acos(std::clamp(x, -1.0, 1.0));
}

double Mod(double a, double b) {
    if (b == 0 || __builtin_isnan(b)) return (txl::Value(a) % txl::Value(b)).Real();
    // The common remainders, of slots and frame counts, exactly as fmod gives them: a number
    // already inside [0, b) is its own, and of two whole numbers below 2^32 it is the integer one
    // (a zero from a positive a is +0, as fmod's is).
    if (a >= 0 && b > 0) {
        if (a < b) return a;
        if (a < 4294967296.0 && b < 4294967296.0) {
            const uint32_t whole = uint32_t(a), divisor = uint32_t(b);
            if (double(whole) == a && double(divisor) == b) return double(whole % divisor);
        }
    }
    return std::fmod(a, b);
}

double Sqrt(double x) { return x >= 0 ? std::sqrt(x) : bi::sqrt(x).Real(); }

double NumberOf(const txl::Member& m) {
    if (const double* d = m.OwnNumber()) return *d;
    return m.Get().Real();
}

double NumberAt(const txl::Value& array, int i) { return bi::array_get({array, i}).Real(); }

// A whole index the runtime takes as it stands goes the array read's direct way.
double ElementOf(const txl::Member& array, double index) {
    if (!(index >= -2147483648.0 && index <= 2147483647.0 && index == std::trunc(index)))
        return Value(array[index]).Real();
    double number;
    array.ReadNumbers(int32_t(index), 1, &number);
    return number;
}

// A run the runtime takes as whole indexes goes as one write; any other slot element by element.
void WriteSlot(const txl::Member& points, double s, int k, std::initializer_list<txl::Value> values) {
    const double first = PointIndex(s, k);
    if (first >= 0 && first + double(values.size()) <= 2147483647.0 && first == std::trunc(first))
        return points.WriteElements(int32_t(first), values);
    for (const txl::Value& v : values) points[PointIndex(s, k++)] = v;
}

// sprwidth and sprheight: the particle sprite's size, -1 each for a sprite that is none (the
// height's built-in would stop the game with an error over it).
void SpriteSize(txl::Instance self) {
    const bool exists = bi::sprite_exists(self[v::param_sprite]).Truthy();
    self[v::sprwidth] = exists ? bi::sprite_get_width(self[v::param_sprite]) : txl::Value(-1);
    self[v::sprheight] = exists ? bi::sprite_get_height(self[v::param_sprite]) : txl::Value(-1);
}
}  // namespace windblown

TXL_SCRIPT(_effect_windblown_particles_reset) {
    L(1); self[v::frame] = 0;
          self[v::particles] = bi::array_create(0);
          self[v::num_particles] = 0;
    L(2); self[v::trail_min_segment_length_sq] = self[v::param_trail_min_segment_length] * self[v::param_trail_min_segment_length];
    L(3); self[v::force_grid_sizex] = -1;
          self[v::force_grid_sizey] = -1;
          self[v::force_grid] = -1;
          for (const VariableName* zero : {&v::force_grid_centrex, &v::force_grid_centrey, &v::force_grid_offsetx,
                                           &v::force_grid_offsety})
              self[*zero] = 0;
          self[v::grid_margin] = 1;
    L(4); self[v::last_view_centrex] = 0;
          self[v::last_view_centrey] = 0;
    L(5); self[v::blowers] = bi::array_create(0);
          self[v::num_blowers] = 0;
          self[v::trails] = bi::array_create(0);
          self[v::num_trails] = 0;
    L(6); for (const VariableName* zero : {&v::views_minx, &v::views_maxx, &v::views_miny, &v::views_maxy,
                                           &v::views_centrex, &v::views_centrey})
              self[*zero] = 0;
    L(7); scr::_effect_windblown_particles_update_colours();
    L(8); windblown::SpriteSize(self);
    L(9); self[v::particle_scale_compensation] = 1;
    return Value();
}

// cleanup, room_start and layer_begin do nothing: they are there for the engine to find.
TXL_SCRIPT(_effect_windblown_particles_nothing) { return Value(); }

TXL_SCRIPT(_effect_windblown_particles_room_end) {
    L(1); scr::_effect_windblown_particles_reset();
    return Value();
}

TXL_SCRIPT(_effect_windblown_particles) {
    L(1); for (const Default& p : kParameters) self[p.name] = p.value;
          self[v::param_sprite] = txl::AssetRef(txl::AssetKind::Sprite, kParticleSprite);
          for (const ColourDefault& c : kColours) self[c.name] = bi::array_create({4, 1});
          for (const ColourDefault& c : kColours) self[c.name][3] = c.alpha;
    L(2); self[v::air_density] = 0.01;
          self[v::debug_grid_alpha] = 0.25;
          self[v::debug_force_scale] = 10;
          self[v::particle_scale_compensation] = 1;
          self[v::time_since_last_particle] = 0;
          self[v::trails_use_trilists] = 0;
    L(3); for (const Default& a : kGradientArrays) self[a.name] = bi::array_create(a.value);
    L(4); const Binding methods[] = {
              {v::update_colours, &txl_Script__effect_windblown_particles_update_colours},
              {v::reset, &txl_Script__effect_windblown_particles_reset},
              {v::cleanup, &txl_Script__effect_windblown_particles_nothing},
              {v::spawn_blower, &txl_Script__effect_windblown_particles_spawn_blower},
              {v::spawn_trail, &txl_Script__effect_windblown_particles_spawn_trail},
              {v::add_trail_segment, &txl_Script__effect_windblown_particles_add_trail_segment},
              {v::update_trails, &txl_Script__effect_windblown_particles_update_trails},
              {v::draw_trails, &txl_Script__effect_windblown_particles_draw_trails},
              {v::setup_particle, &txl_Script__effect_windblown_particles_setup_particle},
              {v::draw_particles, &txl_Script__effect_windblown_particles_draw_particles},
              {v::step, &txl_Script__effect_windblown_particles_step},
              {v::room_start, &txl_Script__effect_windblown_particles_nothing},
              {v::room_end, &txl_Script__effect_windblown_particles_room_end},
              {v::layer_begin, &txl_Script__effect_windblown_particles_nothing},
              {v::layer_end, &txl_Script__effect_windblown_particles_layer_end},
          };
          for (const Binding& m : methods) self[m.name] = txl::Method(m.function, self);
    L(5); scr::_effect_windblown_particles_reset();
    return Value();
}
TXL_SCRIPT_ASSET(_effect_windblown_particles_script, _effect_windblown_particles)
