// The audio built-ins through the built-in table on a pumped null device: their fixed order and
// argument counts, the no-audio guard, the events the interface posts, and play, stop and gain.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Audio_Buses.h"
#include "Audio_Interface.h"
#include "Audio_SyncGroup.h"
#include "Code_Function.h"
#include "CommandLine.h"
#include "Function_Audio.h"
#include "Function_AudioBuffers.h"
#include "Function_DS.h"
#include "Game_Load.h"
#include "ReplacedNeed.h"
#include "SoundTestSupport.h"
#include "BuiltinCalls.h"

namespace {

using datafile::SoundEntry;
using soundtest::GameSounds;
using soundtest::Wav;

// The family as compiled game code sees it, index by index.
const std::pair<const char*, int> kOrder[] = {
    {"audio_listener_position", 3}, {"audio_listener_velocity", 3}, {"audio_listener_orientation", 6},
    {"audio_emitter_create", 0}, {"audio_emitter_free", 1}, {"audio_emitter_exists", 1}, {"audio_emitter_get_x", 1},
    {"audio_emitter_get_y", 1}, {"audio_emitter_get_z", 1}, {"audio_emitter_position", 4}, {"audio_emitter_get_vx", 1},
    {"audio_emitter_get_vy", 1}, {"audio_emitter_get_vz", 1}, {"audio_emitter_velocity", 4},
    {"audio_emitter_falloff", 4}, {"audio_emitter_get_gain", 1}, {"audio_emitter_gain", 2},
    {"audio_emitter_get_pitch", 1}, {"audio_emitter_pitch", 2}, {"audio_emitter_get_listener_mask", 1},
    {"audio_emitter_set_listener_mask", 2}, {"audio_emitter_get_bus", 1}, {"audio_emitter_bus", 2},
    {"audio_system", 0}, {"audio_play_sound", -1}, {"audio_play_sound_on", -1}, {"audio_play_sound_at", -1},
    {"audio_play_sound_ext", 1}, {"audio_falloff_set_model", 1}, {"audio_stop_sound", 1}, {"audio_pause_sound", 1},
    {"audio_resume_sound", 1}, {"audio_pause_all", 0}, {"audio_resume_all", 0}, {"audio_is_playing", 1},
    {"audio_is_paused", 1}, {"audio_exists", 1}, {"audio_system_is_available", 0},
    {"audio_system_is_initialised", 0}, {"audio_sound_is_playable", 1}, {"audio_master_gain", 1},
    {"audio_get_type", 1}, {"audio_channel_num", 1}, {"audio_play_music", 2}, {"audio_stop_music", 0},
    {"audio_pause_music", 0}, {"audio_resume_music", 0}, {"audio_music_is_playing", 0}, {"audio_music_gain", 2},
    {"audio_sound_gain", 3}, {"audio_sound_pitch", 2}, {"audio_stop_all", 0}, {"audio_sound_length", 1},
    {"audio_listener_set_position", 4}, {"audio_listener_set_velocity", 4}, {"audio_listener_set_orientation", 7},
    {"audio_listener_get_data", 1}, {"audio_set_master_gain", 2}, {"audio_get_master_gain", 1},
    {"audio_sound_get_gain", 1}, {"audio_sound_get_pitch", 1}, {"audio_get_name", 1},
    {"audio_sound_set_track_position", 2}, {"audio_sound_get_track_position", 1}, {"audio_sound_loop", 2},
    {"audio_sound_get_loop", 1}, {"audio_sound_loop_start", 2}, {"audio_sound_get_loop_start", 1},
    {"audio_sound_loop_end", 2}, {"audio_sound_get_loop_end", 1}, {"audio_group_load", 1},
    {"audio_group_unload", 1}, {"audio_group_is_loaded", 1}, {"audio_group_load_progress", 1},
    {"audio_group_name", 1}, {"audio_group_stop_all", 1}, {"audio_group_set_gain", 3}, {"audio_group_get_gain", 1},
    {"audio_group_get_assets", 1}, {"audio_sound_get_audio_group", 1}, {"audio_create_buffer_sound", 6},
    {"audio_free_buffer_sound", 1}, {"audio_create_play_queue", 3}, {"audio_free_play_queue", 0},
    {"audio_queue_sound", 4}, {"audio_start_recording", 1}, {"audio_stop_recording", 1},
    {"audio_get_recorder_count", 0}, {"audio_get_recorder_info", 1}, {"audio_sound_get_listener_mask", 1},
    {"audio_sound_set_listener_mask", 2}, {"audio_get_listener_mask", 0}, {"audio_set_listener_mask", 1},
    {"audio_get_listener_info", 0}, {"audio_get_listener_count", 0}, {"audio_create_sync_group", 1},
    {"audio_destroy_sync_group", 1}, {"audio_play_in_sync_group", 4}, {"audio_start_sync_group", 1},
    {"audio_pause_sync_group", 1}, {"audio_resume_sync_group", 1}, {"audio_stop_sync_group", 1},
    {"audio_sync_group_get_track_pos", 1}, {"audio_sync_group_debug", 1}, {"audio_sync_group_is_playing", 1},
    {"audio_sync_group_is_paused", 1}, {"audio_create_stream", 1}, {"audio_destroy_stream", 1},
    {"audio_bus_create", 0}, {"audio_effect_create", -1}, {"audio_bus_get_emitters", 1},
    {"audio_bus_clear_emitters", 1}, {"audio_debug", 1}, {"lin_to_db", 1}, {"db_to_lin", 1},
};

uint32_t Kind(const Val& v) { return RValue_Kind(&v.v); }

// Reads one entry of a DS map as text. A missing map and a missing key both come back as
// "<missing>", so a wrong handle shows up as a failed comparison instead of a null access.
std::string MapText(int32_t map, const char* key) {
    CDS_Map* m = DS_Map_GetByIndex(map);
    Val k = Str(key);
    MapNode* node = m ? m->Find(&k.v) : nullptr;
    if (!node) return "<missing>";
    if (RValue_Kind(&node->value) == KIND_STRING) return RValue_GetString(&node->value);
    // std::to_string writes a double with six decimals, so a stored 1 reads "1.000000". Callers
    // therefore build the expected text with std::to_string(1.0) and not with "1".
    return std::to_string(RValue_AsReal(&node->value));
}

// Static storage lets the observers' captureless lambdas reach the lists. It also outlives a
// single test, so SetUp has to empty both.
struct PostedEvents {
    static inline std::vector<EndedSound> ended;
    static inline std::vector<bool> status;
};

// Gives the tests a freshly registered built-in table, two loaded sounds and the lists of posted
// events. Pump moves the mixing on, while InterfaceFrame moves the clock and runs the update that
// hands out events, so a test that waits for an ended sound needs both.
class AudioBuiltins : public soundtest::SoundSystemTest {
protected:
    void SetUp() override {
        SoundSystemTest::SetUp();
        // The switch is global and some tests raise it, so it is lowered before the built-ins are
        // registered and the sounds loaded.
        g_Switches.noAudio = false;
        // The order test compares the table's count and positions with kOrder, so the table may
        // hold nothing but this family when it is registered.
        Function_FreeTable();
        g_CurrentBuiltin = nullptr;
        InitFunctions_Sound();
        // Emptied after the base fixture has started, so the exact counts and vector comparisons
        // in the tests see only what is posted from here on.
        PostedEvents::ended.clear();
        PostedEvents::status.clear();
        GameSounds game;
        // Sound 0 lasts one second, sound 1 a fraction of one mixed block.
        game.sounds = {SoundEntry{"long.wav", 0, 1.0f}, SoundEntry{"blip.wav", 0, 1.0f, 0, 1}};
        // Block 0 has 48000 samples for its one second, so the 200 samples of block 1 last about 4
        // ms at the same rate. Tests use the first for a sound that is still running when they act
        // on it and the second for one that ends by itself.
        game.blocks = {Wav(48000), Wav(200)};
        Load(game);
    }
    // Puts the globals back before the base fixture shuts down, so that neither its teardown nor a
    // later test runs with audio switched off.
    void TearDown() override {
        g_Switches.noAudio = false;
        Function_FreeTable();
        g_CurrentBuiltin = nullptr;
        SoundSystemTest::TearDown();
    }
    // One frame as the program runs it: the clock moves and the interface updates.
    void InterfaceFrame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the update, so the update already sees the new time.
            s_now += 16000000;
            Audio_Interface_Update();
        }
    }
    // Makes a typed sound reference, which the play calls check. A bare number is a different kind
    // of value, although audio_exists accepts that too.
    static Val Sound(int32_t index) { return RefOf(REF_SOUND, index); }

    // The events the engine posts, as the game would get them.
    const NeedObserver<Audio_EventPosters, &AudioEventPosters::playbackEnded> m_ended{
        [](const EndedSound& e) { PostedEvents::ended.push_back(e); }};
    // Both observers are members of the fixture, so they are constructed before SetUp runs and are
    // already listening while the base fixture starts.
    const NeedObserver<Audio_EventPosters, &AudioEventPosters::systemStatus> m_status{
        [](bool available) { PostedEvents::status.push_back(available); }};
};

