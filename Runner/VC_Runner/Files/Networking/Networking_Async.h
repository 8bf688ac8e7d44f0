// Asynchronous requests: work that finishes outside the script's flow (HTTP, dialogs, buffer
// files, zip saves, posted maps) waits here as a record until the step's asynchronous phase
// turns it into an event with async_load naming its map.
#pragma once

#include "Needs.h"

#include <cstdint>

#include "Mutex.h"

struct HTTP_REQ_CONTEXT;
// Returns the event number and sets *map to the event's map (-1 none).
using AsyncBuildCallback = int32_t (*)(HTTP_REQ_CONTEXT* request, void* userData, int32_t* map);
using AsyncFreeCallback = void (*)(HTTP_REQ_CONTEXT* request);
using AsyncPollCallback = void (*)(HTTP_REQ_CONTEXT* request);

enum AsyncStatus : int32_t {
    ASYNC_PENDING = 1,
    ASYNC_PROGRESS = 3,
    ASYNC_COMPLETE = 7,
};

struct HTTP_REQ_CONTEXT {
    // Builds and links the record under "HttpMutex" then "DsMutex": with append it goes behind
    // every earlier record, else in front. It gets the next id and a new ds_map of its own.
    HTTP_REQ_CONTEXT(const char* text, int32_t resultSize, AsyncBuildCallback build, AsyncFreeCallback free,
                     void* userData, bool append);
    // Frees what the record owns, its map among them; unlinking is the caller's task.
    virtual ~HTTP_REQ_CONTEXT();
    HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
    HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

    HTTP_REQ_CONTEXT* next = nullptr;
    uint8_t* result = nullptr;  // resultSize bytes of 0xFF, null for 0
    void* userData = nullptr;
    char* text = nullptr;
    AsyncBuildCallback buildCallback = nullptr;
    AsyncFreeCallback freeCallback = nullptr;
    AsyncPollCallback pollCallback = nullptr;
    uint8_t active = 1;
    int32_t status = ASYNC_PENDING;  // written under "HttpMutex" by other threads (Async_SetStatus)
    int32_t id = 0;
    int32_t httpStatus = 200;
    int32_t map = -1;
    int32_t reserved = 0;
    int32_t resultSize = 0;
    int32_t bytesReceived = 0;
    int32_t contentLength = -1;
};

// "HttpMutex", made on first use. Taken before "DsMutex", never after it.
Mutex* Async_Lock();
void Async_SetStatus(HTTP_REQ_CONTEXT* request, int32_t status);

// A map posted with its buffer: both are the event's from now on and are destroyed after it.
HTTP_REQ_CONTEXT* Async_PostMapEventWithBuffer(int32_t map, int32_t buffer, int32_t eventNumber);

// What the dispatch asks of the layers above it: running an asynchronous event for every
// instance that handles it, and deleting a posted buffer. Installed by the program's start-up.
#define ASYNC_SERVICES(NEED, OBSERVER)          \
    NEED(void, runEvent, (int32_t eventNumber)) \
    NEED(void, freeBuffer, (int32_t buffer))
struct AsyncServices {
    ASYNC_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
AsyncServices& Async_Services();

// The map the running asynchronous event carries (async_load), -1 outside one.
int32_t Async_CurrentMap();
// Records in the list (tests and shutdown).
int32_t Async_CountRequests();
// Deletes every record without running its event (game end).
void Async_FreeAll();
