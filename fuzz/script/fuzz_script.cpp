#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Buffer_Value.h"
#include "Code_Error.h"
#include "Code_GC.h"
#include "FuzzWorld.h"
#include "IBuffer.h"
#include "Script_Main.h"

// Over a booted runner, whose collector owns the arrays and structs a value read makes: the
// harness collects after every input, as the game's frames do, so a long run does not run out
// of memory.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzWorld_Boot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const uint8_t* rest = data + 1;
    size_t n = size - 1;
    if (data[0] & 1) {
        // The chunk is the whole input; offsets index the same bytes.
        Script_LoadChunk(rest, static_cast<uint32_t>(n), rest, n);
        for (int32_t i = 0; i < Script_Count(); ++i) Script_GetName(i);
        Script_Init();
        return 0;
    }
    IBuffer buffer(static_cast<int32_t>(n), BUFFER_FIXED, 1);
    if (n) std::memcpy(buffer.m_data, rest, n);
    RValue value;
    RValue_InitUndefined(&value);
    value.flags = 0;
    try {
        RValue_ReadFromBuffer(&value, &buffer);
    } catch (const QBTXLException&) {
    }
    RValue_Free(&value);
    GC_CollectNow();
    return 0;
}
