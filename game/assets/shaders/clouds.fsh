#version 450 core
// Clouds: the source texture read twice, scrolled apart at two scales and repeated, their mean
// the density; thin density is clear sky, thick is white cloud.
layout(std140, binding = 14) uniform PsGlobals {
    float u_sparsity;
    float u_time;
};
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() {
    float near = texture(tx_BaseTexture, fract(v_uv + vec2(u_time * 0.1, 0.0))).r;
    float far = texture(tx_BaseTexture, fract(v_uv * 2.0 - vec2(u_time * 0.05, 0.0))).r;
    float density = (near + far) * 0.5;
    o_colour = vec4(1.0, 1.0, 1.0, smoothstep(u_sparsity, 1.0, density));
}
