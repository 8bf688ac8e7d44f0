// Music and ambience on both roads: the engine's streams (no sound library) and the sound
// library's, with their stream counts, loop points and what playing and stopping change.
#include "ControllerWorld.h"
#include "Audio_Interface.h"
#include "Sound_Asset.h"
#include "Sound_System.h"
#include "OggStream.h"
#include "Ogg_Audio.h"
#include "QBOpenAL.h"
#include "Names.h"
#include "Facade.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
txl::ExtensionCall kCreateChannel{"FMODTXS_Chan_CreateChannel"}, kHandshake{"FMODTXS_Util_Handshake"};
txl::Builtin kIsString{"is_string"};

txl::VariableName* const kMusic[] = {
    &v::sound_title,  &v::sound_title_alt, &v::sound_map,       &v::sound_sky,       &v::sound_under,
    &v::sound_euro,   &v::sound_underwater, &v::sound_m1,       &v::sound_castle,    &v::sound_maso,
    &v::sound_icecave, &v::sound_strange,  &v::sound_starman,   &v::sound_special,   &v::sound_sky2,
    &v::sound_dance,  &v::sound_celestial, &v::sound_calm,      &v::sound_confuse,   &v::sound_magic,
    &v::sound_mii,    &v::sound_discussion, &v::sound_slide,    &v::sound_athletic,  &v::sound_snow,
    &v::sound_fort,   &v::sound_lava,      &v::sound_silence,   &v::sound_victory,   &v::sound_dead};
txl::VariableName* const kModules[] = {&v::sound_map,        &v::sound_under,   &v::sound_euro,
                                       &v::sound_underwater, &v::sound_starman, &v::sound_victory};
txl::VariableName* const kAmbience[] = {&v::amb_forest, &v::amb_night, &v::amb_lava_cave, &v::amb_volcano,
                                        &v::amb_beach};
const char* const kMusicFiles[] = {
    "s_menu.ogg",      "s_menu_alt.ogg",  "s_map.xm",        "s_sky3.ogg",      "s_underground.mod", "s_athletic2.mod",
    "s_underwater.xm", "s_mus1.ogg",      "s_castle.ogg",    "s_maso.ogg",      "s_icecave.ogg",     "s_strange.ogg",
    "s_starman.it",    "s_special.ogg",   "s_sky2.ogg",      "s_dance.ogg",     "s_celestial.ogg",   "s_calm.ogg",
    "s_confusion.ogg", "s_magic.ogg",     "s_mii.ogg",       "s_discussion.ogg", "s_slide.ogg",      "s_athletic2.ogg",
    "s_snow.ogg",      "s_frt.ogg",       "s_mus3.ogg",      "s_silence.ogg",   "s_complete.it",     "s_dead.ogg"};
const char* const kAmbienceFiles[] = {"a_forest.ogg", "a_night.ogg", "a_lava_cave.ogg", "a_volcano.ogg",
                                      "a_beach.ogg"};

bool IsModule(const txl::VariableName* global) {
    for (const txl::VariableName* m : kModules)
        if (m == global) return true;
    return false;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The sound library as the runner loaded it (the copy beside the game), for its test entries.
struct Library {
    void* module;
    double (*stream)(double, double);
    double (*channel)(double, double);
    explicit Library(const std::filesystem::path& path) : module(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        stream = module ? reinterpret_cast<double (*)(double, double)>(dlsym(module, "FMODTXS_Test_StreamState")) : nullptr;
        channel = module ? reinterpret_cast<double (*)(double, double)>(dlsym(module, "FMODTXS_Test_ChannelState")) : nullptr;
    }
    ~Library() {
        if (module) dlclose(module);
    }
};

// The extension road as the controller sets it up: the handshake answered, two channels.
void UseExtensionRoad() {
    ASSERT_TRUE(kIsString(kHandshake()).Truthy());
    G[v::work] = true;
    G[v::channel] = kCreateChannel();
    G[v::achannel] = kCreateChannel();
}
}  // namespace

// Engine road without the files: 24 streams asked for, each missing one -1 with the console
// line; the modules hold 0; ambience goes to the missing library, so all of it is 0.
TEST(Music, EngineRoadWithoutTheFilesGivesMinusOneAndTheConsoleLine) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    const std::string before = world->Log();
    scr::init_music();
    scr::init_ambience();
    const std::string log = world->Log().substr(before.size());
    EXPECT_EQ(Count(log, "audio_create_stream: could not find file"), 24u) << log;
    EXPECT_NE(log.find("could not find file '" + (world.Folder() / "Music/s_menu.ogg").string() + "'"), std::string::npos)
        << log;
    for (const txl::VariableName* global : kMusic)
        EXPECT_EQ(Value(G[*global]).Real(), IsModule(global) ? 0 : -1) << global->name;
    for (const txl::VariableName* global : kAmbience) EXPECT_EQ(Value(G[*global]).Real(), 0) << global->name;
    EXPECT_TRUE(Value(G[v::is_playing]) == false);
    EXPECT_EQ(Value(G[v::amb_music]).Real(), -1);
}

