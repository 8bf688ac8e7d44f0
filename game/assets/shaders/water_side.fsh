#version 450 core
// Water seen from the side: the picture read from places moved by a repeating pattern (pattern_size
// pixels of the picture to one repeat; red, green and blue each read with their own shift, red and
// blue moving across by distort_strength.x pixels, green down by .y), then brightness, saturation
// and contrast, then mixed toward water_col by col_mix.x and scaled by col_mix.y. show_result 1
// shows the pattern as read instead. blend_mode 0 is the only mode: plain.
layout(std140, binding = 14) uniform PsGlobals {
    vec3 water_shift_RGB;
    float blend_mode;
    vec3 water_col;
    float show_result;
    vec3 brt_sat_con;
    vec2 distort_strength;
    vec2 pattern_size;
    vec2 col_mix;
};
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(binding = 1) uniform sampler2D distort_tex;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
vec2 PatternAt(vec2 pixel, float shift) { return fract((pixel + vec2(shift, 0.0)) / max(pattern_size, vec2(0.001))); }
void main() {
    vec2 size = vec2(textureSize(tx_BaseTexture, 0));
    vec2 pixel = v_uv * size;
    vec3 pattern = vec3(texture(distort_tex, PatternAt(pixel, water_shift_RGB.r)).r,
                        texture(distort_tex, PatternAt(pixel, water_shift_RGB.g)).g,
                        texture(distort_tex, PatternAt(pixel, water_shift_RGB.b)).b);
    vec3 move = (pattern - vec3(0.5)) * 2.0;
    vec2 offset = vec2((move.r + move.b) * 0.5 * distort_strength.x, move.g * distort_strength.y) / size;
    vec4 picture = texture(tx_BaseTexture, v_uv + offset);
    vec3 c = picture.rgb + brt_sat_con.x;
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(luma), c, brt_sat_con.y);
    c = (c - 0.5) * brt_sat_con.z + 0.5;
    c = mix(c, water_col, col_mix.x) * col_mix.y;
    vec4 result = vec4(clamp(c, 0.0, 1.0), picture.a);
    o_colour = v_colour * mix(result, vec4(pattern, 1.0), step(0.5, show_result));
}
