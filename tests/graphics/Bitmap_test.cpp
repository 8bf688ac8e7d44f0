/*
 * Builds images of a few pixels with known bytes, passes them through the bitmap classes and the
 * loader, and compares single pixels, sizes and validity with values worked out by hand.
 * MakeTBitmap writes a source through Lock and the pitch it returns, a CBitmap32 constructor
 * converts it, and PixelOf reads the result back as four bytes. Refused input shows as an invalid
 * CBitmap32 or a null pointer, so the tests check IsValid or the pointer as well as the pixels.
 * Each test makes its own bitmaps, and no state passes between them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "Graphics_Bitmap32.h"
#include "TBitmap.h"

namespace {

using Pixel = std::array<unsigned char, 4>;

// Gives the four bytes in memory order, with alpha last. The data pointer counts whole 32-bit
// pixels and rows follow each other without padding, so the offset is y * width + x. Nothing
// checks the range: x and y must lie inside a valid bitmap.
Pixel PixelOf(const CBitmap32& b, int x, int y) {
    int size;
    const uint32_t* data = b.GetData(&size);
    Pixel p;
    std::memcpy(p.data(), data + size_t(y) * b.GetWidth() + x, 4);
    return p;
}

void SetPixel(CBitmap32& b, int x, int y, Pixel p) {
    int size;
    std::memcpy(b.GetData(&size) + size_t(y) * b.GetWidth() + x, p.data(), 4);
}

// A TBitmap of the given format (24 or 32 bits) whose pixels come from `pixel(x, y)`.
template <typename F>
std::unique_ptr<TBitmap> MakeTBitmap(int format, int width, int height, F pixel) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetFormat(format);
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    unsigned char* row;
    int pitch;
    // Format, width and height have to be set before this, as the locked memory is laid out from
    // them.
    EXPECT_NE(bitmap->Lock(0, &row, &pitch), nullptr);
    const int bpp = format == kBitmapFormat24 ? 3 : 4;
    for (int y = 0; y < height; ++y, row += pitch)
        for (int x = 0; x < width; ++x) {
            const Pixel p = pixel(x, y);
            // At 24 bits only the first three bytes are copied, so the alpha of `pixel` is
            // dropped.
            std::memcpy(row + x * bpp, p.data(), size_t(bpp));
        }
    bitmap->Unlock();
    return bitmap;
}

// The fill constructor leaves alpha at 255, so each pixel has to be cleared by hand.
CBitmap32 Transparent(int width, int height) {
    CBitmap32 b(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixel(b, x, y, {0, 0, 0, 0});
    return b;
}

}  // namespace

TEST(TBitmap, NewBitmapAndPitches) {
    TBitmap b;
    EXPECT_EQ(b.GetFormat(), kBitmapFormat32);
    EXPECT_EQ(b.GetWidth(), 0);
    EXPECT_EQ(b.GetChangeCount(), -1);
    EXPECT_EQ(b.GetPalette(), nullptr);
    // Format code and expected bytes for a row of 16 pixels: code 2 gives 8 bytes, or 4 bits a
    // pixel, and code 6 gives 48, or 3 bytes a pixel. The unknown code 99 gets the 64 bytes of a
    // 32-bit row.
    const int pitches[][2] = {{1, 2}, {2, 8}, {3, 16}, {4, 32}, {5, 32}, {6, 48}, {7, 64}, {99, 64}};
    for (const auto& p : pitches) EXPECT_EQ(TBitmap::PitchFor(p[0], 16), p[1]) << p[0];
    b.SetWidth(3);
    EXPECT_EQ(b.GetPitch(), 12);
    EXPECT_GT(b.GetChangeCount(), -1);
}

TEST(TBitmap, AssignCopiesRecordAndTakesFormatFromIt) {
    auto source = MakeTBitmap(kBitmapFormat24, 2, 2, [](int x, int y) { return Pixel{(unsigned char)x, (unsigned char)y, 7, 0}; });
    TBitmap copy;
    copy.Assign(source.get());
    EXPECT_EQ(copy.GetFormat(), kBitmapFormat24);
    EXPECT_EQ(copy.GetWidth(), 2);
    unsigned char* row;
    int pitch;
    ASSERT_NE(copy.Lock(1, &row, &pitch), nullptr);
    EXPECT_EQ(pitch, 6);
    // Bytes 3 and 4 start the second pixel of row 1, which holds its x and y, both 1.
    EXPECT_EQ(row[3], 1);
    EXPECT_EQ(row[4], 1);
    EXPECT_EQ(copy.Lock(2, &row, &pitch), nullptr) << "row outside";
}

TEST(TBitmap, ShortRecordsAreNeverReadPast) {
    TBitmap b;
    int size = 0;
    unsigned char* record = Bitmap_CreateRecord(4, 4, 32, 16, &size);
    record[16] = 100;  // header now claims 100 x 4 pixels in a record sized for 4 x 4
    b.TakeRecord(record, size);
    unsigned char* row;
    int pitch;
    // A row of 100 pixels at 4 bytes needs 400 bytes where the whole 4 x 4 image has 64, so even
    // row 0 is refused.
    EXPECT_EQ(b.Lock(0, &row, &pitch), nullptr);
    CBitmap32 converted(&b, false, false, false);
    EXPECT_FALSE(converted.IsValid());
}

TEST(BitmapLoader, OneFrameCopiedFromPixels) {
    const unsigned char pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    BitmapLoader loader(pixels, 2, 1);
    EXPECT_FALSE(loader.HasFrames());
    EXPECT_EQ(loader.GetFrameCount(), 1);
    EXPECT_EQ(loader.GetFrame(1), nullptr);
    // The caller owns the frame it gets, hence the unique_ptr.
    std::unique_ptr<IBitmap> frame(loader.GetFrame(0));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 2);
    CBitmap32 b(frame.get(), false, false, true);
    EXPECT_EQ(PixelOf(b, 1, 0), (Pixel{5, 6, 7, 8}));
}

TEST(CBitmap32, FillConstructorClampsSize) {
    CBitmap32 b(0, -5, 0x112233);
    EXPECT_TRUE(b.IsValid());
    EXPECT_EQ(b.GetWidth(), 1);
    EXPECT_EQ(b.GetHeight(), 1);
    EXPECT_EQ(PixelOf(b, 0, 0), (Pixel{0x11, 0x22, 0x33, 255}));
}

TEST(CBitmap32, AlphaIgnoredByFromAndKeptByConvert) {
    // The sources have alpha 0, so the constructor's last flag shows in the result: false forces
    // 255, true keeps the 0.
    auto source = MakeTBitmap(kBitmapFormat32, 2, 2, [](int, int) { return Pixel{9, 8, 7, 0}; });
    CBitmap32 from(source.get(), false, false, false);
    CBitmap32 kept(source.get(), false, false, true);
    EXPECT_EQ(PixelOf(from, 1, 1), (Pixel{9, 8, 7, 255}));
    EXPECT_EQ(PixelOf(kept, 1, 1), (Pixel{9, 8, 7, 0}));
    auto rgb = MakeTBitmap(kBitmapFormat24, 2, 2, [](int, int) { return Pixel{9, 8, 7, 0}; });
    CBitmap32 convertedRgb(rgb.get(), false, false, true);
    EXPECT_FALSE(convertedRgb.IsValid()) << "ConvertTBitmap takes 32-bit sources only";
    TBitmap eightBit;
    eightBit.SetFormat(kBitmapFormat8);
    eightBit.SetWidth(4);
    eightBit.SetHeight(4);
    EXPECT_FALSE(CBitmap32(&eightBit, false, false, false).IsValid()) << "no record yet";
    // Setting format and size makes no record; the first Lock does. The bitmap is thus refused
    // first for having no record, then for its depth.
    ASSERT_NE(eightBit.Lock(0, nullptr, nullptr), nullptr);
    eightBit.Unlock();
    EXPECT_FALSE(CBitmap32(&eightBit, false, false, false).IsValid()) << "8 bits per pixel in the record";
}

TEST(CBitmap32, BackgroundRemovalAndEdgeColours) {
    // Green key everywhere except a red pixel at (1, 1).
    auto source = MakeTBitmap(kBitmapFormat24, 4, 3, [](int x, int y) {
        return x == 1 && y == 1 ? Pixel{255, 0, 0, 0} : Pixel{0, 255, 0, 0};
    });
    // The key is the bottom-left pixel, here green. Keyed pixels get alpha 0 and take the colour
    // of an opaque neighbour if they have one.
    CBitmap32 b(source.get(), true, false, false);
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(PixelOf(b, 1, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(PixelOf(b, 2, 1), (Pixel{255, 0, 0, 0})) << "left neighbour opaque red";
    EXPECT_EQ(PixelOf(b, 1, 0), (Pixel{255, 0, 0, 0})) << "lower neighbour opaque red";
    EXPECT_EQ(PixelOf(b, 3, 2), (Pixel{0, 255, 0, 0})) << "no opaque neighbour keeps its colour";
}

TEST(CBitmap32, SmoothingLowersAlphaAroundTransparentPixels) {
    // Opaque white with one black pixel at (3, 3); the key is the bottom-left colour, so black
    // sits there too, far enough away not to touch the centre's neighbours.
    auto source = MakeTBitmap(kBitmapFormat32, 7, 7, [](int x, int y) {
        return (x == 3 && y == 3) || (x == 0 && y == 6) ? Pixel{0, 0, 0, 255} : Pixel{255, 255, 255, 255};
    });
    // The black centre is keyed out, and its eight neighbours drop by 0x20 from 255 to 223. The
    // corner (6, 0) touches no keyed pixel and stays at 255.
    CBitmap32 b(source.get(), true, true, true);
    for (int y = 2; y <= 4; ++y) {
        for (int x = 2; x <= 4; ++x) {
            if (x == 3 && y == 3) continue;
            EXPECT_EQ(PixelOf(b, x, y)[3], 255 - 0x20) << x << "," << y;
        }
    }
    EXPECT_EQ(PixelOf(b, 3, 3), (Pixel{255, 255, 255, 0})) << "takes its opaque neighbour's colour";
    EXPECT_EQ(PixelOf(b, 6, 0)[3], 255);
}

TEST(CBitmap32, BoundingBox) {
    CBitmap32 one = Transparent(4, 4);
    SetPixel(one, 2, 1, {1, 1, 1, 1});
    const CBitmap32::BBox box = one.ComputeBBox();
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.top, 1);
    EXPECT_EQ(box.right, 2);
    EXPECT_EQ(box.bottom, 1);
    // With no pixel found the box comes back inverted, left 3 beyond right 0, which sets it apart
    // from the one-pixel box above, whose edges are inclusive.
    const CBitmap32::BBox empty = Transparent(4, 4).ComputeBBox();
    EXPECT_EQ(empty.left, 3);
    EXPECT_EQ(empty.top, 3);
    EXPECT_EQ(empty.right, 0);
    EXPECT_EQ(empty.bottom, 0);
    const CBitmap32 invalid(one, 3, 0, 2, 2);
    EXPECT_EQ(invalid.ComputeBBox().left, 0);
}

TEST(CBitmap32, SubRectanglesAndCopies) {
    CBitmap32 b(4, 4, 0);
    SetPixel(b, 3, 2, {1, 2, 3, 4});
    // Columns 3 and 4 are asked for, but the last is 3: a rectangle partly outside is refused, not
    // clipped.
    EXPECT_FALSE(CBitmap32(b, 3, 0, 2, 2).IsValid());
    EXPECT_FALSE(CBitmap32(b, -1, 0, 2, 2).IsValid());
    const CBitmap32 part(b, 2, 1, 2, 2);
    ASSERT_TRUE(part.IsValid());
    // The part starts at (2, 1), so the source's (3, 2) lands on (1, 1).
    EXPECT_EQ(PixelOf(part, 1, 1), (Pixel{1, 2, 3, 4}));
    CBitmap32 assigned(1, 1, 0);
    assigned = part;
    EXPECT_EQ(assigned.GetWidth(), 2);
    EXPECT_EQ(PixelOf(assigned, 1, 1), (Pixel{1, 2, 3, 4}));
}

TEST(CBitmap32, ResizeNearestNeighbour) {
    CBitmap32 b(4, 2, 0);
    SetPixel(b, 0, 0, {1, 0, 0, 255});
    SetPixel(b, 2, 0, {2, 0, 0, 255});
    // Halving the width makes column 1 read source column 2; the size below is in bytes.
    b.Resize(2, 1);
    int size;
    b.GetData(&size);
    EXPECT_EQ(size, 2 * 1 * 4);
    EXPECT_EQ(PixelOf(b, 0, 0)[0], 1);
    EXPECT_EQ(PixelOf(b, 1, 0)[0], 2);
}

TEST(CBitmap32, AlphaFromBrightnessOverTheOverlap) {
    CBitmap32 b(3, 1, 0xFFFFFF);
    CBitmap32 mask(2, 2, 0x00FF30);  // brightness (0 + 255 + 48) / 3 = 101
    b.SetAlphaFromBrightness(&mask);
    EXPECT_EQ(PixelOf(b, 0, 0)[3], 101);
    EXPECT_EQ(PixelOf(b, 1, 0)[3], 101);
    EXPECT_EQ(PixelOf(b, 2, 0)[3], 255) << "outside the overlap";
    // A null mask must be accepted; the call only has to return.
    b.SetAlphaFromBrightness(nullptr);
}

TEST(CBitmap32, ToTBitmapRoundTrip) {
    CBitmap32 b(3, 2, 0);
    SetPixel(b, 2, 1, {4, 3, 2, 1});
    std::unique_ptr<TBitmap> t(b.ToTBitmap());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetFormat(), kBitmapFormat32);
    CBitmap32 back(t.get(), false, false, true);
    EXPECT_EQ(PixelOf(back, 2, 1), (Pixel{4, 3, 2, 1}));
    // The rectangle lies outside the 3 x 2 source, so the bitmap is invalid and converts to null.
    EXPECT_EQ(CBitmap32(b, 5, 5, 1, 1).ToTBitmap(), nullptr);
}
