// Reading the typed records of saved games: every value read through the buffer's typed reads,
// the first failure making every later read fail too, and counts checked against the bytes left.
#pragma once

#include <cstdint>
#include <string>

#include "Code_Main.h"
#include "Code_String.h"
#include "IBuffer.h"

struct SaveRecordReader {
    IBuffer* b;
    bool ok = true;
    double Get(int32_t type) {
        RValue v;
        RValue_InitUndefined(&v);
        v.flags = 0;
        if (!ok || b->Read(type, &v) != BUFFER_OK) {
            ok = false;
            return 0;
        }
        const double n = RValue_ToReal(&v);
        RValue_Free(&v);
        return n;
    }
    int32_t S32() { return int32_t(Get(BUFFER_S32)); }
    uint32_t U32() { return uint32_t(int64_t(Get(BUFFER_U32))); }
    float F32() { return float(Get(BUFFER_F32)); }
    bool Bool() { return S32() != 0; }
    std::string Text() {
        RValue v;
        RValue_InitUndefined(&v);
        v.flags = 0;
        if (!ok || b->Read(BUFFER_STRING, &v) != BUFFER_OK || RValue_Kind(&v) != KIND_STRING) {
            ok = false;
            RValue_Free(&v);
            return {};
        }
        std::string text = RValue_GetString(&v) ? RValue_GetString(&v) : "";
        RValue_Free(&v);
        return text;
    }
    int32_t Left() const { return b->m_size - b->m_position; }
    // A count of records of at least minBytes each that the buffer can still hold.
    int32_t Count(int32_t minBytes) {
        const int32_t n = S32();
        if (n < 0 || int64_t(n) * minBytes > Left()) ok = false;
        return ok ? n : 0;
    }
};
