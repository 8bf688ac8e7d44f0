/*
 * Reads texture groups from the game data and loads or unloads their pages, at once or through job
 * workers. A page load is a small state machine that ProcessPageLoad drives on the main thread;
 * jobs read and decode, and their completions look the load up by id under s_lock, store the
 * result and set the next state. A group request starts loads for its pages and then waits for the
 * flags that GR_TextureGroup_UpdateState derives from the texture records. Asynchronous work moves
 * on only while TextureLoadManager_Update keeps being called, whereas synchronous calls run the
 * same machines to their end.
 */
#include "Graphics_TextureGroup.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "Console.h"
#include "DataFile_Container.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Game_Load.h"
#include "Graphics_ImageLoad.h"
#include "Graphics_Texture.h"
#include "Image_Decode.h"
#include "JobManager.h"
#include "LoadSave.h"
#include "MemoryManager.h"

namespace {

// The position in this vector is the group number that the texture records hold, so order matters.
// Adding a group can move the elements and break pointers or references to them.
std::vector<TextureGroup> s_groups;

// One page being read, decoded and made into a GPU object. Completions on job workers change
// the data, pixels and state; everything else is the main thread's.
struct PageLoad {
    // Jobs carry this number and not the address, so a completion that arrives after the load is
    // gone finds nothing and just frees its block.
    int32_t id = 0;
    int32_t textureId = -1;
    // Chooses the route after an asynchronous read: true goes on to a decode job, false has the
    // file decoded on the main thread.
    bool prefetch = true;
    std::string fileName;
    // The encoded file, owned by the load. It has to outlive a running decode, which was given
    // this pointer.
    std::atomic<uint8_t*> data{nullptr};
    std::atomic<int32_t> size{0};
    std::atomic<unsigned char*> pixels{nullptr};
    std::atomic<int32_t> width{0}, height{0};
    std::atomic<int32_t> state{PAGELOAD_NEW};
    // Only a wish: running jobs aren't stopped. ProcessPageLoad acts on it the next time the load
    // is in a state that looks at it.
    std::atomic<bool> cancel{false};

