#version 450 core
// The box blur's second half: the five row sums (blur_rows.fsh) down the column over the grid's
// 25 taps, the box blur's texel. size as there.
layout(std140, binding = 14) uniform PsGlobals { vec3 size; };
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() {
    vec2 step = size.z / max(size.xy, vec2(1.0)) * 0.5;
    vec4 sum = vec4(0.0);
    for (int j = -2; j <= 2; ++j) sum += texture(tx_BaseTexture, v_uv + vec2(0.0, float(j) * step.y));
    o_colour = v_colour * (sum / 25.0);
}
