// Run-time sprites: file and web loads, frame bitmaps with their textures and owned entries,
// copies, merges, saving and the box and alpha operations of the sprite built-ins.
#include "Sprite_Runtime.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Code_Error.h"
#include "Console.h"
#include "Graphics_Bitmap32.h"
#include "Graphics_DrawState.h"
#include "Graphics_Texture.h"
#include "Image_Decode.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "PNG_Write.h"
#include "Sprite_Async.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"
#include "Sprite_Vector.h"
#include "TBitmap.h"

namespace {

// Null until Sprite_SetImageEventPoster runs. An image event posted while it is null is dropped,
// not queued, so the poster has to be set before the first load whose result matters.
SpriteImageEventPoster s_poster = nullptr;
SpriteWebGet s_webGet = nullptr;
void (*s_bboxRefresh)(int32_t) = nullptr;

// Callers pass Sprite_Count() as it stood before their add, so with 12 slots in the table the new
// sprite is called "__newsprite12".
std::string NewSpriteName(int32_t index) { return "__newsprite" + std::to_string(index); }

// Frees a block from the file readers.
struct FileBlock {
    // Give each block one FileBlock only. The destructor frees the block, and the implicit copy
    // would free it a second time.
    uint8_t* data = nullptr;
    int32_t size = 0;
    ~FileBlock() {
        if (data) MemoryManager_Free(data);
    }
};

// Without background removal the frame is a plain copy. With it the pixels go through a TBitmap,
// and null comes back when that conversion fails. The frame then stays in the list as a null
// bitmap, which the texture and entry builders accept.
std::unique_ptr<CBitmap32> MakeFrameBitmap(const CBitmap32& source, bool removeBackground, bool smooth) {
    if (!removeBackground) return std::make_unique<CBitmap32>(source);
    std::unique_ptr<TBitmap> t(source.ToTBitmap());
    if (!t) return nullptr;
    return std::make_unique<CBitmap32>(t.get(), true, smooth, false);
}

// What a sprite cut from an image keeps per frame: a bitmap and a texture of its pixels (the GL
// device pads a texture row to a multiple of 64 bytes, so a narrow frame's texture costs far more
// than its pixels: 8,192 frames of one column and 8,192 rows took 4.4 GiB), its collision mask when
// the load makes masks, and the records of its texture and page entry (measured below 3 KiB). All
// frames together may keep 1 GiB: the largest image (256 MiB decoded) makes a sprite of 512 MiB
// as one frame, or of 1,024 frames 8 pixels wide.
constexpr uint64_t kTextureRowAlign = 64;
// Charged per frame whatever its size, so a great many tiny frames still count against the limit.
constexpr uint64_t kFrameRecordBytes = 4096;
constexpr uint64_t kFramesMaxBytes = uint64_t(1) << 30;

// Estimates the bytes a strip will keep. frames must be 1 or more, as it divides the width. For
// 8,192 frames cut from an 8,192 x 8,192 image without masks, each frame has a 32,768-byte bitmap,
// a 524,288-byte texture and 4,096 bytes of records. That is 561,152 bytes each and about 4.28 GiB
// together, so the strip is refused.
uint64_t FramesBytes(int32_t width, int32_t height, int32_t frames, bool masks) {
    const uint64_t w = uint64_t(width / frames), h = uint64_t(height);
    const uint64_t bitmap = w * 4 * h;
    // Rounds the row up to the alignment before multiplying by the height: 17 pixels are 68 bytes
    // and take a 128-byte row.
    const uint64_t texture = (w * 4 + kTextureRowAlign - 1) / kTextureRowAlign * kTextureRowAlign * h;
    // A mask holds one bit per pixel with each row filled up to whole bytes, so a frame 9 pixels
    // wide needs 2 bytes per row.
    const uint64_t mask = masks ? (w + 7) / 8 * h : 0;
    return uint64_t(frames) * (bitmap + texture + mask + kFrameRecordBytes);
}

// Cuts one image into frames of equal width; false (with its message) when there is no image or
// its frames do not fit.
bool LoadStrip(CSprite* s, const uint8_t* rgba, int32_t w, int32_t h, bool removeBackground, bool smooth,
               int32_t frames, bool masks) {
    // The sprite is emptied before anything is checked, so a failure further down has already lost
    // its old content. A caller that must keep the old sprite either loads into a separate object,
    // as Sprite_Replace does, or tests the fit first, as OnWebImage does.
    Sprite_ClearKeepingSlot(s);
    s->m_transparent = removeBackground;
    s->m_smooth = smooth;
    s->m_frameCount = frames;
    std::unique_ptr<IBitmap> image;
    if (rgba && w > 0 && h > 0) {
        BitmapLoader loader(rgba, w, h);
        image.reset(loader.GetFrame(0));
    }
    if (!image) {
        g_DebugConsole->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
        return false;
    }
    if (frames <= 0) frames = 1;
    // Tested again on the decoded size, because the earlier test on the header lets data through
    // when its size cannot be read, and callers with raw pixels never made that test.
    if (!Sprite_FramesFit(w, h, frames, masks)) return false;
    s->m_frameCount = frames;
    // Integer division: the columns left over at the right edge belong to no frame. An image 100
    // pixels wide cut into 3 frames gives frames of 33 starting at 0, 33 and 66, and column 99 is
    // dropped.
    s->m_width = w / frames;
    s->m_height = h;
    // Exact: the pixels as they are; otherwise the background goes and the edges may be smoothed.
    const CBitmap32 whole(image.get(), removeBackground, removeBackground && smooth, !removeBackground);
    if (!whole.IsValid()) {
        g_DebugConsole->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
        return false;
    }
    s->m_frameBitmaps.clear();
    for (int32_t i = 0; i < frames; ++i)
        s->m_frameBitmaps.push_back(std::make_unique<CBitmap32>(whole, i * s->m_width, 0, s->m_width, h));
    return true;
}

// Run this once the bitmaps and settings are in place. The order matters: the entries store the
// texture ids, so the textures have to exist first.
void FinishFrames(CSprite* s) {
    Sprite_BuildFrameTextures(s);
    Sprite_BuildFrameEntries(s);
    s->ComputeBBox();
    s->CreateMasks();
}

// The kind of a file a run-time sprite loads: JPEG, GIF or PNG; None for anything else.
ImageKind SpriteImageKind(const uint8_t* d, size_t n) {
    // The upper bound keeps the size within an int, which the image readers take. The casts of n
    // in Decode and EncodedFramesFit rely on this check, because a larger n yields None and
    // reaches no reader.
    if (!d || n < 4 || n > 0x7FFFFFFF) return ImageKind::None;
    const ImageKind kind = Image_GetKind(d, int(n));
    return kind == ImageKind::JPEG || kind == ImageKind::GIF || kind == ImageKind::PNG ? kind : ImageKind::None;
}

// Decoded RGBA of a JPEG, GIF or PNG file; null when the first bytes name none of them or it
// does not decode. *known: the first bytes named a format. The PNG the game has just saved is
// the pixels it saved.
std::vector<uint8_t> Decode(const uint8_t* d, size_t n, int* w, int* h, bool* known) {
    std::vector<uint8_t> out;
    const ImageKind kind = SpriteImageKind(d, n);
    *known = kind != ImageKind::None;
    unsigned char* px = nullptr;
    if (kind == ImageKind::JPEG) {
        px = ReadJPEG(d, int(n), w, h);
        if (px) out.assign(px, px + size_t(*w) * size_t(*h) * 4), ReadJPEG_Free(px);
    } else if (kind == ImageKind::GIF) {
        px = ReadGIF(d, int(n), w, h, false);
        if (px) out.assign(px, px + size_t(*w) * size_t(*h) * 4), ReadGIF_Free(px);
    } else if (kind == ImageKind::PNG) {
        // An empty result means these bytes are not a PNG whose pixels are still held, and the
        // normal decoder takes over.
        out = PNG_TakeWrittenPixels(d, n, w, h);
        if (!out.empty()) return out;
        px = ReadPNG(d, int(n), w, h, false);
        if (px) out.assign(px, px + size_t(*w) * size_t(*h) * 4);
        // The pixels are copied into out before this call, and it also runs after a failed read.
        // The JPEG and GIF readers differ: their buffer is freed through its pointer, and only
        // when there is one.
        ReadPNG_Release();
    }
    return out;
}

// Whether the frames of the image in the data fit, judged on the size its header gives, before
// anything is decoded. Data whose header does not read goes on to the decoder, which says why.
bool EncodedFramesFit(const uint8_t* d, size_t n, int32_t frames, bool masks) {
    int w = 0, h = 0;
    bool sized = false;
    switch (SpriteImageKind(d, n)) {
        case ImageKind::JPEG: sized = JPEG_GetSize(d, int(n), &w, &h); break;
        case ImageKind::GIF: sized = GIF_GetSize(d, int(n), &w, &h); break;
        case ImageKind::PNG: sized = PNG_GetSize(d, int(n), &w, &h); break;
        default: break;
    }
    // An unreadable header counts as fitting. This is no final approval, as LoadStrip measures the
    // decoded image again.
    return !sized || Sprite_FramesFit(w, h, frames, masks);
}

bool LoadFromFile(CSprite* s, const std::string& path, int32_t frames, bool precise, bool removeBackground,
                  bool smooth, int32_t xorig, int32_t yorig) {
    FileBlock file;
    file.data = LoadSave_ReadWholeFile(path.c_str(), &file.size);
    if (!file.data) return false;
    return Sprite_LoadEncoded(s, file.data, size_t(file.size), frames, precise, removeBackground, smooth, xorig, yorig);
}

// The texture of another sprite's frame copied into a new one (-1 when it cannot be read back).
int32_t CopyTexture(const CSprite* source, int32_t frame) {
    // Prefers the bitmap the frame already holds and otherwise has one generated. The result is a
    // texture of its own, so freeing the source's texture later does not affect the copy.
    std::unique_ptr<CBitmap32> b;
    if (size_t(frame) < source->m_frameBitmaps.size() && source->m_frameBitmaps[size_t(frame)])
        b = std::make_unique<CBitmap32>(*source->m_frameBitmaps[size_t(frame)]);
    else
        b = source->GenerateBitmapDataForFrame(frame);
    if (!b || !b->IsValid()) return -1;
    int bytes = 0;
    return GR_Texture_CreateFromPixels(reinterpret_cast<const uint8_t*>(b->GetData(&bytes)), b->GetWidth(),
                                       b->GetHeight());
}

// Everything a web load needs once its caller has returned. It keeps the sprite's index and not a
// pointer, since the sprite may be deleted before the answer comes, and its own copy of the
// address. StartWebLoad fills the fields by position, so a change of their order must be made
// there too.
struct WebRequest {
    std::string url;
    int32_t index, frames, xorig, yorig;
    bool precise, removeBackground, smooth;
};

void OnWebImage(void* user, int32_t httpStatus, const uint8_t* data, size_t size) {
    // Takes over the request and deletes it on return, so this callback may run only once for each
    // request.
    std::unique_ptr<WebRequest> r(static_cast<WebRequest*>(user));
    SpriteImageEvent e;
    e.filename = r->url;
    e.id = r->index;
    e.httpStatus = httpStatus;
    // Tells only whether bytes arrived. An error page with a body gives 0 here, as does an image
    // that does not decode; httpStatus holds the server's answer.
    e.status = data && size > 0 ? 0 : -1;
    CSprite* s = Sprite_Get(r->index);
    // Frames that would not fit leave the sprite as it was.
    if (httpStatus == 200 && data && size > 0 && s &&
        EncodedFramesFit(data, size, r->frames, r->precise && r->removeBackground)) {
        int w = 0, h = 0;
        bool known = false;
        const std::vector<uint8_t> px = Decode(data, size, &w, &h, &known);
        if (px.empty() ||
            !Sprite_LoadFromPixels(s, px.data(), w, h, r->frames, r->precise, r->removeBackground, r->smooth,
                                   r->xorig, r->yorig))
            g_DebugConsole->Output("Failed to decode data in Sprite_Add %s\n", r->url.c_str());
        // Runs after a failed load as well, because a failure inside Sprite_LoadFromPixels may
        // already have emptied the sprite and instances would otherwise keep boxes of the old
        // image.
        Sprite_RefreshInstanceBBoxes(r->index);
    }
    // Posted on every path, including a deleted sprite, an HTTP error and frames that do not fit,
    // so each request that is answered yields one event.
    Sprite_PostImageEvent(e);
}

void StartWebLoad(const char* url, int32_t index, int32_t frames, bool precise, bool removeBackground, bool smooth,
                  int32_t xorig, int32_t yorig) {
    // The callback owns the request from here on. When no request can be started it runs inside
    // this call, so the event with HTTP status 0 and status -1 is posted before Sprite_AddFile has
    // returned the new slot.
    Sprite_RequestWeb(url, OnWebImage, new WebRequest{url, index, frames, xorig, yorig, precise, removeBackground, smooth});
}

}  // namespace

