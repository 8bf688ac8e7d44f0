#version 450 core
// One flat colour in the sprite's shape: the texel keeps only its alpha.
layout(std140, binding = 14) uniform PsGlobals { vec3 color; };
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = vec4(color, texture(tx_BaseTexture, v_uv).a * v_colour.a); }
