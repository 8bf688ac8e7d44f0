// The pause menu: what opening freezes and holds, the close request and the resumption 31 steps
// after the last one, the entries, the focus and the page ring, the backpack and the character
// switch, and the swap of the players when the menu is gone.
#include "PauseWorld.h"
#include "Effect_Instance.h"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>

using namespace hud_test;

namespace {
constexpr int kSwapSmoke = 1313;

class Pause : public PauseWorld {};
class PauseWithoutLibrary : public PauseWorld {
protected:
    bool WithLibraries() const override { return false; }
};

// The sound library's own view of a channel: 1 while it is paused.
double ChannelPaused(GameWorld& world, const Value& channel) {
    void* module = dlopen((std::filesystem::path(world.FilePath()).parent_path() / "libfmodtxs.so").c_str(),
                          RTLD_NOW | RTLD_NOLOAD);
    if (!module) return -2;
    auto* state = reinterpret_cast<double (*)(double, double)>(dlsym(module, "FMODTXS_Test_ChannelState"));
    const double paused = state ? state(channel.Real(), 3) : -2;
    dlclose(module);
    return paused;
}

bool Active(CInstance* i) { return bi::instance_exists(Id(i)).Truthy(); }
void ClearPlayers() {
    txl::Instance self{nullptr};
    TXL_WITH(Value(obj::obj_playerparent)) bi::instance_destroy();
}

// The instances still active, by object.
std::set<int> ActiveObjects() {
    std::set<int> objects;
    txl::Instance self{nullptr};
    TXL_WITH(Value(-3)) objects.insert(int(Value(self.object_index).Real()));  // all
    return objects;
}
}  // namespace

TEST_F(Pause, OpeningFreezesTheLevelAndHoldsItsSound) {
    CInstance* player = world.Create(100, 50, "obj_tavro");
    const std::set<int> kept = {obj::obj_controller, obj::obj_hud,         obj::obj_camera,
                                obj::obj_touchparent, obj::obj_SharedTweener, obj::obj_pause};
    Open();
    const std::set<int> active = ActiveObjects();
    for (int o : active) EXPECT_EQ(kept.count(o), 1u) << "object " << o << " is still active";
    EXPECT_EQ(active.count(obj::obj_hud), 1u);
    EXPECT_EQ(active.count(obj::obj_controller), 1u);
    EXPECT_FALSE(Active(level));
    EXPECT_FALSE(Active(player));
    EXPECT_EQ(Var(v::nos), 1) << "a player existed when it opened";
    EXPECT_TRUE(bi::is_undefined(MainBusSlot(0)).Truthy());
    EXPECT_FALSE(bi::layer_fx_is_enabled(wind).Truthy());
    EXPECT_TRUE(Value(P()[v::reverb]) == true);
    EXPECT_EQ(Var(v::revsize), 0.7);
    EXPECT_EQ(Var(v::revmix), 0.4);
    bi::instance_activate_object(Id(level));
    EXPECT_TRUE(Value(At(level)[v::reverb]) == false) << "the level's reverb is switched off";
    bi::instance_deactivate_object(Id(level));
}

// The wind effect on the "Ef_Blow" layer stands still while the menu is open and goes on after it.
TEST_F(Pause, TheWindStandsStillWhileOpen) {
    bi::layer_set_fx({wind, bi::fx_create("_effect_windblown_particles")});
    const auto windFrame = [&] { return Value(txl::Instance{FX_GetEffectHost(bi::layer_get_fx(wind).Raw())}[v::frame]).Real(); };
    world.Step(2);
    const double before = windFrame();
    EXPECT_EQ(before, 2);
    Open();
    world.Step(40);
    EXPECT_EQ(windFrame(), before);
    world.RunEvent(pause, kKeyPress, kEnterKey);
    EXPECT_GT(StepsUntilClosed(), 0);
    const double resumed = windFrame();
    world.Step(3);
    EXPECT_EQ(windFrame(), resumed + 3);
}