void Sprite_SetImageEventPoster(SpriteImageEventPoster poster) { s_poster = poster; }
void Sprite_PostImageEvent(const SpriteImageEvent& event) {
    if (s_poster) s_poster(event);
}
void Sprite_SetWebGet(SpriteWebGet get) { s_webGet = get; }
// The getter returns true when it takes the request on and will call done itself. When it returns
// false it must not call done, as that happens here, and a second call would use user after
// OnWebImage has deleted it.
void Sprite_RequestWeb(const char* url, SpriteWebDone done, void* user) {
    // Without a web service the request fails at once, as a failed request would.
    if (!s_webGet || !s_webGet(url, done, user)) done(user, 0, nullptr, 0);
}
void Sprite_SetBBoxRefresh(void (*refresh)(int32_t)) { s_bboxRefresh = refresh; }
void Sprite_RefreshInstanceBBoxes(int32_t sprite) {
    if (s_bboxRefresh) s_bboxRefresh(sprite);
}

// Only the name is lowered, so ext must be given in lower case and with its dot: "Hero.PNG"
// matches ".png". The text after the last dot has to match in full, and a null name or one without
// a dot never matches.
bool Sprite_HasExtension(const char* name, const char* ext) {
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    if (!dot || std::strlen(dot) != std::strlen(ext)) return false;
    for (size_t i = 0; ext[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(dot[i])) != ext[i]) return false;
    return true;
}

