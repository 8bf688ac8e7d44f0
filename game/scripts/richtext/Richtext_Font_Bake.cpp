// Baking a font through a shader: every glyph of the source is packed onto a fresh page with room
// around it, the page is drawn again through the shader (an outline or a drop shadow painted into
// that room), and a new font takes its glyphs from the result.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Fonts.h"
#include "Richtext_Support.h"
#include "Facade.h"

using rt::Instance;

static txl::VariableName kBakeCopyTo{"__copy_to"};

namespace {

constexpr int kBakeTriangleList = 4;

// The order of the three calls must match the vertex format built in the bake: position, colour,
// texture coordinate. White at full alpha adds no tint of its own.
void BakeVertex(const Value& buffer, const Value& x, const Value& y, const Value& u, const Value& v) {
    bi::vertex_position({buffer, x, y});
    bi::vertex_colour({buffer, 0xFFFFFF, 1});
    bi::vertex_texcoord({buffer, u, v});
}

// Texture pages are numbers here (the runtime hands out a handle per frame), so a glyph without
// an image is one whose texture is undefined, a flag, or the runtime's "none" (negative).
bool HasTexture(const Value& texture) {
    // The flag is ruled out first because is_numeric also accepts booleans, and true or false
    // would otherwise pass as page 1 or 0.
    if (texture.IsUndefined() || bi::is_bool(texture).Truthy()) return false;
    // Page 0 is a valid texture and -1 is not; a value that is no number at all is taken as a
    // handle.
    return !bi::is_numeric(texture).Truthy() || texture >= 0;
}

// The batches' buffers go with the map, drawn or not.
void FreeBatches(const Value& batches) {
    // Used when the bake stops for lack of room. The drawing pass deletes the buffers itself as it
    // submits them.
    Value list = bi::ds_map_values_to_array(batches);
    for (int i = 0; i < bi::array_length(list).Int(); ++i)
        bi::vertex_delete_buffer(rt::Obj(bi::array_get({list, i}))[v::__vertex_buffer]);
    bi::ds_map_destroy(batches);
}

}  // namespace