TEST_F(AudioBuiltins, TheFamilyRegistersEveryNameInItsOrderWithItsArgumentCount) {
    // This has to be an ASSERT: the loop below runs to the table's count while indexing kOrder, so
    // a longer table would read past the end of the array.
    ASSERT_EQ(g_BuiltinFunctions.count, int32_t(std::size(kOrder)));
    for (int32_t i = 0; i < g_BuiltinFunctions.count; ++i) {
        EXPECT_STREQ(g_BuiltinFunctions.items[i].name, kOrder[i].first) << i;
        EXPECT_EQ(g_BuiltinFunctions.items[i].argc, kOrder[i].second) << kOrder[i].first;
    }
    // Buffer sounds, queues, recording, sync groups and streams are bound by name from their own
    // family; every name has a body.
    size_t bufferCount = 0;
    const AudioBuiltinRow* bufferRows = AudioBufferBuiltins(&bufferCount);
    for (size_t i = 0; i < bufferCount; ++i) {
        int id = -1;
        // The id stays -1 when the name is not found, so the test must stop here before using it
        // as an index.
        ASSERT_TRUE(Function_Find(bufferRows[i].name, &id));
        // Comparing the callback itself shows that the entry at the family's fixed position runs
        // the body from the buffer table, and not just that the name is known.
        EXPECT_EQ(g_BuiltinFunctions.items[id].callback, bufferRows[i].body) << bufferRows[i].name;
        EXPECT_EQ(g_BuiltinFunctions.items[id].argc, bufferRows[i].argc) << bufferRows[i].name;
    }
    // Catches a name that holds its place in the order but is still bound to the placeholder body.
    for (int32_t i = 0; i < g_BuiltinFunctions.count; ++i)
        EXPECT_NE(g_BuiltinFunctions.items[i].callback, Function_NotImplemented) << g_BuiltinFunctions.items[i].name;
}

