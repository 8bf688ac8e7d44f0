// GIF recording from surfaces on the headless GL device, decoded back with giflib; and the colour
// quantiser on its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gif_lib.h>

#include <cstdint>
#include <cstdlib>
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
#include "Function_Buffer.h"
#include "Function_Surface.h"
#include "Graphics_Gif.h"
#include "Graphics_Quantiser.h"
#include "Graphics_Support.h"
#include "Graphics_Surface.h"
#include "IBuffer.h"
#include "LoadSave.h"
#include "Buffer_Main.h"

namespace {

// A decoded GIF: giflib's own reading of the bytes.
struct Decoded {
    // Opens and reads the whole GIF at once. When giflib can't read it, the handle is closed and
    // gif stays null, so callers test gif before they touch a frame. The object is handed to
    // giflib as its user data and closes the handle in its destructor, so it must not be copied.
    explicit Decoded(std::vector<uint8_t> data) : bytes(std::move(data)) {
        int error = 0;
        gif = DGifOpen(this, Read, &error);
        if (gif && DGifSlurp(gif) != GIF_OK) {
            DGifCloseFile(gif, &error);
            gif = nullptr;
        }
    }
    ~Decoded() {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
    // giflib's read callback. It copies at most what is left, so the end of the data shows up as a
    // short count and the position never passes the size.
    static int Read(GifFileType* g, GifByteType* out, int count) {
        auto* self = static_cast<Decoded*>(g->UserData);
        const size_t n = std::min(static_cast<size_t>(count), self->bytes.size() - self->at);
        std::memcpy(out, self->bytes.data() + self->at, n);
        self->at += n;
        return static_cast<int>(n);
    }
    // The colour of frame f at (x, y) through its local table, as 0xBBGGRR.
    uint32_t Colour(int f, int x, int y) const {
        const SavedImage& frame = gif->SavedImages[f];
        const int index = frame.RasterBits[y * frame.ImageDesc.Width + x];
        // The frame must have its own colour table, because the global one isn't used as a
        // fallback.
        const GifColorType c = frame.ImageDesc.ColorMap->Colors[index];
        return uint32_t(c.Red) | uint32_t(c.Green) << 8 | uint32_t(c.Blue) << 16;
    }
    int Index(int f, int x, int y) const { return gif->SavedImages[f].RasterBits[y * gif->SavedImages[f].ImageDesc.Width + x]; }
    std::vector<uint8_t> bytes;
    size_t at = 0;
    GifFileType* gif = nullptr;
};

// The largest difference in a single channel, with alpha ignored: 0x0000FF against 0x0008F0 gives
// 15, from red.
int ChannelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int s = 0; s < 24; s += 8) worst = std::max(worst, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return worst;
}

// Gives each test a headless OpenGL device and a table with the surface, buffer and GIF built-ins.
// Tests work through script calls and end with the saved bytes, which are decoded again or looked
// at directly.
class GifTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 32, 32, 0));
        // Initialising can succeed without a device, as on a machine without EGL. The test is then
        // skipped, not failed, and TearDown still runs.
        if (!GR_D3D_Device) GTEST_SKIP() << "no EGL device could be created";
        Function_FreeTable();
        InitFunctions_Surface();
        Surface_InstallBufferHooks();
        InitFunctions_Buffers();
        InitFunctions_Gif();
    }
    void TearDown() override {
        // GIFs still being recorded and buffers left by SaveToBytes are released here, before the
        // device goes.
        Gif_FreeAll();
        Buffer_FreeAll();
        GR_D3D_Shutdown();
        Function_FreeTable();
        g_GraphicsBackend = HostBackend::Auto;
    }
    // A surface filled by a function of the pixel position giving 0xAABBGGRR.
    template <typename F>
    static int32_t Painted(int32_t width, int32_t height, F colourAt, int32_t format = kSurfaceFormatRGBA8) {
        const int32_t id = Surface_Create(width, height, -1, format);
        std::vector<uint8_t> pixels;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t c = colourAt(x, y);
                // The lowest byte goes first, so 0xFF0000FF is written as FF 00 00 FF, which is
                // opaque red in RGBA order.
                pixels.insert(pixels.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
            }
        GR_Surface_WritePixels(pixels.data(), Surface_GetTexture(id), 0, 0, width, height);
        return id;
    }
    static Val Ref(int32_t id) { return RefOf(REF_SURFACE, id); }
    static std::vector<uint8_t> Bytes(int32_t buffer) {
        IBuffer* b = Buffer_Get(buffer);
        if (!b) return {};
        // Copies the used part only. The buffer may have room beyond it that isn't part of the
        // GIF.
        return std::vector<uint8_t>(b->m_data, b->m_data + b->m_usedSize);
    }
    // Saving ends the recording and frees the GIF's number, so this works once per GIF. The buffer
    // it creates stays in the table until TearDown. A failed save is recorded but doesn't stop the
    // test.
    static std::vector<uint8_t> SaveToBytes(int32_t gif) {
        const int32_t buffer = static_cast<int32_t>(Number(Call("gif_save_buffer", {Num(gif)})));
        EXPECT_GE(buffer, 0);
        return Bytes(buffer);
    }
    ConsoleCapture console;
};

