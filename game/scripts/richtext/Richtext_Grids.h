// The layout stages' shared work grids: which column of each grid holds what, the kinds of control
// rows and the bidi classes. Every grid is (item, column); items start at 0.
#pragma once

namespace rt {

// Glyph grid: columns 0 to 17 are a block copy of a font's glyph row (font column k + 1).
enum GlyphColumn : int {
    GLYPH_UNICODE,
    GLYPH_BIDI,
    GLYPH_X,
    GLYPH_Y,
    GLYPH_WIDTH,
    GLYPH_HEIGHT,
    GLYPH_FONT_HEIGHT,
    GLYPH_ADVANCE,
    GLYPH_LEFT_OFFSET,
    GLYPH_SCALE,
    GLYPH_TEXTURE,
    GLYPH_U0,
    GLYPH_U1,
    GLYPH_V0,
    GLYPH_V1,
    GLYPH_MSDF_PXRANGE,
    GLYPH_MSDF_THICKNESS_OFFSET,
    GLYPH_BILINEAR,
    GLYPH_CONTROL_COUNT,
    GLYPH_ANIMATION_INDEX,
    GLYPH_SPRITE_INDEX,
    GLYPH_IMAGE_INDEX,
    GLYPH_IMAGE_SPEED,
    GLYPH_COLUMNS
};

enum ControlColumn : int { CONTROL_TYPE, CONTROL_DATA, CONTROL_COLUMNS };

enum ControlKind : int {
    CONTROL_EVENT,
    CONTROL_HALIGN,
    CONTROL_COLOUR,
    CONTROL_EFFECT,
    CONTROL_CYCLE,
    CONTROL_REGION,
    CONTROL_FONT,
    CONTROL_INDENT_START,
    CONTROL_INDENT_END
};

enum WordColumn : int { WORD_GLYPH_BIDI, WORD_BIDI, WORD_GLYPH_START, WORD_GLYPH_END, WORD_WIDTH, WORD_HEIGHT, WORD_COLUMNS };

enum LineColumn : int {
    LINE_X,
    LINE_Y,
    LINE_WORD_START,
    LINE_WORD_END,
    LINE_WIDTH,
    LINE_HEIGHT,
    LINE_HALIGN,
    LINE_PAGE_BREAK,
    LINE_COLUMNS
};

enum StretchColumn : int { STRETCH_WORD_START, STRETCH_WORD_END, STRETCH_BIDI, STRETCH_COLUMNS };

enum VbuffPosColumn : int { VBUFF_POS_LEFT, VBUFF_POS_TOP, VBUFF_POS_RIGHT, VBUFF_POS_BOTTOM, VBUFF_POS_COLUMNS };

// Below BIDI_R2L reads as left to right.
enum BidiClass : int {
    BIDI_WHITESPACE,
    BIDI_SYMBOL,
    BIDI_LINE_BREAK,
    BIDI_CJK,
    BIDI_L2R,
    BIDI_L2R_DEVANAGARI,
    BIDI_R2L,
    BIDI_R2L_ARABIC
};

// Every grid starts this many items wide; the glyph, word and vertex-position grids widen to a
// text's length + 2 when it is longer.
constexpr int kGridStartItems = 1000;

}  // namespace rt
