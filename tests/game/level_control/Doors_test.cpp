// The doors: who a door takes and how the door player starts, per kind; the opening, the trip to
// another room and the one within the room; the key that unlocks a door and what the game keeps of
// it across visits; the boss door's quick trip and the switch door's two looks.
#include <algorithm>

#include "DoorWorld.h"

using namespace door_test;

namespace {
using Doors = DoorWorld;

enum Kind { kPlain, kBoss, kSwitch, kSmall, kKinds };
constexpr const char* kObjects[kKinds] = {"obj_door", "obj_door_boss", "obj_door_p", "obj_door_s"};

void Meet(CInstance* door, CInstance* key) {
    txl::Instance self{nullptr};
    TXL_WITH(Id(key)) TXL_WITH(Id(door)) bi::event_perform({kCollision, obj::obj_key});
}
}  // namespace

// One table of the entry's gates for every kind of door. A door that takes the player plays its
// sound and puts the door player where the player was, facing its way with its flash, the door's
// exit and no destination of its own; the boss door does not animate and starts the countdown at
// once, the others open at 0.2 and wait for the end of the animation.
TEST_F(Doors, EntryGatesByKind) {
    struct Case {
        const char* what;
        bool press = true;
        double speed = 0, frame = 0, lock = 0;
        double px = 108, py = 208, state = 0, vspeed = 0;
        double powerup = 0;
        double switchSprite = kSwitchDoor;
        bool enters[kKinds] = {true, true, true, true};
    } cases[] = {
        {"pressed in front"},
        {.what = "held, not pressed", .press = false, .enters = {}},
        {.what = "opening", .speed = 0.2, .enters = {}},
        {.what = "held open", .frame = 2, .enters = {}},
        {.what = "locked", .lock = 1, .enters = {false, false, true, true}},
        {.what = "beside the door", .px = 130, .enters = {}},
        {.what = "flying with the cape", .state = 2, .enters = {}},
        {.what = "climbing", .state = 3, .enters = {}},
        {.what = "jumping", .state = 1, .vspeed = -4},
        {.what = "big", .powerup = 1, .enters = {true, true, true, false}},
        {.what = "caped", .powerup = 3, .enters = {true, true, true, false}},
        {.what = "switch door as an outline", .switchSprite = kOutline, .enters = {true, true, false, true}},
    };
    for (int kind = 0; kind < kKinds; ++kind) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kObjects[kind]) + ", " + c.what);
            if (c.press) {
                PressUp();
            } else {
                Hold(kUp);
                world.Step(1);  // down since the step before
            }
            CInstance* door = Door(kObjects[kind]);
            if (kind == kSwitch) At(door).sprite_index = c.switchSprite;
            At(door).image_speed = c.speed;
            At(door).image_index = c.frame;
            At(door)[v::lock] = c.lock;
            G[v::powerup] = c.powerup;
            CInstance* player = Player(c.px, c.py, -1, 3);
            At(player)[v::state] = c.state;
            At(player).vspeed = c.vspeed;
            const double playerId = Id(player).Real();
            Sounds sounds;
            StepEvent(door);
            const bool enters = c.enters[kind];
            EXPECT_EQ(sounds.Of(kDoorSound), enters ? 1 : 0);
            EXPECT_EQ(Exists(playerId), !enters);
            ASSERT_EQ(Count(obj::obj_player_door), enters ? 1 : 0);
            if (enters) {
                txl::Instance d = First(obj::obj_player_door);
                EXPECT_TRUE(At(door)[v::warpme].Get() == d.id);
                EXPECT_EQ(Value(d.x).Real(), c.px);
                EXPECT_EQ(Value(d.y).Real(), c.py);
                EXPECT_EQ(Value(d.image_xscale).Real(), -1);
                EXPECT_EQ(d[v::isflashing].Get().Real(), 3);
                EXPECT_TRUE(d[v::my_door].Get() == Id(door));
                EXPECT_EQ(d[v::exit_id].Get().Real(), 5);
                EXPECT_EQ(d[v::destination].Get().Real(), kNoone);
                EXPECT_FLOAT_EQ(Value(At(door).image_speed).Real(), kind == kBoss ? 0 : 0.2);
                EXPECT_EQ(Value(d.alarm[0]).Real(), kind == kBoss ? 4 : -1);
            }
            Clear({obj::obj_player_door, obj::obj_lc_player, obj::obj_door, obj::obj_door_p, obj::obj_door_s});
            ReleaseKeys();
        }
    }
}

