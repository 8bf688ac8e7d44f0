/*
 * Keeps bytes in one block with a single position, through which numbers, texts and raw buffers
 * are written and read back in the same order. Owned streams grow on demand, while borrowed views
 * stay at their size. Inflation reads from one stream and appends to another, and
 * ZDecompressStream wraps that with the block's length prefix and temporary streams.
 */
#include "Support_Stream.h"

#include <zlib.h>

#include <cstring>

#include "Console.h"
#include "MemoryManager.h"

namespace {

constexpr int kInflateChunk = 16384;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Widening to size_t before multiplying keeps the product from wrapping in 32 bits where size_t is
// 64 bits wide.
voidpf StreamZAlloc(voidpf, uInt count, uInt size) {
    return MemoryManager_Alloc(size_t(count) * size, __FILE__, __LINE__, true);
}
void StreamZFree(voidpf, voidpf block) { MemoryManager_Free(block); }

}  // namespace

CStream::CStream(int64_t initialSize) {
    if (initialSize > 0) {
        // The whole block counts as content at once: the size is initialSize while the position
        // stays 0.
        m_data = static_cast<uint8_t*>(MemoryManager_Alloc(size_t(initialSize), __FILE__, __LINE__, true));
        m_size = initialSize;
    }
}

CStream::CStream(uint8_t* bytes, int64_t size, bool borrowed) : m_borrowed(borrowed), m_size(size), m_data(bytes) {}

CStream::~CStream() { Free(); }

void CStream::Free() {
    // A borrowed view keeps its pointer and size here, since the bytes belong to someone else. The
    // position is left alone in both cases.
    if (!m_borrowed && m_data) MemoryManager_Free(m_data);
    if (!m_borrowed) {
        m_data = nullptr;
        m_size = 0;
    }
}

// The result is not clamped, so the position may be negative or past the size; the read and write
// methods check for that themselves.
int64_t CStream::Seek(int64_t offset, int16_t base) {
    switch (base) {
        case 0: m_position = offset; break;
        case 1: m_position += offset; break;
        case 2: m_position = m_size + offset; break;
        default: break;
    }
    return m_position;
}

// Doubling growth, the new part zero-filled. A position past the size counts as written.
bool CStream::Grow(int64_t needed) {
    // This test comes before the borrowed check, so writing into a borrowed view works within its
    // size and changes the owner's bytes.
    if (m_position >= 0 && m_size - m_position >= needed) return true;
    if (m_borrowed || m_position < 0) return false;
    // Takes the larger of double the size and what is needed: 100 full bytes plus one more give
    // 200. The size then runs past the last byte written, so the position marks how much was
    // written.
    int64_t target = m_size * 2 > m_position + needed ? m_size * 2 : m_position + needed;
    if (target > INT32_MAX) return false;
    void* grown = MemoryManager_Realloc(m_data, size_t(target), __FILE__, __LINE__);
    // m_data is replaced only after success, so a failed growth leaves the stream as it was.
    if (!grown) return false;
    m_data = static_cast<uint8_t*>(grown);
    m_size = target;
    return true;
}

// Writes everything or nothing: the return value is either count or 0.
int32_t CStream::WriteBuffer(const void* bytes, int32_t count) {
    if (!bytes || count <= 0 || !Grow(count)) return 0;
    std::memcpy(m_data + m_position, bytes, size_t(count));
    m_position += count;
    return count;
}

void CStream::WriteFixed(const void* bytes, int width) {
    if (!Grow(width)) return;
    std::memcpy(m_data + m_position, bytes, size_t(width));
    m_position += width;
}

// The engine runs on little-endian machines only, so the in-memory pattern is the file's.
void CStream::WriteInt32(int32_t value) { WriteFixed(&value, 4); }
void CStream::WriteInt64(int64_t value) { WriteFixed(&value, 8); }
void CStream::WriteReal(double value) { WriteFixed(&value, 8); }

// No terminator is stored: "abc" takes 7 bytes, the length 3 in four bytes and then the letters.
void CStream::WriteString(const char* text) {
    int32_t n = text ? int32_t(std::strlen(text)) : 0;
    WriteInt32(n);
    if (n > 0) WriteBuffer(text, n);
}

// Unlike the fixed-width reads, this moves the position only by the bytes actually copied.
int32_t CStream::ReadBuffer(void* out, int32_t count) {
    int64_t left = Remaining();
    if (count <= 0 || left <= 0 || m_position < 0) return 0;
    int32_t n = count < left ? count : int32_t(left);
    std::memcpy(out, m_data + m_position, size_t(n));
    m_position += n;
    return n;
}

void CStream::ReadFixed(void* out, int width) {
    // Clearing first supplies the missing high bytes: with only 34 12 left, ReadInt32 gives 0x1234
    // and still moves on by 4.
    std::memset(out, 0, size_t(width));
    int64_t left = m_position >= 0 ? Remaining() : 0;
    if (left > 0) std::memcpy(out, m_data + m_position, size_t(left < width ? left : width));
    m_position += width;
}

int32_t CStream::ReadInt32() {
    int32_t v;
    ReadFixed(&v, 4);
    return v;
}
int64_t CStream::ReadInt64() {
    int64_t v;
    ReadFixed(&v, 8);
    return v;
}
double CStream::ReadReal() {
    double v;
    ReadFixed(&v, 8);
    return v;
}

