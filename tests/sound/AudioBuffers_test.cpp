// Buffer sounds, play queues, streams and recording through their built-ins and the sound
// system over a pumped null device.
#include "ReplacedNeed.h"
#include "SoundTestSupport.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "Audio_Buffers.h"
#include "Audio_Capture.h"
#include "Buffer_Main.h"
#include "CaptureFake.h"
#include "CommandLine.h"
#include "Function_AudioBuffers.h"
#include "Function_DS.h"
#include "Function_Library.h"
#include "IBuffer.h"
#include "Networking_Async.h"
#include "Networking_Main.h"
#include "TestValues.h"

namespace {

// Values are copied out of the async map while the event runs, so a test can read them after
// dispatch has finished.
struct Event {
    int32_t number;
    std::map<std::string, double> values;
};
// Lives outside the fixture, so events would carry over from one test to the next if SetUp did not
// clear it.
std::vector<Event> s_events;

// Reads one entry of a script map as a number. A missing map and a missing key both give -999,
// which keeps them apart from the 0 and -1 that real entries and results use. The value's kind is
// not looked at, so this suits numeric entries only.
double MapNumber(int32_t map, const char* key) {
    // Held until the function returns, because the node found below belongs to the map and is read
    // after the search.
    DsLockScope lock;
    CDS_Map* m = DS_Map_GetByIndex(map);
    if (!m) return -999;
    RValue k{};  // the setter frees what it held first
    RValue_SetString(&k, key);
    MapNode* node = m->Find(&k);
    RValue_Free(&k);
    return node ? node->value.real : -999;
}

// Calls a built-in the way a script would, through its row in the table, so the name and the
// argument checks in the body are covered too. Both instance pointers are null. An unknown name
// fails the test and returns an untouched result, without stopping the test.
Val CallBuiltin(const char* name, std::vector<Val> args) {
    size_t count = 0;
    const AudioBuiltinRow* rows = AudioBufferBuiltins(&count);
    std::vector<RValue> raw;
    // The bodies want a plain array of RValue. The Val objects in args stay alive until the call
    // is over, so whatever the raw values refer to does too.
    for (Val& a : args) raw.push_back(a.v);
    Val result;
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(rows[i].name, name) == 0) {
            rows[i].body(result.v, nullptr, nullptr, int(raw.size()), raw.data());
            return result;
        }
    ADD_FAILURE() << name << " is not in the table";
    return result;
}

// A sound reference carries its index in the low 32 bits; the upper half is masked off.
int32_t SoundIndex(const Val& v) { return int32_t(v.v.i64 & 0xFFFFFFFF); }

// Fixture for sounds, script buffers and async events together. Two services of the async code are
// replaced: running an event records it in s_events instead, and freeing a buffer goes to
// Buffer_Free. As members of the fixture, the replacements still exist while TearDown runs.
class AudioBuffers : public soundtest::SoundSystemTest {
protected:
    void SetUp() override {
        SoundSystemTest::SetUp();
        s_events.clear();
        m_runEvent.Replace([](int32_t number) {
            Event e{number, {}};
            // The list covers the keys of both queue and recording events. A key that the current
            // event lacks is stored as -999, so one Event type serves both.
            for (const char* key : {"queue_id", "buffer_id", "queue_shutdown", "channel_index", "data_len"})
                e.values[key] = MapNumber(Async_CurrentMap(), key);
            s_events.push_back(e);
        });
        m_freeBuffer.Replace([](int32_t buffer) { Buffer_Free(buffer); });
    }
    void TearDown() override {
        // Playback stops before the run-time sounds are released, and async requests are freed
        // before the script buffers and maps, so users go before what they refer to.
        Audio_StopAll(true);
        Audio_ReleaseRunTimeSounds();
        SoundSystemTest::TearDown();
        Async_FreeAll();
        Buffer_FreeAll();
        DS_FreeAll();
    }
    // A fixed script buffer holding bytes of a constant 16-bit value.
    static int32_t ScriptBuffer(int32_t bytes, int16_t value = 1000) {
        // Type 0 is the fixed kind; type 1, used further down, is the growing kind that buffer
        // sounds refuse.
        const int32_t index = Buffer_Create(bytes, 0, 1);
        IBuffer* b = Buffer_Get(index);
        // The test on i + 1 keeps the two-byte copy inside the buffer; with an odd size the last
        // byte is left as it was.
        for (int32_t i = 0; i + 1 < bytes; i += 2) std::memcpy(b->m_data + i, &value, 2);
        // Writing through m_data does not move the used size, so it is set by hand. Without it the
        // buffer counts as empty and the built-ins refuse it.
        b->m_usedSize = bytes;
        return index;
    }
    NeedObserver<Async_Services, &AsyncServices::runEvent> m_runEvent;
    NeedFault<Async_Services, &AsyncServices::freeBuffer> m_freeBuffer;
};

