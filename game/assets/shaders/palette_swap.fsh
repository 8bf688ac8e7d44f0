#version 450 core
// The palette swap: column 0 of the palette frame lists the colours to replace, one per row;
// a texel that matches a row's colour (within 1/255 on each channel) is drawn in that row's colour
// of column palette_index (a fraction mixes the two columns beside it), with its own alpha.
// palette_UVs holds the centres of the frame's first texel and of the texel past its last one.
layout(std140, binding = 14) uniform PsGlobals { vec2 texel_size; vec4 palette_UVs; float palette_index; };
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(binding = 1) uniform sampler2D palette_texture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() {
    vec4 texel = texture(tx_BaseTexture, v_uv);
    vec4 colour = texel;
    int rows = int(round((palette_UVs.w - palette_UVs.y) / max(texel_size.y, 1e-9)));
    for (int row = 0; row < min(rows, 256); ++row) {
        float v = palette_UVs.y + float(row) * texel_size.y;
        vec4 key = texture(palette_texture, vec2(palette_UVs.x, v));
        if (all(lessThanEqual(abs(key.rgb - texel.rgb), vec3(1.0 / 255.0 + 1e-4)))) {
            colour = vec4(texture(palette_texture, vec2(palette_UVs.x + palette_index * texel_size.x, v)).rgb, texel.a);
            break;
        }
    }
    o_colour = v_colour * colour;
}
