// Streams a sound library decodes itself, opened through the engine's table for libraries: their
// frames play through the stream channels as the engine's own streams' do, with the same loops,
// loop counts and seeks; a decoder that fails is named and its stream ends; its source is released
// once, after its last decoding closed; a table the engine cannot use is refused.
#include "SoundTestSupport.h"

#include <algorithm>
#include <functional>

#include "Audio_Buffers.h"
#include "Audio_ExtensionHost.h"

namespace {

constexpr int kRampRate = 22050;

// A decoder of a ramp: frame n of the stream is the value n (mod 32768) on every channel.
struct Ramp {
    int64_t frames = 10000;
    int32_t channels = 1;
    bool failOpen = false, failRead = false;
    int opens = 0, closes = 0, releases = 0;
    std::vector<int64_t> seeks;
};
struct RampDecoding {
    Ramp* ramp;
    int64_t at = 0;
};

AudioStreamDecoder Decoder(Ramp* ramp) {
    AudioStreamDecoder d{};
    d.name = "ramp";
    d.rate = kRampRate;
    d.channels = ramp->channels;
    d.frames = ramp->frames;
    d.source = ramp;
    d.open = [](void* source) -> void* {
        auto* r = static_cast<Ramp*>(source);
        if (r->failOpen) return nullptr;
        ++r->opens;
        return new RampDecoding{r};
    };
    d.read = [](void* decoding, int16_t* out, int32_t frames) -> int32_t {
        auto* k = static_cast<RampDecoding*>(decoding);
        if (k->ramp->failRead) return -1;
        const int32_t got = int32_t(std::min<int64_t>(frames, k->ramp->frames - k->at));
        for (int32_t i = 0; i < got; ++i)
            for (int32_t c = 0; c < k->ramp->channels; ++c) out[i * k->ramp->channels + c] = int16_t((k->at + i) % 32768);
        k->at += got;
        return got;
    };
    d.seek = [](void* decoding, int64_t frame) -> int64_t {
        auto* k = static_cast<RampDecoding*>(decoding);
        k->ramp->seeks.push_back(frame);
        return k->at = std::clamp<int64_t>(frame, 0, k->ramp->frames);
    };
    d.close = [](void* decoding) {
        auto* k = static_cast<RampDecoding*>(decoding);
        ++k->ramp->closes;
        delete k;
    };
    d.release = [](void* source) { ++static_cast<Ramp*>(source)->releases; };
    return d;
}

class DecodedStreams : public soundtest::SoundSystemTest {
protected:
    void SetUp() override {
        SoundSystemTest::SetUp();
        // The stream channels are served on the main thread, a service a frame.
        Ogg_SetThreadsRefused(true);
        OggThreadPollingMode = false;
    }
    int32_t Open() {
        const AudioStreamDecoder d = Decoder(&ramp);
        return host->openDecodedStream(&d);
    }
    SOggChannel* ChannelOf(int32_t voice) { return COggAudio_FindChannel(Audio_FindVoice(voice)->sourceSlot); }
    // Each frame of the half the list describes is the stream frame the list says it is.
    static bool HalfHoldsItsFrames(const SOggChannel& c, int half, const OggPositionList& list, int64_t frames) {
        const auto* pcm = reinterpret_cast<const int16_t*>(c.halves[half]);
        for (size_t k = 0; k < list.size(); ++k) {
            const int64_t end = k + 1 < list.size() ? list[k + 1].first : frames;
            for (int64_t i = list[k].first; i < end; ++i)
                if (pcm[i] != int16_t((list[k].second + i - list[k].first) % 32768)) return false;
        }
        return true;
    }

