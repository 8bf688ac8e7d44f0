#version 450 core
// A box blur of the picture: size holds the picture's width and height in pixels and the radius
// in pixels; each texel is the mean of a 5 x 5 grid spread over the radius (radius 0: the texel).
layout(std140, binding = 14) uniform PsGlobals { vec3 size; };
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() {
    vec2 step = size.z / max(size.xy, vec2(1.0)) * 0.5;
    vec4 sum = vec4(0.0);
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) sum += texture(tx_BaseTexture, v_uv + vec2(float(i), float(j)) * step);
    o_colour = v_colour * (sum / 25.0);
}
