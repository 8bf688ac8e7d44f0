#version 450 core
// The colour grade of the day and night: the picture tinted by col (128/255 on every channel keeps
// it), its shadows pulled toward the tint by the fourth value, then contrast about the middle grey,
// brightness, saturation about the luma and an overall gain (the fifth value); opaque.
layout(std140, binding = 14) uniform PsGlobals {
    vec3 col;
    float con_sat_brt[5];  // contrast, saturation, brightness, shadow tint, gain
};
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
void main() {
    vec3 c = texture(tx_BaseTexture, v_uv).rgb * col * (255.0 / 128.0);
    c += (col - c) * con_sat_brt[3] * (1.0 - dot(c, kLuma));
    c = (c - vec3(0.5)) * con_sat_brt[0] + vec3(0.5);
    c += vec3(con_sat_brt[2]);
    c = mix(vec3(dot(c, kLuma)), c, con_sat_brt[1]);
    c *= con_sat_brt[4];
    o_colour = vec4(clamp(c, 0.0, 1.0), 1.0) * vec4(v_colour.rgb, 1.0);
}
