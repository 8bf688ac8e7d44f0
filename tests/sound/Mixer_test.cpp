/*
 * Drives the sound mixer one block at a time and compares the exact samples it writes, and the
 * source state it leaves behind, with values worked out by hand. A typical test picks the device's
 * format, rate and block length with UseDevice, starts a source through PlayDirect, calls Pump to
 * mix a block, then reads the result with Block and Source. Device rates and block lengths are
 * small or round so that each output frame maps to a known source frame. Tests that depend on time
 * install FakeNow as the clock and move g_fakeNow by hand, so no real time enters the results.
 */
#include "AudioTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "SoundEndQueue.h"

namespace {

using Mixer = AudioLayerTest;

// Nanoseconds, shared by the tests that install FakeNow and never reset between them. A test must
// either set it outright or only step it forward from whatever value it finds.
int64_t g_fakeNow = 0;
int64_t FakeNow() { return g_fakeNow; }

// Plays a buffer straight to every slot with gain 1 (no spatialisation).
uint32_t PlayDirect(AudioLayerTest* t, uint32_t buffer, bool looping = false) {
    // The buffer, the direct flag and looping are all in place before the play call. Properties a
    // test sets on the returned source come after the start but still before the first Pump, so
    // they already count in the first block.
    uint32_t s = 0;
    alGenSources(1, &s);
    alSourcei(s, AL_BUFFER, int32_t(buffer));
    alSourcei(s, AL_SOURCE_DIRECT, 1);
    alSourcei(s, AL_LOOPING, looping ? 1 : 0);
    alSourcePlay(s);
    (void)t;
    return s;
}

TEST_F(Mixer, ResamplerStepAndFractionFollowTheRates) {
    uint32_t b = NewBuffer(AL_FORMAT_MONO16, std::vector<int16_t>(44100), 44100);
    uint32_t s = PlayDirect(this, b);
    Pump();
    // Positions advance in steps of 1/16384 frame: 44100 / 48000 * 16384 = 15052.8, cut down to
    // 15052.
    EXPECT_EQ(QBOpenAL_SourceStep(Source(s), QBOpenAL_FindBuffer(context, b), device), 15052u);
    // 480 output frames * 15052 = 7224960 = 440 * 16384 + 16000, which gives the whole frames here
    // and the rest as the fraction.
    EXPECT_EQ(Source(s)->offset, 440u);
    EXPECT_EQ(Source(s)->fraction, 16000u);
}

TEST_F(Mixer, ResamplersInterpolateEveryFormat) {
    UseDevice(AL_FORMAT_STEREO_FLOAT32, 2000, 4);
    struct Case { uint32_t format; std::vector<uint8_t> data; float first, half; };
    // Packs typed samples into raw bytes so that a single table can hold every format.
    auto bytes = [](auto values) {
        std::vector<uint8_t> out(sizeof(values[0]) * values.size());
        std::memcpy(out.data(), values.data(), out.size());
        return out;
    };
    // Each row holds silence in frame 0 and half scale in frame 1. For 8-bit data silence is 128,
    // so 192 is (192 - 128) / 128 = 0.5, and the point midway between the two frames is 0.25.
    const Case cases[] = {
        {AL_FORMAT_MONO8, bytes(std::vector<uint8_t>{128, 192, 255, 255}), 0.0f, 0.25f},
        {AL_FORMAT_MONO16, bytes(std::vector<int16_t>{0, 16384, 0, 0}), 0.0f, 0.25f},
        {AL_FORMAT_MONO_FLOAT32, bytes(std::vector<float>{0, 0.5f, 0, 0}), 0.0f, 0.25f},
        {AL_FORMAT_STEREO16, bytes(std::vector<int16_t>{0, 0, 16384, 16384, 0, 0, 0, 0}), 0.0f, 0.25f},
        {AL_FORMAT_STEREO8, bytes(std::vector<uint8_t>{128, 128, 192, 192, 128, 128, 128, 128}), 0.0f, 0.25f},
        {AL_FORMAT_STEREO_FLOAT32, bytes(std::vector<float>{0, 0, 0.5f, 0.5f, 0, 0, 0, 0}), 0.0f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.format);
        uint32_t buf = NewBuffer(c.format, c.data, 1000);  // half the device rate
        uint32_t s = PlayDirect(this, buf);
        Pump();
        auto out = Block<float>();
        // The output is interleaved stereo: index 0 is frame 0 left, while 2 and 3 are frame 1
        // left and right.
        EXPECT_NEAR(out[0], c.first, 1e-6f);
        EXPECT_NEAR(out[2], c.half, 1e-6f);  // frame 1: halfway between samples 0 and 1
        EXPECT_NEAR(out[3], c.half, 1e-6f);
        // Without the stop this source would go on sounding in the next format's block and add to
        // its samples.
        alSourceStop(s);
    }
}

TEST_F(Mixer, DelayedStartBeginsInsideTheBlock) {
    UseDevice(AL_FORMAT_MONO_FLOAT32, 48000, 480);
    QBOpenAL_SetClock(FakeNow);
    g_fakeNow = 1'000'000'000;
    Pump();  // sets the mixer's clock
    uint32_t b = NewBuffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(4800, 1.0f), 48000);
    // The stamp is set before the source starts, since it applies to starts that follow. 5 ms * 48
    // frames per ms = 240.
    QBOpenAL_SetUpdateTime(g_fakeNow + 5'000'000);  // 240 frames into the next block
    uint32_t s = PlayDirect(this, b);
    Pump();
    auto out = Block<float>();
    EXPECT_EQ(out[239], 0.0f);
    EXPECT_EQ(out[240], 1.0f);
    // The source was heard only for the last 480 - 240 frames of the block, so its position moved
    // by 240 and not by a whole block.
    EXPECT_EQ(Source(s)->offset, 240u);
    // A stamp older than the last block plays from the block's start.
    uint32_t late = NewBuffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(4800, 1.0f), 48000);
    QBOpenAL_SetUpdateTime(g_fakeNow - 1'000'000);
    uint32_t s2 = PlayDirect(this, late);
    Pump();
    // A full block was consumed, so nothing was skipped to make up for the millisecond the stamp
    // lies in the past.
    EXPECT_EQ(Source(s2)->offset, 480u);
}

