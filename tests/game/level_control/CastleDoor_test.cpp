// The castle door by kind: its depth, the 49 steps of opening and of closing that every kind
// counts, the animated door's frames, the sounds and the thud, the room it leads to, and the
// black doorway behind the sliding kind.
#include "AreaWorld.h"

using namespace area_test;

namespace {
constexpr double kDoorSound = 42, kThud = 127;
constexpr double kAnimatedSprite = 518;

class CastleDoor : public AreaWorld {
protected:
    CInstance* Door(double kind) {
        CInstance* door = Make("obj_castledoor", 100, 200);
        At(door)[v::doortype] = kind;
        At(door)[v::nextroom] = Asset("rm_la_beyond");
        return door;
    }
    static double Room() { return txl::BuiltinGlobal(v::room).Real(); }
    // The animated door's sprite, nine frames instead of four.
    static void NineFrames() {
        const Value nine = bi::sprite_duplicate(kAnimatedSprite);
        bi::sprite_merge({nine, Asset("spr_la_door_more")});
        bi::sprite_assign({kAnimatedSprite, nine});
        bi::sprite_delete(nine);
    }
};
}  // namespace

// Every kind opens in 49 steps and, closed from fully open, changes room in the 49th step back.
// The sliding and the animated door sound as they start; the sliding one thuds in the step of the
// change, the animated one once as its frames reach 0 (never with more than seven frames: 49
// steps at 0.125 cannot bring them down), the still picture is silent. Depth 16, 6 or its own.
TEST_F(CastleDoor, OpensAndClosesByKind) {
    struct Case {
        double kind;
        bool nine;
        double depth;
        int doorSounds, thudStep;  // thudStep: the closing step of the thud, 0 none
        double lastFrame;
    } cases[] = {
        {0, false, 16, 1, 49, 0}, {1, false, 6, 1, 25, 3}, {2, false, 3, 0, 0, 0},
        {1, true, 6, 1, 0, 6.125},  // last: the sprite keeps its nine frames
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.nine ? " nine" : ""));
        Into("rm_0");
        if (c.nine) NineFrames();
        ASSERT_EQ(bi::sprite_get_number(kAnimatedSprite).Real(), c.nine ? 9 : 4);
        CInstance* door = Door(c.kind);
        At(door).depth = 3;
        Sounds sounds;
        At(door).alarm[0] = 1;
        world.Step(1);  // the alarm, then the first step of the opening
        EXPECT_EQ(sounds.Of(kDoorSound), c.doorSounds);
        EXPECT_EQ(Value(At(door).depth).Real(), c.depth);
        for (int step = 2; step <= 49; ++step) {
            EXPECT_EQ(Num(door, v::open), 1) << step;
            world.Step(1);
            ASSERT_EQ(Num(door, v::d_y), -step);
        }
        EXPECT_EQ(Num(door, v::open), 2);
        if (c.kind == 1) EXPECT_EQ(Num(door, v::f), c.lastFrame);
        world.Step(5);
        EXPECT_EQ(Num(door, v::d_y), -49);
        At(door)[v::open] = 3;
        int thud = 0;
        for (int step = 1; step <= 49; ++step) {
            EXPECT_EQ(Room(), 0) << step;
            const int before = sounds.Of(kThud);
            world.Step(1);
            if (sounds.Of(kThud) > before) thud = thud ? -1 : step;
            if (step < 49) EXPECT_EQ(Num(door, v::d_y), step - 49);
        }
        EXPECT_EQ(thud, c.thudStep);
        EXPECT_EQ(Room(), Asset("rm_la_beyond"));
        EXPECT_EQ(sounds.Of(kDoorSound), c.doorSounds);
    }
}