TEST_F(Pause, TheTitleRollsOneInAHundred) {
    struct Row {
        double roll, j;
        const char* title;
    } const rows[] = {{99.9, 99, "Space for Rent!"}, {99, 99, "Space for Rent!"}, {98.99, 98, "Paused"}, {0, 0, "Paused"}};
    for (const Row& r : rows) {
        {
            Calls roll({{"random_range", [&](const std::vector<Value>& a) {
                             return a.size() == 2 && a[1] == 100 ? Value(r.roll) : Value(0);
                         }}});
            Open();
        }
        EXPECT_EQ(Var(v::j), r.j);
        EXPECT_EQ(hud_test::Text(P()[v::pause_text]), r.title) << r.roll;
        bi::instance_destroy(Id(pause));
        bi::instance_activate_all();
    }
}

// The music fades out over a second, then its channel stops and the ambience plays on; on the
// resumption the music channel plays again and fades back in.
TEST_F(Pause, MusicFadesOutThenItsChannelPauses) {
    ext::FMODTXS_Chan_PauseChannel(G[v::achannel]);
    Open();
    const double speed = txl::BuiltinGlobal(v::room_speed).Real();
    world.Step(int(speed / 2));
    EXPECT_NEAR(Num(controller, v::music_fade), 0.5, 0.05);
    EXPECT_EQ(ChannelPaused(world, G[v::channel]), 0);
    world.Step(int(speed / 2));
    EXPECT_EQ(ChannelPaused(world, G[v::channel]), 1);
    world.Step(1);
    EXPECT_EQ(Num(controller, v::music_fade), 0);
    EXPECT_EQ(ChannelPaused(world, G[v::achannel]), 0);
    world.RunEvent(pause, kKeyPress, kEnterKey);
    EXPECT_GT(StepsUntilClosed(), 0);
    EXPECT_EQ(ChannelPaused(world, G[v::channel]), 0);
    world.Step(int(speed));
    EXPECT_EQ(Num(controller, v::music_fade), 1);
}

// Without the sound library the channel calls answer nothing, and the fades still run.
TEST_F(PauseWithoutLibrary, TheFadesRunWithoutTheSoundLibrary) {
    Open();
    world.Step(int(txl::BuiltinGlobal(v::room_speed).Real()) + 1);
    EXPECT_EQ(Num(controller, v::music_fade), 0);
    EXPECT_EQ(ext::FMODTXS_Chan_PauseChannel(G[v::channel]).Real(), 0);
    world.RunEvent(pause, kKeyPress, kEnterKey);
    EXPECT_GT(StepsUntilClosed(), 0);
    world.Step(int(txl::BuiltinGlobal(v::room_speed).Real()));
    EXPECT_EQ(Num(controller, v::music_fade), 1);
}

// Each way of asking: the menu fades out and everything comes back 31 steps after the request;
// none while Alt is held.
TEST_F(Pause, CloseRequestsResumeTheLevel31StepsLater) {
    struct Row {
        const char* how;
        Input input;
        bool closes;
    } const rows[] = {{"start", {{kStart}, {}}, true},
                      {"Resume", {{kConfirm}, {}}, true},
                      {"start with Alt", {{kStart}, {}, true}, false},
                      {"Resume with Alt", {{kConfirm}, {}, true}, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.how);
        bi::layer_enable_fx({wind, true});
        Open();
        const Value image = bi::surface_create({8, 8});
        P()[v::back] = scr::background_create_from_surface({image, 0, 0, 8, 8, false, false});
        bi::surface_free(image);
        world.Step(70);  // open, the music faded
        Step(r.input);
        ASSERT_TRUE(Paused());
        EXPECT_EQ(Value(P()[v::quit]) == true, r.closes);
        if (!r.closes) {
            world.Step(40);
            EXPECT_TRUE(Paused());
            bi::instance_destroy(Id(pause));
            bi::instance_activate_all();
            continue;
        }
        const Value back = P()[v::back];
        EXPECT_EQ(StepsUntilClosed(), 31);
        EXPECT_FALSE(scr::background_exists(back).Truthy());
        EXPECT_TRUE(Active(level));
        EXPECT_TRUE(Value(At(level)[v::reverb]) == true);
        const Value reverb = MainBusSlot(0);
        ASSERT_TRUE(bi::is_struct(reverb).Truthy());
        EXPECT_NEAR(Value(txl::Of(reverb)[v::mix]).Real(), 0.4, 1e-6);
        EXPECT_NEAR(Value(txl::Of(reverb)[v::size]).Real(), 0.7, 1e-6);
        EXPECT_TRUE(bi::layer_fx_is_enabled(wind).Truthy());
    }
}

