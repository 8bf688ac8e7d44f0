/*
 * Builds animated GIFs in memory with giflib and hands the encoded bytes over as a buffer or a
 * file. Gif_Open takes a slot in g_Gifs, and the slot's index is the number callers use.
 * Gif_AddSurface appends one frame per call, coloured either from a fixed 256-entry table or from
 * a palette learnt from that frame. Nothing is encoded until Gif_SaveBuffer or Gif_Save, which
 * both go through Encode and free the slot whether or not it succeeds. Gif_FreeAll drops whatever
 * was never saved.
 */
#include "Graphics_Gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Buffer_Main.h"
#include "Code_Error.h"
#include "Console.h"
#include "DirectX11/Graphics_FunctionsM.h"
#include "Graphics_Quantiser.h"
#include "Graphics_Surface.h"
#include "IBuffer.h"

namespace {

constexpr int32_t kMaxSide = 65535;  // the format keeps sizes in 16 bits
constexpr int32_t kOutputBufferSize = 16384;
constexpr int kPaletteSize = 256;

// The GIF's output buffer joins the buffer table only when it is handed over: until then no
// script can delete it or write into it by guessing its number.
struct GifRecord {
    // Null marks a free slot, which Gif_Open may take again.
    GifFileType* writer = nullptr;
    IBuffer* buffer = nullptr;  // owned until handed over
};

std::vector<GifRecord> g_Gifs;

// Null for a number out of range or a free slot. The pointer leads into g_Gifs, so it must not be
// kept across a Gif_Open, which may move the records.
GifRecord* Record(int32_t gif) {
    if (gif < 0 || gif >= static_cast<int32_t>(g_Gifs.size()) || !g_Gifs[static_cast<size_t>(gif)].writer)
        return nullptr;
    return &g_Gifs[static_cast<size_t>(gif)];
}

// giflib's output: every encoded byte goes to the GIF's buffer.
int BufferOutput(GifFileType* writer, const GifByteType* bytes, int count) {
    // UserData is the buffer that Gif_Open passed to EGifOpen.
    auto* buffer = static_cast<IBuffer*>(writer->UserData);
    if (!buffer || count <= 0) return 0;
    // Doubling keeps the many small blocks giflib writes from resizing the buffer each time.
    const int64_t end = int64_t(std::max(buffer->m_position, 0)) + count;
    // With 16384 bytes, position 16300 and 255 more to write, the end is 16555 and the buffer
    // grows to 32768.
    if (end > buffer->m_size && end <= BUFFER_MAX_SIZE)
        buffer->Resize(static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(end, int64_t(buffer->m_size) * 2),
                                                              BUFFER_MAX_SIZE)));
    // A partial write is reported as 0, which giflib takes as a failed write, so the encoding
    // stops.
    return buffer->WriteBytes(bytes, count, 1) == count ? count : 0;
}

// The table behind Gif_Entry332: both must use the same index layout. Returns null when giflib
// cannot allocate it.
ColorMapObject* Palette332() {
    ColorMapObject* map = GifMakeMapObject(kPaletteSize, nullptr);
    if (!map) return nullptr;
    for (int r = 0; r < 8; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b) {
                GifColorType& c = map->Colors[32 * r + 4 * g + b];
                // Each entry is the middle of the range it stands for, so the ends are not pure:
                // red runs from 15 to 239, and white comes out as 239, 239, 223.
                c.Red = static_cast<GifByteType>((r + 0.5) * 255 / 8);
                c.Green = static_cast<GifByteType>((g + 0.5) * 255 / 8);
                c.Blue = static_cast<GifByteType>((b + 0.5) * 255 / 4);
            }
    return map;
}

