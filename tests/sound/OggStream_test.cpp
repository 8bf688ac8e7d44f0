#include "SoundTestSupport.h"

#include <chrono>
#include <thread>

namespace {
using datafile::SoundEntry;
using soundtest::GameSounds;

constexpr int kRate = 22050;

class OggStreams : public soundtest::SoundSystemTest {
protected:
    // Sound 0: decoded while playing (flags 102) from `frames` of mono Ogg data; sound 1: the
    // same decoded whole when loaded (flags 103).
    void LoadOgg(long frames, int channels = 1, std::vector<uint8_t>* data = nullptr) {
        GameSounds game;
        game.sounds = {SoundEntry{"music.ogg", 102, 1.0f, 0, 0}, SoundEntry{"whole.ogg", 103, 1.0f, 0, 1}};
        std::vector<uint8_t> ogg = data ? *data : soundtest::MakeOgg(channels, kRate, frames);
        game.blocks = {ogg, ogg};
        testing::internal::CaptureStdout();
        Load(game);
        decodeLog = testing::internal::GetCapturedStdout();
    }
    void Polled() {
        Ogg_SetThreadsRefused(true);
        OggThreadPollingMode = false;
    }
    // Plays on voice slot `slot` by filling the slots before it with uncompressed-free voices.
    int32_t PlayManaged(bool loop = false) { return Play(0, 0.0, loop); }
    SOggChannel* ChannelOf(int32_t instance) { return COggAudio_FindChannel(Audio_FindVoice(instance)->sourceSlot); }
    // Sound 0 looping from frame `start` to frame `end`, given as seconds (frames / rate) as the
    // game gives them, after one frame of the stream.
    int32_t PlayLoopOfFrames(int64_t start, int64_t end) {
        Audio_SetLoopStart(0, 0);
        Audio_SetLoopEnd(0, double(end) / kRate);
        Audio_SetLoopStart(0, double(start) / kRate);
        const int32_t i = PlayManaged(true);
        Frame();
        return i;
    }
    std::string decodeLog;
};

TEST(OggErrors, EveryDecoderCodeHasItsText) {
    const struct { int32_t code; const char* start; } cases[] = {
        {-1, "The call returned a 'false' status."}, {-3, "There was an interruption in the data"},
        {-128, "A read from media returned an error."}, {-129, "Internal logic fault;"},
        {-130, "The bitstream makes use of a feature"}, {-131, "Invalid argument value."},
        {-132, "Bitstream/page/packet is not Vorbis data."}, {-133, "Invalid Vorbis bitstream header."},
        {-134, "Vorbis version mismatch."}, {-135, "Packet data submitted to vorbis_synthesis is not audio data."},
        {-136, "Invalid packet submitted to vorbis_synthesis."}, {-137, "Invalid stream section supplied"},
        {-138, "Bitstream is not seekable."}, {0, "Unknown return/error code."}, {-2, "Unknown return/error code."}};
    for (const auto& c : cases) EXPECT_EQ(std::string(Ogg_ErrorString(c.code)).rfind(c.start, 0), 0u) << c.code;
}

TEST_F(OggStreams, ASoundDecodedWhenLoadedBecomesOneDeviceBuffer) {
    LoadOgg(5000);
    EXPECT_EQ(decodeLog, "Decoding ogg whole ...\n");
    const SoundAsset* s = Audio_FindSound(1);
    ASSERT_GT(s->deviceBuffer, 0);
    int32_t size = 0;
    alGetBufferi(uint32_t(s->deviceBuffer), AL_SIZE, &size);
    EXPECT_EQ(size, 5000 * 2);
    EXPECT_NEAR(Audio_GetLength(1), 5000.0 / kRate, 1e-6);
    EXPECT_GT(Play(1), 0);
}

TEST_F(OggStreams, DataThatIsNotOggDecodesToNothingAndSaysSo) {
    std::vector<uint8_t> junk(4000, 0x5A);
    LoadOgg(0, 1, &junk);
    EXPECT_EQ(decodeLog.rfind("Decoding ogg whole ...\nError ", 0), 0u) << decodeLog;
    EXPECT_NE(decodeLog.find(" opening ogg stream for whole\n"), std::string::npos);
    EXPECT_EQ(Audio_FindSound(1)->deviceBuffer, 0);
    Polled();
    testing::internal::CaptureStdout();
    const int32_t i = PlayManaged();
    ASSERT_GT(i, 0);
    Frame(2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error (thread index 0): ov_open_callbacks returned -13"), std::string::npos) << out;
    EXPECT_FALSE(Audio_IsPlaying(i));  // the channel let go and the manager released the voice
}

TEST_F(OggStreams, SourceSlotsMapToThreadAndChannelAndThreadsStartOnFirstUse) {
    LoadOgg(3000);
    Polled();
    for (int k = 0; k < 5; ++k) ASSERT_GT(Play(1), 0);  // slots 0..4 play uncompressed
    testing::internal::CaptureStdout();
    const int32_t i = PlayManaged();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Ogg thread was not created, swapping to main thread polling\n");
    ASSERT_EQ(Audio_FindVoice(i)->sourceSlot, 5);
    const COggAudio& m = Audio_OggManager();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(m.threads[size_t(k)]->Started(), k == 1) << k;
    EXPECT_EQ(ChannelOf(i), m.threads[1]->Channel(1));
    EXPECT_EQ(ChannelOf(i)->sourceIndex, 5);
    EXPECT_EQ(m.channelCount, 128);
    EXPECT_EQ(m.threads[1]->ChannelCount(), 32);
}

TEST_F(OggStreams, TwoHalvesAreQueuedAndEachRecordsWhereItStarts) {
    LoadOgg(20000);
    Polled();
    const int32_t i = PlayManaged();
    Frame();
    SOggChannel* c = ChannelOf(i);
    ASSERT_EQ(c->state, 3);
    ASSERT_EQ(c->bufferPositions.size(), 2u);
    EXPECT_EQ(c->bufferPositions[0], (OggPositionList{{0, 0}}));
    EXPECT_EQ(c->bufferPositions[1], (OggPositionList{{0, 8192}}));
    EXPECT_EQ(c->position, 16384);
    EXPECT_EQ(c->total, 20000);
    EXPECT_EQ(SourceOf(i)->state, uint32_t(AL_PLAYING));
    EXPECT_EQ(SourceOf(i)->buffersQueued, 2);
}

TEST_F(OggStreams, ALoopEndInsideABufferJumpsBackWithinIt) {
    LoadOgg(20000);
    Polled();
    Audio_SetLoopStart(0, 1000.0 / kRate);
    Audio_SetLoopEnd(0, 3000.0 / kRate);
    const int32_t i = PlayManaged(true);
    Frame();
    SOggChannel* c = ChannelOf(i);
    ASSERT_EQ(c->state, 4);
    ASSERT_FALSE(c->bufferPositions.empty());
    const OggPositionList& first = c->bufferPositions[0];
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[0], (std::pair<int64_t, int64_t>{0, 0}));
    EXPECT_EQ(first[1], (std::pair<int64_t, int64_t>{3000, 1000}));
    EXPECT_EQ(first[2], (std::pair<int64_t, int64_t>{5000, 1000}));
}

// Loop points given in frames come as seconds (frames / rate), as the game's music table gives
// them: the stream's loop is those very frames, also where rate * seconds rounds a hair below
// the whole frame (15, 23, 199 at these rates), and played from before the loop start the stream
// goes back from the loop end itself, also where one read from there would run past both (a loop
// shorter than the decoder's pieces).
TEST_F(OggStreams, LoopPointsGivenAsFramesAreWhereTheStreamGoesBack) {
    const struct { int64_t start, end; } cases[] = {{15, 199}, {23, 5000}, {1000, 3000}, {106, 184}, {4410, 7000},
                                                    {16, 200}, {100, 101}, {0, 40},      {300, 900}};
    LoadOgg(20000);
    Polled();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.end);
        const int32_t i = PlayLoopOfFrames(k.start, k.end);
        const SOggChannel* c = ChannelOf(i);
        EXPECT_EQ(c->loopStart, k.start);
        EXPECT_EQ(c->loopEnd, k.end);
        ASSERT_FALSE(c->bufferPositions.empty());
        const OggPositionList& first = c->bufferPositions[0];
        ASSERT_GE(first.size(), 2u);
        EXPECT_EQ(first[1], (std::pair<int64_t, int64_t>{k.end, k.start}));
        if (first.size() > 2) EXPECT_EQ(first[2], (std::pair<int64_t, int64_t>{2 * k.end - k.start, k.start}));
        Audio_StopSound(i);
        Frame();
    }
}

