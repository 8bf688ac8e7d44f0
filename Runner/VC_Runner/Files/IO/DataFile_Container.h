// Bounds-checked view of the chunked game data file: "FORM", u32 payload size,
// then chunks of 4-letter tag + u32 payload size + payload.
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct DataChunk {
    uint32_t tag;            // the four letters read as one little-endian u32
    const uint8_t* payload;  // inside the file data, used in place
    uint32_t size;
    uint32_t offset;         // of the payload, from the start of the file
    std::string TagText() const { return std::string(reinterpret_cast<const char*>(&tag), 4); }
};


// A tag (four letters) as one little-endian u32.
constexpr uint32_t DataFile_TagOf(const char* text) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}
constexpr uint32_t DataFile_Tag(const char (&text)[5]) { return DataFile_TagOf(text); }

enum class DataFileStatus { Ok, TooSmall, SizeMismatch, ChunkOverrun };

const char* DataFile_StatusText(DataFileStatus status);

// Checks the FORM head: Ok, TooSmall or SizeMismatch.
DataFileStatus DataFile_CheckForm(const uint8_t* data, size_t size);
// Reads the chunk at *at and moves *at past it. Ok with *at == size after the last chunk.
DataFileStatus DataFile_NextChunk(const uint8_t* data, size_t size, size_t* at, DataChunk* out);

// Calls visit for every chunk in file order. Stops at the first chunk whose payload would
// run past the end of the data and reports ChunkOverrun.
DataFileStatus DataFile_WalkChunks(const uint8_t* data, size_t size, const std::function<void(const DataChunk&)>& visit);

// Little-endian fields at p, for readers that have checked the bytes lie inside the file.
inline uint16_t DataFile_U16At(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t DataFile_U32At(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// The loaders that rewrite a field of the loaded image in place write it through this.
inline void DataFile_PutU32At(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline float DataFile_F32At(const uint8_t* p) {
    const uint32_t bits = DataFile_U32At(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Calls visit(i, offset) for every non-zero offset of a table of count u32 offsets at p (an
// asset table whose cited indices leave most slots empty), in slot order. Runs of empty slots
// are passed over sixteen (64 bytes) or four at a time.
template <typename Visit>
void DataFile_ForEachOffset(const uint8_t* p, uint32_t count, Visit&& visit) {
    uint32_t i = 0;
#if defined(__SSE2__)
    // Sixteen slots with an offset among them yield their filled ones as a mask, not through a
    // branch on each slot: a table's filled slots lie scattered and those branches mostly mispredict.
    const __m128i zero = _mm_setzero_si128();
    auto empty = [zero](__m128i v) { return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, zero)))); };
    for (; count - i >= 16; i += 16) {
        const uint8_t* line = p + 4 * size_t(i);
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 48));
        const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) == 0xFFFF) continue;
        for (uint32_t filled = ~(empty(a) | empty(b) << 4 | empty(c) << 8 | empty(d) << 12) & 0xFFFFu; filled;
             filled &= filled - 1) {
            const uint32_t k = uint32_t(std::countr_zero(filled));
            visit(i + k, DataFile_U32At(line + 4 * size_t(k)));
        }
    }
#endif
    for (; count - i >= 4; i += 4) {
        uint64_t lo, hi;
        std::memcpy(&lo, p + 4 * size_t(i), 8);
        std::memcpy(&hi, p + 4 * size_t(i) + 8, 8);
        if ((lo | hi) == 0) continue;
        for (uint32_t k = i; k < i + 4; ++k)
            if (const uint32_t at = DataFile_U32At(p + 4 * size_t(k))) visit(k, at);
    }
    for (; i < count; ++i)
        if (const uint32_t at = DataFile_U32At(p + 4 * size_t(i))) visit(i, at);
}

// How many of a table's count offsets at p are non-zero: the records an asset table holds.
inline size_t DataFile_CountOffsets(const uint8_t* p, uint32_t count) {
    size_t filled = 0;
    DataFile_ForEachOffset(p, count, [&filled](uint32_t, uint32_t) { ++filled; });
    return filled;
}

// ---- Bytes still arriving ----------------------------------------------------------------------
// The loader reads the large payload chunks of a game file on a worker while the records are read.
// A malformed file may still point a record into those bytes: every access of a reader (the view,
// the cursor, and the readers that form pointers into the file) first passes DataFile_Touch, which
// waits for them, so the load reads exactly what it would read from memory. A well-formed file's
// records never reach them: the check is two compares against the hull of what is arriving.
namespace datafile_arriving {
extern std::atomic<uintptr_t> g_begin, g_end;  // addresses; empty (0, 0) when nothing arrives
}