bool Sprite_IsWebAddress(const char* name) {
    return name && (std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0);
}

// The save area wins over the bundle, so a file the game has written replaces a bundled one of the
// same name. A path that resolves to nothing falls through to the next place, and an empty result
// means not found.
std::string Sprite_FindFile(const char* name) {
    if (!name || !*name) return {};
    char path[4096];
    if (LoadSave_FileExists(name, 0)) {
        LoadSave_ResolveSavePath(path, sizeof path, name);
        if (path[0]) return path;
    }
    if (LoadSave_BundleFileExists(name)) {
        LoadSave_ResolveBundlePath(path, sizeof path, name);
        if (path[0]) return path;
    }
    return {};
}

// ---- The table ----

int32_t Sprite_CreateEmpty() {
    const int32_t index = Sprite_Count();
    return Sprite_Add(new CSprite(), NewSpriteName(index).c_str());
}

int32_t Sprite_MakePlaceholder(int32_t index) {
    CSprite* s = Sprite_Get(index);
    if (!s) return -1;
    // A disc of radius 32 in the current draw colour, filled on the pixels whose centre lies inside
    // it. The square around it takes the opposite colour: background removal keys on the corner's
    // colour, and a disc in that same colour (black, the default) would vanish with it.
    constexpr int kSize = 64;
    constexpr float kRadius = 32;
    CBitmap32 disc(kSize, kSize, 0);
    int bytes = 0;
    auto* pixels = reinterpret_cast<uint8_t*>(disc.GetData(&bytes));
    if (!pixels || bytes < kSize * kSize * 4) return -1;
    // Flipping all 24 colour bits gives a colour that can never equal the disc's: black 0x000000
    // is surrounded by white 0xFFFFFF.
    const uint32_t colour = Draw_GetColour() & 0xFFFFFF, outside = colour ^ 0xFFFFFF;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Measured from the pixel's centre. Pixel (0, 32) lies at (-31.5, 0.5), whose squares
            // add up to 992.5, within 1024, so it is inside. Pixel (0, 0) gives 1984.5 and is
            // outside.
            const float dx = float(x) + 0.5f - kRadius, dy = float(y) + 0.5f - kRadius;
            const bool inside = dx * dx + dy * dy <= kRadius * kRadius;
            const uint32_t c = inside ? colour : outside;
            uint8_t* p = pixels + (size_t(y) * kSize + size_t(x)) * 4;
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
            p[3] = inside ? 255 : 0;
        }
    Sprite_CreateFromBitmap(s, disc, true, true, true, false, 0, 0);
    Sprite_RefreshInstanceBBoxes(index);
    return index;
}

