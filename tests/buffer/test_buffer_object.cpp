// The buffer object: alignment and the wrap phase, growth, the ends of each type, typed reads,
// seeks, half floats, fills and copies.
#include "IBuffer.h"
#include "../code/TestValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Copies the whole storage and not just the used part, so tests also see bytes that should have
// stayed untouched.
std::vector<uint8_t> Contents(const IBuffer& b) { return std::vector<uint8_t>(b.m_data, b.m_data + b.m_size); }

// Returns the status of the write, which most tests compare with BUFFER_OK or an error code.
int32_t WriteNum(IBuffer& b, int32_t type, double n) {
    Val v = Num(n);
    return b.Write(type, &v.v);
}

TEST(BufferObject, AlignedWritesLandOnTheGridAndGrowByDoubling) {
    Buffer_Standard b(0, BUFFER_GROW, 4);
    ASSERT_EQ(WriteNum(b, BUFFER_U8, 0xAB), BUFFER_OK);
    // The position is 1 after the first byte, so the write moves on to 4 and leaves zeros in
    // between. The number is stored low byte first.
    ASSERT_EQ(WriteNum(b, BUFFER_U32, 0x01020304), BUFFER_OK);
    EXPECT_EQ(Contents(b), (std::vector<uint8_t>{0xAB, 0, 0, 0, 4, 3, 2, 1}));
    EXPECT_EQ(b.m_position, 8);
    EXPECT_EQ(b.m_usedSize, 8);

    Buffer_Standard u16(0, BUFFER_GROW, 1);
    WriteNum(u16, BUFFER_U16, 7);
    // Growing from nothing gives 4 bytes although the value needs 2. The eight letters below need
    // 9 with their terminator and get 16.
    EXPECT_EQ(u16.m_size, 4);
    Buffer_Standard text(0, BUFFER_GROW, 1);
    Val s = Str("abcdefgh");
    ASSERT_EQ(text.Write(BUFFER_STRING, &s.v), BUFFER_OK);
    EXPECT_EQ(text.m_size, 16);

    // A write far past the end doubles until it fits and keeps the old contents.
    Buffer_Standard far(4, BUFFER_GROW, 1);
    WriteNum(far, BUFFER_U8, 9);
    // Position 100 needs 101 bytes, so the size goes 4, 8, 16, 32, 64, 128.
    far.Seek(BUFFER_SEEK_START, 100);
    ASSERT_EQ(WriteNum(far, BUFFER_U8, 5), BUFFER_OK);
    EXPECT_EQ(far.m_size, 128);
    EXPECT_EQ(far.m_data[0], 9);
    EXPECT_EQ(far.m_data[100], 5);
}

TEST(BufferObject, FixedBufferEndsFailAfterAligning) {
    Buffer_Standard b(4, BUFFER_FIXED, 4);
    b.m_position = 2;
    // Aligning moves the position from 2 to 4, which is the end. The write fails there, but the
    // position stays at 4 and is not put back.
    EXPECT_EQ(WriteNum(b, BUFFER_U32, 1), BUFFER_NO_ROOM);
    EXPECT_EQ(b.m_position, 4);
    EXPECT_EQ(Contents(b), (std::vector<uint8_t>{0, 0, 0, 0}));
    b.m_position = 2;
    RValue out;
    EXPECT_EQ(b.Read(BUFFER_U32, &out), BUFFER_BAD_TYPE);
    // The failed read still sets the result, to -3. Peek, in contrast, leaves the caller's value
    // alone when there is no room.
    EXPECT_EQ(out.real, -3.0);
    EXPECT_EQ(b.m_position, 4);
    // Inside but too short for the value.
    Buffer_Standard one(6, BUFFER_FIXED, 1);
    // Two bytes are left for a four-byte value. A fixed buffer refuses it whole and does not use a
    // part.
    one.m_position = 4;
    EXPECT_EQ(WriteNum(one, BUFFER_U32, 1), BUFFER_NO_ROOM);
    EXPECT_EQ(one.Read(BUFFER_U32, &out), BUFFER_BAD_TYPE);
}

