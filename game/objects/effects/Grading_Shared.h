// What the two colour-grading objects share: their key-time tables, sampled at a phase of the
// day, and the pass that renders the frame through a grading shader into a view-sized surface.
#pragma once

#include "Effects_Shared.h"

namespace effects {

constexpr int kDayNightGradeShader = 12, kAddonGradeShader = 11;

// A key time: R, G, B (0 to 255), contrast, saturation, brightness, fourth, fifth.
struct KeyTime {
    double r, g, b, contrast, saturation, brightness, fourth, fifth;
};

// The grading object's shader with its uniform handles, no sample yet and the empty table (one
// row whose first cell is undefined), which the key times then fill in cycle order.
inline void StartGrading(txl::Instance self, int shader) {
    self[v::shader] = shader;
    self[v::u_col] = bi::shader_get_uniform({self[v::shader], "col"});
    self[v::u_con_sat_brt] = bi::shader_get_uniform({self[v::shader], "con_sat_brt"});
    self[v::color_mix] = -1;
    self[v::color][0] = bi::array_create({1, Value()});
    self[v::con_sat_brt_mix] = -1;
    self[v::key_previous] = -1;
    self[v::key_next] = -1;
}
template <size_t N>
void AddKeyTimes(const KeyTime (&keys)[N]) {
    for (const KeyTime& k : keys)
        scr::scr_add_key_time({k.r, k.g, k.b, k.contrast, k.saturation, k.brightness, k.fourth, k.fifth});
}

// Rows `previous` and `next` of table `name` blended by s, element by element.
inline Value Blend(txl::Instance self, const txl::VariableName& name, const Value& previous, const Value& next,
                   const Value& s, int elements) {
    const Value a = self[name][previous], b = self[name][next];
    const Value mix = bi::array_create(elements);
    for (int i = 0; i < elements; ++i)
        bi::array_set({mix, i, bi::lerp({bi::array_get({a, i}), bi::array_get({b, i}), s})});
    return mix;
}

// The two rows around phase t and the blend between them. The phase is held to 0..1, which
// covers the day: beyond it a row index would leave the table.
inline void SampleKeyTimes(txl::Instance self, const Value& phase) {
    const Value n = self[v::number_of_key_times];
    const Value t = bi::clamp({phase, 0, 1});
    self[v::key_previous] = bi::min({bi::floor(t * n), n - 1});
    const Value previous = self[v::key_previous];
    self[v::key_next] = (previous + 1) % n;
    const Value next = self[v::key_next];
    const Value s = (t - previous / n) * n;
    self[v::color_mix] = Blend(self, v::color, previous, next, s, 3);
    self[v::con_sat_brt_mix] = Blend(self, v::con_sat_brt, previous, next, s, 5);
}

// Whether a sample has been taken: before the first, the pass has no uniforms to send and draws
// nothing.
inline bool Sampled(txl::Instance self) {
    return bi::is_array(self[v::color_mix]).Truthy() && bi::is_array(self[v::con_sat_brt_mix]).Truthy();
}

// The working surface, made again when it was never made or was lost, drawn on, cleared, with
// the shader set and the sample in its uniforms.
inline void BeginGrading(txl::Instance self, const Value& vw, const Value& vh) {
    if (!bi::surface_exists(self[v::surf]).Truthy()) self[v::surf] = bi::surface_create({vw, vh});
    bi::surface_set_target(self[v::surf]);
    bi::draw_clear_alpha({0, 0});
    bi::shader_set(self[v::shader]);
    bi::shader_set_uniform_f_array({self[v::u_col], self[v::color_mix]});
    bi::shader_set_uniform_f_array({self[v::u_con_sat_brt], self[v::con_sat_brt_mix]});
}
inline void EndGrading() {
    bi::shader_reset();
    bi::surface_reset_target();
}

}  // namespace effects