// Numbers are indices into a growing table, and a freed one is handed out again before a higher
// one.
TEST_F(GifTest, NumbersAreSlotsAndSavingFreesOne) {
    EXPECT_EQ(Number(Call("gif_open", {Num(64), Num(64)})), 0);
    EXPECT_EQ(Number(Call("gif_open", {Num(64), Num(64)})), 1);
    EXPECT_EQ(Number(Call("gif_open", {Num(64), Num(64)})), 2);  // the table grew from 2 to 4
    EXPECT_GE(Number(Call("gif_save_buffer", {Num(0)})), 0);
    EXPECT_FALSE(Gif_Exists(0));
    EXPECT_EQ(Number(Call("gif_open", {Num(64), Num(64)})), 0);
    // With 0, 1 and 2 in use, -1 lies below the table, 3 is an empty slot inside it and 99 lies
    // beyond it.
    for (double bad : {-1.0, 3.0, 99.0}) {
        EXPECT_EQ(Number(Call("gif_save_buffer", {Num(bad)})), -1) << bad;
        EXPECT_EQ(Number(Call("gif_save", {Num(bad), Str("x.gif")})), -1) << bad;
    }
}

TEST_F(GifTest, SizesBelowOneAndMissingDimensionsAreRefused) {
    EXPECT_EQ(ReportOfCall("gif_open", {Num(64)}), "gif_open: must specify dimensions for gif");
    // GIF stores its dimensions in 16 bits, so 65536 can't be written and is refused like zero and
    // negative sizes.
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-5, 10}, {10, 65536}}) {
        EXPECT_EQ(Number(Call("gif_open", {Num(w), Num(h)})), -1) << w << "x" << h;
    }
    // The refused calls took no slot, so the first valid GIF still gets number 0.
    EXPECT_EQ(Number(Call("gif_open", {Num(1), Num(1)})), 0);
}

// The index packs three bits of red, three of green and two of blue. Red, 255 as a colour, gives 7
// << 5 = 224, and blue, 0xFF0000, gives 3.
TEST_F(GifTest, BackgroundIndexComesFromTheColour) {
    struct Case {
        double colour;
        int index;
    };
    for (Case c : {Case{16777215, 255}, Case{0, 0}, Case{255, 224}, Case{0xFF0000, 3}}) {
        const int32_t gif = static_cast<int32_t>(Number(Call("gif_open", {Num(8), Num(8), Num(c.colour)})));
        const std::vector<uint8_t> bytes = SaveToBytes(gif);
        ASSERT_GT(bytes.size(), 11u);
        // Byte 11 follows the 6-byte signature, two 2-byte dimensions and one byte of flags.
        EXPECT_EQ(bytes[11], c.index) << c.colour;  // the screen descriptor's background byte
    }
}