// The debug switches set the overlay's flag word; the sync-group one also names the group to report.
TEST_F(AudioBuiltins, DebugSwitchesSetTheOverlayFlagWord) {
    Val result = Call("audio_sync_group_debug", {Num(3)});
    EXPECT_EQ(RValue_Kind(&result.v), KIND_NUMBER);
    EXPECT_EQ(result.v.real, 0);
    // The word combines a bit shared by both switches, 0x40000000, with one of the switch's own:
    // 0x20 here and 0x10 for audio_debug below.
    EXPECT_EQ(Audio_DebugFlags(), 0x40000020u);
    EXPECT_EQ(Audio_SyncGroupDebugId(), 3);
    // A negative group turns the report off and clears the shared bit too. The word is then 0, so
    // the next check sees only what audio_debug sets.
    Call("audio_sync_group_debug", {Num(-1)});
    EXPECT_EQ(Audio_DebugFlags(), 0u);
    Call("audio_debug", {Num(1)});
    EXPECT_EQ(Audio_DebugFlags(), 0x40000010u);
    Call("audio_debug", {Num(0)});
    EXPECT_EQ(Audio_DebugFlags(), 0u);
}

TEST_F(AudioBuiltins, WithAudioOffEveryBuiltInAnswersItsNeutralValueAndPlaysNothing) {
    // Created while audio is still on, so the emitter really exists. The neutral answers about it
    // below then come from the guard and not from a missing emitter.
    const int32_t emitter = Audio_CreateEmitter();
    g_Switches.noAudio = true;
    // The kind is part of the expectation because the same 0 may come back as a number or as a
    // boolean, depending on the built-in, and game code can tell them apart.
    struct Case {
        const char* name;
        std::vector<Val> args;
        uint32_t kind;
        double value;
    };
    const Case cases[] = {
        {"audio_play_sound", {Sound(0), Num(0), Bool(false)}, KIND_NUMBER, -1},
        {"audio_play_sound_at", {Sound(0)}, KIND_NUMBER, -1},  // the guard comes before the count check
        {"audio_is_playing", {Num(0)}, KIND_NUMBER, 0},
        {"audio_exists", {Num(0)}, KIND_NUMBER, 0},
        {"audio_get_type", {Num(0)}, KIND_NUMBER, -1},
        {"audio_sound_length", {Num(0)}, KIND_NUMBER, -1},
        {"audio_sound_get_pitch", {Num(0)}, KIND_NUMBER, 1},
        {"audio_system", {}, KIND_INT32, 1},
        {"audio_system_is_available", {}, KIND_BOOL, 0},
        {"audio_system_is_initialised", {}, KIND_BOOL, 1},
        {"audio_emitter_create", {}, KIND_INT32, -1},
        {"audio_emitter_exists", {Num(emitter)}, KIND_BOOL, 0},
        {"audio_emitter_get_pitch", {Num(emitter)}, KIND_NUMBER, 1},
        {"audio_emitter_get_gain", {Num(emitter)}, KIND_NUMBER, 0},
        {"audio_get_listener_count", {}, KIND_NUMBER, 0},
        {"audio_group_is_loaded", {Num(0)}, KIND_BOOL, 0},
        {"audio_group_load_progress", {Num(0)}, KIND_NUMBER, 0},
        {"audio_sound_get_audio_group", {Num(0)}, KIND_INT32, -1},
        {"db_to_lin", {Num(6)}, KIND_NUMBER, 0},
    };
    for (const Case& c : cases) {
        Val r = Call(c.name, c.args);
        EXPECT_EQ(Kind(r), c.kind) << c.name;
        // An int32 result is compared in its own field, with the expected double narrowed to
        // match. The other kinds go through Number.
        if (c.kind == KIND_INT32)
            EXPECT_EQ(r.v.i32, int32_t(c.value)) << c.name;
        else
            EXPECT_EQ(Number(r), c.value) << c.name;
    }
    // With audio on, 1 converts to 0 dB, so an infinity here can only be the guard's answer. The
    // check accepts either sign.
    EXPECT_TRUE(std::isinf(Number(Call("lin_to_db", {Num(1)}))));
    for (const char* name : {"audio_get_name", "audio_group_name"}) {
        const Val text = Call(name, {Num(0)});
        EXPECT_STREQ(RValue_GetString(&text.v), "<undefined>") << name;
    }
    Call("audio_emitter_free", {Num(emitter)});
    Call("audio_master_gain", {Num(0.25)});
    // From here the state is read through the engine's own functions, because the guarded
    // built-ins would give their neutral answers whether or not the two calls above had changed
    // something.
    EXPECT_TRUE(Audio_IsEmitterInUse(emitter));
    EXPECT_EQ(Audio_GetMasterGain(0), 1.0f);
    // No ended sound and no active voice together show that the play calls in the table neither
    // started an instance nor started and dropped one.
    EXPECT_EQ(Audio_CountEndedSounds(), 0);
    for (AudioVoice* v : Audio_State().voices) EXPECT_FALSE(v->active);

    Audio_PostSystemStatus();
    EXPECT_EQ(PostedEvents::status, std::vector<bool>{false});
}