// The start's place in the block is counted in the device's frames, whatever the buffer's rate:
// 5 ms into a 48 kHz block is frame 240 for a 22.05 or 24 kHz sound too.
TEST_F(Mixer, DelayedStartOfASoundAtAnotherRateBeginsAtTheSameTime) {
    UseDevice(AL_FORMAT_MONO_FLOAT32, 48000, 480);
    QBOpenAL_SetClock(FakeNow);
    for (const uint32_t rate : {48000u, 24000u, 22050u, 96000u}) {
        SCOPED_TRACE(rate);
        // Steps on from the value already there, so the clock never runs backwards between rates.
        g_fakeNow += 1'000'000'000;
        Pump();  // sets the mixer's clock
        // One second of ones at the buffer's own rate, far more than the block needs, so a zero in
        // the output can only mean that the sound has not begun.
        uint32_t b = NewBuffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(rate, 1.0f), rate);
        QBOpenAL_SetUpdateTime(g_fakeNow + 5'000'000);
        uint32_t s = PlayDirect(this, b);
        Pump();
        auto out = Block<float>();
        EXPECT_EQ(out[239], 0.0f);
        EXPECT_EQ(out[240], 1.0f);
        // A source left playing would fill frame 239 of the next round, where silence is expected.
        alSourceStop(s);
    }
}

TEST_F(Mixer, LoopingWrapsIntoTheLoopInMixAndUpdate) {
    UseDevice(AL_FORMAT_MONO_FLOAT32, 1000, 80);
    uint32_t b = NewBuffer(AL_FORMAT_MONO_FLOAT32, Ramp(1000), 1000);
    uint32_t s = PlayDirect(this, b, true);
    // At 1000 Hz these times are frames 200 and 100. The end is exclusive: frame 199 is heard and
    // frame 200 is replaced by frame 100.
    alSourceLoopPoint(s, AL_LOOP_END, 0.2);
    alSourceLoopPoint(s, AL_LOOP_START, 0.1);
    alSourcef(s, AL_SAMPLE_OFFSET, 150);
    Pump();
    auto out = Block<float>();
    // Starting at 150, output frames 0 to 49 play 150 to 199. The remaining 30 frames play 100 to
    // 129, so the next position is 130.
    EXPECT_EQ(out[49], 199.0f);
    EXPECT_EQ(out[50], 100.0f);
    EXPECT_EQ(out[79], 129.0f);
    EXPECT_EQ(Source(s)->offset, 130u);
}