int32_t Sprite_AddFile(const char* name, int32_t frames, bool precise, bool removeBackground, bool smooth,
                       int32_t xorig, int32_t yorig) {
    if (!name) return -1;
    const int32_t index = Sprite_Count();
    if (Sprite_IsWebAddress(name)) {
        // The slot is returned at once with an empty sprite in it, and the image is filled in when
        // the answer arrives. A web load that fails therefore keeps its slot, unlike a file that
        // fails to load.
        const int32_t slot = Sprite_Add(new CSprite(), NewSpriteName(index).c_str());
        StartWebLoad(name, slot, frames, precise, removeBackground, smooth, xorig, yorig);
        return slot;
    }
    const std::string path = Sprite_FindFile(name);
    if (path.empty()) return -1;
    // Loaded first and placed only on success, so a failure leaves no slot behind.
    auto s = std::make_unique<CSprite>();
    // Set before loading; the loaders clear the sprite through Sprite_ClearKeepingSlot, which
    // preserves it.
    s->m_index = index;
    // A ".json" name is first tried as a skeleton, then as an image.
    const bool ok = Sprite_HasExtension(name, ".qbs")
                        ? Sprite_LoadVectorFile(s.get(), path.c_str(), xorig, yorig)
                        : (Sprite_HasExtension(name, ".json") && Sprite_LoadSkeletonFiles(s.get(), name)) ||
                              LoadFromFile(s.get(), path, frames, precise, removeBackground, smooth, xorig, yorig);
    if (!ok) {
        Sprite_FreeFrameTextures(s.get());
        return -1;
    }
    return Sprite_Add(s.release(), NewSpriteName(index).c_str());
}

int32_t Sprite_Replace(int32_t index, const char* name, int32_t frames, bool precise, bool removeBackground,
                       bool smooth, int32_t xorig, int32_t yorig) {
    if (index < 0 || index >= Sprite_Count() || !name) return 0;
    if (!Sprite_Exists(index)) return 0;
    if (Sprite_IsWebAddress(name)) {
        StartWebLoad(name, index, frames, precise, removeBackground, smooth, xorig, yorig);
        // 0 is returned although the load may be under way; its outcome is reported by the image
        // event alone. Until then the sprite keeps its old image.
        return 0;
    }
    const std::string path = Sprite_FindFile(name);
    if (path.empty()) return 0;
    CSprite* s = Sprite_Get(index);
    // A failed load leaves the slot as it was.
    CSprite loaded;
    loaded.m_index = index;
    // A ".json" name is first tried as a skeleton, then as an image.
    if (Sprite_HasExtension(name, ".json") && Sprite_LoadSkeletonFiles(&loaded, name)) {
        // Sprite_AssignFrom copies bitmap sprites only, so a skeleton has to be moved across by
        // itself.
        Sprite_ClearKeepingSlot(s);
        Sprite_TakeSkeleton(s, std::move(loaded.m_skeleton));
        Sprite_RefreshInstanceBBoxes(index);
        return 1;
    }
    if (!LoadFromFile(&loaded, path, frames, precise, removeBackground, smooth, xorig, yorig)) {
        Sprite_FreeFrameTextures(&loaded);
        return 0;
    }
    // The copy makes new textures from the loaded bitmaps, so those of the temporary sprite are
    // freed right after it.
    Sprite_AssignFrom(s, &loaded);
    Sprite_FreeFrameTextures(&loaded);
    Sprite_RefreshInstanceBBoxes(index);
    return 1;
}

bool Sprite_DeleteSprite(int32_t index) {
    CSprite* s = Sprite_Get(index);
    if (!s) return false;
    // Everything that needs the sprite comes before Sprite_Delete, after which s must not be used.
    Sprite_AsyncForgetSprite(index);
    Sprite_FreeFrameTextures(s);
    Sprite_Delete(index);
    return true;
}