TEST_F(AudioBuiltins, WithAudioOffTheChunkReadersSkipTheirChunksAndMakeNoSounds) {
    // Restarting the engine drops the two sounds the fixture loaded, so the counts below start
    // from 0.
    Audio_Release();
    Audio_Init();
    Audio_Interface_InstallChunkReaders();
    datafile::DataFileWriter w;
    datafile::write_sounds(w, {SoundEntry{"x.wav"}});
    datafile::write_audio_data(w, {Wav(100)});
    // The view and both walks read from this buffer, so it has to stay alive and unchanged until
    // the second walk is done.
    std::vector<uint8_t> bytes = w.finish();
    DataFileView view{bytes.data(), bytes.size()};
    g_Switches.noAudio = true;
    bool all = true;
    DataFile_WalkChunks(bytes.data(), bytes.size(), [&](const DataChunk& chunk) {
        // The reader stands on the left of && so that it runs for every chunk that has one. With
        // the operands swapped, the first failure would skip the remaining readers.
        if (GameChunkReader reader = Game_GetChunkReader(GamePass::Second, chunk.tag)) all = reader(chunk, view) && all;
    });
    EXPECT_TRUE(all);  // skipped, so the game still loads
    EXPECT_EQ(Audio_CountSounds(), 0);
    // The same bytes are walked again with audio on. Finding one sound now proves that the 0 above
    // came from the switch and not from a malformed file.
    g_Switches.noAudio = false;
    DataFile_WalkChunks(bytes.data(), bytes.size(), [&](const DataChunk& chunk) {
        if (GameChunkReader reader = Game_GetChunkReader(GamePass::Second, chunk.tag)) reader(chunk, view);
    });
    EXPECT_EQ(Audio_CountSounds(), 1);
}

