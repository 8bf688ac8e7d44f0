// Surfaces on the headless GL device: ids, the target stack, read-back and copies, pixel values,
// drawing into a surface and drawing a surface to the frame, and surfaces lost with the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/Graphics_FunctionsM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Function_Buffer.h"
#include "Function_Surface.h"
#include "Game_Load.h"
#include "Graphics_Support.h"
#include "Image_Decode.h"
#include "Graphics_RoomDraw.h"
#include "Graphics_Surface.h"
#include "Graphics_Texture.h"
#include "RenderStateManager.h"
#include "TBitmap.h"

namespace {

// Fill writes these straight into the memory that VertexBuilder::AllocVerts hands out for
// VF_COLOUR, so the member order and the size of 16 bytes (three floats, then one packed colour)
// are part of the contract with that vertex format.
struct FanVertex {
    float x, y, z;
    uint32_t colour;
};

// The expected numbers in the frame tests are worked out from this size: the probes next to the
// stretched surface need a frame wider than 36 and higher than 18, and the 32 rows are what cuts
// the saved screen part.
constexpr int32_t kFrameW = 48, kFrameH = 32;
// Packed with red in the lowest byte and alpha in the highest, which is the order a little-endian
// read of R, G, B, A bytes gives. kRed is therefore bytes FF 00 00 FF, so At() results can be
// compared with these directly.
constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u;

// The colour expected at a pixel.
struct Probe {
    int32_t x, y;
    uint32_t rgba;
};

// Gives each test its own headless device, function table and open frame, with surface ids
// starting at 0. The tests state literal ids and counts, so they depend on TearDown clearing the
// process-wide state that SetUp and the test body change.
class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend is chosen before GR_D3D_Init, which creates the device. A null window goes
        // with the headless choice.
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kFrameW, kFrameH, 0));
        // Leaves SetUp early, so nothing below is installed. GoogleTest skips the test body but
        // still runs TearDown, which is why TearDown checks the device before it ends a frame.
        if (!GR_D3D_Device) GTEST_SKIP() << "no EGL device could be created";
        // Call() finds builtins by name, so the table is emptied and then filled with the surface
        // and buffer families. The buffer hooks are what let buffer_get_surface and
        // buffer_set_surface reach surfaces.
        Function_FreeTable();
        InitFunctions_Surface();
        Surface_InstallBufferHooks();
        Camera_InstallSurfaceViews();  // the stack keeps and puts back the cameras
        InitFunctions_Buffers();
        // A frame is open while the test body runs. A test that calls End_Frame itself has to call
        // Start_Frame again, because TearDown ends one more frame.
        Start_Frame();
    }
    void TearDown() override {
        if (GR_D3D_Device) End_Frame(false);
        // Empties the target stack while the device is still there, so levels left by a test that
        // stopped half-way do not reach the next one.
        Surface_ResetStack();
        GR_D3D_Shutdown();  // frees every surface with the device
        Surface_Reset();    // the next case's ids count from 0 again
        Function_FreeTable();
        // The hooks are process-wide, so they are emptied here and a later test does not start
        // with the camera views installed.
        Surface_ViewHooks() = {};
        g_GraphicsBackend = HostBackend::Auto;
    }
    // A solid rectangle in the current target's view units.
    static void Fill(float x, float y, float w, float h, uint32_t colour) {
        // Four corners in order around the rectangle make a fan of two triangles, (0, 1, 2) and
        // (0, 2, 3). No texture is bound, so the vertex colour is what gets drawn. The assertion
        // below leaves Fill alone, not the calling test.
        auto* v = static_cast<FanVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLEFAN, nullptr, VF_COLOUR, 4));
        ASSERT_NE(v, nullptr);
        v[0] = {x, y, 0, colour};
        v[1] = {x + w, y, 0, colour};
        v[2] = {x + w, y + h, 0, colour};
        v[3] = {x, y + h, 0, colour};
    }
    // Reads one pixel of a tightly packed block as a word. With width 4, pixel (1, 2) is number 2
    // * 4 + 1 = 9 and starts at byte 36. The copy through memcpy avoids reading a byte buffer
    // through a misaligned or wrongly typed pointer.
    static uint32_t At(const std::vector<uint8_t>& rgba, int32_t width, int32_t x, int32_t y) {
        uint32_t word;
        std::memcpy(&word, &rgba[(static_cast<size_t>(y) * width + x) * 4], 4);
        return word;
    }
    // A surface whose pixel (x, y) is (x, y, 7, 255).
    static int32_t Pattern(int32_t width, int32_t height) {
        // Each coordinate is stored in one byte, so pixels are distinct up to 256 x 256. Because a
        // pixel names its own position, a wrong offset, flip or clip in a later read shows up as a
        // wrong value.
        const int32_t id = Surface_Create(width, height, -1, kSurfaceFormatRGBA8);
        std::vector<uint8_t> pixels;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) pixels.insert(pixels.end(), {uint8_t(x), uint8_t(y), 7, 255});
        GR_Surface_WritePixels(pixels.data(), Surface_GetTexture(id), 0, 0, width, height);
        return id;
    }
    // The word At() returns for pixel (x, y) of a Pattern surface: (3, 2) gives 0xFF070203. It
    // holds for coordinates 0 to 255; a negative one would spill into the other bytes, so callers
    // check the bounds first.
    static uint32_t PatternAt(int32_t x, int32_t y) { return uint32_t(x) | uint32_t(y) << 8 | 7u << 16 | 0xFF000000u; }
    // Builds a reference from a bare number without looking the surface up, which lets tests pass
    // ids that name nothing, such as Ref(5) or Ref(99).
    static Val Ref(int32_t id) { return RefOf(REF_SURFACE, id); }
    // Constructed with the fixture, so it covers SetUp as well as the test body. That is why
    // messages are looked for with find() and not by comparing the whole text.
    ConsoleCapture console;
};

TEST_F(SurfaceTest, IdsCountUpAndAreNotReused) {
    // The third argument is the id: -1 asks for a new one, while a value from 0 up replaces the
    // texture of that existing surface. The fourth is the format, and 6 is RGBA8.
    EXPECT_EQ(Surface_Create(8, 8, -1, 6), 0);
    EXPECT_EQ(Surface_Create(8, 8, -1, 6), 1);
    EXPECT_EQ(Surface_Create(8, 8, -1, 6), 2);
    Surface_Free(1, false);
    EXPECT_FALSE(Surface_Exists(1));
    // Id 1 is free at this point, yet the next surface gets 3: a freed number is not handed out
    // again.
    EXPECT_EQ(Surface_Create(8, 8, -1, 6), 3);
    // A new texture for an existing id keeps the id; for a missing one nothing happens.
    EXPECT_EQ(Surface_Create(16, 4, 2, 6), 2);
    EXPECT_EQ(Surface_GetWidth(2), 16);
    EXPECT_EQ(Surface_Create(8, 8, 1, 6), -1);
    // A failed creation leaves no entry; a failed re-creation deletes the surface.
    EXPECT_EQ(Surface_Create(20000, 8, -1, 6), -1);
    EXPECT_FALSE(Surface_Exists(4));
    EXPECT_EQ(Surface_Create(20000, 8, 3, 6), -1);
    EXPECT_FALSE(Surface_Exists(3));
    // Surfaces 0 and 2 remain. 1 was freed, 3 was deleted by its failed re-creation, and 4 never
    // got an entry.
    EXPECT_EQ(Surface_Count(), 2);
}