// The blocks every frame carries: loop forever, then the frame's delay.
bool AddFrameBlocks(SavedImage* frame, int32_t delay) {
    static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType kLoopForever[] = {1, 0, 0};
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.UserInputFlag = false;
    // The format stores the delay in 16 bits, in hundredths of a second.
    control.DelayTime = std::clamp(delay, 0, 65535);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType controlBytes[4];
    const size_t controlLength = EGifGCBToExtension(&control, controlBytes);
    // The continue block belongs to the application block and has to follow it directly. giflib
    // copies the bytes, so the local array may go. On a failure the blocks already added stay on
    // the frame, and the caller frees them.
    return GifAddExtensionBlock(&frame->ExtensionBlockCount, &frame->ExtensionBlocks, APPLICATION_EXT_FUNC_CODE,
                                sizeof kApplication, const_cast<GifByteType*>(kApplication)) == GIF_OK &&
           GifAddExtensionBlock(&frame->ExtensionBlockCount, &frame->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE,
                                sizeof kLoopForever, const_cast<GifByteType*>(kLoopForever)) == GIF_OK &&
           GifAddExtensionBlock(&frame->ExtensionBlockCount, &frame->ExtensionBlocks, GRAPHICS_EXT_FUNC_CODE,
                                static_cast<unsigned>(controlLength), controlBytes) == GIF_OK;
}

// The pixel as one word with red in the low byte, on a little-endian machine. The caller has
// already checked x and y against the surface.
uint32_t PixelAt(const std::vector<uint8_t>& rgba, int32_t width, int32_t x, int32_t y) {
    uint32_t word;
    std::memcpy(&word, &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4], 4);
    return word;
}

// Fills the frame's raster and colour table from the surface pixels.
// Returns whether the frame was too small to learn well.
bool Quantise(SavedImage* frame, const std::vector<uint8_t>& rgba, int32_t surfaceW, int32_t surfaceH,
              int32_t xOffset, int32_t yOffset, int32_t samplingFactor) {
    const int32_t width = frame->ImageDesc.Width, height = frame->ImageDesc.Height;
    // Starts as zeros, so the parts of the frame that the surface does not cover are learnt and
    // mapped as black, not as the background.
    std::vector<uint32_t> picture(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int32_t y = 0; y < height; ++y) {
        // The offset is the surface row shown in the frame's first row: with -10, the surface
        // starts ten rows down. 64 bits keep extreme offsets from overflowing.
        const int64_t sy = int64_t(yOffset) + y;
        if (sy < 0 || sy >= surfaceH) continue;
        for (int32_t x = 0; x < width; ++x) {
            const int64_t sx = int64_t(xOffset) + x;
            if (sx >= 0 && sx < surfaceW)
                picture[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    PixelAt(rgba, surfaceW, static_cast<int32_t>(sx), static_cast<int32_t>(sy));
        }
    }
    auto quantiser = std::make_unique<NeuQuantizer>();
    quantiser->Init(picture.data(), static_cast<int32_t>(picture.size()), samplingFactor);
    // The palette and Map are used only after Learn and BuildPalette, in this order.
    quantiser->Learn();
    quantiser->BuildPalette();
    for (int i = 0; i < kPaletteSize; ++i) {
        const auto& c = quantiser->Palette()[static_cast<size_t>(i)];
        frame->ImageDesc.ColorMap->Colors[i] = {c[0], c[1], c[2]};
    }
    for (size_t i = 0; i < picture.size(); ++i) {
        const uint32_t p = picture[i];
        frame->RasterBits[i] = static_cast<GifByteType>(
            quantiser->Map(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                           static_cast<int>(p & 0xFF)));
    }
    return quantiser->TooSmall();
}

// Writes just the pixels that the surface covers. The others keep the background entry the caller
// filled the raster with. Alpha plays no part.
void MapFixed(SavedImage* frame, const std::vector<uint8_t>& rgba, int32_t surfaceW, int32_t surfaceH,
              int32_t xOffset, int32_t yOffset) {
    const int32_t width = frame->ImageDesc.Width, height = frame->ImageDesc.Height;
    for (int32_t y = 0; y < height; ++y) {
        const int64_t sy = int64_t(yOffset) + y;
        if (sy < 0 || sy >= surfaceH) continue;
        for (int32_t x = 0; x < width; ++x) {
            const int64_t sx = int64_t(xOffset) + x;
            if (sx < 0 || sx >= surfaceW) continue;
            const uint32_t p = PixelAt(rgba, surfaceW, static_cast<int32_t>(sx), static_cast<int32_t>(sy));
            frame->RasterBits[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<GifByteType>(Gif_Entry332(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF));
        }
    }
}

// Closes the writer unsaved and drops its buffer.
void CloseUnsaved(GifRecord& record) {
    // The buffer goes last because EGifCloseFile still writes the closing byte through
    // BufferOutput. The colour table is cleared from the writer so that closing does not free it a
    // second time.
    GifFreeSavedImages(record.writer);
    GifFreeMapObject(record.writer->SColorMap);
    record.writer->SColorMap = nullptr;
    int error = 0;
    EGifCloseFile(record.writer, &error);
    delete record.buffer;
    record = GifRecord{};
}

}  // namespace

// The top three bits of red and green and the top two of blue: 200, 100, 50 gives 32 * 6 + 4 * 3 +
// 0 = 204.
int Gif_Entry332(uint8_t r, uint8_t g, uint8_t b) { return 32 * (r >> 5) + 4 * (g >> 5) + (b >> 6); }

// Returns the new GIF's number, or -1 with nothing kept.
int32_t Gif_Open(int32_t width, int32_t height, bool hasBackground, uint32_t background) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return -1;
    if (!GR_ReadBackSizeOk(width, height, 4)) return -1;
    size_t slot = 0;
    while (slot < g_Gifs.size() && g_Gifs[slot].writer) ++slot;
    // No slot was free, so the list doubles, and slot is then the first of the new ones.
    if (slot == g_Gifs.size()) g_Gifs.resize(g_Gifs.empty() ? 1 : g_Gifs.size() * 2);

    auto* buffer = new Buffer_Standard(kOutputBufferSize, BUFFER_GROW, 1);
    int error = 0;
    GifFileType* writer = EGifOpen(buffer, BufferOutput, &error);
    if (!writer) {
        delete buffer;
        return -1;
    }
    writer->SWidth = width;
    writer->SHeight = height;
    writer->SColorResolution = 8;
    // An index into the fixed table, not a colour: pure red, 0x0000FF, becomes entry 224.
    writer->SBackGroundColor =
        hasBackground ? Gif_Entry332(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF) : 0;
    writer->SColorMap = Palette332();
    writer->ExtensionBlockCount = 0;
    writer->ExtensionBlocks = nullptr;
    g_Gifs[slot] = {writer, buffer};
    return static_cast<int32_t>(slot);
}

