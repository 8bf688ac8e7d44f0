#version 450 core
// One up pass of the dual-filter blur: four edge taps one target texel away and four diagonal
// taps half a texel away counted twice, over twelve; the taps stay inside the picture (texel.zw).
layout(std140, binding = 14) uniform PsGlobals { vec4 texel; };
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
vec4 Tap(vec2 uv) { return texture(tx_BaseTexture, clamp(uv, vec2(0.0), texel.zw)); }
void main() {
    vec2 t = texel.xy, h = texel.xy * 0.5;
    vec4 sum = Tap(v_uv + vec2(-t.x, 0.0)) + Tap(v_uv + vec2(t.x, 0.0));
    sum += Tap(v_uv + vec2(0.0, -t.y)) + Tap(v_uv + vec2(0.0, t.y));
    sum += (Tap(v_uv + vec2(-h.x, -h.y)) + Tap(v_uv + vec2(h.x, -h.y))) * 2.0;
    sum += (Tap(v_uv + vec2(-h.x, h.y)) + Tap(v_uv + vec2(h.x, h.y))) * 2.0;
    o_colour = v_colour * (sum / 12.0);
}