// A room of blocks holds hundreds of surfaces: each keeps its id and size while long runs of
// others, and scattered ones, are freed around it; freed and never-made ids name nothing.
TEST_F(SurfaceTest, HundredsOfSurfacesKeepTheirIdsWhileRunsOfOthersGo) {
    constexpr int32_t kMany = 700, kFirstKept = 300;
    // Ids 0 to 299 all go, which makes one long run of freed entries. From 300 on, the multiples
    // of 3 go, which leaves scattered gaps. Of the last 400 ids 134 are multiples of 3, so 266
    // surfaces stay.
    const auto kept = [](int32_t id) { return id >= kFirstKept && id % 3 != 0; };
    // Widths cycle through 1 to 7, so a lookup that lands on a neighbouring entry is noticed by
    // its width. The assertion also fixes that ids come out without gaps, which the loops below
    // rely on.
    for (int32_t id = 0; id < kMany; ++id) ASSERT_EQ(Surface_Create(1 + id % 7, 2, -1, 6), id);
    for (int32_t id = 0; id < kMany; ++id)
        if (!kept(id)) Surface_Free(id, false);
    int32_t count = 0;
    for (int32_t id = 0; id < kMany; ++id) {
        ASSERT_EQ(Surface_Exists(id), kept(id)) << id;
        if (!kept(id)) continue;
        ++count;
        EXPECT_EQ(Surface_GetWidth(id), 1 + id % 7) << id;
    }
    EXPECT_EQ(Surface_Count(), count);
    // A negative id, the first one never handed out, one far beyond it and the largest int32_t:
    // the lookup has to answer false for all four instead of reaching outside its storage.
    for (int32_t id : {-1, kMany, 1 << 20, 0x7FFFFFFF}) EXPECT_FALSE(Surface_Exists(id)) << id;
    // Every one gone, the ids still count on.
    for (int32_t id = 0; id < kMany; ++id) Surface_Free(id, false);
    // The loop above also frees ids that were already gone. Those repeated frees must leave the
    // count alone, or it would not end at exactly 0.
    EXPECT_EQ(Surface_Count(), 0);
    EXPECT_EQ(Surface_Create(8, 8, -1, 6), kMany);
    EXPECT_TRUE(Surface_Exists(kMany));
}

// A recreated device frees every surface but keeps counting, so that an id a script kept never
// names a new surface; the end of a run starts the area again, as the next run expects it.
TEST_F(SurfaceTest, ADeviceResetKeepsCountingAndTheEndOfARunStartsAgain) {
    const int32_t s = Surface_Create(8, 8, -1, 6);
    EXPECT_EQ(Surface_Create(8, 8, -1, 6), s + 1);
    ASSERT_TRUE(Surface_SetTarget(s));
    Surface_SetApplicationSurface(s);
    // Moved away from true here so that the check after Surface_Reset has something to see: the
    // reset is expected to turn it on again.
    g_SurfaceDepthEnabled = false;
    // The open frame belongs to the old device, so it is ended before the device is recreated, and
    // a new one is started on the new device.
    End_Frame(false);
    GR_D3D_RecreateDevice();
    ASSERT_NE(GR_D3D_Device, nullptr);
    Start_Frame();
    EXPECT_EQ(Surface_Count(), 0);
    EXPECT_EQ(Surface_StackDepth(), 0);
    // The ids s and s + 1 went with the old device but stay used up. A script still holding s gets
    // a surface that does not exist, not somebody else's.
    EXPECT_EQ(Surface_Create(8, 8, -1, 6), s + 2);
    ASSERT_TRUE(Surface_SetTarget(s + 2));
    Surface_SetApplicationSurface(s + 2);
    // Called with a target set and an application surface chosen, so the checks below show that it
    // clears those too and not just the list of surfaces. After it, counting starts from 0, unlike
    // after the device reset above.
    Surface_Reset();
    EXPECT_EQ(Surface_Count(), 0);
    EXPECT_EQ(Surface_StackDepth(), 0);
    EXPECT_EQ(Surface_GetApplicationSurface(), kNoApplicationSurface);
    EXPECT_TRUE(g_SurfaceDepthEnabled);
    EXPECT_EQ(Surface_Create(8, 8, -1, 6), 0);
}

TEST_F(SurfaceTest, SurfaceTexturesAreTextureIdsThatGoWithTheTexture) {
    const int32_t s = Surface_Create(8, 4, -1, kSurfaceFormatRGBA8);
    Val first = Call("surface_get_texture", {Ref(s)});
    // The texture id arrives as a 64-bit integer, so v.i64 is the field to read. Its kind is
    // asserted first, because reading that field of another kind would give unrelated bits.
    ASSERT_EQ(RValue_Kind(&first.v), KIND_INT64);
    const int32_t id = static_cast<int32_t>(first.v.i64);
    ASSERT_GE(id, 0);
    EXPECT_EQ(Call("surface_get_texture", {Ref(s)}).v.i64, id);  // asked again: the same record
    const TextureRecord* record = GR_Texture_GetValid(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->gpuTexture, Surface_GetTexture(s));
    EXPECT_EQ(record->width, 8);
    // The record borrows the surface's texture. The surface stays the owner, so dropping the
    // record must not free the GPU object, which would otherwise be freed twice.
    EXPECT_FALSE(GR_Texture_OwnsObject(id));
    // A resize makes a new texture: the old record goes with the old one.
    ASSERT_TRUE(Surface_Resize(s, 6, 6));
    EXPECT_EQ(GR_Texture_GetValid(id), nullptr);
    const int32_t resized = static_cast<int32_t>(Call("surface_get_texture", {Ref(s)}).v.i64);
    ASSERT_NE(GR_Texture_GetValid(resized), nullptr);
    EXPECT_EQ(GR_Texture_GetValid(resized)->gpuTexture, Surface_GetTexture(s));
    // Freeing the surface drops the record but never frees through it.
    Surface_Free(s, false);
    EXPECT_EQ(GR_Texture_GetValid(resized), nullptr);
    EXPECT_EQ(Call("surface_get_texture", {Ref(s)}).v.i64, -1);
}

