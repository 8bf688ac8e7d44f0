// The three ways a font record is made: from a compiled project font, from an MSDF atlas sprite
// and its JSON description, and from a sprite whose images are the characters.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Fonts.h"
#include "Richtext_Support.h"
#include "Facade.h"
#include "Facade_Error.h"

using rt::Instance;

namespace rt {

// Ranges tested here win over the map: 0x3042 gives 3 and 0x3001 gives 1 whatever bidiMap holds
// for them. Other codes take their entry in the map, and a code without an entry gets 4, so the
// result is never undefined.
Value GlyphBidi(const Value& bidiMap, const Value& code) {
    const double c = code.Real();
    auto in = [c](double lo, double hi) { return c >= lo && c <= hi; };
    int fixed = -1;
    if (in(0x3000, 0x303F) || in(0xFF00, 0xFF0F) || in(0xFF1A, 0xFF1F) || in(0xFF5B, 0xFF64)) fixed = 1;
    else if (in(0x3040, 0x30FF) || in(0x4E00, 0x9FFF)) fixed = 3;
    if (fixed >= 0) return bi::int64(fixed);
    Value found = bi::ds_map_find_value({bidiMap, code});
    return bi::int64(found.IsUndefined() ? Value(4) : found);
}

// Puts the second character's code in the upper 16 bits and the first's in the lower 16, so the
// order of the arguments matters. For first 65 and second 86 the key is 86 * 65536 + 65 = 5636161.
// Code that looks up a pair has to build its key in the same order.
Value KerningKey(const Value& first, const Value& second) {
    return bi::int64(double(((second.Int64() & 0xFFFF) << 16) | (first.Int64() & 0xFFFF)));
}

}  // namespace rt

namespace {

// A builder's start: an earlier record of the name is destroyed, with a warning, before its
// successor is made, and the first font while no default is set becomes the default.
void Supersede(const Value& name, const char* what, const char* old) {
    const Value map = scr::__zuduraze_get_font_data_map();
    if (bi::ds_map_exists({map, name}).Truthy()) {
        // The text in what follows straight after "A", so it has to begin with a space or with the
        // "n" that turns it into "An".
        scr::__zuduraze_trace({Value("Warning! A") + what + " for \"", name,
                               Value("\" has already been added. Destroying the old ") + old + " and creating a new one"});
        rt::CallMember(rt::Obj(bi::ds_map_find_value({map, name})), v::__destroy);
    }
    Instance state = rt::Obj(scr::__zuduraze_get_state());
    // The default is stored as a name, not as a record, so it still holds after the record of that
    // name is destroyed and replaced.
    if (state[v::__default_font].Get().IsUndefined()) state[v::__default_font] = name;
}

// A glyph's class; a Krutidev font files its glyphs but whitespace as Devanagari, above the
// offset (code is moved there).
Value GlyphClass(const Value& bidiMap, Value& code, bool krutidev) {
    // The class is looked up with the code as it came in; only afterwards may the code be moved.
    Value bidi = rt::GlyphBidi(bidiMap, code);
    if (krutidev && bidi.Int() != rt::kBidiWhitespace) {
        bidi = bi::int64(rt::kBidiLtrDevanagari);
        // The code is a reference parameter, so the caller's variable changes too. Whatever the
        // caller files after this call, such as the code row and the glyph map key, uses the moved
        // code.
        code = code + rt::kKrutidevOffset;
    }
    return bidi;
}

// A glyph is one column and each of its properties one row. Values are placed purely by position,
// so every array passed in has to follow the order of the kGlyph row constants, and a new property
// has to be added at the same place in all of them.
void SetColumn(const Value& grid, int column, const Value (&values)[rt::kGlyphPropertyCount]) {
    for (int row = 0; row < rt::kGlyphPropertyCount; ++row) bi::ds_grid_set({grid, column, row, values[row]});
}

}  // namespace

// ---- Project fonts ----

