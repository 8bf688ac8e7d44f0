/*
 * Holds an image as one block of 32-bit pixels, top row first with no padding between rows, and
 * converts it to and from bitmap objects. Pixel storage comes from Allocate and goes through
 * Reset, which keep the pointer, the sizes and the valid flag in step. Constructors report failure
 * only by leaving the object invalid, so the other operations test that flag before touching
 * pixels. Loading copies locked rows in and may then key out the background, which works purely on
 * the alpha bytes and colours already stored.
 */
#include "Graphics_Bitmap32.h"

#include <cstring>
#include <utility>

#include "MemoryManager.h"
#include "TBitmap.h"

namespace {

// At four bytes a pixel the limit gives 1,073,741,824 bytes, which still fits a signed 32-bit int.
constexpr int kBitmapMaxPixels = 1 << 28;  // keeps the byte size within int32
constexpr uint32_t kSmoothStep = 0x20;

// Pixel words hold the bytes R, G, B, A in memory order.
uint32_t PackPixel(unsigned r, unsigned g, unsigned b, unsigned a) {
    // Going through a byte array and memcpy gives the same memory layout on little- and big-endian
    // machines, which shifting into the word would not.
    const unsigned char bytes[4] = {(unsigned char)r, (unsigned char)g, (unsigned char)b, (unsigned char)a};
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}
unsigned PixelByte(uint32_t pixel, int index) {
    unsigned char bytes[4];
    std::memcpy(bytes, &pixel, 4);
    return bytes[index];
}
unsigned PixelAlpha(uint32_t pixel) { return PixelByte(pixel, 3); }
uint32_t WithAlpha(uint32_t pixel, unsigned alpha) { return PackPixel(PixelByte(pixel, 0), PixelByte(pixel, 1), PixelByte(pixel, 2), alpha); }
// R, G and B, in memory order, without the alpha byte.
uint32_t PixelColour(uint32_t pixel) { return WithAlpha(pixel, 0); }

}  // namespace

// The fill colour carries red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0xFF8000
// stores the bytes 255, 128, 0, 255. Sizes below 1 are raised to 1.
CBitmap32::CBitmap32(int width, int height, uint32_t fillColour) {
    if (!Allocate(width < 1 ? 1 : width, height < 1 ? 1 : height)) return;
    const uint32_t pixel = PackPixel((fillColour >> 16) & 0xFF, (fillColour >> 8) & 0xFF, fillColour & 0xFF, 255);
    for (int i = 0; i < m_width * m_height; ++i) m_pixels[i] = pixel;
}

CBitmap32::CBitmap32(IBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha) {
    if (keepAlpha) ConvertTBitmap(bitmap, removeBackground, smooth);
    else FromTBitmap(bitmap, removeBackground, smooth);
}

CBitmap32::CBitmap32(const CBitmap32& other) { CopyFrom(other); }

// Copies out a rectangle that must lie wholly inside the source; otherwise the new object stays
// invalid. Comparing x with the source width minus the wanted width avoids the overflow that x +
// width could cause.
CBitmap32::CBitmap32(const CBitmap32& other, int x, int y, int width, int height) {
    if (!other.m_valid || x < 0 || y < 0 || width < 0 || height < 0 || x > other.m_width - width || y > other.m_height - height)
        return;
    if (!Allocate(width, height)) return;
    for (int row = 0; row < height; ++row)
        std::memcpy(m_pixels + size_t(row) * width, other.m_pixels + size_t(y + row) * other.m_width + x, size_t(width) * 4);
}