    ~PageLoad() {
        // Taking the pointer out with exchange means a block is freed once, even if FreeData or
        // the upload step has been here before.
        if (uint8_t* d = data.exchange(nullptr)) MemoryManager_Free(d);
        if (unsigned char* p = pixels.exchange(nullptr)) MemoryManager_Free(p);
    }
    void FreeData() {
        if (uint8_t* d = data.exchange(nullptr)) MemoryManager_Free(d);
    }
};

struct GroupRequest {
    int32_t id = 0;
    int32_t group = -1;
    bool prefetch = true;
    // Holds the REQ_ values declared further down; 0 is REQ_NEW.
    std::atomic<int32_t> state{0};
    std::atomic<bool> cancel{false};
};

// "TextureLoadMutex": the lists and every lookup in them.
std::recursive_mutex s_lock;  // reads and decodes without workers complete on the calling thread
// Entries are held by pointer in a list, so a PageLoad keeps its address while others are added or
// erased.
std::list<std::unique_ptr<PageLoad>> s_pageLoads;
std::list<std::unique_ptr<GroupRequest>> s_groupRequests;
int32_t s_nextPageLoad = 0, s_nextRequest = 0;
// When off, TextureLoadManager_EnsurePage starts no load unless it is forced or the page belongs
// to an internal group.
bool s_loadOnDemand = true;
int32_t s_debugLevel = 0;  // texture_debug_messages: above 0 logs each page made from its file
// GPU objects made per update: pages that finish decoding together are spread over frames so
// that no frame pays for many uploads.
constexpr int32_t kUploadsPerFrame = 2;
// Refilled by each update. Only asynchronous loads wait for it, but synchronous ones count too, so
// it can drop below zero.
int32_t s_uploadsLeft = kUploadsPerFrame;

// Counts up and wraps from INT32_MAX to 0, so ids stay non-negative.
int32_t NextId(int32_t* counter) {
    const int32_t id = *counter;
    *counter = id == INT32_MAX ? 0 : id + 1;
    return id;
}

uint8_t* ReadBundle(const char* name, int32_t* size) { return LoadSave_ReadBundleFile(name, size); }
std::atomic<TextureFileReader> s_reader{ReadBundle};

bool QueueOnWorkers(void (*work)(void*), void* argument) {
    // Without a job manager the work is done inside this call, so its completion has already
    // changed the load's state when the caller goes on. Callers must set their state before
    // queueing.
    if (!g_JobManager) {
        work(argument);
        return true;
    }
    return g_JobManager->AddJob(work, "TextureLoad", argument) >= 0;
}
std::atomic<TextureJobQueue> s_queue{QueueOnWorkers};

int64_t QueueImageJob(ImageJobWork work, void* record, int64_t) {
    return g_JobManager ? g_JobManager->AddJob(work, "ImageDecode", record) : -1;
}

// The sign is tested before the cast, as -1 turned into size_t would be a huge number.
bool ValidGroup(int32_t group) { return group >= 0 && size_t(group) < s_groups.size(); }

// Under the lock.
PageLoad* FindPageLoad(int32_t id) {
    for (auto& load : s_pageLoads)
        if (load->id == id) return load.get();
    return nullptr;
}

// ---- Completions (job workers) ----

void OnPageRead(uint8_t* block, int32_t size, int32_t id) {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    PageLoad* load = FindPageLoad(id);
    // This function takes over the block. With its load gone, it is the only one left to free it.
    if (!load) {
        if (block) MemoryManager_Free(block);
        return;
    }
    // A block can come with a size of zero, so it is freed here as well before the load is marked
    // as having no data.
    if (!block || size <= 0) {
        if (block) MemoryManager_Free(block);
        load->state.store(PAGELOAD_NO_DATA);
        return;
    }
    // The state goes last: it tells the main thread that data and size are there.
    load->size.store(size);
    load->data.store(block);
    load->state.store(load->prefetch ? PAGELOAD_START_DECODE : PAGELOAD_FROM_FILE);
}

// Holds its own copy of the name, so the job touches nothing in the PageLoad while reading.
struct ReadJob {
    int32_t id;
    std::string name;
};
void RunReadJob(void* argument) {
    // The job owns its argument from here and deletes it on return. A queue that reports failure
    // must therefore not have run it, since the caller then deletes it.
    std::unique_ptr<ReadJob> job(static_cast<ReadJob*>(argument));
    int32_t size = 0;
    uint8_t* block = s_reader.load()(job->name.c_str(), &size);
    OnPageRead(block, size, job->id);
}

void OnPageDecoded(unsigned char* pixels, int width, int height, void* user, bool) {
    // The user pointer is the load's id in disguise, put there when the decode was queued, and is
    // not an address.
    const auto id = int32_t(reinterpret_cast<intptr_t>(user));
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    PageLoad* load = FindPageLoad(id);
    if (!load) {
        if (pixels) MemoryManager_Free(pixels);
        return;
    }
    // Failure is only noted in the state. The record's error mark is set later by ProcessPageLoad
    // on the main thread.
    if (!pixels || width <= 0 || height <= 0) {
        if (pixels) MemoryManager_Free(pixels);
        load->state.store(PAGELOAD_BAD_IMAGE);
        return;
    }
    load->width.store(width);
    load->height.store(height);
    load->pixels.store(pixels);
    load->state.store(PAGELOAD_DECODED);
}

// ---- The page-load machine (main thread) ----

TextureRecord* RecordOf(const PageLoad& load) { return GR_Texture_GetValid(load.textureId); }

// Ends in a failure state, not in PAGELOAD_FINISHED: the machine still has to pass through that
// state to refresh the group. The loadError mark is what later makes the group count as failed.
void Failed(PageLoad& load, int32_t state, bool markRecord) {
    if (TextureRecord* r = RecordOf(load); r && markRecord) r->loadError = -1;
    load.FreeData();
    load.state.store(state);
}

// The object from data read at once: decoded here (data that is no image yields no object).
void MakeFromFile(PageLoad& load) {
    int w = 0, h = 0;
    const uint8_t* data = load.data.load();
    if (s_debugLevel > 0)
        g_DebugConsole->Output("Loaded texture - %s - %d(%08x)\n", load.fileName.c_str(), load.size.load(),
                               uint32_t(load.size.load()));
    // Decodes on the calling thread, which is the slow route for pages without a decode job.
    const std::vector<uint8_t> pixels = GR_Texture_DecodeToPixels(data, uint32_t(load.size.load()), true, &w, &h);
    // Two failures share one outcome: the data gave no pixels, or the record would not take them.
    if (pixels.empty() || !GR_Texture_AdoptPixels(load.textureId, pixels.data(), w, h))
        return Failed(load, PAGELOAD_BAD_IMAGE, true);
    load.FreeData();
    load.state.store(load.prefetch ? PAGELOAD_UPLOAD : PAGELOAD_DONE);
}

// One transition (async) or until finished; true when it finished with a record.
bool ProcessPageLoad(PageLoad& load, bool async) {
    for (;;) {
        const int32_t state = load.state.load();
        // The record is looked up afresh on each pass, because it can disappear between two
        // updates.
        TextureRecord* r = RecordOf(load);
        const bool cancelled = load.cancel.load();
        switch (state) {
            case PAGELOAD_NEW:
                // An asynchronous load stops after this step, so the file is asked for in a later
                // update and not in the call that created the load.
                load.state.store(r ? PAGELOAD_FIND : PAGELOAD_NO_RECORD);
                if (async) return false;
                break;
            case PAGELOAD_FIND: {
                if (cancelled) { load.state.store(PAGELOAD_CANCELLED); break; }
                if (!r) { load.state.store(PAGELOAD_NO_RECORD); break; }
                // Another load may have supplied the object meanwhile, in which case there is
                // nothing to read.
                if (GR_Texture_OwnsObject(load.textureId)) {
                    load.state.store(load.prefetch ? PAGELOAD_UPLOAD : PAGELOAD_DONE);
                    break;
                }
                load.fileName = TextureGroup_PageFileName(load.textureId);
                if (async) {
                    // Set before queueing: if the queue runs the job at once, OnPageRead has
                    // already moved the state on, and setting it afterwards would leave the load
                    // waiting for ever.
                    load.state.store(PAGELOAD_READING);
                    auto* job = new ReadJob{load.id, load.fileName};
                    // A refused job leaves ownership here, so it is deleted and the load fails.
                    if (!s_queue.load()(RunReadJob, job)) {
                        delete job;
                        Failed(load, PAGELOAD_NO_DATA, true);
                    }
                    return false;
                }
                int32_t size = 0;
                // The synchronous route reads here and goes straight to PAGELOAD_FROM_FILE, with
                // no decode job to wait for.
                uint8_t* block = s_reader.load()(load.fileName.c_str(), &size);
                if (!block || size <= 0) {
                    if (block) MemoryManager_Free(block);
                    Failed(load, PAGELOAD_NO_DATA, true);
                    break;
                }
                load.size.store(size);
                load.data.store(block);
                load.state.store(PAGELOAD_FROM_FILE);
                break;
            }
            case PAGELOAD_READING:
            case PAGELOAD_DECODING: return false;  // a completion moves it on
            case PAGELOAD_START_DECODE: {
                if (cancelled) { load.FreeData(); load.state.store(PAGELOAD_CANCELLED); break; }
                if (!r) { load.FreeData(); load.state.store(PAGELOAD_NO_RECORD); break; }
                if (GR_Texture_OwnsObject(load.textureId)) {
                    load.FreeData();
                    load.state.store(load.prefetch ? PAGELOAD_UPLOAD : PAGELOAD_DONE);
                    break;
                }
                const uint8_t* data = load.data.load();
                const int32_t size = load.size.load();
                if (!data) { Failed(load, PAGELOAD_NO_DATA, true); break; }
                void* user = reinterpret_cast<void*>(intptr_t(load.id));
                // The data decides whether there is an asynchronous decoder. Without one, the file
                // is decoded on the main thread from the next state.
                const ImageAsyncDecodeFn decode = Image_AsyncDecoderFor(data, size);
                // The state is set first: a decode that runs at once completes into it.
                load.state.store(decode ? PAGELOAD_DECODING : PAGELOAD_FROM_FILE);
                if (decode) {
                    // Workers finishing other loads need the lock meanwhile.
                    s_lock.unlock();
                    // One unlock releases one level of a recursive mutex, so workers get in only
                    // if the lock is held just once here. The load outlives the gap because
                    // entries are erased on the main thread alone.
                    const bool queued = decode(data, size, OnPageDecoded, user, -1, true);
                    s_lock.lock();
                    // A decode that couldn't be queued falls back to the main thread, which still
                    // has the file data.
                    if (!queued) load.state.store(PAGELOAD_FROM_FILE);
                }
                if (async) return false;
                break;
            }
            case PAGELOAD_FROM_FILE:
                // With the frame's share used up the load stays in this state until a later
                // update. Cancelled loads skip the wait, as they make no object.
                if (async && !cancelled && s_uploadsLeft <= 0) return false;
                if (cancelled) { load.FreeData(); load.state.store(PAGELOAD_CANCELLED); break; }
                if (!r) { load.FreeData(); load.state.store(PAGELOAD_NO_RECORD); break; }
                if (GR_Texture_OwnsObject(load.textureId)) {
                    load.FreeData();
                    load.state.store(load.prefetch ? PAGELOAD_UPLOAD : PAGELOAD_DONE);
                    break;
                }
                if (!load.data.load()) { Failed(load, PAGELOAD_NO_DATA, true); break; }
                MakeFromFile(load);
                // Counts against the frame even when the data turned out to be no image, as the
                // decoding time has been spent.
                --s_uploadsLeft;
                if (async) return false;
                break;
            case PAGELOAD_DECODED: {
                if (async && !cancelled && s_uploadsLeft <= 0) return false;
                // Takes the pixels out of the load, so from here on each path in this case must
                // free them itself.
                unsigned char* pixels = load.pixels.exchange(nullptr);
                // The decode has ended, so nothing reads the encoded file any more.
                load.FreeData();
                if (cancelled || !r || GR_Texture_OwnsObject(load.textureId)) {
                    if (pixels) MemoryManager_Free(pixels);
                    // Cancelling wins over the other reasons. A load that merely found the object
                    // already made counts as done.
                    load.state.store(cancelled ? PAGELOAD_CANCELLED : r ? PAGELOAD_DONE : PAGELOAD_NO_RECORD);
                    break;
                }
                const bool made = GR_Texture_AdoptPixels(load.textureId, pixels, load.width.load(), load.height.load());
                // Freed straight after the call, so GR_Texture_AdoptPixels must be finished with
                // the buffer when it returns.
                MemoryManager_Free(pixels);
                --s_uploadsLeft;
                if (!made) { Failed(load, PAGELOAD_BAD_IMAGE, true); break; }
                load.state.store(PAGELOAD_DONE);
                if (async) return false;
                break;
            }
            case PAGELOAD_UPLOAD:
                // Objects get their GPU copy when they are made.
                load.state.store(cancelled ? PAGELOAD_CANCELLED : PAGELOAD_DONE);
                break;
            case PAGELOAD_DONE:
            case PAGELOAD_CANCELLED:
                // The group's flags are refreshed on cancelling too, since some of its pages may
                // have been loaded before.
                if (r) GR_TextureGroup_UpdateState(r->group);
                load.state.store(PAGELOAD_FINISHED);
                return true;
            case PAGELOAD_NO_RECORD:
            case PAGELOAD_NO_DATA:
            case PAGELOAD_BAD_IMAGE:
                // Covers bad images reported by a decode job, which doesn't mark the record. It
                // must precede the refresh, which reads loadError to set the group's failed flag.
                if (state == PAGELOAD_BAD_IMAGE && r) r->loadError = -1;  // no object from data that is no image
                load.FreeData();
                if (r) GR_TextureGroup_UpdateState(r->group);
                load.state.store(PAGELOAD_FINISHED);
                return false;
            default: return false;
        }
    }
}

// ---- Group requests (main thread) ----

enum : int32_t { REQ_NEW = 0, REQ_WAIT, REQ_LOADED, REQ_CANCELLED, REQ_FINISHED, REQ_BAD_GROUP, REQ_FAILED };

// A new entry at the end of a list, with the next id of its counter.
template <typename T>
T* Append(std::list<std::unique_ptr<T>>& list, int32_t* counter) {
    // The raw pointer stays good after the move, since the list takes over the same heap object.
    auto entry = std::make_unique<T>();
    entry->id = NextId(counter);
    T* raw = entry.get();
    list.push_back(std::move(entry));
    return raw;
}
template <typename T>
void Remove(std::list<std::unique_ptr<T>>& list, T* entry) {
    // Erasing also destroys the entry, so the caller must not use its pointer afterwards.
    list.remove_if([&](const std::unique_ptr<T>& e) { return e.get() == entry; });
}

PageLoad* NewPageLoad(int32_t textureId, bool prefetch) {
    PageLoad* load = Append(s_pageLoads, &s_nextPageLoad);
    load->textureId = textureId;
    load->prefetch = prefetch;
    return load;
}

// Under the lock. A synchronous load is run to its end and deleted.
bool RunPageLoad(int32_t textureId, bool prefetch, bool async) {
    PageLoad* load = NewPageLoad(textureId, prefetch);
    // An asynchronous load stays in the list, where the updates find it and carry it on. The
    // answer is usually false at this point, as it has only just begun.
    if (async) return ProcessPageLoad(*load, true);
    const bool done = ProcessPageLoad(*load, false);
    Remove(s_pageLoads, load);
    return done;
}

// The result depends on the stage: true for a request just started asynchronously or ended by
// loading or cancelling, false while it waits and after a failure.
bool ProcessGroupRequest(GroupRequest& request, bool async) {
    for (;;) {
        const int32_t state = request.state.load();
        const bool valid = ValidGroup(request.group);
        switch (state) {
            case REQ_NEW:
                if (!valid) {
                    request.state.store(REQ_BAD_GROUP);
                    break;
                }
                // Pages without a valid record get no load here. The group then can't become
                // loaded, because the refresh clears the flag at a missing record.
                for (int32_t page : s_groups[size_t(request.group)].pages)
                    if (GR_Texture_GetValid(page)) RunPageLoad(page, request.prefetch, async);
                request.state.store(REQ_WAIT);
                if (async) return true;
                break;
            case REQ_WAIT: {
                if (request.cancel.load()) { request.state.store(REQ_CANCELLED); break; }
                if (!valid) { request.state.store(REQ_BAD_GROUP); break; }
                const TextureGroup& g = s_groups[size_t(request.group)];
                // Failure is tested before success, so one bad page ends the request even if other
                // pages are still on their way.
                if (g.failed) { request.state.store(REQ_FAILED); break; }
                // A prefetch request asks for more than loaded pages: their GPU textures have to
                // exist as well.
                if (g.loaded && (!request.prefetch || g.fetched)) { request.state.store(REQ_LOADED); break; }
                // Synchronous page loads have all ended: a group that is still not loaded never
                // will be by this request.
                if (!async) { request.state.store(REQ_FAILED); break; }
                return false;
            }
            case REQ_LOADED:
            case REQ_CANCELLED: request.state.store(REQ_FINISHED); return true;
            case REQ_BAD_GROUP:
            case REQ_FAILED: request.state.store(REQ_FINISHED); return false;
            default: return false;
        }
    }
}

// Asking with prefetch false matches a pending request of either kind, as a prefetch also loads
// the pages. Asking with true accepts only a prefetch.
GroupRequest* FindGroupRequest(int32_t group, bool prefetch) {
    for (auto& r : s_groupRequests)
        if (r->group == group && (r->prefetch == prefetch || !prefetch) && r->state.load() != REQ_FINISHED)
            return r.get();
    return nullptr;
}

GroupRequest* NewRequest(int32_t group, bool prefetch) {
    GroupRequest* request = Append(s_groupRequests, &s_nextRequest);
    request->group = group;
    request->prefetch = prefetch;
    return request;
}

// The pages are read before the groups: page numbers become their texture ids.
bool ReadGroupChunk(const DataChunk& chunk, const DataFileView& file) {
    if (!TextureGroup_LoadChunk(chunk, file))
        return Game_LoadError("Malformed TGIN chunk: a version above 1, or an entry outside the file\n");
    std::vector<int32_t> textureOfPage;
    for (int32_t id = 0; id < GR_Texture_Count(); ++id)
        if (const TextureRecord* r = GR_Texture_GetValid(id); r && r->pageNumber >= 0) {
            // Builds the inverse table, with -1 in the gaps. If texture 5 has page number 2, slot
            // 2 holds 5; of two textures with the same page number the later one wins.
            if (size_t(r->pageNumber) >= textureOfPage.size()) textureOfPage.resize(size_t(r->pageNumber) + 1, -1);
            textureOfPage[size_t(r->pageNumber)] = id;
        }
    TextureGroup_RemapPages(textureOfPage);
    return true;
}

}  // namespace

