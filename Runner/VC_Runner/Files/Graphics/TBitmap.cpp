/*
 * Keeps a CPU image as one memory block, a 52-byte header followed by pixel rows, and makes such
 * bitmaps from decoded RGBA data. TBitmap creates its block on the first Lock, copies one in
 * Assign or adopts one in TakeRecord, and frees it itself. Size and format live in the object
 * apart from the block, so Lock compares the two before giving out pointers. BitmapLoader holds
 * one master block and gives a fresh copy to each bitmap it returns.
 */
#include "TBitmap.h"

#include <climits>
#include <cstring>

#include "Image_Internal.h"
#include "MemoryManager.h"

namespace {

// Writes the low byte first whatever the host's byte order: 1080 (0x438) becomes 38 04 00 00.
void WriteU32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(v >> (8 * i));
}
void WriteU16(unsigned char* p, uint32_t v) { p[0] = (unsigned char)v, p[1] = (unsigned char)(v >> 8); }

int FormatFromBitsPerPixel(int bits) {
    switch (bits) {
        case 1: return kBitmapFormat1;
        case 4: return kBitmapFormat4;
        case 8: return kBitmapFormat8;
        case 15: return kBitmapFormat15;
        case 16: return kBitmapFormat16;
        case 24: return kBitmapFormat24;
        default: return kBitmapFormat32;
    }
}

// Width and height of a record (signed, as the header stores them); false for a record too short.
bool RecordSize(const unsigned char* record, int size, int* width, int* height, int* pixelOffset) {
    if (!record || size < kBitmapRecordHeaderSize) return false;
    *pixelOffset = int(Image_ReadU32LE(record + 8));
    *width = int(Image_ReadU32LE(record + 16));
    *height = int(Image_ReadU32LE(record + 20));
    // An offset of 2^31 or more turns negative as an int and is refused. Width and height aren't
    // checked here; Lock rejects negative ones.
    return *pixelOffset >= 0 && *pixelOffset <= size;
}

}  // namespace

unsigned char* Bitmap_CreateRecord(int width, int height, int bitsPerPixel, int pitch, int* size) {
    if (width < 0 || height < 0 || pitch < 0) return nullptr;
    // Computed in 64 bits because the product can exceed an int: a pitch of 40,000 by 60,000 rows
    // is 2.4 billion bytes, which is refused.
    const int64_t bytes = int64_t(pitch) * height + kBitmapRecordHeaderSize;
    if (bytes > INT_MAX) return nullptr;
    auto* record = static_cast<unsigned char*>(MemoryManager_Alloc(size_t(bytes), __FILE__, __LINE__, true));
    WriteU32(record + 8, kBitmapRecordHeaderSize);
    WriteU32(record + 12, 40);
    WriteU32(record + 16, uint32_t(width));
    WriteU32(record + 20, uint32_t(height));
    WriteU16(record + 24, 1);
    WriteU16(record + 26, uint32_t(bitsPerPixel));
    *size = int(bytes);
    return record;
}

TBitmap::~TBitmap() { MemoryManager_Free(m_record); }

// Rows have no padding: 24-bit pixels at width 5 give a pitch of 15, not 16.
int TBitmap::PitchFor(int format, int width) {
    switch (format) {
        case kBitmapFormat1: return width / 8;
        case kBitmapFormat4: return width / 2;
        case kBitmapFormat8: return width;
        case kBitmapFormat15:
        case kBitmapFormat16: return 2 * width;
        case kBitmapFormat24: return 3 * width;
        default: return 4 * width;
    }
}

// One operation may count more than once, as Assign does through FreePixels, so compare counts for
// inequality only.
void TBitmap::Changed() { ++m_changeCount; }

// An existing record is neither resized nor freed. After a 10 x 10 32-bit record (452 bytes), a
// width of 20 needs 852, so Lock returns null until FreePixels is called.
void TBitmap::SetWidth(int width) {
    m_width = width;
    m_pitch = PitchFor(m_format, m_width);
    Changed();
}

void TBitmap::SetHeight(int height) {
    m_height = height;
    m_pitch = PitchFor(m_format, m_width);
    Changed();
}

void TBitmap::SetFormat(int format) {
    m_format = format;
    m_pitch = PitchFor(m_format, m_width);
    Changed();
}