// A loop count: that many returns to the loop start, then the source plays on past the loop
// end and stops looping; the mixed frames and the updated position agree, also when one block
// holds several returns. A count of 0 plays once; -1 loops without end.
TEST_F(Mixer, ALoopCountReturnsThatOftenThenPlaysOn) {
    UseDevice(AL_FORMAT_MONO_FLOAT32, 1000, 500);
    // Worked for a count of 1 from frame 150: 50 frames reach the loop end, one return plays 100
    // to 199 in output frames 50 to 149, and from 150 the source runs on at 200. Output frame 499
    // is then 200 + 349 = 549 and the next position 550.
    const struct {
        double start, end;
        uint32_t from;
        int32_t count;
        std::vector<std::pair<size_t, float>> heard;  // output frame, the source frame in it
        uint32_t offset;
        bool stillLooping;
    } cases[] = {
        {0.1, 0.2, 150, -1, {{49, 199}, {50, 100}, {150, 100}, {499, 149}}, 150, true},
        {0.1, 0.2, 150, 0, {{49, 199}, {50, 200}, {499, 649}}, 650, false},
        {0.1, 0.2, 150, 1, {{49, 199}, {50, 100}, {149, 199}, {150, 200}, {499, 549}}, 550, false},
        {0.1, 0.2, 150, 2, {{50, 100}, {150, 100}, {249, 199}, {250, 200}, {499, 449}}, 450, false},
        {0.1, 0.11, 105, 3, {{5, 100}, {15, 100}, {25, 100}, {34, 109}, {35, 110}, {499, 574}}, 575, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.count << " returns from " << k.from);
        uint32_t b = NewBuffer(AL_FORMAT_MONO_FLOAT32, Ramp(1000), 1000);
        uint32_t s = PlayDirect(this, b, true);
        alSourceLoopPoint(s, AL_LOOP_END, k.end);
        alSourceLoopPoint(s, AL_LOOP_START, k.start);
        // The count has to follow AL_LOOPING, which PlayDirect has already set, because setting
        // looping puts the count back to -1.
        alSourcei(s, AL_LOOP_COUNT, k.count);
        alSourcef(s, AL_SAMPLE_OFFSET, float(k.from));
        Pump();
        const auto out = Block<float>();
        for (const auto& [frame, value] : k.heard) EXPECT_EQ(out[frame], value) << "frame " << frame;
        EXPECT_EQ(Source(s)->offset, k.offset);
        // -5 is a value neither query should return, so a call that leaves its output untouched
        // fails the checks below.
        int32_t looping = -5, left = -5;
        alGetSourcei(s, AL_LOOPING, &looping);
        alGetSourcei(s, AL_LOOP_COUNT, &left);
        EXPECT_EQ(looping, k.stillLooping ? 1 : 0);
        EXPECT_EQ(left, k.stillLooping ? -1 : 0);
        alSourceStop(s);
    }
    // Setting looping again loops without end, whatever count was left.
    uint32_t b = NewBuffer(AL_FORMAT_MONO_FLOAT32, Ramp(1000), 1000);
    uint32_t s = PlayDirect(this, b, true);
    alSourcei(s, AL_LOOP_COUNT, 4);
    alSourcei(s, AL_LOOPING, 1);
    EXPECT_EQ(Source(s)->loopsLeft, -1);
}

TEST_F(Mixer, HugePitchAndLongCatchUpsStayInsideTheBuffer) {
    // 64-bit positions and a clamped step: no pitch times rate wraps a position around.
    UseDevice(AL_FORMAT_MONO_FLOAT32, 8000, 64);
    uint32_t b = NewBuffer(AL_FORMAT_MONO_FLOAT32, Ramp(1000), 48000);
    uint32_t s = PlayDirect(this, b, true);
    alSourcef(s, AL_PITCH, 1e30f);
    Pump(3);
    // The step is limited to kALMaxStep whatever the pitch asks for, which keeps the position
    // arithmetic in range.
    EXPECT_EQ(QBOpenAL_SourceStep(Source(s), QBOpenAL_FindBuffer(context, b), device), kALMaxStep);
    EXPECT_LT(Source(s)->offset, 1000u);
    // Advances by the largest frame count the parameter can hold in a single call. A looping
    // source must come out wrapped into its 1000 frames and still playing.
    QBOpenAL_UpdateSources(device, std::numeric_limits<int32_t>::max());
    EXPECT_LT(Source(s)->offset, 1000u);
    EXPECT_EQ(Source(s)->state, uint32_t(AL_PLAYING));
}