char* CStream::ReadString() {
    // The length takes only the bytes that are there.
    int32_t length = 0;
    int64_t left = m_position >= 0 ? Remaining() : 0;
    int lengthBytes = left < 4 ? int(left) : 4;
    if (lengthBytes > 0) std::memcpy(&length, m_data + m_position, size_t(lengthBytes));
    m_position += lengthBytes;
    if (length <= 0) return nullptr;
    left = Remaining();
    // Cuts the length to the bytes left, so a stored length of 1000 with 10 bytes remaining
    // allocates 11. With none remaining the result is an empty text, not null.
    int64_t n = length < left ? length : left;
    // Nothing below writes the terminator, so the extra byte has to come zeroed from the
    // allocation.
    auto* text = static_cast<char*>(MemoryManager_Alloc(size_t(n) + 1, __FILE__, __LINE__, true));
    if (n > 0) std::memcpy(text, m_data + m_position, size_t(n));
    m_position += n;
    return text;
}

char* CStream::ConvertToHex() const {
    if (m_position <= 0) return nullptr;
    static const char kDigits[] = "0123456789ABCDEF";
    // The position may lie past the size, so the smaller of the two bounds the read.
    int64_t n = m_position < m_size ? m_position : m_size;
    auto* text = static_cast<char*>(MemoryManager_Alloc(size_t(n) * 2 + 1, __FILE__, __LINE__, false));
    for (int64_t i = 0; i < n; ++i) {
        text[2 * i] = kDigits[m_data[i] >> 4];
        text[2 * i + 1] = kDigits[m_data[i] & 15];
    }
    text[2 * n] = 0;
    return text;
}

void CStream::ConvertFromHex(const char* text) {
    if (!text || !*text) return;
    // Counts whole valid pairs before anything is replaced: "4A6G" yields one pair, the byte 0x4A.
    // Testing the first character before the second keeps the scan from passing the terminator.
    size_t pairs = 0;
    while (text[2 * pairs] && text[2 * pairs + 1] && HexDigit(text[2 * pairs]) >= 0 && HexDigit(text[2 * pairs + 1]) >= 0) ++pairs;
    Free();
    m_borrowed = false;
    if (pairs > 0) {
        m_data = static_cast<uint8_t*>(MemoryManager_Alloc(pairs, __FILE__, __LINE__, false));
        for (size_t i = 0; i < pairs; ++i) m_data[i] = uint8_t(HexDigit(text[2 * i]) << 4 | HexDigit(text[2 * i + 1]));
    }
    m_size = int64_t(pairs);
    m_position = 0;
}

int CStream::InflateInto(CStream* output) {
    z_stream z{};
    z.zalloc = StreamZAlloc;
    z.zfree = StreamZFree;
    int rc = inflateInit(&z);
    if (rc != Z_OK) return rc;
    uint8_t scratch[kInflateChunk];
    int outcome = Z_DATA_ERROR;
    for (;;) {
        int64_t left = Remaining();
        if (left <= 0 || m_position < 0) break;  // ended before the zlib stream did
        uInt chunk = left < kInflateChunk ? uInt(left) : uInt(kInflateChunk);
        z.next_in = m_data + m_position;
        z.avail_in = chunk;
        // The position moves by the whole chunk, so after the zlib stream ends it may stand beyond
        // the stream's last byte.
        m_position += chunk;
        bool done = false;
        do {
            z.next_out = scratch;
            z.avail_out = kInflateChunk;
            rc = inflate(&z, Z_NO_FLUSH);
            // Z_NEED_DICT is positive in zlib; turning it into Z_DATA_ERROR keeps failures
            // negative.
            if (rc == Z_NEED_DICT) rc = Z_DATA_ERROR;
            if (rc == Z_DATA_ERROR || rc == Z_MEM_ERROR) {
                inflateEnd(&z);
                return rc;
            }
            int32_t produced = int32_t(kInflateChunk - z.avail_out);
            if (produced > 0 && output->WriteBuffer(scratch, produced) != produced) {
                inflateEnd(&z);
                return -1;
            }
            // A completely filled scratch buffer may mean more output is pending, so inflate runs
            // again before new input is fed. If nothing was pending, that pass produces 0 bytes
            // and the loop ends.
            if (rc == Z_STREAM_END) done = true;
        } while (!done && z.avail_out == 0);
        if (done) {
            outcome = Z_OK;
            break;
        }
    }
    inflateEnd(&z);
    return outcome;
}

CStream* ZDecompressStream(CStream* source) {
    // At or past the end no length is read, and 0 selects the whole-source path below.
    int32_t length = source->Position() < source->Size() ? source->ReadInt32() : 0;
    CStream* input;
    if (length > 0 && length <= source->Remaining()) {
        // The view lets inflation read the block in place without copying; deleting it later
        // leaves the source's bytes alone. The source is moved past the block before inflation,
        // even if that then fails.
        input = new CStream(const_cast<uint8_t*>(source->Data()) + source->Position(), length, true);
        source->Seek(length, 1);
    } else {
        // A length of 0 (or one the source cannot hold) inflates the whole source from byte 0.
        input = new CStream(0);
        input->WriteBuffer(source->Data(), source->GetSize());
        input->Seek(0, 0);
        source->Seek(0, 2);
    }
    g_DebugConsole->Output("ZDecompressStream %d\n", length);
    auto* output = new CStream(0);
    int rc = input->InflateInto(output);
    delete input;
    if (rc != 0) {
        delete output;
        return nullptr;
    }
    g_DebugConsole->Output("Done ZDecompressStream\n");
    output->Seek(0, 0);
    return output;
}
