/*
 * Feeds WAV files built in memory to WAV_CreateBuffer and looks at the buffer id it returns, where
 * 0 means refused. The files come from datafile::make_wav, which turns a WavLayout and raw samples
 * into bytes; the tests vary the layout, reorder the chunks or damage the bytes afterwards. An
 * accepted buffer is looked up in the current context, so the sound system has to be up, which the
 * fixture's base takes care of.
 */
#include "SoundTestSupport.h"

#include <random>

#include "WAV_Data.h"

namespace {
using datafile::WavLayout;
using soundtest::Pcm16;

class WavData : public soundtest::SoundSystemTest {};

TEST_F(WavData, AcceptsIntegerPcmOfOneOrTwoChannelsAndRefusesTheRest) {
    const std::vector<uint8_t> list = {'I', 'N', 'F', 'O', 'x'};  // odd size: a pad byte follows
    struct Case {
        const char* what;
        WavLayout layout;
        bool accepted;
        uint32_t format;
    };
    auto layout = [](uint16_t tag, uint16_t channels, uint16_t bits, uint32_t fmtSize = 16) {
        WavLayout s;
        s.format_tag = tag, s.channels = channels, s.bits = bits, s.fmt_size = fmtSize;
        return s;
    };
    WavLayout withList = layout(1, 1, 16);
    withList.extra_chunks.push_back({"LIST", list});
    WavLayout dataFirst = layout(1, 1, 16);
    dataFirst.data_before_fmt = true;
    const Case cases[] = {
        {"8-bit mono", layout(1, 1, 8), true, AL_FORMAT_MONO8},
        {"16-bit mono", layout(1, 1, 16), true, AL_FORMAT_MONO16},
        {"8-bit stereo", layout(1, 2, 8), true, AL_FORMAT_STEREO8},
        {"16-bit stereo", layout(1, 2, 16), true, AL_FORMAT_STEREO16},
        {"fmt of 18 bytes", layout(1, 2, 16, 18), true, AL_FORMAT_STEREO16},
        {"fmt of 40 bytes", layout(1, 1, 16, 40), true, AL_FORMAT_MONO16},
        {"odd LIST before data", withList, true, AL_FORMAT_MONO16},
        {"data before fmt", dataFirst, false, 0},
        {"float samples", layout(3, 1, 32), false, 0},
        {"extensible", layout(0xFFFE, 2, 16), false, 0},
        {"24-bit", layout(1, 2, 24), false, 0},
        {"six channels", layout(1, 6, 16), false, 0},
        {"short fmt", layout(1, 1, 16, 14), false, 0},
    };
    // 96 samples of 2 bytes are 192 bytes, a whole number of frames in all the layouts above (for
    // example 32 frames of 24-bit stereo), so no case can be refused for a partial frame.
    const std::vector<uint8_t> samples = Pcm16(96);
    for (const Case& c : cases) {
        const std::vector<uint8_t> wav = datafile::make_wav(c.layout, samples);
        const uint32_t buffer = WAV_CreateBuffer(wav.data(), uint32_t(wav.size()));
        EXPECT_EQ(buffer != 0, c.accepted) << c.what;
        if (!buffer) continue;
        ALBuffer* b = QBOpenAL_FindBuffer(alcGetCurrentContext(), buffer);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->format, c.format) << c.what;
        EXPECT_EQ(b->size, int32_t(samples.size())) << c.what;
        // No case sets a rate, so this is the default of WavLayout.
        EXPECT_EQ(b->frequency, 44100) << c.what;
    }
}

TEST_F(WavData, AListChunkBeforeTheFormatIsSkipped) {
    // Built by hand from the writer's output: move the LIST chunk in front of "fmt ".
    WavLayout s;
    s.extra_chunks.push_back({"LIST", {1, 2, 3, 4}});
    std::vector<uint8_t> wav = datafile::make_wav(s, Pcm16(10));
    // The first 12 bytes are the RIFF header. "fmt " takes 8 + 16 bytes up to 36, and LIST takes 8
    // + 4 up to 48. Only the order changes, so the size in the header still holds.
    std::vector<uint8_t> moved(wav.begin(), wav.begin() + 12);
    moved.insert(moved.end(), wav.begin() + 36, wav.begin() + 48);  // LIST
    moved.insert(moved.end(), wav.begin() + 12, wav.begin() + 36);  // fmt
    moved.insert(moved.end(), wav.begin() + 48, wav.end());
    EXPECT_NE(WAV_CreateBuffer(moved.data(), uint32_t(moved.size())), 0u);
}

TEST_F(WavData, CutOrDamagedFilesFailWithoutReadingPastTheData) {
    const std::vector<uint8_t> wav = datafile::make_wav(WavLayout{}, Pcm16(64));
    // 44 bytes are the headers up to the first sample: 12 + 24 + 8. A file that ends anywhere
    // inside them must give no buffer.
    for (size_t n = 0; n < 44; ++n) {
        std::vector<uint8_t> cut(wav.begin(), wav.begin() + long(n));  // exactly n bytes on the heap
        EXPECT_EQ(WAV_CreateBuffer(cut.data(), uint32_t(cut.size())), 0u) << n << " bytes";
    }
    std::vector<uint8_t> bad = wav;
    // Breaks the "RIFF" mark at the start; byte 8 further down is the first letter of "WAVE".
    bad[0] = 'X';
    EXPECT_EQ(WAV_CreateBuffer(bad.data(), uint32_t(bad.size())), 0u);
    bad = wav;
    bad[8] = 'X';
    EXPECT_EQ(WAV_CreateBuffer(bad.data(), uint32_t(bad.size())), 0u);
    // The fixed seed gives the same 2000 damaged files on every run, so a failure can be repeated.
    std::mt19937 random(43);
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> m = wav;
        for (int k = 0; k < 4; ++k) m[random() % m.size()] = uint8_t(random());
        // The + 1 lets the full length come up too, so some files are damaged but not cut.
        m.resize(random() % (m.size() + 1));
        // The result is ignored, since a file with a few changed sample bytes is still valid. The
        // point is to get through the call without a crash.
        WAV_CreateBuffer(m.data(), uint32_t(m.size()));
    }
    alGetError();
}

}  // namespace
