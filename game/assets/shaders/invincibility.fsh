#version 450 core
// The invincibility's screen pass: a lens zoom about the middle (zoom1 overall, zoom3 at the
// middle, zoom2 more towards the corners), red and blue pulled apart by aberration, then
// contrast, saturation and gamma. zoom 1, 0, 1 and aberration 0 give the picture back unchanged.
layout(std140, binding = 14) uniform PsGlobals {
    float zoom1;
    float zoom2;
    float zoom3;
    float aberration;
    float contrast;
    float saturation;
    float gamma;
};
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() {
    vec2 offset = v_uv - vec2(0.5);
    vec2 uv = vec2(0.5) + offset * zoom1 * (zoom3 + zoom2 * dot(offset, offset));
    vec2 split = offset * aberration * 0.1;
    vec4 base = texture(tx_BaseTexture, uv);
    vec3 colour = vec3(texture(tx_BaseTexture, uv + split).r, base.g, texture(tx_BaseTexture, uv - split).b);
    colour = (colour - vec3(0.5)) * contrast + vec3(0.5);
    float grey = dot(colour, vec3(0.299, 0.587, 0.114));
    colour = mix(vec3(grey), colour, saturation);
    colour = pow(max(colour, vec3(0.0)), vec3(1.0 / max(gamma, 0.0001)));
    o_colour = v_colour * vec4(colour, base.a);
}
