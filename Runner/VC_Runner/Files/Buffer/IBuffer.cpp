/*
 * Stores script values as little-endian bytes in a block that is fixed, grows or wraps round its
 * end, and turns them back into values. Write, Read and the byte calls move a shared position,
 * while Peek, Poke, Fill and the copies take explicit offsets. Values pass through ToBytes on the
 * way in and Decode on the way out. Access is bounded by m_size, m_usedSize marks the end of the
 * used part, and m_alignPhase carries alignment across turns of a wrap buffer. Growth goes through
 * Resize, which replaces the block, so pointers into it do not survive a write that grows.
 */
#include "IBuffer.h"

#include "Code_Args.h"
#include "Code_String.h"
#include "MemoryManager.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Rounds up to a power of two from 1 to 1024, because the masks in AlignUp and AlignPosition work
// for powers of two only: 5 becomes 8, 0 becomes 1 and 5000 becomes 1024.
int32_t RoundAlignment(int32_t alignment) {
    int32_t a = 1;
    while (a < alignment && a < 1024) a <<= 1;
    return a;
}

// With alignment 8, address 0x1003 becomes 0x1008. The result moves by at most alignment - 1
// bytes, which is the room NewStorage adds.
uint8_t* AlignUp(uint8_t* p, int32_t alignment) {
    auto address = reinterpret_cast<uintptr_t>(p);
    uintptr_t mask = static_cast<uintptr_t>(alignment) - 1;
    return reinterpret_cast<uint8_t*>((address + mask) & ~mask);
}

// The C++ remainder takes the sign of the dividend, so a second step brings it into 0 to m - 1:
// Mod(-3, 10) is 7.
int64_t Mod(int64_t a, int64_t m) { return ((a % m) + m) % m; }

int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Overwrites out without releasing what it held, so callers free any text value first.
void SetOut(RValue* out, uint32_t kind, int64_t payload) {
    out->i64 = payload;
    out->flags = 0;
    out->kind = kind;
}
void SetOutNumber(RValue* out, double d) {
    SetOut(out, KIND_NUMBER, 0);
    out->real = d;
}

// A script value as the bytes a type stores: either the text's or the little-endian bits.
struct ValueBytes {
    const char* text = nullptr;
    uint64_t bits = 0;
    int32_t length = 0;
    uint8_t Byte(int32_t i) const {
        // Shifting rather than copying memory fixes the stored order whatever the machine's own:
        // bits 0x1234 give 0x34 and then 0x12.
        return text ? static_cast<uint8_t>(text[i]) : static_cast<uint8_t>(bits >> (8 * i));
    }
};

// False for a type outside the table or a text value that yields no text.
bool ToBytes(int32_t type, const RValue* value, ValueBytes* out) {
    out->length = Buffer_SizeOfType(type);
    switch (type) {
        case BUFFER_U8: case BUFFER_S8: case BUFFER_S16: case BUFFER_S32:
            // Only the lowest length bytes are stored later, so narrowing is a plain cut: an int32
            // of 300 is stored as 44 in a U8, and -1 as 0xFF.
            out->bits = static_cast<uint32_t>(Arg_ReadInt32(value, 0));
            return true;
        case BUFFER_U16: case BUFFER_U32: out->bits = Arg_ReadUInt32(value, 0); return true;
        case BUFFER_F16: out->bits = Half_FromFloat(Arg_ReadReal(value, 0)); return true;
        case BUFFER_F32: {
            float f = Arg_ReadFloat(value, 0);
            uint32_t u;
            std::memcpy(&u, &f, 4);
            out->bits = u;
            return true;
        }
        case BUFFER_F64: {
            double d = Arg_ReadReal(value, 0);
            std::memcpy(&out->bits, &d, 8);
            return true;
        }
        case BUFFER_BOOL: out->bits = Arg_ReadBool(value, 0) ? 1 : 0; return true;
        case BUFFER_U64: out->bits = static_cast<uint64_t>(RValue_ToInt64(value)); return true;
        case BUFFER_STRING:
        case BUFFER_TEXT: {
            out->text = Arg_ReadString(value, 0);
            if (!out->text) return false;
            // BUFFER_STRING counts its closing zero and BUFFER_TEXT does not, so "abc" takes 4
            // bytes as the first and 3 as the second.
            size_t n = std::strlen(out->text) + (type == BUFFER_STRING ? 1 : 0);
            if (n > static_cast<size_t>(BUFFER_MAX_SIZE)) return false;
            out->length = static_cast<int32_t>(n);
            return true;
        }
        default: return false;
    }
}