// A loop count: that many returns to the loop start, then the stream plays on past the loop
// end (and stops looping); a count of 0 plays once, -1 loops without end.
TEST_F(OggStreams, ALoopCountReturnsThatOftenThenPlaysOn) {
    using Jumps = OggPositionList;
    const struct { int32_t count; Jumps jumps; bool stillLooping; } cases[] = {
        {2, {{0, 0}, {3000, 1000}, {5000, 1000}}, false},
        {1, {{0, 0}, {3000, 1000}}, false},
        {0, {{0, 0}}, false},
        {-1, {{0, 0}, {3000, 1000}, {5000, 1000}, {7000, 1000}}, true},
    };
    LoadOgg(20000);
    Polled();
    Audio_SetLoopStart(0, 1000.0 / kRate);
    Audio_SetLoopEnd(0, 3000.0 / kRate);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.count);
        SoundPlayParams p;
        p.sound = 0;
        p.loop = true;
        p.loopCount = k.count;
        const int32_t i = Audio_PlaySound(p);
        ASSERT_GT(i, 0);
        Frame();
        SOggChannel* c = ChannelOf(i);
        ASSERT_FALSE(c->bufferPositions.empty());
        EXPECT_EQ(c->bufferPositions[0], k.jumps);
        EXPECT_EQ(c->state, k.stillLooping ? 4 : 3);
        // The half after the last return runs on from the loop end.
        if (!k.stillLooping) {
            const auto& last = k.jumps.back();
            EXPECT_EQ(c->bufferPositions[1], (Jumps{{0, 8192 - last.first + last.second}}));
        }
        Audio_StopSound(i);
        Frame();
    }
}

