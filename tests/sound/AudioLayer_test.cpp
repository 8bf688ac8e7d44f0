/*
 * Pins down the behaviour of the engine's OpenAL calls: which values they accept, which error they
 * record and what a later read returns. Tests act through the al and alc functions on the
 * fixture's context, then look at ALSource and ALBuffer directly where a getter reports something
 * other than the stored value. alGetError clears what it returns, so an error must be read right
 * after the call it belongs to, before another call replaces it.
 */
#include "AudioTestSupport.h"

#include <cmath>
#include <limits>

namespace {

using AudioObjects = AudioLayerTest;

TEST_F(AudioObjects, LastErrorWinsAndReadingClearsIt) {
    uint32_t s = NewSource();
    alSourcef(s, AL_GAIN, 0.5f);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    // Two bad calls in a row leave the second one's error. Standard OpenAL keeps the first until
    // it is read, so code that checks late learns about the latest failure here.
    alSourcef(s, AL_PITCH, -1.0f);       // invalid value
    alSourcef(s, 0x7777, 1.0f);          // invalid enum
    EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    float out = 0;
    alGetSourcef(s + 100, AL_GAIN, &out);
    EXPECT_EQ(alGetError(), AL_INVALID_NAME);
    alGetSourcef(s, AL_GAIN, nullptr);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
}

TEST_F(AudioObjects, WithoutAContextEveryCallIsNeutral) {
    alcMakeContextCurrent(nullptr);
    uint32_t id = 77;
    alGenSources(1, &id);
    // The output is untouched, so a caller that ignores a missing context goes on with whatever
    // its variable held.
    EXPECT_EQ(id, 77u);
    alSourcef(1, AL_PITCH, -5.0f);
    EXPECT_FALSE(alIsBuffer(1));
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    // Puts the fixture's context back for whatever runs after this test body.
    alcMakeContextCurrent(context);
}

// What each float parameter accepts and what a read returns afterwards.
TEST_F(AudioObjects, FloatParameterTable) {
    // Comparisons with NaN are false, so a range check written as value < 0 alone would let it
    // through. The table expects it to be refused.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { uint32_t param; float value; uint32_t error; float stored; };
    const Case cases[] = {
        {AL_PITCH, 0.0f, AL_NO_ERROR, 0.001f},
        {AL_PITCH, 2.5f, AL_NO_ERROR, 2.5f},
        {AL_PITCH, -1.0f, AL_INVALID_VALUE, 1.0f},
        {AL_PITCH, nan, AL_INVALID_VALUE, 1.0f},
        {AL_MIN_GAIN, 1.5f, AL_INVALID_VALUE, 0.0f},
        {AL_MAX_GAIN, 0.5f, AL_NO_ERROR, 0.5f},
        {AL_CONE_OUTER_GAIN, -0.1f, AL_INVALID_VALUE, 0.0f},
        {AL_CONE_INNER_ANGLE, 361.0f, AL_INVALID_VALUE, 360.0f},
        {AL_CONE_OUTER_ANGLE, 90.0f, AL_NO_ERROR, 90.0f},
        {AL_REFERENCE_DISTANCE, -1.0f, AL_INVALID_VALUE, 1.0f},
        {AL_ROLLOFF_FACTOR, 3.0f, AL_NO_ERROR, 3.0f},
        {AL_MAX_DISTANCE, 50.0f, AL_NO_ERROR, 50.0f},
        {AL_DOPPLER_FACTOR, 1.5f, AL_INVALID_VALUE, 1.0f},
        {AL_DOPPLER_FACTOR, 0.25f, AL_NO_ERROR, 0.25f},
        {AL_SEC_OFFSET, -1.0f, AL_INVALID_VALUE, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.param << " " << c.value);
        // A new source for each case makes a refused write show the default: pitch -1 reads 1.0,
        // not the 2.5 accepted one case earlier. Pitch 0 is accepted but held at 0.001.
        uint32_t s = NewSource();
        alSourcef(s, c.param, c.value);
        EXPECT_EQ(alGetError(), c.error);
        // -7 is no expected result, so a getter that writes nothing is noticed.
        float read = -7;
        alGetSourcef(s, c.param, &read);
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        EXPECT_FLOAT_EQ(read, c.stored);
    }
}

TEST_F(AudioObjects, GainIsUnboundedAboveAndReadsTheAppliedGain) {
    uint32_t s = NewSource();
    alSourcef(s, AL_GAIN, 5.0f);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    // No block has been mixed yet, so the 5.0 waits in targetGain while the getter still answers
    // the starting gain.
    EXPECT_FLOAT_EQ(Source(s)->targetGain, 5.0f);
    float read = 0;
    alGetSourcef(s, AL_GAIN, &read);
    EXPECT_FLOAT_EQ(read, 1.0f);  // the gain of the last mixed block
}

TEST_F(AudioObjects, IntegerParametersAndInvalidCases) {
    uint32_t s = NewSource();
    alSourcei(s, AL_LOOPING, 2);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    alSourcei(s, AL_DISTANCE_MODEL, 0xD009);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    int32_t v = 0;
    alGetSourcei(s, AL_DISTANCE_MODEL, &v);
    EXPECT_EQ(v, 0xD009);
    alGetSourcei(s, AL_SOURCE_TYPE, &v);
    EXPECT_EQ(v, int32_t(AL_UNDETERMINED));
    // Pitch is a float parameter, so the integer getter refuses it by name, whatever its value.
    alGetSourcei(s, AL_PITCH, &v);
    EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
    // The value accepted for a single source above is refused as the model set by alDistanceModel.
    alDistanceModel(0xD009);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    alDistanceModel(AL_DISTANCE_FADE_EXPONENT);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    alListenerf(AL_GAIN, -0.5f);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    // Orientation consists of two vectors, six floats, so the call with three values cannot carry
    // it.
    alListener3f(AL_ORIENTATION, 0, 0, 0);
    EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
}

TEST_F(AudioObjects, BufferDataFormatsTable) {
    std::vector<uint8_t> bytes(16, 0);
    // A refused upload leaves the new buffer at 0 bits and 0 channels. Seven bytes of MONO16 fail
    // because they make three samples and one spare byte; an empty upload fails as well.
    struct Case { uint32_t format; int32_t size; uint32_t error; int32_t bits, channels; };
    const Case cases[] = {
        {AL_FORMAT_MONO8, 16, AL_NO_ERROR, 8, 1},
        {AL_FORMAT_MONO16, 16, AL_NO_ERROR, 16, 1},
        {AL_FORMAT_MONO16, 7, AL_INVALID_VALUE, 0, 0},
        {AL_FORMAT_STEREO16, 16, AL_NO_ERROR, 16, 2},
        {AL_FORMAT_STEREO_FLOAT32, 16, AL_NO_ERROR, 32, 2},
        {AL_FORMAT_MONO_DOUBLE_EXT, 16, AL_NO_ERROR, 64, 1},
        {AL_FORMAT_QUAD16, 16, AL_INVALID_ENUM, 0, 0},
        {AL_FORMAT_MONO8, 0, AL_INVALID_VALUE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.format << " size " << c.size);
        uint32_t b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, c.format, bytes.data(), c.size, 22050);
        EXPECT_EQ(alGetError(), c.error);
        int32_t v = -1;
        alGetBufferi(b, AL_BITS, &v);
        EXPECT_EQ(v, c.bits);
        alGetBufferi(b, AL_CHANNELS, &v);
        EXPECT_EQ(v, c.channels);
    }
    // Buffer 0 gives different errors by direction: an invalid value when filled, an invalid name
    // when read.
    alBufferData(0, AL_FORMAT_MONO8, bytes.data(), 16, 22050);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    int32_t v = 0;
    alGetBufferi(0, AL_SIZE, &v);
    EXPECT_EQ(alGetError(), AL_INVALID_NAME);
}