// The stored bits of a fixed-size type as the script value the table gives; false for a type
// outside the table (out then holds the number 0).
bool Decode(int32_t type, uint64_t bits, RValue* out) {
    switch (type) {
        case BUFFER_U8: case BUFFER_U16: SetOut(out, KIND_INT32, static_cast<int64_t>(bits)); return true;
        // The cast to the narrow signed type extends the sign, so a stored 0xFF comes back as -1.
        case BUFFER_S8: SetOut(out, KIND_INT32, static_cast<int8_t>(bits)); return true;
        case BUFFER_S16: SetOut(out, KIND_INT32, static_cast<int16_t>(bits)); return true;
        // Values up to 4294967295 do not fit a signed 32-bit integer, hence the 64-bit kind.
        case BUFFER_U32: SetOut(out, KIND_INT64, static_cast<int64_t>(bits & 0xFFFFFFFFu)); return true;
        case BUFFER_S32: SetOut(out, KIND_INT32, static_cast<uint32_t>(bits)); return true;
        case BUFFER_F16: SetOutNumber(out, Half_ToFloat(static_cast<uint16_t>(bits))); return true;
        case BUFFER_F32: {
            auto u = static_cast<uint32_t>(bits);
            float f;
            std::memcpy(&f, &u, 4);
            SetOutNumber(out, f);
            return true;
        }
        // The stored bits go in through i64 and are read as real, which relies on the two sharing
        // the same bytes of the value.
        case BUFFER_F64: SetOut(out, KIND_NUMBER, static_cast<int64_t>(bits)); return true;
        case BUFFER_BOOL: SetOut(out, KIND_INT32, bits ? 1 : 0); return true;
        case BUFFER_U64: SetOut(out, KIND_INT64, static_cast<int64_t>(bits)); return true;
        default: SetOutNumber(out, 0); return false;
    }
}

// The string of bytes from at up to the first zero before end (or end itself).
void SetOutText(RValue* out, const uint8_t* at, const uint8_t* end, int32_t* length) {
    // The search is bounded by end, so text without a closing zero stops at the end of the buffer
    // instead of running past it.
    auto* zero = at < end ? static_cast<const uint8_t*>(std::memchr(at, 0, static_cast<size_t>(end - at))) : nullptr;
    const uint8_t* stop = zero ? zero : end;
    *length = static_cast<int32_t>(stop - at);
    RValue_InitUndefined(out);
    out->flags = 0;
    if (zero) {
        RValue_SetString(out, reinterpret_cast<const char*>(at));
    } else {
        // Without a zero in the buffer the bytes are not a C string, so they are copied to gain a
        // terminator.
        std::string text(reinterpret_cast<const char*>(at), static_cast<size_t>(stop - at));
        RValue_SetString(out, text.c_str());
    }
}

uint8_t* NewStorage(int32_t size, int32_t alignment, uint32_t* bytes) {
    *bytes = static_cast<uint32_t>(size) + static_cast<uint32_t>(alignment);
    return static_cast<uint8_t*>(MemoryManager_Alloc(*bytes, __FILE__, __LINE__, true));
}

}  // namespace

// Text types and unknown types both give 0, so callers must handle text before they take 0 as a
// refusal.
int32_t Buffer_SizeOfType(int32_t type) {
    switch (type) {
        case BUFFER_U8: case BUFFER_S8: case BUFFER_BOOL: return 1;
        case BUFFER_U16: case BUFFER_S16: case BUFFER_F16: return 2;
        case BUFFER_U32: case BUFFER_S32: case BUFFER_F32: return 4;
        case BUFFER_F64: case BUFFER_U64: return 8;
        default: return 0;
    }
}

uint16_t Half_FromFloat(double number) {
    float f = static_cast<float>(number);
    uint32_t x;
    std::memcpy(&x, &f, 4);
    const auto sign = static_cast<uint16_t>((x >> 16) & 0x8000);
    const uint32_t exponent = (x >> 23) & 0xFF;
    const uint32_t mantissa = x & 0x7FFFFF;
    // Infinity keeps an empty mantissa, and every NaN becomes one quiet NaN with its sign kept.
    if (exponent == 0xFF) return static_cast<uint16_t>(sign | (mantissa ? 0x7E00 : 0x7C00));
    const int32_t e = static_cast<int32_t>(exponent) - 127 + 15;
    // 65536 has exponent 143, which becomes 31, the exponent reserved for infinity.
    if (e >= 31) return static_cast<uint16_t>(sign | 0x7C00);
    if (e <= 0) {
        // Subnormal: the significand with its leading one, shifted down; the first dropped bit rounds.
        if (exponent == 0) return sign;
        const int32_t shift = 14 - e;
        // At a shift of 24 the leading one is the rounding bit, so 2^-25 still becomes the
        // smallest subnormal; anything smaller turns into a signed zero.
        if (shift > 24) return sign;
        const uint32_t m = mantissa | 0x800000;
        const uint32_t h = (m >> shift) + ((m >> (shift - 1)) & 1);
        return static_cast<uint16_t>(sign | h);
    }
    uint32_t h = (static_cast<uint32_t>(e) << 10) | (mantissa >> 13);
    // 65535 first gives 0x7BFF, and its first dropped bit is set, so the sum is 0x7C00, infinity.
    h += (mantissa >> 12) & 1;  // a carry moves into the exponent, up to infinity
    if (h >= 0x7C00) h = 0x7C00;
    return static_cast<uint16_t>(sign | h);
}

