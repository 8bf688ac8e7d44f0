/*
 * Carries each sprite image load from start to event as a small state machine. Loads sit in one
 * list under one lock; ImageLoad_Update, on the main thread, moves each of them by at most one
 * state per call. File reads, decodes and skeleton jobs run on workers, which find their load
 * again by id, hand over their block and count down what the load still waits for. The build state
 * then gives copies of the images to the sprite hooks, and a later step posts the result. The
 * setters are how the sprite side moves a load on from its waiting state.
 */
#include "Graphics_ImageLoad.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "Graphics_TextureGroup.h"
#include "Image_Decode.h"
#include "MemoryManager.h"

namespace {

// Owns its two blocks, both from the memory manager, and frees them whenever the slot goes, at
// whatever state the load ended. A plain store over a set pointer does not free the old block, so
// each pointer is filled once per slot.
struct ImageSlot {
    std::string name;
    std::atomic<uint8_t*> data{nullptr};
    std::atomic<int32_t> size{0};
    std::atomic<unsigned char*> pixels{nullptr};
    std::atomic<int32_t> width{0}, height{0};
    ~ImageSlot() {
        if (uint8_t* d = data.exchange(nullptr)) MemoryManager_Free(d);
        if (unsigned char* p = pixels.exchange(nullptr)) MemoryManager_Free(p);
    }
};

struct LoadItem {
    int32_t id = 0;
    int32_t sprite = -1;
    int32_t frames = 0;
    int32_t xorig = 0, yorig = 0;
    bool prefetch = true;
    std::string fileName;
    // Goes into the event as the HTTP status, so a load that never touched the web reports 200.
    std::atomic<int32_t> webStatus{200};
    std::vector<std::string> names;
    std::unique_ptr<ImageSlot[]> images;
    std::atomic<int32_t> pending{0};  // reads or decodes still running
    std::atomic<int32_t> state{IMGLOAD_NEW};
    std::atomic<bool> cancel{false}, spriteGone{false};
    std::shared_ptr<void> skeleton;      // a skeleton load's skeleton, built on a worker
    std::atomic<bool> preparing{false};  // its worker job has not ended yet
};

// Guards the list and the items' plain fields. The counters and flags are atomic as well because
// Process touches some of them while it has let the lock go.
std::mutex s_itemsLock;
std::list<std::unique_ptr<LoadItem>> s_items;
int32_t s_nextItem = 0;
std::atomic<ImageLoadEventPoster> s_poster{nullptr};

// Call with the list's lock held; the pointer may dangle once the lock is released, since the
// update erases finished loads.
LoadItem* Find(int32_t id) {
    for (auto& item : s_items)
        if (item->id == id) return item.get();
    return nullptr;
}

// Names its load by id, not by pointer, so a job that outlives the load finds nothing instead of a
// freed item.
struct SlotJob {
    int32_t item, index;
    std::string name;
};

// The file is read before the lock is taken, so a slow disk does not hold up the main thread or
// the other workers.
void RunRead(void* argument) {
    std::unique_ptr<SlotJob> job(static_cast<SlotJob*>(argument));
    int32_t size = 0;
    uint8_t* block = TextureLoadManager_ReadFile(job->name.c_str(), &size);
    std::lock_guard<std::mutex> guard(s_itemsLock);
    LoadItem* item = Find(job->item);
    if (!item) {
        if (block) MemoryManager_Free(block);
        return;
    }
    if (block && size > 0) {
        // Size goes in before the pointer: whoever sees the pointer also finds its size.
        item->images[size_t(job->index)].size.store(size);
        item->images[size_t(job->index)].data.store(block);
    } else if (block) {
        MemoryManager_Free(block);
    }
    // Counted down for a failed or empty read too; otherwise the load would stay in
    // IMGLOAD_READING for good. The slot then simply stays without data.
    item->pending.fetch_sub(1);
}

// The decode's user value: item id in the high half, image index in the low.
void OnDecoded(unsigned char* pixels, int width, int height, void* user, bool) {
    // Undoes the packing done in Process: 0x30002 is item 3, image 2.
    const auto value = uint64_t(reinterpret_cast<uintptr_t>(user));
    std::lock_guard<std::mutex> guard(s_itemsLock);
    LoadItem* item = Find(int32_t(value >> 16));
    if (!item) {
        // The pixels belong to this callback, so with the load gone they are freed here.
        if (pixels) MemoryManager_Free(pixels);
        return;
    }
    ImageSlot& slot = item->images[value & 0xFFFF];
    if (pixels) {
        slot.width.store(width);
        slot.height.store(height);
        slot.pixels.store(pixels);
    }
    item->pending.fetch_sub(1);
}

struct SkeletonJob {
    int32_t item;
    std::shared_ptr<void> skeleton;  // kept alive for the job even if the item goes
    ImageLoadSkeletonJob prepare;
};

void RunSkeletonJob(void* argument) {
    std::unique_ptr<SkeletonJob> job(static_cast<SkeletonJob*>(argument));
    std::vector<ImageLoadImage> pages;
    // Runs without the lock, since it reads files and builds the skeleton; the pages stay local
    // until the load is found again.
    const bool built = job->prepare(pages);
    std::lock_guard<std::mutex> guard(s_itemsLock);
    LoadItem* item = Find(job->item);
    // Comparing the skeleton also catches an id that has since been given to another load, and a
    // second skeleton queued on the same load. In both cases these pages are dropped and the
    // item's flag is left to its own job.
    if (!item || item->skeleton != job->skeleton) return;  // removed meanwhile
    item->preparing.store(false);
    if (!built) return item->state.store(IMGLOAD_NO_READ);
    item->names.clear();
    item->images = std::make_unique<ImageSlot[]>(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        item->names.push_back(pages[i].name);
        ImageSlot& slot = item->images[i];
        slot.name = pages[i].name;
        const std::vector<uint8_t>& data = pages[i].data;
        // A page without data keeps its slot and name, so slot, name and page indexes still agree.
        if (data.empty() || data.size() > 0x7FFFFFFF) continue;
        auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(data.size(), __FILE__, __LINE__, false));
        std::memcpy(block, data.data(), data.size());
        slot.size.store(int32_t(data.size()));
        slot.data.store(block);
    }
    // A skeleton without pages has nothing to decode.
    item->state.store(item->prefetch && !item->names.empty() ? IMGLOAD_DECODE : IMGLOAD_BUILD);
}