TXL_SCRIPT(__zuduraze_font_add_from_project) {
    L(1); Value font = argument[0];
    L(2); Value name = bi::font_get_name(font);
    // This stands outside the try block, so a failure while the old record is being replaced is
    // not reported as a fault in reading the font.
    L(3); Supersede(name, " font", "font");
    try {
        L(5); const bool krutidev = scr::__zuduraze_asset_is_krutidev({font, 7}).Truthy();
        L(6); Value bidiMap = rt::Obj(scr::__zuduraze_get_glyph_data())[v::__bidi_map];
        L(7); Value info = bi::font_get_info(font);
        Value glyphsStruct = bi::variable_struct_get({info, "glyphs"});
        Value names = bi::variable_struct_get_names(glyphsStruct);
        const int count = bi::array_length(names).Int();
        L(8); Value texture = bi::font_get_texture(bi::asset_get_index(name));
        Value tw = bi::texture_get_texel_width(texture), th = bi::texture_get_texel_height(texture);
        // The record is made for count glyphs, which lets the loop below use its index i directly
        // as the grid column.
        L(9); Instance record = rt::Obj(rt::New(&txl_Script___zuduraze_class_font, {name, count, false}));
        Value glyphs = record[v::__glyphs_map], grid = record[v::__glyph_data_grid], kerning = record[v::__kerning_map];
        L(10); if (krutidev) record[v::__is_krutidev] = true;
        for (int i = 0; i < count; ++i) {
            L(11); Value g = bi::variable_struct_get({glyphsStruct, bi::array_get({names, i})});
            Value code = bi::variable_struct_get({g, "char"});
            // This has to come before the kerning keys, the column and the map entry are made,
            // since all three use the code as GlyphClass leaves it.
            L(12); Value bidi = GlyphClass(bidiMap, code, krutidev);
            L(13); Value pairs = bi::variable_struct_get({g, "kerning"});
            // A glyph may come without a kerning array, and then it files no pairs.
            if (bi::is_array(pairs).Truthy()) {
                // The array is flat, a character code followed by its offset: [65, -1, 86, -2]
                // holds n = 2 pairs, with the codes at 2k and the offsets at 2k + 1.
                const int n = bi::array_length(pairs).Int() / 2;
                for (int k = 0; k < n; ++k) {
                    Value first = bi::array_get({pairs, 2 * k});
                    // The listed character is the one that comes before this glyph, so it goes in
                    // as first. Entries whose code is zero or lower are passed over.
                    if (first > 0) bi::ds_map_set({kerning, rt::KerningKey(first, code), bi::array_get({pairs, 2 * k + 1})});
                }
            }
            L(14); Value x = bi::variable_struct_get({g, "x"}), y = bi::variable_struct_get({g, "y"});
            Value w = bi::variable_struct_get({g, "w"}), h = bi::variable_struct_get({g, "h"});
            Value offset = bi::variable_struct_get({g, "offset"});
            // Pixel positions on the texture page become texture coordinates when multiplied by
            // the size of a texel. With x = 64, w = 16 and a texel width of 1/512, the left edge
            // is 0.125 and the right edge 0.15625.
            Value u0 = x * tw, v0 = y * th;
            // The texture coordinates are stored left, right, top, bottom. The last three rows are
            // filled only by the MSDF builder and stay undefined here.
            const Value column[rt::kGlyphPropertyCount] = {
                bi::chr(code), code, bidi, offset, 0, w, h, h, bi::variable_struct_get({g, "shift"}), -offset, 1,
                texture, u0, u0 + w * tw, v0, v0 + h * th, Value(), Value(), Value()};
            L(15); SetColumn(grid, i, column);
            L(16); bi::ds_map_set({glyphs, code, i});
        }
        L(17); rt::CallMember(record, v::__calculate_font_height);
        // A font whose size exceeds its space's height was shrunk when the game was compiled.
        L(18); Value spaceHeight = bi::ds_grid_get({grid, bi::ds_map_find_value({glyphs, 32}), rt::kGlyphHeight});
        Value size = bi::variable_struct_get({info, "size"});
        // A font size of 24 with a space 16 pixels high gives a factor of 1.5, which passes the
        // test below; a factor of 1 or less leaves the font as it is.
        Value factor = size / spaceHeight;
        L(19); if (factor > 1) {
            scr::__zuduraze_trace({"Warning! Font \"", name, "\" may have been scaled during compilation (font size = ", size,
                                   ", space height = ", spaceHeight, ", scaling factor = ", factor,
                                   "). Check that the font is rendering correctly. If it is not, try setting "
                                   "ZUDURAZE_ATTEMPT_FONT_SCALING_FIX to <false>"});
            // The factor is rounded up to a whole number, so 1.5 scales the font by 2.
            L(20); scr::zuduraze_font_scale({name, bi::ceil(factor)});
        }
    } catch (const txl::ScriptError& e) {
        // The caught error's own value is logged first, because the message that follows names the
        // font but not the cause.
        L(21); scr::__zuduraze_trace(Value(e.GetValue()));
        L(22); scr::__zuduraze_error({"There was an error whilst reading \"", name,
                                      "\"\nPlease reimport the font into Tarnix and reset character ranges\n"
                                      "If this issue persists, please report it"});
    }
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_font_add_from_project, __zuduraze_font_add_from_project)