// A door given a room hands it on; the room changes 32 steps after the opening's end, the step of
// the end counted, as the animation runs before the alarms (a door of three frames at 0.2 ends it
// in 15 steps); the player comes out standing at the node there.
TEST_F(Doors, TripToAnotherRoom) {
    Into("rm_lg_trip_a");
    CInstance* door = Door("obj_door", Asset("rm_lg_trip_b"), -1);
    const double doorId = Id(door).Real();
    Player(108, 208);
    PressUp();
    StepEvent(door);
    ReleaseKeys();
    ASSERT_EQ(Count(obj::obj_player_door), 1);
    EXPECT_EQ(First(obj::obj_player_door)[v::destination].Get().Real(), Asset("rm_lg_trip_b"));
    int opening = 0;
    while (Value(At(door).image_speed).Real() != 0 && opening < 40) {
        world.Step(1);
        ++opening;
    }
    EXPECT_EQ(opening, 15);
    EXPECT_EQ(Value(At(door).image_index).Real(), 2);
    EXPECT_EQ(Value(First(obj::obj_player_door).alarm[0]).Real(), 31);
    world.Step(30);
    EXPECT_EQ(Room(), Asset("rm_lg_trip_a"));
    EXPECT_TRUE(Exists(doorId));
    world.Step(1);
    ASSERT_EQ(Room(), Asset("rm_lg_trip_b"));
    world.Step(kTransition + 5);
    EXPECT_EQ(G[v::postchange].Get().Real(), -1);
    EXPECT_EQ(Count(obj::obj_player_door), 0);
    ASSERT_EQ(Count(obj::obj_lc_player), 1);
    EXPECT_EQ(Value(First(obj::obj_lc_player).x).Real(), 300);
    EXPECT_EQ(Value(First(obj::obj_lc_player).y).Real(), 200);
}

// Without a room the trip ends here: the door closes again, the level's buttons wait three steps,
// the node of the door's exit brings the player out, and the door can be taken again.
TEST_F(Doors, TripWithinTheRoomClosesTheDoor) {
    At(Make("obj_warpnode", 240, 120))[v::myid] = 8;
    At(level)[v::barrier] = 1;
    CInstance* door = Door("obj_door", kNoone, 8);
    Player(108, 208);
    PressUp();
    StepEvent(door);
    ReleaseKeys();
    world.Step(15 + 30);
    EXPECT_EQ(Value(At(door).image_index).Real(), 2);
    EXPECT_EQ(Num(level, v::barrier), 1);
    world.Step(1);
    EXPECT_FLOAT_EQ(Value(At(door).image_speed).Real(), 0);
    EXPECT_EQ(Value(At(door).image_index).Real(), 0);
    EXPECT_EQ(Num(level, v::barrier), 0);
    EXPECT_EQ(Value(At(level).alarm[5]).Real(), 3);
    EXPECT_EQ(G[v::exit_id].Get().Real(), 8);
    world.Step(40);
    ASSERT_EQ(Count(obj::obj_lc_player), 1);
    CInstance* out = First(obj::obj_lc_player).AsInstance();
    EXPECT_EQ(Value(At(out).x).Real(), 240);
    At(out).x = 108;
    At(out).y = 208;
    At(out)[v::xscale] = 1;
    At(out)[v::isflashing] = 0;
    PressUp();
    StepEvent(door);
    EXPECT_EQ(Count(obj::obj_player_door), 1);
}

