// The placeholder formatter behind string() and string_ext: {0}, {1}, ... in a format text
// replaced by argument texts.
#pragma once

#include "Support_TextBuilder.h"

// Appends format to out with each placeholder {i} (i below count and below 1000, written
// without leading zeros, as "{%d}" writes it) replaced by texts[i]. Inserted texts are never
// scanned again; any other brace text stays as written. A null format appends nothing.
void String_FormatPlaceholders(TextBuilder& out, const char* format, const char* const* texts, int count);