// "Resume" confirmed and the start action in the same step act as one request.
TEST_F(Pause, TwoRequestsInOneStepActAsOne) {
    Open();
    world.Step(70);
    Step({{kConfirm, kStart}, {}});
    EXPECT_TRUE(Value(P()[v::quit]) == true);
    EXPECT_EQ(StepsUntilClosed(), 31);
    // A request while closing starts the 31 steps again.
    Open();
    world.Step(70);
    world.RunEvent(pause, kKeyPress, kEnterKey);
    world.Step(10);
    world.RunEvent(pause, kKeyPress, kEnterKey);
    EXPECT_EQ(StepsUntilClosed(), 31);
}

TEST_F(Pause, MainEntriesWrap) {
    struct Row {
        double from;
        Input input;
        double to;
    } const rows[] = {{0, {{}, {kUp}}, 3}, {3, {{}, {kDown}}, 0}, {1, {{}, {kDown}}, 2},
                      {3, {{kSelect}, {}}, 0}, {2, {{}, {kUp}}, 1}};
    Open();
    for (const Row& r : rows) {
        P()[v::current] = r.from;
        Step(r.input);
        EXPECT_EQ(Var(v::current), r.to) << r.from;
    }
}

// In the tutorial the cursor passes "Go to Map", which is neither offered nor shown there.
TEST_F(Pause, TheTutorialCursorPassesTheMapEntry) {
    struct Row {
        double from;
        Input input;
        double to;
    } const rows[] = {{0, {{}, {kDown}}, 2}, {2, {{}, {kUp}}, 0}, {0, {{kSelect}, {}}, 2}, {0, {{}, {kUp}}, 3}};
    G[v::tutorial] = true;
    Open();
    world.Step(1);
    for (const Row& r : rows) {
        P()[v::current] = r.from;
        Step(r.input);
        EXPECT_EQ(Var(v::current), r.to) << r.from;
    }
}

// "Go to Map" counts a retry and leaves for the map, except in the tutorial; "Go to Title" leaves
// for the title; "Exit" opens the confirmation in front. The room left frees the frozen frame.
TEST_F(Pause, EntriesThatLeaveOrOpenAnotherMenu) {
    struct Row {
        double entry;
        bool tutorial;
        double rooms, retries, exitmenus;
        bool titleskip;
    } const rows[] = {{1, false, 1, 1, 0, false}, {1, true, 0, 0, 0, false}, {2, false, 1, 0, 0, true},
                      {3, false, 0, 0, 1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        G[v::tutorial] = r.tutorial;
        G[v::retries] = 0;
        G[v::totalretries] = 0;
        G[v::titleskip] = false;
        Open();
        world.Step(2);
        P()[v::current] = r.entry;
        Step({{kConfirm}, {}}, {{"room_goto", [](const std::vector<Value>&) { return Value(); }}});
        EXPECT_EQ(double(std::count_if(log.begin(), log.end(), [](auto& e) { return e.name == "room_goto"; })),
                  r.rooms);
        EXPECT_EQ(Value(G[v::retries]).Real(), r.retries);
        EXPECT_EQ(Value(G[v::totalretries]).Real(), r.retries);
        EXPECT_EQ(Value(G[v::titleskip]) == true, r.titleskip);
        EXPECT_EQ(Count(obj::obj_exitmenu), r.exitmenus);
        if (r.rooms > 0) EXPECT_TRUE(Active(level)) << "every instance runs again before the room changes";
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_exitmenu)) bi::instance_destroy();
        bi::instance_activate_all();
        bi::instance_destroy(Id(pause));
    }
}

