// Tag names that are no built-in command: the registries are asked in a fixed order (effects,
// closing effects, named colours, typist events, macros, fonts, sprite and sound assets, sound
// aliases), then the colour literal forms; the first that knows the name decides. Also the rows
// of embedded sprites and surfaces.
#include "Names.h"
#include "Richtext_Parser.h"
#include "Richtext_Support.h"
#include "Facade.h"
#include "Facade_Error.h"

#include <cstdint>
#include <utility>

namespace rt {
namespace {
constexpr int kBufferText = 13, kSeekStart = 0;
constexpr int kAssetSprite = 1, kAssetSound = 2;
constexpr int kMacroArgumentLimit = 8;

// A cell of the row being written.
void Cell(const Parser& p, int column, const Value& value) { bi::ds_grid_set({p.glyphGrid, p.glyphCount, column, value}); }

void NewColour(Parser& p, int64_t colour) {
    p.stateColour = Int64Value((p.stateColour.Int64() & kAlphaBits) | (colour & kColourBits));
    p.ColourRow();
}

// The common columns of a sprite's or surface's row; the caller adds its own, then NextRow.
void ImageRow(Parser& p, int64_t code, const Value& width, const Value& height) {
    p.WriteRow(code, BIDI_SYMBOL, width, height);
    Cell(p, GLYPH_SCALE, 1);
    Cell(p, GLYPH_MSDF_PXRANGE, Value());
    Cell(p, GLYPH_BILINEAR, Value());
}

void Sprite(Parser& p, const Value& name) {
    const Value sprite = bi::asset_get_index(name);
    const Value width = bi::sprite_get_width(sprite), height = bi::sprite_get_height(sprite);
    Value frame = 0, speed = 1;
    if (p.tagParameterCount == 2) {
        frame = bi::real(p.Parameter(1));
        speed = 0;
    } else if (p.tagParameterCount >= 3) {
        frame = bi::real(p.Parameter(1));
        speed = bi::real(p.Parameter(2));
    }
    speed = speed * scr::__zuduraze_image_speed_get(sprite);
    if (speed != 0 && bi::sprite_get_number(sprite) > 1) Obj(p.model)[v::__has_animation] = true;
    ImageRow(p, -1, width, height);
    Cell(p, GLYPH_SPRITE_INDEX, sprite);
    Cell(p, GLYPH_IMAGE_INDEX, frame);
    Cell(p, GLYPH_IMAGE_SPEED, speed);
    p.NextRow(-1);
}

// The macro's output goes in front of the rest of the input, in the other buffer, and the two
// buffers trade places: parsing reads the output and then what followed the tag.
void Macro(Parser& p, const Value& name) {
    if (p.tagParameterCount > kMacroArgumentLimit + 1) {
        scr::__zuduraze_error({"Macro argument count ", p.tagParameterCount, " unsupported"});
        return;
    }
    const Value function = bi::ds_map_find_value({p.macrosMap, name});
    Value arguments = bi::array_create(0);
    for (int k = 1; k < p.tagParameterCount; ++k) bi::array_push({arguments, p.Parameter(k)});
    const Value result = bi::string(bi::method_call({function, arguments}));

    const int64_t position = bi::buffer_tell(p.buffer).Int64();
    const int64_t remaining = p.bufferLength - position;
    p.bufferLength = bi::string_byte_length(result).Int64() + remaining;
    p.macroSplicedBytes += p.bufferLength;
    if (++p.macroExpansions > kMacroExpansionLimit || p.macroSplicedBytes > kMacroSpliceByteLimit) {
        scr::__zuduraze_error({"Macro \"", name, "\" expanded past the limit of ", kMacroExpansionLimit,
                               " expansions or ", double(kMacroSpliceByteLimit),
                               " bytes in one text: does a macro expand into itself?"});
        return;
    }
    if (p.bufferLength > bi::buffer_get_size(p.otherBuffer).Int64())
        bi::buffer_resize({p.otherBuffer, double(p.bufferLength)});
    bi::buffer_seek({p.otherBuffer, kSeekStart, 0});
    bi::buffer_write({p.otherBuffer, kBufferText, result});
    bi::buffer_copy({p.buffer, double(position), double(remaining), p.otherBuffer, bi::buffer_tell(p.otherBuffer)});
    bi::buffer_seek({p.otherBuffer, kSeekStart, 0});
    std::swap(p.buffer, p.otherBuffer);
    p.statics[v::_string_buffer] = p.buffer;
    p.statics[v::_other_string_buffer] = p.otherBuffer;
}

// real() of a literal's digits; a text it cannot read is logged and gives the starting colour.
int64_t LiteralNumber(const Parser& p, const Value& digits, const Value& prefix, const char* kind) {
    try {
        return bi::real(prefix + digits).Int64();
    } catch (const txl::ScriptError& e) {
        scr::__zuduraze_trace(bi::string(Value(e.GetValue())));
        scr::__zuduraze_trace({"Error! \"", digits, "\" could not be converted into a ", kind});
        return p.startingColour.Int64();
    }
}

// "#RRGGBB" or "$RRGGBB" (at most 7 characters, read as RGB) and "d#N" or "D$N" (a BGR number).
bool ColourLiteral(Parser& p, const Value& name) {
    const Value first = bi::string_char_at({name, 1}), second = bi::string_char_at({name, 2});
    const bool hexMark = first == "$" || first == "#";
    if (hexMark && bi::string_length(name) <= 7) {
        const int64_t rgb = LiteralNumber(p, bi::string_copy({name, 2, bi::string_length(name) - 1}), "0x", "hexcode");
        NewColour(p, ((rgb & 0xFF) << 16) | ((rgb >> 16) & 0xFF) | (rgb & 0xFF00FF00LL));
        return true;
    }
    if ((first == "d" || first == "D") && (second == "$" || second == "#")) {
        NewColour(p, LiteralNumber(p, bi::string_copy({name, 3, bi::string_length(name) - 2}), "", "decimal"));
        return true;
    }
    return false;
}

void Unrecognised(const Parser& p) {
    Value tag = p.tagCommandName;
    for (int k = 1; k < p.tagParameterCount; ++k) tag = tag + "," + p.Parameter(k);
    scr::__zuduraze_trace({"Warning! Unrecognised command tag [", tag, "]"});
}
}  // namespace

void ParserFallback(Parser& p) {
    const Value name = p.tagCommandName;
    if (bi::ds_map_exists({p.effectsMap, name}).Truthy()) {
        p.stateEffectFlags |= int64_t{1} << bi::ds_map_find_value({p.effectsMap, name}).Int();
        p.EffectRow();
        Obj(p.model)[v::__has_animation] = true;
    } else if (bi::ds_map_exists({p.effectsSlashMap, name}).Truthy()) {
        p.stateEffectFlags &= ~(int64_t{1} << bi::ds_map_find_value({p.effectsSlashMap, name}).Int());
        p.EffectRow();
    } else if (bi::variable_struct_exists({p.coloursStruct, name}).Truthy()) {
        NewColour(p, bi::int64(bi::variable_struct_get({p.coloursStruct, name})).Int64());
    } else if (bi::ds_map_exists({p.typewriterEventsMap, name}).Truthy()) {
        bi::array_delete({p.tagParameters, 0, 1});
        p.ControlRow(CONTROL_EVENT, ParserEvent(name, p.tagParameters));
    } else if (bi::ds_map_exists({p.macrosMap, name}).Truthy()) {
        Macro(p, name);
    } else if (bi::ds_map_exists({p.fontDataMap, name}).Truthy()) {
        p.fontName = name;
        p.FontSwitch();
    } else if (bi::asset_get_type(name) == kAssetSprite) {
        Sprite(p, name);
    } else if (bi::asset_get_type(name) == kAssetSound) {
        p.ControlRow(CONTROL_EVENT, ParserEvent("__zuduraze_audio_playback__", p.tagParameters));
    } else if (bi::ds_map_exists({p.externalSoundMap, name}).Truthy()) {
        Value data = bi::array_create({1, bi::ds_map_find_value({p.externalSoundMap, name})});
        p.ControlRow(CONTROL_EVENT, ParserEvent("__zuduraze_audio_playback__", data));
    } else if (!ColourLiteral(p, name)) {
        Unrecognised(p);
    }
}

void ParserSurface(Parser& p) {
    const Value parameter = p.Parameter(1);
    const Value surface = Value(p.statics[v::_useHandleParse]).Truthy()
                              ? bi::method_call({Value(Obj(p.system)[v::handle_parse]), bi::array_create({1, parameter})})
                              : bi::real(parameter);
    const Value width = bi::surface_get_width(surface), height = bi::surface_get_height(surface);
    const Value texture = bi::surface_get_texture(surface);
    ImageRow(p, -2, width, height);
    Cell(p, GLYPH_TEXTURE, texture);
    Cell(p, GLYPH_U0, 0);
    Cell(p, GLYPH_U1, 1);
    Cell(p, GLYPH_V0, 0);
    Cell(p, GLYPH_V1, 1);
    p.NextRow(-2);
}

}  // namespace rt