TEST_F(AudioBuiltins, TheAssetLookupsListEverySound) {
    EXPECT_EQ(Audio_GetSoundIds(), (std::vector<int32_t>{0, 1}));
}

TEST_F(AudioBuiltins, StatusEventSaysAvailableWhileAudioRuns) {
    Audio_PostSystemStatus();
    // Comparing whole vectors checks the number of events as well as the value: one call posts
    // exactly one status.
    EXPECT_EQ(PostedEvents::status, std::vector<bool>{true});
}

TEST_F(AudioBuiltins, PlayGainAndStopThroughTheBuiltIns) {
    const Val played = Call("audio_play_sound", {Sound(0), Num(1), Bool(false), Num(0.5)});
    ASSERT_EQ(Kind(played), KIND_NUMBER);
    const int32_t instance = int32_t(Number(played));
    // An ASSERT, since everything below uses this handle. Instance handles lie above
    // kFirstInstance, which keeps them apart from sound indices such as 0 and 1.
    ASSERT_GT(instance, kFirstInstance);
    EXPECT_FLOAT_EQ(float(Number(Call("audio_sound_get_gain", {Num(instance)}))), 0.5f);
    const Val playing = Call("audio_is_playing", {Num(instance)});
    EXPECT_EQ(Kind(playing), KIND_NUMBER);  // a number, not a boolean
    EXPECT_EQ(Number(playing), 1.0);

    Call("audio_sound_gain", {Num(instance), Num(0.25), Num(0)});
    // The new gain is read back after one interface update, with 0 given as the last argument of
    // audio_sound_gain.
    InterfaceFrame();
    EXPECT_FLOAT_EQ(float(Number(Call("audio_sound_get_gain", {Num(instance)}))), 0.25f);
    // Only mixing moves the track position. Two blocks are far less than the one-second sound, so
    // it is still running when it is stopped below.
    Pump(2);
    EXPECT_GT(Number(Call("audio_sound_get_track_position", {Num(instance)})), 0.0);

    Call("audio_stop_sound", {Num(instance)});
    // Three updates run but the list must hold one entry, so an ended instance is not reported
    // again on later frames.
    InterfaceFrame(3);
    EXPECT_EQ(Number(Call("audio_is_playing", {Num(instance)})), 0.0);
    ASSERT_EQ(PostedEvents::ended.size(), 1u);
    // The fields are the instance, its sound index and how it ended: 1 after a stop call, 0 when
    // the sound ran out by itself, as in the test with two short sounds.
    EXPECT_EQ(PostedEvents::ended[0], (EndedSound{instance, 0, 1}));
}

