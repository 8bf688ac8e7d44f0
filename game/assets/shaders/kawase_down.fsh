#version 450 core
// One down pass of the dual-filter blur: the centre four times and four diagonal taps half a
// target texel away, over eight. texel.xy is the target's texel size, texel.zw the part of the
// surface the picture covers; the taps stay inside it, so the empty rest never bleeds in.
layout(std140, binding = 14) uniform PsGlobals { vec4 texel; };
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
vec4 Tap(vec2 uv) { return texture(tx_BaseTexture, clamp(uv, vec2(0.0), texel.zw)); }
void main() {
    vec2 h = texel.xy * 0.5;
    vec4 sum = Tap(v_uv) * 4.0;
    sum += Tap(v_uv + vec2(-h.x, -h.y)) + Tap(v_uv + vec2(h.x, -h.y));
    sum += Tap(v_uv + vec2(-h.x, h.y)) + Tap(v_uv + vec2(h.x, h.y));
    o_colour = v_colour * (sum / 8.0);
}
