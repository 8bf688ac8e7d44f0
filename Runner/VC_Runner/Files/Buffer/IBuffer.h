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

// Sizes are 32-bit: nothing larger than this is ever allocated for a buffer.
constexpr int32_t BUFFER_MAX_SIZE = 0x7FFFFFFF - 2048;

// The fixed byte size of a value type; 0 for the texts and unknown codes.
int32_t Buffer_SizeOfType(int32_t type);

// IEEE 754 binary16: rounding to nearest (ties away from zero), and the exact widening.
uint16_t Half_FromFloat(double number);
float Half_ToFloat(uint16_t half);

class IBuffer {
public:
    // An empty grow buffer (no storage, alignment 1), the start of one a load or decode fills.
    IBuffer();
    IBuffer(int32_t size, uint32_t type, int32_t alignment);
    // Takes block as storage and data as it is; it is freed with the buffer only when owns is set.
    IBuffer(uint8_t* block, int32_t size, uint32_t type, int32_t alignment, bool owns);
    virtual ~IBuffer();
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // The value converted as the type asks, at the aligned position, which then moves past it.
    virtual int32_t Write(int32_t type, const RValue* value);
    // Raw bytes at the position, without alignment; only u8 is allowed.
    virtual int32_t WriteArray(int32_t type, const uint8_t* bytes, int32_t count);
    // Into out (which holds no reference); a read outside the buffer gives the number -3.
    virtual int32_t Read(int32_t type, RValue* out);
    virtual int32_t Seek(int32_t base, int32_t offset);
    // Typed access at an offset; the position stays. Peek frees what out held when it sets it.
    virtual void Peek(int32_t offset, int32_t type, RValue* out);
    virtual void Poke(int32_t offset, int32_t type, const RValue* value);

    // Whole-range operations: files, base64, digests, compression and surfaces.
    virtual bool Save(const char* fileName, int32_t offset, int32_t count);
    virtual bool Load(const char* fileName, int32_t sourceOffset, int32_t count, int32_t destinationOffset);
    virtual void Base64Encode(RValue* out, int32_t offset, int32_t count);
    virtual bool Base64Decode(const char* text, int32_t destinationOffset, int32_t count);
    virtual void MD5(RValue* out, int32_t offset, int32_t count);
    virtual void SHA1(RValue* out, int32_t offset, int32_t count);
    virtual void CRC32(RValue* out, int32_t offset, int32_t count);

    // The used size after the resize.
    virtual int32_t Resize(int32_t newSize);
    virtual void CopyTo(int32_t sourceOffset, int32_t count, IBuffer* destination, int32_t destinationOffset);
    virtual void Fill(int32_t offset, int32_t count, int32_t type, const RValue* value, int32_t stride, bool zeroGaps);
    virtual void GetSurface(int32_t surface);
    virtual void SetSurface(int32_t surface, int32_t offset);
    // New memory-manager blocks that pass to the caller, or null.
    virtual uint8_t* Compress(int32_t offset, int32_t count, int32_t* outLength);
    virtual uint8_t* Decompress(int32_t* outLength);

    // Raw moves of count x elementSize bytes at the position (no alignment, no phase).
    int32_t WriteBytes(const void* bytes, int32_t count, int32_t elementSize);
    int32_t ReadBytes(void* out, int32_t count, int32_t elementSize);
    // A buffer string (type 11) of the text; a null text is the one-byte text 4.
    int32_t WriteString(const char* text);
    // A tracked copy of one string read at the position (the caller frees it), or null.
    char* ReadString();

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

protected:
    void RaiseUsedSize(int64_t end);

private:
    // Rounds the position onto the alignment grid (shifted by the phase) and stores it.
    int32_t AlignPosition();
    // Brings a wrap buffer's position back inside, moving the phase along; false for size 0.
    bool WrapPosition();
    void AdvanceWrapped();
};

// The types buffer_fixed, buffer_grow, buffer_wrap and buffer_vbuffer: the base's behaviour.
class Buffer_Standard : public IBuffer {
public:
    using IBuffer::IBuffer;
};

// buffer_fast: single unaligned bytes only, read back as numbers.
class Buffer_Fast : public IBuffer {
public:
    using IBuffer::IBuffer;
    int32_t Write(int32_t type, const RValue* value) override;
    int32_t Read(int32_t type, RValue* out) override;
    void Peek(int32_t offset, int32_t type, RValue* out) override;
    void Poke(int32_t offset, int32_t type, const RValue* value) override;
};

// Copies count bytes of a source block into a buffer (see IBuffer::CopyTo); the destination
// offset after the copy, or -1.
int32_t Buffer_CopyBytes(IBuffer* destination, const uint8_t* source, int32_t sourceLength, int32_t sourceOffset,
                         int32_t count, int32_t destinationOffset, bool growAllowed, bool destinationWraps,
                         bool sourceWraps);
// The same rules between two plain blocks (no growing, no used size).
int32_t Buffer_CopyRegion(uint8_t* destination, int32_t destinationLength, const uint8_t* source,
                          int32_t sourceLength, int32_t sourceOffset, int32_t count, int32_t destinationOffset,
                          bool destinationWraps, bool sourceWraps);
