// The game's first rooms as their code leaves them: the title, the first world map, the first
// world's level rooms, the forms their settings take, and the warps they wire together.
#include "RoomCodeWorld.h"

#include <vector>

using namespace room_code_test;

namespace {
using Rooms = RoomCodeWorld;
constexpr int kTitleGrade = 8654;
constexpr int kTitleClouds = 210;  // the game's own entry: the cloud field placed by the title
constexpr int kMapEntry0 = 8656, kMapPlainNode = 8688;
constexpr int kParallaxProbe = 8702, kSproutProbe = 8703;
constexpr int kMissingLayersProbe = 8704;  // rm_level_14_b's parallax entry, placed in a room without its layers
constexpr int kAssetRoom = 3;
constexpr double kArrivalX = 300, kArrivalY = 200;  // where every arrival point of the rooms stands

double Layer(const char* name) { return bi::layer_get_id(name).Real(); }
}  // namespace

// The title's code widens the room's record, not the running room; the title centred in the view
// and the clouds drifting apart; its grade at 20 o'clock, drawn; the cloud field's third floor mode.
TEST_F(Rooms, TheTitleCentresItsTitleAndWidensFromItsNextBuild) {
    Enter("rm_title");
    EXPECT_EQ(txl::BuiltinGlobal(v::room_width).Real(), 1024);
    const double title = bi::sprite_get_width(bi::asset_get_index("spr_616")).Real();
    EXPECT_EQ(bi::layer_get_x(Layer("Title")).Real(), 160 - title / 2);
    const struct {
        const char* layer;
        double hspeed;
    } clouds[] = {{"Clouds_L", -0.2}, {"Clouds_R", 0.2}, {"Clouds_S", -0.2}, {"Clouds_M", 0.2}};
    for (const auto& c : clouds) EXPECT_FLOAT_EQ(bi::layer_get_hspeed(Layer(c.layer)).Real(), c.hspeed) << c.layer;
    EXPECT_EQ(AtPlaced(kTitleGrade)[v::h].Get().Real(), 20.0 / 24);
    EXPECT_TRUE(AtPlaced(kTitleGrade)[v::draw].Get() == true);
    EXPECT_EQ(Kind(AtPlaced(kTitleClouds)[v::floor_enable]), "number");
    EXPECT_EQ(AtPlaced(kTitleClouds)[v::floor_enable].Get().Real(), 2);
    Enter("rm_rc_order");
    Enter("rm_title");
    EXPECT_EQ(txl::BuiltinGlobal(v::room_width).Real(), 320);
}

// The map is past the tutorial and allows the pause menu; its sixteen nodes, fifteen spots and
// one day-night controller; a node without code keeps its defaults.
TEST_F(Rooms, TheWorldMapEndsTheTutorialAndHoldsItsNodesAndSpots) {
    G[v::tutorial] = true;
    G[v::pallow] = false;
    Enter("rm_worldmap_2");
    EXPECT_TRUE(G[v::tutorial].Get() == false);
    EXPECT_TRUE(G[v::pallow].Get() == true);
    EXPECT_EQ(Count(obj::obj_levelpanel), 16 + 1);  // and the plain node
    EXPECT_EQ(Count(obj::obj_dayshift), 15);
    EXPECT_EQ(Count(obj::obj_day_night), 1);
    txl::Instance plain = AtPlaced(kMapPlainNode);
    EXPECT_EQ(Text(plain[v::levelname]), "NO NAME SET!");
    EXPECT_EQ(plain[v::target].Get().Real(), 40);
    EXPECT_EQ(plain[v::normalexit].Get().Real(), -1);
    // Where the nodes lead and which exits their clears open (1 up, 2 down, 3 left, 4 right).
    const struct {
        int entry;
        const char* name;
        const char* target;
        double levelid, normal, secret, secretAlt, lock;
    } nodes[] = {
        {1, "Emerald Evergreens 1", "rm_level_11_a", 0, 3, -1, -1, -1},
        {4, "Emerald Evergreens 4", "rm_level_14_a", 3, 3, 1, -1, -1},
        {6, "Emerald Evergreens Secret 1", "rm_level_1s1_a", 6, 3, 4, -1, -1},
        {11, "Emerald Evergreens Fortress", "rm_castle_entrance", 5, 3, -1, -1, 0},
        {12, "Shop", "rm_level_init_shop", -1, -1, -1, -1, -1},
        {15, "Ruby Recesses Demo", "rm_61", 9, 3, 1, 2, -1},
        {17, "Sapphire Snowscapes Demo", "rm_65", 11, -1, -1, -1, -1},
    };
    for (const auto& n : nodes) {
        SCOPED_TRACE(n.name);
        txl::Instance node = AtPlaced(kMapEntry0 + n.entry);
        EXPECT_EQ(Text(node[v::levelname]), n.name);
        EXPECT_TRUE(node[v::target].Get() == bi::asset_get_index(n.target));
        EXPECT_EQ(node[v::levelid].Get().Real(), n.levelid);
        EXPECT_EQ(node[v::normalexit].Get().Real(), n.normal);
        EXPECT_EQ(node[v::secretexit].Get().Real(), n.secret);
        EXPECT_EQ(node[v::secretexit_alt].Get().Real(), n.secretAlt);
        EXPECT_EQ(node[v::character_lock].Get().Real(), n.lock);
    }
}