// Engine road with the files: 24 streams, none for the six tracker modules.
TEST(Music, EngineRoadOpensTheOggTracksAsStreams) {
    ControllerWorld world(false);
    for (const char* file : kMusicFiles) world.AddFile(std::string("Music/") + file);
    ASSERT_TRUE(world->Boot()) << world->Log();
    const int32_t streamsBefore = int32_t(Sound_Tables().streams.size());
    scr::init_music();
    for (const txl::VariableName* global : kMusic)
        if (IsModule(global)) EXPECT_EQ(Value(G[*global]).Real(), 0) << global->name;
        else EXPECT_GE(Value(G[*global]).Real(), 0) << global->name;
    EXPECT_EQ(int32_t(Sound_Tables().streams.size()) - streamsBefore, 24);
}

// Loop points in sample frames at 44,100 Hz become seconds on the engine's sound.
TEST(Music, LoopPointsInFramesBecomeSeconds) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    constexpr int32_t kOink = 203;  // 0.3 seconds long
    scr::music_set_loop_points({kOink, 4410, 11025});
    EXPECT_NEAR(Audio_GetLoopStart(kOink), 0.1, 1e-9);
    EXPECT_NEAR(Audio_GetLoopEnd(kOink), 0.25, 1e-9);
}

namespace {
int64_t g_now = 0;
int64_t Now() { return g_now; }
}  // namespace

// The title track as long as the real one (the build writes it beside the game, at 44.1 kHz):
// its loop points, frames 2,339,605 and 3,445,505 (53.0523 s and 78.1294 s), are those frames
// of the stream, and the stream, reaching the loop end, goes back to the loop start. Driven by
// the game's frames: each moves the clock the stream is read on and plays that much of it on
// the frame-paced device, until the stream has a return queued or has read on past the loop end.
TEST(Music, EngineRoadTitleGoesBackFromItsLoopEndToItsLoopStart) {
    ControllerWorld world(false);
    std::ifstream in(std::filesystem::path(TOLVANE_GAME_DATA_FILE).parent_path() / "Music/s_menu.ogg", std::ios::binary);
    const std::string track{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(track.size(), 1000u);
    world.AddFile("Music/s_menu.ogg", track);
    ASSERT_TRUE(world->Boot()) << world->Log();
    Ogg_SetThreadsRefused(true);
    g_now = QBOpenAL_Now();
    QBOpenAL_SetClock(Now);
    scr::init_music();
    const int32_t title = Value(G[v::sound_title]).Int();
    ASSERT_GE(title, 0);
    EXPECT_GT(Audio_GetLength(title), 78.1294);
    EXPECT_NEAR(Audio_GetLoopStart(title), 53.0523, 5e-5);
    EXPECT_NEAR(Audio_GetLoopEnd(title), 78.1294, 5e-5);
    scr::music_play({G[v::sound_title], -1});
    AudioVoice* voice = Audio_FindVoiceOfSound(title);
    ASSERT_NE(voice, nullptr);
    ASSERT_TRUE(voice->managed);
    Audio_SetTrackPosition(voice->instance, 77.5f);
    bool jumped = false;
    int64_t loopStart = 0, loopEnd = 0, read = 0;
    const SOggChannel* c = nullptr;
    // At most ten seconds of frames: the stream has 0.63 s to play before its loop end.
    for (int frame = 0; frame < 600 && !jumped && (loopEnd == 0 || read <= loopEnd); ++frame) {
        g_now += 16'000'000;
        Audio_Interface_Update(0.016);
        c = COggAudio_FindChannel(voice->sourceSlot);
        ASSERT_NE(c, nullptr);
        loopStart = c->loopStart, loopEnd = c->loopEnd, read = c->position;
        for (const OggPositionList& half : c->bufferPositions)
            for (size_t k = 1; k < half.size(); ++k)
                if (half[k - 1].second + (half[k].first - half[k - 1].first) == loopEnd && half[k].second == loopStart)
                    jumped = true;
    }
    QBOpenAL_SetClock(nullptr);
    Ogg_SetThreadsRefused(false);
    EXPECT_TRUE(jumped) << "no return from frame " << loopEnd << " to " << loopStart << "; read to frame " << read;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->info.rate, 44100);
    EXPECT_EQ(loopStart, 2339605);
    EXPECT_EQ(loopEnd, 3445505);
    EXPECT_TRUE(Audio_IsPlaying(voice->instance));
    scr::music_stop();
}

