// The goal: the gate builds its tape and front post; the tape's run; the two ways past it (the
// goal line, every player and no bonus; the cut, the toucher and a bonus by height); the cut-off
// piece; the front post's darkening; and the curtain that leaves the level.
#include "GoalWorld.h"

using namespace goal_test;

namespace {
using Goal = GoalWorld;
constexpr double kGateX = 200, kGateY = 100;

CInstance* Tape(GameWorld& w) {
    w.Create(float(kGateX), float(kGateY), "obj_goal_gate");
    return txl::Of(Value(obj::obj_goal_tape)).AsInstance();
}
double Y(CInstance* i) { return Value(At(i).y).Real(); }
}  // namespace

TEST_F(Goal, GateBuildsTheTapeBelowAndTheFrontPostBeside) {
    CInstance* gate = Make("obj_goal_gate", kGateX, kGateY);
    EXPECT_EQ(Num(gate, v::secret), 0);
    EXPECT_EQ(Value(At(gate).image_index).Real(), 0);
    txl::Instance tape = First(obj::obj_goal_tape), front = First(obj::obj_goal_gate_front);
    EXPECT_EQ(Value(tape.x).Real(), kGateX);
    EXPECT_EQ(Value(tape.y).Real(), kGateY + 128);
    EXPECT_EQ(Value(tape.depth).Real(), -1);
    EXPECT_EQ(Value(front.x).Real(), kGateX + 32);
    EXPECT_EQ(Value(front.y).Real(), kGateY);
    EXPECT_EQ(Value(front.image_index).Real(), 1);
    EXPECT_EQ(Value(front.depth).Real(), -6);
    EXPECT_EQ(front[v::alpha].Get().Real(), 0);
}

// The tape rises from its start to 119 above it at step 119, turns, is one below its start at
// step 239 and back at its start at step 240, over and over.
TEST_F(Goal, TapeRunsA240StepCycle) {
    CInstance* tape = Tape(world);
    const double start = Value(At(tape).ystart).Real();
    std::vector<double> ys;
    for (int step = 1; step <= 480; ++step) {
        world.Step(1);
        ys.push_back(Y(tape) - start);
    }
    EXPECT_EQ(ys[119 - 1], -119);
    EXPECT_EQ(ys[120 - 1], -118);
    EXPECT_EQ(ys[239 - 1], 1);
    EXPECT_EQ(ys[240 - 1], 0);
    EXPECT_EQ(*std::min_element(ys.begin(), ys.end()), -119);
    EXPECT_EQ(*std::max_element(ys.begin(), ys.end()), 1);
    for (int step = 0; step < 240; ++step) ASSERT_EQ(ys[step], ys[step + 240]) << step + 1;
}

