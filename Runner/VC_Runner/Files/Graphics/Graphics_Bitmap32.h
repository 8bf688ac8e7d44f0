// A plain 32-bit RGBA bitmap (bytes R, G, B, A) with the operations sprites built at run time need.
// Alpha 0 is transparent; any other alpha counts as opaque.
#pragma once

#include <cstdint>

class IBitmap;
class TBitmap;

class CBitmap32 {
public:
    struct BBox {
        float left, top, right, bottom;
    };

    // Valid; sizes below 1 become 1; every pixel is the colour 0xRRGGBB with alpha 255.
    CBitmap32(int width, int height, uint32_t fillColour);
    // ConvertTBitmap when keepAlpha, else FromTBitmap.
    CBitmap32(IBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha);
    CBitmap32(const CBitmap32& other);
    // A copy of a sub-rectangle; invalid unless it lies inside a valid source.
    CBitmap32(const CBitmap32& other, int x, int y, int width, int height);
    CBitmap32& operator=(const CBitmap32& other);
    virtual ~CBitmap32();

    // 24- and 32-bit sources (others through a record copy); source alpha is ignored (255).
    void FromTBitmap(IBitmap* bitmap, bool removeBackground, bool smooth);
    // 32-bit sources only, alpha kept.
    void ConvertTBitmap(IBitmap* bitmap, bool removeBackground, bool smooth);

    // {0,0,0,0} when invalid or empty; {width-1, height-1, 0, 0} when nothing is opaque.
    BBox ComputeBBox() const;
    // A new 32-bit TBitmap owned by the caller, or null when invalid.
    TBitmap* ToTBitmap() const;

    bool IsValid() const { return m_valid; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // The pixels and their size in bytes (width x height x 4).
    uint32_t* GetData(int* size) const {
        *size = m_size;
        return m_pixels;
    }

    // Nearest neighbour; nothing when invalid or unchanged.
    void Resize(int width, int height);
    // Over the overlap from the top-left corner: alpha = min(alpha, (R + G + B) / 3 of other).
    void SetAlphaFromBrightness(const CBitmap32* other);

private:
    CBitmap32() = default;
    void Reset();
    bool Allocate(int width, int height);
    void CopyFrom(const CBitmap32& other);
    void ReadRows(IBitmap* bitmap, bool keepAlpha);
    void RemoveBackground(bool smooth);

    bool m_valid = false;
    int m_width = 0;
    int m_height = 0;
    int m_size = 0;
    uint32_t* m_pixels = nullptr;
};
