#version 450 core
// The shockwave: a ring around mouse_pos (in view pixels) whose radius grows with time, in units
// of the view's height; inside shock_width of the ring the picture is pushed outwards by a bump of
// shock_amplitude, sharpened by shock_refraction.
layout(std140, binding = 14) uniform PsGlobals {
    float time;
    vec2 mouse_pos;
    vec2 resolution;
    float shock_amplitude;
    float shock_refraction;
    float shock_width;
};
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() {
    vec2 size = max(resolution, vec2(1.0));
    vec2 offset = (v_uv * size - mouse_pos) / size.y;
    float gap = length(offset) - time;
    vec2 uv = v_uv;
    if (abs(gap) <= shock_width && length(offset) > 0.0) {
        float bump = 1.0 - pow(abs(gap * shock_amplitude), shock_refraction);
        uv += normalize(offset) * gap * bump * size.y / size;
    }
    o_colour = v_colour * texture(tx_BaseTexture, uv);
}