TEST_F(AudioBuffers, DurationsFollowFramesOverRate) {
    // Length is bytes / (sampleSize * real channels) / rate. 176400 bytes of 16-bit stereo are
    // 44100 frames, 1 second at 44100; as mono they are 88200 frames, 2 seconds. The channels
    // column is the script's choice, 0 mono, 1 stereo, 2 3D, while recordChannels is the real
    // count expected in the sound's record.
    const struct { int32_t bytes, sampleSize, rate, channels; float seconds; int32_t recordChannels; } cases[] = {
        {176400, 2, 44100, 1, 1.0f, 2},  // stereo 16-bit
        {176400, 2, 44100, 0, 2.0f, 1},  // the same bytes as mono
        {176400, 2, 44100, 2, 2.0f, 1},  // 3D plays as mono
        {44100, 1, 22050, 0, 2.0f, 1},   // 8-bit mono
        {44100, 1, 22050, 1, 1.0f, 2},   // 8-bit stereo
    };
    std::vector<uint8_t> data(176400, 0x40);
    for (const auto& c : cases) {
        // The 3 is the script buffer id that the sound remembers; freeing the sound hands it back,
        // which the last check of the loop relies on.
        const int32_t sound =
            Audio_CreateBufferSound(data.data(), int64_t(data.size()), 3, c.sampleSize, c.rate, 0, c.bytes, c.channels);
        ASSERT_GE(sound, kFirstBufferSound);
        EXPECT_FLOAT_EQ(Audio_GetLength(sound), c.seconds) << c.bytes << " " << c.channels;
        EXPECT_EQ(Sound_TableLookup(sound)->channels, c.recordChannels);
        EXPECT_EQ(Audio_FreeBufferSound(sound), 3);
    }
}