TEST_F(SurfaceTest, TheSameSurfaceSeventeenTimesFillsTheStack) {
    const int32_t s = Surface_Create(8, 8, -1, 6);
    // Two stacks are in play: the levels counted by Surface_StackDepth and the device's own
    // entries. Setting the target that is already current takes a new level but no new device
    // entry, so this test reaches the limit of the first stack. The next test uses different
    // surfaces and reaches the limit of the second. Their messages differ in the first letter.
    const int device = GR_Surface_TargetDepth();
    for (int i = 0; i < kSurfaceStackLevels; ++i) ASSERT_TRUE(Surface_SetTarget(s)) << i;
    EXPECT_EQ(GR_Surface_TargetDepth(), device + 1);  // one device push for seventeen levels
    EXPECT_FALSE(Surface_CheckStackBalanced());
    // The refused push adds no level: exactly kSurfaceStackLevels resets succeed afterwards, and
    // the one after those reports an unbalanced stack.
    EXPECT_EQ(ReportOf([&] { Surface_SetTarget(s); }),
              "Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    for (int i = 0; i < kSurfaceStackLevels; ++i) ASSERT_TRUE(Surface_ResetTarget()) << i;
    EXPECT_TRUE(Surface_CheckStackBalanced());
    EXPECT_EQ(GR_Surface_TargetDepth(), device);
    EXPECT_EQ(Surface_GetTarget(), -1);
    EXPECT_EQ(ReportOf([&] { EXPECT_FALSE(Surface_ResetTarget()); }),
              "Unbalanced surface stack. you are trying to pop a surface that has not been set.");
}

TEST_F(SurfaceTest, EachDifferentTargetTakesADeviceEntry) {
    std::vector<int32_t> ids;
    for (int i = 0; i < kRenderTargetEntries; ++i) ids.push_back(Surface_Create(4, 4, -1, 6));
    // One set fewer than kRenderTargetEntries succeeds, and the next is refused by the device
    // stack. The level itself has been pushed by then, so here a refusal does change
    // Surface_StackDepth, unlike a refusal by the full level stack.
    for (int i = 0; i + 1 < kRenderTargetEntries; ++i) ASSERT_TRUE(Surface_SetTarget(ids[size_t(i)])) << i;
    EXPECT_EQ(ReportOf([&] { Surface_SetTarget(ids.back()); }),
              "surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    EXPECT_EQ(Surface_StackDepth(), kRenderTargetEntries);  // the refused level stays pushed
    // Returns the number of levels popped, counting the refused one. That level has no device
    // entry behind it, and the device depth must still come out at exactly 0.
    EXPECT_EQ(Surface_ResetStack(), kRenderTargetEntries);
    EXPECT_EQ(Surface_GetTarget(), -1);
    EXPECT_EQ(GR_Surface_TargetDepth(), 0);
}

TEST_F(SurfaceTest, SlotsAboveZeroPushNothing) {
    const int32_t a = Surface_Create(4, 4, -1, 6), b = Surface_Create(4, 4, -1, 6);
    // Slot 2 takes the surface directly, with no level to return to, so the stack depth stays 0.
    // Slot 4 is out of range: reading it gives -1 and setting it fails.
    EXPECT_TRUE(Surface_SetTargetEx(2, b));
    EXPECT_EQ(Surface_StackDepth(), 0);
    EXPECT_EQ(Surface_GetTargetEx(2), b);
    EXPECT_EQ(Surface_GetTargetEx(4), -1);
    EXPECT_FALSE(Surface_SetTargetEx(4, a));
    EXPECT_EQ(ReportOf([&] { Surface_SetTargetEx(0, 99); }), "Trying to set a surface target that does not exist.");
    // Being bound to a slot above zero counts as use even though the stack is empty, so the in-use
    // check has to look at the slots as well as the saved levels.
    EXPECT_TRUE(Surface_IsInUse(b));
    EXPECT_FALSE(Surface_IsInUse(a));
}

TEST_F(SurfaceTest, SurfacesInUseAreNotResizedOrFreedByScripts) {
    // Surface a gets a format other than RGBA8 so that the resize at the end of the test has a
    // format to change.
    const int32_t a = Surface_Create(4, 4, -1, 10), b = Surface_Create(4, 4, -1, 6);
    ASSERT_TRUE(Surface_SetTarget(a));
    ASSERT_TRUE(Surface_SetTarget(b));
    const std::string inUse =
        "Surface in use via surface_set_target(). It can not be resized until it has been removed from the surface "
        "stack.";
    EXPECT_EQ(ReportOf([&] { Surface_Resize(a, 8, 8); }), inUse);  // saved in a level
    EXPECT_EQ(ReportOf([&] { Surface_Resize(b, 8, 8); }), inUse);  // the current target
    EXPECT_EQ(ReportOfCall("surface_free", {Ref(b)}),
              "Surface in use via surface_set_target(). It can not be freed until it has been removed from the "
              "surface stack.");
    EXPECT_TRUE(Surface_Exists(b));
    // The engine's free of the current target pops its level first.
    Surface_Free(b, false);
    // Freeing b removed one level, which makes a current again, still on its own level. A single
    // reset then empties the stack, and only after that may a be resized.
    EXPECT_EQ(Surface_GetTarget(), a);
    EXPECT_EQ(Surface_StackDepth(), 1);
    ASSERT_TRUE(Surface_ResetTarget());
    // Resizing re-creates the surface as RGBA8 whatever it was.
    EXPECT_EQ(Surface_GetFormat(a), 10);
    EXPECT_TRUE(Surface_Resize(a, 8, 2));
    EXPECT_EQ(Surface_GetFormat(a), 6);
    EXPECT_EQ(Surface_GetWidth(a), 8);
    EXPECT_EQ(Surface_GetHeight(a), 2);
}

TEST_F(SurfaceTest, ReadBackIsClippedAndZeroFilled) {
    const int32_t s = Pattern(10, 10);
    struct Case {
        int32_t x, y, w, h;
        bool some;
    };
    // The last field says whether the block touches the surface at all. (-2, -2) with size 4
    // overlaps in pixels (0..1, 0..1), which land at (2..3, 2..3) of the block. (10, 0) starts
    // just past the last column, and (-4, -4) with size 4 ends just before pixel 0, so both give
    // false, as do a zero and a negative size.
    const Case cases[] = {
        {-2, -2, 4, 4, true}, {8, 8, 4, 4, true},  {10, 0, 1, 1, false}, {0, 0, 10, 10, true},
        {-5, 3, 20, 2, true}, {3, -9, 2, 10, true}, {0, 10, 3, 3, false}, {-4, -4, 4, 4, false},
        {2, 2, 0, 5, false},  {2, 2, 5, -1, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> block;
        ASSERT_EQ(GR_Surface_ReadPixels(Surface_GetTexture(s), c.x, c.y, c.w, c.h, block), c.some)
            << c.x << "," << c.y << " " << c.w << "x" << c.h;
        if (!c.some) continue;
        // A successful read returns the full size asked for, not the clipped size, so callers can
        // index the block with their own width.
        ASSERT_EQ(block.size(), size_t(c.w) * size_t(c.h) * 4);
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < c.w; ++x) {
                const int32_t sx = c.x + x, sy = c.y + y;
                const bool inside = sx >= 0 && sy >= 0 && sx < 10 && sy < 10;
                // Pixels outside are zero in all four bytes. Inside ones have alpha 255, so a real
                // pixel can never pass for a filled one.
                ASSERT_EQ(At(block, c.w, x, y), inside ? PatternAt(sx, sy) : 0u)
                    << "case " << c.x << "," << c.y << " pixel " << x << "," << y;
            }
    }
}

TEST_F(SurfaceTest, WritingABlockChangesExactlyItsPixels) {
    const int32_t s = Pattern(10, 10);
    const std::vector<uint8_t> block(4 * 4 * 4, 0xAB);
    GR_Surface_WritePixels(block.data(), Surface_GetTexture(s), 2, 3, 4, 4);
    GR_Surface_WritePixels(block.data(), Surface_GetTexture(s), 8, -2, 4, 4);  // clipped to (8..9, 0..1)
    std::vector<uint8_t> all;
    ASSERT_TRUE(GR_Surface_ReadPixels(Surface_GetTexture(s), 0, 0, 10, 10, all));
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            // The first write covers columns 2 to 5 and rows 3 to 6. The second keeps columns 8 to
            // 9 and rows 0 to 1. All other pixels must still show the pattern.
            const bool written = (x >= 2 && x <= 5 && y >= 3 && y <= 6) || (x >= 8 && y <= 1);
            EXPECT_EQ(At(all, 10, x, y), written ? 0xABABABABu : PatternAt(x, y)) << x << "," << y;
        }
}

TEST_F(SurfaceTest, CopiesBringZerosForWhatLiesOutsideTheSource) {
    const int32_t source = Pattern(10, 10);
    const int32_t dest = Surface_Create(10, 10, -1, 6);
    Surface_SetTarget(dest);
    // Blue marks what the copy leaves alone. Without it, untouched pixels and pixels copied as
    // zeros would look the same in a new surface.
    Fill(0, 0, 10, 10, kBlue);
    Surface_ResetTarget();
    // Source rectangle (6, -2)-(10, 2) reaches 4 columns past the right edge and 2 rows above.
    Call("surface_copy_part", {Ref(dest), Num(1), Num(1), Ref(source), Num(6), Num(-2), Num(8), Num(4)});
    EXPECT_TRUE(Surface_CheckStackBalanced());
    std::vector<uint8_t> all;
    ASSERT_TRUE(GR_Surface_ReadPixels(Surface_GetTexture(dest), 0, 0, 10, 10, all));
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            // Target pixel (1, 1) takes source (6, -2), so source x is x + 5 and source y is y -
            // 3. Target (1, 3) shows source (6, 0), (5, 3) asks for column 10 and becomes 0, and
            // (1, 1) asks for row -2 and becomes 0. Outside the 8 x 4 block the blue stays.
            const int32_t sx = x - 1 + 6, sy = y - 1 - 2;
            uint32_t expected = kBlue;
            if (x >= 1 && x < 9 && y >= 1 && y < 5) expected = (sx < 10 && sy >= 0) ? PatternAt(sx, sy) : 0u;
            EXPECT_EQ(At(all, 10, x, y), expected) << x << "," << y;
        }
    // A whole copy onto itself at an offset.
    Call("surface_copy", {Ref(source), Num(2), Num(0), Ref(source)});
    ASSERT_TRUE(GR_Surface_ReadPixels(Surface_GetTexture(source), 0, 0, 10, 1, all));
    EXPECT_EQ(At(all, 10, 1, 0), PatternAt(1, 0));
    EXPECT_EQ(At(all, 10, 2, 0), PatternAt(0, 0));
    EXPECT_EQ(At(all, 10, 9, 0), PatternAt(7, 0));
}