TXL_SCRIPT(zuduraze_font_bake_shader) {
    Instance statics = rt::Statics(&txl_Script_zuduraze_font_bake_shader);
    Value sourceName = argument[0], newName = argument[1], shader = argument[2], border = argument[3];
    Value left = argument[4], top = argument[5], right = argument[6], bottom = argument[7];
    Value separation = argument[8], smooth = argument[9], page = argument[10];
    L(1); if (page.IsUndefined()) page = 2048;
    // The undefined map marks the first run. The vertex format is only reset here; it is built at
    // the first glyph with an image and then kept for later bakes.
    L(2); if (statics[v::_font_data_map].Get().IsUndefined()) {
        statics[v::_font_data_map] = scr::__zuduraze_get_font_data_map();
        statics[v::_vertex_format] = Value();
    }
    L(3); if (!bi::is_string(sourceName).Truthy() || !bi::is_string(newName).Truthy()) {
        scr::__zuduraze_error("Fonts should be specified using their name as a string.\n(Input was an invalid datatype)");
        return Value();
    }
    L(4); if (sourceName == newName) {
        scr::__zuduraze_error("Source font and new font cannot share the same name");
        return Value();
    }
    L(5); Value found = bi::ds_map_find_value({statics[v::_font_data_map], sourceName});
    // A name that is not in the map gives undefined, which fails the struct test as well.
    if (!bi::is_struct(found).Truthy()) {
        scr::__zuduraze_error({"Source font \"", sourceName, "\" not found\n\"", newName, "\" will not be available"});
        return Value();
    }
    Instance source = rt::Obj(found);
    if (Value(source[v::__msdf]) == true) {
        scr::__zuduraze_error("Source font cannot be an MSDF font");
        return Value();
    }
    L(6); Value sourceGrid = source[v::__glyph_data_grid];
    // The grid has one column per glyph and one row per property, so the width is the glyph count.
    // The new record is made with the same count, so column i means the same glyph in both.
    const int count = bi::ds_grid_width(sourceGrid).Int();
    L(7); Value made = rt::New(&txl_Script___zuduraze_class_font, {newName, count, false});
    Instance record = rt::Obj(made);
    Value grid = record[v::__glyph_data_grid];
    // This must precede the packing and the padding: the metric rows are only added to later, so
    // they have to hold the source's values by then, and the texture coordinates are overwritten.
    L(8); rt::Call(Value(source[kBakeCopyTo]), source, {made, false});
    // Maps a texture, as text, to its batch. Glyphs from one texture share a vertex buffer, since
    // a submit takes a single texture.
    L(9); Value batches = bi::ds_map_create();
    Value x = 0, y = 0, rowHeight = 0;
    L(10); for (int i = 0; i < count; ++i) {
        Value texture = bi::ds_grid_get({sourceGrid, i, rt::kGlyphTexture});
        Value w = bi::ds_grid_get({sourceGrid, i, rt::kGlyphWidth}), h = bi::ds_grid_get({sourceGrid, i, rt::kGlyphHeight});
        Value uLeft = bi::ds_grid_get({sourceGrid, i, rt::kGlyphUvLeft}), vTop = bi::ds_grid_get({sourceGrid, i, rt::kGlyphUvTop});
        Value uRight = bi::ds_grid_get({sourceGrid, i, rt::kGlyphUvRight});
        Value vBottom = bi::ds_grid_get({sourceGrid, i, rt::kGlyphUvBottom});
        if (!HasTexture(texture)) continue;
        // The padding is room for the shader to paint in and belongs to the baked glyph; the
        // border is an empty gap to the next cell. Width 10 with border 2 and padding 1 on both
        // sides makes a cell of 14.
        Value cellWidth = w + border + left + right, cellHeight = h + border + top + bottom;
        // Tested on the row the cursor is on, before any wrap.
        if (y + cellHeight >= page) {
            FreeBatches(batches);
            scr::__zuduraze_error({"No space left on ", page, "x", page,
                                   " texture page\nPlease increase the size of the texture page"});
            return Value();
        }
        // With a page of 2048, a cell of 14 at x = 2040 would reach 2054, so it starts a new row.
        // That row begins below the tallest cell of the one just finished.
        if (x + cellWidth >= page) {
            x = 0;
            y = y + rowHeight;
            rowHeight = 0;
        }
        Value key = bi::string(texture);
        Value batch = bi::ds_map_find_value({batches, key});
        if (batch.IsUndefined()) {
            if (Value(statics[v::_vertex_format]).IsUndefined()) {
                bi::vertex_format_begin();
                bi::vertex_format_add_position();
                bi::vertex_format_add_colour();
                bi::vertex_format_add_texcoord();
                statics[v::_vertex_format] = bi::vertex_format_end();
            }
            Value buffer = bi::vertex_create_buffer();
            // The buffer stays open while the loop adds glyphs to it, and is closed just before it
            // is submitted.
            bi::vertex_begin({buffer, statics[v::_vertex_format]});
            batch = rt::NewStruct();
            rt::Obj(batch)[v::__vertex_buffer] = buffer;
            rt::Obj(batch)[v::__texture] = texture;
            bi::ds_map_set({batches, key, batch});
        }
        Value buffer = rt::Obj(batch)[v::__vertex_buffer];
        // The quad is inset by the padding, but the stored rectangle starts at the cell's corner.
        // With x = 100, width 10 and padding 1, the glyph is drawn from 101 to 111 and the
        // rectangle runs from 100 to 112.
        Value l = left + x, t = top + y;
        Value r = l + w, b = t + h;
        // Two triangles per glyph, sharing the edge from top right to bottom left.
        BakeVertex(buffer, l, t, uLeft, vTop);
        BakeVertex(buffer, r, t, uRight, vTop);
        BakeVertex(buffer, l, b, uLeft, vBottom);
        BakeVertex(buffer, r, t, uRight, vTop);
        BakeVertex(buffer, r, b, uRight, vBottom);
        BakeVertex(buffer, l, b, uLeft, vBottom);
        // These are page pixels for now; the last step turns them into texture coordinates once
        // the sprite exists.
        bi::ds_grid_set({grid, i, rt::kGlyphUvLeft, x});
        bi::ds_grid_set({grid, i, rt::kGlyphUvTop, y});
        bi::ds_grid_set({grid, i, rt::kGlyphUvRight, x + w + left + right});
        bi::ds_grid_set({grid, i, rt::kGlyphUvBottom, y + h + top + bottom});
        // Only here does the border count, which keeps it outside the stored rectangle.
        x = x + cellWidth;
        rowHeight = bi::max({rowHeight, cellHeight});
    }
    // The glyphs as they are, blending off so every pixel replaces the clear.
    L(11); Value glyphs = bi::surface_create({page, page});
    bi::surface_set_target(glyphs);
    bi::draw_clear_alpha({0xFFFFFF, 0});
    bi::gpu_set_blendenable(false);
    Value list = bi::ds_map_values_to_array(batches);
    for (int i = 0; i < bi::array_length(list).Int(); ++i) {
        Instance batch = rt::Obj(bi::array_get({list, i}));
        // A buffer has to be ended before it can be submitted, and it is deleted only after the
        // submit.
        bi::vertex_end(batch[v::__vertex_buffer]);
        bi::vertex_submit({batch[v::__vertex_buffer], kBakeTriangleList, batch[v::__texture]});
        bi::vertex_delete_buffer(batch[v::__vertex_buffer]);
    }
    bi::ds_map_destroy(batches);
    // The whole page again through the shader.
    L(12); Value result = bi::surface_create({page, page});
    bi::gpu_set_blendenable(true);
    // The glyph surface must stop being the target before the next pass reads it as a texture.
    bi::surface_reset_target();
    Value glyphTexture = bi::surface_get_texture(glyphs);
    bi::surface_set_target(result);
    bi::draw_clear_alpha({0xFFFFFF, 0});
    // The caller's filter setting is saved here and put back after the draw, as smooth applies to
    // this pass and to the new font's glyphs only.
    Value filter = bi::gpu_get_tex_filter();
    bi::gpu_set_tex_filter(smooth);
    bi::gpu_set_blendenable(false);
    bi::shader_set(shader);
    // One texel is the step from a pixel to its neighbour in texture coordinates, which lets the
    // shader sample around a pixel. It is set after the shader is selected, as uniforms go to the
    // selected one.
    bi::shader_set_uniform_f({bi::shader_get_uniform({shader, "u_vTexel"}), bi::texture_get_texel_width(glyphTexture),
                              bi::texture_get_texel_height(glyphTexture)});
    bi::draw_surface({glyphs, 0, 0});
    bi::shader_reset();
    bi::gpu_set_tex_filter(filter);
    bi::gpu_set_blendenable(true);
    bi::surface_reset_target();
    bi::surface_free(glyphs);
    // The sprite takes its own copy of the pixels, so the surface can be freed. The record holds
    // on to the sprite because the glyph columns use its texture.
    L(13); Value sprite = bi::sprite_create_from_surface({result, 0, 0, page, page, false, false, 0, 0});
    record[v::__source_sprite] = sprite;
    bi::surface_free(result);
    // Every column, skipped glyphs too: larger by the padding, drawn from the new page.
    L(14); const Value last = count - 1;
    auto add = [&](int row, const Value& amount) { bi::ds_grid_add_region({grid, 0, row, last, row, amount}); };
    // Moving the offset back by the padding keeps the glyph in place: with left 1, an offset of 3
    // becomes 2, and the glyph sits 1 pixel inside its cell, at 3 again.
    add(rt::kGlyphXOffset, -left);
    add(rt::kGlyphYOffset, -top);
    add(rt::kGlyphWidth, left + right);
    add(rt::kGlyphHeight, top + bottom);
    add(rt::kGlyphLineHeight, top + bottom);
    // The advance grows by the separation alone, not by the padding, so neighbouring cells may
    // overlap in the text.
    add(rt::kGlyphAdvance, separation);
    bi::ds_grid_set_region({grid, 0, rt::kGlyphTexture, last, rt::kGlyphTexture, bi::sprite_get_texture({sprite, 0})});
    bi::ds_grid_set_region({grid, 0, rt::kGlyphBilinear, last, rt::kGlyphBilinear, smooth});
    // Page positions into the frame's texture coordinates.
    L(15); Value uvs = bi::sprite_get_uvs({sprite, 0});
    Value uvLeft = bi::array_get({uvs, 0}), uvTop = bi::array_get({uvs, 1});
    Value uvRight = bi::array_get({uvs, 2}), uvBottom = bi::array_get({uvs, 3});
    // Scaling comes before shifting. On a page of 2048, x = 512 becomes 0.25; if the frame spans
    // 0.5 to 1 across its texture, that becomes 0.125 and then 0.625. The regions need the left
    // and right rows next to each other, then top and bottom.
    bi::ds_grid_multiply_region({grid, 0, rt::kGlyphUvLeft, last, rt::kGlyphUvBottom, Value(1) / page});
    bi::ds_grid_multiply_region({grid, 0, rt::kGlyphUvLeft, last, rt::kGlyphUvRight, uvRight - uvLeft});
    bi::ds_grid_multiply_region({grid, 0, rt::kGlyphUvTop, last, rt::kGlyphUvBottom, uvBottom - uvTop});
    bi::ds_grid_add_region({grid, 0, rt::kGlyphUvLeft, last, rt::kGlyphUvRight, uvLeft});
    bi::ds_grid_add_region({grid, 0, rt::kGlyphUvTop, last, rt::kGlyphUvBottom, uvTop});
    L(16); return Value();
}
TXL_SCRIPT_ASSET(zuduraze_font_bake_shader, zuduraze_font_bake_shader)

