// The blue and the grey Q-switch: their start, their running-out warning and their end, and who
// gets the music back.
#include "TimedWorld.h"

using namespace level_test;

namespace {
using Switches = TimedWorld;
constexpr int kWarningSteps = 30;  // the warning's half second at 60 steps a second

// Pressing starts the exchange once; a second press renews only the music.
TEST_F(Switches, BlueStartExchangesOnce) {
    CInstance* lc = Controller();
    CInstance* block = Make("obj_emptyblock", 64, 64);
    const int32_t coin = world.ObjectIndex("obj_coin");
    UserEvent(lc, 2);
    EXPECT_TRUE(At(lc)[v::switchon].Get().Truthy());
    EXPECT_FALSE(bi::instance_exists(Id(block)).Truthy());
    ASSERT_EQ(Count(coin), 1);
    EXPECT_TRUE(Playing(kSwitchMusic));
    const Value firstCoin = First(coin).id;
    UserEvent(lc, 2);
    EXPECT_TRUE(First(coin).id == firstCoin);  // not exchanged back
    EXPECT_TRUE(Playing(kSwitchMusic));
}

// The grey switch turns the munchers once and empties the special coin count.
TEST_F(Switches, GreyStartTurnsTheMunchersOnce) {
    struct Case {
        double gswitchon, scoins, grey, scoinsAfter;
    } cases[] = {{0, 5, 1, 0}, {0, -2, 1, -2}, {1, 5, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gswitchon * 100 + c.scoins);
        CInstance* lc = Controller();
        CInstance* muncher = Make("obj_lc_muncher", 32, 32);
        At(lc)[v::gswitchon] = c.gswitchon;
        G[v::scoins] = c.scoins;
        UserEvent(lc, 3);
        EXPECT_TRUE(At(lc)[v::gswitchon].Get().Truthy());
        EXPECT_EQ(Num(muncher, v::lc_grey), c.grey);
        EXPECT_EQ(G[v::scoins].Get().Real(), c.scoinsAfter);
        EXPECT_TRUE(Playing(kSwitchMusic));
        bi::audio_stop_sound(kSwitchMusic);
        bi::instance_destroy(Id(lc));
        bi::instance_destroy(Id(muncher));
    }
}

// The warning starts below the warning sound's length in steps (and at 2 or more), once; a
// renewal past that length re-arms it; a switch that is off clears it. The same for both.
TEST_F(Switches, WarningTable) {
    struct Case {
        double left, warned, on;
        double warnedAfter;
        bool sounds;
    } cases[] = {
        {kWarningSteps - 1, 0, 1, 1, true}, {2, 0, 1, 1, true},          {1, 0, 1, 0, false},
        {kWarningSteps, 0, 1, 0, false},    {kWarningSteps + 1, 1, 1, 0, false}, {kWarningSteps, 1, 1, 1, false},
        {10, 1, 1, 1, false},               {10, 1, 0, 0, false},        {10, 0, 0, 0, false},
    };
    struct Switch {
        const char* name;
        txl::VariableName *on, *warned;
        int alarm;
    } switches[] = {{"blue", &v::switchon, &v::warning, 6}, {"grey", &v::gswitchon, &v::swarning, 7}};
    for (const Switch& s : switches)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(s.name) + " " + std::to_string(c.left) + " " + std::to_string(c.warned));
            CInstance* lc = Controller();
            At(lc)[*s.on] = c.on;
            At(lc)[*s.warned] = c.warned;
            At(lc).alarm[s.alarm] = c.left;
            bi::audio_play_sound({kSwitchMusic, 0, true});
            EndStep(lc);
            EXPECT_EQ(Num(lc, *s.warned), c.warnedAfter);
            EXPECT_EQ(Playing(kWarning), c.sounds);
            EXPECT_EQ(Playing(kSwitchMusic), !c.sounds);  // the warning takes the music's place
            bi::audio_stop_all();
            bi::instance_destroy(Id(lc));
        }
}

// The end of each switch: what it stops and who gets the music back, with no star, a star still
// running (its alarm 0 set) or one run out.
TEST_F(Switches, EndTable) {
    enum Star { kNoStar, kRunning, kRunOut };
    struct Case {
        int alarm;
        Star star;
        double blueOn;
        // expected
        double levelMusic, starMusic;
        bool warningStops, musicStops;
    } cases[] = {
        {6, kNoStar, 1, -1, -1, true, false}, {6, kRunning, 1, -1, 2, true, false}, {6, kRunOut, 1, 2, -1, true, false},
        {7, kNoStar, 0, 2, -1, false, true},  {7, kNoStar, 1, -1, -1, false, true}, {7, kRunning, 0, -1, 2, false, true},
        {7, kRunOut, 0, -1, -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alarm * 100 + c.star * 10 + c.blueOn);
        CInstance* lc = Controller();
        At(lc).alarm[0] = -1;
        At(lc)[v::switchon] = c.alarm == 6 ? 1 : c.blueOn;
        At(lc)[v::gswitchon] = 1;
        CInstance* muncher = Make("obj_lc_muncher", 0, 0);
        At(muncher)[v::lc_grey] = 1;
        CInstance* star = c.star == kNoStar ? nullptr : Make("obj_lc_star", 0, 0);
        if (star) At(star).alarm[0] = c.star == kRunning ? 100 : -1;
        bi::audio_play_sound({kWarning, 0, true});
        bi::audio_play_sound({kSwitchMusic, 0, true});
        Alarm(lc, c.alarm);
        EXPECT_FALSE(At(lc)[c.alarm == 6 ? v::switchon : v::gswitchon].Get().Truthy());
        EXPECT_EQ(AlarmOf(lc, 0), c.levelMusic);
        if (star) EXPECT_EQ(AlarmOf(star, 2), c.starMusic);
        EXPECT_EQ(Playing(kWarning), !c.warningStops);
        EXPECT_EQ(Playing(kSwitchMusic), !c.musicStops);
        EXPECT_EQ(Num(muncher, v::lc_grey), c.alarm == 7 ? 0 : 1);
        bi::audio_stop_all();
        for (CInstance* i : {lc, muncher, star})
            if (i) bi::instance_destroy(Id(i));
    }
}

// A switch that has already ended does nothing when its alarm runs again.
TEST_F(Switches, AnEndedSwitchEndsNothing) {
    CInstance* lc = Controller();
    At(lc).alarm[0] = -1;
    CInstance* coin = Make("obj_coin", 16, 16);
    CInstance* muncher = Make("obj_lc_muncher", 0, 0);
    At(muncher)[v::lc_grey] = 1;
    Alarm(lc, 6);
    Alarm(lc, 7);
    EXPECT_TRUE(bi::instance_exists(Id(coin)).Truthy());
    EXPECT_EQ(Num(muncher, v::lc_grey), 1);
    EXPECT_EQ(AlarmOf(lc, 0), -1);
}
}  // namespace
