#version 450 core
// Rich text glyph quads (position, normal, colour, texcoord and the scale/half-height pair): the
// element's colour, gradient, region highlight, skew, typewriter reveal and the animated effects
// are applied here, for the bitmap and the MSDF pixel stages alike.
layout(std140, row_major, binding = 0) uniform VsGlobals { mat4 tx_Matrices[5]; };
// Slots 0 to 2 carry the engine's own blocks (the matrices first, which tx_Matrices mirrors).
layout(std140, binding = 3) uniform TextGlobals {
    float u_fTime;
    vec4 u_vColourBlend;
    float u_fBlinkState;
    vec4 u_vGradient;
    vec2 u_vSkew;
    vec4 u_vFlash;
    vec2 u_vRegionActive;
    vec4 u_vRegionColour;
    float u_aDataFields[21];
    float u_aBezier[6];
    int u_iTypewriterUseLines;
    int u_iTypewriterMethod;
    int u_iTypewriterCharMax;
    float u_fTypewriterWindowArray[6];
    float u_fTypewriterSmoothness;
    vec2 u_vTypewriterStartPos;
    vec2 u_vTypewriterStartScale;
    float u_fTypewriterStartRotation;
    float u_fTypewriterAlphaDuration;
};
in vec3 in_POSITION0;
in vec3 in_NORMAL0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
in vec2 in_COLOR1;
layout(location = 0) out vec4 v_colour;
layout(location = 1) out vec2 v_uv;
layout(location = 2) out vec4 v_flash;
out gl_PerVertex { vec4 gl_Position; };
// Effect bits of the normal's z, one per effect tag.
const int kRainbow = 1 << 3, kWheel = 1 << 6;
// A fully bright colour of the given hue (0 to 1) and saturation.
vec3 Hue(float hue, float saturation) {
    vec3 rgb = clamp(abs(mod(hue * 6.0 + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
    return mix(vec3(1.0), rgb, saturation);
}
void main() {
    // z packs the glyph's animation index (thousands) and its line on the page.
    float glyph = floor(in_POSITION0.z / 1000.0);
    float line = mod(in_POSITION0.z, 1000.0);
    int effects = int(in_NORMAL0.z + 0.5);
    vec2 centre = in_POSITION0.xy + vec2(in_NORMAL0.x, in_COLOR1.y);
    vec2 p = in_POSITION0.xy;
    // The wheel: each glyph circles about its place (radius, phase a glyph, speed), the next a
    // phase further on, so the line rolls.
    if ((effects & kWheel) != 0) {
        float angle = u_aDataFields[13] * u_fTime + u_aDataFields[12] * glyph;
        p += u_aDataFields[11] * vec2(cos(angle), -sin(angle));
    }
    p.x += u_vSkew.x * (p.y - centre.y);
    p.y += u_vSkew.y * (p.x - centre.x);
    gl_Position = vec4(p, 0.0, 1.0) * tx_Matrices[4];
    vec4 c = in_COLOR0 * u_vColourBlend;
    if (in_COLOR1.y < 0.0) c.rgb = mix(c.rgb, u_vGradient.rgb, u_vGradient.a);
    if (glyph >= u_vRegionActive.x && glyph <= u_vRegionActive.y) c.rgb = mix(c.rgb, u_vRegionColour.rgb, u_vRegionColour.a);
    // The rainbow: the glyph's colour tinted by a hue that runs along the text and moves on with
    // time (saturation, hue step a time unit).
    if ((effects & kRainbow) != 0) c.rgb *= Hue(fract(u_aDataFields[6] * u_fTime + 0.1 * glyph), u_aDataFields[5]);
    // A reveal shows what lies before the head of the first window, faded over the smoothness.
    if (u_iTypewriterMethod != 0) {
        float index = u_iTypewriterUseLines != 0 ? line : glyph;
        c.a *= clamp((u_fTypewriterWindowArray[0] - index) / max(u_fTypewriterSmoothness, 1.0), 0.0, 1.0);
    }
    v_colour = c;
    v_uv = in_TEXCOORD0;
    v_flash = u_vFlash;
}
