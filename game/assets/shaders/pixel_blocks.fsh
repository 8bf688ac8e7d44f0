#version 450 core
// Pixelation: the picture in square blocks of `pixel` texels, each the colour at its centre.
layout(std140, binding = 14) uniform PsGlobals { float pixel; };
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() {
    vec2 block = max(pixel, 1.0) / vec2(textureSize(tx_BaseTexture, 0));
    vec2 uv = (floor(v_uv / block) + 0.5) * block;
    o_colour = v_colour * texture(tx_BaseTexture, uv);
}
