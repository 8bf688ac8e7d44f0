// Random and mutated bytes through inflation, base64 decoding, file loads and buffer operations:
// each gives a result or nothing, never a crash or a hang.
#include "Buffer_Digest.h"
#include "IBuffer.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "../code/TestValues.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <random>

namespace {

// Gives a valid zlib stream of n random bytes from 0 to 3. compressBound is the worst case, so
// compress2 has room enough; it then puts the real length in place of the bound, and the vector is
// cut to it.
std::vector<uint8_t> Compressed(size_t n, std::mt19937& rng) {
    std::vector<uint8_t> plain(n);
    for (auto& b : plain) b = uint8_t(rng() % 4);  // compressible
    uLongf length = compressBound(uLong(n));
    std::vector<uint8_t> out(length);
    compress2(out.data(), &length, plain.data(), uLong(n), Z_DEFAULT_COMPRESSION);
    out.resize(length);
    return out;
}

TEST(BufferFuzz, MutatedAndRandomInflateInput) {
    // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> bytes = Compressed(1 + rng() % 5000, rng);
        switch (round % 4) {
            // The remainder is below the current size, so at least one byte is lost and the result
            // may be empty.
            case 0: bytes.resize(rng() % bytes.size()); break;  // cut
            // The mask runs from 1 to 255 and is never 0, so the chosen byte really changes.
            case 1: bytes[rng() % bytes.size()] ^= uint8_t(1 + rng() % 255); break;  // flipped
            case 2: for (auto& b : bytes) b = uint8_t(rng()); break;  // noise
            default: break;  // intact
        }
        Buffer_Standard b(int32_t(bytes.size()), BUFFER_FIXED, 1);
        // An empty vector may have a null data pointer, which memcpy must not be given even for 0
        // bytes.
        if (!bytes.empty()) std::memcpy(b.m_data, bytes.data(), bytes.size());
        b.m_usedSize = b.m_size;
        // Starts at -1 so that the check for 0 shows that a failed call sets the length itself.
        int32_t length = -1;
        uint8_t* out = b.Decompress(&length);
        // Just the intact rounds must succeed. A changed stream may go either way, as long as a
        // null result comes with length 0.
        if (round % 4 == 3) {
            ASSERT_NE(out, nullptr);
        }
        if (!out) {
            EXPECT_EQ(length, 0);
        }
        // The output belongs to the caller and goes back to the memory manager, not to delete or
        // free.
        MemoryManager_Free(out);
    }
}

TEST(BufferFuzz, RandomBase64Text) {
    std::mt19937 rng(99);
    // Mixes base64 characters, padding, white space, signs outside the standard alphabet and two
    // bytes above 127, which are negative where char is signed. The -1 below leaves out the
    // closing zero, which would cut the text short.
    const char alphabet[] = "ABCxyz019+/=\n -_*\xc3\xa9";
    for (int round = 0; round < 2000; ++round) {
        std::string text(rng() % 40, ' ');
        for (char& c : text) c = alphabet[rng() % (sizeof alphabet - 1)];
        const int32_t length = Base64_DecodedLength(text.c_str());
        if (length > 0) {
            // One byte more than the decoder is told about. If it is no longer 0xEE, the decoder
            // has written past its capacity.
            std::vector<uint8_t> out(size_t(length) + 1, 0xEE);
            ASSERT_LE(Base64_Decode(text.c_str(), length, out.data(), false), length);
            ASSERT_EQ(out[size_t(length)], 0xEE);
        }
        Buffer_Standard grow(0, BUFFER_GROW, 1);
        grow.Base64Decode(text.c_str(), int32_t(rng() % 8) - 4, -1);
        // Sizes 0 to 3 include a ring without bytes, where taking an offset modulo the size would
        // divide by zero. Offsets from -8 to 7 go round such small rings more than once in either
        // direction.
        Buffer_Standard wrap(int32_t(rng() % 4), BUFFER_WRAP, 1);
        wrap.Base64Decode(text.c_str(), int32_t(rng() % 16) - 8, int32_t(rng() % 10) - 2);
    }
}