int32_t Sprite_Duplicate(int32_t index) {
    const CSprite* source = Sprite_Get(index);
    if (!source) return -1;
    // From here on a slot is returned even when the frames cannot be regenerated; the copy then
    // goes on sharing the page entries of its source.
    const int32_t slot = Sprite_CreateEmpty();
    CSprite* copy = Sprite_Get(slot);
    Sprite_AssignFrom(copy, source);
    if (copy->m_frameBitmaps.empty() && Sprite_RegenerateFrameBitmaps(copy)) {
        // Kept aside because Sprite_BuildFrameEntries replaces the entries, and the sizes in the
        // old ones are needed below.
        const std::vector<TexturePageEntry> saved(copy->m_frameEntries.begin(), copy->m_frameEntries.end());
        // Both builders return early for entries the sprite does not own, so the shared ones must
        // be dropped first or the copy would get no textures of its own.
        if (!copy->m_entriesOwned) copy->m_frameEntries.clear(), copy->m_hasFrameEntries = false;
        Sprite_BuildFrameTextures(copy);
        Sprite_BuildFrameEntries(copy);
        // Entries stored scaled on their page keep the frame's size.
        for (size_t f = 0; f < copy->m_frameEntries.size() && f < saved.size(); ++f) {
            // An entry without width has no ratio, and dividing by it would fail.
            if (saved[f].width == 0) continue;
            // How many times larger the frame is drawn than it is stored: a crop width of 64
            // stored 32 wide gives 2, and the new entry's crop and frame sizes are doubled.
            const int32_t r = saved[f].cropWidth / saved[f].width;
            TexturePageEntry& e = copy->m_frameEntries[f];
            e.cropWidth = uint16_t(e.cropWidth * r), e.cropHeight = uint16_t(e.cropHeight * r);
            e.frameWidth = e.cropWidth, e.frameHeight = e.cropHeight;
        }
    }
    return slot;
}

bool Sprite_Assign(int32_t destination, int32_t source) {
    if (destination < 0 || destination >= Sprite_Count()) return false;
    const CSprite* src = Sprite_Get(source);
    if (!src) return false;
    CSprite* dst = Sprite_Get(destination);
    if (!dst) {
        // An emptied slot stays empty for good: the copy gets a slot of its own name instead.
        return false;
    }
    // Needed because Sprite_AssignFrom clears its destination first, which would wipe the source
    // of a sprite assigned to itself.
    if (dst == src) return true;
    Sprite_AssignFrom(dst, src);
    return true;
}

// ---- Loading ----

bool Sprite_FramesFit(int32_t width, int32_t height, int32_t frames, bool masks) {
    // A count of zero or less means one frame, the same reading as in LoadStrip.
    frames = std::max(frames, 1);
    // A frame is at least one column wide: a larger count would make a bitmap per requested frame.
    if (frames > width) {
        g_DebugConsole->Output("CSprite::LoadStrip :: %d frames asked of an image %d pixels wide\n", frames, width);
        return false;
    }
    // The width test above has to come first: it leaves every frame at least one column wide and
    // also turns away an image of width 0.
    const uint64_t bytes = FramesBytes(width, height, frames, masks);
    if (bytes <= kFramesMaxBytes) return true;
    constexpr uint64_t kMiB = uint64_t(1) << 20;
    // The needed size is rounded up, so a strip one byte over the limit is reported as 1025 MiB
    // against 1024 and not as equal to it.
    g_DebugConsole->Output("CSprite::LoadStrip :: %d frames of %d x %d pixels would take %llu MiB, more than the "
                           "%llu MiB a sprite may take\n",
                           frames, width / frames, height, (unsigned long long)((bytes + kMiB - 1) / kMiB),
                           (unsigned long long)(kFramesMaxBytes / kMiB));
    return false;
}

bool Sprite_LoadEncoded(CSprite* s, const uint8_t* data, size_t size, int32_t frames, bool precise,
                        bool removeBackground, bool smooth, int32_t xorig, int32_t yorig) {
    // Masks are counted under the same condition as in Sprite_LoadFromPixels; keep the two alike,
    // or the test on the header and the one after decoding will disagree.
    if (!EncodedFramesFit(data, size, frames, precise && removeBackground)) return false;
    int w = 0, h = 0;
    bool known = false;
    const std::vector<uint8_t> px = Decode(data, size, &w, &h, &known);
    // Data of an unknown format leaves the sprite untouched. A known format that does not decode
    // goes on with null pixels, so LoadStrip clears the sprite, prints its message and fails.
    if (!known) return false;
    return Sprite_LoadFromPixels(s, px.empty() ? nullptr : px.data(), w, h, frames, precise, removeBackground, smooth,
                                 xorig, yorig);
}

bool Sprite_LoadFromPixels(CSprite* s, const uint8_t* rgba, int32_t w, int32_t h, int32_t frames, bool precise,
                           bool removeBackground, bool smooth, int32_t xorig, int32_t yorig) {
    if (!LoadStrip(s, rgba, w, h, removeBackground, smooth, frames, precise && removeBackground)) return false;
    // Set after LoadStrip, which clears the sprite, and before FinishFrames, which works out the
    // box and the masks.
    s->m_bboxMode = SPRITE_BBOX_AUTOMATIC;
    s->m_preload = true;
    s->m_collisionKind = precise ? 1 : 0;
    s->m_originX = xorig;
    s->m_originY = yorig;
    FinishFrames(s);
    return true;
}

bool Sprite_LoadVectorFile(CSprite* s, const char* path, int32_t xorig, int32_t yorig) {
    FileBlock file;
    file.data = LoadSave_ReadWholeFile(path, &file.size);
    if (!file.data) return false;
    // Cleared only once the file has been read, so an unreadable path leaves the sprite as it was.
    // The type is set afterwards because clearing comes first.
    Sprite_ClearKeepingSlot(s);
    s->m_type = SPRITE_VECTOR;
    return Sprite_LoadVectorData(s, file.data, size_t(file.size), xorig, yorig);
}

void Sprite_ClearKeepingSlot(CSprite* s) {
    const int32_t index = s->m_index;
    const char* name = s->m_name;
    // The textures go before Clear, while their ids are still at hand to free them by.
    Sprite_FreeFrameTextures(s);
    s->Clear();
    s->m_index = index;
    s->m_name = name;
}