// What the code writes keeps its form: 24ths as the nearest double, rooms and sprites as typed
// references, an enumeration member as a 64-bit whole number, layer lists as an array of ids.
TEST_F(Rooms, SettingsKeepTheirForms) {
    Enter("rm_worldmap_2");
    const Value spot = AtPlaced(kMapEntry0 + 13)[v::maxim];
    const Value clock = AtPlaced(kMapEntry0 + 7)[v::h];
    const Value target = AtPlaced(kMapEntry0 + 1)[v::target];
    const Value fortress = AtPlaced(kMapEntry0 + 11).sprite_index;
    const Value drawn = AtPlaced(kMapEntry0 + 7)[v::draw];
    Enter("rm_level_14_a");
    const Value sprout = AtPlaced(kSproutProbe)[v::sprout];
    const struct {
        const char* what;
        Value value;
        const char* kind;
        double number;
        int assetType;  // -1: no asset
    } cases[] = {
        {"a spot's 5/24", spot, "number", 0.20833333333333334, -1},
        {"the map's noon", clock, "number", 0.5, -1},
        {"a node's room", target, "ref", 4, kAssetRoom},
        {"the fortress's sprite (the built-in keeps the number)", fortress, "number", 685, -1},
        {"a truth value", drawn, "bool", 1, -1},
        {"a block's content", sprout, "int64", 6, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Kind(c.value), c.kind);
        EXPECT_EQ(c.value.Real(), c.number);
        if (c.assetType >= 0) EXPECT_EQ(bi::asset_get_type(c.value).Real(), c.assetType);
    }
    const Value nearest = AtPlaced(kParallaxProbe)[v::near];
    ASSERT_EQ(Kind(nearest), "array");
    const char* layers[] = {"Back_4", "Back_0", "Back_3", "Back_2", "Back_1"};
    ASSERT_EQ(bi::array_length(nearest).Real(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_GE(Layer(layers[i]), 0) << layers[i];
        EXPECT_EQ(AtPlaced(kParallaxProbe)[v::near][i].Get().Real(), Layer(layers[i])) << layers[i];
    }
    // In a room without those layers each lookup stores -1 as it comes.
    Enter("rm_rc_order");
    const Value missing = AtPlaced(kMissingLayersProbe)[v::near];
    ASSERT_EQ(bi::array_length(missing).Real(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(AtPlaced(kMissingLayersProbe)[v::near][i].Get().Real(), -1);
}

// Each level room's code sets the reverb amount and the environment's sign; a room without code
// (rm_level_12) has no reverb, as every room end clears it, and keeps the last environment.
TEST_F(Rooms, EachLevelRoomSetsItsReverbAndEnvironment) {
    const struct {
        const char* room;
        double sreverb, environment;
    } rooms[] = {
        {"rm_level_11_a", 0, 1}, {"rm_level_11_b", 0.6, -1}, {"rm_level_12", 0, -1}, {"rm_level_13_a", 0, 1},
        {"rm_level_12", 0, 1},   {"rm_level_13_b", 0.6, -1}, {"rm_level_14_a", 0, 1}, {"rm_level_14_b", 0, 1},
        {"rm_level_15", 0, -1},  {"rm_level_12", 0, -1},
    };
    for (const auto& r : rooms) {
        Enter(r.room);
        EXPECT_EQ(G[v::sreverb].Get().Real(), r.sreverb) << r.room;
        EXPECT_EQ(G[v::environment].Get().Real(), r.environment) << r.room;
    }
}

// Down each pipe top the rooms' code wires: the player comes out at the arrival point with the
// equal id (into another room moving in the warp's direction); the music fades only leaving the room for a warp
// that asks for it (the bonus room's pipe keeps it).
TEST_F(Rooms, TheWarpsLandOnTheirArrivalPoints) {
    const struct {
        const char* from;
        int warp;
        const char* to;
        int arrival;
        double direction;
        bool fades;
    } trips[] = {
        {"rm_level_11_a", 8691, "rm_level_11_b", 8693, 270, true},
        {"rm_level_11_b", 8694, "rm_level_11_a", 8690, 90, true},
        {"rm_level_14_a", 8696, "rm_level_14_a", 8697, 0, false},  // no destination: the same room
        {"rm_level_14_a", 8698, "rm_level_14_b", 8701, 90, false},
    };
    for (const auto& t : trips) {
        SCOPED_TRACE(std::string(t.from) + " to " + t.to);
        Into(t.from);
        At(controller)[v::adapt] = 0;
        txl::Instance warp = AtPlaced(t.warp);
        G[v::player] = 0;
        Player(Value(warp.x).Real() + 16, Value(warp.y).Real() - 10);
        Hold(kDown);
        world.Step(1);
        ASSERT_EQ(Count(obj::obj_player_warp), 1);
        EXPECT_EQ(Num(controller, v::adapt), t.fades ? 1 : 0);
        ReleaseKeys();
        world.Step(47);
        ASSERT_EQ(txl::BuiltinGlobal(v::room).Real(), Asset(t.to));
        // Into another room the pipe player comes out of the point; within the room the point takes
        // over and, past the controller's transition, puts the player there (no pipe stands on it).
        const auto landed = [&](int32_t object) {
            if (Count(object) != 1) return false;
            txl::Instance who = First(object);
            return Value(who.x).Real() == kArrivalX && Value(who.y).Real() == kArrivalY;
        };
        const bool sameRoom = std::string(t.from) == t.to;
        const int32_t arriving = sameRoom ? obj::obj_lc_player : obj::obj_player_warp;
        for (int step = 0; step < kTransition && !landed(arriving); ++step) world.Step(1);
        ASSERT_TRUE(landed(arriving));
        if (!sameRoom) EXPECT_EQ(Value(First(obj::obj_player_warp).direction).Real(), t.direction);
        txl::Instance arrival = AtPlaced(t.arrival);  // the point of the warp's id stands there
        EXPECT_EQ(Value(arrival.x).Real(), kArrivalX);
        EXPECT_EQ(Value(arrival.y).Real(), kArrivalY);
        Clear({obj::obj_player_warp});
    }
}

// The tutorial rooms put the game in tutorial mode with an outside screen filter; only the first
// resets the level time.
TEST_F(Rooms, TheTutorialRoomsPutTheGameInTutorialMode) {
    const struct {
        const char* room;
        double timeAfter;  // the level time was 50 before
    } rooms[] = {{"rm_level_tut1", 0}, {"rm_level_tut2", 50}, {"rm_level_tut3", 50}, {"rm_level_tut4", 50}};
    for (const auto& r : rooms) {
        SCOPED_TRACE(r.room);
        G[v::tutorial] = false;
        G[v::time] = 50;
        G[v::environment] = -1;
        Enter(r.room);
        EXPECT_TRUE(G[v::tutorial].Get() == true);
        EXPECT_EQ(G[v::time].Get().Real(), r.timeAfter);
        EXPECT_EQ(G[v::environment].Get().Real(), 1);
    }
}

// The first tutorial's hints hold the player's bindings as they are at the level's start, in
// keyboard and in pad mode; a later rebinding leaves a built hint as it is.
TEST_F(Rooms, TheFirstTutorialsHintsNameTheBindingsOfItsStart) {
    constexpr int kGreeting = 8711, kRunHint = 8712, kStarCoin = 8713;
    const struct {
        const char* mode;
        bool gamepad;
    } modes[] = {{"keyboard", false}, {"pad", true}};
    std::string jumpIcon;  // the keyboard's, which the pad's differs from
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        G[v::gamepad] = m.gamepad;
        G[v::show_keys] = false;
        const auto binding = [](int action) { return Text(scr::controls_to_string({action, 0})); };
        const std::string greeting = "Hi and welcome to the tutorial. With a great start, lets explain the controls\n" +
                                     binding(2) + " and " + binding(3) + " to move and " + binding(4) + " to jump.";
        const std::string run = "Now, hold " + binding(5) + " to run.";
        EXPECT_FALSE(binding(4).empty());
        if (m.gamepad) EXPECT_NE(binding(4), jumpIcon);
        jumpIcon = binding(4);
        Enter("rm_level_tut1");
        EXPECT_EQ(Text(AtPlaced(kGreeting)[v::varmsg]), greeting);
        EXPECT_EQ(Text(AtPlaced(kRunHint)[v::varmsg]), run);
        EXPECT_EQ(AtPlaced(kStarCoin)[v::type].Get().Real(), 1);
        const Value jump = G[v::key][4];
        G[v::key][4] = 90;
        EXPECT_EQ(Text(AtPlaced(kGreeting)[v::varmsg]), greeting);
        G[v::key][4] = jump;
        Enter("rm_rc_order");
    }
}

// The last tutorial's hint asks a player whose save slot's file exists whether they are serious.
TEST_F(Rooms, TheLastTutorialsHintDependsOnTheSaveSlotsFile) {
    constexpr int kSlotHint = 8714;
    const char* slot = "rc_tutorial_slot.sav";
    G[v::file] = slot;
    const struct {
        bool saved;
        const char* hint;
    } cases[] = {
        {true, "What?[/page]Are you serious?[/page]Why are you going near to Voroza?"},
        {false, "Don't lose the battle with Voroza,\nAll the best!!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved ? "saved" : "no save");
        if (c.saved) bi::file_text_close(bi::file_text_open_write(slot));
        Enter("rm_level_tut4");
        EXPECT_EQ(Text(AtPlaced(kSlotHint)[v::varmsg]), c.hint);
        if (bi::file_exists(slot).Truthy()) bi::file_delete(slot);
        Enter("rm_rc_order");
    }
}

// Each tutorial's start point makes the player of the chosen character at the level's start only
// when nothing else places one: entered back through a pipe or restarted at a checkpoint, the
// pipe or the checkpoint places the player, and the start makes none.
TEST_F(Rooms, EachTutorialsStartMakesThePlayerOnlyOnAPlainEntry) {
    // (the tutorials are the level rooms this world keeps as the game places them)
    const char* const rooms[] = {"rm_level_tut1", "rm_level_tut2", "rm_level_tut3", "rm_level_tut4"};
    const struct {
        const char* entry;
        double checkpoint, postchange;
        int players;
    } entries[] = {{"plain", kNoone, -1, 1}, {"out of a pipe", kNoone, 0, 0}, {"at a checkpoint", 1, -1, 0}};
    G[v::player] = 0;
    for (const char* room : rooms) {
        for (const auto& e : entries) {
            SCOPED_TRACE(std::string(room) + ", " + e.entry);
            G[v::checkpoint] = e.checkpoint;
            G[v::postchange] = e.postchange;
            Enter(room);
            ASSERT_EQ(Count(obj::obj_playerparent), e.players);
            if (e.players > 0) {
                txl::Instance hero = First(obj::obj_playerparent);
                EXPECT_EQ(Value(hero.object_index).Real(), obj::obj_tavro);
                EXPECT_EQ(Value(hero.x).Real(), 48);
                EXPECT_EQ(Value(hero.y).Real(), 176);
            }
        }
    }
    G[v::checkpoint] = kNoone;
    G[v::postchange] = -1;
    Enter("rm_rc_order");
}