TEST_F(AudioObjects, LoopPointsStayInsideTheBuffer) {
    uint32_t s = NewSource();
    uint32_t b = NewBuffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(44100), 44100);
    // Loop points are set through the source but kept in the buffer attached to it, so the buffer
    // goes on first.
    alSourcei(s, AL_BUFFER, int32_t(b));
    ALBuffer* buf = QBOpenAL_FindBuffer(context, b);
    alSourceLoopPoint(s, AL_LOOP_END, 0.5);
    EXPECT_EQ(buf->loopEnd, 22050u);
    // 0.9 s is frame 39690, past the loop end at 22050, which is why it is cut.
    alSourceLoopPoint(s, AL_LOOP_START, 0.9);
    EXPECT_EQ(buf->loopStart, 22049u);  // cut to loop end - 1
    // 0.1 s is frame 4410, below the start at 22049. The result depends on the start moved just
    // before.
    alSourceLoopPoint(s, AL_LOOP_END, 0.1);
    EXPECT_EQ(buf->loopEnd, 22050u);  // never at or below the start
    alSourceLoopPoint(s, AL_LOOP_END, 0.0);
    EXPECT_EQ(buf->loopEnd, 44100u);  // 0 means the whole length
    // 9 s would be frame 396900; the end stops at the buffer's 44100 frames.
    alSourceLoopPoint(s, AL_LOOP_END, 9.0);
    EXPECT_EQ(buf->loopEnd, 44100u);
    alSourceLoopPoint(s, AL_LOOP_START, -3.0);
    EXPECT_EQ(buf->loopStart, 0u);
    alSourceLoopPoint(s, AL_PITCH, 1.0);
    EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
}

