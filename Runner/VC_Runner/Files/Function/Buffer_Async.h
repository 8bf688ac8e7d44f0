// Asynchronous buffer saves and loads: a request of one or more files written or read during
// the step's asynchronous pass, ending in one save/load event (72) with "id", "status" and
// "error". Named groups gather several files into one request.
#pragma once

#include <cstdint>

#include "Networking_Async.h"

struct BufferAsyncItem {
    BufferAsyncItem* next = nullptr;
    int32_t buffer = -1;
    char* file = nullptr;
    uint8_t* data = nullptr;  // the bytes to save (a copy); none for loads
    int32_t size = 0;         // bytes to save, or to load (-1: the whole file)
    int32_t offset = 0;       // where the saved bytes came from, or where loaded bytes go
    void* userData = nullptr;
};

struct ASYNC_SAVE_LOAD_REQ_CONTEXT : HTTP_REQ_CONTEXT {
    ASYNC_SAVE_LOAD_REQ_CONTEXT(AsyncBuildCallback build, void* userData);
    ~ASYNC_SAVE_LOAD_REQ_CONTEXT() override;

    BufferAsyncItem* items = nullptr;
    char* groupName = nullptr;
    bool isSave = false;
    int32_t fileStatus = 1;  // 0 once a file failed
    int32_t error = 0;
    bool groupNameEmpty = true;
    int32_t pathContext = 0;
};

constexpr int32_t kSaveLoadEvent = 72;

// Queue a save of size bytes from offset (clamped to the used size; negative: to the end) or a
// load into the buffer at offset (size -1: the whole file). With mayGroup the item joins the
// pending group (the result is -1 while a group is open); without it the item alone becomes a
// request with that result builder, user data and path context. The request id, or -1.
int32_t BufferAsync_QueueSave(int32_t buffer, const char* file, int32_t offset, int32_t size, AsyncBuildCallback builder,
                              void* userData, int32_t pathContext, bool mayGroup, const char* groupName);
int32_t BufferAsync_QueueLoad(int32_t buffer, const char* file, int32_t offset, int32_t size, AsyncBuildCallback builder,
                              void* userData, int32_t pathContext, bool mayGroup, const char* groupName);
// Drops one asynchronous reference of a buffer, with the console's lines for misuse.
void BufferAsync_ReleaseRef(int32_t buffer);
// Forgets an open group and pending items (game restart, tests).
void BufferAsync_Reset();

// buffer_save_async, buffer_load_async and the group built-ins.
void BufferAsync_RegisterFunctions();
