/*
 * Replaces malloc, calloc and realloc on glibc with versions that add one to a shared atomic
 * counter and forward to the __libc_ functions. Callers subtract two readings of AllocationCount;
 * where the replacements are not compiled, it stays at zero.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>

namespace {
std::atomic<uint64_t> s_allocations{0};
}

uint64_t AllocationCount() { return s_allocations.load(std::memory_order_relaxed); }

#if !defined(TOLVANE_SANITIZE) && defined(__GLIBC__)
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);

void* malloc(size_t size) {
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}
#endif