// Called with the list's lock held, which is not recursive: a poster that calls back into these
// functions would deadlock.
void Post(const LoadItem& item, int32_t status) {
    if (ImageLoadEventPoster poster = s_poster.load()) poster({item.fileName, item.sprite, item.webStatus.load(), status});
}

// One step of a load (main thread, the list's lock held). The lock is let go while reads and
// decodes are queued, since they may complete on the calling thread.
void Process(LoadItem& item, std::unique_lock<std::mutex>& lock) {
    const int32_t state = item.state.load();
    // Cancelling is looked at only before reading, decoding and building, so work already handed
    // to workers runs to its end first. With both flags set the cancel wins, and that ending posts
    // no event.
    const bool stop = item.cancel.load(), gone = item.spriteGone.load();
    switch (state) {
        case IMGLOAD_NEW: item.state.store(IMGLOAD_WAIT_SPRITE_SIDE); break;
        case IMGLOAD_READ: {
            if (stop) return item.state.store(IMGLOAD_CANCELLED);
            if (gone) return item.state.store(IMGLOAD_SPRITE_GONE);
            if (item.names.empty()) return item.state.store(IMGLOAD_NOTHING);
            const auto n = int32_t(item.names.size());
            item.images = std::make_unique<ImageSlot[]>(size_t(n));
            // The count and the state must be in place before the first job is queued, as a job
            // may run at once and count down.
            item.pending.store(n);
            item.state.store(IMGLOAD_READING);
            std::vector<SlotJob*> jobs;
            for (int32_t i = 0; i < n; ++i) {
                item.images[size_t(i)].name = item.names[size_t(i)];
                // Each job gets its own copy of the name while the lock is still held, because the
                // item's names may be replaced after it is released.
                jobs.push_back(new SlotJob{item.id, i, item.names[size_t(i)]});
            }
            lock.unlock();
            bool queued = true;
            for (SlotJob* job : jobs) {
                if (queued && TextureLoadManager_QueueJob(RunRead, job)) continue;
                // After the first refusal the remaining jobs are deleted, not queued. Reads that
                // did get queued still come in, but the load has already moved to IMGLOAD_NO_READ
                // and no longer waits for them.
                queued = false;
                delete job;
            }
            lock.lock();
            if (!queued) item.state.store(IMGLOAD_NO_READ);
            break;
        }
        case IMGLOAD_READING:
            // Polled once per update. Reads that failed do not end the load; their images go on
            // empty.
            if (item.pending.load() > 0) break;
            item.state.store(item.prefetch ? IMGLOAD_DECODE : IMGLOAD_BUILD);
            break;
        case IMGLOAD_DECODE: {
            if (stop) return item.state.store(IMGLOAD_CANCELLED);
            if (gone) return item.state.store(IMGLOAD_SPRITE_GONE);
            if (item.names.empty()) return item.state.store(IMGLOAD_NOTHING);
            const size_t n = item.names.size();
            // Starts at the full number and drops for each image that is done or cannot be
            // decoded. With three images, one of them without a decoder, it falls to 2 in the loop
            // and the two callbacks bring it to 0.
            item.pending.store(int32_t(n));
            item.state.store(IMGLOAD_DECODING);
            lock.unlock();
            for (size_t i = 0; i < n; ++i) {
                const ImageSlot& slot = item.images[i];
                // The decoder is handed the slot's own block, so the slot has to live until the
                // callback has come.
                const uint8_t* data = slot.data.load();
                const int32_t size = slot.size.load();
                const ImageAsyncDecodeFn decode = data ? Image_AsyncDecoderFor(data, size) : nullptr;
                // Item 3, image 2 becomes 0x30002. The index has 16 bits, and with ids up to
                // 0x7FFF the value stays within 0x7FFFFFFF, so it fits a 32-bit pointer as well.
                void* user = reinterpret_cast<void*>(uintptr_t(uint64_t(uint32_t(item.id)) << 16 | i));
                // Left undecoded: nothing to wait for.
                if (!decode || !decode(data, size, OnDecoded, user, -1, true)) item.pending.fetch_sub(1);
            }
            lock.lock();
            break;
        }
        case IMGLOAD_DECODING:
            if (item.pending.load() > 0) break;
            item.state.store(IMGLOAD_BUILD);
            break;
        case IMGLOAD_BUILD: {
            if (stop) return item.state.store(IMGLOAD_CANCELLED);
            if (gone) return item.state.store(IMGLOAD_SPRITE_GONE);
            const ImageLoadSpriteHooks& hooks = ImageLoad_SpriteHooks();
            // A sprite can be gone without the load having been flagged; the result is then
            // reported as IMGSTATUS_NOTHING. The hooks run under the list's lock and must not call
            // the functions here that take it.
            if (!hooks.exists(item.sprite)) return item.state.store(IMGLOAD_NOTHING);
            std::vector<ImageLoadImage> images(item.names.size());
            for (size_t i = 0; i < images.size() && item.images; ++i) {
                ImageSlot& slot = item.images[i];
                images[i].name = slot.name;
                // Data and pixels are copied out, and the slot keeps its blocks until the load is
                // erased. An image that was not read or decoded is still passed on, with its name
                // and empty vectors.
                if (const uint8_t* d = slot.data.load()) images[i].data.assign(d, d + slot.size.load());
                if (const unsigned char* p = slot.pixels.load()) {
                    images[i].width = slot.width.load(), images[i].height = slot.height.load();
                    // Four bytes per pixel: 64 by 32 gives 8192 bytes.
                    images[i].pixels.assign(p, p + size_t(images[i].width) * size_t(images[i].height) * 4);
                }
            }
            const bool built = item.skeleton ? hooks.buildSkeleton(item.sprite, item.skeleton.get(), images)
                                             : hooks.build(item.sprite, images, item.frames, item.xorig, item.yorig);
            item.state.store(built ? IMGLOAD_SUCCESS : IMGLOAD_BUILD_FAILED);
            break;
        }
        case IMGLOAD_SUCCESS:
            Post(item, IMGSTATUS_OK);
            item.state.store(IMGLOAD_FINISHED);
            break;
        case IMGLOAD_SPRITE_GONE:
            Post(item, IMGSTATUS_SPRITE_GONE);
            item.state.store(IMGLOAD_FINISHED);
            break;
        case IMGLOAD_CANCELLED: item.state.store(IMGLOAD_FINISHED); break;
        case IMGLOAD_NOTHING:
        case IMGLOAD_NO_READ:
        case IMGLOAD_NO_DECODE:
        case IMGLOAD_BUILD_FAILED: {
            static constexpr int32_t kStatus[] = {IMGSTATUS_NOTHING, IMGSTATUS_NO_READ, IMGSTATUS_NO_DECODE,
                                                  IMGSTATUS_BUILD_FAILED};
            // The table follows the order of states 12 to 15, so both must change together: state
            // 13 takes entry 1, IMGSTATUS_NO_READ.
            Post(item, kStatus[state - IMGLOAD_NOTHING]);
            item.state.store(IMGLOAD_REPORTED);
            break;
        }
        case IMGLOAD_REPORTED: item.state.store(IMGLOAD_FINISHED); break;
        // A load waiting for the sprite side stays as it is, even when cancelled, until a setter
        // or its skeleton job gives it a new state.
        default: break;
    }
}

}  // namespace