    const AudioExtensionHost* host = Audio_ExtensionHost();
    Ramp ramp;  // outlives the sound system, whose shut-down releases it
};

// Without loop points a looping stream wraps from its end to its start; each half holds the
// decoder's frames at the stream positions it records.
TEST_F(DecodedStreams, TheDecodersFramesPlayAndWrapFromTheEndToTheStart) {
    const int32_t sound = Open();
    ASSERT_GE(sound, 0);
    EXPECT_NEAR(Audio_GetLength(sound), 10000.0 / kRampRate, 1e-6);
    const int32_t voice = host->playCounted(sound, -1);
    ASSERT_GT(voice, 0);
    Frame();
    const SOggChannel* c = ChannelOf(voice);
    ASSERT_EQ(c->state, 4);
    EXPECT_EQ(c->total, 10000);
    ASSERT_EQ(c->bufferPositions.size(), 2u);
    EXPECT_EQ(c->bufferPositions[0], (OggPositionList{{0, 0}}));
    EXPECT_EQ(c->bufferPositions[1], (OggPositionList{{0, 8192}, {1808, 0}}));
    EXPECT_TRUE(HalfHoldsItsFrames(*c, 0, c->bufferPositions[0], 8192));
    EXPECT_TRUE(HalfHoldsItsFrames(*c, 1, c->bufferPositions[1], 8192));
    EXPECT_EQ(ramp.seeks, (std::vector<int64_t>{0}));
    EXPECT_EQ(SourceOf(voice)->state, uint32_t(AL_PLAYING));
}

// A stream thread's channels hold PCM only once they play: the one playing has its halves, the
// channel beside it on the same thread none.
TEST_F(DecodedStreams, OnlyAChannelThatPlaysHoldsItsHalves) {
    const int32_t sound = Open();
    ASSERT_GE(sound, 0);
    const int32_t voice = host->playCounted(sound, -1);
    ASSERT_GT(voice, 0);
    Frame();
    const int32_t slot = Audio_FindVoice(voice)->sourceSlot;
    const COggAudio& streams = Audio_OggManager();
    ASSERT_GT(streams.threadCount, 0);
    const int32_t besideSlot = slot + streams.threadCount < streams.channelCount ? slot + streams.threadCount : slot - streams.threadCount;
    ASSERT_GE(besideSlot, 0);
    const SOggChannel* playing = ChannelOf(voice);
    const SOggChannel* beside = COggAudio_FindChannel(besideSlot);
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(beside, nullptr);
    ASSERT_NE(beside, playing);
    EXPECT_NE(playing->halves[0], nullptr);
    EXPECT_NE(playing->halves[1], nullptr);
    EXPECT_EQ(beside->pcmMemory, nullptr);
    EXPECT_EQ(beside->halves[0], nullptr);
}

// Loop points in seconds and a loop count, as the sound library gives them: that many returns
// from the loop end to the loop start, then on past the end, as for the engine's own streams.
TEST_F(DecodedStreams, LoopPointsAndCountsReturnAsTheEnginesStreamsDo) {
    const struct {
        int32_t count;
        OggPositionList jumps;
        bool stillLooping;
    } cases[] = {
        {2, {{0, 0}, {3000, 1000}, {5000, 1000}}, false},
        {0, {{0, 0}}, false},
        {-1, {{0, 0}, {3000, 1000}, {5000, 1000}, {7000, 1000}}, true},
    };
    ramp.frames = 20000;
    const int32_t sound = Open();
    ASSERT_GE(sound, 0);
    host->setLoopPoints(sound, 1000.0 / kRampRate, 3000.0 / kRampRate);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.count);
        const int32_t voice = host->playCounted(sound, k.count);
        ASSERT_GT(voice, 0);
        Frame();
        const SOggChannel* c = ChannelOf(voice);
        ASSERT_FALSE(c->bufferPositions.empty());
        EXPECT_EQ(c->bufferPositions[0], k.jumps);
        EXPECT_TRUE(HalfHoldsItsFrames(*c, 0, c->bufferPositions[0], 8192));
        EXPECT_EQ(c->state, k.stillLooping ? 4 : 3);
        host->stop(voice);
        Frame();
    }
}

