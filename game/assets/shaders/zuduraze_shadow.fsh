#version 450 core
// A drop shadow: the glyph over its own alpha, offset by the delta (in texels) and tinted.
layout(std140, binding = 14) uniform PsGlobals { vec4 u_vTexel; vec4 u_vShadowDelta; vec4 u_vShadowColor; };
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() {
    vec4 base = texture(tx_BaseTexture, v_uv);
    float s = texture(tx_BaseTexture, v_uv - u_vShadowDelta.xy * u_vTexel.xy).a * u_vShadowColor.a;
    float a = base.a + s * (1.0 - base.a);
    vec3 rgb = a > 0.0 ? (base.rgb * base.a + u_vShadowColor.rgb * s * (1.0 - base.a)) / a : vec3(0.0);
    o_colour = v_colour * vec4(rgb, a);
}