// Every half value has an exact float equivalent, so nothing is rounded here.
float Half_ToFloat(uint16_t half) {
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000) << 16;
    uint32_t exponent = (half >> 10) & 0x1F;
    uint32_t mantissa = half & 0x3FF;
    uint32_t bits;
    if (exponent == 0x1F) {
        bits = sign | 0x7F800000 | (mantissa << 13);
    } else if (exponent == 0) {
        if (mantissa == 0) {
            bits = sign;
        } else {
            int32_t e = 113;  // normalise: 2^-14 is float exponent 113
            // Shifts until the leading one reaches bit 10, lowering the exponent each time: half
            // 0x0001 takes 10 shifts and ends at exponent 103, which is 2^-24.
            while (!(mantissa & 0x400)) {
                mantissa <<= 1;
                --e;
            }
            bits = sign | (static_cast<uint32_t>(e) << 23) | ((mantissa & 0x3FF) << 13);
        }
    } else {
        // 112 is the difference between the two exponent biases, 127 and 15.
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    }
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

IBuffer::IBuffer() {
    // The destructor frees m_scratch, so each constructor has to leave a valid value in it.
    RValue_InitUndefined(&m_scratch);
    m_scratch.flags = 0;
}

IBuffer::IBuffer(int32_t size, uint32_t type, int32_t alignment)
    : m_size(std::clamp(size, 0, BUFFER_MAX_SIZE)), m_alignment(RoundAlignment(alignment)), m_type(type) {
    // m_storage is the address to free and m_data the aligned start of the contents; the two can
    // differ by up to m_alignment - 1 bytes.
    m_storage = NewStorage(m_size, m_alignment, &m_storageBytes);
    m_data = AlignUp(m_storage, m_alignment);
    RValue_InitUndefined(&m_scratch);
    m_scratch.flags = 0;
}

// Adopts the block as it is, without aligning its start. With owns false the block has to outlive
// its use here, and the destructor leaves it alone; a null block gives size 0.
IBuffer::IBuffer(uint8_t* block, int32_t size, uint32_t type, int32_t alignment, bool owns)
    : m_storage(block), m_data(block), m_size(block ? std::max(size, 0) : 0), m_alignment(RoundAlignment(alignment)),
      m_type(type), m_ownsStorage(owns) {
    m_storageBytes = static_cast<uint32_t>(m_size) + static_cast<uint32_t>(m_alignment);
    RValue_InitUndefined(&m_scratch);
    m_scratch.flags = 0;
}

IBuffer::~IBuffer() {
    if (m_ownsStorage) MemoryManager_Free(m_storage);
    m_storage = m_data = nullptr;
    m_size = m_usedSize = 0;
    RValue_Free(&m_scratch);
}

// The used size only rises here and stays within m_size, so callers may pass an end that lies
// beyond the buffer.
void IBuffer::RaiseUsedSize(int64_t end) {
    if (end > m_usedSize) m_usedSize = static_cast<int32_t>(std::min<int64_t>(end, m_size));
}

// Aligns the distance travelled in all, not the offset in the buffer. With alignment 4, position 5
// and phase 2, the total 7 rounds up to 8 and the position becomes 6. The result may reach or pass
// m_size, so callers check the bounds afterwards.
int32_t IBuffer::AlignPosition() {
    const int64_t mask = m_alignment - 1;
    const int64_t p = ((static_cast<int64_t>(m_position) + m_alignPhase + mask) & ~mask) - m_alignPhase;
    m_position = Clamp32(p);
    return m_position;
}

bool IBuffer::WrapPosition() {
    if (m_size <= 0) return false;
    if (m_position >= m_size) {
        // With size 10 and alignment 8, position 24 becomes 4 after 2 turns and the phase becomes
        // 20 % 8 = 4. Their sum is still a multiple of 8, so no second alignment is needed.
        const int64_t turns = m_position / m_size;
        m_position = static_cast<int32_t>(m_position - turns * m_size);
        m_alignPhase = static_cast<int32_t>((m_alignPhase + turns * m_size) % m_alignment);
    }
    return true;
}

void IBuffer::AdvanceWrapped() {
    if (++m_position >= m_size) {
        m_position = 0;
        m_alignPhase = static_cast<int32_t>((m_alignPhase + static_cast<int64_t>(m_size)) % m_alignment);
    }
}

