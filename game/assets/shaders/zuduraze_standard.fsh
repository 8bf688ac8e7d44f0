#version 450 core
// Bitmap glyphs: the texture times the vertex stage's colour, then the flash.
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 2) in vec4 v_flash;
layout(location = 0) out vec4 o_colour;
void main() {
    vec4 c = v_colour * texture(tx_BaseTexture, v_uv);
    c.rgb = mix(c.rgb, v_flash.rgb, v_flash.a);
    o_colour = c;
}