// A seek moves the decoding to that frame and the halves refill from it; a start past the end
// plays nothing.
TEST_F(DecodedStreams, ASeekRefillsFromItsFrameAndAStartPastTheEndPlaysNothing) {
    ramp.frames = 44100;
    const int32_t sound = Open();
    const int32_t voice = host->play(sound, 0);
    Frame();
    Audio_SetTrackPosition(voice, 1.0f);
    Frame();
    const SOggChannel* c = ChannelOf(voice);
    ASSERT_FALSE(c->bufferPositions.empty());
    EXPECT_EQ(c->bufferPositions[0][0], (std::pair<int64_t, int64_t>{0, 22050}));
    EXPECT_TRUE(HalfHoldsItsFrames(*c, 0, c->bufferPositions[0], 8192));
    EXPECT_EQ(ramp.seeks.back(), 22050);
    SoundPlayParams p;
    p.sound = sound, p.offset = 10.0f;
    const int32_t late = Audio_PlaySound(p);
    AudioVoice* v = Audio_FindVoice(late);
    Frame(2);
    EXPECT_FALSE(v->active);
}

// A decoder that cannot open or read is named on the console, and its stream ends.
TEST_F(DecodedStreams, AFailingDecoderIsNamedAndItsStreamEnds) {
    const struct {
        const char* name;
        bool failOpen, failRead;
        const char* said;
    } cases[] = {
        {"open", true, false, "Could not open the decoded stream ramp"},
        {"read", false, true, "The decoded stream ramp failed to read (-1)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ramp.failOpen = k.failOpen, ramp.failRead = k.failRead;
        const int32_t sound = Open();
        testing::internal::CaptureStdout();
        const int32_t voice = host->play(sound, 1);
        Frame(3);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(k.said), std::string::npos) << out;
        EXPECT_FALSE(host->isPlaying(voice));
        EXPECT_EQ(ramp.opens, ramp.closes);
    }
}

// Destroyed while it plays, the stream keeps its source until the playback let go; then it is
// released once. A stream the game never destroyed is released when the audio shuts down.
TEST_F(DecodedStreams, TheSourceIsReleasedOnceAfterItsLastDecodingClosed) {
    const int32_t sound = Open();
    const int32_t voice = host->playCounted(sound, -1);
    Frame();
    ASSERT_EQ(ramp.opens, 1);
    host->closeStream(sound);
    EXPECT_EQ(ramp.releases, 0);
    for (int k = 0; k < 5 && ramp.releases == 0; ++k) Frame();
    EXPECT_FALSE(host->isPlaying(voice));
    EXPECT_EQ(ramp.closes, 1);
    EXPECT_EQ(ramp.releases, 1);
    Ramp kept;
    const AudioStreamDecoder d = Decoder(&kept);
    ASSERT_GE(host->openDecodedStream(&d), 0);
    Audio_Release();
    EXPECT_EQ(kept.releases, 1);
    EXPECT_EQ(ramp.releases, 1);
    Audio_Init();  // for the fixture's own shut-down
}

TEST_F(DecodedStreams, ATableTheEngineCannotUseIsRefusedAndNotReleased) {
    const struct {
        const char* name;
        std::function<void(AudioStreamDecoder&)> change;
    } cases[] = {
        {"a rate below 8000", [](AudioStreamDecoder& d) { d.rate = 4000; }},
        {"a rate above 192000", [](AudioStreamDecoder& d) { d.rate = 384000; }},
        {"three channels", [](AudioStreamDecoder& d) { d.channels = 3; }},
        {"no frames", [](AudioStreamDecoder& d) { d.frames = 0; }},
        {"no read", [](AudioStreamDecoder& d) { d.read = nullptr; }},
        {"no seek", [](AudioStreamDecoder& d) { d.seek = nullptr; }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        AudioStreamDecoder d = Decoder(&ramp);
        k.change(d);
        EXPECT_EQ(host->openDecodedStream(&d), -1);
    }
    EXPECT_EQ(host->openDecodedStream(nullptr), -1);
    Audio_Release();
    EXPECT_EQ(ramp.releases, 0);
    Audio_Init();
}

}  // namespace