// Cut at d pixels above its start: 50 and the 100-point pop-up from 119 up, 40 from 113, then
// round(d / 112 * 29 + 1) down to 1 at (and below) the start; the toucher walks off as the goal
// player, the bonus count shows, the cut-off piece flies and the tape is gone.
TEST_F(Goal, CutPaysByHeight) {
    struct Case {
        double d, bonus;
        bool popup;
    } cases[] = {{120, 50, true}, {119, 50, true}, {118, 40, false}, {113, 40, false}, {112, 30, false},
                 {56, 16, false}, {1, 1, false}, {0, 1, false}, {-1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        txl::SetBuiltinGlobal(v::score, 0);
        G[v::bonusadd] = 0;
        CInstance* tape = Tape(world);
        At(tape).y = Value(At(tape).ystart) - c.d;
        const double x = Value(At(tape).x).Real(), y = Y(tape);
        CInstance* player = Player(210, y, 1, 0, 1);
        At(player).vspeed = -2;
        Touch(tape, player);
        EXPECT_EQ(G[v::bonusadd].Get().Real(), c.bonus);
        EXPECT_EQ(Count(obj::obj_score), c.popup ? 1 : 0);
        if (c.popup) {
            EXPECT_EQ(Value(First(obj::obj_score).x).Real(), x + 8);
            EXPECT_EQ(txl::BuiltinGlobal(v::score).Real(), 100);
        }
        EXPECT_FALSE(bi::instance_exists(Id(player)).Truthy());
        ASSERT_EQ(Count(obj::obj_player_clear), 1);
        txl::Instance clear = First(obj::obj_player_clear);
        EXPECT_EQ(Value(clear.x).Real(), 210);
        EXPECT_EQ(Value(clear.y).Real(), y);
        EXPECT_EQ(Value(clear.vspeed).Real(), -2);
        EXPECT_EQ(Count(obj::obj_score_goal), 1);
        ASSERT_EQ(Count(obj::obj_goal_tape_b), 1);
        EXPECT_EQ(Value(First(obj::obj_goal_tape_b).x).Real(), x + 24);
        EXPECT_EQ(Value(First(obj::obj_goal_tape_b).y).Real(), y + 12);
        EXPECT_FALSE(bi::instance_exists(Id(tape)).Truthy());
        EXPECT_TRUE(G[v::speedlines].Get() == true);
        Clear({obj::obj_player_clear, obj::obj_score, obj::obj_score_goal, obj::obj_goal_tape_b, obj::obj_goal_gate,
               obj::obj_goal_gate_front, obj::obj_hud});
    }
}

// The two roads with two players: past the goal line every player walks off with the first one's
// fall and its own character, without a bonus, pop-up or piece, and the speed lines go off; the
// cut replaces only the toucher.
TEST_F(Goal, GoalLineTakesEveryPlayerTheCutOnlyTheToucher) {
    G[v::bonusadd] = 7;
    CInstance* tape = Tape(world);
    CInstance* first = Player(kGateX + 17, 300, 1, 0, 1);
    At(first).vspeed = 3;
    CInstance* second = Player(40, 250, 1, 0, 2);
    StepEvent(tape);
    EXPECT_FALSE(bi::instance_exists(Id(first)).Truthy());
    EXPECT_FALSE(bi::instance_exists(Id(second)).Truthy());
    ASSERT_EQ(Count(obj::obj_player_clear), 2);
    std::vector<std::vector<double>> made;
    txl::Instance self{nullptr};
    TXL_WITH(Value(obj::obj_player_clear)) {
        made.push_back({Value(self.x).Real(), Value(self.vspeed).Real(), self[player::kChar].Get().Real()});
    }
    EXPECT_EQ(made, (std::vector<std::vector<double>>{{kGateX + 17, 3, 1}, {40, 3, 2}}));
    EXPECT_EQ(G[v::bonusadd].Get().Real(), 7);
    EXPECT_EQ(Count(obj::obj_score_goal) + Count(obj::obj_goal_tape_b) + Count(obj::obj_score), 0);
    EXPECT_FALSE(bi::instance_exists(Id(tape)).Truthy());
    EXPECT_TRUE(G[v::speedlines].Get() == false);
    Clear({obj::obj_player_clear, obj::obj_goal_gate, obj::obj_goal_gate_front});

    // On the line itself nothing happens yet.
    G[v::speedlines] = true;
    tape = Tape(world);
    CInstance* toucher = Player(kGateX + 16, Y(tape));
    CInstance* behind = Player(40, 250);
    StepEvent(tape);
    EXPECT_TRUE(bi::instance_exists(Id(tape)).Truthy());
    Touch(tape, toucher);
    EXPECT_FALSE(bi::instance_exists(Id(toucher)).Truthy());
    EXPECT_TRUE(bi::instance_exists(Id(behind)).Truthy());
    EXPECT_EQ(Count(obj::obj_player_clear), 1);
    EXPECT_TRUE(G[v::speedlines].Get() == true);
}

// Through the game's own step a jump into the tape at its top cuts it at the top.
TEST_F(Goal, JumpIntoTheTopOfItsRun) {
    CInstance* tape = Tape(world);
    const Value id = Id(tape);
    world.Step(118);
    Player(kGateX + 8, Value(At(tape).ystart).Real() - 119);
    world.Step(1);
    EXPECT_FALSE(bi::instance_exists(id).Truthy());
    EXPECT_EQ(G[v::bonusadd].Get().Real(), 50);
    EXPECT_EQ(Count(obj::obj_player_clear), 1);
}

// The cut-off piece spins 20 degrees a step and is gone once more than 32 below the room.
TEST_F(Goal, PieceSpinsAndFallsOutOfTheRoom) {
    CInstance* piece = Make("obj_goal_tape_b", 100, 100);
    EXPECT_EQ(Value(At(piece).vspeed).Real(), -3);
    EXPECT_EQ(Value(At(piece).hspeed).Real(), -1.5);
    StepEvent(piece);
    StepEvent(piece);
    EXPECT_EQ(Value(At(piece).image_angle).Real(), 40);
    const double below = txl::BuiltinGlobal(v::room_height).Real() + 32;
    At(piece).y = below;
    StepEvent(piece);
    EXPECT_TRUE(bi::instance_exists(Id(piece)).Truthy());
    At(piece).y = below + 1;
    StepEvent(piece);
    EXPECT_FALSE(bi::instance_exists(Id(piece)).Truthy());
}

// The front post is drawn, then darkened by the goal fade's alpha only while it is above 0.
TEST_F(Goal, FrontPostDarkensWithTheFade) {
    CInstance* front = Make("obj_goal_gate_front", 50.4, 20.6);
    for (double alpha : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(alpha);
        At(front)[v::alpha] = alpha;
        Calls calls(Watched({"draw_sprite_ext"}));
        DrawEvent(front);
        const std::vector<std::vector<Value>> drawn = calls.Of("draw_sprite_ext");
        ASSERT_EQ(drawn.size(), alpha > 0 ? 2u : 1u);
        for (const auto& a : drawn) {
            EXPECT_EQ(a[1].Real(), 1);
            EXPECT_EQ(a[2].Real(), 50);
            EXPECT_EQ(a[3].Real(), 21);
        }
        EXPECT_EQ(drawn[0][7].Real(), 0xFFFFFF);
        if (alpha > 0) {
            EXPECT_EQ(drawn[1][7].Real(), 0);
            EXPECT_EQ(drawn[1][8].Real(), alpha);
        }
    }
}

// The curtain: its hole on the walk-off player shrinks 3.125 a step and closes on its 81st step,
// when the level is left: to the map with the controller's pixelation and rank 1, or in the
// tutorial on to the next room with its star coins banked and its counters reset.
TEST_F(Goal, CurtainClosesAndLeaves) {
    for (bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial ? "tutorial" : "level");
        Into("rm_lg_trip_a");
        G[v::tutorial] = tutorial;
        G[v::maproom] = Asset("rm_lg_checkpoint");
        txl::SetBuiltinGlobal(v::lives, 3);
        G[v::speedlines] = false;
        G[v::starcoins] = 5;
        G[v::hits] = 2;
        G[v::retries] = 1;
        for (int k = 0; k < 3; ++k) G[v::tcoin][k] = k == 1 ? 0 : 1;
        At(controller)[v::pixelate] = 0;
        CInstance* clear = Make("obj_player_clear", 100.4, 80.6);
        G[v::rank] = 0;  // the walk-off player's own start sets it
        // Made as the walk-off player makes it.
        CInstance* curtain = txl::Of(scr::instance_create({0, 0, obj::obj_goal_curtain})).AsInstance();
        EXPECT_EQ(Value(At(curtain).depth).Real(), -11);
        EXPECT_EQ(Num(curtain, v::scale), 250);
        for (int step = 1; step <= 80; ++step) StepEvent(curtain);
        EXPECT_EQ(Num(curtain, v::scale), 0);
        EXPECT_EQ(Value(At(curtain).x).Real(), 100);
        EXPECT_EQ(Value(At(curtain).y).Real(), 81);
        EXPECT_TRUE(G[v::speedlines].Get() == false);
        At(clear).x = 140;
        StepEvent(curtain);
        EXPECT_EQ(Num(curtain, v::scale), -3.125);
        EXPECT_EQ(Value(At(curtain).x).Real(), 140);
        EXPECT_TRUE(G[v::speedlines].Get() == true);
        world.Step(1);
        if (!tutorial) {
            EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), Asset("rm_lg_checkpoint"));
            EXPECT_EQ(Num(controller, v::pixelate), 60);
            EXPECT_EQ(G[v::rank].Get().Real(), 1);
            EXPECT_EQ(G[v::starcoins].Get().Real(), 5);
            EXPECT_EQ(G[v::hits].Get().Real(), 2);
            EXPECT_EQ(G[v::tcoin][0].Get().Real(), 1);
        } else {
            EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), Asset("rm_lg_trip_b"));
            EXPECT_EQ(Num(controller, v::pixelate), 0);
            EXPECT_EQ(G[v::rank].Get().Real(), 0);
            EXPECT_EQ(G[v::starcoins].Get().Real(), 7);
            EXPECT_EQ(G[v::hits].Get().Real(), 0);
            EXPECT_EQ(G[v::retries].Get().Real(), 0);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(G[v::tcoin][k].Get().Real(), 0);
        }
    }
}

