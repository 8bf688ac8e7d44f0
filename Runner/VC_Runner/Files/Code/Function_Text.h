// Values turned into text: string, string_ext, string_format, chr, ansi_char and ord; and
// show_debug_message, which prints the text string() makes of its arguments.
#pragma once

#include <cstddef>

struct RValue;
struct QBObjectBase;

// Longest text string_format makes; a longer field is cut there.
constexpr int kStringFormatLimit = 65535;

void InitTextFunctions();

// Prints a text on the run console with a line feed.
void Debug_PrintValue(const char* text, size_t length);
void F_ShowDebugMessage(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
