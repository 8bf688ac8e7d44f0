#version 450 core
// The drawn texel (s) blended over the destination copy bound to samp_dst (d), read at the same
// texture coordinates, by mode: 12 screen, 13 multiply, 15 colour (the hue and saturation of s
// with the luminosity of d); 5 and every other mode normal. Where either side is transparent the
// other shows through; the alpha is the larger of the two.
layout(std140, binding = 14) uniform PsGlobals { int u_BlendMode; };
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(binding = 1) uniform sampler2D samp_dst;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

float Lum(vec3 c) { return dot(c, vec3(0.3, 0.59, 0.11)); }
vec3 ClipColour(vec3 c) {
    float l = Lum(c), n = min(min(c.r, c.g), c.b), x = max(max(c.r, c.g), c.b);
    if (n < 0.0) c = l + (c - l) * l / max(l - n, 1e-6);
    if (x > 1.0) c = l + (c - l) * (1.0 - l) / max(x - l, 1e-6);
    return c;
}
vec3 SetLum(vec3 c, float l) { return ClipColour(c + (l - Lum(c))); }

vec3 Blend(vec3 s, vec3 d) {
    if (u_BlendMode == 12) return s + d - s * d;
    if (u_BlendMode == 13) return s * d;
    if (u_BlendMode == 15) return SetLum(s, Lum(d));
    return s;
}
void main() {
    vec4 s = v_colour * texture(tx_BaseTexture, v_uv);
    vec4 d = texture(samp_dst, v_uv);
    vec3 over = mix(s.rgb, Blend(s.rgb, d.rgb), d.a);
    o_colour = vec4(mix(d.rgb, over, s.a), max(s.a, d.a));
}
