// CPU images held as device-independent bitmap records, and sources of frames made from
// decoded RGBA images.
#pragma once

#include <cstdint>

// Record layout (little-endian): 8 unused bytes, the pixel-data offset (52), a 40-byte info
// header (size, width, height, planes, bits per pixel, compression, ...), then the pixel rows,
// top row first.
constexpr int kBitmapRecordHeaderSize = 52;

// Pixel format codes: 1..6 are 1, 4, 8, 15, 16 and 24 bits per pixel; 7 is 32 bits.
enum BitmapFormat : int {
    kBitmapFormat1 = 1,
    kBitmapFormat4 = 2,
    kBitmapFormat8 = 3,
    kBitmapFormat15 = 4,
    kBitmapFormat16 = 5,
    kBitmapFormat24 = 6,
    kBitmapFormat32 = 7,
};

class IBitmap {
public:
    virtual ~IBitmap() = default;
    virtual void SetWidth(int width) = 0;
    virtual int GetWidth() const = 0;
    virtual void SetHeight(int height) = 0;
    virtual int GetHeight() const = 0;
    virtual void SetFormat(int format) = 0;
    virtual int GetFormat() const = 0;
    // The pixel base pointer, allocating the record when there is none; also gives the pointer to
    // `row` and the pitch. Null when the record is too small for height x pitch or `row` is outside.
    virtual unsigned char* Lock(int row, unsigned char** rowPixels, int* pitch) = 0;
    virtual void Unlock() = 0;
    virtual void Assign(const IBitmap* other) = 0;
    virtual void FreePixels() = 0;
    virtual const void* GetPalette() const = 0;
    // Adopts a record from the memory manager without copying (its size in bytes).
    virtual void TakeRecord(unsigned char* record, int size) = 0;
    virtual const unsigned char* GetRecord(int* size) const = 0;
};

class TBitmap final : public IBitmap {
public:
    TBitmap() = default;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    ~TBitmap() override;

    void SetWidth(int width) override;
    int GetWidth() const override { return m_width; }
    void SetHeight(int height) override;
    int GetHeight() const override { return m_height; }
    void SetFormat(int format) override;
    int GetFormat() const override { return m_format; }
    unsigned char* Lock(int row, unsigned char** rowPixels, int* pitch) override;
    void Unlock() override;
    void Assign(const IBitmap* other) override;
    void FreePixels() override;
    const void* GetPalette() const override { return m_palette; }
    void TakeRecord(unsigned char* record, int size) override;
    const unsigned char* GetRecord(int* size) const override;

    int GetPitch() const { return m_pitch; }
    // Increased by every change of size, format or pixels, so users can notice changes.
    int GetChangeCount() const { return m_changeCount; }

    static int PitchFor(int format, int width);

private:
    void Changed();

    unsigned char* m_record = nullptr;
    const void* m_palette = nullptr;
    unsigned char* m_pixels = nullptr;
    int m_recordSize = 0;
    int m_format = kBitmapFormat32;
    int m_width = 0;
    int m_height = 0;
    int m_pitch = 0;
    int m_changeCount = -1;
};

// Allocates a record for width x height pixels of the given bits per pixel (memory manager,
// zero-filled, header written). Null for sizes that do not fit a record.
unsigned char* Bitmap_CreateRecord(int width, int height, int bitsPerPixel, int pitch, int* size);

class IBitmapLoader {
public:
    virtual ~IBitmapLoader() = default;
    // A multi-frame source; when false, sprite code cuts the single image into a strip of frames.
    virtual bool HasFrames() const = 0;
    virtual int GetFrameCount() const = 0;
    // A new bitmap owned by the caller, or null for an index outside the frames.
    virtual IBitmap* GetFrame(int index) const = 0;
};

// One frame: a copy of a decoded RGBA image.
class BitmapLoader final : public IBitmapLoader {
public:
    BitmapLoader(const unsigned char* pixels, int width, int height);
    BitmapLoader(const BitmapLoader&) = delete;
    BitmapLoader& operator=(const BitmapLoader&) = delete;
    ~BitmapLoader() override;

    bool HasFrames() const override { return false; }
    int GetFrameCount() const override { return m_frameCount; }
    IBitmap* GetFrame(int index) const override;

private:
    unsigned char* m_record = nullptr;
    int m_recordSize = 0;
    int m_frameCount = 0;
};