TEST_F(Mixer, QueuedBuffersPlayInOrderThenTheSourceStops) {
    UseDevice(AL_FORMAT_MONO_FLOAT32, 1000, 80);
    std::vector<float> second(100, 7.0f);
    uint32_t ids[2] = {NewBuffer(AL_FORMAT_MONO_FLOAT32, Ramp(100), 1000),
                       NewBuffer(AL_FORMAT_MONO_FLOAT32, second, 1000)};
    uint32_t s = NewSource();
    alSourceQueueBuffers(s, 2, ids);
    alSourcei(s, AL_SOURCE_DIRECT, 1);
    alSourcePlay(s);
    Pump();
    // The first block uses 80 of the first buffer's 100 frames. The second takes the remaining 20
    // and then 60 of the next buffer, hence the change at output frame 20 and the offset of 60
    // checked after it.
    EXPECT_EQ(Source(s)->offset, 80u);
    Pump();
    auto out = Block<float>();
    EXPECT_EQ(out[19], 99.0f);
    EXPECT_EQ(out[20], 7.0f);
    EXPECT_EQ(Source(s)->buffersProcessed, 1);
    EXPECT_EQ(Source(s)->offset, 60u);
    Pump();
    EXPECT_EQ(Source(s)->state, uint32_t(AL_STOPPED));
    // A source fed from a queue ends with no current buffer and with all its buffers counted as
    // processed, unlike a source given one through AL_BUFFER, which keeps it.
    EXPECT_EQ(Source(s)->currentBuffer, nullptr);
    EXPECT_EQ(Source(s)->buffersProcessed, Source(s)->buffersQueued);
    out = Block<float>();
    EXPECT_EQ(out[38], 7.0f);
    EXPECT_EQ(out[39], 0.0f);  // the data ran out mid-block: the frame that reached its end is not counted
}

TEST_F(Mixer, AStaticSourceStopsAndKeepsItsBuffer) {
    UseDevice(AL_FORMAT_MONO_FLOAT32, 1000, 80);
    uint32_t b = NewBuffer(AL_FORMAT_MONO_FLOAT32, Ramp(100), 1000);
    uint32_t s = PlayDirect(this, b);
    // 160 frames are asked of a 100-frame buffer, so the end falls inside the second block.
    Pump(2);
    EXPECT_EQ(Source(s)->state, uint32_t(AL_STOPPED));
    EXPECT_EQ(Source(s)->offset, 0u);
    EXPECT_NE(Source(s)->currentBuffer, nullptr);
    // Started ties the source number to the pair 400001 and 3. Once Ended has named that source
    // and Collect has run, Take hands back one entry carrying the same pair.
    SoundEndQueue_Get().Started(s, 400001, 3);
    SoundEndQueue_Get().Ended({s});
    SoundEndQueue_Get().Collect();
    EXPECT_EQ(SoundEndQueue_Get().Take(), (std::vector<EndedSound>{{400001, 3, 0}}));
}

TEST_F(Mixer, SixteenBitOutputClampsAndTruncates) {
    UseDevice(AL_FORMAT_MONO16, 1000, 5);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Full scale is 32768, so 0.5 gives exactly 16384. -0.00002 * 32768 is about -0.66, which
    // truncation toward zero makes 0 where rounding would give -1.
    uint32_t b = NewBuffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>{1.5f, -1.5f, 0.5f, -0.00002f, nan}, 1000);
    PlayDirect(this, b);
    Pump();
    EXPECT_EQ(Block<int16_t>(), (std::vector<int16_t>{32767, -32768, 16384, 0, 0}));
}

TEST_F(Mixer, EightBitDevicesReceiveNothing) {
    UseDevice(AL_FORMAT_STEREO8, 1000, 4);
    // Fetches the output block so that it can be filled with a marker. 4 stereo frames of one byte
    // per channel are 8 bytes, and every 77 must survive the Pump below although a loud source is
    // playing.
    uint8_t* raw = const_cast<uint8_t*>(static_cast<const uint8_t*>(Pump(0)));
    std::fill(raw, raw + 8, uint8_t(77));
    PlayDirect(this, NewBuffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(8, 0.5f), 1000));
    Pump();
    EXPECT_EQ(Block<uint8_t>(), std::vector<uint8_t>(8, 77));
}