// buffer_get_surface and buffer_set_surface go through the surface hooks the surface family
// installs: rows top first, at the buffer offset given.
TEST_F(SurfaceTest, BuffersTakeAndGiveBackTheWholeSurface) {
    const int32_t s = Pattern(4, 3);
    // Room for 8 leading bytes and 4 * 3 pixels of 4 bytes, 56 in all. The lead makes sure that
    // the offset passed to both surface calls is honoured.
    const Val buffer = Call("buffer_create", {Num(8 + 4 * 3 * 4), Num(0), Num(1)});
    Call("buffer_get_surface", {buffer, Ref(s), Num(8)});
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            const Val word = Call("buffer_peek", {buffer, Num(8 + (y * 4 + x) * 4), Num(5)});
            EXPECT_EQ(RValue_ToInt64(&word.v), PatternAt(x, y));
        }
    // Changes pixel (1, 2), at byte 8 + 9 * 4 = 44, so the copy differs from the original in one
    // place. Finding the change there proves that the pixels came from the buffer.
    Call("buffer_poke", {buffer, Num(8 + (2 * 4 + 1) * 4), Num(5), Num(0xFF0000FF)});
    const int32_t copy = Surface_Create(4, 3, -1, kSurfaceFormatRGBA8);
    Call("buffer_set_surface", {buffer, Ref(copy), Num(8)});
    std::vector<uint8_t> all;
    ASSERT_TRUE(GR_Surface_ReadPixels(Surface_GetTexture(copy), 0, 0, 4, 3, all));
    EXPECT_EQ(At(all, 4, 1, 2), 0xFF0000FFu);
    EXPECT_EQ(At(all, 4, 3, 0), PatternAt(3, 0));
    EXPECT_EQ(ReportOfCall("buffer_get_surface", {buffer, Ref(99), Num(0)}), "surface does not exist 99");
    Call("buffer_delete", {buffer});
}

TEST_F(SurfaceTest, NewSurfacesStartAsZeros) {
    const int32_t s = Surface_Create(6, 5, -1, 6);
    std::vector<uint8_t> all;
    ASSERT_TRUE(GR_Surface_ReadPixels(Surface_GetTexture(s), 0, 0, 6, 5, all));
    // All 120 bytes are zero, alpha included. OpenGL leaves the contents of a texture created
    // without data undefined, so the zeros have to be put there when the surface is created.
    EXPECT_EQ(all, std::vector<uint8_t>(6 * 5 * 4, 0));
}

TEST_F(SurfaceTest, WhatIsDrawnIntoASurfaceReadsBackAtPixelCentres) {
    const int32_t s = Surface_Create(16, 8, -1, 6);
    ASSERT_TRUE(Surface_SetTarget(s));
    Fill(0, 0, 16, 8, kRed);
    Fill(4, 2, 4, 4, kGreen);
    ASSERT_TRUE(Surface_ResetTarget());
    // The plain call leaves alpha out, so opaque red is 0x0000FF = 255. The _ext call keeps it and
    // gives 0xFF0000FF = 4278190335.
    EXPECT_EQ(Number(Call("surface_getpixel", {Ref(s), Num(0), Num(0)})), 255);
    EXPECT_EQ(Number(Call("surface_getpixel_ext", {Ref(s), Num(15), Num(7)})), 4278190335.0);
    // The green square covers columns 4 to 7 and rows 2 to 5. The probes sit on its first and last
    // pixel and directly beside them, so a shift by one pixel or a blended edge fails.
    const Probe probes[] = {{3, 1, kRed}, {4, 2, kGreen}, {7, 5, kGreen}, {8, 5, kRed}, {7, 6, kRed}, {15, 0, kRed}};
    std::vector<uint8_t> all;
    ASSERT_TRUE(GR_Surface_ReadPixels(Surface_GetTexture(s), 0, 0, 16, 8, all));
    for (const Probe& p : probes) EXPECT_EQ(At(all, 16, p.x, p.y), p.rgba) << p.x << "," << p.y;
}