// Loop points given in frames come as seconds (frames / rate): they land on those frames again,
// also where rate * seconds rounds a hair below the whole frame (15, 23 or 3,445,505 at 44.1 kHz).
TEST_F(AudioObjects, LoopPointsGivenAsFramesOverTheRateLandOnThoseFrames) {
    const struct { uint32_t rate, start, end; } cases[] = {
        {44100, 15, 23}, {44100, 106, 199}, {22050, 30, 46}, {44100, 4410, 11025}, {8000, 1000, 3001}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.rate);
        const uint32_t s = NewSource();
        const uint32_t b = NewBuffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(k.rate), k.rate);
        alSourcei(s, AL_BUFFER, int32_t(b));
        alSourceLoopPoint(s, AL_LOOP_END, double(k.end) / k.rate);
        alSourceLoopPoint(s, AL_LOOP_START, double(k.start) / k.rate);
        const ALBuffer* buf = QBOpenAL_FindBuffer(context, b);
        EXPECT_EQ(buf->loopStart, k.start);
        EXPECT_EQ(buf->loopEnd, k.end);
        // A time between two frames still names the earlier one.
        alSourceLoopPoint(s, AL_LOOP_END, (k.end + 0.999) / k.rate);
        // For the first case this is 23.999 frames and must give 23. Whatever corrects a tiny
        // rounding loss may not turn into rounding to the nearest frame, which would give 24.
        EXPECT_EQ(buf->loopEnd, k.end);
    }
}

