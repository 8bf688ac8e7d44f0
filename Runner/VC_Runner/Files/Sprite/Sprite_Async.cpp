// The asynchronous sprite loader. Workers touch a load item only under the load lock and find it
// again by id each time they take it; the pixel scan runs without the lock. Sprite records are
// written on the main thread only.
#include "Sprite_Async.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Console.h"
#include "Graphics_Texture.h"
#include "Image_Decode.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"
#include "Sprite_Runtime.h"
#include "Sprite_Vector.h"

namespace {

struct LoadItem {
    int64_t id = 0;
    int32_t sprite = -1, frames = 1, xorig = 0, yorig = 0;
    bool keepPixels = false;
    std::string name;
    std::shared_ptr<const std::vector<uint8_t>> data;
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    std::vector<TexturePageEntry> entries;
    SpriteRect box{0, 0, 0, 0};
    int32_t httpStatus = 200;
    int32_t state = kSpriteLoadPending;
    bool deleted = false;
};

// One worker thread, started on first use.
class Worker {
public:
    ~Worker() { Stop(); }
    void Run(std::function<void()> task) {
        std::lock_guard<std::mutex> g(lock_);
        if (!thread_.joinable()) {
            quit_ = false;
            thread_ = std::thread([this] { Loop(); });
        }
        tasks_.push_back(std::move(task));
        wake_.notify_all();
    }
    void WaitIdle() {
        std::unique_lock<std::mutex> g(lock_);
        idle_.wait(g, [this] { return tasks_.empty() && !busy_; });
    }
    void Stop() {
        {
            std::lock_guard<std::mutex> g(lock_);
            quit_ = true;
            wake_.notify_all();
        }
        if (thread_.joinable()) thread_.join();
        tasks_.clear();
    }

private:
    void Loop() {
        std::unique_lock<std::mutex> g(lock_);
        for (;;) {
            wake_.wait(g, [this] { return quit_ || !tasks_.empty(); });
            if (quit_) return;
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            busy_ = true;
            g.unlock();
            task();
            g.lock();
            busy_ = false;
            if (tasks_.empty()) idle_.notify_all();
        }
    }
    std::mutex lock_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> tasks_;
    std::thread thread_;
    bool quit_ = false, busy_ = false;
};

// "TextureLoadMutex": guards the items.
std::mutex s_loadLock;
std::map<int64_t, std::unique_ptr<LoadItem>> s_items;
int64_t s_nextId = 1;
Worker& TheWorker() {
    static Worker w;
    return w;
}

LoadItem* Find(int64_t id) {
    auto it = s_items.find(id);
    return it == s_items.end() ? nullptr : it->second.get();
}

void SetState(int64_t id, int32_t state) {
    std::lock_guard<std::mutex> g(s_loadLock);
    if (LoadItem* item = Find(id)) item->state = state;
}

// Worker: trims every frame to its visible pixels, then hands the result to the item.
void OnDecoded(unsigned char* pixels, int w, int h, void* user, bool) {
    const int64_t id = *static_cast<int64_t*>(user);
    delete static_cast<int64_t*>(user);
    int32_t frames;
    {
        std::lock_guard<std::mutex> g(s_loadLock);
        LoadItem* item = Find(id);
        if (!item || !pixels) {
            if (item) item->state = kSpriteLoadDecodeFailed;
            if (pixels) MemoryManager_Free(pixels);
            return;
        }
        frames = item->frames;
    }
    const int32_t fw = w / frames;
    std::vector<TexturePageEntry> entries;
    SpriteRect box{0, 0, 0, 0};
    bool anyPixel = false;
    for (int32_t i = 0; i < frames; ++i) {
        int32_t m = i * fw + fw, l = -1, o = h, t = -1;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = i * fw; x < i * fw + fw; ++x)
                if (pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] != 0) {
                    m = std::min(m, x), l = std::max(l, x), o = std::min(o, y), t = std::max(t, y);
                }
        if (l < 0) {
            // A frame with nothing visible: an empty entry that takes no part in the box.
            entries.push_back({0, 0, 0, 0, 0, 0, 0, 0, uint16_t(fw), uint16_t(h), -1});
            continue;
        }
        const uint16_t ew = uint16_t(l - m + 1), eh = uint16_t(t - o + 1);
        entries.push_back({uint16_t(m), uint16_t(o), ew, eh, uint16_t(m - i * fw), uint16_t(o), ew, eh, uint16_t(fw),
                           uint16_t(h), -1});
        const SpriteRect r{float(m - i * fw), float(o), float(l - i * fw), float(t)};
        if (!anyPixel) {
            box = r;
            anyPixel = true;
        } else {
            box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                   std::max(box.bottom, r.bottom)};
        }
    }
    std::lock_guard<std::mutex> g(s_loadLock);
    LoadItem* item = Find(id);
    if (item) {
        item->entries = std::move(entries);
        item->box = box;
        if (item->keepPixels) item->pixels.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
        item->width = w;
        item->height = h;
        item->state = kSpriteLoadDecoded;
    }
    MemoryManager_Free(pixels);
}