// ---- Groups ----

int32_t TextureGroup_Add(TextureGroup group) {
    // Groups of load type 0 count as loaded from the start, and the load and unload calls leave
    // them alone.
    group.loaded = group.loadType == 0;
    // Taken before the push, so it is the position the group is about to get and can be written
    // into the records first.
    const auto index = int32_t(s_groups.size());
    const bool internal = group.name.compare(0, 6, "__QB__") == 0;
    for (size_t i = 0; i < group.pages.size(); ++i)
        if (TextureRecord* r = GR_Texture_GetValid(group.pages[i])) {
            // A page listed in several groups belongs to the one added last, as each call
            // overwrites the record's link.
            r->group = index;
            r->groupPageIndex = int32_t(i);
            r->internalGroup = internal ? 1 : 0;
        }
    s_groups.push_back(std::move(group));
    return index;
}

int32_t TextureGroup_Count() { return int32_t(s_groups.size()); }
// The pointer leads into the vector and is good only until groups are added, remapped or cleared.
const TextureGroup* TextureGroup_Get(int32_t index) { return ValidGroup(index) ? &s_groups[size_t(index)] : nullptr; }

bool TextureGroup_LoadChunk(const DataChunk& chunk, const DataFileView& file) {
    // The old groups go first, so a chunk that fails to parse leaves no groups at all.
    s_groups.clear();
    DataCursor c(file, chunk);
    const int32_t version = c.I32();
    if (!c.Ok() || version > 1) return false;
    const uint32_t count = c.Count(4);
    std::vector<TextureGroup> groups;
    for (uint32_t i = 0; i < count && c.Ok(); ++i) {
        const uint32_t at = c.U32();
        // The chunk is a table of file offsets. Each entry is read through its own cursor, so the
        // table's cursor keeps its place.
        DataCursor e(file, at, file.size);
        TextureGroup g;
        const char* name = e.String();
        const char* directory = e.String();
        const char* extension = e.String();
        g.loadType = e.I32();
        std::vector<int32_t>* lists[4] = {&g.pages, &g.sprites, &g.fonts, &g.tilesets};
        uint32_t listAt[4];
        for (uint32_t& l : listAt) l = e.U32();
        if (!e.Ok() || !name || !directory || !extension) return false;
        g.name = name, g.directory = directory, g.extension = extension;
        for (int k = 0; k < 4; ++k) {
            // An offset of zero stands for a list that is absent, and the group's vector stays
            // empty.
            if (listAt[k] == 0) continue;
            DataCursor l(file, listAt[k], file.size);
            const uint32_t n = l.Count(4);
            for (uint32_t j = 0; j < n && l.Ok(); ++j) lists[k]->push_back(l.I32());
            if (!l.Ok()) return false;
        }
        groups.push_back(std::move(g));
    }
    if (!c.Ok()) return false;
    // Groups are added only once the whole chunk has parsed, so a bad entry can't leave records
    // pointing at half a table.
    for (TextureGroup& g : groups) TextureGroup_Add(std::move(g));
    return true;
}