TEST_F(AudioBuffers, RefusedRequestsReportTheirChecksInOrder) {
    // Creation order matters here: the three buffers get ids 0, 1 and 2, and the message about the
    // empty buffer names index 2.
    const int32_t b = ScriptBuffer(100);
    const int32_t grow = Buffer_Create(16, 1, 1);
    // Gives the growing buffer some content, so that its type is the reason for the refusal and
    // not emptiness.
    Buffer_Get(grow)->m_usedSize = 16;
    const int32_t empty = Buffer_Create(16, 0, 1);
    const int32_t queue = int32_t(CallBuiltin("audio_create_play_queue", {Num(4), Num(16000), Num(0)}).v.real);
    // Rows with two faults fix the order of the checks: length 0 with channels -1 must report the
    // channels. The huge offsets guard the range check against 32-bit overflow: 2147483600 +
    // 2147483600 would wrap to -96 and look as if it fitted into 100 bytes. Rates 7999 and 48001
    // lie just outside the accepted range.
    const struct { const char* name; std::vector<Val> args; const char* message; } cases[] = {
        {"audio_create_buffer_sound", {Num(99), Num(4), Num(16000), Num(0), Num(10), Num(0)},
         "audio_create_buffer_sound: invalid buffer id: 99\n"},
        {"audio_create_buffer_sound", {Num(grow), Num(4), Num(16000), Num(0), Num(10), Num(0)},
         "audio_create_buffer_sound: unsupported buffer type (buffer_grow)\n"},
        {"audio_create_buffer_sound", {Num(empty), Num(4), Num(16000), Num(0), Num(10), Num(0)},
         "audio_create_buffer_sound: buffer with index 2 is empty\n"},
        {"audio_create_buffer_sound", {Num(b), Num(2), Num(16000), Num(0), Num(10), Num(0)},
         "audio_create_buffer_sound: unsupported format (use buffer_u8 or buffer_s16)\n"},
        {"audio_create_buffer_sound", {Num(b), Num(4), Num(7999), Num(0), Num(10), Num(0)},
         "audio_create_buffer_sound: unsupported sample rate (use a value between 8kHz and 48kHz)\n"},
        {"audio_create_buffer_sound", {Num(b), Num(4), Num(16000), Num(-2), Num(10), Num(0)},
         "audio_create_buffer_sound: offset cannot be a negative value\n"},
        {"audio_create_buffer_sound", {Num(b), Num(4), Num(16000), Num(2147483000), Num(2000), Num(0)},
         "audio_create_buffer_sound: not enough data in buffer to create sound with offset 2147483000 length 2000"},
        {"audio_create_buffer_sound", {Num(b), Num(4), Num(16000), Num(0), Num(10), Num(3)},
         "audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d"},
        {"audio_create_buffer_sound", {Num(b), Num(4), Num(16000), Num(0), Num(0), Num(-1)},
         "audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d"},
        {"audio_create_buffer_sound", {Num(b), Num(4), Num(16000), Num(4), Num(0), Num(0)},
         "audio_create_buffer_sound: length must be greater than zero"},
        {"audio_queue_sound", {Num(queue), Num(99), Num(0), Num(10)}, "audio_queue_sound: invalid buffer id: 99\n"},
        {"audio_queue_sound", {Num(queue), Num(b), Num(-1), Num(10)},
         "audio_queue_sound: offset cannot be a negative value\n"},
        {"audio_queue_sound", {Num(queue), Num(b), Num(2147483600), Num(2147483600)},
         "audio_queue_sound: not enough data in buffer to queue sound with offset 2147483600 and length 2147483600"},
        {"audio_queue_sound", {Num(queue), Num(b), Num(0), Num(0)},
         "audio_queue_sound: length must be greater than zero"},
        {"audio_create_play_queue", {Num(4), Num(16000), Num(5)},
         "audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d"},
        {"audio_create_play_queue", {Num(4), Num(48001), Num(0)},
         "audio_create_play_queue: unsupported sample rate (use a value between 8kHz and 48kHz)\n"},
        {"audio_create_play_queue", {Num(0), Num(48000), Num(0)},
         "audio_create_play_queue: unsupported format (use buffer_u8 or buffer_s16)"},
    };
    for (const auto& c : cases) {
        // The whole text is compared, including whether it ends in a line break, which differs
        // between messages.
        Val result;
        EXPECT_EQ(ReportOf([&] { result = CallBuiltin(c.name, c.args); }), c.message) << c.name;
    }
    // A refused request must leave no half-made sound behind.
    EXPECT_EQ(Audio_CountSounds(), 1);  // only the queue
}