// Leaving by a room change: the frozen frame and the tint surface go with the room.
TEST_F(Pause, ARoomChangeFreesTheFrozenFrameAndTheTint) {
    Open();
    const Value image = bi::surface_create({8, 8});
    P()[v::back] = scr::background_create_from_surface({image, 0, 0, 8, 8, false, false});
    bi::surface_free(image);
    world.Step(2);  // a Draw has made the tint surface
    const Value back = P()[v::back], surf = P()[v::surf];
    ASSERT_TRUE(bi::surface_exists(surf).Truthy());
    bi::instance_activate_all();
    bi::room_goto(txl::BuiltinGlobal(v::room));
    world.Step(1);
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(scr::background_exists(back).Truthy());
    EXPECT_FALSE(bi::surface_exists(surf).Truthy());
}

// The panel takes the focus only in a level, and not while closing.
TEST_F(Pause, FocusSwitchesOnlyInALevel) {
    struct Row {
        bool tutorial;
        double level;
        bool quit;
        double choice;
    } const rows[] = {{false, 4, false, 1}, {true, 4, false, 0}, {false, -1, false, 0}, {false, 4, true, 0}};
    for (const Row& r : rows) {
        G[v::tutorial] = r.tutorial;
        G[v::level] = r.level;
        Open();
        P()[v::quit] = r.quit;
        Press(kFocus);
        EXPECT_EQ(Var(v::choice), r.choice) << r.tutorial << " " << r.level << " " << r.quit;
        bi::instance_destroy(Id(pause));
        bi::instance_activate_all();
    }
}

// Left and right slide round the ring of pages 0, 1, 2; a second slide within the 16 steps
// restarts it and the page changes once.
TEST_F(Pause, PagesRing) {
    struct Row {
        double from;
        std::vector<int> slides;  // the actions released, one step apart
        double to;
    } const rows[] = {{0, {kLeft}, 2}, {2, {kRight}, 0}, {1, {kRight}, 2}, {1, {kLeft}, 0}, {0, {kRight, kRight}, 1}};
    Open();
    P()[v::choice] = 1;
    for (const Row& r : rows) {
        P()[v::page] = r.from;
        P()[v::option] = 2;
        for (int a : r.slides) Release(a);
        EXPECT_EQ(Var(v::option), 0);
        world.Step(15);
        EXPECT_EQ(Var(v::page), r.from) << "not before the slide-out ends";
        world.Step(1);
        EXPECT_EQ(Var(v::page), r.to) << r.from;
        world.Step(20);
        EXPECT_EQ(Var(v::page), r.to);
    }
}

