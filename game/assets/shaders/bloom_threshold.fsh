#version 450 core
// The bright parts of the picture: each texel kept in proportion to how far its luma rises above
// bloom_threshold, fully from bloom_threshold + bloom_range on; the darker parts go black.
layout(std140, binding = 14) uniform PsGlobals { float bloom_threshold; float bloom_range; };
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() {
    vec4 c = v_colour * texture(tx_BaseTexture, v_uv);
    float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    float keep = smoothstep(bloom_threshold, bloom_threshold + max(bloom_range, 1e-6), luma);
    o_colour = vec4(c.rgb * keep, c.a);
}