TEST_F(Mixer, FormatsWithoutAResamplerAreReportedAndStillAdvance) {
    UseDevice(AL_FORMAT_MONO16, 1000, 10);
    uint32_t b = NewBuffer(AL_FORMAT_MONO_DOUBLE_EXT, std::vector<double>(100, 1.0), 1000);
    uint32_t s = PlayDirect(this, b);
    // Capture surrounds the Pump alone, so the comparison covers exactly what one block prints.
    testing::internal::CaptureStdout();
    Pump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no mixing function for 1 source channels 8 source bytes\n");
    EXPECT_EQ(Block<int16_t>(), std::vector<int16_t>(10, 0));
    // The position moves by the whole block even though nothing was mixed, so a sound that cannot
    // be heard still runs to its end in time.
    EXPECT_EQ(Source(s)->offset, 10u);
}

TEST_F(Mixer, GainsRampFromTheLastBlockAndStartAtOnce) {
    UseDevice(AL_FORMAT_MONO_FLOAT32, 1000, 10);
    uint32_t s = PlayDirect(this, NewBuffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(100, 1.0f), 1000));
    alSourcef(s, AL_GAIN, 0.5f);
    Pump();
    auto out = Block<float>();
    EXPECT_EQ(out[0], 0.5f);  // first block: the gain at once
    alSourcef(s, AL_GAIN, 1.5f);  // applied as 1: the max gain limits it
    Pump();
    out = Block<float>();
    // The ramp goes from the last block's 0.5 to the limited 1.0 over 10 frames, 0.05 each: frame
    // 5 is 0.75 and frame 9 is 0.95. The target itself is first reached at the start of the next
    // block.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[5], 0.75f);  // a ramp over the whole block
    EXPECT_FLOAT_EQ(out[9], 0.95f);
    Pump();
    EXPECT_FLOAT_EQ(Block<float>()[0], 1.0f);
    float applied = 0;
    // The query returns the gain as it was set. The limit applies only while mixing.
    alGetSourcef(s, AL_GAIN, &applied);
    EXPECT_FLOAT_EQ(applied, 1.5f);
}

