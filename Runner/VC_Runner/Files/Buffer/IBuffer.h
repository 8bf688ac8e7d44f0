// A block of raw bytes with a read/write position, an alignment and a type that decides what
// happens at its end, and its typed reads and writes of script values.
#pragma once

#include "Code_Main.h"

#include <cstdint>

enum BufferType : uint32_t {
    BUFFER_FIXED = 0,
    BUFFER_GROW = 1,
    BUFFER_WRAP = 2,
    BUFFER_FAST = 3,
    BUFFER_VBUFFER = 4,
};

enum BufferDataType : int32_t {
    BUFFER_U8 = 1,
    BUFFER_S8 = 2,
    BUFFER_U16 = 3,
    BUFFER_S16 = 4,
    BUFFER_U32 = 5,
    BUFFER_S32 = 6,
    BUFFER_F16 = 7,
    BUFFER_F32 = 8,
    BUFFER_F64 = 9,
    BUFFER_BOOL = 10,
    BUFFER_STRING = 11,
    BUFFER_U64 = 12,
    BUFFER_TEXT = 13,
};

enum BufferSeekBase : int32_t {
    BUFFER_SEEK_START = 0,
    BUFFER_SEEK_RELATIVE = 1,
    BUFFER_SEEK_END = 2,
};

// Results of the typed reads and writes.
constexpr int32_t BUFFER_OK = 0;
constexpr int32_t BUFFER_BAD_TYPE = -1;
constexpr int32_t BUFFER_NO_ROOM = -2;
constexpr int32_t BUFFER_NOT_ALLOWED = -4;

// The fixed byte size of a value type; 0 for the texts and unknown codes.
int32_t Buffer_SizeOfType(int32_t type);

class IBuffer {
public:
    IBuffer(int32_t size, uint32_t type, int32_t alignment);
    virtual ~IBuffer();
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // The value converted as the type asks, at the aligned position, which then moves past it.
    virtual int32_t Write(int32_t type, const RValue* value);
    // Into out (which holds no reference); a read outside the buffer gives the number -3.
    virtual int32_t Read(int32_t type, RValue* out);
    virtual int32_t Seek(int32_t base, int32_t offset);
    // A buffer string (type 11) of the text; a null text is the one-byte text 4.
    int32_t WriteString(const char* text);

    uint8_t* m_storage = nullptr;
    uint32_t m_storageBytes = 0;
    uint8_t* m_data = nullptr;
    int32_t m_size = 0;
    int32_t m_alignment = 1;
    uint32_t m_type = BUFFER_GROW;
    int32_t m_position = 0;
    int32_t m_usedSize = 0;
    int32_t m_alignPhase = 0;
    RValue m_scratch;
    bool m_ownsStorage = true;
    int32_t m_asyncRefs = 0;

private:
    int32_t AlignedPosition() const;
    // Makes room for n bytes at position; false when the buffer cannot hold them.
    bool Reserve(int32_t position, int32_t n);
    // Stores n bytes at position: the text's, or else the little-endian bits.
    int32_t Store(int32_t position, const char* text, uint64_t bits, int32_t n);
};
