// Sockets, HTTP and the asynchronous requests whose answers arrive as asynchronous events.
#pragma once

#include <cstdint>

struct HTTP_REQ_CONTEXT;

// The counter each request takes its id from. Safe from any thread.
int32_t Async_TakeRequestId();
// The counter itself, for native libraries that number requests of their own.
int32_t* Async_RequestCounter();
// Posts a ds_map as a finished asynchronous event of that number (the event owns the map).
// Safe from any thread.
HTTP_REQ_CONTEXT* Async_PostMapEvent(int32_t map, int32_t eventNumber);
void Async_DispatchRequests();  // the step's asynchronous events
void Network_DispatchAsync();   // the step's networking events
void Socket_FreeAll();
void InitFunctions_Networking();
void InitFunctions_Multiplayer();