void TextureGroup_RemapPages(const std::vector<int32_t>& textureOfPage) {
    // The groups are taken out and added again in the same order: their numbers stay the same, and
    // TextureGroup_Add writes the links into the right records. With texture 5 at slot 2, page 2
    // becomes 5; numbers beyond the table become -1.
    std::vector<TextureGroup> groups = std::move(s_groups);
    s_groups.clear();
    for (TextureGroup& g : groups) {
        for (int32_t& page : g.pages)
            page = page >= 0 && size_t(page) < textureOfPage.size() ? textureOfPage[size_t(page)] : -1;
        TextureGroup_Add(std::move(g));
    }
}

bool GR_TextureGroup_FindByName(const char* name, int32_t* index) {
    if (!name) return false;
    for (size_t i = 0; i < s_groups.size(); ++i)
        if (s_groups[i].name == name) {
            if (index) *index = int32_t(i);
            return true;
        }
    return false;
}

int32_t GR_TextureGroup_GetStatus(int32_t group) {
    if (!ValidGroup(group)) return TEXGROUP_UNKNOWN;
    const TextureGroup& g = s_groups[size_t(group)];
    // The strongest state is tested first, so a loaded group with a prefetch still running is
    // reported as loaded and not as loading.
    if (g.fetched) return TEXGROUP_FETCHED;
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    if (!g.loaded && FindGroupRequest(group, false)) return TEXGROUP_LOADING;
    return g.loaded ? TEXGROUP_LOADED : TEXGROUP_UNLOADED;
}