TEST_F(OggStreams, ALoopWithoutLoopPointsWrapsFromTheEndToTheStart) {
    LoadOgg(10000);
    Polled();
    const int32_t i = PlayManaged(true);
    Frame();
    SOggChannel* c = ChannelOf(i);
    EXPECT_EQ(c->loopEnd, 10000);
    ASSERT_EQ(c->bufferPositions.size(), 2u);
    EXPECT_EQ(c->bufferPositions[1], (OggPositionList{{0, 8192}, {1808, 0}}));
}

TEST_F(OggStreams, AShortStreamQueuesOneBufferAndEndsWhenItHasPlayed) {
    LoadOgg(3000);
    Polled();
    const int32_t i = PlayManaged();
    Frame();
    SOggChannel* c = ChannelOf(i);
    EXPECT_EQ(SourceOf(i)->buffersQueued, 1);
    AudioVoice* v = Audio_FindVoice(i);
    for (int k = 0; k < 10 && v->active; ++k) {
        Pump(2);
        Frame();
    }
    EXPECT_FALSE(v->active);
    EXPECT_FALSE(c->busy);
    EXPECT_EQ(c->state, 0);
}

TEST_F(OggStreams, AStartBeyondTheEndLeavesTheChannelIdle) {
    LoadOgg(3000);
    Polled();
    SoundPlayParams p;
    p.sound = 0, p.offset = 10.0f;
    const int32_t i = Audio_PlaySound(p);
    AudioVoice* v = Audio_FindVoice(i);
    Frame(2);
    EXPECT_FALSE(v->active);
}

