// The one PNG writer: 8-bit RGBA images through libpng's write calls (frame dumps, the images
// the game saves, the data file writer's pages).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// How hard to pack: Small filters each row against the one above (flat areas and vertical runs
// pack to almost nothing) at zlib's default level; Fast stores the rows as they are at the
// fastest level, for images written anew on every build and those the game saves while it plays.
enum class PngPacking { Small, Fast };

// The stage of a write that failed, in the order a write goes through them; None: written.
enum class PngStage { None, WriteStruct, InfoStruct, InitIo, Header, Rows, End };

// True when width x height is a size the writer takes: both positive, and the image and its file
// (held whole in memory) addressable.
bool PNG_CanEncode(int32_t width, int32_t height);

// Where a write's bytes go, in order, and what libpng allocates with; a write that answers false
// fails the stage it is in. Tests put faults in either; an allocator left null is the system's.
struct PngOutput {
    std::function<bool(const uint8_t* bytes, size_t size)> write;
    void* (*allocate)(void* context, size_t size) = nullptr;
    void (*release)(void* context, void* block) = nullptr;
    void* context = nullptr;
};

// rgba: width x height pixels of 4 bytes (R, G, B, A), rows top first, no gaps. Writes the file
// to `output` and answers the stage that failed, None when all of it was written. A size the
// writer does not take fails at the header, before libpng is started.
PngStage PNG_Write(const uint8_t* rgba, int32_t width, int32_t height, PngPacking packing, const PngOutput& output);

// The file's bytes, or nothing (with the failed stage in `failed` when given) when the size is
// refused or a stage fails.
std::vector<uint8_t> PNG_Encode(const uint8_t* rgba, int32_t width, int32_t height, PngPacking packing,
                                PngStage* failed = nullptr);
