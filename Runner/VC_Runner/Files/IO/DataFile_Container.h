// Bounds-checked view of the chunked game data file: "FORM", u32 payload size,
// then chunks of 4-letter tag + u32 payload size + payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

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
inline float DataFile_F32At(const uint8_t* p) {
    const uint32_t bits = DataFile_U32At(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Calls visit(i, offset) for every non-zero offset of a table of count u32 offsets at p (an
// asset table whose cited indices leave most slots empty), in slot order. Runs of empty slots
// are passed over four at a time.
template <typename Visit>
void DataFile_ForEachOffset(const uint8_t* p, uint32_t count, Visit&& visit) {
    uint32_t i = 0;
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

// Reads a u32 at an absolute offset; false when it would run past the end. Inline: the chunk
// readers call it for nearly every field of the file.
inline bool DataFile_ReadU32(const uint8_t* data, size_t size, size_t offset, uint32_t* out) {
    if (offset > size || size - offset < 4) return false;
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
    bool Contains(size_t offset, size_t length) const { return offset <= size && length <= size - offset; }
};

// Reads forward through one range of the file (a chunk payload or an entry inside it);
// every read is checked against the end of the range and a failed read stays failed.
class DataCursor {
public:
    DataCursor(const DataFileView& file, size_t begin, size_t end)
        : m_file(file), m_at(begin), m_end(end <= file.size ? end : file.size), m_ok(begin <= m_end) {}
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
        if (!m_ok || m_end - m_at < n) {
            m_ok = false;
            return false;
        }
        *at = m_at;
        m_at += n;
        return true;
    }

    DataFileView m_file;
    size_t m_at, m_end;
    bool m_ok;
};
