/*
 * Checks the serialised form of runtime values byte for byte, and how reading copes with damaged
 * data. Written turns a value into bytes through a growing buffer, Bytes spells out by hand what
 * those bytes should be, and BufferOver puts bytes into a fixed buffer to be read back. A form
 * starts with a 32-bit kind word, low byte first, followed by the payload if the kind has one; an
 * array holds a count and then its elements in the same form.
 */
#include "Buffer_Value.h"
#include "IBuffer.h"
#include "../code/TestValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

std::vector<uint8_t> Written(const RValue* value) {
    IBuffer buffer(1, BUFFER_GROW, 1);
    // A failed write is only recorded here, so the bytes are still returned and the caller's
    // comparison shows how far the writing got.
    EXPECT_TRUE(RValue_WriteToBuffer(value, &buffer));
    return std::vector<uint8_t>(buffer.m_data, buffer.m_data + buffer.m_usedSize);
}

struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u32(uint32_t v) {
        // Shifting puts the low byte first whatever the host's own byte order: 0x05060708 becomes
        // 08 07 06 05.
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Bytes& f64(double d) {
        uint64_t v;
        // Copying the bits into an integer lets the same shifting fix the byte order, without
        // reading a double through a pointer of another type.
        std::memcpy(&v, &d, 8);
        for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Bytes& text(const char* t) {
        // The extra one takes in the terminating zero, so "abc" adds four bytes.
        b.insert(b.end(), t, t + std::strlen(t) + 1);
        return *this;
    }
};

// The caller owns the returned buffer; the tests hand it straight to a unique_ptr.
IBuffer* BufferOver(const std::vector<uint8_t>& bytes) {
    auto* buffer = new IBuffer(static_cast<int32_t>(bytes.size()), BUFFER_FIXED, 1);
    // The data pointer of an empty vector may be null, which memcpy must not be given even for a
    // length of zero.
    if (!bytes.empty()) std::memcpy(buffer->m_data, bytes.data(), bytes.size());
    return buffer;
}

TEST(ValueInBuffer, ByteExactForms) {
    Val number = Num(2.5), text = Str("abc"), i32 = I32(-5), i64 = I64(0x0102030405060708ll), undef = Undef();
    EXPECT_EQ(Written(&number.v), Bytes().u32(0).f64(2.5).b);
    EXPECT_EQ(Written(&text.v), Bytes().u32(1).text("abc").b);
    EXPECT_EQ(Written(&i32.v), Bytes().u32(7).u32(uint32_t(-5)).b);
    // The 64-bit payload is low byte first as a whole, which as two 32-bit words means the low
    // half comes before the high half.
    EXPECT_EQ(Written(&i64.v), Bytes().u32(10).u32(0x05060708).u32(0x01020304).b);
    EXPECT_EQ(Written(&undef.v), Bytes().u32(5).b);
}

TEST(ValueInBuffer, NestedArrayRoundTrip) {
    Val one = Num(1), two = Num(2);
    TestArray inner({&two.v});
    Val innerValue = inner.Value();
    TestArray outer({&one.v, &innerValue.v});
    Val outerValue = outer.Value();
    std::vector<uint8_t> bytes = Written(&outerValue.v);
    // Kind 2 and count 2, then the number 1, then a nested kind 2 with count 1 and the number 2: 8
    // + 12 + 8 + 12 = 40 bytes.
    EXPECT_EQ(bytes, Bytes().u32(2).u32(2).u32(0).f64(1).u32(2).u32(1).u32(0).f64(2).b);

    std::unique_ptr<IBuffer> buffer(BufferOver(bytes));
    Val back;
    ASSERT_TRUE(RValue_ReadFromBuffer(&back.v, buffer.get()));
    ASSERT_EQ(RValue_Kind(&back.v), KIND_ARRAY);
    ASSERT_EQ(back.v.arr->length, 2);
    EXPECT_EQ(back.v.arr->items[0].real, 1);
    ASSERT_EQ(RValue_Kind(&back.v.arr->items[1]), KIND_ARRAY);
    EXPECT_EQ(back.v.arr->items[1].arr->length, 1);
    EXPECT_EQ(back.v.arr->items[1].arr->items[0].real, 2);
    // The read must use up exactly what the write produced, or a value stored after this one would
    // be read from the wrong place.
    EXPECT_EQ(buffer->m_position, static_cast<int32_t>(bytes.size()));
}

TEST(ValueInBuffer, HardenedReads) {
    struct BadCase {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> deep;
    // Each pass adds the header of an array with one element, so the arrays nest one level deeper
    // than BUFFER_VALUE_MAX_DEPTH. The innermost element is added afterwards, which leaves the
    // data complete and the depth as its only fault.
    for (int i = 0; i < BUFFER_VALUE_MAX_DEPTH + 1; ++i) deep = Bytes{deep}.u32(2).u32(1).b;
    deep = Bytes{deep}.u32(5).b;
    const BadCase cases[] = {
        {"truncated number", Bytes().u32(0).u32(0).b},
        {"count beyond the bytes", Bytes().u32(2).u32(1000000).u32(5).b},
        {"negative count", Bytes().u32(2).u32(uint32_t(-1)).b},
        {"unterminated string", {1, 0, 0, 0, 'a', 'b'}},
        {"element cut short", Bytes().u32(2).u32(2).u32(5).u32(0).b},
        {"nesting past the cap", deep},
        {"empty", {}},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<IBuffer> buffer(BufferOver(c.bytes));
        // The 7 is a marker: a read that fails must leave the target as it was.
        Val value = Num(7);
        std::string message = ReportOf([&] { RValue_ReadFromBuffer(&value.v, buffer.get()); });
        EXPECT_EQ(message, "RValue_ReadFromBuffer : corrupt value data at offset 0");
        EXPECT_EQ(value.v.real, 7);
        // The position goes back to where the read began, even for cases such as the cut-short
        // element, where earlier parts were well formed.
        EXPECT_EQ(buffer->m_position, 0);
    }
}

// A string value without a record writes the buffer's missing-text form (the byte 4, then the
// zero); a kind word above the known kinds is written alone and read back whole, while kinds
// that need a record behind them read as undefined rather than as a value without one.
TEST(ValueInBuffer, MissingTextsAndUnknownKindWords) {
    Val noRecord;
    noRecord.v.str = nullptr;
    noRecord.v.flags = 0;
    noRecord.v.kind = KIND_STRING;
    EXPECT_EQ(Written(&noRecord.v), Bytes().u32(1).text("\x04").b);

    Val unknown;
    // This payload must not show up in the output: for an unknown kind only the four bytes of the
    // kind word are expected.
    unknown.v.i64 = 1234;
    unknown.v.flags = 0;
    unknown.v.kind = 99;
    EXPECT_EQ(Written(&unknown.v), Bytes().u32(99).b);

    struct ReadCase {
        uint32_t word;
        uint32_t kindAfter;
    };
    const ReadCase cases[] = {
        {99u, 99u},
        {0x01000000u, 0x01000000u},
        {6u, KIND_UNDEFINED},
        {11u, KIND_UNDEFINED},
        {0x01000001u, KIND_UNDEFINED},
        {0x01000006u, KIND_UNDEFINED},
        {KIND_UNSET, KIND_UNDEFINED},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.word);
        std::unique_ptr<IBuffer> buffer(BufferOver(Bytes().u32(c.word).b));
        Val value;
        ASSERT_TRUE(RValue_ReadFromBuffer(&value.v, buffer.get()));
        EXPECT_EQ(value.v.kind, c.kindAfter);
        EXPECT_EQ(value.v.i64, 0);
        // Just the kind word is consumed, also where the result is turned into undefined.
        EXPECT_EQ(buffer->m_position, 4);
    }
}

// Deterministic mutations of valid serialised values: every read either succeeds or reports,
// and the sanitizers check that nothing reads or leaks out of bounds.
TEST(ValueInBuffer, MutatedDataNeverCrashes) {
    Val one = Num(1), s = Str("hello"), n = I32(3);
    TestArray inner({&s.v, &n.v});
    Val innerValue = inner.Value();
    TestArray outer({&one.v, &innerValue.v, &s.v});
    Val outerValue = outer.Value();
    const std::vector<uint8_t> seed = Written(&outerValue.v);
    // The fixed seed gives the same edits on every run, so a failing round can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = seed;
        int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; ++e) {
            size_t at = random() % bytes.size();
            switch (random() % 3) {
                case 0: bytes[at] = uint8_t(random()); break;
                case 1: bytes.resize(at); break;
                default: bytes[at] ^= uint8_t(1u << (random() % 8)); break;
            }
            // A cut at position 0 leaves nothing to edit, and the next pass would take a remainder
            // by a size of zero.
            if (bytes.empty()) break;
        }
        std::unique_ptr<IBuffer> buffer(BufferOver(bytes));
        Val value;
        ReportOf([&] { RValue_ReadFromBuffer(&value.v, buffer.get()); });
    }
}

}  // namespace
