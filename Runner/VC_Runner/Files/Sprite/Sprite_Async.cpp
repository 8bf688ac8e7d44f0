// The sprite side of asynchronous image loads. The load items, their lock, reads and decodes
// belong to the load manager; this side starts loads, hands over data it already holds, and
// builds the sprite on the main thread when the manager asks.
#include "Sprite_Async.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Graphics_ImageLoad.h"
#include "Graphics_Texture.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"
#include "Sprite_Runtime.h"
#include "Sprite_Vector.h"
#include "SkeletonAnimation_Class.h"

namespace {

// Cuts the image into frames of equal width, each entry trimmed to its visible pixels; the box
// spans them all in frame coordinates.
void TrimFrames(const uint8_t* pixels, int32_t w, int32_t h, int32_t frames, std::vector<TexturePageEntry>* entries,
                SpriteRect* box) {
    const int32_t fw = w / frames;
    bool anyPixel = false;
    *box = {0, 0, 0, 0};
    for (int32_t i = 0; i < frames; ++i) {
        int32_t m = i * fw + fw, l = -1, o = h, t = -1;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = i * fw; x < i * fw + fw; ++x)
                if (pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] != 0) {
                    m = std::min(m, x), l = std::max(l, x), o = std::min(o, y), t = std::max(t, y);
                }
        if (l < 0) {
            // A frame with nothing visible: an empty entry that takes no part in the box.
            entries->push_back({0, 0, 0, 0, 0, 0, 0, 0, uint16_t(fw), uint16_t(h), -1});
            continue;
        }
        const uint16_t ew = uint16_t(l - m + 1), eh = uint16_t(t - o + 1);
        entries->push_back({uint16_t(m), uint16_t(o), ew, eh, uint16_t(m - i * fw), uint16_t(o), ew, eh, uint16_t(fw),
                            uint16_t(h), -1});
        const SpriteRect r{float(m - i * fw), float(o), float(l - i * fw), float(t)};
        *box = anyPixel ? SpriteRect{std::min(box->left, r.left), std::min(box->top, r.top),
                                     std::max(box->right, r.right), std::max(box->bottom, r.bottom)}
                        : r;
        anyPixel = true;
    }
}

// Main thread, called by the manager for a load whose sprite still exists.
bool BuildSprite(int32_t index, const std::vector<ImageLoadImage>& images, int32_t frames, int32_t xorig,
                 int32_t yorig) {
    CSprite* s = Sprite_Get(index);
    if (!s || images.empty()) return false;
    const ImageLoadImage& image = images[0];
    frames = std::max(frames, 1);
    // Entries keep 16-bit sizes: a larger image, or one narrower than its frame count, is refused.
    if (image.pixels.empty() || image.width < frames || image.height <= 0 || image.width > 0xFFFF ||
        image.height > 0xFFFF || image.pixels.size() < size_t(image.width) * size_t(image.height) * 4)
        return false;
    std::vector<TexturePageEntry> entries;
    SpriteRect box;
    TrimFrames(image.pixels.data(), image.width, image.height, frames, &entries, &box);
    Sprite_ClearKeepingSlot(s);
    s->m_transparent = false;
    s->m_smooth = false;
    s->m_frameCount = frames;
    s->m_width = image.width / frames;
    s->m_height = image.height;
    s->m_bboxMode = SPRITE_BBOX_AUTOMATIC;
    s->m_preload = true;
    s->m_collisionKind = 0;
    s->m_originX = xorig;
    s->m_originY = yorig;
    // Every frame is a rectangle of the one texture.
    const int32_t texture = GR_Texture_CreateFromPixels(image.pixels.data(), image.width, image.height);
    s->m_frameTextures = {texture};
    s->m_frameEntries.assign(entries.begin(), entries.end());
    for (TexturePageEntry& e : s->m_frameEntries) e.texture = int16_t(texture);
    s->m_hasFrameEntries = true;
    s->m_entriesOwned = true;
    s->m_bbox = box;
    s->ComputeCullRadius();
    Sprite_RefreshInstanceBBoxes(s->m_index);
    return true;
}

