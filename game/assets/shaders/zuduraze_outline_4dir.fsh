#version 450 core
// An outline one texel wide: the largest alpha of the four neighbours, in the outline colour under the glyph.
layout(std140, binding = 14) uniform PsGlobals { vec4 u_vTexel; vec4 u_vOutlineColor; };
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() {
    vec4 base = texture(tx_BaseTexture, v_uv);
    const vec2 offsets[] = vec2[](vec2(1, 0), vec2(-1, 0), vec2(0, 1), vec2(0, -1));
    float a = 0.0;
    for (int i = 0; i < offsets.length(); ++i)
        a = max(a, texture(tx_BaseTexture, v_uv + offsets[i] * u_vTexel.xy).a);
    o_colour = v_colour * vec4(mix(u_vOutlineColor.rgb, base.rgb, base.a), max(base.a, a));
}