// CopyFrom releases the destination before reading the source, so assigning an object to itself
// would lose its pixels without this test.
CBitmap32& CBitmap32::operator=(const CBitmap32& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

CBitmap32::~CBitmap32() { Reset(); }

// Frees whatever m_pixels holds, and the constructors reach this too, so the members need their
// default values before any constructor body runs.
void CBitmap32::Reset() {
    MemoryManager_Free(m_pixels);
    m_pixels = nullptr;
    m_valid = false;
    m_width = m_height = m_size = 0;
}

// Drops the old pixels first, so a refused size leaves the object empty and invalid. Dividing the
// limit by the width tests the product without overflowing, and the width test before it prevents
// division by zero. A zero width or height is accepted as a valid, empty image.
bool CBitmap32::Allocate(int width, int height) {
    Reset();
    if (width < 0 || height < 0 || (width && height > kBitmapMaxPixels / width)) return false;
    m_width = width;
    m_height = height;
    m_size = width * height * 4;
    m_pixels = static_cast<uint32_t*>(MemoryManager_Alloc(size_t(m_size ? m_size : 4), __FILE__, __LINE__, true));
    m_valid = true;
    return true;
}

void CBitmap32::CopyFrom(const CBitmap32& other) {
    Reset();
    if (!other.m_valid || !Allocate(other.m_width, other.m_height)) return;
    std::memcpy(m_pixels, other.m_pixels, size_t(m_size));
}

// Rows of a 24- or 32-bit bitmap; leaves this invalid when the bitmap cannot be read.
void CBitmap32::ReadRows(IBitmap* bitmap, bool keepAlpha) {
    const int format = bitmap->GetFormat();
    const int bytesPerPixel = format == kBitmapFormat24 ? 3 : 4;
    unsigned char* row = nullptr;
    int pitch = 0;
    if (!bitmap->Lock(0, &row, &pitch) || pitch < bitmap->GetWidth() * bytesPerPixel || !Allocate(bitmap->GetWidth(), bitmap->GetHeight())) {
        Reset();
        return;
    }
    for (int y = 0; y < m_height; ++y, row += pitch) {
        uint32_t* out = m_pixels + size_t(y) * m_width;
        // Whole rows are copied as four-byte pixels here, so this path needs a 32-bit source;
        // ConvertTBitmap checks for that before calling.
        if (keepAlpha) {
            std::memcpy(out, row, size_t(m_width) * 4);
            continue;
        }
        for (int x = 0; x < m_width; ++x) {
            const unsigned char* p = row + size_t(x) * bytesPerPixel;
            out[x] = PackPixel(p[0], p[1], p[2], 255);
        }
    }
    bitmap->Unlock();
}

// Formats other than 24 and 32 bits go through a temporary TBitmap, and the result stays invalid
// if that copy has neither format. Source alpha is ignored: every pixel loads as 255.
void CBitmap32::FromTBitmap(IBitmap* bitmap, bool removeBackground, bool smooth) {
    Reset();
    if (!bitmap) return;
    const int format = bitmap->GetFormat();
    if (format == kBitmapFormat24 || format == kBitmapFormat32) {
        ReadRows(bitmap, false);
    } else {
        TBitmap copy;
        copy.Assign(bitmap);
        if (copy.GetFormat() != kBitmapFormat24 && copy.GetFormat() != kBitmapFormat32) return;
        ReadRows(&copy, false);
    }
    if (removeBackground) RemoveBackground(smooth);
}

void CBitmap32::ConvertTBitmap(IBitmap* bitmap, bool removeBackground, bool smooth) {
    Reset();
    if (!bitmap || bitmap->GetFormat() != kBitmapFormat32) return;
    ReadRows(bitmap, true);
    if (removeBackground) RemoveBackground(smooth);
}

// The bottom-left colour becomes transparent; transparent pixels take the colour of an opaque
// neighbour so that filtering does not pull the key colour in at the edges.
void CBitmap32::RemoveBackground(bool smooth) {
    if (!m_valid || m_width == 0 || m_height == 0) return;
    const int w = m_width, h = m_height;
    // Alpha is masked out of the key, so pixels match on colour alone. In a 4 by 3 image the key
    // is pixel 8.
    const uint32_t key = PixelColour(m_pixels[size_t(h - 1) * w]);
    for (int i = 0; i < w * h; ++i)
        if (PixelColour(m_pixels[i]) == key) m_pixels[i] = WithAlpha(m_pixels[i], 0);

    // A filled pixel keeps alpha 0 and therefore never serves as a source itself, so colour
    // spreads just one pixel outwards. Left, right, above and below are tried in that order and
    // the first visible one wins.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t& p = m_pixels[size_t(y) * w + x];
            if (PixelAlpha(p) != 0) continue;
            const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : neighbours) {
                if (n[0] < 0 || n[0] >= w || n[1] < 0 || n[1] >= h) continue;
                const uint32_t q = m_pixels[size_t(n[1]) * w + n[0]];
                if (PixelAlpha(q) == 0) continue;
                p = WithAlpha(q, 0);
                break;
            }
        }
    }
    if (!smooth) return;
    // Each transparent pixel takes 32 off the alpha of its surrounding 3 by 3 block, so pixels
    // touching several transparent ones fade more. An alpha of 255 with three such neighbours ends
    // at 159; values below 32 are left alone.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (PixelAlpha(m_pixels[size_t(y) * w + x]) != 0) continue;
            for (int ny = (y > 0 ? y - 1 : 0); ny <= y + 1 && ny < h; ++ny) {
                for (int nx = (x > 0 ? x - 1 : 0); nx <= x + 1 && nx < w; ++nx) {
                    uint32_t& q = m_pixels[size_t(ny) * w + nx];
                    const unsigned alpha = PixelAlpha(q);
                    if (alpha >= kSmoothStep) q = WithAlpha(q, alpha - kSmoothStep);
                }
            }
        }
    }
}