void GR_TextureGroup_UpdateState(int32_t group) {
    if (!ValidGroup(group)) return;
    TextureGroup& g = s_groups[size_t(group)];
    // Starts from the best case and lets the pages take it away, so a group without pages comes
    // out loaded and fetched.
    g.loaded = g.fetched = true;
    g.failed = false;
    for (int32_t page : g.pages) {
        const TextureRecord* r = GR_Texture_GetValid(page);
        if (!r) {
            g.loaded = g.fetched = false;
            break;
        }
        // Noted before the object test, because a page that failed has no object and would leave
        // the loop there. Pages after the first one missing aren't looked at.
        if (r->loadError != 0) g.failed = true;
        if (!GR_Texture_OwnsObject(page)) {
            g.loaded = g.fetched = false;
            break;
        }
        if (!r->gpuTexture->texture) g.fetched = false;
    }
}

std::string TextureGroup_PageFileName(int32_t textureId) {
    const TextureRecord* r = GR_Texture_GetValid(textureId);
    // Longer names are cut to 260 characters by snprintf. Directory "tex", name "level", index 3
    // and extension ".png" give "tex/level_3.png".
    char name[261];
    if (r && ValidGroup(r->group)) {
        const TextureGroup& g = s_groups[size_t(r->group)];
        if (!g.directory.empty())
            std::snprintf(name, sizeof name, "%s/%s_%d%s", g.directory.c_str(), g.name.c_str(), r->groupPageIndex,
                          g.extension.c_str());
        else
            std::snprintf(name, sizeof name, "%s_%d%s", g.name.c_str(), r->groupPageIndex, g.extension.c_str());
    } else {
        std::snprintf(name, sizeof name, "texture_%d.qbtex", r ? r->pageNumber : -1);
    }
    return name;
}