TEST_F(GifTest, FramesDecodeWithTheirDelaysLoopingAndLayout) {
    const int32_t red = Painted(40, 20, [](int, int) { return 0xFF0000FFu; });
    const int32_t blue = Painted(40, 20, [](int, int) { return 0xFFFF0000u; });
    const int32_t gif = static_cast<int32_t>(Number(Call("gif_open", {Num(40), Num(20)})));
    // Without a quality argument the frame is quantised with a palette of its own. The second
    // frame passes 0 as its last argument and gets the fixed palette.
    EXPECT_EQ(Number(Call("gif_add_surface", {Num(gif), Ref(red), Num(5)})), 0);
    EXPECT_EQ(Number(Call("gif_add_surface", {Num(gif), Ref(blue), Num(300), Num(0), Num(0), Num(0)})), 0);
    const std::vector<uint8_t> bytes = SaveToBytes(gif);
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
    // 0x3B is the trailer that ends a GIF.
    EXPECT_EQ(bytes.back(), 0x3B);

    Decoded decoded(bytes);
    ASSERT_NE(decoded.gif, nullptr);
    EXPECT_EQ(decoded.gif->SWidth, 40);
    EXPECT_EQ(decoded.gif->SHeight, 20);
    ASSERT_EQ(decoded.gif->ImageCount, 2);
    // 300 doesn't fit in one byte, so it shows that both bytes of the delay are written.
    const int delays[] = {5, 300};
    for (int f = 0; f < 2; ++f) {
        const SavedImage& frame = decoded.gif->SavedImages[f];
        EXPECT_EQ(frame.ImageDesc.Width, 40);
        EXPECT_EQ(frame.ImageDesc.Height, 20);
        ASSERT_NE(frame.ImageDesc.ColorMap, nullptr);
        EXPECT_EQ(frame.ImageDesc.ColorMap->ColorCount, 256);
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(decoded.gif, f, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, delays[f]);
        EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
        bool looping = false;
        // giflib keeps the application name and the data after it as two neighbouring blocks,
        // hence the pairs. The data 1, 0, 0 means a loop count of zero, which is repeat for ever.
        for (int e = 0; e + 1 < frame.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = frame.ExtensionBlocks[e];
            const ExtensionBlock& next = frame.ExtensionBlocks[e + 1];
            looping |= b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                       std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount == 3 && next.Bytes[0] == 1 &&
                       next.Bytes[1] == 0 && next.Bytes[2] == 0;
        }
        EXPECT_TRUE(looping) << f;
    }
    // A learned palette comes close to a colour without having to hit it, so up to 8 per channel
    // is allowed.
    EXPECT_LE(ChannelDistance(decoded.Colour(0, 7, 3), 0x0000FF), 8);  // quantised red
    EXPECT_EQ(decoded.Index(1, 7, 3), 3);                              // blue's 3-3-2 entry
}

TEST_F(GifTest, TheFixedPaletteMapsSurfacePixelsAndLeavesTheRestBackground) {
    const int32_t red = Painted(8, 8, [](int, int) { return 0xFF0000FFu; });
    const int32_t gif = static_cast<int32_t>(Number(Call("gif_open", {Num(20), Num(20), Num(0x00FF00)})));
    // Full green is 7 in the middle three bits: 7 << 2 = 28.
    const int background = 28;  // green's entry
    Call("gif_add_surface", {Num(gif), Ref(red), Num(1), Num(0), Num(0), Num(0)});
    // The offset is subtracted: -10 puts the surface's top left corner at (10, 10), so it covers
    // 10 to 17 in both directions.
    Call("gif_add_surface", {Num(gif), Ref(red), Num(1), Num(-10), Num(-10), Num(0)});
    Decoded decoded(SaveToBytes(gif));
    ASSERT_NE(decoded.gif, nullptr);
    ASSERT_EQ(decoded.gif->ImageCount, 2);
    const ColorMapObject* local = decoded.gif->SavedImages[0].ImageDesc.ColorMap;
    const ColorMapObject* global = decoded.gif->SColorMap;
    ASSERT_NE(global, nullptr);
    // Frames of quality 0 repeat the global palette as their local one.
    EXPECT_EQ(std::memcmp(local->Colors, global->Colors, 256 * sizeof(GifColorType)), 0);
    // Each entry holds the middle of the range it stands for, so full red decodes as 239, not 255.
    EXPECT_EQ(global->Colors[224].Red, 239);  // floor(7.5 * 255 / 8)
    EXPECT_EQ(global->Colors[3].Blue, 223);   // floor(3.5 * 255 / 4)
    struct Probe {
        int frame, x, y, index;
    };
    // The probes sit on both sides of the surface's edges, where an error of one pixel in the copy
    // would show.
    for (Probe p : {Probe{0, 0, 0, 224}, {0, 7, 7, 224}, {0, 8, 0, background}, {0, 19, 19, background},
                    {1, 9, 9, background}, {1, 10, 10, 224}, {1, 17, 17, 224}, {1, 18, 10, background}}) {
        EXPECT_EQ(decoded.Index(p.frame, p.x, p.y), p.index) << p.frame << " " << p.x << "," << p.y;
    }
}

