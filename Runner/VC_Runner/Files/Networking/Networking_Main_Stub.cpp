// Until networking lands: request ids are handed out, but no request is kept and no event
// is posted or dispatched.
#include <atomic>

#include "Networking_Main.h"

namespace {
std::atomic<int32_t> s_asyncRequestCounter{0};
}  // namespace

int32_t Async_TakeRequestId() { return s_asyncRequestCounter++; }
HTTP_REQ_CONTEXT* Async_PostMapEvent(int32_t, int32_t) { return nullptr; }
void Async_DispatchRequests() {}
void Network_DispatchAsync() {}
void Socket_FreeAll() {}
void InitFunctions_Networking() {}
void InitFunctions_Multiplayer() {}
