#include "Run_Trace.h"

#include <atomic>

namespace {
// Reported from job workers too (the asynchronous extraction).
std::atomic<RunTraceHook> s_hook{nullptr};
}  // namespace

void Run_SetTraceHook(RunTraceHook hook) { s_hook.store(hook); }

bool Run_TraceHooked() { return s_hook.load(std::memory_order_relaxed) != nullptr; }

void Run_Trace(const char* phase, int64_t a, int64_t b) {
    if (RunTraceHook hook = s_hook.load(std::memory_order_relaxed)) hook(phase, a, b);
}