// ---- MSDF fonts ----

namespace {
// Reads one key of a decoded JSON object. A missing key comes back undefined, which the builder
// below tests for instead of asking whether the key exists.
Value Field(const Value& map, const char* key) { return bi::ds_map_find_value({map, key}); }
// Gives a at f = 0 and b at f = 1, without clamping. It turns a position within the sprite into a
// texture coordinate.
Value Lerp(const Value& a, const Value& b, const Value& f) { return a + (b - a) * f; }
}  // namespace

// Takes the picture from the sprite and the measurements from the JSON text. The description gives
// metrics in em units and rectangles in atlas pixels, so metrics are multiplied by the atlas size
// and rectangles are mapped into the sprite's texture coordinates. Kerning is filed after the
// glyphs, and the decoded JSON is released last.
TXL_SCRIPT(__zuduraze_font_add_msdf_from_project) {
    L(1); Value sprite = argument[0];
    L(2); Value name = bi::sprite_get_name(sprite);
    L(3); Supersede(name, "n MSDF font", "MSDF font");
    L(5); const bool krutidev = scr::__zuduraze_asset_is_krutidev({sprite, 1}).Truthy();
    Value bidiMap = rt::Obj(scr::__zuduraze_get_glyph_data())[v::__bidi_map];
    L(6); Value sw = bi::sprite_get_width(sprite), sh = bi::sprite_get_height(sprite);
    Value uvs = bi::sprite_get_uvs({sprite, 0});
    Value texture = bi::sprite_get_texture({sprite, 0});
    Value tw = bi::texture_get_texel_width(texture), th = bi::texture_get_texel_height(texture);
    // From the trimmed image out to the whole frame.
    L(7); Value u[8];
    for (int i = 0; i < 8; ++i) u[i] = bi::array_get({uvs, i});
    // Elements 4 and 5 count the pixels trimmed from the left and top. Glyph rectangles are
    // measured from the corner of the untrimmed sprite, so the origin has to move back by that
    // much.
    u[0] = u[0] - tw * u[4];
    u[1] = u[1] - th * u[5];
    u[2] = u[2] + tw * sw * (Value(1) - u[6]);
    u[3] = u[3] + th * sh * (Value(1) - u[7]);
    L(8); Value directory = scr::__zuduraze_get_font_directory();
    L(9); Value buffer = bi::buffer_load(directory + name + ".json");
    // A negative result means that the file could not be loaded. The name with .json is tried
    // first, then the bare name.
    if (buffer < 0) buffer = bi::buffer_load(directory + name);
    L(10); if (buffer < 0)
        scr::__zuduraze_error({"Could not find \"", directory + name + ".json\"\nPlease add it to the project's Included Files"});
    L(11); Value text = bi::buffer_read({buffer, 13});
    // The text has been read out by now, so the buffer can go before decoding, and none of the
    // error paths below has to release it.
    bi::buffer_delete(buffer);
    Value json = bi::json_decode(text);
    // A text that does not decode to a description would otherwise fail deep in the map reads
    // with no word of which file it was.
    L(12); const bool isMap = bi::ds_exists({json, 1}).Truthy();
    // Declared outside the branch so that they stay undefined when the text gave no map; the check
    // below then covers both cases.
    L(13); Value metrics, glyphList, atlas, kerningList;
    if (isMap) {
        metrics = Field(json, "metrics");
        glyphList = Field(json, "glyphs");
        atlas = Field(json, "atlas");
        kerningList = Field(json, "kerning");
    }
    // All four sections have to be present. A font without kerning still needs its kerning list,
    // though the list may be empty.
    if (!isMap || metrics.IsUndefined() || glyphList.IsUndefined() || atlas.IsUndefined() || kerningList.IsUndefined()) {
        // The decoded map is released before the error is raised, as nothing after that point
        // would do it.
        if (isMap) bi::ds_map_destroy(json);
        scr::__zuduraze_error({"Could not read \"", directory + name + ".json\" as an MSDF glyph description"});
    }
    // The atlas size is the number of pixels to one em. With size 32, a lineHeight of 1.2 becomes
    // 38.4 pixels, kept unrounded.
    Value em = Field(atlas, "size"), range = Field(atlas, "distanceRange");
    Value lineHeight = em * Field(metrics, "lineHeight");
    const int count = bi::ds_list_size(glyphList).Int();
    L(14); Instance record = rt::Obj(rt::New(&txl_Script___zuduraze_class_font, {name, count, true}));
    record[v::__runtime] = true;
    Value glyphs = record[v::__glyphs_map], grid = record[v::__glyph_data_grid], kerning = record[v::__kerning_map];
    if (krutidev) record[v::__is_krutidev] = true;
    // Composite fonts compare this range before they mix glyphs of two MSDF fonts.
    record[v::__msdf_pxrange] = range;
    for (int i = 0; i < count; ++i) {
        L(15); Value g = bi::ds_list_find_value({glyphList, i});
        Value plane = Field(g, "planeBounds"), box = Field(g, "atlasBounds"), code = Field(g, "unicode");
        // Taken before GlyphClass can move the code, so the character row keeps the character
        // named in the description.
        Value character = bi::chr(code);
        // The glyph's rectangle from the top-left, one pixel in on every side.
        L(16); Value l = 0, t = 0, r = 0, b = 0;
        // A glyph with nothing to draw can come without bounds. Its rectangle and offsets then
        // stay zero, while its advance still counts.
        if (!box.IsUndefined()) {
            l = Field(box, "left") + 1;
            // Atlas bounds count upwards from the bottom edge, so they are subtracted from the
            // sprite height. With sh = 256, top = 200 and bottom = 160, t is 57 and b is 95, a
            // height of 38.
            t = (sh - Field(box, "top")) + 1;
            r = Field(box, "right") - 1;
            b = (sh - Field(box, "bottom")) - 1;
        }
        L(17); Value xOffset = 0, yOffset = 0;
        if (!plane.IsUndefined()) {
            xOffset = em * Field(plane, "left");
            // Plane bounds also rise upwards, from the baseline. With em = 32 and a top of 0.75,
            // the glyph starts 32 - 24 = 8 pixels down.
            yOffset = em - em * Field(plane, "top");
        }
        // Rounded to whole pixels: an em of 32 and an advance of 0.55 give 17.6, stored as 18.
        Value advance = bi::round(em * Field(g, "advance"));
        L(18); Value bidi = GlyphClass(bidiMap, code, krutidev);
        // Each edge's share of the sprite's size picks a point between the frame's outer texture
        // coordinates: l = 64 in a sprite 256 wide, with u from 0 to 0.5, lands on 0.125.
        const Value column[rt::kGlyphPropertyCount] = {
            character, code, bidi, xOffset, yOffset, r - l, b - t, lineHeight, advance,
            Value(1) - xOffset - range * 0.5, 1, texture, Lerp(u[0], u[2], l / sw), Lerp(u[0], u[2], r / sw),
            Lerp(u[1], u[3], t / sh), Lerp(u[1], u[3], b / sh), range, 0, true};
        L(19); SetColumn(grid, i, column);
        bi::ds_map_set({glyphs, code, i});
    }
    // Code 32 is looked up again and again below, so a space is made up when the description has
    // none: half a line height wide, with an empty texture rectangle.
    L(20); if (!bi::ds_map_exists({glyphs, 32}).Truthy()) {
        scr::__zuduraze_trace({"Warning! Space character not found in character set for MSDF font \"", name, "\""});
        // The grid has columns 0 to count - 1, so it has to grow by one before column count can be
        // written.
        bi::ds_grid_resize({grid, count + 1, rt::kGlyphPropertyCount});
        bi::ds_map_set({glyphs, 32, count});
        const Value column[rt::kGlyphPropertyCount] = {
            " ", 32, bi::int64(0), 0, 0, lineHeight * 0.5, lineHeight, lineHeight, lineHeight * 0.5, 0, 1,
            texture, 0, 0, 0, 0, Value(), Value(), Value()};
        SetColumn(grid, count, column);
    }
    L(21); Value space = bi::ds_map_find_value({glyphs, 32});
    // A space without bounds was stored with zero width and height. Its width is now set to its
    // advance and its height to the line height.
    bi::ds_grid_set({grid, space, rt::kGlyphWidth, bi::ds_grid_get({grid, space, rt::kGlyphAdvance})});
    bi::ds_grid_set({grid, space, rt::kGlyphHeight, lineHeight});
    L(22); const int pairs = bi::ds_list_size(kerningList).Int();
    for (int k = 0; k < pairs; ++k) {
        Value pair = bi::ds_list_find_value({kerningList, k});
        Value offset = bi::round(em * Field(pair, "advance"));
        // Offsets that round to zero are not filed. With em = 32, -0.01 becomes -0.32 and is
        // dropped, while -0.05 becomes -1.6 and is filed as -2.
        if (offset != 0) bi::ds_map_set({kerning, rt::KerningKey(Field(pair, "unicode1"), Field(pair, "unicode2")), offset});
    }
    // The glyph, atlas and kerning data all live inside this map, so it can be released only after
    // the last pair has been read.
    L(23); bi::ds_map_destroy(json);
    L(24); rt::CallMember(record, v::__calculate_font_height);
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_font_add_msdf_from_project, __zuduraze_font_add_msdf_from_project)