TEST_F(Mixer, StereoSourcesSpreadByTheChannelGainTable) {
    struct Case { int32_t deviceChannels; int32_t slotChannel; float left, right; };
    ALCdevice_null d71(true);
    d71.format = AL_FORMAT_71CHN16;
    QBOpenAL_InitPanning(&d71);
    // Each row gives a speaker's channel number and how much of the source's left and right
    // channel it receives. Channel 2 takes both at 0.707, about 1 / sqrt(2), and channels 7 and 8
    // take one side each at half.
    const Case cases[] = {
        {8, 0, 1, 0}, {8, 2, 0.707f, 0.707f}, {8, 3, 0, 0}, {8, 4, 1, 0}, {8, 7, 0.5f, 0}, {8, 8, 0, 0.5f},
    };
    for (const Case& c : cases) {
        // Turns the channel number into the device's slot. The search has no end condition, so
        // every slotChannel in the table must occur in channelOrder.
        int slot = 0;
        while (d71.channelOrder[slot] != c.slotChannel) ++slot;
        EXPECT_FLOAT_EQ(QBOpenAL_ChannelGain(&d71, 2, c.deviceChannels, 0, slot), c.left);
        EXPECT_FLOAT_EQ(QBOpenAL_ChannelGain(&d71, 2, c.deviceChannels, 1, slot), c.right);
    }
    // With one device channel, both sides of a stereo source go to the same slot at 0.707. A
    // device channel count of 5 gives a stereo source 0 here, while a mono source passes at 1.
    EXPECT_FLOAT_EQ(QBOpenAL_ChannelGain(&d71, 2, 1, 1, 0), 0.707f);
    EXPECT_FLOAT_EQ(QBOpenAL_ChannelGain(&d71, 2, 5, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(QBOpenAL_ChannelGain(&d71, 1, 5, 0, 3), 1.0f);
}

TEST_F(Mixer, SourcesOnAnotherBusGoThroughItsEffects) {
    UseDevice(AL_FORMAT_MONO_FLOAT32, 1000, 4);
    AudioBusNode* bus = graph->FindBus(graph->AddBus());
    struct E : AudioEmitterLink {} emitter;
    graph->RouteEmitter(&emitter, bus);
    bus->SetGain(0.25f);
    uint32_t s = PlayDirect(this, NewBuffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(100, 1.0f), 1000));
    alSourceBus(s, bus);
    Pump();
    // The source is a constant 1, so each frame shows the bus gain directly, from the first frame
    // on.
    for (float v : Block<float>()) EXPECT_NEAR(v, 0.25f, 1e-6f);
}

// Sources are mixed bus by bus, but what cannot be mixed is still reported in the sources'
// order, once a block each.
TEST_F(Mixer, UnmixableSourcesAreReportedInTheSourcesOrderWhateverTheirBus) {
    UseDevice(AL_FORMAT_MONO16, 1000, 10);
    AudioBusNode* buses[2] = {graph->FindBus(graph->AddBus()), graph->FindBus(graph->AddBus())};
    struct E : AudioEmitterLink {} emitters[2];
    for (int i = 0; i < 2; ++i) graph->RouteEmitter(&emitters[i], buses[i]);
    const uint32_t mono = NewBuffer(AL_FORMAT_MONO_DOUBLE_EXT, std::vector<double>(100, 1.0), 1000);
    const uint32_t stereo = NewBuffer(AL_FORMAT_STEREO_DOUBLE_EXT, std::vector<double>(200, 1.0), 1000);
    // Mono and stereo alternate across the two buses. Reporting bus by bus would print one, one,
    // two, so only the sources' own order yields the expected one, two, one.
    alSourceBus(PlayDirect(this, mono), buses[0]);
    alSourceBus(PlayDirect(this, stereo), buses[1]);
    alSourceBus(PlayDirect(this, mono), buses[0]);
    const std::string one = "no mixing function for 1 source channels 8 source bytes\n";
    const std::string two = "no mixing function for 2 source channels 8 source bytes\n";
    for (int block = 0; block < 2; ++block) {
        testing::internal::CaptureStdout();
        Pump();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), one + two + one);
    }
}

