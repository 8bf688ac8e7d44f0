// The one PNG encoder: 8-bit RGBA images, deflated, as whole files in memory (frame dumps, the
// images the game saves, the data file writer's pages).
#pragma once

#include <cstdint>
#include <vector>

// How hard to pack: Small filters each row against the one above (flat areas and vertical runs
// pack to almost nothing) at zlib's default level; Fast stores the rows as they are at the
// fastest level, for images written anew on every build and those the game saves while it plays.
enum class PngPacking { Small, Fast };

// True when width x height is a size the encoder takes: both positive and the image's bytes
// addressable.
bool PNG_CanEncode(int32_t width, int32_t height);

// rgba: width x height pixels of 4 bytes (R, G, B, A), rows top first, no gaps. The file's
// bytes, or nothing when the size is refused or deflate fails.
std::vector<uint8_t> PNG_Encode(const uint8_t* rgba, int32_t width, int32_t height, PngPacking packing);