// Confirming on the character and backpack pages: what is taken and what is refused.
TEST_F(Pause, BackpackAndSwitchRefusals) {
    struct Row {
        const char* what;
        double page, option;
        double health, count, reserve;  // count: the item's (or, on page 1, the credits)
        bool pallow, locked, noPlayer;
        double player;
        // after
        double healthAfter, countAfter, reserveAfter, playerAfter, notepads;
    } const rows[] = {
        {"mushroom", 2, 0, 2, 2, 0, true, false, false, 0, 3, 1, 0, 0, 0},
        {"mushroom at health 4", 2, 0, 4, 2, 0, true, false, false, 0, 4, 2, 0, 0, 0},
        {"no mushroom", 2, 0, 2, 0, 0, true, false, false, 0, 2, 0, 0, 0, 0},
        {"flower", 2, 1, 2, 2, 0, true, false, false, 0, 2, 1, 2, 0, 0},
        {"flower, reserve full", 2, 1, 2, 2, 4, true, false, false, 0, 2, 2, 4, 0, 0},
        {"star", 2, 2, 2, 1, 0, true, false, false, 0, 2, 0, 4, 0, 0},
        {"star, reserve full", 2, 2, 2, 1, 2, true, false, false, 0, 2, 1, 2, 0, 0},
        {"no star", 2, 2, 2, 0, 0, true, false, false, 0, 2, 0, 0, 0, 0},
        {"papers", 2, 3, 2, 1, 0, true, false, false, 0, 2, 1, 0, 0, 1},
        {"no papers", 2, 3, 2, 0, 0, true, false, false, 0, 2, 0, 0, 0, 0},
        {"switch", 1, 1, 2, 3, 0, true, false, false, 0, 2, 2, 0, 1, 0},
        {"switch to the same", 1, 0, 2, 3, 0, true, false, false, 0, 2, 3, 0, 0, 0},
        {"switch, no credits", 1, 1, 2, 0, 0, true, false, false, 0, 2, 0, 0, 0, 0},
        {"switch not allowed", 1, 1, 2, 3, 0, false, false, false, 0, 2, 3, 0, 0, 0},
        {"switch locked", 1, 1, 2, 3, 0, true, true, false, 0, 2, 3, 0, 0, 0},
        {"switch, no player", 1, 1, 2, 3, 0, true, false, true, 0, 2, 3, 0, 0, 0},
    };
    const txl::VariableName* counts[] = {&v::mushrooms, &v::flowers, &v::stars, &v::papers};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (!r.noPlayer) world.Create(100, 50, "obj_tavro");
        txl::SetBuiltinGlobal(v::health, r.health);
        const txl::VariableName& count = r.page == 1 ? v::pcredits : *counts[int(r.option)];
        G[count] = r.count;
        G[v::reserveitem] = r.reserve;
        G[v::pallow] = r.pallow;
        G[v::player_lock] = r.locked;
        G[v::player] = r.player;
        Open();
        P()[v::choice] = 1;
        P()[v::page] = r.page;
        P()[v::option] = r.option;
        Release(kConfirm);
        EXPECT_EQ(txl::BuiltinGlobal(v::health).Real(), r.healthAfter);
        EXPECT_EQ(Value(G[count]).Real(), r.countAfter);
        EXPECT_EQ(Value(G[v::reserveitem]).Real(), r.reserveAfter);
        EXPECT_EQ(Value(G[v::player]).Real(), r.playerAfter);
        EXPECT_EQ(Count(obj::obj_notepad), r.notepads);
        const bool bought = r.playerAfter != r.player;
        EXPECT_EQ(Value(P()[v::changed]) == true, bought);
        if (bought) EXPECT_TRUE(Value(G[v::pallow]) == false) << "one switch per map visit";
        if (r.notepads > 0) {
            EXPECT_EQ(Value(txl::Of(obj::obj_notepad)[v::parent]).Real(), Value(P().id).Real());
            EXPECT_EQ(Num(pause, v::nos), 1);
        }
        if (r.page == 2 && r.option < 3) {
            const Value label = bi::array_get({P()[v::pmenu][1], r.option});
            EXPECT_NE(hud_test::Text(label).find("x" + std::to_string(int(r.countAfter))), std::string::npos)
                << "the label shows the new count in the same step";
        }
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_notepad)) bi::instance_destroy();
        bi::instance_destroy(Id(pause));
        bi::instance_activate_all();
        ClearPlayers();
    }
}

// After a switch is bought, the cursor of the character page stands still and a second purchase
// is refused.
TEST_F(Pause, OneSwitchPerMapVisit) {
    world.Create(100, 50, "obj_tavro");
    Open();
    P()[v::choice] = 1;
    P()[v::page] = 1;
    P()[v::option] = 1;
    Release(kConfirm);
    Release(kDown);
    EXPECT_EQ(Var(v::option), 1);
    P()[v::option] = 2;
    Release(kConfirm);
    EXPECT_EQ(Value(G[v::player]).Real(), 1);
    EXPECT_EQ(Value(G[v::pcredits]).Real(), 2);
}

