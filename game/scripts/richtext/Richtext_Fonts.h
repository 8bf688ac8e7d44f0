// What the rich-text font code shares: the rows of a font record's glyph grid and the bidi class
// the builders give a glyph.
#pragma once

#include "Facade.h"

namespace rt {

enum GlyphRow : int {
    kGlyphCharacter,
    kGlyphUnicode,
    kGlyphBidi,
    kGlyphXOffset,
    kGlyphYOffset,
    kGlyphWidth,
    kGlyphHeight,
    kGlyphLineHeight,
    kGlyphAdvance,
    kGlyphLeftOffset,
    kGlyphScale,
    kGlyphTexture,
    kGlyphUvLeft,
    kGlyphUvRight,
    kGlyphUvTop,
    kGlyphUvBottom,
    kGlyphMsdfPxrange,
    kGlyphMsdfThickness,
    kGlyphBilinear,
    kGlyphPropertyCount
};

constexpr int kBidiWhitespace = 0;
constexpr int kBidiLtrDevanagari = 5;
// Glyphs of a Krutidev font are filed this far above their code point.
constexpr int kKrutidevOffset = 65535;

// A glyph's bidi class: CJK punctuation and ideographs by range, then the bidi map's entry,
// left to right when it has none. As a 64-bit integer.
Value GlyphBidi(const Value& bidiMap, const Value& code);

// The kerning map's key of a pair: the second code's low 16 bits above the first's, as a 64-bit
// integer. Codes that share their low 16 bits share keys.
Value KerningKey(const Value& first, const Value& second);

}  // namespace rt