TEST_F(AudioBuiltins, OptionalPlayArgumentsAreReadByCountClampedAndSkippedWhenUndefined) {
    struct Case {
        std::vector<Val> extra;
        float gain, pitch;
        uint32_t mask;
    };
    // The extras are gain, a value this table does not check, pitch and listener mask. For {0.5,
    // 0, 2} the gain is 0.5, the pitch 2 and the mask keeps its default of 1; a fourth value of 6
    // replaces that mask.
    const Case cases[] = {
        {{}, 1.0f, 1.0f, 1},
        {{Num(0.5)}, 0.5f, 1.0f, 1},
        {{Num(0.5), Num(0), Num(2)}, 0.5f, 2.0f, 1},
        {{Num(0.5), Num(0), Num(2), Num(6)}, 0.5f, 2.0f, 6},
        {{Num(-3), Num(-1), Num(-2)}, 0.0f, 0.0f, 1},        // negatives become 0
        {{Undef(), Num(0), Num(1.5)}, 1.0f, 1.5f, 1},        // undefined keeps its default, later ones still read
        {{Num(0.5), Num(0), Num(2), Num(6), Num(9)}, 1.0f, 1.0f, 1},  // more than four: none read
    };
    for (const Case& c : cases) {
        // The three required arguments come first, so the last case passes eight in total, one
        // more than the longest form that is read.
        std::vector<Val> args = {Sound(0), Num(0), Bool(false)};
        for (const Val& v : c.extra) args.push_back(v);
        const int32_t instance = int32_t(Number(Call("audio_play_sound", args)));
        ASSERT_GT(instance, kFirstInstance) << c.extra.size();
        EXPECT_FLOAT_EQ(Audio_GetGain(instance), c.gain) << c.extra.size();
        EXPECT_FLOAT_EQ(Audio_GetPitch(instance), c.pitch) << c.extra.size();
        EXPECT_EQ(Audio_GetInstanceListenerMask(instance), c.mask) << c.extra.size();
        // Stopped at once, so the one-second instances of earlier cases do not pile up while later
        // ones are checked.
        Audio_StopSound(instance);
    }
}

TEST_F(AudioBuiltins, PlayBuiltInsCheckTheirCountsAndSounds) {
    // Eight arguments, one short of the nine required, so this checks the edge of the count rule.
    EXPECT_EQ(ReportOfCall("audio_play_sound_at", {Sound(0), Num(0), Num(0), Num(0), Num(1), Num(2), Num(1), Bool(false)}),
              "audio_play_sound_at requires at least 9 arguments");
    EXPECT_EQ(ReportOfCall("audio_play_sound", {Sound(0), Num(0)}), "audio_play_sound requires at least 3 arguments");
    // Only sounds 0 and 1 are loaded, so 42 is a well-typed reference to nothing. Just the key
    // words are searched for, which leaves the rest of the message free to change.
    EXPECT_NE(ReportOfCall("audio_play_sound", {Sound(42), Num(0), Bool(false)}).find("invalid reference"),
              std::string::npos);
    // The emitter form reads its sound typed only: the sound system refuses the missing one.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReportOfCall("audio_play_sound_on", {Num(-1), Sound(42), Bool(false), Num(0)}), "");
    // Ends the capture and drops the text: the point is the empty report above, and googletest
    // allows only one stdout capture at a time.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReportOfCall("audio_play_sound_ext", {Num(3)}), "Error: audio_play_sound_ext -> argument must be a struct");
    // audio_exists takes a reference of another type quietly.
    Val other;
    // The lambda stores the result in a variable outside, because ReportOf hands back only the
    // report text and both are checked.
    EXPECT_EQ(ReportOf([&] { other = Call("audio_exists", {RefOf(REF_SPRITE, 0)}); }), "");
    EXPECT_EQ(Number(other), 0.0);
    EXPECT_EQ(Number(Call("audio_exists", {Num(1)})), 1.0);
}

TEST_F(AudioBuiltins, InstancesEndingInOneFrameGiveOneEventEachInTheOrderTheyEnded) {
    const int32_t first = int32_t(Number(Call("audio_play_sound", {Sound(1), Num(0), Bool(false)})));
    // Sound 1 is shorter than a block, so the first instance has run out before the second starts.
    // That fixes the order in which they end.
    Pump(1);
    const int32_t second = int32_t(Number(Call("audio_play_sound", {Sound(1), Num(0), Bool(false)})));
    Pump(2);
    // Mixing only records that the instances ended. Nothing is posted until the interface updates,
    // which then delivers both in one frame.
    EXPECT_TRUE(PostedEvents::ended.empty());
    InterfaceFrame();
    ASSERT_EQ(PostedEvents::ended.size(), 2u);
    EXPECT_EQ(PostedEvents::ended[0], (EndedSound{first, 1, 0}));
    EXPECT_EQ(PostedEvents::ended[1], (EndedSound{second, 1, 0}));
}