TEST_F(SurfaceTest, ASurfaceDrawnToTheFrameLandsAtItsOffset) {
    const int32_t s = Surface_Create(8, 4, -1, 6);
    ASSERT_TRUE(Surface_SetTarget(s));
    Fill(0, 0, 8, 4, kGreen);
    // A single blue pixel in the top left corner marks the orientation: a flipped or mirrored draw
    // would move it.
    Fill(0, 0, 1, 1, kBlue);
    ASSERT_TRUE(Surface_ResetTarget());
    Draw_Clear(kRed);
    Call("draw_surface", {Ref(s), Num(5), Num(3)});
    // 8 x 4 is stretched to 16 x 8, a factor of 2. The blue pixel becomes (20..21, 10..11), and
    // the last covered pixel is (35, 17).
    Call("draw_surface_stretched", {Ref(s), Num(20), Num(10), Num(16), Num(8)});
    // The frame is ended with true so that GR_D3D_ReadPresented has a shown frame to read.
    // TearDown ends its frame with false.
    End_Frame(true);
    std::vector<uint8_t> frame(size_t(kFrameW) * kFrameH * 4);
    ASSERT_TRUE(GR_D3D_ReadPresented(frame.data(), kFrameW, kFrameH));
    const Probe probes[] = {{4, 3, kRed},    {5, 3, kBlue},    {6, 3, kGreen},   {12, 6, kGreen}, {13, 6, kRed},
                            {12, 7, kRed},   {20, 10, kBlue},  {21, 11, kBlue},  {22, 10, kGreen}, {35, 17, kGreen},
                            {36, 17, kRed},  {35, 18, kRed}};
    for (const Probe& p : probes) EXPECT_EQ(At(frame, kFrameW, p.x, p.y), p.rgba) << p.x << "," << p.y;
    Start_Frame();
    // The frame's pixels through the view: room (5.2, 2.6) is pixel (5, 3).
    EXPECT_EQ(Number(Call("draw_getpixel_ext", {Num(5.2), Num(2.6)})), double(kBlue));
    // This call leaves alpha out, unlike the _ext call above it. A position outside the view gives
    // 0 and no error.
    EXPECT_EQ(Number(Call("draw_getpixel", {Num(6), Num(3)})), 0x00FF00);
    EXPECT_EQ(Number(Call("draw_getpixel", {Num(-100), Num(3)})), 0);
}

// A part of negative width or height reaches left or up from its corner; with a negative scale it
// lands mirrored to the right of or below the place it is drawn at. A part reaching past the
// source's edge is cut there, and what is kept still lands where it would have.
TEST_F(SurfaceTest, NegativePartsReachBackFromTheirCorner) {
    // Take the first case: top 6 with height -4 covers source rows 2 to 5, and the scale of -1
    // lands them in target rows 0 to 3 with row 5 on top, hence 5 - r.
    const struct {
        const char* what;
        float left, top, width, height, x, y, xscale, yscale;
        // Shows the effect of a cut: with top 10 and height -6 the part is rows 4 to 9 of an 8-row
        // source. Rows 9 and 8 would fill target rows 0 and 1 but do not exist, so the drawn part
        // starts at target row 2 with source row 7 and has 4 rows.
        int32_t firstRow, rows;             // rows of the target that receive the part
        int32_t (*sourceX)(int32_t column);  // the source pixel each target pixel shows
        int32_t (*sourceY)(int32_t row);
    } cases[] = {
        {"up from row 6, flipped", 0, 6, 8, -4, 0, 0, 1, -1, 0, 4, [](int32_t c) { return c; },
         [](int32_t r) { return 5 - r; }},
        {"left from column 8, flipped", 8, 0, -8, 4, 0, 0, -1, 1, 0, 4, [](int32_t c) { return 7 - c; },
         [](int32_t r) { return r; }},
        {"up from past the bottom, cut", 0, 10, 8, -6, 0, 0, 1, -1, 2, 4, [](int32_t c) { return c; },
         [](int32_t r) { return 9 - r; }},
        {"down, as before", 0, 2, 8, 3, 0, 1, 1, 1, 1, 3, [](int32_t c) { return c; }, [](int32_t r) { return r + 1; }},
    };
    const int32_t source = Pattern(8, 8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh target, because the pixels outside the part are expected to be
        // the zeros a new surface starts with.
        const int32_t target = Surface_Create(8, 8, -1, kSurfaceFormatRGBA8);
        ASSERT_TRUE(Surface_SetTarget(target));
        Call("draw_surface_part_ext", {Ref(source), Num(c.left), Num(c.top), Num(c.width), Num(c.height), Num(c.x),
                                       Num(c.y), Num(c.xscale), Num(c.yscale), Num(0xFFFFFF), Num(1)});
        ASSERT_TRUE(Surface_ResetTarget());
        std::vector<uint8_t> all;
        ASSERT_TRUE(GR_Surface_ReadPixels(Surface_GetTexture(target), 0, 0, 8, 8, all));
        for (int32_t r = 0; r < 8; ++r)
            for (int32_t col = 0; col < 8; ++col) {
                const bool inside = r >= c.firstRow && r < c.firstRow + c.rows;
                EXPECT_EQ(At(all, 8, col, r), inside ? PatternAt(c.sourceX(col), c.sourceY(r)) : 0u) << col << "," << r;
            }
        Surface_Free(target, true);
    }
    // Nothing is left of a part wholly outside the source, of no size, or of sizes that are no numbers.
    const float empty[][4] = {{0, 12, 8, 2}, {0, -1, 8, -3}, {0, 2, 0, 3}, {0, 2, 8, std::nanf("")}};
    // The columns are left, top, width and height. Top 12 lies below the 8-row source, and top -1
    // with height -3 covers rows -4 to -2, above it.
    for (const auto& e : empty) {
        const int32_t target = Surface_Create(8, 8, -1, kSurfaceFormatRGBA8);
        ASSERT_TRUE(Surface_SetTarget(target));
        Call("draw_surface_part_ext", {Ref(source), Num(e[0]), Num(e[1]), Num(e[2]), Num(e[3]), Num(0), Num(0), Num(1),
                                       Num(1), Num(0xFFFFFF), Num(1)});
        ASSERT_TRUE(Surface_ResetTarget());
        std::vector<uint8_t> all;
        ASSERT_TRUE(GR_Surface_ReadPixels(Surface_GetTexture(target), 0, 0, 8, 8, all));
        // 8 * 8 pixels of 4 bytes are 256 zeros, so the target has not been touched at all.
        EXPECT_EQ(std::count(all.begin(), all.end(), 0), 256) << e[1] << " " << e[3];
        Surface_Free(target, true);
    }
}