// A key at a door: only a carried key (`held` exactly true) at a locked door unlocks it, with both
// sounds, the unlocked look, two puffs and the door's id kept; anything else leaves both as they
// were. The switch and small doors have no lock for a key to open.
TEST_F(Doors, ACarriedKeyUnlocks) {
    struct Case {
        const char* door;
        double lock, held;
        bool unlocks;
    } cases[] = {
        {"obj_door", 1, 1, true},       {"obj_door_boss", 1, 1, true}, {"obj_door", 1, 0, false},
        {"obj_door", 1, 0.75, false},   {"obj_door", 0, 1, false},     {"obj_door_p", 1, 1, false},
        {"obj_door_s", 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.door) + " lock " + std::to_string(c.lock) + " held " + std::to_string(c.held));
        CInstance* door = Door(c.door);
        At(door)[v::lock] = c.lock;
        const Value sprite = At(door).sprite_index;
        CInstance* key = Make("obj_key", 130, 190);
        At(key)[v::held] = c.held;
        const double keyId = Id(key).Real();
        Sounds sounds;
        Meet(door, key);
        EXPECT_EQ(sounds.Of(kUnlockSound), c.unlocks ? 1 : 0);
        EXPECT_EQ(sounds.Of(kKeyGoneSound), c.unlocks ? 1 : 0);
        EXPECT_EQ(Exists(keyId), !c.unlocks);
        EXPECT_EQ(Num(door, v::lock), c.unlocks ? 0 : c.lock);
        EXPECT_EQ(Value(At(door).sprite_index).Real(), c.unlocks ? kUnlockedSprite : sprite.Real());
        EXPECT_EQ(bi::ds_map_exists({G[v::doors], Id(door)}).Truthy(), c.unlocks);
        std::vector<std::vector<double>> puffs;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_smoke)) puffs.push_back({self.x.Real(), self.y.Real(), Value(self.sprite_index).Real()});
        std::sort(puffs.begin(), puffs.end());
        if (c.unlocks)
            EXPECT_EQ(puffs, (std::vector<std::vector<double>>{{108, 200, kSmoke}, {130, 198, kSmoke}}));
        else
            EXPECT_TRUE(puffs.empty());
        Clear({obj::obj_door, obj::obj_door_p, obj::obj_door_s, obj::obj_key, obj::obj_smoke});
        bi::ds_map_clear(G[v::doors]);
    }
}

// The placed door that its room locks, over visits: it counts two steps of its own (the room's
// screen transition holds it out of play between the first and the second) and opens only when
// the game kept its id; a carried key
// opens it and the next visit's door opens two steps in, until the world map makes the game's
// list of open doors anew. While locked it shows the padlock over its frame and refuses entry.
TEST_F(Doors, LockStateAcrossVisits) {
    constexpr double kPlacedDoor = 108901;
    const auto door = [] { return Placed(kPlacedDoor); };
    const auto locked = [&] { return Num(door(), v::lock) == 1; };
    // Into the room, then the door's own steps while it stays locked (at most 10).
    const auto visit = [&]() -> int {
        bi::room_goto(Asset("rm_ld_beyond"));
        world.Step(1);
        bi::room_goto(Asset("rm_ld_doors"));
        world.Step(1);
        EXPECT_EQ(Room(), Asset("rm_ld_doors"));
        EXPECT_TRUE(locked());
        // The transition takes the door out of play and brings it back for its first own step.
        bool out = false;
        for (int wait = 0; wait < 40 && !(out && Exists(kPlacedDoor)); ++wait) {
            world.Step(1);
            out = out || !Exists(kPlacedDoor);
        }
        EXPECT_TRUE(out);
        int steps = 0;
        while (locked() && steps < 10) {
            world.Step(1);
            ++steps;
        }
        return steps;
    };
    EXPECT_EQ(visit(), 10);
    EXPECT_EQ(SpriteName(At(door()).sprite_index), "spr_door");
    {
        Calls calls(Watched({"draw_sprite"}));
        DrawEvent(door());
        ASSERT_EQ(calls.Of("draw_sprite").size(), 2u);
        EXPECT_EQ(calls.Of("draw_sprite")[1][0].Real(), 424);
    }
    Player(108, 192);
    PressUp();
    StepEvent(door());
    EXPECT_EQ(Count(obj::obj_player_door), 0);
    ReleaseKeys();
    CInstance* key = Make("obj_key", 104, 190);
    At(key)[v::held] = true;
    Meet(door(), key);
    EXPECT_FALSE(locked());
    for (int again = 0; again < 2; ++again) {
        SCOPED_TRACE(again);
        EXPECT_EQ(visit(), 0);  // open again by its second own step
        EXPECT_EQ(Value(At(door()).sprite_index).Real(), kUnlockedSprite);
    }
    scr::variable_global_reset();
    EXPECT_EQ(visit(), 10);
}