TEST_F(AudioBuffers, SamplesAreCopiedSoTheScriptBufferCanGoWhileTheSoundPlays) {
    // 9600 bytes hold 4800 samples of 12000, the pattern compared at the end.
    const int32_t b = ScriptBuffer(9600, 12000);
    const Val sound = CallBuiltin("audio_create_buffer_sound", {Num(b), Num(4), Num(48000), Num(0), Num(9600), Num(0)});
    ASSERT_EQ(RValue_Kind(&sound.v), uint32_t(KIND_REF));
    const int32_t index = SoundIndex(sound);
    ASSERT_EQ(index, kFirstBufferSound);
    const uint8_t* scriptMemory = Buffer_Get(b)->m_data;
    // Goes from the sound's record to the device's own buffer, to look at the memory that is
    // really played.
    ALBuffer* played = QBOpenAL_FindBuffer(alcGetCurrentContext(), uint32_t(Sound_TableLookup(index)->deviceBuffer));
    ASSERT_NE(played, nullptr);
    EXPECT_NE(played->data, scriptMemory);
    const int32_t instance = Play(index);
    ASSERT_GT(instance, kFirstInstance);
    Buffer_Free(b);  // the sound plays on from its own copy
    Pump(2);
    // Compared after the script buffer was freed and the mixer has run, so samples merely borrowed
    // from the script would be caught here.
    EXPECT_EQ(std::memcmp(played->data, std::vector<int16_t>(4800, 12000).data(), 9600), 0);
}

TEST_F(AudioBuffers, FreeingAPlayingBufferSoundStopsItAndGivesItsScriptBuffer) {
    // As 16-bit stereo at 48000 this is 24000 frames, half a second, so the sound is still playing
    // after one pump.
    const int32_t b = ScriptBuffer(96000);
    const int32_t sound = SoundIndex(
        CallBuiltin("audio_create_buffer_sound", {Num(b), Num(4), Num(48000), Num(0), Num(96000), Num(1)}));
    const int32_t instance = Play(sound);
    Pump(1);
    ASSERT_TRUE(Audio_IsPlaying(instance));
    EXPECT_EQ(Audio_FreeBufferSound(sound), b);
    EXPECT_FALSE(Audio_IsPlaying(instance));
    // Once freed, the index names no sound: the function gives -1, and the built-in turns that
    // into false.
    EXPECT_EQ(Audio_FreeBufferSound(sound), -1);
    EXPECT_FALSE(CallBuiltin("audio_free_buffer_sound", {Num(sound)}).v.real);
    // The slot is reused.
    EXPECT_EQ(SoundIndex(CallBuiltin("audio_create_buffer_sound",
                                     {Num(b), Num(1), Num(8000), Num(0), Num(10), Num(0)})),
              kFirstBufferSound);
}

TEST_F(AudioBuffers, QueuedBuffersAreReportedInOrderAndFreeingTheQueueReportsTheRest) {
    testing::internal::CaptureStdout();
    const int32_t queue = int32_t(CallBuiltin("audio_create_play_queue", {Num(4), Num(48000), Num(0)}).v.real);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "create queue 200000\n");
    // The first two buffers last 1600 frames each, about 33 ms, and the third a full second. Two
    // can therefore finish during the loop below while the third is still waiting when the queue
    // is freed.
    const int32_t queued[3] = {ScriptBuffer(3200), ScriptBuffer(3200), ScriptBuffer(96000)};
    int32_t voiceInstance = 0;
    for (int32_t b : queued) {
        const Val r = CallBuiltin("audio_queue_sound", {Num(queue), Num(b), Num(0), Num(Buffer_Get(b)->m_usedSize)});
        // Remembers the instance returned for the first buffer; later ones are compared with it.
        voiceInstance = voiceInstance ? voiceInstance : int32_t(r.v.real);
        EXPECT_EQ(int32_t(r.v.real), voiceInstance);  // every buffer joins the same voice
    }
    EXPECT_GT(voiceInstance, kFirstInstance);
    ASSERT_GT(Play(queue), kFirstInstance);
    // Pumping plays the device on, and the frame tick then collects what has finished. The bound
    // of 12 rounds ends the loop if the notices never come; the event count below would then fail.
    for (int i = 0; i < 12 && Audio_CountQueueNotices() < 2; ++i) {
        Pump(1);
        Frame();  // the tick drains the finished buffers
    }
    // Turns the two collected notices into async requests before the queue is freed, which keeps
    // them ahead of the shutdown report for the third buffer.
    AudioBuffers_ProcessQueueNotices();
    EXPECT_TRUE(CallBuiltin("audio_free_play_queue", {Num(queue)}).v.real);
    EXPECT_FALSE(CallBuiltin("audio_free_play_queue", {Num(queue)}).v.real);
    // With no arguments at all the built-in answers false as well.
    EXPECT_FALSE(CallBuiltin("audio_free_play_queue", {}).v.real);
    // Nothing reaches s_events before this point: the requests wait until they are dispatched.
    Async_DispatchRequests();
    ASSERT_EQ(s_events.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s_events[i].number, 74);
        EXPECT_EQ(s_events[i].values["queue_id"], queue);
        EXPECT_EQ(s_events[i].values["buffer_id"], queued[i]);
        // Only the buffer cut off by freeing the queue carries the shutdown flag; the two that
        // played to their end have 0.
        EXPECT_EQ(s_events[i].values["queue_shutdown"], i == 2 ? 1 : 0);
    }
    EXPECT_EQ(Audio_CountSounds(), 0);  // the queue and its three buffer sounds are gone
}

