#version 450 core
// MSDF glyphs: coverage from the median of the three distances. The page draws a buffer twice
// when the element has a border or a shadow: the first draw (u_fSecondDraw 1) lays down the
// shadow and the border, the second the fill.
layout(binding = 0) uniform sampler2D tx_BaseTexture;
// The first pixel slot (binding 14) carries the engine's material block.
layout(std140, binding = 15) uniform MsdfGlobals {
    vec2 u_vTexel;
    float u_fMSDFRange;
    float u_fMSDFThicknessOffset;
    float u_fSecondDraw;
    vec3 u_vShadowOffsetAndSoftness;
    vec4 u_vShadowColour;
    vec3 u_vBorderColour;
    float u_fBorderThickness;
    vec2 u_vOutputSize;
};
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 2) in vec4 v_flash;
layout(location = 0) out vec4 o_colour;
float median(vec3 d) { return max(min(d.r, d.g), min(max(d.r, d.g), d.b)); }
float Distance(vec2 uv) { return (median(texture(tx_BaseTexture, uv).rgb) - 0.5 + u_fMSDFThicknessOffset) * u_fMSDFRange; }
void main() {
    float d = Distance(v_uv);
    if (u_fSecondDraw > 0.5) {
        float shadow = clamp(Distance(v_uv - u_vShadowOffsetAndSoftness.xy * u_vTexel) / max(u_vShadowOffsetAndSoftness.z, 1.0) + 0.5, 0.0, 1.0);
        float border = clamp(d + u_fBorderThickness + 0.5, 0.0, 1.0);
        vec4 under = vec4(u_vShadowColour.rgb, u_vShadowColour.a * shadow);
        o_colour = mix(under, vec4(u_vBorderColour, 1.0), border * step(0.0001, u_fBorderThickness)) * vec4(1.0, 1.0, 1.0, v_colour.a);
        return;
    }
    vec4 c = vec4(v_colour.rgb, v_colour.a * clamp(d + 0.5, 0.0, 1.0));
    c.rgb = mix(c.rgb, v_flash.rgb, v_flash.a);
    o_colour = c;
}
