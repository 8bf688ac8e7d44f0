// The operations that treat a range of a buffer as one block: files, base64, digests,
// compression and surfaces.
#include "Buffer_Digest.h"
#include "Buffer_Surface.h"
#include "IBuffer.h"

#include "Code_CRC32.h"
#include "Code_String.h"
#include "Console.h"
#include "LoadSave.h"
#include "MemoryManager.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Range {
    int32_t offset = 0;
    int32_t count = 0;
};

// The range within the used part: the offset clamped inside it, a negative count meaning all of
// it, the count shortened to end at the used size.
Range UsedRange(const IBuffer& b, int32_t offset, int32_t count) {
    // An empty buffer yields a count of 0, which the callers test before they form a pointer from
    // m_data.
    if (b.m_usedSize <= 0 || !b.m_data) return {};
    Range r;
    // With 10 used bytes, offset 8 and count -1 give the last 2 bytes, while offset 50 is pulled
    // back to 9 and leaves one.
    r.offset = std::clamp(offset, 0, b.m_usedSize - 1);
    r.count = std::min(count < 0 ? b.m_usedSize : count, b.m_usedSize - r.offset);
    return r;
}

// Feeds the whole-buffer range to f in pieces: a wrap buffer's range runs round its end as often
// as the count asks, other buffers stop at it.
template <typename F>
void ForEachPiece(const IBuffer& b, int32_t offset, int32_t count, F f) {
    if (b.m_size <= 0 || !b.m_data) return;
    // The bound is m_size, not the used size as in UsedRange, so a negative count also takes in
    // bytes beyond the used part.
    int64_t left = count < 0 ? b.m_size : count;
    int64_t at;
    if (b.m_type == BUFFER_WRAP) {
        // The second addition lifts a negative remainder: with a size of 10, offset -3 becomes 7.
        at = ((int64_t(offset) % b.m_size) + b.m_size) % b.m_size;
    } else {
        at = std::clamp(offset, 0, b.m_size - 1);
        left = std::min<int64_t>(left, b.m_size - at);
    }
    // In a wrap buffer of 10 bytes, offset 7 and count 15 give pieces of 3, 10 and 2 bytes, in
    // that order.
    while (left > 0) {
        const int64_t piece = std::min<int64_t>(left, b.m_size - at);
        f(b.m_data + at, size_t(piece));
        left -= piece;
        at = 0;
    }
}

void SetOutText(RValue* out, const char* text) {
    RValue_Free(out);
    RValue_InitUndefined(out);
    out->flags = 0;
    RValue_SetString(out, text);
}

bool IsWebAddress(const char* name) {
    return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0;
}

}  // namespace

TOLVANE_NEEDS_TABLE(BufferSurfaceHooks, Buffer_SurfaceHooks, "Buffer surface hook", BUFFER_SURFACE_HOOKS)

bool IBuffer::Save(const char* fileName, int32_t offset, int32_t count) {
    if (!fileName) return false;
    const Range r = UsedRange(*this, offset, count);
    // Gives the writer a non-null pointer when there is nothing to save, so an empty buffer still
    // goes through the same call with a length of 0.
    static const uint8_t kNothing = 0;
    return LoadSave_WriteFile(fileName, r.count > 0 ? m_data + r.offset : &kNothing, r.count, 0);
}

bool IBuffer::Load(const char* fileName, int32_t sourceOffset, int32_t count, int32_t destinationOffset) {
    if (!fileName || IsWebAddress(fileName)) return false;
    // Sizes are 32-bit: the readers refuse files too large to be counted by one.
    int32_t fileSize = 0;
    uint8_t* block = nullptr;
    // The bundle is consulted only when the first lookup finds no file; a file that is found but
    // cannot be read fails the load without falling back.
    if (LoadSave_FileExists(fileName, 0))
        block = LoadSave_ReadSaveFile(fileName, &fileSize, 0);
    else if (LoadSave_BundleFileExists(fileName))
        block = LoadSave_ReadBundleFile(fileName, &fileSize);
    if (!block) return false;
    // An empty file that was read still counts as loaded and changes nothing. The copy's own
    // result is not passed on, so true means that the file was read.
    if (fileSize > 0)
        Buffer_CopyBytes(this, block, fileSize, sourceOffset, count, destinationOffset, m_type == BUFFER_GROW,
                         m_type == BUFFER_WRAP, false);
    MemoryManager_Free(block);
    return true;
}