// The position is aligned before the checks and stays aligned if the write is refused. Lack of
// room at the position is reported before a bad type.
int32_t IBuffer::Write(int32_t type, const RValue* value) {
    AlignPosition();
    if (m_position >= m_size) {
        if (m_type == BUFFER_WRAP) {
            if (!WrapPosition()) return BUFFER_NO_ROOM;
        } else if (m_type != BUFFER_GROW) {
            return BUFFER_NO_ROOM;
        }
    }
    if (type < BUFFER_U8 || type > BUFFER_TEXT) return BUFFER_BAD_TYPE;
    ValueBytes bytes;
    if (!ToBytes(type, value, &bytes)) return BUFFER_BAD_TYPE;
    const int32_t n = bytes.length;
    const int64_t end = static_cast<int64_t>(m_position) + n;
    if (end > m_size) {
        if (m_type == BUFFER_GROW) {
            // Doubling keeps repeated small writes from copying the buffer each time: size 6 with
            // an end of 20 goes to 12 and then 24. If doubling passes the limit but the value
            // itself fits, the limit is used.
            int64_t size = m_size > 0 ? m_size : 4;
            while (size < end) size *= 2;
            if (size > BUFFER_MAX_SIZE) {
                if (end > BUFFER_MAX_SIZE) return BUFFER_NO_ROOM;
                size = BUFFER_MAX_SIZE;
            }
            // Resize sends a position at or past the new end to 0. An empty text can sit exactly
            // there, so the position is put back afterwards.
            const int32_t position = m_position;
            Resize(static_cast<int32_t>(size));
            m_position = position;
        } else if (m_type != BUFFER_WRAP) {
            return BUFFER_NO_ROOM;
        }
    }
    // U8 and S8 cannot straddle the end, as the position is already below m_size. They may leave
    // it equal to m_size, and the next call wraps it.
    if (m_type == BUFFER_WRAP && type != BUFFER_U8 && type != BUFFER_S8) {
        for (int32_t i = 0; i < n; ++i) {
            m_data[m_position] = bytes.Byte(i);
            AdvanceWrapped();
        }
    } else {
        if (bytes.text)
            std::memcpy(m_data + m_position, bytes.text, static_cast<size_t>(n));
        else
            for (int32_t i = 0; i < n; ++i) m_data[m_position + i] = bytes.Byte(i);
        m_position += n;
    }
    RaiseUsedSize(m_position);
    return BUFFER_OK;
}

int32_t IBuffer::WriteString(const char* text) {
    // A missing text has its own one-character form, so it is not read back as an empty one.
    RValue value;
    RValue_InitUndefined(&value);
    value.flags = 0;
    RValue_InitConstString(&value, text ? text : "\x04");
    const int32_t result = Write(BUFFER_STRING, &value);
    RValue_Free(&value);
    return result;
}

// Writes at the current position without aligning it, and either stores all the bytes or none. A
// wrap buffer gets no wrapping here and is refused like a fixed one.
int32_t IBuffer::WriteArray(int32_t type, const uint8_t* bytes, int32_t count) {
    if (type != BUFFER_U8) return BUFFER_NOT_ALLOWED;
    if (count <= 0 || !bytes) return BUFFER_OK;
    const int32_t position = std::max(m_position, 0);
    const int64_t end = static_cast<int64_t>(position) + count;
    if (end > m_size) {
        if (m_type != BUFFER_GROW || end > BUFFER_MAX_SIZE) return BUFFER_NO_ROOM;
        // Takes the larger of twice the size and the exact need: from 100 bytes, an end of 130
        // gives 200 and an end of 500 gives 500.
        Resize(static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(2 * static_cast<int64_t>(m_size), end),
                                                       BUFFER_MAX_SIZE)));
    }
    std::memcpy(m_data + position, bytes, static_cast<size_t>(count));
    m_position = static_cast<int32_t>(end);
    RaiseUsedSize(end);
    return BUFFER_OK;
}

int32_t IBuffer::Read(int32_t type, RValue* out) {
    // The old value of out is overwritten, not released, so the caller must free any text it holds
    // beforehand.
    SetOutNumber(out, 0);
    AlignPosition();
    if (m_position >= m_size && !(m_type == BUFFER_WRAP && WrapPosition())) {
        // Running out of data leaves -3 in out, while a type with no size leaves 0; the return
        // code is the same for both.
        out->real = -3.0;
        return BUFFER_BAD_TYPE;
    }
    if (type == BUFFER_STRING || type == BUFFER_TEXT) {
        int32_t length = 0;
        SetOutText(out, m_data + m_position, m_data + m_size, &length);
        // Steps over the closing zero. Text that runs to the end without one leaves the position
        // at m_size + 1, which the next call treats as past the end.
        m_position += length + 1;
        return BUFFER_OK;
    }
    const int32_t n = Buffer_SizeOfType(type);
    if (n == 0) return BUFFER_BAD_TYPE;
    if (static_cast<int64_t>(m_position) + n > m_size && m_type != BUFFER_WRAP) {
        out->real = -3.0;
        return BUFFER_BAD_TYPE;
    }
    uint64_t bits = 0;
    if (m_type == BUFFER_WRAP && type != BUFFER_U8 && type != BUFFER_S8) {
        for (int32_t i = 0; i < n; ++i) {
            bits |= static_cast<uint64_t>(m_data[m_position]) << (8 * i);
            AdvanceWrapped();
        }
    } else {
        for (int32_t i = 0; i < n; ++i) bits |= static_cast<uint64_t>(m_data[m_position + i]) << (8 * i);
        m_position += n;
    }
    Decode(type, bits, out);
    return BUFFER_OK;
}