// Worker: picks the decoder by the first bytes; the data stays alive with the task.
void Decode(int64_t id, std::shared_ptr<const std::vector<uint8_t>> data) {
    const std::vector<uint8_t>& d = *data;
    if (d.size() < 4 || d.size() > 0x7FFFFFFF) return SetState(id, kSpriteLoadDecodeFailed);
    using DecodeFn = bool (*)(const void*, int, ImageDecodeCallback, void*, int64_t, bool);
    DecodeFn fn = nullptr;
    const char* failure = nullptr;
    if (std::memcmp(d.data(), "GIF8", 4) == 0) {
        fn = GIF_DecodeAsync, failure = "sprite_add_ext() - couldn't decompress GIF\n";
    } else if (d[0] == 0x89 && std::memcmp(d.data() + 1, "PNG", 3) == 0) {
        fn = PNG_DecodeAsync, failure = "sprite_add_ext() - couldn't decompress PNG\n";
    } else if (std::memcmp(d.data(), "qoif", 4) == 0 || std::memcmp(d.data(), "qoz2", 4) == 0) {
        fn = QOI_DecodeAsync, failure = "sprite_add_ext() - couldn't decompress QIOF\n";
    } else if (d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) {
        fn = JPEG_DecodeAsync, failure = "sprite_add_ext() - couldn't decompress JPEG\n";
    }
    if (!fn) return SetState(id, kSpriteLoadDecodeFailed);
    auto* user = new int64_t(id);
    if (!fn(d.data(), int(d.size()), OnDecoded, user, id, false)) {
        delete user;
        g_DebugConsole->Output("%s", failure);
        SetState(id, kSpriteLoadDecodeFailed);
    }
}

// Stores the read data in the item and starts decoding (any thread).
void OnFileRead(int64_t id, std::shared_ptr<const std::vector<uint8_t>> data) {
    {
        std::lock_guard<std::mutex> g(s_loadLock);
        LoadItem* item = Find(id);
        if (!item) return;
        if (!data || data->empty()) {
            item->state = kSpriteLoadReadFailed;
            return;
        }
        item->data = data;
    }
    Decode(id, std::move(data));
}

std::shared_ptr<const std::vector<uint8_t>> ReadWhole(const std::string& path) {
    int32_t size = 0;
    uint8_t* block = LoadSave_ReadWholeFile(path.c_str(), &size);
    if (!block) return nullptr;
    auto data = std::make_shared<const std::vector<uint8_t>>(block, block + size);
    MemoryManager_Free(block);
    return data;
}

void OnWebAnswer(void* user, int32_t httpStatus, const uint8_t* data, size_t size) {
    const int64_t id = *static_cast<int64_t*>(user);
    delete static_cast<int64_t*>(user);
    std::shared_ptr<const std::vector<uint8_t>> copy;
    {
        std::lock_guard<std::mutex> g(s_loadLock);
        LoadItem* item = Find(id);
        if (!item) return;
        item->httpStatus = httpStatus;
        if (httpStatus != 200 || !data || size == 0 || !Sprite_Exists(item->sprite)) {
            item->state = kSpriteLoadReadFailed;
            return;
        }
        copy = std::make_shared<const std::vector<uint8_t>>(data, data + size);
        item->data = copy;
    }
    TheWorker().Run([id, copy] { Decode(id, copy); });
}

int64_t Queue(std::unique_ptr<LoadItem> item) {
    std::lock_guard<std::mutex> g(s_loadLock);
    item->id = s_nextId++;
    const int64_t id = item->id;
    s_items[id] = std::move(item);
    return id;
}

// Main thread: fills the sprite from a decoded item.
bool Finish(LoadItem& item) {
    CSprite* s = Sprite_Get(item.sprite);
    if (!s || item.frames <= 0 || item.width <= 0 || item.height <= 0) return false;
    Sprite_ClearKeepingSlot(s);
    s->m_transparent = false;
    s->m_smooth = false;
    s->m_frameCount = item.frames;
    s->m_width = item.width / item.frames;
    s->m_height = item.height;
    s->m_bboxMode = SPRITE_BBOX_AUTOMATIC;
    s->m_preload = true;
    s->m_collisionKind = 0;
    s->m_originX = item.xorig;
    s->m_originY = item.yorig;
    // With the pixels kept the texture is made from them, else from the file once more.
    const int32_t texture = !item.pixels.empty()
                                ? GR_Texture_CreateFromPixels(item.pixels.data(), item.width, item.height)
                                : GR_Texture_CreateFromImageFile(item.data->data(), uint32_t(item.data->size()));
    item.pixels.clear();
    s->m_frameTextures = {texture};
    s->m_frameEntries = std::move(item.entries);
    for (TexturePageEntry& e : s->m_frameEntries) e.texture = int16_t(texture);
    s->m_hasFrameEntries = true;
    s->m_entriesOwned = true;
    s->m_bbox = item.box;
    s->ComputeCullRadius();
    Sprite_RefreshInstanceBBoxes(s->m_index);
    return true;
}