namespace {

// These are the shader numbers themselves, passed on to the bake and to the shader built-ins.
constexpr int kOutline4Shader = 0, kOutline8TwoPixelShader = 1, kOutline8Shader = 2, kShadowShader = 3;

// A colour name from the named colours, or the colour as given.
Value BakeColour(const Value& colour) {
    if (!bi::is_string(colour).Truthy()) return colour;
    Value colours = scr::__zuduraze_config_colours();
    // An unknown name raises the error and gives undefined; a value that is not a string is passed
    // through without a check.
    if (!bi::variable_struct_exists({colours, colour}).Truthy()) {
        scr::__zuduraze_error({"Colour \"", colour, "\" not recognised"});
        return Value();
    }
    return bi::variable_struct_get({colours, colour});
}

// Uniforms are written to the selected shader only, so the shader is selected while they are set;
// its program keeps them for the bake's pass.
template <typename Set>
void WithShader(int shader, Set set) {
    bi::shader_set(shader);
    set();
    bi::shader_reset();
}

// The padding is used five times: for the four sides and as the separation. With padding 1 a glyph
// becomes 2 wider and 2 taller, while its advance grows by 1.
Value Outline(const txl::ScriptArguments& argument, int shader, int padding) {
    Value colour = BakeColour(argument[2]);
    WithShader(shader, [&] {
        // The colour functions give 0 to 255 and the shader gets 0 to 1.
        bi::shader_set_uniform_f({bi::shader_get_uniform({shader, "u_vOutlineColor"}), bi::colour_get_red(colour) / 255,
                                  bi::colour_get_green(colour) / 255, bi::colour_get_blue(colour) / 255});
    });
    // The caller's fourth and fifth arguments land in the bake's smooth and page slots; a page
    // left undefined becomes 2048.
    return scr::zuduraze_font_bake_shader(
        {argument[0], argument[1], shader, 2, padding, padding, padding, padding, padding, argument[3], argument[4]});
}

}  // namespace