void IBuffer::Base64Encode(RValue* out, int32_t offset, int32_t count) {
    const Range r = UsedRange(*this, offset, count);
    // Four characters per three bytes, rounded up, plus slack: one byte gives a capacity of 5 and
    // needs 4 characters. The product is taken in size_t so that it does not overflow 32 bits, and
    // the vector starts zeroed, so an untouched tail ends the text.
    const size_t capacity = size_t(4) * size_t(r.count) / 3 + 4;
    std::vector<char> text(capacity + 1);
    Base64_Encode(r.count > 0 ? m_data + r.offset : nullptr, r.count, text.data(), int32_t(capacity - 1));
    SetOutText(out, text.data());
}

bool IBuffer::Base64Decode(const char* text, int32_t destinationOffset, int32_t count) {
    if (!text) return false;
    const int32_t length = Base64_DecodedLength(text);
    if (length <= 0) return false;
    std::vector<uint8_t> bytes(size_t(length), 0);
    Base64_Decode(text, length, bytes.data(), false);
    Buffer_CopyBytes(this, bytes.data(), length, 0, count, destinationOffset, m_type == BUFFER_GROW || m_size == 0,
                     m_type == BUFFER_WRAP, false);
    return true;
}

// An empty buffer leaves out as it was, whereas SHA1 and CRC32 still store the result for no
// bytes.
void IBuffer::MD5(RValue* out, int32_t offset, int32_t count) {
    if (m_size <= 0) return;
    MD5State state;
    MD5_Init(&state);
    ForEachPiece(*this, offset, count, [&](const uint8_t* p, size_t n) { MD5_Update(&state, p, n); });
    MD5_Final(&state);
    char hex[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", state.digest[i]);
    SetOutText(out, hex);
}

void IBuffer::SHA1(RValue* out, int32_t offset, int32_t count) {
    SHA1State state;
    SHA1_Init(&state);
    ForEachPiece(*this, offset, count, [&](const uint8_t* p, size_t n) { SHA1_Update(&state, p, n); });
    SHA1_Final(&state);
    char hex[41];
    // Each chain word is printed as one eight-digit number, highest digit first, and the
    // terminator it leaves is overwritten by the next word.
    for (int i = 0; i < 5; ++i) std::snprintf(hex + 8 * i, 9, "%08x", state.chain[i]);
    SetOutText(out, hex);
}

void IBuffer::CRC32(RValue* out, int32_t offset, int32_t count) {
    // The running value is returned with no inversion at this level, so an empty buffer gives
    // 4294967295. A double holds every 32-bit value exactly.
    uint32_t crc = 0xFFFFFFFFu;
    ForEachPiece(*this, offset, count, [&](const uint8_t* p, size_t n) { crc = CRC32_Update(crc, p, n); });
    RValue_Free(out);
    RValue_InitReal(out, double(crc));
    out->flags = 0;
}

// The caller owns the returned block, which comes from MemoryManager. Null with a length of 0
// stands for an empty range as well as for a failure.
uint8_t* IBuffer::Compress(int32_t offset, int32_t count, int32_t* outLength) {
    if (outLength) *outLength = 0;
    const Range r = UsedRange(*this, offset, count);
    if (r.count <= 0) return nullptr;
    // Never less room than zlib's own bound, so incompressible data still fits.
    uLongf capacity = std::max<uLongf>(uLongf(r.count) + uLongf(r.count) / 100 + 12, compressBound(uLong(r.count)));
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(capacity, __FILE__, __LINE__, false));
    // compress2 takes capacity as the room available and replaces it with the compressed length,
    // which is why the same variable then sizes the trimmed block.
    if (compress2(block, &capacity, m_data + r.offset, uLong(r.count), Z_DEFAULT_COMPRESSION) != Z_OK ||
        capacity > uLongf(BUFFER_MAX_SIZE)) {
        MemoryManager_Free(block);
        return nullptr;
    }
    block = static_cast<uint8_t*>(MemoryManager_Realloc(block, capacity, __FILE__, __LINE__));
    if (outLength) *outLength = int32_t(capacity);
    return block;
}