// Each step the curtain paints the view black with a subtracted circle on the player, relative
// to the view, and draws it at the view's corner.
TEST_F(Goal, CurtainPaintsAHoleOnThePlayer) {
    bi::camera_set_view_pos({camera, 40, 10});
    Make("obj_player_clear", 300, 200);
    CInstance* curtain = Make("obj_goal_curtain", 0, 0);
    Calls calls(Watched({"draw_clear", "draw_circle_colour", "draw_surface"}));
    StepEvent(curtain);
    DrawEvent(curtain);
    ASSERT_EQ(calls.Of("draw_clear").size(), 1u);
    EXPECT_EQ(calls.Of("draw_clear")[0][0].Real(), 0);
    ASSERT_EQ(calls.Of("draw_circle_colour").size(), 1u);
    const std::vector<Value> circle = calls.Of("draw_circle_colour")[0];
    EXPECT_EQ(circle[0].Real(), 260);
    EXPECT_EQ(circle[1].Real(), 190);
    EXPECT_EQ(circle[2].Real(), 246.875);
    EXPECT_FALSE(circle[5].Truthy());
    ASSERT_EQ(calls.Of("draw_surface").size(), 1u);
    EXPECT_EQ(calls.Of("draw_surface")[0][1].Real(), 40);
    EXPECT_EQ(calls.Of("draw_surface")[0][2].Real(), 10);
}

// In a room without a view the curtain covers the room instead of failing on a surface of no size.
TEST_F(Goal, CurtainInARoomWithoutAView) {
    Into("rm_lg_checkpoint");
    Make("obj_player_clear", 100, 100);
    CInstance* curtain = Make("obj_goal_curtain", 0, 0);
    const Value surface = At(curtain)[v::surf];
    ASSERT_TRUE(bi::surface_exists(surface).Truthy()) << world.Log();
    EXPECT_EQ(bi::surface_get_width(surface).Real(), 320);
    EXPECT_EQ(bi::surface_get_height(surface).Real(), 240);
}