TEST_F(AudioBuffers, PlayingAQueueTwiceWarnsAndABadQueueIsRefused) {
    const int32_t queue = Audio_CreatePlayQueue(2, 48000, 0, true);
    const int32_t b = ScriptBuffer(96000);
    CallBuiltin("audio_queue_sound", {Num(queue), Num(b), Num(0), Num(96000)});
    ASSERT_GT(Play(queue), kFirstInstance);
    Pump(1);
    // Capturing starts after the queue was made and first played, so the comparison sees the
    // output of the two refused calls alone.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Play(queue), -1);
    // The first queue has id 200000, so queue + 5 is the 200005 in the message.
    EXPECT_EQ(Audio_QueueBuffer(queue + 5, Buffer_Get(b)->m_data, 96000, b, 0, 10), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: Can only play one instance of each audio queue.\n"
              "audio_queue_buffer_sound: Invalid queue id: 200005\n");
}

TEST_F(AudioBuffers, StreamsAreDestroyedOnceAndOnlyInsideTheirRange) {
    // The path need not exist: creating a stream gives it an id and a record all the same.
    const int32_t stream = Audio_CreateStream("/nonexistent/music.ogg");
    EXPECT_EQ(stream, kFirstStream);
    EXPECT_TRUE(Sound_TableLookup(stream)->Managed());
    testing::internal::CaptureStdout();
    // Three kinds of bad id: 299999 and 400000 lie outside the stream range and are named in a
    // message, while 300007 lies inside it but has no slot, which prints the subscript text
    // without a line break.
    EXPECT_EQ(Audio_DestroyStream(299999), -1);
    EXPECT_EQ(Audio_DestroyStream(400000), -1);
    EXPECT_EQ(Audio_DestroyStream(300007), -1);
    EXPECT_EQ(Audio_DestroyStream(stream), 1);
    // The slot still exists but its stream was already destroyed, so this gives -1 and prints
    // nothing; the expected output therefore ends with the subscript text.
    EXPECT_EQ(Audio_DestroyStream(stream), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "audio_destroy_stream : Invalid stream id: 299999\n"
              "audio_destroy_stream : Invalid stream id: 400000\n"
              "invalid vector subscript");
    EXPECT_EQ(Audio_CreateStream("/other.ogg"), kFirstStream + 1);  // the deleted slot waits for the manager
}

