// Layout stage 2: the element's text read once, character by character, into glyph rows and
// control rows, with command tags split out and run as they close.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Parser.h"
#include "Richtext_Scripts.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <algorithm>

using rt::Instance;

namespace {
// Buffer data types and the seek origin of the runtime's buffers.
constexpr int kParseU8 = 1, kParseString = 11, kParseU64 = 12, kParseSeekStart = 0;
}  // namespace

namespace rt {
namespace {

constexpr int64_t kQuestionMark = 63;

Value Get(const Value& grid, int x, int y) { return bi::ds_grid_get({grid, x, y}); }
void Set(const Value& grid, int x, int y, const Value& value) { bi::ds_grid_set({grid, x, y, value}); }

// The glyph, word and vertex-position grids hold at least the text's length + 2 rows.
void Reserve(const Parser& p, int rows) {
    // Each grid is tested on its own and only ever widened. The height is passed back unchanged,
    // since the grids' x axis holds the rows and y the columns.
    for (const Value* grid : {&p.glyphGrid, &p.wordGrid, &p.vbuffPosGrid}) {
        if (bi::ds_grid_width(*grid) < rows) bi::ds_grid_resize({*grid, rows, bi::ds_grid_height(*grid)});
    }
}

// A tag can write many rows for a few characters: rather than lose rows past the reserve, the
// grids grow (doubling, so a long run of rows resizes a few times only).
void ReserveRow(const Parser& p) {
    // Room for the row about to be written plus one more: with glyphCount 10, rows 0 to 11 need a
    // width of 12. Testing the glyph grid is enough, because Reserve brings the other two up to
    // the same minimum.
    const int needed = p.glyphCount + 2;
    const int width = bi::ds_grid_width(p.glyphGrid).Int();
    if (width < needed) Reserve(p, std::max(needed, width * 2));
}
}  // namespace

// Loads the tables for fontName, which must be set beforehand; later glyphs, spaces and kerning
// are read from them. The space glyph supplies the width and line height for rows with no glyph of
// their own, so a font without one fails.
bool Parser::FontSwitch() {
    fontData = scr::__zuduraze_get_font_data(fontName);
    Instance record = Obj(fontData);
    if (Value(record[v::__is_krutidev]).Truthy()) Obj(model)[v::__has_devanagari] = true;
    fontGlyphDataGrid = record[v::__glyph_data_grid];
    fontGlyphsMap = record[v::__glyphs_map];
    fontKerningMap = record[v::__kerning_map];
    const Value space = bi::ds_map_find_value({fontGlyphsMap, 32});
    if (space.IsUndefined()) {
        scr::__zuduraze_error({"The space character is missing from font definition for \"", fontName, "\""});
        return false;
    }
    fontSpaceWidth = bi::ds_grid_get({fontGlyphDataGrid, space, 5});
    fontLineHeight = bi::ds_grid_get({fontGlyphDataGrid, space, 7});
    // Written only after the space check, so a font that fails leaves no control row.
    ControlRow(CONTROL_FONT, fontName);
    return true;
}

// Applies stateScale to the rows written since the last flush, so it must run before stateScale
// changes. At scale 2 a width of 10 becomes 20. Moving scaleStart forward keeps a row from being
// scaled twice.
void Parser::ScaleFlush() {
    if (stateScale != 1)
        bi::ds_grid_multiply_region({glyphGrid, scaleStart, GLYPH_X, glyphCount, GLYPH_SCALE, stateScale});
    scaleStart = glyphCount;
}

// Control rows are tied to the text by position: each glyph row stores the controlCount of its
// moment, so the controls below that number take effect before the glyph.
void Parser::ControlRow(int kind, const Value& data) {
    Set(controlGrid, controlCount, CONTROL_TYPE, kind);
    Set(controlGrid, controlCount, CONTROL_DATA, data);
    ++controlCount;
}

// For characters placed without font glyph data, such as spaces and breaks. The row takes its
// height from the current font, so an empty line still has one.
void Parser::PlainRow(int64_t code, int bidi, const Value& width) {
    WriteRow(code, bidi, width, fontLineHeight);
    NextRow(code);
}

void Parser::NextRow(int64_t code) {
    ++glyphCount;
    // A row of this kind separates letters, so an Arabic letter after it must not join to one
    // before it.
    arabicJoinsNext = false;
    glyphPrevPrev = glyphPrev;
    glyphPrev = code;
}

// Fills in only the code and control count. Unlike NextRow it leaves arabicJoinsNext alone, which
// OrdinaryCharacter has already cleared for these letters.
void Parser::DevanagariRow(int64_t code) {
    Obj(model)[v::__has_devanagari] = true;
    ReserveRow(*this);
    Set(glyphGrid, glyphCount, GLYPH_UNICODE, double(code));
    Set(glyphGrid, glyphCount, GLYPH_CONTROL_COUNT, controlCount);
    ++glyphCount;
    glyphPrevPrev = glyphPrev;
    glyphPrev = code;
}

// Writes at glyphCount but does not advance it. PlainRow advances through NextRow, while
// EndOfParse relies on the counter staying put.
void Parser::WriteRow(int64_t code, int bidi, const Value& width, const Value& height) {
    ReserveRow(*this);
    Set(glyphGrid, glyphCount, GLYPH_UNICODE, double(code));
    Set(glyphGrid, glyphCount, GLYPH_BIDI, bidi);
    Set(glyphGrid, glyphCount, GLYPH_X, 0);
    Set(glyphGrid, glyphCount, GLYPH_Y, 0);
    Set(glyphGrid, glyphCount, GLYPH_WIDTH, width);
    Set(glyphGrid, glyphCount, GLYPH_HEIGHT, height);
    Set(glyphGrid, glyphCount, GLYPH_FONT_HEIGHT, height);
    Set(glyphGrid, glyphCount, GLYPH_ADVANCE, width);
    Set(glyphGrid, glyphCount, GLYPH_LEFT_OFFSET, 0);
    Set(glyphGrid, glyphCount, GLYPH_CONTROL_COUNT, controlCount);
}

void Parser::BreakRow() { PlainRow(10, BIDI_LINE_BREAK, 0); }

void Parser::GlyphWrite(int64_t code) {
    Value index = bi::ds_map_find_value({fontGlyphsMap, double(code)});
    if (index.IsUndefined()) {
        scr::__zuduraze_trace({"Couldn't find glyph data for character code ", bi::string(double(code)), " (",
                               bi::chr(double(code)), ") in font \"", fontName, "\""});
        // A character the font lacks is drawn as a question mark. If that is missing too, the
        // character is dropped: no row is written and glyphPrev keeps its value.
        index = bi::ds_map_find_value({fontGlyphsMap, double(kQuestionMark)});
        if (index.IsUndefined()) {
            scr::__zuduraze_trace({"Couldn't find \"missing character\" glyph data, character code ", "63", " (", "?",
                                   ") in font \"", fontName, "\""});
            return;
        }
    }
    ReserveRow(*this);
    // Font columns 1 to 18 are glyph columns 0 to 17.
    bi::ds_grid_set_grid_region({glyphGrid, fontGlyphDataGrid, index, 1, index, 18, glyphCount, 0});
    Set(glyphGrid, glyphCount, GLYPH_CONTROL_COUNT, controlCount);
    // The current character in the high half, the one before in the low half.
    const int64_t key = ((code & 0xFFFF) << 16) | (glyphPrev & 0xFFFF);
    const Value kerning = bi::ds_map_find_value({fontKerningMap, double(key)});
    if (!kerning.IsUndefined()) Set(glyphGrid, glyphCount, GLYPH_ADVANCE, Get(glyphGrid, glyphCount, GLYPH_ADVANCE) + kerning);
    ++glyphCount;
    glyphPrevPrev = glyphPrev;
    glyphPrev = code;
}

}  // namespace rt