CBitmap32::BBox CBitmap32::ComputeBBox() const {
    if (!m_valid || m_width == 0 || m_height == 0) return {0, 0, 0, 0};
    // The box starts inside out so that the first visible pixel sets all four sides. Right and
    // bottom are inclusive, and an image with no visible pixel returns the starting values: 3, 2,
    // 0, 0 for 4 by 3.
    int left = m_width - 1, top = m_height - 1, right = 0, bottom = 0;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (PixelAlpha(m_pixels[size_t(y) * m_width + x]) == 0) continue;
            if (x < left) left = x;
            if (x > right) right = x;
            if (y < top) top = y;
            if (y > bottom) bottom = y;
        }
    }
    return {float(left), float(top), float(right), float(bottom)};
}

// The caller owns the returned bitmap. If locking fails it still comes back, sized but without the
// pixels copied.
TBitmap* CBitmap32::ToTBitmap() const {
    if (!m_valid) return nullptr;
    auto* bitmap = new TBitmap;
    bitmap->SetFormat(kBitmapFormat32);
    bitmap->SetWidth(m_width);
    bitmap->SetHeight(m_height);
    unsigned char* row = nullptr;
    int pitch = 0;
    if (bitmap->Lock(0, &row, &pitch)) {
        for (int y = 0; y < m_height; ++y, row += pitch) std::memcpy(row, m_pixels + size_t(y) * m_width, size_t(m_width) * 4);
        bitmap->Unlock();
    }
    return bitmap;
}

void CBitmap32::Resize(int width, int height) {
    if (!m_valid || (width == m_width && height == m_height)) return;
    CBitmap32 resized;
    if (!resized.Allocate(width, height)) return;
    for (int y = 0; y < height && m_width > 0 && m_height > 0; ++y) {
        // Nearest-pixel sampling, rounding down: shrinking four rows to two takes rows 0 and 2.
        // The 64-bit product keeps large sizes from overflowing.
        const uint32_t* src = m_pixels + size_t(int64_t(y) * m_height / height) * m_width;
        for (int x = 0; x < width; ++x) resized.m_pixels[size_t(y) * width + x] = src[int64_t(x) * m_width / width];
    }
    // After the swap the temporary holds the old pixels and its destructor frees them.
    std::swap(m_pixels, resized.m_pixels);
    m_width = width;
    m_height = height;
    m_size = resized.m_size;
}

// Works on the overlap from the top-left corner; pixels beyond it keep their alpha. Alpha is only
// ever lowered: a mask pixel of 200, 100, 0 averages 100, which replaces 255 but leaves 50 as it
// is.
void CBitmap32::SetAlphaFromBrightness(const CBitmap32* other) {
    if (!m_valid || !other || !other->m_valid) return;
    const int w = m_width < other->m_width ? m_width : other->m_width;
    const int h = m_height < other->m_height ? m_height : other->m_height;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t o = other->m_pixels[size_t(y) * other->m_width + x];
            const unsigned brightness = (PixelByte(o, 0) + PixelByte(o, 1) + PixelByte(o, 2)) / 3;
            uint32_t& p = m_pixels[size_t(y) * m_width + x];
            if (brightness < PixelAlpha(p)) p = WithAlpha(p, brightness);
        }
    }
}