TEST_F(AudioBuiltins, EmittersThroughTheBuiltInsReportMissingOnesAndComeBackAtTheirDefaults) {
    const Val created = Call("audio_emitter_create");
    ASSERT_EQ(Kind(created), KIND_INT32);
    const int32_t e = created.v.i32;
    Call("audio_emitter_position", {Num(e), Num(1), Num(2), Num(3)});
    EXPECT_EQ(Number(Call("audio_emitter_get_y", {Num(e)})), 2.0);
    EXPECT_EQ(Number(Call("audio_emitter_get_z", {Num(e)})), 3.0);
    // A negative gain is stored as 0. It also leaves the emitter away from its default of 1, which
    // the reuse check below depends on.
    Call("audio_emitter_gain", {Num(e), Num(-1)});
    EXPECT_EQ(Number(Call("audio_emitter_get_gain", {Num(e)})), 0.0);
    Call("audio_emitter_free", {Num(e)});
    // The freed index is handed out again. The emitter had x = 1 and gain 0 before, so reading 0
    // and 1 now shows that reuse resets its values.
    EXPECT_EQ(Call("audio_emitter_create").v.i32, e);
    EXPECT_EQ(Number(Call("audio_emitter_get_x", {Num(e)})), 0.0);
    EXPECT_EQ(Number(Call("audio_emitter_get_gain", {Num(e)})), 1.0);

    EXPECT_EQ(ReportOfCall("audio_emitter_gain", {Num(e + 5), Num(1)}), "Audio emitter with index " +
                                                                           std::to_string(e + 5) + " does not exist!\n");
    Val exists;
    // Asking whether an emitter exists is the one query here that must stay silent for a missing
    // index, unlike audio_emitter_gain above.
    EXPECT_EQ(ReportOf([&] { exists = Call("audio_emitter_exists", {Num(-1)}); }), "");
    EXPECT_EQ(Kind(exists), KIND_BOOL);
    EXPECT_EQ(Number(exists), 0.0);
}

TEST_F(AudioBuiltins, OnlyListenerZeroExists) {
    Call("audio_listener_set_position", {Num(1), Num(5), Num(6), Num(7)});
    Call("audio_listener_position", {Num(1), Num(2), Num(3)});
    const Val data = Call("audio_listener_get_data", {Num(0)});
    ASSERT_EQ(Kind(data), KIND_INT32);
    EXPECT_EQ(MapText(data.v.i32, "x"), std::to_string(1.0));
    // No call in this test sets the orientation, so this 1 is the listener's starting value.
    EXPECT_EQ(MapText(data.v.i32, "lookat_z"), std::to_string(1.0));
    EXPECT_EQ(Call("audio_listener_get_data", {Num(1)}).v.i32, -1);

    const Val info = Call("audio_get_listener_info", {Num(0)});
    EXPECT_EQ(MapText(int32_t(Number(info)), "name"), "default");
    EXPECT_EQ(MapText(int32_t(Number(info)), "mask"), std::to_string(1.0));
    // A failed lookup gives -1 where a map handle would be, so a caller has to check for it before
    // reading the map.
    EXPECT_EQ(Number(Call("audio_get_listener_info", {Num(1)})), -1.0);
    EXPECT_EQ(Number(Call("audio_get_listener_info")), -1.0);  // registered with no arguments

    Call("audio_set_master_gain", {Num(1), Num(0.5)});
    // The write to listener 1 is ignored and listener 0 keeps its gain of 1. The form without an
    // index, used next, does reach listener 0.
    EXPECT_EQ(Number(Call("audio_get_master_gain", {Num(0)})), 1.0);
    Call("audio_master_gain", {Num(0.5)});
    EXPECT_EQ(Number(Call("audio_get_master_gain", {Num(0)})), 0.5);
    // The gain of a listener that does not exist reads 0, not the usual starting gain of 1.
    EXPECT_EQ(Number(Call("audio_get_master_gain", {Num(1)})), 0.0);
}

