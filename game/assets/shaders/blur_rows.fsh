#version 450 core
// The box blur's first half: the sum of the five taps along the row that the box blur (blur.fsh)
// reads for each of its rows, kept unrounded in a float surface. size as there.
layout(std140, binding = 14) uniform PsGlobals { vec3 size; };
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() {
    vec2 step = size.z / max(size.xy, vec2(1.0)) * 0.5;
    vec4 sum = vec4(0.0);
    for (int i = -2; i <= 2; ++i) sum += texture(tx_BaseTexture, v_uv + vec2(float(i) * step.x, 0.0));
    o_colour = sum;
}