// ---- The manager ----

bool TextureLoadManager_EnsurePage(int32_t id, bool acceptPending, bool force, bool synchronous, bool allowGroupLoad) {
    TextureRecord* r = GR_Texture_GetValid(id);
    if (!r) return false;
    // Evaluated when called, so after a synchronous load it sees the new object. Callers that
    // accept pending loads get true either way.
    auto answer = [&] { return acceptPending || GR_Texture_OwnsObject(id); };
    if (!force && !r->internalGroup && !s_loadOnDemand) return answer();
    // Pages of load type 1 are fetched as a whole group, so touching one page starts loads for the
    // others too.
    if (allowGroupLoad && ValidGroup(r->group) && s_groups[size_t(r->group)].loadType == 1) {
        if (s_groups[size_t(r->group)].loaded) return true;
        std::lock_guard<std::recursive_mutex> guard(s_lock);
        const GroupRequest* pending = nullptr;
        for (auto& q : s_groupRequests)
            if (q->group == r->group && q->prefetch && q->state.load() != REQ_FINISHED) pending = q.get();
        // One prefetch request per group is enough. Without this test every draw during loading
        // would add another.
        if (pending) return answer();
        GroupRequest* request = NewRequest(r->group, true);
        ProcessGroupRequest(*request, !synchronous);
        if (synchronous) Remove(s_groupRequests, request);
        return answer();
    }
    if (GR_Texture_OwnsObject(id)) return true;
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    // The same guard for single pages: a load still under way is waited for, not repeated.
    for (auto& load : s_pageLoads)
        if (load->textureId == id && load->prefetch && load->state.load() != PAGELOAD_FINISHED) return answer();
    RunPageLoad(id, true, !synchronous);
    return answer();
}