TEST_F(AudioBuiltins, LevelConversionsAndTheWithdrawnMusicBuiltIns) {
    // 10 to the power of -20/20 is 0.1. The tolerance of 1e-12 needs double precision throughout:
    // 0.1 rounded to a float is already off by more than 1e-9.
    EXPECT_NEAR(Number(Call("db_to_lin", {Num(-20)})), 0.1, 1e-12);
    EXPECT_NEAR(Number(Call("lin_to_db", {Num(0.1)})), -20.0, 1e-12);
    const Val music = Call("audio_music_is_playing");
    EXPECT_EQ(Kind(music), KIND_BOOL);
    EXPECT_EQ(Number(music), 0.0);
}

TEST_F(AudioBuiltins, BusEntryPointsRouteEmittersAndLeaveTheMainBusAlone) {
    const int32_t bus = Audio_CreateBus();
    const int32_t a = Audio_CreateEmitter(), b = Audio_CreateEmitter();
    ASSERT_EQ(Audio_SetEmitterBus(a, bus), 0);
    ASSERT_EQ(Audio_SetEmitterBus(b, bus), 0);
    EXPECT_EQ(Call("audio_emitter_get_listener_mask", {Num(a)}).v.i32, 1);
    // The bus lists its emitters in the order they were routed to it, and freeing one takes it out
    // without disturbing the rest.
    EXPECT_EQ(Audio_ListBusEmitters(bus), (std::vector<int32_t>{a, b}));
    Audio_FreeEmitter(a);
    EXPECT_EQ(Audio_ListBusEmitters(bus), (std::vector<int32_t>{b}));

    // Starts at a value no check expects, so a getter that reported success without writing would
    // be noticed.
    double value = -1;
    Audio_SetBusParam(bus, 0, std::nan(""));
    ASSERT_EQ(Audio_GetBusParam(bus, 0, &value), 0);
    EXPECT_EQ(value, 1.0);  // a NaN counts as true
    Audio_SetBusParam(bus, 1, 0.5);
    Audio_GetBusParam(bus, 1, &value);
    EXPECT_EQ(value, 0.5);
    // The getter returns 0 on success and 1 for an unknown bus. The checks after the two
    // Audio_FreeBus calls use this to tell whether a bus is still there.
    EXPECT_EQ(Audio_GetBusParam(bus + 100, 1, &value), 1);

    const int32_t effect = Audio_CreateEffect(2, nullptr);
    ASSERT_GE(effect, 0);
    Audio_SetBusEffect(bus, 3, effect);
    // Removal hands back the effect's id and empties the slot, so a second removal finds nothing
    // and gives -1. Index 8 lies just past the last slot and gives the same -1.
    EXPECT_EQ(Audio_RemoveBusEffect(bus, 3), effect);
    EXPECT_EQ(Audio_RemoveBusEffect(bus, 3), -1);
    EXPECT_EQ(Audio_RemoveBusEffect(bus, 8), -1);

    const int32_t main = AudioBusGraph_Get()->GetMainBus()->GetId();
    // Clearing and freeing the main bus must both have no effect: it still answers the getter, and
    // b stays on the bus it was routed to.
    Audio_ClearBusEmitters(main);
    Audio_FreeBus(main);
    EXPECT_EQ(Audio_GetBusParam(main, 1, &value), 0);
    int32_t routed = -1;
    Audio_GetEmitterBus(b, &routed);
    EXPECT_EQ(routed, bus);
    // Clearing an ordinary bus sends its emitters to the main bus, so b always has somewhere to
    // play. That is why the main bus itself cannot be freed.
    Audio_ClearBusEmitters(bus);
    Audio_GetEmitterBus(b, &routed);
    EXPECT_EQ(routed, main);
    EXPECT_TRUE(Audio_ListBusEmitters(bus).empty());
    Audio_FreeBus(bus);
    EXPECT_EQ(Audio_GetBusParam(bus, 1, &value), 1);
}

}  // namespace
