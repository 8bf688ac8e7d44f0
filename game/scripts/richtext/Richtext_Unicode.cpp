// The two shared scratch buffers, one UTF-8 character read, peeked or written at a time, and
// the library's small utilities: its own random numbers, an array search and sprite speed.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <cstdint>

using rt::Instance;

namespace {
constexpr int kBufferU8 = 1;

Value BufferStatic(ScriptFunction getter) {
    Instance statics = rt::Statics(getter);
    if (statics[v::_buffer].Get().IsUndefined()) statics[v::_buffer] = bi::buffer_create({1024, 1, 1});
    return statics[v::_buffer];
}

// One UTF-8 sequence from its first byte and a source of further bytes; continuation bytes are
// taken as they are (their low six bits), so bad input decodes to something and never stops.
template <typename Next>
Value Decode(const Value& first, Next next) {
    const int64_t b0 = first.Int64();
    if ((b0 & 0xE0) == 0xC0) {
        const int64_t b1 = next(1);
        return bi::int64(double(((b0 & 0x1F) << 6) + (b1 & 0x3F)));
    }
    if ((b0 & 0xF0) == 0xE0) {
        const int64_t b1 = next(1), b2 = next(2);
        return bi::int64(double(((b0 & 0x0F) << 12) + ((b1 & 0x3F) << 6) + (b2 & 0x3F)));
    }
    if ((b0 & 0xF8) == 0xF0) {
        const int64_t b1 = next(1), b2 = next(2), b3 = next(3);
        return bi::int64(double(((b0 & 0x07) << 18) + ((b1 & 0x3F) << 12) + ((b2 & 0x3F) << 6) + (b3 & 0x3F)));
    }
    return first;
}
}  // namespace

TXL_SCRIPT(__zuduraze_get_buffer_a) { L(1); return BufferStatic(&txl_Script___zuduraze_get_buffer_a); }
TXL_SCRIPT_ASSET(__zuduraze_get_buffer_a, __zuduraze_get_buffer_a)

TXL_SCRIPT(__zuduraze_get_buffer_b) { L(1); return BufferStatic(&txl_Script___zuduraze_get_buffer_b); }
TXL_SCRIPT_ASSET(__zuduraze_get_buffer_b, __zuduraze_get_buffer_b)

TXL_SCRIPT(__zuduraze_buffer_read_unicode) {
    L(1); Value buffer = argument[0];
    L(2); Value first = bi::buffer_read({buffer, kBufferU8});
    L(3); return Decode(first, [&](int) { return bi::buffer_read({buffer, kBufferU8}).Int64(); });
}

TXL_SCRIPT(__zuduraze_buffer_peek_unicode) {
    L(1); Value buffer = argument[0];
    Value offset = argument[1];
    L(2); Value first = bi::buffer_peek({buffer, offset, kBufferU8});
    L(3); return Decode(first, [&](int k) { return bi::buffer_peek({buffer, offset + k, kBufferU8}).Int64(); });
}

TXL_SCRIPT(__zuduraze_buffer_write_unicode) {
    L(1); Value buffer = argument[0];
    Value c = argument[1];
    // Only what compares as a number is written.
    if (!c.IsNumber()) return Value();
    const int64_t code = c.Int64();
    auto put = [&](int64_t byte) { bi::buffer_write({buffer, kBufferU8, double(byte)}); };
    L(2); if (c <= 0x7F) {
        put(code);
    } else if (c <= 0x7FF) {
        put(0xC0 + (code >> 6));
        put(0x80 + (code & 0x3F));
    } else if (c <= 0xFFFF) {
        put(0xE0 + (code >> 12));
        put(0x80 + ((code >> 6) & 0x3F));
        put(0x80 + (code & 0x3F));
    } else if (c <= 0x10FFFF) {
        put(0xF0 + (code >> 18));
        put(0x80 + ((code >> 12) & 0x3F));
        put(0x80 + ((code >> 6) & 0x3F));
        put(0x80 + (code & 0x3F));
    }
    return Value();
}

// A multiplicative congruential generator of its own, seeded from the clock on the first call;
// the engine's random numbers are left alone.
TXL_SCRIPT(__zuduraze_random) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_random);
    L(1); if (statics[v::_lcg].Get().IsUndefined()) statics[v::_lcg] = bi::date_current_datetime() * 100;
    L(2); statics[v::_lcg] = (Value(48271) * statics[v::_lcg]) % Value(2147483647);
    L(3); return statics[v::_lcg] / 2147483648.0;
}
TXL_SCRIPT_ASSET(__zuduraze_random, __zuduraze_random)

TXL_SCRIPT(__zuduraze_array_find_index) {
    L(1); Value array = argument[0];
    Value value = argument[1];
    L(2); const int32_t n = bi::is_array(array) ? bi::array_length(array).Int() : 0;
    L(3); for (int32_t i = 0; i < n; ++i) {
        if (bi::array_get({array, i}) == value) return i;
    }
    L(4); return -1;
}

// Image frames per game frame, whichever unit the sprite's speed is given in.
TXL_SCRIPT(__zuduraze_image_speed_get) {
    L(1); Value sprite = argument[0];
    L(2); if (bi::sprite_get_speed_type(sprite) == 1) return bi::sprite_get_speed(sprite);
    L(3); return bi::sprite_get_speed(sprite) / bi::game_get_speed(0);
}
