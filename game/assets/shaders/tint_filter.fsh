#version 450 core
// A layer drawn through a tint: every texel times the filter's colour, alpha included.
layout(std140, binding = 14) uniform PsGlobals { vec4 g_TintCol; };
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = texture(tx_BaseTexture, v_uv) * v_colour * g_TintCol; }
