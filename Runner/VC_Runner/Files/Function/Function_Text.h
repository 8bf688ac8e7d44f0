// Values turned into text: string, string_ext, string_format, chr, ansi_char and ord.
#pragma once

// Longest text string_format makes; a longer field is cut there.
constexpr int kStringFormatLimit = 65535;

void InitTextFunctions();
