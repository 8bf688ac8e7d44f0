// The check a TrueType file passes before the overlay's font loader sees it. The loader trusts
// every offset and count in the file, so a damaged font could make it read outside the data or
// recurse without end; the check walks everything the loader will read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Fonts larger than this are refused before they are read.
constexpr size_t kDebugFontMaxBytes = 16u << 20;
// The highest code point the overlay asks a font for: the character map is checked up to it.
constexpr uint32_t kDebugFontLastCodePoint = 0xFFFE;

// True when the font's tables, character map and every glyph lie within the data and are
// shaped as the loader reads them (TrueType outlines only: no collections, no CFF); why gets
// the reason otherwise.
bool Debug_CheckTrueType(const uint8_t* data, size_t size, std::string* why);