namespace {
using rt::Parser;

// The first strong character of the element's own text (tags skipped) decides the direction.
Value PreScanDirection(Parser& p, const Value& bidiMap) {
    bool inTag = false, doubled = false;
    Value direction = p.overallBidi;
    // A character takes at least one byte, so the byte length is enough turns to reach the end;
    // the zero terminator normally stops the loop sooner.
    const int64_t limit = bi::string_byte_length(p.text).Int64();
    for (int64_t i = 0; i < limit; ++i) {
        const int64_t code = scr::__zuduraze_buffer_read_unicode(p.buffer).Int64();
        if (code == 0) break;
        if (inTag) {
            if (code == ']') inTag = false;
            continue;
        }
        if (code == '[' && !p.ignoreCommandTags.Truthy()) {
            // In "[[b]" the first bracket sees the second and sets doubled, and the second clears
            // it without opening a tag, so "b]" is scanned as text.
            if (scr::__zuduraze_buffer_peek_unicode({p.buffer, bi::buffer_tell(p.buffer)}).Int64() == '[') {
                doubled = true;
            } else if (doubled) {
                doubled = false;
            } else {
                inTag = true;
                continue;
            }
        }
        Value bidi = bi::ds_map_find_value({bidiMap, double(code)});
        // A character not in the map counts as left-to-right and ends the scan. Classes that are
        // neither left-to-right nor at least BIDI_R2L decide nothing, and the scan goes on.
        const int64_t cls = bidi.IsUndefined() ? int64_t{rt::BIDI_L2R} : bidi.Int64();
        if (cls == rt::BIDI_L2R) {
            direction = rt::BIDI_L2R;
            break;
        }
        if (cls >= rt::BIDI_R2L) {
            direction = rt::BIDI_R2L;
            break;
        }
    }
    // The main loop reads the same buffer from its start, so the position has to be put back.
    bi::buffer_seek({p.buffer, kParseSeekStart, 0});
    if (direction != rt::BIDI_L2R && direction != rt::BIDI_R2L) direction = rt::BIDI_L2R;
    return direction;
}

// One UTF-8 sequence from the buffer; following bytes are taken as they come.
int64_t ReadCode(const Value& buffer, int64_t lead) {
    auto next = [&] { return bi::buffer_read({buffer, kParseU8}).Int64() & 0x3F; };
    // Each following byte adds its low six bits: C3 A9 gives (3 << 6) | 41 = 233.
    if ((lead & 0xE0) == 0xC0) return ((lead & 0x1F) << 6) | next();
    if ((lead & 0xF0) == 0xE0) {
        // Each earlier byte is read in its own declaration because C++ does not fix the order in
        // which the operands of | are evaluated, and two reads in one expression could swap.
        const int64_t a = next();
        return ((lead & 0x0F) << 12) | (a << 6) | next();
    }
    if ((lead & 0xF8) == 0xF0) {
        const int64_t a = next(), b = next();
        return ((lead & 0x07) << 18) | (a << 12) | (b << 6) | next();
    }
    return lead;
}

// Takes one character that is not part of a tag and picks the writer for its range. Breaks and
// spaces come first, because the test for control characters below would drop 9, 10 and 32.
void OrdinaryCharacter(Parser& p) {
    const int64_t c = p.glyphOrd;
    switch (c) {
        case 10: p.BreakRow(); return;
        case 9: p.PlainRow(9, rt::BIDI_WHITESPACE, p.fontSpaceWidth * 4); return;
        case 32: p.PlainRow(32, rt::BIDI_WHITESPACE, p.fontSpaceWidth); return;
        // A no-break space is as wide as a space but is not classed as whitespace. 8203 is the
        // reverse: whitespace with no width.
        case 160: p.PlainRow(160, rt::BIDI_SYMBOL, p.fontSpaceWidth); return;
        case 8203: p.PlainRow(8203, rt::BIDI_WHITESPACE, 0); return;
        default: break;
    }
    // Other control characters (a carriage return among them) take no room.
    if (c <= 32) return;
    if (c >= 0x0600 && c <= 0x06FF) {
        // arabicJoinsNext is left as it is on this path, so the letter can see whether the one
        // before it joins; the other branch clears it.
        rt::ArabicLetter(p);
    } else {
        p.arabicJoinsNext = false;
        if (c >= 0x0900 && c <= 0x097F) {
            // Completed from the font by the Devanagari stage.
            p.DevanagariRow(c);
        } else if (c >= 0x0E00 && c <= 0x0E7F) {
            rt::ThaiLetter(p);
        } else {
            // Hebrew is only flagged: the direction stages order it.
            if (c >= 0x0590 && c <= 0x05FF) rt::Obj(p.model)[v::__has_hebrew] = true;
            p.GlyphWrite(c);
        }
    }
    // With tags on, a bracket gets here only when another follows it. The main loop then skips
    // that second one, so "[[b]" shows as "[b]".
    if (c == '[') p.skipNextBracket = true;
}

// Alignment asked for by the tag just run: a new horizontal one starts its own line.
bool AfterCommand(Parser& p) {
    if (!p.pendingHalign.IsUndefined() && p.pendingHalign != p.stateHalign) {
        p.stateHalign = p.pendingHalign;
        p.pendingHalign = Value();
        p.ControlRow(rt::CONTROL_HALIGN, p.stateHalign);
        if (p.glyphCount > 0) {
            // Either way the line break's row ends up counting the new alignment control. A fresh
            // break does so because the control row was written first; a break already there has
            // its count raised by one. Without that, the alignment would take effect only after
            // the break.
            if (p.glyphPrev != 0 && p.glyphPrev != 10) {
                p.BreakRow();
            } else {
                const int last = p.glyphCount - 1;
                bi::ds_grid_set({p.glyphGrid, last, rt::GLYPH_CONTROL_COUNT,
                                 bi::ds_grid_get({p.glyphGrid, last, rt::GLYPH_CONTROL_COUNT}) + 1});
            }
        }
    }
    // Vertical alignment belongs to the whole model. The first tag sets it, repeating the same
    // value is accepted, and a different one returns false, which ends the parse before the counts
    // are stored.
    if (!p.pendingValign.IsUndefined()) {
        Instance model = rt::Obj(p.model);
        const Value valign = model[v::__valign];
        if (valign.IsUndefined()) {
            model[v::__valign] = p.pendingValign;
        } else if (valign != p.pendingValign) {
            scr::__zuduraze_error("In-line vertical alignment cannot be set more than once");
            return false;
        }
        p.pendingValign = Value();
    }
    return true;
}

// The parameters were split in place ("," and "]" made zero bytes); read them back.
bool CloseTag(Parser& p) {
    // Commas were counted as they passed, and the last parameter has none: "[a,b]" has one comma
    // and two parameters.
    p.tagParameterCount += 1;
    const Value end = bi::buffer_tell(p.buffer);
    // The closing bracket becomes the last terminator. Reading the strings back from tagStart
    // consumes every zero byte, so the position ends just past the bracket and the main loop can
    // carry on from there.
    bi::buffer_poke({p.buffer, end - 1, kParseU8, 0});
    bi::buffer_seek({p.buffer, kParseSeekStart, p.tagStart});
    for (int i = 0; i < p.tagParameterCount; ++i) bi::array_push({p.tagParameters, bi::buffer_read({p.buffer, kParseString})});
    // An undefined tagStart is how the main loop knows it is outside a tag.
    p.tagStart = Value();
    p.tagCommandName = bi::array_get({p.tagParameters, 0});
    // Cleared before the command runs, so AfterCommand sees only what this tag asked for.
    p.pendingHalign = Value();
    p.pendingValign = Value();
    rt::ParserRunCommand(p);
    return AfterCommand(p);
}

void EndOfParse(Parser& p, Instance state) {
    // Rows since the last scale change are still unscaled at this point.
    p.ScaleFlush();
    Instance model = rt::Obj(p.model);
    if (Value(model[v::__has_arabic]).Truthy() || Value(model[v::__has_hebrew]).Truthy()) model[v::__has_r2l] = true;
    // The element's own alignment is used only if no tag has set one.
    if (Value(model[v::__valign]).IsUndefined()) model[v::__valign] = p.startingValign;
    // The closing row is counted but does not move the counter.
    p.WriteRow(0, p.overallBidi.Int(), 0, 0);
    // Five glyph rows are stored as a count of 6.
    state[v::__glyph_count] = p.glyphCount + 1;
    state[v::__control_count] = p.controlCount;
}
}  // namespace

