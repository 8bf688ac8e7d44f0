// The parser's rules for letters that take more than a one-to-one lookup: Arabic forms and Thai
// mark placement. Each ends with the glyph write of what it chose.
#pragma once

#include "Richtext_Parser.h"

namespace rt {

// The buffer seek origin the rules move the read position from.
inline constexpr int kBufferSeekStart = 0;

// A letter of U+0600 to U+06FF at p.glyphOrd.
void ArabicLetter(Parser& p);
// A letter of U+0E00 to U+0E7F at p.glyphOrd.
void ThaiLetter(Parser& p);

// A table of the library's glyph data, kept among the parser's statics under its own name.
Value ParserTable(Parser& p, const txl::VariableName& name, const txl::VariableName& member);
// Whether a code point is a key of a table whose value is true.
bool Holds(const Value& table, int64_t code);
// The code point at a byte position of the text, leaving the read position where it is.
int64_t PeekCode(const Parser& p, const Value& position);

}  // namespace rt