bool TextureLoadManager_LoadGroup(int32_t group, bool prefetch, bool async) {
    if (!ValidGroup(group)) {
        g_DebugConsole->Output("TextureLoadManager::LoadGroup(): Texture group with index %d not found\n", group);
        return false;
    }
    const TextureGroup& g = s_groups[size_t(group)];
    if (g.loadType == 0) {
        g_DebugConsole->Output(
            "TextureLoadManager::LoadGroup(): Only dynamic groups can be loaded with texturegroup_load() - \"%s\" is of type Default\n",
            g.name.c_str());
        return true;
    }
    if (g.loaded && (!prefetch || g.fetched)) return true;
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    // A matching request that is still running answers false, even to a synchronous call, which
    // then doesn't wait for it.
    if (FindGroupRequest(group, prefetch)) return false;
    GroupRequest* request = NewRequest(group, prefetch);
    const bool result = ProcessGroupRequest(*request, async);
    if (async) return result;
    Remove(s_groupRequests, request);
    // The answer comes from the group's flags and not from the request, whose entry has just been
    // deleted.
    return g.loaded && (!prefetch || g.fetched);
}

void TextureLoadManager_CancelPageLoads(int32_t textureId, bool alsoGroup) {
    const TextureRecord* r = GR_Texture_GetValid(textureId);
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    // Sets flags only. The updates take the loads out later, once any running read or decode has
    // reported back.
    for (auto& load : s_pageLoads)
        if (load->textureId == textureId) load->cancel.store(true);
    if (alsoGroup && r)
        for (auto& q : s_groupRequests)
            if (q->group == r->group) q->cancel.store(true);
}

void TextureLoadManager_CancelGroupLoads(int32_t group, bool alsoPages) {
    if (!ValidGroup(group)) return;
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    for (auto& q : s_groupRequests)
        if (q->group == group) q->cancel.store(true);
    if (!alsoPages) return;
    for (int32_t page : s_groups[size_t(group)].pages)
        for (auto& load : s_pageLoads)
            if (load->textureId == page) load->cancel.store(true);
}

void GR_Texture_FlushAll() {
    std::vector<int32_t> groups;
    for (int32_t id = 0; id < GR_Texture_Count(); ++id) {
        const TextureRecord* r = GR_Texture_GetValid(id);
        const int32_t group = r ? r->group : -1;
        if (!GR_Texture_FlushPage(id)) continue;
        // Groups are collected once each and refreshed after all pages are flushed, instead of
        // once per page. The -1 of a page without a group is ignored by the refresh.
        if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
    }
    for (int32_t group : groups) GR_TextureGroup_UpdateState(group);
}

bool TextureLoadManager_UnloadGroup(int32_t group) {
    if (!ValidGroup(group)) {
        g_DebugConsole->Output("TextureLoadManager::UnloadGroup(): Texture group with index %d not found\n", group);
        return false;
    }
    if (s_groups[size_t(group)].loadType == 0) {
        g_DebugConsole->Output("TextureLoadManager::UnloadGroup(): Texture group %s is in WAD and can't be unloaded\n",
                               s_groups[size_t(group)].name.c_str());
        return false;
    }
    // The order matters: pending loads are cancelled first, since they could otherwise make the
    // objects again after they were freed.
    TextureLoadManager_CancelGroupLoads(group, true);
    // Vertices still in the batch may refer to these textures, so they are sent off before the GPU
    // objects go.
    VertexBuilder::Flush();
    for (int32_t page : s_groups[size_t(group)].pages)
        if (GR_Texture_GetValid(page)) GR_Texture_FreeGPU(page);
    GR_TextureGroup_UpdateState(group);
    return true;
}

static void (*s_loadUpdateHook)() = nullptr;  // finishes loads of higher layers (run-time sprites)

