/*
 * Copies environment values and the folder parts of paths into new tracked memory that the caller
 * must free, and rounds 32-bit values up to a power of two.
 */
#include "Support.h"

#include <cstring>

#include "HostSystem.h"
#include "MemoryManager.h"

namespace {

char* Support_CopyText(const char* text, size_t length) {
    auto* copy = static_cast<char*>(MemoryManager_Alloc(length + 1, __FILE__, __LINE__, false));
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

}  // namespace

char* Support_GetEnv(const char* name) {
    auto value = Host()->GetEnv(name);
    return value ? Support_CopyText(value->data(), value->size()) : nullptr;
}

char* Support_GetFilePath(const char* path, bool keepSeparator) {
    // '/' and '\\' never occur inside a multi-byte UTF-8 sequence, so a byte scan is exact.
    const char* last = nullptr;
    for (const char* p = path ? path : ""; *p; ++p)
        if (*p == '/' || *p == '\\') last = p;
    // A separator at index 0 gives length 0 even with keepSeparator, so "/a" yields the empty
    // text, while "a/b" yields "a" or "a/". A null path leaves last null and takes the 0 branch.
    size_t length = last && last > path ? size_t(last - path) + (keepSeparator ? 1 : 0) : 0;
    return Support_CopyText(path ? path : "", length);
}

uint32_t Support_NextPowerOfTwo(uint32_t value) {
    if (value == 0 || value > 0x80000000u) return 0;
    // Taking one off first keeps exact powers as they are: 8 becomes 7 and returns 8, while 9
    // becomes 8, fills to 15 and returns 16.
    --value;
    value |= value >> 1;
    value |= value >> 2;
    value |= value >> 4;
    value |= value >> 8;
    value |= value >> 16;
    return value + 1;
}

bool Support_AlwaysFalse() { return false; }