TEST_F(OggStreams, SeekRefillsFromTheNewPositionAndTrackPositionFollowsTheSource) {
    LoadOgg(44100);
    Polled();
    const int32_t i = PlayManaged();
    Frame();
    Pump(1);  // 1600 device frames at 48000: 735 stream frames
    const float early = Audio_GetTrackPosition(i);
    EXPECT_NEAR(early, 735.0 / kRate, 2.0 / kRate);
    Audio_SetTrackPosition(i, 1.0f);
    Frame();
    SOggChannel* c = ChannelOf(i);
    ASSERT_FALSE(c->bufferPositions.empty());
    EXPECT_EQ(c->bufferPositions[0][0], (std::pair<int64_t, int64_t>{0, 22050}));
    EXPECT_NEAR(Audio_GetTrackPosition(i), 1.0, 1e-4);
}

TEST_F(OggStreams, AnUnderrunStartsTheSourceAgain) {
    LoadOgg(44100);
    Polled();
    const int32_t i = PlayManaged();
    Frame();
    Pump(40);  // both buffers run dry while nobody refills them
    ASSERT_EQ(SourceOf(i)->state, uint32_t(AL_STOPPED));
    Frame();
    EXPECT_EQ(SourceOf(i)->state, uint32_t(AL_PLAYING));
    EXPECT_EQ(ChannelOf(i)->refills, 2);
    EXPECT_TRUE(Audio_FindVoice(i)->active);
}

TEST_F(OggStreams, DataThatEndsEarlyEndsTheStreamWithoutSpinning) {
    std::vector<uint8_t> ogg = soundtest::MakeOgg(1, kRate, 30000);
    ogg.resize(ogg.size() * 2 / 3);
    LoadOgg(0, 1, &ogg);
    Polled();
    testing::internal::CaptureStdout();
    const int32_t looped = PlayManaged(true);
    const int32_t once = PlayManaged(false);
    for (int k = 0; k < 30; ++k) {
        Pump(3);
        Frame();
    }
    testing::internal::GetCapturedStdout();
    // The decoder finds no end in cut data and gives nothing: both end, the loop included.
    EXPECT_FALSE(Audio_IsPlaying(looped));
    EXPECT_FALSE(Audio_IsPlaying(once));
    EXPECT_NE(decodeLog.find("ERROR: failed to allocate buffer of 0 bytes for sound whole\n"), std::string::npos);
}

TEST_F(OggStreams, StreamThreadsDecodeWithoutTheMainThread) {
    LoadOgg(3000);
    const int32_t i = PlayManaged();
    AudioVoice* v = Audio_FindVoice(i);
    SOggChannel* c = ChannelOf(i);
    for (int k = 0; k < 500 && c->busy; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Pump(1);
        Frame();
    }
    EXPECT_FALSE(c->busy);
    Frame();
    EXPECT_FALSE(v->active);
}

TEST_F(OggStreams, PitchIsClampedAndLoopPointsStayInsideTheSound) {
    LoadOgg(22050);
    Audio_SetPitch(0, 0.0f);
    EXPECT_FLOAT_EQ(Audio_GetPitch(0), 0.0039f);
    Audio_SetPitch(0, 300.0f);
    EXPECT_FLOAT_EQ(Audio_GetPitch(0), 256.0f);
    Audio_SetLoopEnd(0, 5.0);
    EXPECT_DOUBLE_EQ(Audio_GetLoopEnd(0), 1.0);  // the length read from the stream header
    Audio_SetLoopStart(0, -2.0);
    EXPECT_EQ(Audio_GetLoopStart(0), 0.0);
    EXPECT_EQ(Audio_FindSound(0)->sampleRate, kRate);
    EXPECT_EQ(Audio_FindSound(0)->totalSamples, 22050);
}

}  // namespace
