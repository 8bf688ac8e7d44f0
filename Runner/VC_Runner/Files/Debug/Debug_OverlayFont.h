// The overlay's fonts are built by FreeType, which reads a damaged file without trusting it. A
// font a game adds is first read the way the atlas will read it, so that a refusal has a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ImFontAtlas;

// Fonts larger than this are refused before they are read.
constexpr size_t kDebugFontMaxBytes = 16u << 20;
// The highest code point the overlay asks a font for.
constexpr uint32_t kDebugFontLastCodePoint = 0xFFFE;

// Builds the atlas's fonts through FreeType.
void DebugFont_UseFreeType(ImFontAtlas* atlas);

// The area the added fonts' glyph images may take in all in the overlay's font atlas: the atlas
// stops the program when its glyphs pass the 4096 x 32768 pixels it can place, and this keeps its
// texture within 64 MiB. A font's glyphs are counted whole, as if none of its code points were
// there yet.
constexpr size_t kDebugFontAtlasPixels = 4096 * 4096;

struct DebugFontReading {
    std::string refusal;     // empty when the font may be added
    size_t atlasPixels = 0;  // the area its glyph images take in the atlas
};
// Reads the font as the atlas will: FreeType must open it (the first face) and its Unicode
// character map, and load and render every glyph that map gives for the code points first to last
// (at least one) at the height of pixels, none larger than twice that height.
DebugFontReading DebugFont_Read(const uint8_t* data, size_t size, float pixels, uint32_t first, uint32_t last);
