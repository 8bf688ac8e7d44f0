/*
 * Feeds one input to a standard buffer: the first byte picks decompression, base64 decoding or
 * typed reads and also sets buffer parameters, and the bytes after it are the content.
 */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Console.h"
#include "IBuffer.h"
#include "MemoryManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_DebugConsole = g_NullConsole;
    g_ErrorConsole = g_NullConsole;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const uint8_t* rest = data + 1;
    const auto n = static_cast<int32_t>(size - 1);
    switch (data[0] % 3) {
        case 0: {
            Buffer_Standard b(n, BUFFER_FIXED, 1);
            if (n) std::memcpy(b.m_data, rest, static_cast<size_t>(n));
            // The copy goes straight into the storage, so the used size is set by hand.
            b.m_usedSize = n;
            int32_t length = 0;
            MemoryManager_Free(b.Decompress(&length));
            break;
        }
        case 1: {
            const std::string text(reinterpret_cast<const char*>(rest), static_cast<size_t>(n));
            Buffer_Standard grow;
            grow.Base64Decode(text.c_str(), 0, -1);
            // One byte gives both the case and the numbers: 0x52 is 82, 82 % 3 picks this case,
            // the wrap buffer gets size 5 and the decode gets 20, beyond that size.
            Buffer_Standard wrap(static_cast<int32_t>(data[0] >> 4), BUFFER_WRAP, 1);
            wrap.Base64Decode(text.c_str(), data[0] >> 2, -1);
            break;
        }
        default: {
            // Typed reads of every kind over the bytes, in a buffer of each wrapping behaviour.
            for (uint32_t type : {BUFFER_FIXED, BUFFER_WRAP}) {
                // The top three bits give a power of two, 1 to 128.
                Buffer_Standard b(n, type, 1 << (data[0] >> 5));
                if (n) std::memcpy(b.m_data, rest, static_cast<size_t>(n));
                for (int32_t i = 0; i < 64 && i < n; ++i) {
                    RValue out;
                    RValue_InitUndefined(&out);
                    out.flags = 0;
                    // Codes run from 1 to 13: byte 27 gives 2.
                    b.Read(1 + rest[i] % 13, &out);
                    RValue_Free(&out);
                }
            }
            break;
        }
    }
    return 0;
}
