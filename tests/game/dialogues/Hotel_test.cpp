// The hotel's booking menu: the price taken only when the coins reach it, the room kind stored and
// the stay's room asked for, Leave with its sound handing the lobby figure its farewell wait, the
// hint by entry and balance, and moves that win over the confirm.
#include "DialoguesWorld.h"

#include <algorithm>

using namespace dialogues_test;

namespace hotel_test {
constexpr int kUpKey = 38, kDownKey = 40;
constexpr int kConfirmSound = 36, kStayRoom = 73;

class Hotel : public DialoguesWorld {
protected:
    void TearDown() override {
        for (int key : {kUpKey, kDownKey})
            if (IO_KeyDown(key)) IO_PostKeyUp(key);
        DialoguesWorld::TearDown();
    }
    void Release(std::vector<int> keys) {
        for (int key : keys) IO_PostKeyDown(key, false);
        world.Step(1);
        for (int key : keys) IO_PostKeyUp(key);
        world.Step(1);
    }
    // The room change logged and answered, never taken.
    static std::map<std::string, richtext_test::Calls::Answer> Stayed(bool sounds) {
        std::map<std::string, richtext_test::Calls::Answer> watched{
            {"room_goto", [](const std::vector<Value>&) { return Value(); }}};
        if (sounds) watched["audio_play_sound"] = {};
        return watched;
    }
    static std::string Key(int action) { return Text(scr::controls_to_string({action, 0})); }
    static std::string Move() { return Key(0) + "/" + Key(1) + " Move"; }
};

// One menu per row: the entry highlighted and the balance, the hint they give, then a confirm.
// The room change is logged, not taken, so the lobby stays for the next row.
TEST_F(Hotel, ConfirmBooksOnlyWhatTheCoinsReach) {
    struct Case {
        const char* name;
        int entry;
        double coins;
        std::string hint;
        double coinsAfter, roomtype;
        bool booked, left;
    } const cases[] = {
        {"normal with exactly its price", 0, 200, Move() + " " + Key(4) + " Book", 0, 0, true, false},
        {"normal one coin short", 0, 199, Move(), 199, 9, false, false},
        {"deluxe with 600", 1, 600, Move() + " " + Key(4) + " Book", 100, 1, true, false},
        {"ultra with 600", 2, 600, Move(), 600, 9, false, false},
        {"ultra with 1500", 2, 1500, Move() + " " + Key(4) + " Book", 500, 2, true, false},
        {"leave", 3, 50, Move() + " " + Key(4) + " Select", 50, 9, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* figure = world.Create(0, 0, "obj_player_shop");
        const Value figureId = Id(figure);
        txl::Instance{figure}.alarm[1] = -1;
        G[v::coins] = c.coins;
        G[v::roomtype] = 9;
        const Value id = bi::instance_create_depth({0, 0, -12, obj::obj_hotelmanager});
        CInstance* menu = Instance_Find(id.Int());
        EXPECT_EQ(Text(txl::Instance{menu}[v::info]), Move() + " " + Key(4) + " Select");
        txl::Instance{menu}[v::current] = c.entry;
        world.Step(1);
        EXPECT_EQ(Text(txl::Instance{menu}[v::info]), c.hint);
        std::vector<std::vector<Value>> gotos;
        std::vector<double> played;
        {
            richtext_test::Calls calls(Stayed(true));
            Release({kConfirmKey});
            gotos = calls.Of("room_goto");
            for (const auto& a : calls.Of("audio_play_sound")) played.push_back(a[0].Real());
        }
        EXPECT_EQ(Value(G[v::coins]).Real(), c.coinsAfter);
        EXPECT_EQ(Value(G[v::roomtype]).Real(), c.roomtype);
        ASSERT_EQ(gotos.size(), c.booked ? 1u : 0u);
        if (c.booked) EXPECT_EQ(gotos[0][0].Real(), kStayRoom);
        EXPECT_EQ(played, c.left ? std::vector<double>{kConfirmSound} : std::vector<double>{});
        EXPECT_EQ(bi::instance_exists(id).Truthy(), !c.left);
        // Leave starts the figure's wait for its farewell (the figure's alarms have no code yet, so
        // the count stands).
        EXPECT_EQ(Instance_Find(figureId.Int())->GetAlarm(1), c.left ? 32 : -1);
        if (!c.left) Destroy(id);
        Destroy(figureId);
        world.Step(1);
    }
}

// From "Normal Room": the keys let go together in one step, the entry after them, and no booking
// when a move comes with the confirm.
TEST_F(Hotel, MovesWrapAndWinOverTheConfirm) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int current;
    } const cases[] = {
        {"up to Leave", {kUpKey}, 3},
        {"up and down: up", {kUpKey, kDownKey}, 3},
        {"down with confirm: down, no booking", {kDownKey, kConfirmKey}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G[v::coins] = 5000;
        G[v::roomtype] = 0;
        const Value id = bi::instance_create_depth({0, 0, -12, obj::obj_hotelmanager});
        CInstance* menu = Instance_Find(id.Int());
        richtext_test::Calls calls(Stayed(false));
        Release(c.keys);
        EXPECT_EQ(Num(menu, v::current), c.current);
        EXPECT_TRUE(calls.Of("room_goto").empty());
        EXPECT_EQ(Value(G[v::coins]).Real(), 5000);
        world.Step(30);
        EXPECT_EQ(Num(menu, v::fde), 0) << "faded in";
        Destroy(id);
        world.Step(1);
    }
}

// One stay per row, ended by its last tick or by the speed-up key: the lives of the room kind,
// the extra-life sound and the way back, or nothing at all with too few coins.
TEST_F(Hotel, StayEndsWithTheRoomsLives) {
    constexpr int kSpeedUpKey = 88, kLifeSound = 7;
    struct Case {
        const char* name;
        double roomtype;
        bool speedUp;
        double coins;
        double livesAdded, coinsAfter;
        bool ended;
    } const cases[] = {
        {"normal, rested out", 0, false, 0, 1, 0, true},
        {"deluxe, sped up", 1, true, 1000, 2, 500, true},
        {"ultra, rested out", 2, false, 40, 5, 40, true},
        {"no such kind, rested out", 7, false, 0, 0, 0, true},
        {"normal, sped up with exactly 500", 0, true, 500, 1, 0, true},
        {"deluxe, 499: no speed-up", 1, true, 499, 0, 499, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G[v::roomtype] = c.roomtype;
        G[v::coins] = c.coins;
        G[v::tutorial] = false;
        txl::SetBuiltinGlobal(v::lives, 3);
        const Value id = bi::instance_create_depth({0, 0, 0, obj::obj_hotelcontol});
        CInstance* stay = Instance_Find(id.Int());
        EXPECT_EQ(Num(stay, v::time), 300);
        EXPECT_EQ(stay->GetAlarm(0), txl::BuiltinGlobal(v::room_speed).Real());
        std::vector<std::vector<Value>> gotos;
        std::vector<double> played;
        {
            richtext_test::Calls calls(Stayed(true));
            if (c.speedUp) {
                IO_PostKeyDown(kSpeedUpKey, false);
                world.Step(1);
                IO_PostKeyUp(kSpeedUpKey);
                EXPECT_EQ(Num(stay, v::time), 300) << "the speed-up leaves the time";
            } else {
                // The last two ticks: the one that finds 2, then the one that finds 1.
                txl::Instance{stay}[v::time] = 2;
                stay->SetAlarm(0, 1);
                world.Step(1);
                EXPECT_EQ(Num(stay, v::time), 1);
                EXPECT_TRUE(calls.Of("room_goto").empty());
                for (int i = 0; i < 100 && calls.Of("room_goto").empty(); ++i) world.Step(1);
                EXPECT_EQ(Num(stay, v::time), 0);
            }
            gotos = calls.Of("room_goto");
            for (const auto& a : calls.Of("audio_play_sound")) played.push_back(a[0].Real());
        }
        EXPECT_EQ(txl::BuiltinGlobal(v::lives).Real(), 3 + c.livesAdded);
        EXPECT_EQ(Value(G[v::coins]).Real(), c.coinsAfter);
        EXPECT_EQ(gotos.size(), c.ended ? 1u : 0u);
        EXPECT_EQ(played, c.ended ? std::vector<double>{kLifeSound} : std::vector<double>{});
        Destroy(id);
        world.Step(1);
    }
}

// The time left as minutes and two-digit seconds.
TEST_F(Hotel, StayShowsMinutesAndPaddedSeconds) {
    struct Case {
        double time;
        const char* shown;
    } const cases[] = {{245, "4m 05s"}, {61, "1m 01s"}, {60, "1m 00s"}, {9, "0m 09s"}};
    const Value id = bi::instance_create_depth({0, 0, 0, obj::obj_hotelcontol});
    CInstance* stay = Instance_Find(id.Int());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        txl::Instance{stay}[v::time] = c.time;
        std::vector<std::string> texts;
        {
            richtext_test::Calls calls(Watched({"string"}));
            world.RunEvent(stay, kDraw, 0);
            for (const auto& a : calls.Of("string"))
                if (a.size() == 1 && bi::is_string(a[0]).Truthy()) texts.push_back(Text(a[0]));
        }
        const std::string expected = std::string("[fa_center][fa_middle][fnt_uimain]You decided to rest in a peacful "
                                                 "place,\nYou will continue after ") + c.shown + "[/]";
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end());
    }
    Destroy(id);
}
}  // namespace hotel_test