// Width, height and the first pixel of a PNG file; 0 x 0 when there is none.
struct PngInfo {
    int width = 0, height = 0;
    uint32_t first = 0;
};
// Reads the whole file and decodes it from memory. A file that does not exist reads as empty and
// returns 0 x 0 before the decoder is called. The first pixel is copied out before
// ReadPNG_Release, since the decoded pixels belong to the decoder.
PngInfo ReadPngFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PngInfo info;
    if (file.empty()) return info;
    unsigned char* pixels = ReadPNG(file.data(), static_cast<int>(file.size()), &info.width, &info.height, false);
    if (pixels) std::memcpy(&info.first, pixels, 4);
    ReadPNG_Release();
    return info;
}

TEST_F(SurfaceTest, SavedSurfacesAndScreensArePNGFiles) {
    // An array and not a pointer to a literal, because mkdtemp writes the unique name over the X
    // characters in place.
    char folder[] = "/tmp/tolvane_surface_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    const int32_t s = Pattern(12, 9);
    Call("surface_save", {Ref(s), Str((dir + "/whole.png").c_str())});
    Call("surface_save_part", {Ref(s), Str((dir + "/part.png").c_str()), Num(3), Num(2), Num(4), Num(5)});
    // The surface has columns 0 to 11, so a part starting at column 12 holds no pixel. Neither
    // this call nor the one of zero width below may leave a file behind.
    Call("surface_save_part", {Ref(s), Str((dir + "/outside.png").c_str()), Num(12), Num(0), Num(4), Num(5)});
    Call("surface_save_part", {Ref(s), Str((dir + "/empty.png").c_str()), Num(0), Num(0), Num(0), Num(5)});
    Draw_Clear(kGreen);
    Call("screen_save_part", {Str((dir + "/screen.png").c_str()), Num(-10), Num(-10), Num(50), Num(50)});
    const PngInfo whole = ReadPngFile(dir + "/whole.png"), part = ReadPngFile(dir + "/part.png");
    const PngInfo screen = ReadPngFile(dir + "/screen.png");
    EXPECT_EQ(whole.width, 12);
    EXPECT_EQ(whole.height, 9);
    EXPECT_EQ(whole.first, PatternAt(0, 0));
    EXPECT_EQ(part.width, 4);
    EXPECT_EQ(part.height, 5);
    EXPECT_EQ(part.first, PatternAt(3, 2));
    EXPECT_FALSE(std::filesystem::exists(dir + "/outside.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/empty.png"));
    // From -10 a width of 50 ends at column 40, inside the 48 of the frame, so 40 columns are
    // left. The height also ends at 40, which is past the frame's 32 rows.
    EXPECT_EQ(screen.width, 40);
    EXPECT_EQ(screen.height, 32);  // cut to the frame's height
    EXPECT_EQ(screen.first, kGreen);
    const int32_t f = Surface_Create(2, 2, -1, 10);
    EXPECT_EQ(ReportOfCall("surface_save", {Ref(f), Str((dir + "/float.png").c_str())}),
              "F_SurfaceSave: surface format is surface_r32float but must be surface_rgba8unorm");
    std::filesystem::remove_all(dir);
}

TEST_F(SurfaceTest, FloatSurfacesGiveArraysWithoutAlphaFromGetpixel) {
    // A pixel of this format is four floats, 16 bytes, so the single-pixel write below passes the
    // float array as raw bytes.
    const int32_t s = Surface_Create(2, 2, -1, 15);
    const float pixel[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    GR_Surface_WritePixels(reinterpret_cast<const uint8_t*>(pixel), Surface_GetTexture(s), 1, 1, 1, 1);
    Val value = Call("surface_getpixel", {Ref(s), Num(1), Num(1)});
    ASSERT_EQ(RValue_Kind(&value.v), KIND_ARRAY);
    // Float channels do not fit into one packed number, so the result is an array. The plain call
    // drops alpha here as well, and the _ext call returns it as a fourth element.
    EXPECT_EQ(TakeTexts(value), (std::vector<std::string>{"0.25", "0.50", "0.75"}));
    Val ext = Call("surface_getpixel_ext", {Ref(s), Num(1), Num(1)});
    EXPECT_EQ(TakeTexts(ext), (std::vector<std::string>{"0.25", "0.50", "0.75", "1"}));
}

TEST_F(SurfaceTest, PixelValuesOfEachFormat) {
    struct Case {
        int32_t format;
        std::vector<uint8_t> bytes;
        double number;
    };
    // Bytes are listed in memory order, lowest first. In format 11 a channel has 4 bits and is
    // widened by repeating them (5 becomes 0x55, 10 becomes 0xAA), and the result is packed with
    // red lowest, as for format 6. Formats 12 and 13 are plain numbers of one and two bytes.
    const Case cases[] = {
        {6, {0x11, 0x22, 0x33, 0x44}, double(0x44332211u)},
        {11, {0x0F, 0xF0}, double(0xFFFF0000u)},  // 0xF00F: blue 15 (bits 0-3), alpha 15 (bits 12-15)
        {11, {0x50, 0x0A}, double(0x000055AAu)},  // 0x0A50: red 10 (0xAA), green 5 (0x55)
        {12, {0x80}, 128},
        {13, {0x34, 0x12}, 0x1234},
    };
    for (const Case& c : cases) {
        Val v;
        EXPECT_EQ(Surface_PixelToValue(&v.v, c.bytes.data(), c.format), 1) << c.format;
        EXPECT_EQ(v.v.real, c.number) << c.format;
    }
    Val unknown;
    // An unknown format returns -1 instead of 1 and still sets the value to 0, so the result is
    // defined on failure too.
    EXPECT_EQ(Surface_PixelToValue(&unknown.v, cases[0].bytes.data(), 7), -1);
    EXPECT_EQ(unknown.v.real, 0);
    // The half float 0x3C00, low byte first: exponent bits 15 with a bias of 15 and no fraction,
    // which is 2 to the power 0. Channels the format does not have come back as 0, the fourth
    // included.
    const uint8_t half[2] = {0x00, 0x3C};  // 1.0
    Val r16;
    ASSERT_EQ(Surface_PixelToValue(&r16.v, half, 9), 1);
    EXPECT_EQ(TakeTexts(r16), (std::vector<std::string>{"1", "0", "0", "0"}));
}

TEST_F(SurfaceTest, ScreenshotsOutsideTheSurfaceAreZeroFilled) {
    const int32_t s = Pattern(100, 100);
    // Returns a bitmap of the full size asked for, which the caller deletes. Bitmap column c is
    // surface column c - 10, so column 9 is outside and zero, column 10 is surface column 0, and
    // column 19 is surface column 9.
    TBitmap* bitmap = GR_Surface_Screenshot_Part(s, -10, 0, 20, 20);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 20);
    EXPECT_EQ(bitmap->GetHeight(), 20);
    EXPECT_NE(console.Text().find("Trying to grab data from outside surface bounds: x = -10, y = 0, w = 20, h = 20"),
              std::string::npos);
    unsigned char* row = nullptr;
    int pitch = 0;
    // Lock gives the address of row 5. The row is read through that pointer before Unlock, and the
    // bitmap is deleted after it.
    ASSERT_NE(bitmap->Lock(5, &row, &pitch), nullptr);
    uint32_t word;
    std::memcpy(&word, row + 9 * 4, 4);
    EXPECT_EQ(word, 0u);
    std::memcpy(&word, row + 10 * 4, 4);
    EXPECT_EQ(word, PatternAt(0, 5));
    std::memcpy(&word, row + 19 * 4, 4);
    EXPECT_EQ(word, PatternAt(9, 5));
    bitmap->Unlock();
    delete bitmap;
    // A size of zero or less gives no bitmap, so callers have to be ready for null. The same goes
    // for a surface that is not RGBA8, which also logs its format.
    EXPECT_EQ(GR_Surface_Screenshot_Part(s, 0, 0, 0, 5), nullptr);
    EXPECT_EQ(GR_Surface_Screenshot_Part(s, 0, 0, -3, 5), nullptr);
    const int32_t f = Surface_Create(4, 4, -1, 10);
    EXPECT_EQ(GR_Surface_Screenshot_Part(f, 0, 0, 2, 2), nullptr);
    EXPECT_NE(console.Text().find("can't add surface with format surface_r32float, must be surface_rgba8unorm"),
              std::string::npos);
}