TEST_F(GifTest, QuantisedFramesKeepTheirColoursApproximately) {
    // Four solid quarters and a grey ramp: few enough colours for a close palette.
    auto colourAt = [](int x, int y) -> uint32_t {
        // The ramp runs from 0 to 252 in steps of 4. With its 64 greys and the four solid colours
        // the picture has 68 colours, well below the 256 a palette can hold.
        if (y >= 24) return 0xFF000000u | uint32_t(x * 4) * 0x010101u;
        if (x < 32) return y < 12 ? 0xFF2040E0u : 0xFF30C020u;
        return y < 12 ? 0xFFD08010u : 0xFFFFFFFFu;
    };
    const int32_t s = Painted(64, 32, colourAt);
    // Fewer samples give a rougher palette.
    for (auto [quality, tolerance] : {std::pair{1.0, 40}, {2.0, 24}, {3.0, 12}}) {
        // Saving uses up the GIF, so each quality needs a new one. The surface is shared between
        // them.
        const int32_t gif = static_cast<int32_t>(Number(Call("gif_open", {Num(64), Num(32)})));
        Call("gif_add_surface", {Num(gif), Ref(s), Num(2), Num(0), Num(0), Num(quality)});
        Decoded decoded(SaveToBytes(gif));
        ASSERT_NE(decoded.gif, nullptr);
        ASSERT_EQ(decoded.gif->ImageCount, 1);
        int worst = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                worst = std::max(worst, ChannelDistance(decoded.Colour(0, x, y), colourAt(x, y) & 0xFFFFFF));
        EXPECT_LE(worst, tolerance) << "quality " << quality;
        // (40, 20) lies in the white quarter, which has to come back unchanged at each quality.
        EXPECT_EQ(decoded.Colour(0, 40, 20), 0xFFFFFFu);  // white is reserved and exact
    }
}

// Four refusals, each answered with -1: a surface of another format, a GIF number that isn't open,
// a surface that doesn't exist and one that has been freed.
TEST_F(GifTest, OnlyRGBA8SurfacesAndLiveGifsAreTaken) {
    const int32_t gif = static_cast<int32_t>(Number(Call("gif_open", {Num(4), Num(4)})));
    const int32_t wide = Surface_Create(4, 4, -1, 14);
    ASSERT_GE(wide, 0);
    EXPECT_EQ(Number(Call("gif_add_surface", {Num(gif), Ref(wide), Num(1)})), -1);
    EXPECT_THAT(console.Text(),
              testing::HasSubstr("gif_add_surface - can't add surface with format surface_rgba16float, must be surface_rgba8unorm\n"));
    const int32_t s = Painted(4, 4, [](int, int) { return 0xFF000000u; });
    EXPECT_EQ(Number(Call("gif_add_surface", {Num(gif + 1), Ref(s), Num(1)})), -1);
    EXPECT_EQ(Number(Call("gif_add_surface", {Num(gif), Ref(s + 1), Num(1)})), -1);
    Surface_Free(s, true);
    EXPECT_EQ(Number(Call("gif_add_surface", {Num(gif), Ref(s), Num(1)})), -1);
}

