#version 450 core
// Colour grading by a table: lut_tex is a 256 x 16 strip of sixteen 16 x 16 slices, red across a
// slice, green down it and blue picking the slice; the lookup is trilinear (between two slices by
// blue, across each slice between its four nearest cells) and mixed with the ungraded colour by
// strength. Cells are fetched whole: they are read at their centres, where every filter gives the
// cell itself, and a fetch skips the filter's work on each of the eight reads.
layout(std140, binding = 14) uniform PsGlobals { float strength; };
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
layout(binding = 1) uniform sampler2D lut_tex;
vec3 Cell(float slice, vec2 cell) {
    return texelFetch(lut_tex, ivec2(int(slice) * 16 + int(cell.x), int(cell.y)), 0).rgb;
}
vec3 Slice(float slice, vec2 rg) {
    vec2 at = rg * 15.0, low = floor(at), high = min(low + 1.0, vec2(15.0)), f = at - low;
    vec3 top = mix(Cell(slice, low), Cell(slice, vec2(high.x, low.y)), f.x);
    vec3 bottom = mix(Cell(slice, vec2(low.x, high.y)), Cell(slice, high), f.x);
    return mix(top, bottom, f.y);
}
void main() {
    vec4 c = v_colour * texture(tx_BaseTexture, v_uv);
    vec3 k = clamp(c.rgb, 0.0, 1.0);
    float b = k.b * 15.0, low = floor(b), high = min(low + 1.0, 15.0);
    vec3 graded = mix(Slice(low, k.rg), Slice(high, k.rg), b - low);
    o_colour = vec4(mix(c.rgb, graded, strength), c.a);
}
