#version 450 core
// The texel as drawn: the draw's colour times the texture.
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = v_colour * texture(tx_BaseTexture, v_uv); }