unsigned char* TBitmap::Lock(int row, unsigned char** rowPixels, int* pitch) {
    if (!m_record) {
        // Slot 0 serves format codes outside 1 to 7 as 32 bits, in step with the default in
        // PitchFor.
        static constexpr int kBits[] = {32, 1, 4, 8, 15, 16, 24, 32};
        const int bits = kBits[m_format >= 1 && m_format <= 7 ? m_format : 0];
        m_record = Bitmap_CreateRecord(m_width, m_height, bits, m_pitch, &m_recordSize);
        if (!m_record) return nullptr;
        m_pixels = m_record + kBitmapRecordHeaderSize;
    }
    // Records taken or copied from elsewhere may be shorter than their header claims.
    const int64_t needed = int64_t(m_pitch) * m_height + (m_pixels - m_record);
    // Row 0 is allowed even at height 0, so an empty bitmap still locks and gives a pointer just
    // past its header.
    if (m_width < 0 || m_height < 0 || m_pitch < 0 || needed > m_recordSize || row < 0 || (row >= m_height && row != 0))
        return nullptr;
    if (rowPixels) *rowPixels = m_pixels + size_t(row) * m_pitch;
    if (pitch) *pitch = m_pitch;
    return m_pixels;
}

// No lock state is kept; this only reports that pixels may have changed.
void TBitmap::Unlock() { Changed(); }

void TBitmap::Assign(const IBitmap* other) {
    // Runs before other is read, so other must be a different bitmap for its pixels to be copied.
    // With null, the pixels go but size and format stay.
    FreePixels();
    if (!other) return;
    m_width = other->GetWidth();
    m_height = other->GetHeight();
    m_format = other->GetFormat();  // a bitmap without a record keeps its own format
    int size = 0;
    const unsigned char* record = other->GetRecord(&size);
    int width, height, pixelOffset;
    // A valid record's header overrides the size and format taken from the getters above.
    if (RecordSize(record, size, &width, &height, &pixelOffset)) {
        m_record = static_cast<unsigned char*>(MemoryManager_Alloc(size_t(size), __FILE__, __LINE__, false));
        std::memcpy(m_record, record, size_t(size));
        m_recordSize = size;
        m_pixels = m_record + pixelOffset;
        m_width = width;
        m_height = height;
        m_format = FormatFromBitsPerPixel(int(Image_ReadU16LE(m_record + 26)));
    }
    m_pitch = PitchFor(m_format, m_width);
    Changed();
}

// Size and format survive, so the next Lock creates a new zeroed record of the same shape.
void TBitmap::FreePixels() {
    MemoryManager_Free(m_record);
    m_record = nullptr;
    m_pixels = nullptr;
    m_recordSize = 0;
    Changed();
}

// Ownership passes in even on failure, when the record is freed, so the caller must not use or
// free it afterwards. It must not be the record already held, which is released first.
void TBitmap::TakeRecord(unsigned char* record, int size) {
    FreePixels();
    int width, height, pixelOffset;
    if (!RecordSize(record, size, &width, &height, &pixelOffset)) {
        MemoryManager_Free(record);
        return;
    }
    m_record = record;
    m_recordSize = size;
    m_pixels = record + pixelOffset;
    m_width = width;
    m_height = height;
    // The header's bit depth is not consulted here, unlike in Assign, so the record must hold
    // 4-byte pixels.
    m_format = kBitmapFormat32;
    m_pitch = 4 * width;
    Changed();
}

const unsigned char* TBitmap::GetRecord(int* size) const {
    *size = m_recordSize;
    // Still owned by the bitmap; the pointer is good only until the record is freed or replaced.
    return m_record;
}

BitmapLoader::BitmapLoader(const unsigned char* pixels, int width, int height) {
    // Any early return leaves the frame count at 0, so GetFrame then gives null for every index.
    if (!pixels || width < 1 || height < 1 || int64_t(width) * 4 > INT_MAX) return;
    m_record = Bitmap_CreateRecord(width, height, 32, width * 4, &m_recordSize);
    if (!m_record) return;
    // One copy is enough because the record's pitch of width * 4 matches the tightly packed source
    // rows.
    std::memcpy(m_record + kBitmapRecordHeaderSize, pixels, size_t(width) * height * 4);
    m_frameCount = 1;
}

BitmapLoader::~BitmapLoader() { MemoryManager_Free(m_record); }

IBitmap* BitmapLoader::GetFrame(int index) const {
    if (index < 0 || index >= m_frameCount) return nullptr;
    // Copied for each call so that a caller can edit or delete its bitmap without touching the
    // master. It comes from the memory manager because TBitmap frees it there.
    auto* copy = static_cast<unsigned char*>(MemoryManager_Alloc(size_t(m_recordSize), __FILE__, __LINE__, false));
    std::memcpy(copy, m_record, size_t(m_recordSize));
    auto* bitmap = new TBitmap;
    bitmap->TakeRecord(copy, m_recordSize);
    return bitmap;
}