TEST(BufferFuzz, RandomFilesAndRangesThroughLoad) {
    // Static, because the captureless lambda can reach only variables of static storage, and the
    // reference it returns must stay valid during each Load.
    static std::string area;
    area = (std::filesystem::temp_directory_path() / ("tolvane-buffer-fuzz-" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::create_directories(area);
    LoadSave_SetDirectories(nullptr, []() -> const std::string& { return area; });
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        std::string bytes(rng() % 64, '\0');
        for (char& c : bytes) c = char(rng());
        // Writes over the same file in each round; the temporary stream is closed before Load
        // opens it.
        std::ofstream(area + "f.bin", std::ios::binary) << bytes;
        const uint32_t types[] = {BUFFER_FIXED, BUFFER_GROW, BUFFER_WRAP, BUFFER_VBUFFER};
        Buffer_Standard b(int32_t(rng() % 16), types[rng() % 4], 1 << (rng() % 4));
        auto any = [&] { return int32_t(rng() % 200) - 100; };
        // File offset, length and buffer offset each run from -100 to 99 against a file of at most
        // 63 bytes. A range that misses the file or the buffer still counts as a successful load;
        // what must hold is that the used size stays within the size.
        ASSERT_TRUE(b.Load("f.bin", any(), any(), any()));
        ASSERT_LE(b.m_usedSize, b.m_size);
    }
    LoadSave_SetDirectories(nullptr, nullptr);
    std::filesystem::remove_all(area);
}

TEST(BufferFuzz, RandomOperationsStayInsideTheBuffer) {
    std::mt19937 rng(42);
    for (int round = 0; round < 300; ++round) {
        const uint32_t type = rng() % 5;
        const int32_t size = int32_t(rng() % 24);
        // The fast type has a class of its own, so the type decides which one is built. Fast
        // buffers get alignment 1, the others 1, 2, 4, 8 or 16.
        std::unique_ptr<IBuffer> b(type == BUFFER_FAST ? static_cast<IBuffer*>(new Buffer_Fast(size, type, 1))
                                                       : new Buffer_Standard(size, type, 1 << (rng() % 5)));
        Buffer_Standard other(int32_t(rng() % 16), rng() % 3, 1);
        auto any = [&] { return int32_t(rng() % 80) - 40; };
        for (int step = 0; step < 60; ++step) {
            const int32_t valueType = int32_t(rng() % 15);
            // Dividing by 7 gives fractions of either sign up to about 306 million, too large for
            // the narrow integer types.
            Val number = Num(double(int32_t(rng())) / 7);
            Val text = Str("wxyz");
            // The two text types get a string value, the other codes a number.
            const Val& v = valueType == BUFFER_STRING || valueType == BUFFER_TEXT ? text : number;
            Val out;
            switch (rng() % 12) {
                case 0: b->Write(valueType, &v.v); break;
                case 1: RValue_Free(&out.v); b->Read(valueType, &out.v); break;
                case 2: b->Seek(int32_t(rng() % 4), any()); break;
                case 3: b->Peek(any(), valueType, &out.v); break;
                case 4: b->Poke(any(), valueType, &v.v); break;
                case 5: b->Fill(any(), any(), valueType, &v.v, int32_t(rng() % 4) - 1, rng() % 2); break;
                case 6: b->CopyTo(any(), any(), &other, any()); break;
                // Copies run in both directions, so the random buffer is tried as source and as
                // destination.
                case 7: other.CopyTo(any(), any(), b.get(), any()); break;
                case 8: b->MD5(&out.v, any(), any()); b->SHA1(&out.v, any(), any()); b->CRC32(&out.v, any(), any()); break;
                case 9: b->Base64Encode(&out.v, any(), any()); break;
                // Counts reach 47 at most, so both calls stay within the 48 bytes of raw.
                case 10: { uint8_t raw[48]; b->WriteBytes(raw, int32_t(rng() % 48), 1); b->ReadBytes(raw, int32_t(rng() % 48), 1); break; }
                // A resize comes in about one step of 48, so a buffer usually goes through many
                // operations at one size before it changes.
                default: if (rng() % 4 == 0) b->Resize(int32_t(rng() % 32)); break;
            }
            // The used size has to lie between 0 and the size after each step, whatever the
            // operation did or refused. Checking here, inside the step loop, ties a failure to the
            // operation that caused it.
            ASSERT_LE(b->m_usedSize, b->m_size);
            ASSERT_GE(b->m_usedSize, 0);
        }
    }
}

}  // namespace