TEST(BufferObject, WrapBufferSplitsValuesAndCarriesTheGridOn) {
    Buffer_Standard b(6, BUFFER_WRAP, 4);
    b.m_position = 4;
    // Bytes 1 and 2 go to positions 4 and 5, then 3 and 4 go on at 0 and 1.
    ASSERT_EQ(WriteNum(b, BUFFER_U32, 0x04030201), BUFFER_OK);
    EXPECT_EQ(Contents(b), (std::vector<uint8_t>{3, 4, 0, 0, 1, 2}));
    EXPECT_EQ(b.m_position, 2);
    // Alignment follows the unbroken stream, where the second turn starts at 6. The next multiple
    // of 4 is 8, which is position 2 of the ring, so the phase is 2 and the byte below is written
    // there without padding.
    EXPECT_EQ(b.m_alignPhase, 2);
    // The next aligned position is 2: the grid continues from the unbroken stream.
    WriteNum(b, BUFFER_U8, 0xEE);
    EXPECT_EQ(b.m_data[2], 0xEE);
    // Reading the value back across the end.
    b.Seek(BUFFER_SEEK_START, 4);
    RValue out;
    ASSERT_EQ(b.Read(BUFFER_U32, &out), BUFFER_OK);
    EXPECT_EQ(out.i64, 0x04030201);

    // A string written across the end wraps, but reads never do.
    Buffer_Standard w(6, BUFFER_WRAP, 1);
    w.m_position = 4;
    Val s = Str("abc");
    ASSERT_EQ(w.Write(BUFFER_STRING, &s.v), BUFFER_OK);
    EXPECT_EQ(Contents(w), (std::vector<uint8_t>{'c', 0, 0, 0, 'a', 'b'}));
    w.Seek(BUFFER_SEEK_START, 4);
    Val read;
    // The string read stops at the end of the storage, so it gives ab although c and the
    // terminator lie at 0 and 1.
    ASSERT_EQ(w.Read(BUFFER_STRING, &read.v), BUFFER_OK);
    EXPECT_EQ(TextOf(&read.v), "ab");
}