// music_play on the engine road: -1 loops, 0 plays once; globals untouched; music_stop stops all.
TEST(Music, EngineRoadPlaysThroughTheEngine) {
    ControllerWorld world(false);
    world.AddFile("Music/s_menu.ogg");
    ASSERT_TRUE(world->Boot()) << world->Log();
    scr::init_music();
    CInstance* controller = world->Create(0, 0, "obj_controller");
    txl::Instance{controller}[v::music_fade] = 0.25;
    scr::music_play({G[v::sound_title], -1});
    EXPECT_TRUE(Audio_IsPlaying(Value(G[v::sound_title]).Int()));
    AudioVoice* voice = Audio_FindVoiceOfSound(Value(G[v::sound_title]).Int());
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->loop);
    EXPECT_EQ(world->Get(controller, v::music_fade).Real(), 0.25);
    EXPECT_TRUE(Value(G[v::is_playing]) == false);
    scr::music_stop();
    EXPECT_FALSE(Audio_IsPlaying(Value(G[v::sound_title]).Int()));
}

// The extension road: 30 streams, loop points on 20 in sample frames; ambience's 5 with theirs.
TEST(Music, ExtensionRoadLoadsEveryTrackWithItsLoopPoints) {
    ControllerWorld world(true);
    for (const char* file : kMusicFiles) world.AddFile(std::string("Music/") + file);
    for (const char* file : kAmbienceFiles) world.AddFile(std::string("Ambience/") + file);
    ASSERT_TRUE(world->Boot()) << world->Log();
    Library library(world.Folder() / std::filesystem::path(FMODTXS_LIBRARY).filename());
    ASSERT_TRUE(library.stream);
    UseExtensionRoad();
    scr::init_music();
    scr::init_ambience();
    std::vector<double> handles;
    int32_t looped = 0;
    for (const txl::VariableName* global : kMusic) {
        const double h = Value(G[*global]).Real();
        EXPECT_GT(h, 0) << global->name;
        handles.push_back(h);
        if (library.stream(h, 1) >= 0) ++looped;
    }
    EXPECT_EQ(looped, 20);
    EXPECT_EQ(library.stream(Value(G[v::sound_title]).Real(), 0), 2339605);
    EXPECT_EQ(library.stream(Value(G[v::sound_title]).Real(), 1), 3445505);
    EXPECT_EQ(library.stream(Value(G[v::sound_maso]).Real(), 0), 0);
    EXPECT_EQ(library.stream(Value(G[v::sound_dead]).Real(), 1), -1);
    for (const txl::VariableName* global : kAmbience) EXPECT_GE(library.stream(Value(G[*global]).Real(), 1), 0);
    EXPECT_EQ(library.stream(Value(G[v::amb_night]).Real(), 0), 800415);
    std::sort(handles.begin(), handles.end());
    EXPECT_EQ(std::unique(handles.begin(), handles.end()), handles.end()) << "each stream its own handle";
}

// Playing replaces what the channel plays, resets the controller's fade; stop empties both
// channels and a stopped channel plays again.
TEST(Music, ExtensionRoadPlayReplacesAndStopEmptiesBothChannels) {
    ControllerWorld world(true);
    for (const char* file : kMusicFiles) world.AddFile(std::string("Music/") + file);
    for (const char* file : kAmbienceFiles) world.AddFile(std::string("Ambience/") + file);
    ASSERT_TRUE(world->Boot()) << world->Log();
    Library library(world.Folder() / std::filesystem::path(FMODTXS_LIBRARY).filename());
    ASSERT_TRUE(library.channel);
    UseExtensionRoad();
    scr::init_music();
    scr::init_ambience();
    CInstance* controller = world->Create(0, 0, "obj_controller");
    txl::Instance{controller}[v::music_fade] = 0.25;
    const double music = Value(G[v::channel]).Real(), ambience = Value(G[v::achannel]).Real();
    scr::music_play({G[v::sound_title], -1});
    scr::music_play({G[v::sound_sky], 0});
    EXPECT_EQ(library.channel(music, 0), Value(G[v::sound_sky]).Real());
    EXPECT_EQ(library.stream(Value(G[v::sound_sky]).Real(), 3), 0);  // the loop count
    EXPECT_EQ(library.stream(Value(G[v::sound_sky]).Real(), 2), 1);  // the loop mode
    EXPECT_TRUE(Value(G[v::is_playing]) == true);
    EXPECT_EQ(Value(G[v::nowplaying]).Real(), Value(G[v::sound_sky]).Real());
    EXPECT_EQ(world->Get(controller, v::music_fade).Real(), 1);
    scr::ambience_play({G[v::amb_beach], -1});
    EXPECT_EQ(library.channel(ambience, 0), Value(G[v::amb_beach]).Real());
    EXPECT_EQ(Value(G[v::amb_music]).Real(), Value(G[v::amb_beach]).Real());
    scr::music_stop();
    EXPECT_EQ(library.channel(music, 0), 0);
    EXPECT_EQ(library.channel(ambience, 0), 0);
    EXPECT_TRUE(Value(G[v::is_playing]) == false);
    EXPECT_EQ(Value(G[v::amb_music]).Real(), -4);
    scr::music_play({G[v::sound_title], -1});
    EXPECT_EQ(library.channel(music, 0), Value(G[v::sound_title]).Real());
}