TEST_F(SurfaceTest, SurfacesLoseTheirTexturesAndComeBack) {
    const int32_t s = Surface_Create(8, 8, -1, 6);
    ASSERT_TRUE(Surface_SetTarget(s));
    ASSERT_NE(Surface_ReleaseTexture(s), nullptr);  // resets the target first
    EXPECT_EQ(Surface_StackDepth(), 0);
    EXPECT_TRUE(Surface_Exists(s));
    EXPECT_EQ(Surface_GetTexture(s), nullptr);
    EXPECT_EQ(ReportOf([&] { EXPECT_FALSE(Surface_SetTarget(s)); }), "");  // no texture: refused quietly
    // Passing the existing id gives the surface a new texture under the same number, so references
    // held by scripts work again.
    EXPECT_EQ(Surface_Create(8, 8, s, 6), s);
    EXPECT_TRUE(Surface_SetTarget(s));
    // A device shut-down frees every surface, the targets with them.
    Surface_SetApplicationSurface(s);
    // Runs while s is both the target and the application surface, so both have to be cleared
    // along with it. TearDown calls the shutdown once more, so a second call must be harmless.
    GR_D3D_Shutdown();
    EXPECT_EQ(Surface_Count(), 0);
    EXPECT_EQ(Surface_GetApplicationSurface(), kNoApplicationSurface);
    EXPECT_EQ(Surface_StackDepth(), 0);
}

TEST_F(SurfaceTest, BuiltinMisuseMessages) {
    struct Case {
        const char* name;
        std::vector<Val> args;
        const char* message;
    };
    // No surface exists while these run, so the ids 0 and 5 name nothing. Ref(0) with width 8193
    // still reports the dimensions, which shows that the size is checked before the surface is
    // looked up.
    const Case cases[] = {
        {"surface_create", {Num(0), Num(10)},
         "Can't create a surface with either a width or height with a value less than or equal to zero"},
        {"surface_create", {Num(64), Num(64), Num(7)}, "Surface can't be created with format 7\n"},
        {"surface_create_ext", {Num(0), Num(0), Num(0)}, "surface_create_ext() not supported"},
        {"surface_resize", {Ref(0), Num(8193), Num(10)}, "Invalid surface dimensions"},
        {"surface_resize", {Ref(5), Num(8), Num(8)}, "Surface does not exist"},
        {"draw_surface_part", {Ref(5), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0)},
         "Trying to use non-existing surface."},
        {"draw_surface", {Ref(5), Num(0), Num(0)}, "Trying to use non-existing surface."},
        {"surface_getpixel", {Ref(5), Num(0), Num(0)}, "Trying to use non-existing surface."},
        {"surface_copy", {Ref(5), Num(0), Num(0), Ref(5)}, "Trying to use non-existing surface."},
        {"surface_reset_target", {}, "Unbalanced surface stack. you are trying to pop a surface that has not been set."},
    };
    for (const Case& c : cases) EXPECT_EQ(ReportOfCall(c.name, c.args), c.message) << c.name;
    // None of the refused calls may have left a surface behind.
    EXPECT_EQ(Surface_Count(), 0);
    const Val s = Call("surface_create", {Num(4), Num(3)});
    ASSERT_EQ(RValue_Kind(&s.v), KIND_REF);
    // 8192 is the largest side accepted; 8193 was refused in the table above.
    EXPECT_EQ(Number(Call("surface_resize", {s, Num(8192), Num(8192)})), 1);
    EXPECT_EQ(Number(Call("surface_get_width", {s})), 8192);
    EXPECT_EQ(Number(Call("surface_exists", {s})), 1);
    // The kind of the reference counts, not just its number: a sprite reference is not a surface.
    EXPECT_EQ(Number(Call("surface_exists", {RefOf(REF_SPRITE, 0)})), 0);
    EXPECT_EQ(Number(Call("surface_get_target_ext", {Num(4)})), -1);
    EXPECT_EQ(Number(Call("surface_format_is_supported", {Num(12)})), 1);
    EXPECT_EQ(Number(Call("surface_format_is_supported", {Num(7)})), 0);
    Call("surface_free", {s});
    EXPECT_EQ(Number(Call("surface_exists", {s})), 0);
    EXPECT_EQ(Number(Call("surface_get_width", {s})), -1);
}