TEST_F(AudioBuffers, RecordedSamplesArePostedWithABufferOfTheirOwn) {
    capturefake::Reset();
    // The fake devices must be in place before the first recorder call, since the count of 2 and
    // the details of recorder 1 come from them.
    HostAudio_SetCaptureFactory(&capturefake::Make);
    EXPECT_EQ(CallBuiltin("audio_get_recorder_count", {}).v.real, 2);
    Val info = CallBuiltin("audio_get_recorder_info", {Num(1)});
    ASSERT_EQ(RValue_Kind(&info.v), uint32_t(KIND_REF));
    EXPECT_EQ(MapNumber(int32_t(info.v.i64 & 0xFFFFFFFF), "sample_rate"), 16000);
    EXPECT_EQ(MapNumber(int32_t(info.v.i64 & 0xFFFFFFFF), "data_format"), 4);
    // The result is the recording channel, not the recorder: recorder 1 runs on channel 0, and the
    // later calls use 0.
    EXPECT_EQ(CallBuiltin("audio_start_recording", {Num(1)}).v.real, 0);
    // The 480 float samples come out as 160 samples of 16 bits, a third as many, which makes the
    // 320 bytes awaited below.
    capturefake::Push(std::vector<float>(480, 0.5f));
    // The samples are converted outside this thread, so the loop polls, for 2000 waits of 1 ms at
    // the least. If it runs out, the checks below fail instead of the test hanging.
    for (int i = 0; i < 2000 && Audio_RecordedDataSize(0) < 320; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    AudioBuffers_PostRecordedData();
    Async_DispatchRequests();
    ASSERT_EQ(s_events.size(), 1u);
    EXPECT_EQ(s_events[0].number, 73);
    EXPECT_EQ(s_events[0].values["channel_index"], 0);
    EXPECT_EQ(s_events[0].values["data_len"], 320);
    // Posting takes the data out of the channel, so the same samples are not reported twice.
    EXPECT_EQ(Audio_RecordedDataSize(0), 0);
    EXPECT_EQ(CallBuiltin("audio_stop_recording", {Num(0)}).v.real, 0);
    // Recorders are released before the factory is put back, so none made by the fake is left for
    // the next test.
    Audio_ReleaseRecorders();
    HostAudio_SetCaptureFactory(nullptr);
}

// In a live wallpaper the recorders are hidden and the recording built-ins raise their refusal;
// a sync-group sound is read checked.
TEST_F(AudioBuffers, RecordingIsRefusedInALiveWallpaperAndSyncGroupSoundsAreChecked) {
    capturefake::Reset();
    HostAudio_SetCaptureFactory(&capturefake::Make);
    // A global switch, so it has to be put back below. The checks in between are EXPECT, not
    // ASSERT, so a failure still reaches that line.
    g_Switches.wallpaper = true;
    // The count is the exception among the recording built-ins: it answers 0 and raises nothing.
    EXPECT_EQ(CallBuiltin("audio_get_recorder_count", {}).v.real, 0);
    for (const char* name : {"audio_start_recording", "audio_stop_recording", "audio_get_recorder_info"})
        EXPECT_EQ(ReportOf([&] { CallBuiltin(name, {Num(0)}); }), std::string("Error :: ") + name + " invalid in a Live Wallpaper\n");
    g_Switches.wallpaper = false;
    EXPECT_EQ(ReportOf([&] { CallBuiltin("audio_get_recorder_count", {}); }), "");
    // Arguments are counted from 1 in the message, so the unknown sound 99 in the second place is
    // argument 2. Only part of the text is searched for, not the whole report.
    EXPECT_NE(ReportOf([&] { CallBuiltin("audio_play_in_sync_group", {Num(0), Num(99), Num(0), Num(0)}); })
                  .find("argument 2 invalid reference to (sound)"),
              std::string::npos);
    // A string in the sound's place fails on its type, before any lookup of a sound.
    EXPECT_NE(ReportOf([&] { CallBuiltin("audio_play_in_sync_group", {Num(0), Str("x"), Num(0), Num(0)}); })
                  .find("argument 2 incorrect type"),
              std::string::npos);
    HostAudio_SetCaptureFactory(nullptr);
}

}  // namespace