TXL_SCRIPT(zuduraze_font_bake_outline_4dir) {
    L(1); Outline(argument, kOutline4Shader, 1);
    return Value();
}
TXL_SCRIPT_ASSET(zuduraze_font_bake_outline_4dir, zuduraze_font_bake_outline_4dir)

TXL_SCRIPT(zuduraze_font_bake_outline_8dir) {
    L(1); Outline(argument, kOutline8Shader, 1);
    return Value();
}
TXL_SCRIPT_ASSET(zuduraze_font_bake_outline_8dir, zuduraze_font_bake_outline_8dir)

TXL_SCRIPT(zuduraze_font_bake_outline_8dir_2px) {
    // The wider outline needs 2 pixels on each side: a glyph 10 wide becomes 14, in a cell of 16
    // with the border, and advances 2 further.
    L(1); Outline(argument, kOutline8TwoPixelShader, 2);
    return Value();
}
TXL_SCRIPT_ASSET(zuduraze_font_bake_outline_8dir_2px, zuduraze_font_bake_outline_8dir_2px)

// source, new name, dx, dy, colour, alpha, separation delta, smooth.
TXL_SCRIPT(zuduraze_font_bake_shadow) {
    L(1); Value dx = argument[2], dy = argument[3];
    L(2); Value colour = BakeColour(argument[4]);
    L(3); WithShader(kShadowShader, [&] {
        // The offset is sent as given, without conversion; the texel size is set separately by the
        // bake.
        bi::shader_set_uniform_f({bi::shader_get_uniform({kShadowShader, "u_vShadowDelta"}), dx, dy});
        bi::shader_set_uniform_f({bi::shader_get_uniform({kShadowShader, "u_vShadowColor"}), bi::colour_get_red(colour) / 255,
                                  bi::colour_get_green(colour) / 255, bi::colour_get_blue(colour) / 255, argument[5]});
    });
    // Room is added only on the sides the shadow falls towards. For dx = 3 and dy = -2 the padding
    // is left 0, top 2, right 3 and bottom 0. The undefined page at the end selects the default
    // size.
    L(4); scr::zuduraze_font_bake_shader({argument[0], argument[1], kShadowShader, 2, bi::max({0, -dx}),
                                          bi::max({0, -dy}), bi::max({0, dx}), bi::max({0, dy}), argument[6], argument[7],
                                          Value()});
    return Value();
}
TXL_SCRIPT_ASSET(zuduraze_font_bake_shadow, zuduraze_font_bake_shadow)