TEST_F(SurfaceTest, WithCamerasTheResetReturnsToTheSavedCamera) {
    // A process-wide flag that the fixture does not touch. It is set before the camera manager is
    // created and put back at the end of the test.
    g_GameHeader.modernRuntime = true;
    CameraManager_Create();
    CCameraManager& cameras = CameraManager();
    CCamera* own = cameras.CreateCamera();
    const int32_t ownId = own->id;
    // A view area at (10, 20) of size 30 x 40. The four values differ from each other and from the
    // surface's 16 x 8, so each check below shows whose area is current.
    Camera_SetupViewArea(10, 20, 30, 40, 0, own);
    cameras.SetActiveCamera(ownId);
    const int32_t s = Surface_Create(16, 8, -1, 6);
    ASSERT_TRUE(Surface_SetTarget(s));
    EXPECT_EQ(Camera_CurrentViewArea().w, 16);  // the surface's view
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(cameras.GetActiveCamera(), own);
    EXPECT_EQ(Camera_CurrentViewArea().x, 10);
    EXPECT_EQ(Camera_CurrentViewArea().w, 30);
    // The saved camera is destroyed meanwhile: its area comes back through the active camera.
    ASSERT_TRUE(Surface_SetTarget(s));
    cameras.DestroyCamera(ownId);
    // Created between setting and resetting the target, so an id saved on the stack may now name
    // this camera. The reset must not settle for a matching id: it has to bring back the saved
    // area, and the active camera must not be this one.
    CCamera* successor = cameras.CreateCamera();  // may take the freed id
    ASSERT_TRUE(Surface_ResetTarget());
    ASSERT_NE(cameras.GetActiveCamera(), nullptr);
    EXPECT_NE(cameras.GetActiveCamera(), successor);
    EXPECT_EQ(Camera_CurrentViewArea().x, 10);
    EXPECT_EQ(Camera_CurrentViewArea().y, 20);
    EXPECT_EQ(Camera_CurrentViewArea().h, 40);
    cameras.Clear();
    g_GameHeader.modernRuntime = false;
}

}  // namespace

// The application surface goes to the window with the plain states, and the game's states come
// back after it: a game that blends, culls, tests depth or lights keeps doing so in its GUI
// events and in the next frame.
TEST_F(SurfaceTest, DrawingTheApplicationSurfaceGivesTheGamesStatesBack) {
    const int32_t app = Pattern(8, 8);
    const int kStates[] = {RS_CullMode,        RS_ZTestEnable,   RS_FogEnable, RS_BlendEnable,
                           RS_AlphaTestEnable, RS_StencilEnable, RS_LightEnable};
    // The draw is checked once with all the states at 1 and once with all at 0. A draw that left
    // fixed values behind could pass one of the two rounds but not both.
    for (int state : kStates) g_RenderStateManager.SetState(state, 1);
    AppSurface_Draw(app, 0, 0, kFrameW, kFrameH, false, true);
    for (int state : kStates) EXPECT_EQ(g_RenderStateManager.GetState(state), 1u) << "state " << state;
    for (int state : kStates) g_RenderStateManager.SetState(state, 0);
    AppSurface_Draw(app, 0, 0, kFrameW, kFrameH, false, true);
    for (int state : kStates) EXPECT_EQ(g_RenderStateManager.GetState(state), 0u) << "state " << state;
}

// Translucent black over a black room stays black in the frame as shown: drawn into the
// application surface (a 0.6 rectangle, a 1x1 overlay, a half fade over everything) and
// straight onto the frame after it, as the GUI layer does. The surface keeps what those draws
// left in its alpha; the frame dump writes the frame opaque, as the window shows it.
TEST_F(SurfaceTest, TranslucentBlackOverBlackIsShownBlack) {
    // Render states outlive the test, so the blend state is remembered here and put back once the
    // frame has ended.
    const uint32_t savedBlend = g_RenderStateManager.GetState(RS_BlendEnable);
    g_RenderStateManager.SetState(RS_BlendEnable, 1);
    const int32_t app = Surface_Create(kFrameW, kFrameH, -1, kSurfaceFormatRGBA8);
    ASSERT_TRUE(Surface_SetTarget(app));
    // An opaque black room. The covers that follow are black as well, so colour can never become
    // anything but 0, and alpha is what changes.
    Fill(0, 0, kFrameW, kFrameH, 0xFF000000u);
    struct Cover {
        float x, y, w, h;
        uint32_t colour;
    };
    // Alpha 0x99 is 153 / 255 = 0.6 and 0x80 is about 0.5. The colours are all zero.
    const Cover intoTheSurface[] = {{4, 4, 16, 16, 0x99000000u}, {30, 2, 1, 1, 0x99000000u},
                                    {0, 0, kFrameW, kFrameH, 0x80000000u}};
    for (const Cover& c : intoTheSurface) Fill(c.x, c.y, c.w, c.h, c.colour);
    ASSERT_TRUE(Surface_ResetTarget());
    std::vector<uint8_t> surface;
    ASSERT_TRUE(GR_Surface_ReadPixels(Surface_GetTexture(app), 0, 0, kFrameW, kFrameH, surface));
    // Byte 3 of pixel (8, 8), which lies under both the large rectangle and the fade. This
    // confirms that the surface really is translucent there; otherwise the checks on the frame
    // below would prove nothing.
    EXPECT_LT(surface[(size_t(8) * kFrameW + 8) * 4 + 3], 255) << "the surface's alpha shows the covers";

    AppSurface_Draw(app, 0, 0, kFrameW, kFrameH, false, true);
    Fill(24, 16, 20, 12, 0x66000000u);  // over the shown surface, with the game's blending back
    char folder[] = "/tmp/tolvane_alpha_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/frame.png";
    // The variable has to be set before End_Frame, which writes the dump, and is removed right
    // after it so that later frames write no file.
    setenv("TOLVANE_FRAME_DUMP", path.c_str(), 1);
    End_Frame(true);
    unsetenv("TOLVANE_FRAME_DUMP");
    g_RenderStateManager.SetState(RS_BlendEnable, savedBlend);

    std::vector<uint8_t> presented(size_t(kFrameW) * kFrameH * 4);
    ASSERT_TRUE(GR_D3D_ReadPresented(presented.data(), kFrameW, kFrameH));
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove_all(folder);
    int width = 0, height = 0;
    // The file is already in memory, so the folder can go before decoding. No dump gives an empty
    // file and a null pointer, which the assertion reports. The pixels are copied out before
    // ReadPNG_Release.
    unsigned char* png = file.empty() ? nullptr : ReadPNG(file.data(), int(file.size()), &width, &height, false);
    ASSERT_NE(png, nullptr) << "no frame dump was written";
    const std::vector<uint8_t> dumped(png, png + size_t(width) * height * 4);
    ReadPNG_Release();
    // Equal sizes make both blocks the same length, which lets the loop below use one index for
    // the dumped and the presented pixels.
    ASSERT_EQ(width, kFrameW);
    ASSERT_EQ(height, kFrameH);
    // Counts are kept and checked once, so a failure gives one line and not up to 48 * 32 = 1536
    // of them. A pixel that is lit in both the presented and the dumped frame counts twice.
    size_t lit = 0, translucent = 0;
    for (size_t i = 0; i < dumped.size(); i += 4) {
        lit += (presented[i] | presented[i + 1] | presented[i + 2]) != 0 ? 1 : 0;
        lit += (dumped[i] | dumped[i + 1] | dumped[i + 2]) != 0 ? 1 : 0;
        translucent += dumped[i + 3] != 255 ? 1 : 0;
    }
    EXPECT_EQ(lit, 0u) << "black drawn over black lit pixels";
    EXPECT_EQ(translucent, 0u) << "the dumped frame is not opaque";
    Start_Frame();  // the fixture ends the frame it opened
}