// ---- Sprite fonts ----

TXL_SCRIPT(__zuduraze_font_add_sprite) {
    // The engine's own font is made first because the common builder reads its glyph list from it.
    // The caller gets this engine font back, not the record.
    L(1); Value font = bi::font_add_sprite({argument[0], argument[1], argument[2], argument[3]});
    L(2); scr::__zuduraze_font_add_sprite_common({argument[0], font, argument[2], argument[3]});
    L(3); return font;
}

// Differs from __zuduraze_font_add_sprite only in the engine call that makes the font; argument 1
// goes to that call alone and not to the common builder.
TXL_SCRIPT(__zuduraze_font_add_sprite_ext) {
    L(1); Value font = bi::font_add_sprite_ext({argument[0], argument[1], argument[2], argument[3]});
    L(2); scr::__zuduraze_font_add_sprite_common({argument[0], font, argument[2], argument[3]});
    L(3); return font;
}

// Joins two sources: the engine font tells which characters exist and which image each one uses,
// and the sprite's frames give crop sizes, offsets and texture pages.
TXL_SCRIPT(__zuduraze_font_add_sprite_common) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_font_add_sprite_common);
    // Runs on the first call only. The page map then lives on between calls, so sprites that share
    // a texture page share its entry.
    L(1); if (statics[v::_tex_index_lookup_map].Get().IsUndefined()) {
        statics[v::_font_data_map] = scr::__zuduraze_get_font_data_map();
        statics[v::_tex_index_lookup_map] = bi::ds_map_create();
    }
    Value map = statics[v::_font_data_map], pages = statics[v::_tex_index_lookup_map];
    L(2); Value sprite = argument[0], font = argument[1], proportional = argument[2], separation = argument[3];
    L(3); scr::__zuduraze_initialize();
    L(4); Value info = bi::font_get_info(font);
    Value name = bi::sprite_get_name(sprite);
    L(5); Supersede(name, " spritefont", "spritefont");
    L(6); const bool krutidev = scr::__zuduraze_asset_is_krutidev({sprite, 1}).Truthy();
    Value bidiMap = rt::Obj(scr::__zuduraze_get_glyph_data())[v::__bidi_map];
    L(8); Value sw = bi::sprite_get_width(sprite), sh = bi::sprite_get_height(sprite);
    Value frames = bi::variable_struct_get({bi::sprite_get_info(sprite), "frames"});
    Value originX = bi::sprite_get_xoffset(sprite), originY = bi::sprite_get_yoffset(sprite);
    L(9); Value glyphsStruct = bi::variable_struct_get({info, "glyphs"});
    Value names = bi::variable_struct_get_names(glyphsStruct);
    const int count = bi::array_length(names).Int();
    L(10); Instance record = rt::Obj(rt::New(&txl_Script___zuduraze_class_font, {name, count, false}));
    Value glyphs = record[v::__glyphs_map], grid = record[v::__glyph_data_grid];
    if (krutidev) record[v::__is_krutidev] = true;
    // The record was made with the sprite's name; this files it under the engine font's name as
    // well, as the two can differ.
    L(11); bi::ds_map_set({map, bi::font_get_name(font), rt::ValueOf(record)});
    // A texture page's pointer is asked of the engine once per run.
    auto textureOf = [&](const Value& frame, const Value& image) {
        // The key is the page, not the image. The image matters only on a miss, and later frames
        // on the same page reuse the pointer it fetched.
        Value page = bi::variable_struct_get({frame, "texture"});
        Value texture = bi::ds_map_find_value({pages, page});
        if (texture.IsUndefined()) {
            texture = bi::sprite_get_texture({sprite, image});
            bi::ds_map_set({pages, page, texture});
        }
        return texture;
    };
    const int frameCount = bi::array_length(frames).Int();
    for (int i = 0; i < count; ++i) {
        L(12); Value character = bi::array_get({names, i});
        Value code = bi::ord(character);
        // For a font made from a sprite, "char" is used as an image number, whereas the project
        // font builder reads a character code from it. The code here comes from the character
        // itself.
        Value image = bi::variable_struct_get({bi::variable_struct_get({glyphsStruct, character}), "char"});
        Value uvs = bi::sprite_get_uvs({sprite, image});
        // The space takes its own branch because its image number may lie beyond the sprite's
        // frames.
        if (code != 32) {
            L(13); Value frame = bi::array_get({frames, image});
            Value texture = textureOf(frame, image);
            Value cropWidth = bi::variable_struct_get({frame, "crop_width"});
            Value xShift = 0, advance;
            // Take a sprite 16 wide, a crop 6 wide at x_offset 5, and a separation of 2.
            // Proportional spacing advances 6 + 2 = 8 and drops the left margin; fixed spacing
            // advances 16 + 2 = 18 and keeps the shift of 5.
            if (proportional.Truthy()) advance = cropWidth + separation;
            else {
                xShift = bi::variable_struct_get({frame, "x_offset"});
                advance = sw + separation;
            }
            L(14); Value bidi = GlyphClass(bidiMap, code, krutidev);
            // Offsets are taken relative to the sprite's origin. The engine lists coordinates as
            // left, top, right, bottom, but the rows hold left, right, top, bottom, hence the
            // order 0, 2, 1, 3.
            const Value column[rt::kGlyphPropertyCount] = {
                character, code, bidi, xShift - originX, bi::variable_struct_get({frame, "y_offset"}) - originY,
                cropWidth, bi::variable_struct_get({frame, "crop_height"}), sh, advance, -xShift, 1, texture,
                bi::array_get({uvs, 0}), bi::array_get({uvs, 2}), bi::array_get({uvs, 1}), bi::array_get({uvs, 3}),
                Value(), Value(), Value()};
            L(15); SetColumn(grid, i, column);
        } else {
            L(16); Value width;
            // Fixed spacing makes a space as wide as any other character. Proportional spacing
            // uses the crop width of the space's image if it has one, and otherwise the width of
            // the sprite's bounding box.
            if (!proportional.Truthy()) width = sw + separation;
            else if (image < frameCount)
                width = bi::variable_struct_get({bi::array_get({frames, image}), "crop_width"}) + separation;
            else
                width = (bi::sprite_get_bbox_right(sprite) + 1 - bi::sprite_get_bbox_left(sprite)) + separation;
            // The space borrows the texture of image 0, with a rectangle of zeros, so its texture
            // row is filled like that of other glyphs.
            Value texture = textureOf(bi::array_get({frames, 0}), 0);
            const Value column[rt::kGlyphPropertyCount] = {
                character, 32, bi::int64(0), -originX, -originY, width, sh, sh, width, 0, 1, texture, 0, 0, 0, 0,
                Value(), Value(), Value()};
            L(17); SetColumn(grid, i, column);
        }
        // Uses the code as GlyphClass left it, so the map key agrees with the code row of column
        // i.
        L(18); bi::ds_map_set({glyphs, code, i});
    }
    L(19); rt::CallMember(record, v::__calculate_font_height);
    L(20); return font;
}

namespace {
txl::VariableName kAddSprite{"__zuduraze_font_add_sprite"}, kAddSpriteExt{"__zuduraze_font_add_sprite_ext"},
    kAddSpriteCommon{"__zuduraze_font_add_sprite_common"};
}  // namespace

// One asset carries three scripts, so its body binds each of them to self under its own name.
TXL_GLOBAL_BODY(__zuduraze_font_add_sprite) {
    L(1); self[kAddSprite] = txl::Method(&txl_Script___zuduraze_font_add_sprite, self);
    L(2); self[kAddSpriteExt] = txl::Method(&txl_Script___zuduraze_font_add_sprite_ext, self);
    L(3); self[kAddSpriteCommon] = txl::Method(&txl_Script___zuduraze_font_add_sprite_common, self);
    return Value();
}