void ImageLoad_SetEventPoster(ImageLoadEventPoster poster) { s_poster.store(poster); }
TOLVANE_NEEDS_TABLE(ImageLoadSpriteHooks, ImageLoad_SpriteHooks, "Image load sprite hook", IMAGE_LOAD_SPRITE_HOOKS)

int32_t ImageLoad_Start(const char* fileName, int32_t sprite, int32_t frames, int32_t xorig, int32_t yorig,
                        bool prefetch) {
    auto item = std::make_unique<LoadItem>();
    std::lock_guard<std::mutex> guard(s_itemsLock);
    item->id = s_nextItem;
    // Ids run from 0 to 32767 and then start again, so an id names a load only for as long as that
    // load is in the list.
    s_nextItem = s_nextItem >= 0x7FFF ? 0 : s_nextItem + 1;  // the id shares the decode's user value
    item->fileName = fileName ? fileName : "";
    item->sprite = sprite;
    item->frames = frames < 0 ? 0 : frames;
    item->xorig = xorig, item->yorig = yorig;
    item->prefetch = prefetch;
    item->state.store(IMGLOAD_WAIT_SPRITE_SIDE);
    const int32_t id = item->id;
    s_items.push_back(std::move(item));
    return id;
}

// Only records the names; the reads are queued by the next update. An empty list ends the load as
// IMGLOAD_NOTHING.
void ImageLoad_SetImages(int32_t id, const std::vector<std::string>& names) {
    std::lock_guard<std::mutex> guard(s_itemsLock);
    if (LoadItem* item = Find(id)) {
        item->names = names;
        item->state.store(IMGLOAD_READ);
    }
}
void ImageLoad_SetImageData(int32_t id, const char* name, const uint8_t* data, size_t size) {
    std::lock_guard<std::mutex> guard(s_itemsLock);
    LoadItem* item = Find(id);
    if (!item) return;
    // The slot keeps its size as a signed 32-bit number, hence the upper limit.
    if (!data || size == 0 || size > 0x7FFFFFFF) return item->state.store(IMGLOAD_NO_READ);
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(size, __FILE__, __LINE__, false));
    std::memcpy(block, data, size);
    item->names = {name ? name : ""};
    // A new array, so blocks of an earlier one are freed with it.
    item->images = std::make_unique<ImageSlot[]>(1);
    item->images[0].name = item->names[0];
    item->images[0].size.store(int32_t(size));
    item->images[0].data.store(block);
    item->state.store(item->prefetch ? IMGLOAD_DECODE : IMGLOAD_BUILD);
}