TEST(BufferObject, TypedReadsGiveTheTablesKinds) {
    Buffer_Standard b(8, BUFFER_FIXED, 1);
    std::memset(b.m_data, 0xFF, 8);
    // With all bits set, signed types read as -1 and unsigned ones as their maximum. U32 needs a
    // 64-bit result because 4294967295 does not fit in a signed 32-bit one, and a bool turns any
    // such byte into 1.
    struct Case {
        int32_t type;
        uint32_t kind;
        int64_t payload;
    } cases[] = {
        {BUFFER_U8, KIND_INT32, 255},      {BUFFER_S8, KIND_INT32, -1},  {BUFFER_U16, KIND_INT32, 65535},
        {BUFFER_S16, KIND_INT32, -1},      {BUFFER_U32, KIND_INT64, 4294967295ll}, {BUFFER_S32, KIND_INT32, -1},
        {BUFFER_U64, KIND_INT64, -1},      {BUFFER_BOOL, KIND_INT32, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        b.Seek(BUFFER_SEEK_START, 0);
        RValue out;
        ASSERT_EQ(b.Read(c.type, &out), BUFFER_OK);
        EXPECT_EQ(RValue_Kind(&out), c.kind);
        // Compares the member that belongs to the kind, as a 32-bit result says nothing about the
        // upper half of i64.
        EXPECT_EQ(c.kind == KIND_INT32 ? int64_t(out.i32) : out.i64, c.payload);
        EXPECT_EQ(b.m_position, Buffer_SizeOfType(c.type));
    }
    // The same byte from a fast buffer is a number.
    Buffer_Fast fast(1, BUFFER_FAST, 1);
    fast.m_data[0] = 200;
    RValue out;
    ASSERT_EQ(fast.Read(BUFFER_U8, &out), BUFFER_OK);
    EXPECT_EQ(RValue_Kind(&out), uint32_t(KIND_NUMBER));
    EXPECT_EQ(out.real, 200);
    EXPECT_EQ(fast.Read(BUFFER_U8, &out), BUFFER_NO_ROOM);
    Val v = Num(1);
    // A fast buffer refuses a two-byte type because of the type itself, with a code different from
    // the one for a lack of room.
    EXPECT_EQ(fast.Write(BUFFER_U16, &v.v), BUFFER_NOT_ALLOWED);
}

TEST(BufferObject, StringWithoutTerminatorReadsTheRest) {
    Buffer_Standard b(3, BUFFER_FIXED, 1);
    std::memcpy(b.m_data, "xyz", 3);
    Val out;
    ASSERT_EQ(b.Read(BUFFER_STRING, &out.v), BUFFER_OK);
    EXPECT_EQ(TextOf(&out.v), "xyz");
    // The position counts a terminator that is not there: three letters and one more give 4, one
    // past the size.
    EXPECT_EQ(b.m_position, 4);
}

TEST(BufferObject, SeekBases) {
    Buffer_Standard b(10, BUFFER_FIXED, 1);
    // Offsets from the end count backwards, so 3 gives 10 - 3 = 7 and -5 is held at 10. Going
    // below the start is held at 0, while 50 is accepted past the end. The unknown base 7 leaves
    // the position alone.
    struct Case {
        int32_t base, offset, start, expected;
    } cases[] = {
        {BUFFER_SEEK_END, 3, 0, 7},       {BUFFER_SEEK_END, -5, 0, 10},      {BUFFER_SEEK_START, -4, 5, 0},
        {BUFFER_SEEK_START, 50, 0, 50},   {BUFFER_SEEK_RELATIVE, -20, 5, 0}, {BUFFER_SEEK_RELATIVE, 3, 5, 8},
        {7, 3, 5, 5},
    };
    for (const Case& c : cases) {
        b.m_position = c.start;
        EXPECT_EQ(b.Seek(c.base, c.offset), c.expected) << c.base << " " << c.offset;
    }
    Buffer_Standard w(10, BUFFER_WRAP, 4);
    w.m_position = 2;
    // 2 - 5 = -3 goes one turn back to 7. Later 7 + 25 = 32 goes three turns on and ends at 2.
    EXPECT_EQ(w.Seek(BUFFER_SEEK_RELATIVE, -5), 7);
    EXPECT_EQ(w.m_alignPhase, 2);  // (0 - 10 mod 4) mod 4
    EXPECT_EQ(w.Seek(BUFFER_SEEK_RELATIVE, 25), 2);
}

TEST(BufferObject, HalfFloatConversions) {
    // The rows stand at the edges: 65504 is the largest finite half, 65520 is midway to the next
    // step and rounds to infinity, 1e-10 falls to zero, 0x0001 is the smallest subnormal and
    // 0x03FF the largest.
    struct Case {
        double in;
        uint16_t half;
    } cases[] = {{1.0, 0x3C00},   {65504, 0x7BFF}, {65520, 0x7C00}, {70000, 0x7C00},  {1e-10, 0x0000},
                 {-2.5, 0xC100},  {NAN, 0x7E00},   {-INFINITY, 0xFC00}, {5.960464477539063e-08, 0x0001},
                 {-0.0, 0x8000},  {6.097555160522461e-05, 0x03FF}};
    for (const Case& c : cases) EXPECT_EQ(Half_FromFloat(c.in), c.half) << c.in;
    // Widening is exact for every pattern, and narrowing gives the pattern back (NaNs aside).
    for (uint32_t h = 0; h < 0x10000; ++h) {
        const float f = Half_ToFloat(uint16_t(h));
        if (std::isnan(f)) continue;
        ASSERT_EQ(Half_FromFloat(f), h) << h;
    }
    EXPECT_EQ(Half_ToFloat(0x0001), std::ldexp(1.0f, -24));
    Buffer_Standard b(2, BUFFER_FIXED, 1);
    ASSERT_EQ(WriteNum(b, BUFFER_F16, -2.5), BUFFER_OK);
    b.Seek(BUFFER_SEEK_START, 0);
    RValue out;
    ASSERT_EQ(b.Read(BUFFER_F16, &out), BUFFER_OK);
    EXPECT_EQ(out.real, -2.5);
}

TEST(BufferObject, FillWritesOnTheGridAndZeroesTheGaps) {
    Buffer_Standard b(16, BUFFER_FIXED, 4);
    std::memset(b.m_data, 0x55, 16);
    Val seven = Num(7);
    // The range starts at 1 but the first aligned position is 4, so 7 is written at 4, 8 and 12.
    // The last argument asks for zeros in the gaps, bytes 1 to 3 included. Byte 0 lies before the
    // range and keeps 0x55.
    b.Fill(1, -1, BUFFER_U8, &seven.v, -1, true);
    std::vector<uint8_t> expected(16, 0);
    expected[0] = 0x55;
    expected[4] = expected[8] = expected[12] = 7;
    EXPECT_EQ(Contents(b), expected);
    EXPECT_EQ(b.m_usedSize, 16);

    // A value longer than the count writes nothing but zeroes the range.
    Buffer_Standard short_(8, BUFFER_FIXED, 1);
    std::memset(short_.m_data, 0x55, 8);
    Val big = Num(0x01020304);
    // The range is bytes 2 to 4, three in all, and the value needs four.
    short_.Fill(2, 3, BUFFER_U32, &big.v, -1, true);
    EXPECT_EQ(Contents(short_), (std::vector<uint8_t>{0x55, 0x55, 0, 0, 0, 0x55, 0x55, 0x55}));

    // Stride mode; and an empty text never stalls the walk.
    Buffer_Standard strided(7, BUFFER_FIXED, 1);
    Val nine = Num(9);
    // A stride of 3 sets the step in place of the alignment, giving positions 0, 3 and 6.
    strided.Fill(0, -1, BUFFER_U8, &nine.v, 3, true);
    EXPECT_EQ(Contents(strided), (std::vector<uint8_t>{9, 0, 0, 9, 0, 0, 9}));
    Val empty = Str("");
    // Empty text has no bytes and no terminator, so a walk that moved on by the value's length
    // would stay at 0 for ever.
    strided.Fill(0, -1, BUFFER_TEXT, &empty.v, -1, true);
    EXPECT_EQ(Contents(strided), std::vector<uint8_t>(7, 0));
}

TEST(BufferObject, CopiesClampGrowAndWrap) {
    Buffer_Standard source(6, BUFFER_FIXED, 1);
    for (int i = 0; i < 6; ++i) source.m_data[i] = uint8_t(i + 1);
    source.m_usedSize = 2;
    // A count of -1 copies the whole size, beyond the used part too.
    Buffer_Standard grow(0, BUFFER_GROW, 1);
    source.CopyTo(0, -1, &grow, 2);
    EXPECT_EQ(Contents(grow), (std::vector<uint8_t>{0, 0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(grow.m_usedSize, 8);
    // A positive count past the used size copies nothing.
    Buffer_Standard fixed(4, BUFFER_FIXED, 1);
    // Bytes 3 and 4 exist in the storage but lie beyond the used size of 2, which limits a
    // positive count.
    source.CopyTo(3, 2, &fixed, 0);
    EXPECT_EQ(fixed.m_usedSize, 0);
    // Into a wrap buffer the bytes run round its end.
    Buffer_Standard wrap(4, BUFFER_WRAP, 1);
    // Six bytes from position 3 of a 4-byte ring: 1 goes to 3, then 2, 3 and 4 to 0, 1 and 2, and
    // 5 and 6 overwrite 1 and 2. The result is the position after the last byte, (3 + 6) mod 4 =
    // 1.
    EXPECT_EQ(Buffer_CopyBytes(&wrap, source.m_data, 6, 0, 6, 3, false, true, false), 1);
    EXPECT_EQ(Contents(wrap), (std::vector<uint8_t>{6, 3, 4, 5}));
    // A non-wrapping destination is cut at its end; an offset past it copies nothing.
    EXPECT_EQ(Buffer_CopyBytes(&fixed, source.m_data, 6, 4, -1, 3, false, false, false), 4);
    EXPECT_EQ(fixed.m_data[3], 5);
    EXPECT_EQ(Buffer_CopyBytes(&fixed, source.m_data, 6, 0, 1, 4, false, false, false), -1);
    uint8_t region[3] = {};
    // With a wrapping source, offset -1 is its last byte, 6, and the copy continues with 1. Four
    // bytes are asked for and the region takes three, so the result is 3.
    EXPECT_EQ(Buffer_CopyRegion(region, 3, source.m_data, 6, -1, 4, 0, false, true), 3);
    EXPECT_EQ(region[0], 6);
    EXPECT_EQ(region[1], 1);
}

TEST(BufferObject, RawBytesAndResize) {
    Buffer_Standard wrap(4, BUFFER_WRAP, 1);
    wrap.m_position = 3;
    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_EQ(wrap.WriteBytes(bytes, 3, 1), 3);
    EXPECT_EQ(Contents(wrap), (std::vector<uint8_t>{2, 3, 0, 1}));
    EXPECT_EQ(wrap.m_position, 2);
    uint8_t back[5] = {};
    wrap.m_position = 3;
    // Five bytes from a ring of four: the read passes the end and gives its first byte a second
    // time.
    EXPECT_EQ(wrap.ReadBytes(back, 5, 1), 5);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 5), (std::vector<uint8_t>{1, 2, 3, 0, 1}));

    Buffer_Standard b(8, BUFFER_FIXED, 1);
    b.m_position = 6;
    // The position 6 would lie outside the new size of 4, so it goes back to 0.
    EXPECT_EQ(b.Resize(4), 0);
    EXPECT_EQ(b.m_position, 0);
    EXPECT_EQ(b.Resize(-5), 0);  // a negative size empties it
    EXPECT_EQ(b.m_size, 0);
}

TEST(BufferObject, PeekAndPokeLeaveThePosition) {
    Buffer_Standard b(4, BUFFER_WRAP, 1);
    Val v = Num(0x0201);
    // The value crosses the end, with its low byte at 3 and its high byte at 0. Peeking at 7 reads
    // the same place, as 7 mod 4 = 3.
    b.Poke(3, BUFFER_U16, &v.v);
    EXPECT_EQ(Contents(b), (std::vector<uint8_t>{2, 0, 0, 1}));
    Val out;
    b.Peek(7, BUFFER_U16, &out.v);
    EXPECT_EQ(out.v.i32, 0x0201);
    EXPECT_EQ(b.m_position, 0);
    Buffer_Standard fixed(4, BUFFER_FIXED, 1);
    Val untouched = Num(42);
    // One byte is left for a two-byte value and a fixed buffer does not wrap, so the 42 stays. The
    // poke below is refused for the same reason and leaves the used size at 0.
    fixed.Peek(3, BUFFER_U16, &untouched.v);
    EXPECT_EQ(untouched.v.real, 42);
    fixed.Poke(3, BUFFER_U16, &v.v);
    EXPECT_EQ(fixed.m_usedSize, 0);
    // A buffer without storage answers nothing.
    Buffer_Standard empty;
    empty.Peek(0, BUFFER_STRING, &untouched.v);
    EXPECT_EQ(untouched.v.real, 42);
}

}  // namespace
