#version 450 core
// Distortion by a map: each texel is read from a place moved by the map's red and green about their
// midpoint (127, which the maps are cleared to, moves nothing), the map read at the drawn picture's
// own texture coordinates. Exact where map and picture cover the same area at the same size.
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(binding = 1) uniform sampler2D distortion_texture_page;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() {
    vec2 offset = (texture(distortion_texture_page, v_uv).rg - vec2(127.0 / 255.0)) * 0.05;
    o_colour = v_colour * texture(tx_BaseTexture, v_uv + offset);
}
