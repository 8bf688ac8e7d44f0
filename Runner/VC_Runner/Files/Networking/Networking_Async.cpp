#include "Networking_Async.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Code_Error.h"
#include "Function_DS.h"
#include "MemoryManager.h"
#include "Networking_Main.h"

namespace {

Mutex s_httpMutex{};
std::atomic<int32_t> s_requestCounter{0};
HTTP_REQ_CONTEXT* s_requests = nullptr;  // under "HttpMutex"
int32_t s_currentMap = -1;               // main thread

// The user record of a posted map.
struct PostedMap {
    int32_t map;
    int32_t eventNumber;
    int32_t buffer;
};

int32_t PostedBuild(HTTP_REQ_CONTEXT*, void* userData, int32_t* map) {
    auto* posted = static_cast<PostedMap*>(userData);
    *map = posted->map;
    return posted->eventNumber;
}

void PostedFree(HTTP_REQ_CONTEXT* request) {
    auto* posted = static_cast<PostedMap*>(request->userData);
    if (!posted) return;
    if (posted->map >= 0 && DS_Map_GetByIndex(posted->map)) DS_Map_DestroyByIndex(posted->map);
    if (posted->buffer >= 0) Async_Services().freeBuffer(posted->buffer);
    delete posted;
    request->userData = nullptr;
}

// Event numbers scripts see: 60 to 80 but not 65 nor 76 to 79.
bool IsScriptEvent(int32_t number) { return number >= 60 && number <= 80 && number != 65 && !(number >= 76 && number <= 79); }

void Unlink(HTTP_REQ_CONTEXT* request) {
    for (HTTP_REQ_CONTEXT** link = &s_requests; *link; link = &(*link)->next) {
        if (*link == request) {
            *link = request->next;
            request->next = nullptr;
            return;
        }
    }
}

// Runs a finished record's event and deletes it. The locks are not held here, so an event may
// post or start new requests.
void Deliver(HTTP_REQ_CONTEXT* request) {
    int32_t map = -1;
    int32_t number = request->buildCallback ? request->buildCallback(request, request->userData, &map) : -1;
    s_currentMap = map;
    if (IsScriptEvent(number)) Async_Services().runEvent(number);
    // The map the event carried is gone afterwards, whoever made it. Its slot may be taken
    // again at once by another thread, so nothing may destroy it by number a second time.
    if (map >= 0 && DS_Map_GetByIndex(map)) DS_Map_DestroyByIndex(map);
    if (request->map == map) request->map = -1;
    if (request->buildCallback == PostedBuild && static_cast<PostedMap*>(request->userData)->map == map)
        static_cast<PostedMap*>(request->userData)->map = -1;
    s_currentMap = -1;
    if (request->freeCallback) request->freeCallback(request);
    delete request;
}

}  // namespace

// Made once, on first use from whichever thread comes first.
Mutex* Async_Lock() {
    static Mutex* lock = Mutex_Create(&s_httpMutex, "HttpMutex");
    return lock;
}

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* text_, int32_t resultSize_, AsyncBuildCallback build,
                                   AsyncFreeCallback free, void* userData_, bool append) {
    MutexScope http(Async_Lock());
    DsLockScope ds;
    if (resultSize_ > 0) {
        result = static_cast<uint8_t*>(MemoryManager_Alloc(size_t(resultSize_), __FILE__, __LINE__, false));
        std::memset(result, 0xFF, size_t(resultSize_));
    }
    resultSize = resultSize_;
    if (append && s_requests) {
        HTTP_REQ_CONTEXT* last = s_requests;
        while (last->next) last = last->next;
        last->next = this;
    } else {
        next = s_requests;
        s_requests = this;
    }
    buildCallback = build;
    freeCallback = free;
    userData = userData_;
    if (text_) text = String_Duplicate(text_);
    id = s_requestCounter++;
    int32_t slot = g_DsMaps.Reserve();
    g_DsMaps.slots[slot] = new CDS_Map(256);
    map = slot;
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
    MutexScope http(Async_Lock());
    if (result) MemoryManager_Free(result);
    if (text) MemoryManager_Free(text);
    if (map != -1 && DS_Map_GetByIndex(map)) DS_Map_DestroyByIndex(map);
}

void Async_SetStatus(HTTP_REQ_CONTEXT* request, int32_t status) {
    MutexScope http(Async_Lock());
    request->status = status;
}

int32_t Async_TakeRequestId() { return s_requestCounter++; }
// Libraries read it as a plain 32-bit word, which the atomic is.
static_assert(sizeof(s_requestCounter) == sizeof(int32_t));
int32_t* Async_RequestCounter() { return reinterpret_cast<int32_t*>(&s_requestCounter); }

HTTP_REQ_CONTEXT* Async_PostMapEventWithBuffer(int32_t map, int32_t buffer, int32_t eventNumber) {
    auto* request = new HTTP_REQ_CONTEXT(nullptr, 0, PostedBuild, PostedFree, new PostedMap{map, eventNumber, buffer}, true);
    Async_SetStatus(request, ASYNC_COMPLETE);
    return request;
}

HTTP_REQ_CONTEXT* Async_PostMapEvent(int32_t map, int32_t eventNumber) {
    return Async_PostMapEventWithBuffer(map, -1, eventNumber);
}

TOLVANE_NEEDS_TABLE(AsyncServices, Async_Services, "Async service", ASYNC_SERVICES)

int32_t Async_CurrentMap() { return s_currentMap; }

int32_t Async_CountRequests() {
    MutexScope http(Async_Lock());
    int32_t n = 0;
    for (HTTP_REQ_CONTEXT* r = s_requests; r; r = r->next) ++n;
    return n;
}

// Only this pass deletes records and it runs on the main thread, so the pointers taken under the
// lock stay valid while the polls run outside it.
void Async_DispatchRequests() {
    std::vector<HTTP_REQ_CONTEXT*> polled;
    {
        MutexScope http(Async_Lock());
        DsLockScope ds;
        for (HTTP_REQ_CONTEXT* r = s_requests; r; r = r->next)
            if (r->active && r->pollCallback) polled.push_back(r);
    }
    for (HTTP_REQ_CONTEXT* r : polled) r->pollCallback(r);
    for (;;) {
        HTTP_REQ_CONTEXT* ready = nullptr;
        {
            MutexScope http(Async_Lock());
            DsLockScope ds;
            for (HTTP_REQ_CONTEXT* r = s_requests; r && !ready; r = r->next)
                if (r->active && r->status == ASYNC_COMPLETE) ready = r;
            if (ready) Unlink(ready);
        }
        if (!ready) return;
        Deliver(ready);
    }
}

void Async_FreeAll() {
    for (;;) {
        HTTP_REQ_CONTEXT* first;
        {
            MutexScope http(Async_Lock());
            first = s_requests;
            if (first) s_requests = first->next;
        }
        if (!first) return;
        first->next = nullptr;
        if (first->freeCallback) first->freeCallback(first);
        delete first;
    }
}
