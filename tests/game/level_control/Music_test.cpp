// The room's music: the section check, the start (alarm 0) and stop (alarm 1) on the sound
// library's channels or on the engine's audio, and the stop for good (user event 4).
#include "TimedWorld.h"

#include <dlfcn.h>

using namespace level_test;

namespace {
class Music : public TimedWorld {
protected:
    // The sound library's road, as the game controller leaves it: two channels, the data file
    // standing in for two music files (the library opens them silently).
    void Library() {
        G[v::work] = true;
        G[v::channel] = ext::FMODTXS_Chan_CreateChannel();
        G[v::achannel] = ext::FMODTXS_Chan_CreateChannel();
        trackA = ext::FMODTXS_Snd_LoadStream(Value(world.FilePath().c_str()));
        trackB = ext::FMODTXS_Snd_LoadStream(Value(world.FilePath().c_str()));
        module = dlopen((std::filesystem::path(world.FilePath()).parent_path() / "libfmodtxs.so").c_str(),
                        RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(module, nullptr);
        channelState = reinterpret_cast<double (*)(double, double)>(dlsym(module, "FMODTXS_Test_ChannelState"));
        ASSERT_NE(channelState, nullptr);
    }
    void TearDown() override {
        if (module) dlclose(module);
        TimedWorld::TearDown();
    }
    // The track a channel plays, 0 none.
    double On(const txl::VariableName& channel) { return channelState(G[channel].Get().Real(), 0); }
    void Start(const txl::VariableName& channel, const Value& track) { ext::FMODTXS_Snd_PlaySound({track, G[channel]}); }

    Value trackA, trackB;
    void* module = nullptr;
    double (*channelState)(double, double) = nullptr;
};

// Another section stops the music next step; the same one keeps it.
TEST_F(Music, SectionCheck) {
    for (const char* section : {"Overworld", "Castle"}) {
        SCOPED_TRACE(section);
        G[v::levelmusic] = "Overworld";
        CInstance* lc = Controller();
        At(lc)[v::inisection] = section;
        UserEvent(lc, 5);
        const bool other = std::string(section) != "Overworld";
        EXPECT_EQ(AlarmOf(lc, 1), other ? 1 : -1);
        EXPECT_TRUE(G[v::levelmusic].Get() == Value(section));
        bi::instance_destroy(Id(lc));
    }
}

// Alarm 0 on the library's road: the music channel takes the room's track, faded in by every
// game controller; the ambience channel stops when the room's ambience differs, and takes it.
TEST_F(Music, StartOnTheLibrary) {
    Library();
    if (HasFatalFailure()) return;
    CInstance* controller = Make("obj_lc_controller", 0, 0);
    struct Case {
        bool sameMusic, noMusic, ambienceSame, ambienceNone;
    } cases[] = {{false, false, true, false}, {true, false, true, false}, {false, true, false, true}, {false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sameMusic * 1000 + c.noMusic * 100 + c.ambienceSame * 10 + c.ambienceNone);
        At(controller)[v::lc_fades] = 0;
        At(controller)[v::adapt] = 1;
        Start(v::channel, trackA);
        Start(v::achannel, trackA);
        G[v::nowplaying] = trackA;
        G[v::is_playing] = true;
        G[v::amb_music] = trackA;
        CInstance* lc = Controller();
        At(lc)[v::newmusic] = true;
        At(lc)[v::bgmusic] = c.noMusic ? Value(kNoone) : c.sameMusic ? trackA : trackB;
        At(lc)[v::ambient] = c.ambienceSame ? trackA : c.ambienceNone ? Value(kNoone) : trackB;
        Alarm(lc, 0);
        EXPECT_EQ(On(v::channel), c.noMusic ? trackA.Real() : At(lc)[v::bgmusic].Get().Real());
        EXPECT_EQ(On(v::achannel), c.ambienceSame ? trackA.Real() : c.ambienceNone ? 0 : trackB.Real());
        // user event 3 counts 1, user event 7 counts 10
        EXPECT_EQ(Num(controller, v::lc_fades), (c.noMusic ? 0 : 1) + (c.ambienceSame || c.ambienceNone ? 0 : 10));
        EXPECT_EQ(Num(controller, v::adapt), c.noMusic && (c.ambienceSame || c.ambienceNone) ? 1 : 0);
        bi::instance_destroy(Id(lc));
    }
}

// A new section's stop (alarm 1) comes before its start (alarm 0), also when the room's start
// card froze the controller between the two countdowns: one step in, the game controller's
// alarm 1 deactivates every instance after the alarm 0 row counted but before the alarm 1 row,
// so both stand at 1 when the card lets go. The track then still plays once both have run.
TEST_F(Music, ANewSectionsStopComesBeforeItsStartAfterAFreeze) {
    Library();
    if (HasFatalFailure()) return;
    G[v::levelmusic] = "Castle";
    CInstance* lc = QuietLevelController(world, 0, 0);
    At(lc)[v::newmusic] = true;
    At(lc)[v::bgmusic] = trackA;
    UserEvent(lc, 5);  // Room Start's section check: alarm 1 at 1, alarm 0 at Create's 2
    ASSERT_EQ(AlarmOf(lc, 1), 1);
    struct Case {
        const char* name;
        int alarm0;  // where alarm 0 stands when the room runs on
    } const cases[] = {{"no freeze", 2}, {"frozen after alarm 0 counted", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ext::FMODTXS_Chan_StopChannel(G[v::channel]);
        G[v::nowplaying] = kNoone;
        G[v::is_playing] = false;
        At(lc).alarm[0] = c.alarm0;
        At(lc).alarm[1] = 1;
        world.Step(4);
        EXPECT_EQ(On(v::channel), trackA.Real());
        EXPECT_TRUE(G[v::is_playing].Get().Truthy());
    }
    bi::instance_destroy(Id(lc));
}

// newmusic false stops the music through the music scripts, only while it plays.
TEST_F(Music, NewmusicFalseStopsOnlyWhatPlays) {
    Library();
    if (HasFatalFailure()) return;
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing);
        Start(v::channel, trackA);
        G[v::is_playing] = playing;
        CInstance* lc = Controller();
        Alarm(lc, 0);
        EXPECT_EQ(On(v::channel), playing ? 0 : trackA.Real());
        EXPECT_FALSE(G[v::is_playing].Get().Truthy());
        bi::instance_destroy(Id(lc));
    }
}

// Alarm 1 stops both channels while the music plays, and nothing otherwise.
TEST_F(Music, StopOnTheLibrary) {
    Library();
    if (HasFatalFailure()) return;
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing);
        Start(v::channel, trackA);
        Start(v::achannel, trackB);
        G[v::is_playing] = playing;
        G[v::amb_music] = trackB;
        CInstance* lc = Controller();
        Alarm(lc, 1);
        EXPECT_EQ(On(v::channel), playing ? 0 : trackA.Real());
        EXPECT_EQ(On(v::achannel), playing ? 0 : trackB.Real());
        EXPECT_EQ(G[v::amb_music].Get().Real(), playing ? kNoone : trackB.Real());
        EXPECT_FALSE(G[v::is_playing].Get().Truthy());
        bi::instance_destroy(Id(lc));
    }
}

// Without the library's road the room's track plays on the engine's audio.
TEST_F(Music, StartOnTheEngine) {
    CInstance* lc = Controller();
    At(lc)[v::newmusic] = true;
    At(lc)[v::bgmusic] = kSwitchMusic;  // any sound will do for a track here
    Alarm(lc, 0);
    EXPECT_TRUE(Playing(kSwitchMusic));
}

// The stop for good: the star and switch tunes end, the channels are left alone.
TEST_F(Music, StopForGood) {
    Library();
    if (HasFatalFailure()) return;
    Start(v::channel, trackA);
    G[v::is_playing] = true;
    bi::audio_play_sound({kStarMusic, 0, true});
    bi::audio_play_sound({kSwitchMusic, 0, true});
    CInstance* lc = Controller();
    UserEvent(lc, 4);
    EXPECT_TRUE(At(lc)[v::musicdisable].Get().Truthy());
    EXPECT_FALSE(Playing(kStarMusic));
    EXPECT_FALSE(Playing(kSwitchMusic));
    EXPECT_EQ(On(v::channel), trackA.Real());
}
}  // namespace
