#version 450 core
// Heat haze: each texel is read from a place moved by the distortion texture, scrolled upwards by
// time and repeated size times across; red and green 0.5 keep it in place, 0 and 1 move it by
// strength either way. show_result 0 gives the picture back unmoved.
layout(std140, binding = 14) uniform PsGlobals {
    float time;
    float size;
    float strength;
    float show_result;
};
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(binding = 1) uniform sampler2D distort_tex;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() {
    vec2 offset = (texture(distort_tex, fract(v_uv * size + vec2(0.0, time))).rg - vec2(0.5)) * 2.0 * strength;
    o_colour = v_colour * texture(tx_BaseTexture, v_uv + offset * show_result);
}