// Closed before it opened, the door changes room in that very step (the sliding one with its
// thud); a door never told where leads to room 0.
TEST_F(CastleDoor, ClosedAtOnceOrWithoutARoom) {
    struct Case {
        double kind;
        bool toldRoom;
        int thuds;
    } cases[] = {{0, true, 1}, {1, true, 1}, {2, true, 0}, {0, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.toldRoom ? "" : " untold"));
        Into("rm_la_areas");
        CInstance* door = Make("obj_castledoor", 100, 200);
        At(door)[v::doortype] = c.kind;
        if (c.toldRoom) At(door)[v::nextroom] = Asset("rm_la_beyond");
        At(door)[v::open] = 3;
        Sounds sounds;
        world.Step(1);
        EXPECT_EQ(Room(), c.toldRoom ? Asset("rm_la_beyond") : 0);
        EXPECT_EQ(sounds.Of(kThud), c.thuds);
    }
}

// What is drawn: the panel at (x + 8, y + d_y) under the frame and the black 64 by 80 doorway,
// the animated door's frame at x - 3, the still picture; the doorway only for the sliding kind.
TEST_F(CastleDoor, DrawsByKind) {
    struct Case {
        double kind;
        std::vector<std::vector<double>> sprites;  // sprite, frame, x, y
        bool doorway;
    } cases[] = {
        {0, {{323, 0, 108, 190}, {322, 0, 100, 200}}, true},
        {1, {{518, 1.5, 97, 200}}, false},
        {2, {{995, 0, 100, 200}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CInstance* door = Make("obj_castledoor", 100, 200);
        At(door)[v::doortype] = c.kind;
        At(door)[v::d_y] = -10;
        At(door)[v::f] = 1.5;
        ASSERT_EQ(Count(obj::obj_castledoor_black), 1);
        CInstance* doorway = First(obj::obj_castledoor_black).AsInstance();
        EXPECT_EQ(Value(At(doorway).x).Real(), 100);
        EXPECT_EQ(Value(At(doorway).y).Real(), 200);
        Calls calls(Watched({"draw_sprite", "draw_rectangle"}));
        DrawEvent(door);
        DrawEvent(doorway);
        std::vector<std::vector<double>> drawn;
        for (const std::vector<Value>& a : calls.Of("draw_sprite"))
            drawn.push_back({a[0].Real(), a[1].Real(), a[2].Real(), a[3].Real()});
        EXPECT_EQ(drawn, c.sprites);
        const auto rects = calls.Of("draw_rectangle");
        ASSERT_EQ(rects.size(), c.doorway ? 1u : 0u);
        if (c.doorway) {
            std::vector<double> r;
            for (const Value& a : rects[0]) r.push_back(a.Real());
            EXPECT_EQ(r, (std::vector<double>{100, 120, 164, 200, 0}));
        }
        Clear({obj::obj_castledoor, obj::obj_castledoor_black});
    }
    // No door left: the doorway draws nothing.
    CInstance* doorway = Make("obj_castledoor_black", 10, 100);
    Calls calls(Watched({"draw_rectangle"}));
    DrawEvent(doorway);
    EXPECT_TRUE(calls.Of("draw_rectangle").empty());
}

// The whole entrance scene with the fortress walker: it makes the door 128 ahead, which takes the
// walker's kind a step later; the walk reaches it, the door opens with its sound, the walker goes
// in, the door closes with its thud and leads to the walker's destination.
TEST_F(CastleDoor, TheWalkerLeadsInside) {
    Into("rm_la_areas");
    Floor(0, 200, 640);
    CInstance* walker = Make("obj_player_fortress", 64, 184);
    At(walker)[v::destination] = Asset("rm_la_beyond");
    At(walker)[v::doortype] = 1;
    ASSERT_EQ(Count(obj::obj_castledoor), 1);
    txl::Instance door = First(obj::obj_castledoor);
    EXPECT_EQ(Value(door.x).Real(), 192);
    EXPECT_EQ(Value(door.y).Real(), 200);
    Sounds sounds;
    world.Step(2);
    EXPECT_EQ(Value(door[v::doortype]).Real(), 1);
    EXPECT_EQ(Value(door.depth).Real(), 6);
    int step = 2;
    while (Room() == Asset("rm_la_areas") && step < 2000) {
        world.Step(1);
        ++step;
    }
    EXPECT_EQ(Room(), Asset("rm_la_beyond"));
    EXPECT_EQ(sounds.Of(kDoorSound), 1);
    EXPECT_EQ(sounds.Of(kThud), 1);
}
