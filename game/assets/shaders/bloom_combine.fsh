#version 450 core
// The glow (the drawn texel) put back over the scene in bloom_texture: the scene darkened by
// bloom_darken plus the glow, desaturated towards its luma by bloom_saturation, by
// bloom_intensity; held to 0..1. Opaque where either is.
layout(std140, binding = 14) uniform PsGlobals { float bloom_intensity; float bloom_darken; float bloom_saturation; };
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
layout(binding = 1) uniform sampler2D bloom_texture;
void main() {
    vec4 glow = v_colour * texture(tx_BaseTexture, v_uv);
    vec4 scene = texture(bloom_texture, v_uv);
    vec3 luma = vec3(dot(glow.rgb, vec3(0.299, 0.587, 0.114)));
    vec3 c = scene.rgb * bloom_darken + mix(luma, glow.rgb, bloom_saturation) * bloom_intensity;
    o_colour = vec4(clamp(c, 0.0, 1.0), max(scene.a, glow.a));
}