// How many of the n bytes at p lie before anything still arriving (n when none of them arrive).
inline size_t DataFile_ClearLength(const uint8_t* p, size_t n) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    const uintptr_t begin = datafile_arriving::g_begin.load(std::memory_order_relaxed);
    if (at >= datafile_arriving::g_end.load(std::memory_order_relaxed) || (at < begin && begin - at >= n)) return n;
    return at < begin ? size_t(begin - at) : 0;
}
// The awaiter's side: waits for whatever of the n bytes at p is still arriving.
void DataFile_AwaitArriving(const uint8_t* p, size_t n);
// Before the n bytes at p are read or written.
inline void DataFile_Touch(const uint8_t* p, size_t n) {
    if (DataFile_ClearLength(p, n) < n) DataFile_AwaitArriving(p, n);
}
// The loader's side: bytes within [begin, end) are arriving and await(p, n) waits for those of
// [p, p + n); null pointers when nothing arrives any more.
void DataFile_SetArriving(const uint8_t* begin, const uint8_t* end, void (*await)(const uint8_t* p, size_t n));

// Reads a u32 at an absolute offset; false when it would run past the end. Inline: the chunk
// readers call it for nearly every field of the file.
inline bool DataFile_ReadU32(const uint8_t* data, size_t size, size_t offset, uint32_t* out) {
    if (offset > size || size - offset < 4) return false;
    DataFile_Touch(data + offset, 4);
    *out = DataFile_U32At(data + offset);
    return true;
}

// The zero-terminated text at an absolute offset, or null for offset 0, an offset past the
// end, or text with no terminator before the end of the data.
const char* DataFile_String(const uint8_t* data, size_t size, uint32_t offset);

// The whole file, for readers that follow absolute offsets. The data is the loader's own
// copy: the reference readers patch byte code in place.
struct DataFileView {
    uint8_t* data = nullptr;
    size_t size = 0;

    bool U32(size_t offset, uint32_t* out) const { return DataFile_ReadU32(data, size, offset, out); }
    // A string reference: offset 0 gives the empty text; false when the text does not lie
    // whole inside the file.
    bool String(uint32_t offset, const char** out) const;
    // Whether the bytes lie inside the file, for a caller that does not read them.
    bool Holds(size_t offset, size_t length) const { return offset <= size && length <= size - offset; }
    // Also readies the bytes for the caller, who reads them in place.
    bool Contains(size_t offset, size_t length) const {
        if (!Holds(offset, length)) return false;
        DataFile_Touch(data + offset, length);
        return true;
    }
};

// Reads forward through one range of the file (a chunk payload or an entry inside it);
// every read is checked against the end of the range and a failed read stays failed.
class DataCursor {
public:
    DataCursor(const DataFileView& file, size_t begin, size_t end)
        : m_file(file), m_at(begin), m_end(end <= file.size ? end : file.size), m_ok(begin <= m_end) {
        Clear();
    }
    DataCursor(const DataFileView& file, const DataChunk& chunk)
        : DataCursor(file, chunk.offset, size_t(chunk.offset) + chunk.size) {}

    bool Ok() const { return m_ok; }
    size_t Position() const { return m_at; }
    size_t End() const { return m_end; }
    size_t Left() const { return m_ok ? m_end - m_at : 0; }

    // The field reads are inline: a load reads every field of the file through them.
    uint8_t U8() {
        size_t at;
        return Take(1, &at) ? m_file.data[at] : 0;
    }
    uint16_t U16() {
        size_t at;
        return Take(2, &at) ? DataFile_U16At(m_file.data + at) : 0;
    }
    uint32_t U32() {
        size_t at;
        return Take(4, &at) ? DataFile_U32At(m_file.data + at) : 0;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint64_t U64();
    float F32() {
        const uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    const char* String();  // a string reference; "" for 0, null (and failed) when bad
    const char* String(bool* named);  // the same, and whether the reference named a text (not 0)
    bool Skip(size_t n);
    bool Seek(size_t absolute);  // inside [begin of file, end of range]
    // A u32 count of entries of entrySize bytes each that must fit in what is left.
    uint32_t Count(size_t entrySize) {
        const uint32_t n = U32();
        if (m_ok && entrySize && n > Left() / entrySize) m_ok = false;
        return m_ok ? n : 0;
    }
    // The next n bytes in place, checked once for a run of fields read with DataFile_U32At and
    // the like; null (and failed) when fewer are left.
    const uint8_t* Bytes(size_t n) {
        size_t at;
        return Take(n, &at) ? m_file.data + at : nullptr;
    }
    void Fail() { m_ok = false; }

private:
    bool Take(size_t n, size_t* at) {
        if (!m_ok || m_clear - m_at < n) return TakeFar(n, at);
        *at = m_at;
        m_at += n;
        return true;
    }
    // Past what is known clear of arriving bytes, or a failed read.
    bool TakeFar(size_t n, size_t* at);
    // How far reads from here need no check for arriving bytes.
    void Clear() { m_clear = m_ok ? m_at + DataFile_ClearLength(m_file.data + m_at, m_end - m_at) : m_at; }

    DataFileView m_file;
    size_t m_at, m_end;
    size_t m_clear;  // m_at <= m_clear <= m_end
    bool m_ok;
};
