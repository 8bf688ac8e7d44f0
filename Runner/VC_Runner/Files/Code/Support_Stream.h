// A growable in-memory byte stream of little-endian numbers and length-prefixed texts, with
// its hexadecimal text form and zlib inflation. One position serves reading and writing.
#pragma once

#include <cstdint>

class CStream {
public:
    explicit CStream(int64_t initialSize = 0);
    // A borrowed view: the bytes stay the owner's and are never grown or freed.
    CStream(uint8_t* bytes, int64_t size, bool borrowed);
    ~CStream();
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    void Free();
    int32_t GetSize() const { return static_cast<int32_t>(m_size); }
    int64_t Size() const { return m_size; }
    int64_t Position() const { return m_position; }
    const uint8_t* Data() const { return m_data; }
    // base 0: from the start, 1: from the position, 2: from the size; others leave it.
    int64_t Seek(int64_t offset, int16_t base);

    int32_t WriteBuffer(const void* bytes, int32_t count);
    void WriteInt32(int32_t value);
    void WriteInt64(int64_t value);
    void WriteReal(double value);
    void WriteString(const char* text);  // null: length 0

    int32_t ReadBuffer(void* out, int32_t count);
    // At or past the size: 0. Fewer bytes left than the width: those bytes, the rest zero.
    // The position always moves on by the width.
    int32_t ReadInt32();
    int64_t ReadInt64();
    double ReadReal();
    // A new zero-terminated text (MemoryManager_Free), or null for a length of 0 or less.
    // The block is never larger than the bytes left, whatever the length says.
    char* ReadString();
    // Bytes between the position and the size (0 past the size).
    int64_t Remaining() const { return m_position < m_size ? m_size - m_position : 0; }

    // A new text of the bytes [0, position) in upper-case hex, or null when there are none.
    char* ConvertToHex() const;
    // Replaces the contents by the bytes the text's leading hex pairs spell; position 0.
    void ConvertFromHex(const char* text);
    // Inflates a zlib stream from the position to the size into output: 0, or a negative code.
    int InflateInto(CStream* output);

private:
    bool Grow(int64_t needed);
    void ReadFixed(void* out, int width);
    void WriteFixed(const void* bytes, int width);

    bool m_borrowed = false;
    int64_t m_size = 0;
    int64_t m_position = 0;
    uint8_t* m_data = nullptr;
};

// The inflated block that starts at source's position (an int32 length, then the block; a length
// of 0 inflates the source whole from byte 0). A new stream at position 0, or null on failure.
CStream* ZDecompressStream(CStream* source);