// On closing, each player is replaced where it stands by the bought character, at its speed,
// blinking and unhurtable for 90 steps, with a puff of smoke over the change.
TEST_F(Pause, TheBoughtCharacterReplacesEachPlayer) {
    CInstance* old = world.Create(100, 50, "obj_tavro");
    At(old).hspeed = 2;
    At(old).vspeed = -1;
    const Value oldId = Id(old);
    Open();
    P()[v::choice] = 1;
    P()[v::page] = 1;
    P()[v::option] = 1;
    Release(kConfirm);
    ASSERT_TRUE(Value(P()[v::changed]) == true);
    world.RunEvent(pause, kKeyPress, kEnterKey);
    for (int i = 0; i < 30; ++i) world.Step(1);
    world.Step(1);  // the resumption
    ASSERT_FALSE(Paused());
    EXPECT_FALSE(bi::instance_exists(oldId).Truthy());
    ASSERT_EQ(Count(obj::obj_oskel), 1);
    EXPECT_EQ(Count(obj::obj_tavro), 0);
    txl::Instance n = txl::Of(obj::obj_oskel);
    EXPECT_NEAR(Value(n.x).Real(), 100, 3) << "made there, then its own step moved it";
    EXPECT_NEAR(Value(n.y).Real(), 50, 3);
    EXPECT_EQ(Value(n[v::invulnerable]).Real(), 1);
    EXPECT_NEAR(Value(n.alarm[0]).Real(), 90, 1);
    ASSERT_EQ(Count(obj::obj_smoke), 1);
    EXPECT_EQ(Value(txl::Of(obj::obj_smoke).sprite_index).Real(), kSwapSmoke);
    EXPECT_EQ(Value(txl::Of(obj::obj_smoke).x).Real(), 100);
}

// Speeds are handed over exactly as the old player had them (read before its own step moves it).
TEST_F(Pause, TheSwapKeepsTheSpeeds) {
    CInstance* old = world.Create(100, 50, "obj_tavro");
    Open();
    P()[v::changed] = true;
    G[v::player] = 1;
    At(old).hspeed = 2;
    At(old).vspeed = -1;
    bi::instance_activate_all();
    bi::instance_destroy(Id(pause));
    txl::Instance n = txl::Of(obj::obj_oskel);
    EXPECT_EQ(Value(n.hspeed).Real(), 2);
    EXPECT_EQ(Value(n.vspeed).Real(), -1);
    EXPECT_EQ(Value(n.alarm[1]).Real(), 1);
}

// What may be missing: no level controller (a silent reverb comes back), no "Ef_Blow" layer, no
// star-coin table, no player (no swap, and the new character waits for the next room).
TEST_F(Pause, MissingLevelControllerLayerAndPlayer) {
    bi::instance_destroy(Id(level));
    bi::layer_destroy(wind);
    G[v::maxscoin] = 5;  // no table of star coins: the row is empty
    Open();
    EXPECT_EQ(hud_test::Text(P()[v::str_text]), "");
    G[v::maxscoin] = bi::array_create({5, 0});  // the HUD's own row still reads it
    EXPECT_EQ(Var(v::reverb), 0);
    EXPECT_EQ(Var(v::revsize), 0);
    EXPECT_EQ(Var(v::nos), 0);
    P()[v::changed] = true;
    G[v::player] = 1;
    world.RunEvent(pause, kKeyPress, kEnterKey);
    EXPECT_EQ(StepsUntilClosed(), 31);
    const Value reverb = MainBusSlot(0);
    ASSERT_TRUE(bi::is_struct(reverb).Truthy());
    EXPECT_EQ(Value(txl::Of(reverb)[v::mix]).Real(), 0);
    EXPECT_EQ(Count(obj::obj_playerparent), 0);
    EXPECT_EQ(Value(G[v::player]).Real(), 1);
}

// The overview's star-coin row: one icon per coin of the level, its frame the coin's record; none
// in the tutorial or on the map.
TEST_F(Pause, StarCoinRowOfTheLevel) {
    std::vector<Value> maps;
    for (int i = 0; i < 3; ++i) {
        maps.push_back(bi::ds_map_create());
        bi::ds_map_add({maps.back(), 4, i == 1 ? 1 : 0});
        G[v::sc][i] = maps.back();
    }
    G[v::maxscoin][4] = 3;
    struct Row {
        bool tutorial;
        double level;
        const char* row;
    } const rows[] = {{false, 4, "[spr_starcoin_menu,0][spr_starcoin_menu,1][spr_starcoin_menu,0]"},
                      {true, 4, ""},
                      {false, -1, ""}};
    for (const Row& r : rows) {
        G[v::tutorial] = r.tutorial;
        G[v::level] = r.level;
        Open();
        EXPECT_EQ(hud_test::Text(P()[v::str_text]), r.row);
        bi::instance_destroy(Id(pause));
        bi::instance_activate_all();
    }
    for (const Value& m : maps) bi::ds_map_destroy(m);
}