// Each id becomes -1, so a second call frees nothing twice. The list keeps its length, and owned
// page entries still name the old ids until Sprite_BuildFrameEntries runs.
void Sprite_FreeFrameTextures(CSprite* s) {
    for (int32_t& id : s->m_frameTextures) {
        if (id >= 0) GR_Texture_FreeGPU(id);
        id = -1;
    }
}

void Sprite_BuildFrameTextures(CSprite* s) {
    Sprite_FreeFrameTextures(s);
    if (s->m_hasFrameEntries && !s->m_entriesOwned) return;  // a sprite of the data draws from its pages
    // One id per frame: a frame without a valid bitmap keeps -1, so that the ids of the frames
    // after it stay at their own index.
    s->m_frameTextures.assign(size_t(std::max(0, s->m_frameCount)), -1);
    for (size_t f = 0; f < s->m_frameTextures.size() && f < s->m_frameBitmaps.size(); ++f) {
        const CBitmap32* b = s->m_frameBitmaps[f].get();
        if (!b || !b->IsValid()) continue;
        int bytes = 0;
        s->m_frameTextures[f] = GR_Texture_CreateFromPixels(reinterpret_cast<const uint8_t*>(b->GetData(&bytes)),
                                                            b->GetWidth(), b->GetHeight());
    }
}

// Makes one entry per bitmap, a null one included, so that entry and frame numbers agree. Call it
// after Sprite_BuildFrameTextures, whose ids it copies.
void Sprite_BuildFrameEntries(CSprite* s) {
    if (s->m_hasFrameEntries && !s->m_entriesOwned) return;
    s->m_frameEntries.clear();
    for (size_t f = 0; f < s->m_frameBitmaps.size(); ++f) {
        const CBitmap32* b = s->m_frameBitmaps[f].get();
        const uint16_t w = uint16_t(b ? b->GetWidth() : 0), h = uint16_t(b ? b->GetHeight() : 0);
        const int32_t texture = f < s->m_frameTextures.size() ? s->m_frameTextures[f] : -1;
        // The texture holds just this frame, so the entry starts at 0, 0 with no offset, and its
        // stored, crop and frame sizes are all the bitmap's: a 48 x 32 bitmap gives 48 x 32 three
        // times.
        s->m_frameEntries.push_back({0, 0, w, h, 0, 0, w, h, w, h, int16_t(texture)});
    }
    s->m_hasFrameEntries = true;
    s->m_entriesOwned = true;
}

// ---- Copying, combining, saving ----

void Sprite_CreateFromBitmap(CSprite* s, const CBitmap32& bitmap, bool precise, bool removeBackground, bool smooth,
                             bool preload, int32_t xorig, int32_t yorig) {
    Sprite_ClearKeepingSlot(s);
    s->m_frameCount = 1;
    s->m_width = bitmap.GetWidth();
    s->m_height = bitmap.GetHeight();
    s->m_bboxMode = SPRITE_BBOX_AUTOMATIC;
    s->m_transparent = removeBackground;
    s->m_smooth = smooth;
    s->m_preload = preload;
    s->m_collisionKind = precise ? 1 : 0;
    s->m_originX = xorig;
    s->m_originY = yorig;
    s->m_frameBitmaps.push_back(MakeFrameBitmap(bitmap, removeBackground, smooth));
    FinishFrames(s);
}

void Sprite_AddFrameFromBitmap(CSprite* s, const CBitmap32& bitmap, bool removeBackground, bool smooth) {
    // The first frame decides the sprite's size and later ones are resized to it: a 64 x 16 bitmap
    // added to a 32 x 32 sprite becomes 32 x 32.
    if (s->m_frameCount <= 0) s->m_width = bitmap.GetWidth(), s->m_height = bitmap.GetHeight();
    std::unique_ptr<CBitmap32> frame = MakeFrameBitmap(bitmap, removeBackground, smooth);
    if (frame) frame->Resize(s->m_width, s->m_height);
    // Pads missing bitmaps with null, so that the new frame lands at index m_frameCount and not in
    // the place of an earlier one.
    s->m_frameBitmaps.resize(size_t(std::max(0, s->m_frameCount)));
    s->m_frameBitmaps.push_back(std::move(frame));
    s->m_frameCount = int32_t(s->m_frameBitmaps.size());
    // Shared page entries would make both builders return early, so the entries and their flags
    // are reset before FinishFrames.
    s->m_frameEntries.clear();
    s->m_hasFrameEntries = false;
    s->m_entriesOwned = false;
    FinishFrames(s);
}