void PostNow(const char* name, int32_t status) {
    SpriteImageEvent e;
    e.filename = name;
    e.id = -1;
    e.httpStatus = 0;
    e.status = status;
    Sprite_PostImageEvent(e);
}

}  // namespace

int32_t Sprite_AddExt(const char* name, int32_t frames, int32_t xorig, int32_t yorig, bool keepPixels) {
    if (!name) return -1;
    if (frames <= 0) frames = 1;
    auto item = std::make_unique<LoadItem>();
    item->name = name;
    item->frames = frames;
    item->xorig = xorig;
    item->yorig = yorig;
    item->keepPixels = keepPixels;

    if (Sprite_IsWebAddress(name)) {
        item->sprite = Sprite_CreateEmpty();
        const int32_t index = item->sprite;
        const int64_t id = Queue(std::move(item));
        Sprite_RequestWeb(name, OnWebAnswer, new int64_t(id));
        return index;
    }
    std::string savePath;
    char path[4096];
    if (LoadSave_FileExists(name, 0)) {
        LoadSave_ResolveSavePath(path, sizeof path, name);
        savePath = path;
    }
    std::string bundlePath;
    if (savePath.empty() && LoadSave_BundleFileExists(name)) {
        LoadSave_ResolveBundlePath(path, sizeof path, name);
        bundlePath = path;
    }
    if (savePath.empty() && bundlePath.empty()) {
        PostNow(name, kSpriteLoadNoFile);
        return -1;
    }
    const std::string& where = savePath.empty() ? bundlePath : savePath;
    if (Sprite_HasExtension(name, ".qbs")) {
        auto s = std::make_unique<CSprite>();
        if (!Sprite_LoadVectorFile(s.get(), where.c_str(), xorig, yorig)) {
            PostNow(name, kSpriteLoadBadVector);
            return -1;
        }
        return Sprite_Add(s.release(), ("__newsprite" + std::to_string(Sprite_Count())).c_str());
    }
    item->sprite = Sprite_CreateEmpty();
    const int32_t index = item->sprite;
    const int64_t id = Queue(std::move(item));
    if (!savePath.empty()) {
        OnFileRead(id, ReadWhole(savePath));  // the save area is read at once
    } else {
        TheWorker().Run([id, bundlePath] { OnFileRead(id, ReadWhole(bundlePath)); });
    }
    return index;
}

void Sprite_AsyncUpdate() {
    std::vector<std::unique_ptr<LoadItem>> done;
    {
        std::lock_guard<std::mutex> g(s_loadLock);
        for (auto it = s_items.begin(); it != s_items.end();) {
            const int32_t st = it->second->state;
            if (st == kSpriteLoadDecoded || st == kSpriteLoadReadFailed || st == kSpriteLoadDecodeFailed ||
                it->second->deleted) {
                done.push_back(std::move(it->second));
                it = s_items.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (std::unique_ptr<LoadItem>& item : done) {
        SpriteImageEvent e;
        e.filename = item->name;
        e.id = item->sprite;
        e.httpStatus = item->httpStatus;
        if (item->deleted || !Sprite_Exists(item->sprite))
            e.status = kSpriteLoadDeleted;
        else if (item->state == kSpriteLoadDecoded && Finish(*item))
            e.status = 0;
        else
            e.status = kSpriteLoadFailed;
        Sprite_PostImageEvent(e);
    }
}

void Sprite_AsyncForgetSprite(int32_t index) {
    std::lock_guard<std::mutex> g(s_loadLock);
    for (auto& [id, item] : s_items)
        if (item->sprite == index) item->deleted = true;
}

int32_t Sprite_AsyncPending() {
    std::lock_guard<std::mutex> g(s_loadLock);
    return int32_t(s_items.size());
}

void Sprite_AsyncWaitIdle() { TheWorker().WaitIdle(); }

void Sprite_AsyncShutdown() {
    TheWorker().Stop();
    std::lock_guard<std::mutex> g(s_loadLock);
    s_items.clear();
}
