#version 450 core
// The picture on a television: bent outwards like a barrel by distortion while distort is on,
// and, while border is on, black outside the bent picture and in its rounded corners.
// u_crt_sizes: the input size, then the output size, in pixels.
layout(std140, binding = 14) uniform PsGlobals { vec4 u_crt_sizes; float distort; float distortion; float border; };
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() {
    vec2 uv = v_uv;
    if (distort > 0.5) {
        vec2 c = uv * 2.0 - 1.0;
        c *= 1.0 + distortion * 0.25 * dot(c, c);
        uv = c * 0.5 + 0.5;
    }
    vec4 colour = v_colour * texture(tx_BaseTexture, clamp(uv, 0.0, 1.0));
    if (border > 0.5) {
        vec2 px = uv * u_crt_sizes.zw;
        vec2 inside = min(px, u_crt_sizes.zw - px);
        float radius = 0.04 * min(u_crt_sizes.z, u_crt_sizes.w);
        vec2 corner = max(vec2(radius) - inside, 0.0);
        if (inside.x < 0.0 || inside.y < 0.0 || length(corner) > radius) colour = vec4(0.0, 0.0, 0.0, 1.0);
    }
    o_colour = colour;
}