void TextureLoadManager_Update() {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    // Refilled before the page loop, so synchronous loads made since the last update don't reduce
    // this frame's share.
    s_uploadsLeft = kUploadsPerFrame;
    // Pages go before group requests, so a request can see in the same update that its last page
    // has finished.
    for (auto it = s_pageLoads.begin(); it != s_pageLoads.end();) {
        ProcessPageLoad(**it, true);
        it = (*it)->state.load() == PAGELOAD_FINISHED ? s_pageLoads.erase(it) : std::next(it);
    }
    ImageLoad_Update();
    for (auto it = s_groupRequests.begin(); it != s_groupRequests.end();) {
        ProcessGroupRequest(**it, true);
        it = (*it)->state.load() == REQ_FINISHED ? s_groupRequests.erase(it) : std::next(it);
    }
    // Runs with the lock held. Being recursive, it lets the hook call back into the manager on
    // this thread.
    if (s_loadUpdateHook) s_loadUpdateHook();
}

void TextureLoadManager_SetUpdateHook(void (*hook)()) { s_loadUpdateHook = hook; }

namespace {

// Cancels every load and waits (bounded) for the reads and decodes still running, which hold
// pointers into their loads; then forgets loads, requests and groups.
void DrainAndClear() {
    {
        // The lock is held in short scopes only, since the completions being waited for need it
        // too.
        std::lock_guard<std::recursive_mutex> guard(s_lock);
        for (auto& load : s_pageLoads) load->cancel.store(true);
    }
    // At most 5000 waits of a millisecond or more, so roughly five seconds at the least. If jobs
    // are still busy then, the loads and requests stay in their lists, and late completions can
    // still find them.
    for (int spins = 0; spins < 5000; ++spins) {
        bool busy = false;
        {
            std::lock_guard<std::recursive_mutex> guard(s_lock);
            for (auto& load : s_pageLoads) {
                const int32_t state = load->state.load();
                // Just these two states have a job outstanding; loads in other states can be
                // dropped at once.
                busy = busy || state == PAGELOAD_READING || state == PAGELOAD_DECODING;
            }
            if (!busy) {
                s_pageLoads.clear();
                s_groupRequests.clear();
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ImageLoad_Reset();
    s_groups.clear();
}

}  // namespace

void TextureLoadManager_Reset() {
    DrainAndClear();
    s_loadOnDemand = true;
    if (g_JobManager) Image_SetJobQueue(QueueImageJob);
    // Registered for the second pass because ReadGroupChunk needs the page records to turn page
    // numbers into texture ids.
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("TGIN"), ReadGroupChunk);
}

// The loader hands the texture pages and embedded images of the game data to the table.
void TextureLoadManager_Create() {
    // Old loads are drained before the table is replaced, so none of them finishes into a record
    // of the new one.
    TextureLoadManager_Reset();
    GR_Texture_NewTable();
}

void TextureLoadManager_Shutdown() {
    // The reader and queue chosen through the setters are kept; only the loads, groups and
    // settings go back to their start.
    DrainAndClear();
    s_loadOnDemand = true;
    s_debugLevel = 0;
}

void TextureLoadManager_SetDebugLevel(int32_t level) { s_debugLevel = level; }
int32_t TextureLoadManager_DebugLevel() { return s_debugLevel; }

void TextureLoadManager_SetLoadOnDemand(bool onDemand) { s_loadOnDemand = onDemand; }
bool TextureLoadManager_LoadOnDemand() { return s_loadOnDemand; }

int32_t TextureLoadManager_PendingPageLoads() {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    return int32_t(s_pageLoads.size());
}
int32_t TextureLoadManager_PendingGroupRequests() {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    return int32_t(s_groupRequests.size());
}
int32_t TextureLoadManager_PageLoadState(int32_t textureId) {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    int32_t state = -1;
    // Runs to the end of the list on purpose: with several loads of one texture the newest one's
    // state is returned, and -1 means there is none.
    for (auto& load : s_pageLoads)
        if (load->textureId == textureId) state = load->state.load();
    return state;
}

uint8_t* TextureLoadManager_ReadFile(const char* name, int32_t* size) { return s_reader.load()(name, size); }
bool TextureLoadManager_QueueJob(void (*work)(void*), void* argument) { return s_queue.load()(work, argument); }

// Null brings back the default reader. The pointer is atomic because jobs on workers load it while
// the main thread may change it.
void TextureLoadManager_SetFileReader(TextureFileReader reader) { s_reader.store(reader ? reader : ReadBundle); }
// A replacement may run the work at once or later, but must return false only if it won't run it,
// as the caller then deletes the argument.
void TextureLoadManager_SetJobQueue(TextureJobQueue queue) { s_queue.store(queue ? queue : QueueOnWorkers); }
