// GLSL used by the device tests: a pass-through pair for position + colour vertices, and one for
// position + colour + texture coordinates drawing the texel times the colour.
#pragma once

#include <cstdint>

struct ColourVertex {
    float x, y, z;
    uint32_t colour;  // bytes R, G, B, A
};

inline constexpr char kColourVertexShader[] = R"(#version 450 core
in vec3 in_POSITION0;
in vec4 in_COLOR0;
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec4 v_colour;
void main() {
    gl_Position = vec4(in_POSITION0, 1.0);
    v_colour = in_COLOR0;
}
)";

inline constexpr char kColourPixelShader[] = R"(#version 450 core
layout(location = 0) in vec4 v_colour;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = v_colour; }
)";

struct TexelVertex {
    float x, y, z;
    uint32_t colour;  // bytes R, G, B, A
    float u, v;
};

inline constexpr char kTexelVertexShader[] = R"(#version 450 core
in vec3 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec4 v_colour;
layout(location = 1) out vec2 v_uv;
void main() {
    gl_Position = vec4(in_POSITION0, 1.0);
    v_colour = in_COLOR0;
    v_uv = in_TEXCOORD0;
}
)";

inline constexpr char kTexelPixelShader[] = R"(#version 450 core
layout(binding = 0) uniform sampler2D picture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = v_colour * texture(picture, v_uv); }
)";