int32_t IBuffer::Seek(int32_t base, int32_t offset) {
    switch (base) {
        case BUFFER_SEEK_START:
            // A position past the end is allowed: a later Write makes a growing buffer larger,
            // wraps a wrap buffer and is refused by the others.
            m_position = std::max(offset, 0);
            m_alignPhase = 0;
            break;
        case BUFFER_SEEK_END:
            // The offset counts back from the end: with size 100, offset 10 gives 90, and anything
            // over 100 gives 0.
            m_position = m_size - std::min(m_size, std::max(offset, 0));
            m_alignPhase = 0;
            break;
        case BUFFER_SEEK_RELATIVE: {
            int64_t p = static_cast<int64_t>(m_position) + offset;
            if (m_type == BUFFER_WRAP && m_size > 0) {
                // Each turn round the end moves the alignment grid by the size.
                const int64_t turns = p >= 0 ? p / m_size : -((-p + m_size - 1) / m_size);
                // With size 10, going back 5 from position 2 gives -3, which counts as -1 turn and
                // lands on 7.
                p -= turns * m_size;
                // Turns can be negative, so Mod keeps the phase in 0 to m_alignment - 1: one turn
                // back with size 10 and alignment 4 takes phase 0 to 2.
                m_alignPhase = static_cast<int32_t>(Mod(m_alignPhase + turns * m_size, m_alignment));
            } else if (p < 0) {
                p = 0;
            }
            m_position = Clamp32(p);
            break;
        }
        default: break;
    }
    return m_position;
}

void IBuffer::Peek(int32_t offset, int32_t type, RValue* out) {
    if (offset < 0 || !m_data) return;
    if (m_type == BUFFER_WRAP) {
        if (m_size <= 0) return;
        offset %= m_size;
    } else if (static_cast<int64_t>(offset) + Buffer_SizeOfType(type) > m_size) {
        return;
    }
    // Freed only after the checks, so a refused offset leaves out untouched.
    RValue_Free(out);
    if (type == BUFFER_STRING || type == BUFFER_TEXT) {
        int32_t length = 0;
        SetOutText(out, m_data + offset, m_data + m_size, &length);
        return;
    }
    const int32_t n = Buffer_SizeOfType(type);
    uint64_t bits = 0;
    // The remainder matters for wrap buffers only; for the others the check above has already kept
    // the bytes inside. An unknown type reads no bytes and decodes to the number 0.
    for (int32_t i = 0; i < n; ++i) bits |= static_cast<uint64_t>(m_data[(offset + i) % m_size]) << (8 * i);
    Decode(type, bits, out);
}

// Leaves the position alone and never grows the buffer; outside a wrap buffer, a value that does
// not fit whole is dropped.
void IBuffer::Poke(int32_t offset, int32_t type, const RValue* value) {
    if (offset < 0 || type < BUFFER_U8 || type > BUFFER_TEXT) return;
    ValueBytes bytes;
    if (!ToBytes(type, value, &bytes)) return;
    const int32_t n = bytes.length;
    if (m_type == BUFFER_WRAP) {
        if (m_size <= 0) return;
        offset %= m_size;
    } else if (static_cast<int64_t>(offset) + n > m_size) {
        return;
    }
    // A value that runs round the end of a wrap buffer passes an end above m_size, which is
    // capped, so the whole buffer then counts as used.
    RaiseUsedSize(static_cast<int64_t>(offset) + n);
    for (int32_t i = 0; i < n; ++i) m_data[(static_cast<int64_t>(offset) + i) % m_size] = bytes.Byte(i);
}

int32_t IBuffer::Resize(int32_t newSize) {
    newSize = std::clamp(newSize, 0, BUFFER_MAX_SIZE);
    uint32_t bytes = 0;
    uint8_t* storage = NewStorage(newSize, m_alignment, &bytes);
    uint8_t* data = AlignUp(storage, m_alignment);
    // The contents must be copied before the old block is freed, and the shorter of the two sizes
    // bounds the copy.
    if (m_data && m_size > 0) std::memcpy(data, m_data, static_cast<size_t>(std::min(m_size, newSize)));
    if (m_ownsStorage) MemoryManager_Free(m_storage);
    m_storage = storage;
    m_storageBytes = bytes;
    m_data = data;
    m_size = newSize;
    // A borrowed block is left to its owner, and from here on the buffer owns the replacement.
    m_ownsStorage = true;
    // This comes before the used size is worked out, so that a position that no longer exists
    // cannot raise it.
    if (m_position >= newSize) m_position = m_alignPhase = 0;
    m_usedSize = std::min(std::max(m_usedSize, m_position), newSize);
    // Returns the used size, not the new size.
    return m_usedSize;
}