// True means that the load was found, not that the job was queued: when the queue refuses, the
// load ends in IMGLOAD_NO_READ and reports that by event.
bool ImageLoad_QueueSkeletonJob(int32_t id, std::shared_ptr<void> skeleton, ImageLoadSkeletonJob prepare) {
    if (!skeleton || !prepare) return false;
    {
        std::lock_guard<std::mutex> guard(s_itemsLock);
        LoadItem* item = Find(id);
        if (!item) return false;
        item->skeleton = skeleton;
        // Set before queueing, so that ImageLoad_Reset waits for the job and a job that runs at
        // once can clear it again.
        item->preparing.store(true);
    }
    // Queued without the lock: the job may run on this thread.
    auto* job = new SkeletonJob{id, std::move(skeleton), std::move(prepare)};
    if (!TextureLoadManager_QueueJob(RunSkeletonJob, job)) {
        delete job;
        std::lock_guard<std::mutex> guard(s_itemsLock);
        // Looked up again because the lock was released in between and the load may be gone.
        if (LoadItem* item = Find(id)) item->preparing.store(false), item->state.store(IMGLOAD_NO_READ);
    }
    return true;
}

void ImageLoad_SetWebStatus(int32_t id, int32_t status) {
    std::lock_guard<std::mutex> guard(s_itemsLock);
    if (LoadItem* item = Find(id)) item->webStatus.store(status);
}
// Overwrites the state without checks. IMGLOAD_FINISHED removes the load at the next update
// without an event.
void ImageLoad_SetState(int32_t id, int32_t state) {
    std::lock_guard<std::mutex> guard(s_itemsLock);
    if (LoadItem* item = Find(id)) item->state.store(state);
}
void ImageLoad_Cancel(int32_t id) {
    std::lock_guard<std::mutex> guard(s_itemsLock);
    if (LoadItem* item = Find(id)) item->cancel.store(true);
}
// Flags every load of the sprite. Unlike a cancel, this ending is posted, as
// IMGSTATUS_SPRITE_GONE.
void TextureLoadManager_CancelSpriteLoads(int32_t sprite) {
    std::lock_guard<std::mutex> guard(s_itemsLock);
    for (auto& item : s_items)
        if (item->sprite == sprite) item->spriteGone.store(true);
}
int32_t ImageLoad_State(int32_t id) {
    std::lock_guard<std::mutex> guard(s_itemsLock);
    const LoadItem* item = Find(id);
    return item ? item->state.load() : -1;
}
int32_t ImageLoad_Pending() {
    std::lock_guard<std::mutex> guard(s_itemsLock);
    return int32_t(s_items.size());
}