// Main thread: a skeleton load's sprite takes the skeleton, with textures for its pages.
bool BuildSkeletonSprite(int32_t index, void* skeleton, const std::vector<ImageLoadImage>& pages) {
    CSprite* s = Sprite_Get(index);
    std::unique_ptr<CSkeletonSpriteData> data = s ? Skeleton_TakeLoaded(skeleton, pages) : nullptr;
    if (!data) return false;
    Sprite_ClearKeepingSlot(s);
    Sprite_TakeSkeleton(s, std::move(data));
    return true;
}

struct ImageDownload {
    int32_t load;
    std::string name;
};

// Any thread: the download's answer goes to its load.
void OnWebAnswer(void* user, int32_t httpStatus, const uint8_t* data, size_t size) {
    ImageDownload* request = static_cast<ImageDownload*>(user);
    ImageLoad_SetWebStatus(request->load, httpStatus);
    if (httpStatus != 200 || !data || size == 0)
        ImageLoad_SetState(request->load, IMGLOAD_NO_READ);
    else
        ImageLoad_SetImageData(request->load, request->name.c_str(), data, size);
    delete request;
}

void PostNow(const char* name, int32_t status) {
    SpriteImageEvent e;
    e.filename = name;
    e.id = -1;
    e.httpStatus = 0;
    e.status = status;
    Sprite_PostImageEvent(e);
}

// Decoding always runs on the manager's workers: the frames are cut from the decoded pixels.
int32_t StartLoad(const char* name, int32_t frames, int32_t xorig, int32_t yorig, int32_t* sprite) {
    *sprite = Sprite_CreateEmpty();
    return ImageLoad_Start(name, *sprite, frames, xorig, yorig, true);
}

}  // namespace

int32_t Sprite_AddExt(const char* name, int32_t frames, int32_t xorig, int32_t yorig, bool keepPixels) {
    (void)keepPixels;
    if (!name) return -1;
    if (frames <= 0) frames = 1;
    int32_t index = -1;
    if (Sprite_IsWebAddress(name)) {
        const int32_t load = StartLoad(name, frames, xorig, yorig, &index);
        Sprite_RequestWeb(name, OnWebAnswer, new ImageDownload{load, name});
        return index;
    }
    char path[4096];
    std::string savePath;
    if (LoadSave_FileExists(name, 0)) {
        LoadSave_ResolveSavePath(path, sizeof path, name);
        savePath = path;
    }
    const bool inBundle = savePath.empty() && LoadSave_BundleFileExists(name);
    if (savePath.empty() && !inBundle) {
        PostNow(name, kSpriteLoadNoFile);
        return -1;
    }
    if (Sprite_HasExtension(name, ".qbs")) {
        if (inBundle) LoadSave_ResolveBundlePath(path, sizeof path, name);
        auto s = std::make_unique<CSprite>();
        if (!Sprite_LoadVectorFile(s.get(), inBundle ? path : savePath.c_str(), xorig, yorig)) {
            PostNow(name, kSpriteLoadBadVector);
            return -1;
        }
        return Sprite_Add(s.release(), ("__newsprite" + std::to_string(Sprite_Count())).c_str());
    }
    const int32_t load = StartLoad(name, frames, xorig, yorig, &index);
    if (Sprite_HasExtension(name, ".json")) {
        Skeleton_QueueFileLoad(name, load);  // texts, skeleton and pages on a worker
    } else if (inBundle) {
        ImageLoad_SetImages(load, {name});  // read by the manager's workers
    } else {
        // The save area is read at once.
        int32_t size = 0;
        uint8_t* block = LoadSave_ReadWholeFile(savePath.c_str(), &size);
        ImageLoad_SetImageData(load, name, block, block && size > 0 ? size_t(size) : 0);
        MemoryManager_Free(block);
    }
    return index;
}

void Sprite_InstallImageLoadHooks() {
    ImageLoadSpriteHooks& hooks = ImageLoad_SpriteHooks();
    hooks.exists = Sprite_Exists;
    hooks.build = BuildSprite;
    hooks.buildSkeleton = BuildSkeletonSprite;
}

void Sprite_AsyncForgetSprite(int32_t index) { TextureLoadManager_CancelSpriteLoads(index); }

int32_t Sprite_AsyncPending() { return ImageLoad_Pending(); }

void Sprite_AsyncShutdown() { ImageLoad_Reset(); }
