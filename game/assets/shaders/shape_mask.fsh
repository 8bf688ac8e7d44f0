#version 450 core
// The drawn texel cut to a shape: its alpha times the shape's alpha at the same place.
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(binding = 1) uniform sampler2D shape_texture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() {
    o_colour = v_colour * texture(tx_BaseTexture, v_uv);
    o_colour.a *= texture(shape_texture, v_uv).a;
}