// A stride below 1 puts values on multiples of the alignment; otherwise there is one slot every
// stride bytes from the start. Bytes between values are cleared only with zeroGaps.
void IBuffer::Fill(int32_t offset, int32_t count, int32_t type, const RValue* value, int32_t stride, bool zeroGaps) {
    if (m_size <= 0 || type < BUFFER_U8 || type > BUFFER_TEXT) return;
    ValueBytes bytes;
    if (!ToBytes(type, value, &bytes)) return;
    const bool wraps = m_type == BUFFER_WRAP;
    int64_t length = bytes.length;
    int64_t total = count < 0 ? m_size : count;
    int64_t start = offset;
    if (wraps) {
        start = Mod(offset, m_size);
    } else {
        if (offset < 0 || offset >= m_size) return;
        total = std::min<int64_t>(total, m_size - offset);
    }
    const bool aligned = stride < 1;
    // Cutting the value to the stride keeps it out of the next slot, so nextSlot is never behind
    // at.
    if (!aligned) length = std::min<int64_t>(length, stride);
    const int64_t end = start + total;
    auto touch = [&](int64_t at, int64_t n, bool isValue) {
        for (int64_t i = 0; i < n; ++i) {
            const int64_t where = wraps ? (at + i) % m_size : at + i;
            m_data[where] = isValue ? bytes.Byte(static_cast<int32_t>(i)) : 0;
            // Offsets jump back to 0 at the end of a wrap buffer, so the used size is raised byte
            // by byte to catch the highest one.
            if (wraps) RaiseUsedSize(where + 1);
        }
        if (!wraps) RaiseUsedSize(at + n);
    };
    int64_t at = start;
    int64_t nextSlot = start;
    while (at < end) {
        // An empty text would never advance at, so it has to leave the loop here. A value that no
        // longer fits is not written in part; its space counts as a gap.
        if (length == 0 || end - at < length) {
            if (zeroGaps) touch(at, end - at, false);
            break;
        }
        // With alignment 4 and a U16 from offset 0, values land at 0, 4 and 8, with gaps of two
        // bytes. With stride 6 and a U32, they land at 0, 6 and 12.
        const bool slot = aligned ? at % m_alignment == 0 : at == nextSlot;
        if (slot) {
            touch(at, length, true);
            at += length;
            if (!aligned) nextSlot += stride;
            continue;
        }
        int64_t target = aligned ? (at + m_alignment - 1) / m_alignment * m_alignment : nextSlot;
        target = std::min(target, end);
        if (zeroGaps) touch(at, target - at, false);
        at = target;
    }
}

void IBuffer::CopyTo(int32_t sourceOffset, int32_t count, IBuffer* destination, int32_t destinationOffset) {
    // The used size only decides whether a positive count has anything to start from; the copy
    // itself is bounded by m_size, and a negative count skips that test.
    if (count == 0 || (count > 0 && m_usedSize <= sourceOffset)) return;
    Buffer_CopyBytes(destination, m_data, m_size, sourceOffset, count, destinationOffset,
                     destination && (destination->m_type == BUFFER_GROW || destination->m_size == 0),
                     destination && destination->m_type == BUFFER_WRAP, m_type == BUFFER_WRAP);
}

