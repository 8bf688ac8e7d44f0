// MD5, SHA-1 and base64 against the published vectors and the decoder's stopping rules; the
// buffer digests over wrapped ranges.
#include "Buffer_Digest.h"
#include "IBuffer.h"
#include "../code/TestValues.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Each snprintf writes two digits and a terminator, and the next one overwrites that terminator.
// The last falls on index 32, hence 33 characters.
std::string Md5Hex(const std::string& text) {
    MD5State s;
    MD5_Init(&s);
    MD5_Update(&s, text.data(), text.size());
    MD5_Final(&s);
    char hex[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", s.digest[i]);
    return hex;
}

// The result is read as five 32-bit words. Printing them as numbers puts the highest byte first,
// which is SHA-1's own order, so no bytes are swapped.
std::string Sha1Hex(const std::string& text) {
    SHA1State s;
    SHA1_Init(&s);
    SHA1_Update(&s, text.data(), text.size());
    EXPECT_TRUE(SHA1_Final(&s));
    char hex[41];
    for (int i = 0; i < 5; ++i) std::snprintf(hex + 8 * i, 9, "%08x", s.chain[i]);
    return hex;
}

TEST(Digests, PublishedVectors) {
    const std::string million(1000000, 'a');
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    // The 56-letter text matters for padding: with the marker byte and the 8-byte length it needs
    // 65 bytes, one more than a 64-byte block, so a second block is used. The million letters fill
    // exactly 15625 blocks before any padding.
    struct Case {
        std::string in, md5, sha1;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {fox, "9e107d9d372bb6826bd81d3542a419d6", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {million, "7707d6ae4e027c70eea2a935c2296f21", "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) {
        // Cut to 20 characters, or a failure would print a million letters.
        SCOPED_TRACE(c.in.substr(0, 20));
        EXPECT_EQ(Md5Hex(c.in), c.md5);
        EXPECT_EQ(Sha1Hex(c.in), c.sha1);
    }
    // Fed in odd pieces, the digest is the same.
    MD5State s;
    MD5_Init(&s);
    // The 43 bytes go in as six pieces of 7 and a last one of 1, so the state has to keep a partly
    // filled block between calls.
    for (size_t at = 0; at < fox.size(); at += 7) MD5_Update(&s, fox.data() + at, std::min<size_t>(7, fox.size() - at));
    MD5_Final(&s);
    EXPECT_EQ(s.digest[0], 0x9e);
    EXPECT_EQ(s.digest[15], 0xd6);
}

TEST(Digests, Sha1FedAfterFinalIsCorrupted) {
    SHA1State s;
    SHA1_Init(&s);
    SHA1_Update(&s, "abc", 3);
    ASSERT_TRUE(SHA1_Final(&s));
    EXPECT_TRUE(SHA1_Final(&s));  // computed: true at once
    // Feeding a finished state marks it corrupted, and the failure shows up in the next
    // SHA1_Final, not here.
    SHA1_Update(&s, "d", 1);
    EXPECT_FALSE(SHA1_Final(&s));
}

// The length SHA-1 pads with is 64 bits: the byte that would make it 2^64 bits corrupts the state.
// The count starts near the end, as no test can feed 2^61 bytes.
TEST(Digests, Sha1PastTwoToTheSixtyFourBitsIsCorrupted) {
    SHA1State s;
    SHA1_Init(&s);
    // 2^61 bytes are 2^64 bits. Two bytes bring the count to 2^61 - 1, whose bit length still fits
    // in 64 bits; the third reaches 2^61 and does not.
    s.bytes = (uint64_t(1) << 61) - 3;
    SHA1_Update(&s, "ab", 2);
    EXPECT_FALSE(s.corrupted);
    SHA1_Update(&s, "c", 1);
    EXPECT_FALSE(SHA1_Final(&s));
}

TEST(Base64, EncodingAndDecodedLengths) {
    struct Case {
        // The last row has a zero byte inside, so its length is given and the encoder must go by
        // the count, not by a terminator.
        std::string bytes, text;
    } cases[] = {{"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {std::string("\xff\xfe\x00", 3), "//4A"}};
    for (const Case& c : cases) {
        char out[16];
        Base64_Encode(c.bytes.data(), int32_t(c.bytes.size()), out, sizeof out - 1);
        EXPECT_EQ(std::string(out), c.text);
    }
    struct Length {
        const char* text;
        // Computed from the text's length less its padding: six characters without padding give 4.
        // Empty text gives -3, so a caller has to test for a positive length before allocating.
        int32_t length;
    } lengths[] = {{"YWJj", 3}, {"YWI=", 2}, {"YQ==", 1}, {"YWJjZA", 4}, {"", -3}};
    for (const Length& l : lengths) EXPECT_EQ(Base64_DecodedLength(l.text), l.length) << l.text;
    // A capacity too small for the text raises the error and writes nothing past it.
    char small[5];
    std::memset(small, 'x', sizeof small);
    // Four bytes encode to 8 characters, twice the stated capacity. The x at index 4, just past
    // it, must survive.
    const std::string message = ReportOf([&] { Base64_Encode("abcd", 4, small, 4); });
    EXPECT_EQ(message,
              "base64_encode:: error too small a buffer passed in to base64_encode, encoded size 8, buffer size 4\n");
    EXPECT_EQ(small[4], 'x');
}

TEST(Base64, DecodingStopsAndRespectsTheCapacity) {
    uint8_t out[8];
    std::memset(out, 0xEE, sizeof out);
    // The space ends the decoding, so ZA after it is ignored and three bytes come out.
    EXPECT_EQ(Base64_Decode("YWJj ZA", 8, out, false), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "abc");
    std::memset(out, 0xEE, sizeof out);
    // The capacity is exactly the four decoded bytes. The 0xEE behind them shows that no
    // terminator is added when the last argument is false.
    EXPECT_EQ(Base64_Decode("YWJjZA==", 4, out, false), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "abcd");
    EXPECT_EQ(out[4], 0xEE);
    std::memset(out, 0xEE, sizeof out);
    // With the last argument true, one byte of the capacity goes to a terminator: three bytes are
    // decoded and the fourth is 0.
    EXPECT_EQ(Base64_Decode("YWJjZA==", 4, out, true), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), std::string("abc\0", 4));
    EXPECT_EQ(out[4], 0xEE);
    EXPECT_EQ(Base64_Decode("Y", 8, out, false), 0);  // a single leftover character gives nothing
}

// Takes the digest as a member pointer so that MD5 and SHA1 share one helper.
std::string Digest(void (IBuffer::*digest)(RValue*, int32_t, int32_t), IBuffer& b, int32_t offset, int32_t count) {
    Val out;
    (b.*digest)(&out.v, offset, count);
    return TextOf(&out.v);
}

TEST(BufferDigests, AbcAndWrappedRanges) {
    Buffer_Standard abc(3, BUFFER_FIXED, 1);
    std::memcpy(abc.m_data, "abc", 3);
    EXPECT_EQ(Digest(&IBuffer::MD5, abc, 0, -1), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Digest(&IBuffer::SHA1, abc, 0, -1), "a9993e364706816aba3e25717850c26c9cd0d89d");
    Val crc;
    abc.CRC32(&crc.v, 0, -1);
    EXPECT_EQ(crc.v.real, 3403398717.0);

    Buffer_Standard wrap(8, BUFFER_WRAP, 1);
    std::memcpy(wrap.m_data, "ABCDEFGH", 8);
    // From offset 6 the range takes G and H, then goes on at the start with A and B.
    EXPECT_EQ(Digest(&IBuffer::MD5, wrap, 6, 4), Md5Hex("GHAB"));
    // Sixteen bytes go twice round the 8-byte ring. Below, offset -2 counts from the end and means
    // 6 again.
    EXPECT_EQ(Digest(&IBuffer::MD5, wrap, 6, 16), Md5Hex("GHABCDEFGHABCDEF"));
    EXPECT_EQ(Digest(&IBuffer::SHA1, wrap, -2, 4), Sha1Hex("GHAB"));
    Val wrapped, joined;
    wrap.CRC32(&wrapped.v, 6, 4);
    // The same four letters laid out in a row: a range that wraps has to give the CRC of the
    // joined bytes.
    Buffer_Standard plain(4, BUFFER_FIXED, 1);
    std::memcpy(plain.m_data, "GHAB", 4);
    plain.CRC32(&joined.v, 0, -1);
    EXPECT_EQ(wrapped.v.real, joined.v.real);
    // Non-wrapping buffers clamp the range.
    EXPECT_EQ(Digest(&IBuffer::MD5, plain, 2, 100), Md5Hex("AB"));

    // Empty buffers: MD5 leaves the value, SHA-1 and CRC-32 digest no bytes.
    Buffer_Standard empty(0, BUFFER_FIXED, 1);
    // The 5 is a marker: it survives because MD5 of an empty buffer sets no result.
    Val untouched = Num(5);
    empty.MD5(&untouched.v, 0, -1);
    EXPECT_EQ(untouched.v.real, 5);
    EXPECT_EQ(Digest(&IBuffer::SHA1, empty, 0, -1), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    Val none;
    empty.CRC32(&none.v, 0, -1);
    // The register starts at 0xFFFFFFFF and is not inverted at the end, so with no bytes fed the
    // start value itself comes out.
    EXPECT_EQ(none.v.real, 4294967295.0);
}

TEST(BufferBase64, EncodeTheUsedPartAndDecodeIntoTheBuffer) {
    Buffer_Standard b(10, BUFFER_GROW, 1);
    std::memcpy(b.m_data, "abcd", 4);
    // memcpy does not move the used size, and -1 encodes the used part: four bytes here, not the
    // ten of the storage.
    b.m_usedSize = 4;
    Val text;
    b.Base64Encode(&text.v, 0, -1);
    EXPECT_EQ(TextOf(&text.v), "YWJjZA==");
    b.Base64Encode(&text.v, 1, 2);
    EXPECT_EQ(TextOf(&text.v), "YmM=");

    Buffer_Standard empty;
    // Starts without storage, and the decoding makes exactly the four bytes it needs.
    ASSERT_TRUE(empty.Base64Decode("YWJjZA==", 0, -1));
    EXPECT_EQ(empty.m_size, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(empty.m_data), 4), "abcd");
    EXPECT_FALSE(empty.Base64Decode("", 0, -1));
    Buffer_Standard wrap(3, BUFFER_WRAP, 1);
    // From offset 2 the letter a takes the last byte, and b and c continue at 0 and 1.
    ASSERT_TRUE(wrap.Base64Decode("YWJj", 2, -1));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(wrap.m_data), 3), "bca");
}

}  // namespace