bool Sprite_AddFromSprite(CSprite* d, const CSprite* src) {
    if (d->m_frameCount <= 0) d->m_width = src->m_width, d->m_height = src->m_height;
    if (d->m_loadedFromData) {
        Error_Report("sprite_merge() requires the destination sprite to have been either duplicated or loaded "
                     "dynamically");
        return false;
    }
    // A sprite with bitmaps, or with no frames yet, gains bitmaps and has its textures and entries
    // rebuilt. One that has only textures gets copies of the source's textures and entries
    // instead.
    if (!d->m_frameBitmaps.empty() || d->m_frameCount == 0) {
        for (int32_t j = 0; j < src->m_frameCount; ++j) {
            std::unique_ptr<CBitmap32> b;
            if (size_t(j) < src->m_frameBitmaps.size() && src->m_frameBitmaps[size_t(j)])
                b = std::make_unique<CBitmap32>(*src->m_frameBitmaps[size_t(j)]);
            else
                b = src->GenerateBitmapDataForFrame(j);
            if (b && (b->GetWidth() != d->m_width || b->GetHeight() != d->m_height)) b->Resize(d->m_width, d->m_height);
            d->m_frameBitmaps.push_back(std::move(b));
        }
        // Raised only after the loop, so merging a sprite into itself doubles its frames and still
        // ends.
        d->m_frameCount += src->m_frameCount;
        d->m_frameEntries.clear();
        d->m_hasFrameEntries = false;
        d->m_entriesOwned = false;
        Sprite_BuildFrameTextures(d);
        Sprite_BuildFrameEntries(d);
        d->ComputeBBox();
    } else {
        // Scale from the source's size to the destination's, with 1 standing in for a width of 0
        // to avoid dividing by it. From 32 to 64 pixels wide fx is 2, and an entry with crop width
        // 20 and offset 3 becomes 40 and 6. The stored size is left alone because the texture is
        // copied unscaled.
        const float fx = float(d->m_width) / float(std::max(1, src->m_width));
        const float fy = float(d->m_height) / float(std::max(1, src->m_height));
        for (int32_t j = 0; j < src->m_frameCount; ++j) {
            const int32_t copy = CopyTexture(src, j);
            d->m_frameTextures.push_back(copy);
            if (size_t(j) < src->m_frameEntries.size()) {
                TexturePageEntry e = src->m_frameEntries[size_t(j)];
                e.cropWidth = uint16_t(float(e.cropWidth) * fx), e.xOffset = uint16_t(float(e.xOffset) * fx);
                e.cropHeight = uint16_t(float(e.cropHeight) * fy), e.yOffset = uint16_t(float(e.yOffset) * fy);
                e.texture = int16_t(copy);
                d->m_frameEntries.push_back(e);
            }
        }
        d->m_frameCount += src->m_frameCount;
        // The box grows to enclose both sprites' boxes, the source's being scaled first.
        d->m_bbox.left = std::min(d->m_bbox.left, src->m_bbox.left * fx);
        d->m_bbox.top = std::min(d->m_bbox.top, src->m_bbox.top * fy);
        d->m_bbox.right = std::max(d->m_bbox.right, src->m_bbox.right * fx);
        d->m_bbox.bottom = std::max(d->m_bbox.bottom, src->m_bbox.bottom * fy);
    }
    d->CreateMasks();
    return true;
}

void Sprite_AssignFrom(CSprite* d, const CSprite* src) {
    // Any other type of source leaves the destination as it was. For a bitmap source the
    // destination is cleared next, so the two must be different sprites.
    if (src->m_type != SPRITE_BITMAP) return;
    Sprite_ClearKeepingSlot(d);
    d->m_width = src->m_width, d->m_height = src->m_height;
    d->m_bbox = src->m_bbox;
    d->m_transparent = src->m_transparent, d->m_smooth = src->m_smooth, d->m_preload = src->m_preload;
    d->m_bboxMode = src->m_bboxMode;
    d->m_collisionKind = src->m_collisionKind;
    d->m_originX = src->m_originX, d->m_originY = src->m_originY;
    d->m_frameCount = src->m_frameCount;
    d->m_cullRadius = src->m_cullRadius;
    d->m_playbackSpeed = src->m_playbackSpeed, d->m_speedType = src->m_speedType;
    const bool shared = src->m_hasFrameEntries && !src->m_entriesOwned;
    if (shared) {
        // A sprite of the data: its page entries are shared, never owned twice.
        d->m_frameEntries = src->m_frameEntries;
        d->m_hasFrameEntries = true;
        d->m_entriesOwned = false;
        d->m_pageTexturesResolved = src->m_pageTexturesResolved;
        d->m_chunkMasks = src->m_chunkMasks;
        d->m_chunkMaskCount = src->m_chunkMaskCount;
    }
    // Owned entries without bitmaps: the textures are the only pixels there are, so they are
    // copied one by one and each entry is pointed at its copy.
    if (!shared && src->m_hasFrameEntries && src->m_frameBitmaps.empty()) {
        for (int32_t j = 0; j < src->m_frameCount; ++j) d->m_frameTextures.push_back(CopyTexture(src, j));
        for (size_t j = 0; j < src->m_frameEntries.size(); ++j) {
            TexturePageEntry e = src->m_frameEntries[j];
            // An entry is matched by the position of its texture. If the source's textures are 7
            // and 9, an entry naming 9 is at position 1 and takes the copy's texture at position
            // 1.
            const auto at = std::find(src->m_frameTextures.begin(), src->m_frameTextures.end(), int32_t(e.texture));
            if (at == src->m_frameTextures.end()) {
                g_DebugConsole->Output("CSprite::Assign() Error duplicating TPE data for sprite %d\n", src->m_index);
                e.texture = -1;
            } else {
                e.texture = int16_t(d->m_frameTextures[size_t(at - src->m_frameTextures.begin())]);
            }
            d->m_frameEntries.push_back(e);
        }
        d->m_hasFrameEntries = true;
        d->m_entriesOwned = true;
    } else {
        // A missing bitmap is copied as null and not skipped, which keeps the frame numbers the
        // same in both sprites.
        for (const auto& b : src->m_frameBitmaps)
            d->m_frameBitmaps.push_back(b ? std::make_unique<CBitmap32>(*b) : nullptr);
        Sprite_BuildFrameTextures(d);
        if (!shared) Sprite_BuildFrameEntries(d);
    }
    d->CreateMasks();
    // A copy gets its own settings object, not a share of the source's.
    if (src->m_nineSlice) d->SetNineSlice(CNineSliceData::CopyOf(*src->m_nineSlice));
}