namespace {

// The shared rules of the two copies once both ranges are settled: pieces bounded by either end,
// each side starting again at 0 at its end. onPiece sees each destination piece's end.
template <typename OnPiece>
int32_t CopyPieces(uint8_t* destination, int32_t destinationLength, int32_t d, const uint8_t* source,
                   int32_t sourceLength, int32_t s, int64_t count, bool destinationWraps, OnPiece onPiece) {
    // Both offsets must lie inside their ranges on entry, or a piece could be empty and the loop
    // would not end; SourceRange and DestinationRange see to that.
    if (destinationWraps && count > destinationLength) {
        // Only the last turn round the destination survives; skip what it overwrites.
        const int64_t skip = count - destinationLength;
        // With 25 bytes going to offset 4 of a 10-byte destination, 15 are skipped and the offset
        // becomes 9. The final offset is also 9, the same as after writing all 25.
        s = static_cast<int32_t>((s + skip) % sourceLength);
        d = static_cast<int32_t>((d + skip) % destinationLength);
        count = destinationLength;
    }
    while (count > 0) {
        const int64_t piece = std::min<int64_t>({count, sourceLength - s, destinationLength - d});
        // Source and destination may be the same buffer, so the ranges can overlap.
        std::memmove(destination + d, source + s, static_cast<size_t>(piece));
        // Called before d returns to 0, so a piece that reaches the end reports the full length.
        onPiece(d + piece);
        s = static_cast<int32_t>((s + piece) % sourceLength);
        d = static_cast<int32_t>(d + piece);
        if (d >= destinationLength && destinationWraps) d = 0;
        count -= piece;
    }
    return d;
}

// Settles the source range; false when there is nothing to copy from.
bool SourceRange(int32_t sourceLength, int32_t* sourceOffset, int64_t* count, bool sourceWraps) {
    if (sourceLength <= 0) return false;
    // A negative count means one full source length, which is then cut at the end unless the
    // source wraps: from offset 7 of 10 bytes, 3 are copied without wrapping and 10 with it.
    if (*count < 0) *count = sourceLength;
    if (sourceWraps) {
        *sourceOffset = static_cast<int32_t>(Mod(*sourceOffset, sourceLength));
    } else {
        *sourceOffset = std::clamp(*sourceOffset, 0, sourceLength - 1);
        *count = std::min<int64_t>(*count, sourceLength - *sourceOffset);
    }
    return true;
}

// Settles the destination range; false when the copy cannot go there.
bool DestinationRange(int32_t destinationLength, int32_t* destinationOffset, int64_t* count, bool wraps) {
    if (destinationLength <= 0) return false;
    if (wraps) {
        *destinationOffset = static_cast<int32_t>(Mod(*destinationOffset, destinationLength));
        // The count stays uncut, since CopyPieces handles more than one turn.
        return true;
    }
    *destinationOffset = std::max(*destinationOffset, 0);
    // An offset past the end is refused, whereas SourceRange pulls it back to the last byte.
    if (*destinationOffset >= destinationLength) return false;
    *count = std::min<int64_t>(*count, destinationLength - *destinationOffset);
    return true;
}

}  // namespace

// Returns the destination offset after the last byte copied, or -1 when nothing could be copied.
int32_t Buffer_CopyBytes(IBuffer* destination, const uint8_t* source, int32_t sourceLength, int32_t sourceOffset,
                         int32_t count, int32_t destinationOffset, bool growAllowed, bool destinationWraps,
                         bool sourceWraps) {
    int64_t n = count;
    if (!destination || !source || !SourceRange(sourceLength, &sourceOffset, &n, sourceWraps)) return -1;
    // Growing needs both the flag and a growing destination. It uses the count already cut to the
    // source, adds exactly what is missing, and has to come before DestinationRange, which works
    // from the new size.
    if (growAllowed && destination->m_type == BUFFER_GROW) {
        const int64_t end = static_cast<int64_t>(std::max(destinationOffset, 0)) + n;
        if (end > BUFFER_MAX_SIZE) return -1;
        if (end > destination->m_size) destination->Resize(static_cast<int32_t>(end));
    }
    if (!DestinationRange(destination->m_size, &destinationOffset, &n, destinationWraps)) return -1;
    return CopyPieces(destination->m_data, destination->m_size, destinationOffset, source, sourceLength, sourceOffset,
                      n, destinationWraps, [&](int64_t end) {
                          if (end > destination->m_usedSize) destination->m_usedSize = static_cast<int32_t>(end);
                      });
}

// The same copy between plain blocks of memory, with no growth and no used size to maintain.
int32_t Buffer_CopyRegion(uint8_t* destination, int32_t destinationLength, const uint8_t* source,
                          int32_t sourceLength, int32_t sourceOffset, int32_t count, int32_t destinationOffset,
                          bool destinationWraps, bool sourceWraps) {
    int64_t n = count;
    if (!destination || !source || !SourceRange(sourceLength, &sourceOffset, &n, sourceWraps)) return -1;
    if (!DestinationRange(destinationLength, &destinationOffset, &n, destinationWraps)) return -1;
    return CopyPieces(destination, destinationLength, destinationOffset, source, sourceLength, sourceOffset, n,
                      destinationWraps, [](int64_t) {});
}