// A prefetching load in IMGLOAD_READ needs at least six calls: reading, decode, decoding, build,
// success, finished; without prefetch it needs four. The list keeps its iterators valid while
// Process lets the lock go, and a load appended meanwhile gets its step in the same pass.
void ImageLoad_Update() {
    std::unique_lock<std::mutex> lock(s_itemsLock);
    for (auto it = s_items.begin(); it != s_items.end();) {
        Process(**it, lock);
        it = (*it)->state.load() == IMGLOAD_FINISHED ? s_items.erase(it) : std::next(it);
    }
}

// Posts no events for the loads it drops. Work that is still running after 5000 tries of at least
// a millisecond each leaves the list as it is.
void ImageLoad_Reset() {
    // Reads and decodes in flight point into their items: wait for them to end.
    for (int spins = 0; spins < 5000; ++spins) {
        {
            std::lock_guard<std::mutex> guard(s_itemsLock);
            bool busy = false;
            for (auto& item : s_items) {
                const int32_t state = item->state.load();
                // A skeleton job counts in whatever state its load is, because the state does not
                // show that it is running.
                busy = busy || ((state == IMGLOAD_READING || state == IMGLOAD_DECODING) && item->pending.load() > 0) ||
                       item->preparing.load();
            }
            if (!busy) {
                s_items.clear();
                return;
            }
        }
        // Sleeps with the lock released, since the workers need it to finish.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