TEST_F(AudioObjects, DeletedSourcesComeBackLastInFirstOutWithTheirState) {
    uint32_t ids[3];
    alGenSources(3, ids);
    alSourcef(ids[0], AL_PITCH, 2.0f);
    alSourcef(ids[2], AL_PITCH, 3.0f);
    // ids[0] is deleted before ids[2], so ids[2] is the first to be handed out again.
    alDeleteSources(1, &ids[0]);
    alDeleteSources(1, &ids[2]);
    uint32_t again[3];
    alGenSources(3, again);
    EXPECT_EQ(again[0], ids[2]);
    EXPECT_EQ(again[1], ids[0]);
    EXPECT_EQ(again[2], 4u);  // a fresh source gets the next id
    // Reused sources are not reset, so whoever generates one has to set the values it depends on.
    EXPECT_FLOAT_EQ(Source(again[0])->pitch, 3.0f);
    EXPECT_FLOAT_EQ(Source(again[1])->pitch, 2.0f);
    // The list keeps creation order of the live ones, reused ones appended.
    std::vector<uint32_t> order;
    for (ALSource* s = context->sourcesHead; s; s = s->next) order.push_back(s->id);
    EXPECT_EQ(order, (std::vector<uint32_t>{ids[1], ids[2], ids[0], 4u}));
}

TEST_F(AudioObjects, BufferChangesOnlyWhenStoppedOrInitial) {
    uint32_t s = NewSource();
    uint32_t b = NewBuffer(AL_FORMAT_MONO16, std::vector<int16_t>(100), 48000);
    alSourcei(s, AL_BUFFER, int32_t(b));
    int32_t v = 0;
    alGetSourcei(s, AL_BUFFER, &v);
    EXPECT_EQ(v, 1);
    alSourcePlay(s);
    alSourcef(s, AL_SAMPLE_OFFSET, 40.0f);
    // Detaching is refused while the source plays.
    alSourcei(s, AL_BUFFER, 0);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    alSourcePause(s);
    float sec = 0;
    // The variable holds samples here, not seconds. A paused source still reports its position.
    alGetSourcef(s, AL_SAMPLE_OFFSET, &sec);
    EXPECT_FLOAT_EQ(sec, 40.0f);
    alSourceStop(s);
    alGetSourcef(s, AL_SEC_OFFSET, &sec);
    EXPECT_FLOAT_EQ(sec, 0.0f);  // not playing: reads 0 though the offset stays
    EXPECT_EQ(Source(s)->offset, 40u);
    alSourcei(s, AL_BUFFER, int32_t(b));
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    // Attaching a buffer, even the same one, sets the kept offset of 40 back to 0.
    EXPECT_EQ(Source(s)->offset, 0u);
}

TEST_F(AudioObjects, UnqueueTakesOnlyProcessedBuffers) {
    uint32_t s = NewSource();
    uint32_t b[2] = {NewBuffer(AL_FORMAT_MONO8, std::vector<uint8_t>(10, 128), 8000),
                     NewBuffer(AL_FORMAT_MONO8, std::vector<uint8_t>(10, 128), 8000)};
    alSourceQueueBuffers(s, 2, b);
    uint32_t out[2] = {};
    // Nothing has played, so neither buffer counts as processed; the refusal leaves the queue
    // whole.
    alSourceUnqueueBuffers(s, 1, out);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    EXPECT_EQ(Source(s)->buffersQueued, 2);
    // Stopping makes both buffers count as processed although none was heard. They then come off
    // in the order they were queued.
    alSourceStop(s);
    alSourceUnqueueBuffers(s, 2, out);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(out[0], b[0]);
    EXPECT_EQ(out[1], b[1]);
    EXPECT_EQ(Source(s)->currentBuffer, nullptr);
    EXPECT_EQ(Source(s)->buffersQueued, 0);
}

TEST_F(AudioObjects, DeviceStrings) {
    EXPECT_STREQ(alcGetString(device, ALC_DEVICE_SPECIFIER), "QBOpenAL Device");
    EXPECT_EQ(alcGetString(nullptr, ALC_DEVICE_SPECIFIER), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(alcGetString(device, 0x1234), nullptr);
    int32_t values[1] = {-1};
    alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 0, values);
    // 0x1234 is 4660, so this single line belongs to the string query above. The integer query,
    // given a size of 0, prints nothing and leaves the -1 in place.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "QBOpenAl alcGetIntegerv currently does not support parameter 4660\n");
    EXPECT_EQ(values[0], -1);
}

}  // namespace