TEST_F(GifTest, SavingWritesTheFileAndOnlyTheHandedOverBufferIsTheScripts) {
    // mkdtemp writes the chosen name over the X characters, so this has to be an array that can be
    // changed.
    char folder[] = "/tmp/tolvane_gif_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/anim.gif";
    const int32_t s = Painted(16, 16, [](int x, int y) { return 0xFF000000u | uint32_t(x * 16) | uint32_t(y * 16) << 8; });
    // The GIF's buffer is not in the table while recording: a script cannot delete it under it.
    const int32_t gif = static_cast<int32_t>(Number(Call("gif_open", {Num(16), Num(16)})));
    EXPECT_EQ(Buffer_CountLive(nullptr, nullptr), 0);
    // 256 pixels are too few to learn well: reported, and the frame is still added.
    EXPECT_EQ(ReportOfCall("gif_add_surface", {Num(gif), Ref(s), Num(4)}), "Gif too small");
    LoadSave_SetSandboxOff(true);  // the file goes to the test's own folder
    EXPECT_EQ(Number(Call("gif_save", {Num(gif), Str(path.c_str())})), 0);
    // The sandbox switch is global, so it is turned back on right after the save.
    LoadSave_SetSandboxOff(false);
    // gif_save writes its buffer out itself and leaves none behind in the table.
    EXPECT_EQ(Buffer_CountLive(nullptr, nullptr), 0);
    std::ifstream in(path, std::ios::binary);
    Decoded decoded(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    ASSERT_NE(decoded.gif, nullptr);
    EXPECT_EQ(decoded.gif->ImageCount, 1);
    std::filesystem::remove_all(folder);

    // A GIF without frames can be saved too. Here the buffer is handed to the script, so it
    // appears in the table and the live count goes to 1.
    const int32_t open = static_cast<int32_t>(Number(Call("gif_open", {Num(16), Num(16)})));
    const int32_t buffer = static_cast<int32_t>(Number(Call("gif_save_buffer", {Num(open)})));
    EXPECT_EQ(Buffer_CountLive(nullptr, nullptr), 1);
    ASSERT_NE(Buffer_Get(buffer), nullptr);
}

// ---- The quantiser on its own ----

struct Quantised {
    NeuQuantizer q;
    // Map and Palette give results only after Init, Learn and BuildPalette have run in this order,
    // so the constructor does all three.
    explicit Quantised(const std::vector<uint32_t>& pixels, int32_t sampling = 1) {
        q.Init(pixels.data(), static_cast<int32_t>(pixels.size()), sampling);
        q.Learn();
        q.BuildPalette();
    }
    uint32_t ColourOf(uint32_t p) const {
        // Pixels are 0xAABBGGRR and Map takes blue, green, red, while palette entries are stored
        // red first. Mixing up the two orders would swap red and blue without any error.
        const auto& c = q.Palette()[static_cast<size_t>(q.Map((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF))];
        return uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16;
    }
};

// The match must be exact here, as there is no other colour to pull the palette away.
TEST(Quantiser, OneColourFrameMapsEveryPixelToThatColour) {
    const std::vector<uint32_t> pixels(1000, 0xFF3377AAu);
    Quantised q(pixels);
    EXPECT_EQ(q.ColourOf(0xFF3377AAu), 0x3377AAu);
}

TEST(Quantiser, BlackAndWhiteStayExactAmongManyColours) {
    std::vector<uint32_t> pixels;
    // Multiplying by an odd number never gives two indices the same low 24 bits, so these are 4096
    // different colours, far more than the palette can hold. The product wraps, which is well
    // defined for unsigned values.
    for (uint32_t i = 0; i < 4096; ++i) pixels.push_back(0xFF000000u | (i * 2654435761u & 0xFFFFFFu));
    pixels[100] = 0xFF000000u;
    pixels[200] = 0xFFFFFFFFu;
    // Black and white occur in single pixels that coarser sampling may never visit, so they must
    // be exact without having been learned.
    for (int32_t sampling : {1, 10, 30}) {
        Quantised q(pixels, sampling);
        EXPECT_EQ(q.ColourOf(0xFF000000u), 0u) << sampling;
        EXPECT_EQ(q.ColourOf(0xFFFFFFFFu), 0xFFFFFFu) << sampling;
        // The palette is sorted by green.
        for (size_t i = 1; i < 256; ++i) EXPECT_LE(q.q.Palette()[i - 1][1], q.q.Palette()[i][1]);
    }
}

// TooSmall is a notice, not a refusal: 400 pixels set it, and both colours still come back within
// 16 per channel.
TEST(Quantiser, SmallFramesAreStillQuantised) {
    std::vector<uint32_t> pixels(400, 0xFF0000FFu);
    for (size_t i = 0; i < 200; ++i) pixels[i] = 0xFF00FF00u;
    Quantised q(pixels);
    EXPECT_TRUE(q.q.TooSmall());
    EXPECT_LE(ChannelDistance(q.ColourOf(0xFF0000FFu), 0x0000FF), 16);
    EXPECT_LE(ChannelDistance(q.ColourOf(0xFF00FF00u), 0x00FF00), 16);
}

TEST(Quantiser, EmptyAndTinyFramesDoNotFail) {
    NeuQuantizer q;
    // With no pixels at all, the three steps must still leave a palette in which Map finds an
    // entry. A negative result would be no usable index.
    q.Init(nullptr, 0, 10);
    q.Learn();
    q.BuildPalette();
    EXPECT_GE(q.Map(10, 20, 30), 0);
    const uint32_t one = 0xFF102030u;
    // The same object is used again, so Init has to replace all that the empty run left behind.
    q.Init(&one, 1, 1);
    q.Learn();
    q.BuildPalette();
    // The arguments are blue, green, red and the entry is red, green, blue, so the bytes of
    // 0x102030 appear reversed. A single pixel must be matched exactly.
    EXPECT_EQ(q.Palette()[static_cast<size_t>(q.Map(0x10, 0x20, 0x30))], (std::array<uint8_t, 3>{0x30, 0x20, 0x10}));
}

}  // namespace