bool Gif_Exists(int32_t gif) { return Record(gif) != nullptr; }

// Returns -1 for an unknown GIF or surface or an unsuitable format. 0 covers the rest, including
// pixels that could not be read and a frame that could not be built, so it does not prove that a
// frame was added.
int32_t Gif_AddSurface(int32_t gif, int32_t surface, int32_t delay, int32_t xOffset, int32_t yOffset,
                       int32_t samplingFactor) {
    GifRecord* record = Record(gif);
    if (!record || !Surface_Exists(surface)) return -1;
    GRTexture* texture = Surface_GetTexture(surface);
    const int32_t format = Surface_GetFormat(surface);
    if (!texture || format != kSurfaceFormatRGBA8) {
        g_DebugConsole->Output("gif_add_surface - can't add surface with format %s, must be %s\n",
                               Surface_FormatName(format), Surface_FormatName(kSurfaceFormatRGBA8));
        return -1;
    }
    GifFileType* writer = record->writer;
    const int32_t surfaceW = Surface_GetWidth(surface), surfaceH = Surface_GetHeight(surface);
    std::vector<uint8_t> rgba;
    // Read before the frame is made, so a failed read leaves the frame list untouched.
    if (!GR_Surface_ReadPixels(texture, 0, 0, surfaceW, surfaceH, rgba) ||
        rgba.size() < static_cast<size_t>(surfaceW) * static_cast<size_t>(surfaceH) * 4)
        return 0;

    // The frame is built in place at the end of the GIF's frame list.
    SavedImage* frame = GifMakeSavedImage(writer, nullptr);
    if (!frame) return 0;
    // The frame spans the whole GIF whatever the surface's size; the offsets choose what falls
    // inside it.
    frame->ImageDesc = GifImageDesc{0, 0, writer->SWidth, writer->SHeight, false, nullptr};
    const size_t count = static_cast<size_t>(writer->SWidth) * static_cast<size_t>(writer->SHeight);
    // From malloc because giflib releases rasters with free.
    frame->RasterBits = static_cast<GifByteType*>(std::malloc(count));
    // A learnt palette starts blank and is filled by Quantise. Otherwise the frame gets its own
    // copy of the fixed table, which is freed along with the frame.
    frame->ImageDesc.ColorMap = samplingFactor > 0 ? GifMakeMapObject(kPaletteSize, nullptr)
                                                   : GifMakeMapObject(kPaletteSize, writer->SColorMap->Colors);
    if (!frame->RasterBits || !frame->ImageDesc.ColorMap || !AddFrameBlocks(frame, delay)) {
        // A frame that cannot be completed leaves the list again; the GIF stays as it was.
        std::free(frame->RasterBits);
        frame->RasterBits = nullptr;
        GifFreeMapObject(frame->ImageDesc.ColorMap);
        frame->ImageDesc.ColorMap = nullptr;
        GifFreeExtensions(&frame->ExtensionBlockCount, &frame->ExtensionBlocks);
        // The entry stays in giflib's array, and the next GifMakeSavedImage takes it again.
        --writer->ImageCount;
        return 0;
    }
    // Shows only around a surface mapped by MapFixed, as Quantise overwrites every pixel.
    std::memset(frame->RasterBits, writer->SBackGroundColor, count);
    if (samplingFactor <= 0) {
        MapFixed(frame, rgba, surfaceW, surfaceH, xOffset, yOffset);
        return 0;
    }
    // Reported once the frame is complete: the report may end the call, the frame stays added.
    if (Quantise(frame, rgba, surfaceW, surfaceH, xOffset, yOffset, samplingFactor)) Error_Report("Gif too small");
    return 0;
}