uint8_t* IBuffer::Decompress(int32_t* outLength) {
    if (outLength) *outLength = 0;
    if (!m_data || m_usedSize <= 0) return nullptr;
    z_stream stream{};
    stream.next_in = m_data;
    stream.avail_in = uInt(m_usedSize);
    const int init = inflateInit(&stream);
    if (init != Z_OK) {
        g_DebugConsole->Output("inflateInit failed with error:%d\n", init);
        return nullptr;
    }
    const size_t step = std::max<size_t>(8192, size_t(2) * size_t(m_usedSize));
    size_t capacity = step;
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(capacity, __FILE__, __LINE__, false));
    stream.next_out = block;
    stream.avail_out = uInt(capacity);
    for (;;) {
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) break;
        bool failed = result != Z_OK;
        // Z_OK with room left means that inflate wants more input. None is ever added, so a
        // truncated stream gets an error from the next call and leaves the loop through the
        // failure branch.
        if (!failed && stream.avail_out == 0) {
            // At least the starting size, and never less than half of what there is, so that a
            // large output is not copied over and over.
            const size_t grown = capacity + std::max(step, capacity / 2);
            if (grown > size_t(BUFFER_MAX_SIZE)) {
                failed = true;
            } else {
                block = static_cast<uint8_t*>(MemoryManager_Realloc(block, grown, __FILE__, __LINE__));
                // The block may have moved, so the output pointer is rebuilt; capacity still holds
                // the old size, which makes this the first unwritten byte.
                stream.next_out = block + capacity;
                stream.avail_out = uInt(grown - capacity);
                capacity = grown;
            }
        }
        if (failed) {
            g_DebugConsole->Output("inflate failed with error:%d %s\n", result, stream.msg ? stream.msg : "");
            inflateEnd(&stream);
            MemoryManager_Free(block);
            return nullptr;
        }
    }
    // Only total_out bytes are meaningful: unlike Compress, the block keeps its spare room.
    if (outLength) *outLength = int32_t(stream.total_out);
    inflateEnd(&stream);
    return block;
}

void IBuffer::GetSurface(int32_t surface) {
    const BufferSurfaceHooks& hooks = Buffer_SurfaceHooks();
    int32_t width = 0, height = 0, pixelSize = 0;
    if (!hooks.exists(surface) || !hooks.describe(surface, &width, &height, &pixelSize)) return;
    uint8_t* pixels = hooks.readPixels(surface);
    if (!pixels) return;
    const int64_t row = int64_t(width) * pixelSize;
    // Rows go in at the current position through WriteArray, so a growing buffer expands as
    // needed. A row that is refused ends the loop, and the rows before it stay written.
    if (row > 0 && row <= BUFFER_MAX_SIZE) {
        for (int32_t y = 0; y < height; ++y)
            if (WriteArray(BUFFER_U8, pixels + y * row, int32_t(row)) != BUFFER_OK) break;
    }
    MemoryManager_Free(pixels);
}

void IBuffer::SetSurface(int32_t surface, int32_t offset) {
    const BufferSurfaceHooks& hooks = Buffer_SurfaceHooks();
    int32_t width = 0, height = 0, pixelSize = 0;
    if (!hooks.exists(surface) || !hooks.describe(surface, &width, &height, &pixelSize)) return;
    const int64_t bytes = int64_t(height) * width * pixelSize;
    // The hook receives only a pointer, so the whole surface has to fit between offset and m_size
    // before it is called.
    if (offset < 0 || bytes < 0 || int64_t(offset) + bytes > m_size) return;
    hooks.writePixels(surface, m_data + offset);
}