// The boss door: the room changes four steps after the press, its frame never moves; placed
// locked it opens two steps in, with the unlocked look only when the game kept its id.
TEST_F(Doors, BossDoor) {
    Into("rm_lg_trip_a");
    CInstance* door = Door("obj_door_boss", Asset("rm_lg_trip_b"), -1);
    Player(108, 208);
    PressUp();
    StepEvent(door);
    ReleaseKeys();
    ASSERT_EQ(Count(obj::obj_player_door), 1);
    world.Step(3);
    EXPECT_EQ(Room(), Asset("rm_lg_trip_a"));
    EXPECT_EQ(Value(At(door).image_index).Real(), 0);
    EXPECT_FLOAT_EQ(Value(At(door).image_speed).Real(), 0);
    world.Step(1);
    EXPECT_EQ(Room(), Asset("rm_lg_trip_b"));
    world.Step(kTransition);

    for (bool kept : {false, true}) {
        SCOPED_TRACE(kept);
        CInstance* boss = Door("obj_door_boss");
        At(boss)[v::lock] = 1;
        if (kept) bi::ds_map_add({G[v::doors], Id(boss), 1});
        world.Step(1);
        EXPECT_EQ(Num(boss, v::lock), 1);
        world.Step(1);
        EXPECT_EQ(Num(boss, v::lock), 0);
        EXPECT_EQ(SpriteName(At(boss).sprite_index), kept ? "spr_423" : "spr_door_boss");
        Clear({obj::obj_door});
        bi::ds_map_clear(G[v::doors]);
    }
}

// The switch door: an outline until a Q-switch runs; closed, it falls back to the outline the step
// the switch is over; one entered while the switch ran keeps opening and its trip goes on.
TEST_F(Doors, SwitchDoorLooks) {
    CInstance* door = Door("obj_door_p");
    EXPECT_EQ(Value(At(door).sprite_index).Real(), kOutline);
    EXPECT_FLOAT_EQ(Value(At(door).image_speed).Real(), 0.1);
    At(level)[v::switchon] = 1;
    scr::qswitch_on();
    EXPECT_EQ(Value(At(door).sprite_index).Real(), kSwitchDoor);
    EXPECT_FLOAT_EQ(Value(At(door).image_speed).Real(), 0);
    world.Step(3);
    EXPECT_EQ(Value(At(door).sprite_index).Real(), kSwitchDoor);
    At(level)[v::switchon] = 0;
    world.Step(1);
    EXPECT_EQ(Value(At(door).sprite_index).Real(), kOutline);
    EXPECT_FLOAT_EQ(Value(At(door).image_speed).Real(), 0.1);
    // The outline's loop ends nothing.
    Perform(door, kOther, kAnimationEnd);
    EXPECT_FLOAT_EQ(Value(At(door).image_speed).Real(), 0.1);

    scr::qswitch_on();
    At(level)[v::switchon] = 1;
    Player(108, 208);
    PressUp();
    StepEvent(door);
    ReleaseKeys();
    ASSERT_EQ(Count(obj::obj_player_door), 1);
    At(level)[v::switchon] = 0;
    world.Step(15);
    EXPECT_EQ(Value(At(door).sprite_index).Real(), kSwitchDoor);
    EXPECT_EQ(Value(At(door).image_index).Real(), 2);
    EXPECT_EQ(Value(First(obj::obj_player_door).alarm[0]).Real(), 31);
}

// The end of a door's opening holds it open at frame 2 and gives every door player 32 steps; the
// switch door's outline loops without either.
TEST_F(Doors, AnimationEndHoldsTheDoorOpen) {
    struct Case {
        const char* door;
        double sprite;  // 0: its own
        bool holds;
    } cases[] = {
        {"obj_door", 0, true}, {"obj_door_s", 0, true}, {"obj_door_p", kSwitchDoor, true}, {"obj_door_p", kOutline, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.door) + " " + std::to_string(c.sprite));
        CInstance* door = Door(c.door);
        if (c.sprite) At(door).sprite_index = c.sprite;
        At(door).image_speed = 0.2;
        At(door).image_index = 1.4;
        CInstance* first = Make("obj_player_door", 10, 10);
        CInstance* second = Make("obj_player_door", 30, 10);
        Perform(door, kOther, kAnimationEnd);
        EXPECT_FLOAT_EQ(Value(At(door).image_speed).Real(), c.holds ? 0 : 0.2);
        EXPECT_FLOAT_EQ(Value(At(door).image_index).Real(), c.holds ? 2 : 1.4);
        for (CInstance* d : {first, second}) EXPECT_EQ(Value(At(d).alarm[0]).Real(), c.holds ? 32 : -1);
        Clear({obj::obj_player_door, obj::obj_door, obj::obj_door_p, obj::obj_door_s});
    }
}