namespace {

// Encodes the GIF into its buffer and closes it; the buffer goes to the caller (null on failure).
IBuffer* Encode(int32_t gif) {
    GifRecord* record = Record(gif);
    if (!record) return nullptr;
    // EGifSpew writes everything and closes the writer, but leaves the frames and the global
    // table to their owner; a failed write leaves the writer open, so it is closed here.
    GifFileType frames{};
    // Noted beforehand, as the writer no longer exists once EGifSpew succeeds.
    frames.SavedImages = record->writer->SavedImages;
    frames.ImageCount = record->writer->ImageCount;
    ColorMapObject* global = record->writer->SColorMap;
    if (EGifSpew(record->writer) != GIF_OK) {
        CloseUnsaved(*record);  // a half-written GIF is of no use to anyone
        return nullptr;
    }
    GifFreeSavedImages(&frames);
    GifFreeMapObject(global);
    // Taken out before the record is cleared, which frees the slot for another GIF.
    IBuffer* buffer = record->buffer;
    *record = GifRecord{};
    return buffer;
}

}  // namespace

int32_t Gif_SaveBuffer(int32_t gif) {
    IBuffer* buffer = Encode(gif);
    // From here the buffer table owns the buffer, and the caller gets its number there.
    return buffer ? Buffer_Adopt(buffer) : -1;
}

int32_t Gif_Save(int32_t gif, const char* fileName) {
    IBuffer* buffer = Encode(gif);
    // Either there is no such GIF or the encoding failed.
    if (!buffer) return -1;
    buffer->Save(fileName, 0, -1);
    // This buffer never joined the buffer table, so it is deleted here.
    delete buffer;
    return 0;
}

void Gif_FreeAll() {
    for (GifRecord& record : g_Gifs)
        if (record.writer) CloseUnsaved(record);
    // Later GIFs are numbered from 0 again.
    g_Gifs.clear();
}