// Stops at the first frame that cannot be generated, and the ones made before it remain in
// m_frameBitmaps.
bool Sprite_RegenerateFrameBitmaps(CSprite* s) {
    if (s->m_type != SPRITE_BITMAP) return false;
    s->m_frameBitmaps.clear();
    for (int32_t f = 0; f < s->m_frameCount; ++f) {
        std::unique_ptr<CBitmap32> b = s->GenerateBitmapDataForFrame(f);
        if (!b) return false;
        s->m_frameBitmaps.push_back(std::move(b));
    }
    return true;
}

bool Sprite_SaveFrame(const CSprite* s, int32_t frame, const char* path) {
    // Saves only from a bitmap the sprite holds and generates none, so a sprite that merely draws
    // from shared pages fails here with the message.
    const CBitmap32* b = s->m_type == SPRITE_BITMAP && frame >= 0 && frame < s->m_frameCount &&
                                 size_t(frame) < s->m_frameBitmaps.size()
                             ? s->m_frameBitmaps[size_t(frame)].get()
                             : nullptr;
    if (!b || !b->IsValid()) {
        g_DebugConsole->Output("sprite_save() failed - no bitmap data available\n");
        return false;
    }
    int bytes = 0;
    return write_png_file(path, reinterpret_cast<const unsigned char*>(b->GetData(&bytes)), b->GetWidth(),
                          b->GetHeight());
}

bool Sprite_SaveStrip(const CSprite* s, const char* path) {
    if (s->m_frameCount <= 0) return false;
    const int32_t w = s->m_width, h = s->m_height, n = s->m_frameCount;
    bool missing = s->m_frameBitmaps.size() < size_t(n);
    for (int32_t i = 0; i < n && !missing; ++i) missing = !s->m_frameBitmaps[size_t(i)];
    // The product is taken in 64 bits: 70,000 x 40,000 is 2,800,000,000 and would overflow an
    // int32_t. The test also comes before the strip is allocated.
    if (missing || int64_t(w) * n > kImageMaxSide) {
        g_DebugConsole->Output("sprite_save_strip() failed - Missing bitmap data\n");
        return false;
    }
    // Starts as opaque black, which remains visible wherever a frame's bitmap is smaller than the
    // sprite.
    std::vector<uint32_t> strip(size_t(w) * size_t(n) * size_t(h), 0xFF000000u);
    for (int32_t i = 0; i < n; ++i) {
        const CBitmap32& b = *s->m_frameBitmaps[size_t(i)];
        int bytes = 0;
        const uint32_t* px = b.GetData(&bytes);
        // Each frame is written w columns further right. With w = 10 and 3 frames, pixel (4, 1) of
        // frame 2 goes to 1 * 30 + 24 = 54. The smaller of the two sizes bounds the loops, so
        // neither buffer is overrun.
        for (int32_t y = 0; y < std::min(h, b.GetHeight()); ++y)
            for (int32_t x = 0; x < std::min(w, b.GetWidth()); ++x)
                strip[size_t(y) * size_t(w) * size_t(n) + size_t(i * w + x)] = px[size_t(y) * size_t(b.GetWidth()) + size_t(x)];
    }
    return write_png_file(path, reinterpret_cast<const unsigned char*>(strip.data()), w * n, h);
}

// ---- Alpha and boxes ----

void Sprite_SetAlphaFromSprite(CSprite* d, const CSprite* src) {
    // Also keeps the remainder below from dividing by zero.
    if (src->m_frameCount <= 0) return;
    if (d->m_hasFrameEntries && !d->m_entriesOwned) {
        Error_Report("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated");
        return;
    }
    if (src->m_hasFrameEntries && !src->m_entriesOwned) {
        Error_Report("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated");
        return;
    }
    for (int32_t i = 0; i < d->m_frameCount; ++i) {
        // The source's frames repeat when it has fewer: 5 destination frames over 2 source frames
        // use 0, 1, 0, 1, 0.
        const size_t j = size_t(i % src->m_frameCount);
        if (size_t(i) >= d->m_frameBitmaps.size() || !d->m_frameBitmaps[size_t(i)] ||
            j >= src->m_frameBitmaps.size() || !src->m_frameBitmaps[j])
            continue;
        d->m_frameBitmaps[size_t(i)]->SetAlphaFromBrightness(src->m_frameBitmaps[j].get());
    }
    // The textures hold their own copy of the pixels, so the new alpha shows only after they are
    // rebuilt, and the entries must then take up the new ids.
    Sprite_BuildFrameTextures(d);
    Sprite_BuildFrameEntries(d);
}

void Sprite_SetBBox(CSprite* s, float left, float top, float right, float bottom) {
    // Outside manual mode the call is ignored, so the mode has to be set before the box.
    if (s->m_bboxMode != SPRITE_BBOX_MANUAL) return;
    s->m_bbox = {left, top, right, bottom};
}

void Sprite_SetBBoxMode(CSprite* s, int32_t mode) {
    // The unsigned cast turns negative modes into huge numbers, so one comparison leaves just 0 to
    // 2. Setting the current mode again skips the recomputation.
    if (uint32_t(mode) > 2 || mode == s->m_bboxMode) return;
    s->m_bboxMode = mode;
    s->ComputeBBox();
}