// Returns a count of bytes, not of elements, and does not align the position.
int32_t IBuffer::WriteBytes(const void* bytes, int32_t count, int32_t elementSize) {
    const int64_t total = static_cast<int64_t>(count) * elementSize;
    if (total <= 0 || !bytes) {
        // Even an empty write extends the used part up to the current position.
        RaiseUsedSize(m_position);
        return 0;
    }
    if (total > BUFFER_MAX_SIZE) return 0;
    int64_t n = total;
    const int32_t start = std::max(m_position, 0);
    if (m_type == BUFFER_GROW && start + n > m_size) {
        if (start + n > BUFFER_MAX_SIZE) return 0;
        Resize(static_cast<int32_t>(start + n));
    }
    if (m_size <= 0) return 0;
    const auto* source = static_cast<const uint8_t*>(bytes);
    if (m_type == BUFFER_WRAP) {
        int32_t at = static_cast<int32_t>(Mod(m_position, m_size));
        // When more than m_size bytes are given, only the last m_size are stored, yet the return
        // value counts them all.
        at = CopyPieces(m_data, m_size, at, source, static_cast<int32_t>(n), 0, n, true,
                        [&](int64_t end) { RaiseUsedSize(end); });
        m_position = at;
        return static_cast<int32_t>(n);
    }
    if (start >= m_size) return 0;
    // A fixed buffer takes as much as fits, unlike WriteArray, which refuses the whole block.
    n = std::min<int64_t>(n, m_size - start);
    std::memcpy(m_data + start, source, static_cast<size_t>(n));
    m_position = static_cast<int32_t>(start + n);
    RaiseUsedSize(m_position);
    return static_cast<int32_t>(n);
}

int32_t IBuffer::ReadBytes(void* out, int32_t count, int32_t elementSize) {
    const int64_t total = static_cast<int64_t>(count) * elementSize;
    if (total <= 0 || !out || m_size <= 0) return 0;
    auto* target = static_cast<uint8_t*>(out);
    if (m_type == BUFFER_WRAP) {
        if (total > BUFFER_MAX_SIZE) return 0;
        int32_t at = static_cast<int32_t>(Mod(m_position, m_size));
        int64_t left = total;
        int64_t written = 0;
        while (left > 0) {
            // A request may exceed the size and then repeats the contents: 15 bytes from position
            // 8 of 10 are read as 2, 10 and 3, leaving the position at 3.
            const int64_t piece = std::min<int64_t>(left, m_size - at);
            std::memcpy(target + written, m_data + at, static_cast<size_t>(piece));
            written += piece;
            left -= piece;
            at = static_cast<int32_t>((at + piece) % m_size);
        }
        m_position = at;
        return static_cast<int32_t>(total);
    }
    const int32_t start = std::max(m_position, 0);
    if (start >= m_size) return 0;
    // Bounded by m_size rather than the used size, so bytes that were never written can be
    // returned.
    const int64_t n = std::min<int64_t>(total, m_size - start);
    std::memcpy(target, m_data + start, static_cast<size_t>(n));
    m_position = static_cast<int32_t>(start + n);
    return static_cast<int32_t>(n);
}

// The caller owns the returned copy and releases it through MemoryManager. Copying is necessary
// because m_scratch is freed before the return.
char* IBuffer::ReadString() {
    // Read overwrites its output without releasing it, so the old value goes first.
    RValue_Free(&m_scratch);
    Read(BUFFER_STRING, &m_scratch);
    const char* text = RValue_GetString(&m_scratch);
    char* copy = nullptr;
    if (text) {
        const size_t n = std::strlen(text) + 1;
        copy = static_cast<char*>(MemoryManager_Alloc(n, __FILE__, __LINE__, false));
        std::memcpy(copy, text, n);
    }
    RValue_Free(&m_scratch);
    RValue_InitUndefined(&m_scratch);
    m_scratch.flags = 0;
    return copy;
}

// Handles single U8 values with no alignment, growth or wrapping, so a full buffer refuses the
// write whatever its type.
int32_t Buffer_Fast::Write(int32_t type, const RValue* value) {
    if (type != BUFFER_U8) return BUFFER_NOT_ALLOWED;
    if (m_position < 0 || m_position >= m_size) return BUFFER_NO_ROOM;
    m_usedSize = std::max(m_usedSize, m_position + 1);
    m_data[m_position++] = static_cast<uint8_t>(Arg_ReadInt32(value, 0));
    return BUFFER_OK;
}

int32_t Buffer_Fast::Read(int32_t type, RValue* out) {
    SetOutNumber(out, 0);
    if (type != BUFFER_U8) return BUFFER_NOT_ALLOWED;
    if (m_position < 0 || m_position >= m_size) return BUFFER_NO_ROOM;
    out->real = m_data[m_position++];
    return BUFFER_OK;
}

// A bad type or offset stores 0 in out, whereas IBuffer::Peek leaves out untouched for an offset
// it refuses.
void Buffer_Fast::Peek(int32_t offset, int32_t type, RValue* out) {
    RValue_Free(out);
    SetOutNumber(out, type == BUFFER_U8 && offset >= 0 && offset < m_size ? m_data[offset] : 0);
}

void Buffer_Fast::Poke(int32_t offset, int32_t type, const RValue* value) {
    if (type != BUFFER_U8 || offset < 0 || offset >= m_size) return;
    m_usedSize = std::max(m_usedSize, offset + 1);
    m_data[offset] = static_cast<uint8_t>(Arg_ReadInt32(value, 0));
}