TXL_SCRIPT(__zuduraze_gen_2_parser) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_gen_2_parser);
    L(1); if (statics[v::_command_tag_lookup_accelerator_map].Get().IsUndefined())
        statics[v::_command_tag_lookup_accelerator_map] = rt::ParserCommandMap();
    // One test guards the whole group, so these handles are fetched on the first call and reused
    // by later ones.
    if (statics[v::_generator_state].Get().IsUndefined()) {
        statics[v::_system] = scr::__zuduraze_initialize();
        statics[v::_useHandleParse] = Value(rt::Obj(statics[v::_system])[v::__useHandleParse]);
        statics[v::_effects_map] = scr::__zuduraze_get_effects_map();
        statics[v::_effects_slash_map] = scr::__zuduraze_get_effects_slash_map();
        statics[v::_typewriter_events_map] = scr::__zuduraze_get_typewriter_events_map();
        statics[v::_external_sound_map] = scr::__zuduraze_get_external_sound_map();
        statics[v::_macros_map] = scr::__zuduraze_get_macros_map();
        statics[v::_string_buffer] = scr::__zuduraze_get_buffer_a();
        statics[v::_other_string_buffer] = scr::__zuduraze_get_buffer_b();
        statics[v::_colors_struct] = scr::__zuduraze_config_colours();
        statics[v::_font_data_map] = scr::__zuduraze_get_font_data_map();
        statics[v::_generator_state] = scr::__zuduraze_get_generator_state();
        statics[v::_global_glyph_bidi_map] = Value(rt::Obj(scr::__zuduraze_get_glyph_data())[v::__bidi_map]);
    }

    // The parser object lives for one call. The grids, maps and buffers it refers to are held in
    // the statics and the generator state and are used again by the next call.
    Parser p;
    p.model = rt::ValueOf(self);
    p.statics = statics;
    p.commandMap = statics[v::_command_tag_lookup_accelerator_map];
    p.system = statics[v::_system];
    p.effectsMap = statics[v::_effects_map];
    p.effectsSlashMap = statics[v::_effects_slash_map];
    p.coloursStruct = statics[v::_colors_struct];
    p.typewriterEventsMap = statics[v::_typewriter_events_map];
    p.macrosMap = statics[v::_macros_map];
    p.fontDataMap = statics[v::_font_data_map];
    p.externalSoundMap = statics[v::_external_sound_map];
    p.otherBuffer = statics[v::_other_string_buffer];
    L(2); Instance state = rt::Obj(statics[v::_generator_state]);
    p.glyphGrid = state[v::__glyph_grid];
    p.wordGrid = state[v::__word_grid];
    p.controlGrid = state[v::__control_grid];
    p.vbuffPosGrid = state[v::__vbuff_pos_grid];
    p.element = state[v::__element];
    p.overallBidi = state[v::__overall_bidi];
    Instance element = rt::Obj(p.element);
    p.text = element[v::__text];
    p.startingFont = element[v::__starting_font];
    p.startingColour = element[v::__starting_colour];
    p.startingHalign = element[v::__starting_halign];
    p.startingValign = element[v::__starting_valign];
    p.ignoreCommandTags = element[v::__ignore_command_tags];
    p.startingScale = element[v::__pre_scale];
    p.buffer = statics[v::_string_buffer];

    // Returning here leaves the generator state's counts as they were.
    L(3); if (p.startingFont.IsUndefined()) {
        scr::__zuduraze_error({"The default font has not been set", "\n",
                               "Check that you've added fonts to Zuduraze (zuduraze_font_add() / zuduraze_font_add_from_sprite() etc.)"});
        return Value();
    }
    p.fontName = p.startingFont;

    // Zero bytes past the text let a cut UTF-8 sequence still meet a terminator.
    L(4); bi::buffer_seek({p.buffer, kParseSeekStart, 0});
    bi::buffer_write({p.buffer, kParseString, p.text});
    bi::buffer_write({p.buffer, kParseU64, 0});
    p.bufferLength = bi::buffer_tell(p.buffer).Int64();
    bi::buffer_seek({p.buffer, kParseSeekStart, 0});

    // The text is scanned only if the direction is not already settled. The result is stored in
    // the state, where stage 8 reads it to choose the order of runs.
    L(5); if (p.overallBidi != rt::BIDI_L2R && p.overallBidi != rt::BIDI_R2L)
        p.overallBidi = PreScanDirection(p, statics[v::_global_glyph_bidi_map]);
    state[v::__overall_bidi] = p.overallBidi;

    L(6); rt::Reserve(p, bi::string_length(p.text).Int() + 2);

    // Sets the top eight bits to make the colour opaque: 0x00FF80 becomes 0xFF00FF80. The 64-bit
    // type keeps that value positive.
    L(7); p.stateColour = bi::int64(double(p.startingColour.Int64() | 0xFF000000LL));
    p.stateHalign = p.startingHalign;
    p.stateScale = p.startingScale;
    // The font has to be loaded before any character is read. It also writes the first control
    // row, followed by alignment and colour, so the first glyph of a text without tags has a
    // control count of 3.
    if (!p.FontSwitch()) return Value();
    L(8); p.ControlRow(rt::CONTROL_HALIGN, p.stateHalign);
    p.ControlRow(rt::CONTROL_COLOUR, p.stateColour);

    L(9); for (;;) {
        const int64_t lead = bi::buffer_read({p.buffer, kParseU8}).Int64();
        if (lead == 0) break;
        p.glyphOrd = ReadCode(p.buffer, lead);
        // Inside a tag nothing is written. Characters stay in the buffer until the closing
        // bracket, and a "[" among them is simply part of a parameter. A tag still open when the
        // text ends is never run.
        if (!p.tagStart.IsUndefined()) {
            if (p.glyphOrd == ']') {
                if (!CloseTag(p)) return Value();
            } else if (p.glyphOrd == ',') {
                p.tagParameterCount += 1;
                // The position is already past the comma, hence the - 1. The zero byte lets
                // CloseTag read each parameter as a string of its own.
                bi::buffer_poke({p.buffer, bi::buffer_tell(p.buffer) - 1, kParseU8, 0});
            }
            continue;
        }
        if (p.glyphOrd == '[' && !p.ignoreCommandTags.Truthy()) {
            if (p.skipNextBracket) {
                p.skipNextBracket = false;
                continue;
            }
            if (scr::__zuduraze_buffer_peek_unicode({p.buffer, bi::buffer_tell(p.buffer)}).Int64() != '[') {
                // The position just after the bracket, where the command name begins.
                p.tagStart = bi::buffer_tell(p.buffer);
                p.tagParameterCount = 0;
                p.tagParameters = bi::array_create(0);
                continue;
            }
        }
        OrdinaryCharacter(p);
    }
    L(10); EndOfParse(p, state);
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_gen_2_parser, __zuduraze_gen_2_parser)
