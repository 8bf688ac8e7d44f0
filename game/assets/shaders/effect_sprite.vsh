#version 450 core
// Sprites and surfaces drawn through an effect: the quad through the engine's matrices, with its
// colour and texture coordinates for the pixel stage.
layout(std140, row_major, binding = 0) uniform VsGlobals { mat4 tx_Matrices[5]; };
in vec3 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
layout(location = 0) out vec4 v_colour;
layout(location = 1) out vec2 v_uv;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = vec4(in_POSITION0, 1.0) * tx_Matrices[4];
    v_colour = in_COLOR0;
    v_uv = in_TEXCOORD0;
}