// A source's low-pass, one sample at a time with the textbook coefficients.
struct ReferenceLowpass {
    // The feedback pair a1, a2 is subtracted in Step. The x and y fields hold the last two inputs
    // and outputs, so one object must be used for a whole run of blocks to match a filter that
    // carries its state.
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    ReferenceLowpass(double cutoff, double q, double rate) {
        const double w0 = 2 * M_PI * cutoff / rate, cs = std::cos(w0), alpha = std::sin(w0) / (2 * q), a0 = 1 + alpha;
        // Everything is divided by a0, so Step needs no division. A constant input passes
        // unchanged: b0 + b1 + b2 equals 1 + a1 + a2.
        b0 = (1 - cs) / 2 / a0, b1 = (1 - cs) / a0, b2 = b0, a1 = -2 * cs / a0, a2 = (1 - alpha) / a0;
    }
    double Step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value of each pair is overwritten first. The other way round, x2 and y2 would
        // receive the newest sample and the one-frame delay between them would be lost.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

std::vector<float> Tone(double hz, double rate, size_t frames) {
    std::vector<float> v(frames);
    // Peak 0.5, starting at phase zero. Its RMS is 0.5 / sqrt(2), which the power measurement in a
    // later test divides by.
    for (size_t i = 0; i < frames; ++i) v[i] = float(0.5 * std::sin(2 * M_PI * hz * double(i) / rate));
    return v;
}

// The filter runs on the source's resampled frames, its state carried from block to block;
// taking it off gives the unfiltered source again, and a source handed out anew comes clean.
TEST_F(Mixer, ALowpassFiltersTheSourceAcrossBlocks) {
    UseDevice(AL_FORMAT_STEREO_FLOAT32, 48000, 480);
    const std::vector<float> tone = Tone(3000, 48000, 48000);
    struct Case { float cutoff, resonance; double cutoffHeard; };
    const Case cases[] = {
        {1000, 2, 1000}, {250, 0.7071f, 250}, {3000, 1, 3000},
        {1e9f, 1, 0.45 * 48000},  // held under half the rate
        {1, 0.1f, 10},            // held at 10 Hz, resonance at 0.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cutoff << " Hz, resonance " << c.resonance);
        uint32_t b = NewBuffer(AL_FORMAT_MONO_FLOAT32, tone, 48000);
        uint32_t s = PlayDirect(this, b);
        alSourceLowpass(s, c.cutoff, c.resonance);
        // The reference takes the limits the mixer is expected to apply: the table's cutoffHeard,
        // and a resonance of at least 0.5. It lives across all three blocks, so a filter state
        // reset at a block edge would show as a mismatch.
        ReferenceLowpass want(c.cutoffHeard, std::max(0.5f, c.resonance), 48000);
        for (int block = 0; block < 3; ++block) {
            Pump();
            auto out = Block<float>();
            for (size_t i = 0; i < 480; ++i) {
                const double y = want.Step(tone[size_t(block) * 480 + i]);
                ASSERT_NEAR(out[2 * i], y, 2e-4) << "block " << block << " frame " << i;
                ASSERT_EQ(out[2 * i + 1], out[2 * i]);
            }
        }
        // A cutoff of 0 takes the filter off. Three blocks of 480 frames have passed, so the next
        // output must equal the tone from frame 1440 exactly, as the buffer has the device's rate
        // and nothing is interpolated.
        alSourceLowpass(s, 0, 1);
        Pump();
        auto out = Block<float>();
        for (size_t i = 0; i < 480; ++i) ASSERT_EQ(out[2 * i], tone[1440 + i]) << i;
        // Puts a filter back on just before the source is deleted, so that a setting left behind
        // would be visible when the same source number is handed out again.
        alSourceLowpass(s, 500, 1);
        alSourceStop(s);
        alDeleteSources(1, &s);
        uint32_t again = NewSource();
        ASSERT_EQ(again, s);  // last in, first out
        EXPECT_EQ(Source(again)->lowpass.cutoff, 0.0f);
        alDeleteSources(1, &again);
    }
}

// What the filter is for: a tone far above the cutoff all but goes, one far below stays.
TEST_F(Mixer, ALowpassKeepsLowTonesAndDropsHighOnes) {
    UseDevice(AL_FORMAT_STEREO_FLOAT32, 48000, 4800);
    struct Case { double hz; float cutoff; double least, most; };
    // The bounds are output level over input level, 1 meaning unchanged. 12000 Hz lies far above a
    // 500 Hz cutoff, where a two-pole filter leaves about (500 / 12000)^2 = 0.002. The 22000 Hz
    // cutoff is above 0.45 * 48000 = 21600 and so is held there.
    const Case cases[] = {{12000, 500, 0, 0.01}, {100, 8000, 0.98, 1.02}, {5000, 22000, 0.9, 1.05}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hz << " Hz tone, cutoff " << c.cutoff);
        const std::vector<float> tone = Tone(c.hz, 44100, 44100);
        uint32_t b = NewBuffer(AL_FORMAT_MONO_FLOAT32, tone, 44100);  // resampled to the device
        uint32_t s = PlayDirect(this, b);
        alSourceLowpass(s, c.cutoff, 0.7071f);
        Pump();  // the filter settles
        Pump();
        auto out = Block<float>();
        double power = 0;
        // Every second sample is the left channel, hence the division by half the output size
        // below. A block of 4800 frames is 100 ms, a whole number of periods for each tone, so the
        // RMS does not depend on the phase.
        for (size_t i = 0; i < out.size(); i += 2) power += double(out[i]) * out[i];
        const double rms = std::sqrt(power / double(out.size() / 2)) / (0.5 / std::sqrt(2.0));
        EXPECT_GE(rms, c.least);
        EXPECT_LE(rms, c.most);
        alSourceStop(s);
        alDeleteSources(1, &s);
    }
}

TEST_F(Mixer, CatchUpCountsFramesOfTimeWithoutBlocks) {
    QBOpenAL_SetClock(FakeNow);
    g_fakeNow = 2'000'000'000;
    Pump();  // last mix at 2 s; blocks under a second expect the next at the same time
    g_fakeNow += 500'000'000;
    // Half a second at 48000 Hz is 24000 frames, and the block length passed in is taken off,
    // leaving 23520.
    EXPECT_EQ(QBOpenAL_FramesBehind(480, 48000), 24000 - 480);
}

}  // namespace
