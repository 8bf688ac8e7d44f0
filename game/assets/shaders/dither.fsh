#version 450 core
// The screen's dither filter. Type 7 is an ordered 8 x 8 dither into u_levels levels (2 when 0) of
// cells u_scale pixels wide, of the luma when u_luma is set, else of each channel; the position is
// read in u_resolution pixels. Other types leave the picture as it is.
layout(std140, binding = 14) uniform PsGlobals {
    vec2 u_resolution;
    float u_levels;
    float u_luma;
    float u_type;
    float u_seed;
    float u_scale;
    float u_steps;
    float u_wide;
};
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
// The 8 x 8 ordered threshold of a cell, in 0..1: the bits of x and x ^ y interleaved.
float Threshold(ivec2 cell) {
    int x = cell.x & 7, y = cell.y & 7, xy = x ^ y, m = 0;
    for (int bit = 0; bit < 3; ++bit) m = m * 4 + ((xy >> bit) & 1) * 2 + ((x >> bit) & 1);
    return (float(m) + 0.5) / 64.0;
}
void main() {
    vec4 texel = texture(tx_BaseTexture, v_uv);
    if (int(round(u_type)) != 7) {
        o_colour = v_colour * texel;
        return;
    }
    float levels = u_levels < 2.0 ? 2.0 : floor(u_levels);
    ivec2 cell = ivec2(floor(v_uv * u_resolution / max(u_scale, 1.0)));
    float t = Threshold(cell);
    vec3 c = u_luma > 0.5 ? vec3(dot(texel.rgb, kLuma)) : texel.rgb;
    c = clamp(floor(c * (levels - 1.0) + t) / (levels - 1.0), 0.0, 1.0);
    o_colour = v_colour * vec4(c, texel.a);
}
