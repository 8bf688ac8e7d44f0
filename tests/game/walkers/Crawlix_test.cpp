// The crawlix: a head walking like other enemies and 4 segments (the long one 8), each standing
// where the head stood 16 moving steps per place before (8 once stomped). The first stomp, on the
// head or a segment, pays the stomper's combo, drops the flower and stuns it 65 steps, flashing;
// then it chases at 1, turning toward the player every 40 steps. Later stomps only sound. A kill
// takes the chain: a corpse and 4 (8) falling segments. Its boxes are 16 pixels square from the
// top middle: at (200, 184) columns 192..207, rows 184..199.
#include "WalkerWorld.h"
#include "Object_Main.h"

using namespace walkers_test;

namespace {
constexpr double kTop = kFloor - 16;
constexpr double kCalmHead = 1541, kAngryHead = 1540, kCalmSegment = 1536, kAngrySegment = 1539, kFlower = 1537;
constexpr int kTurnAtEnemies = 12, kTurnAtLedges = 16;

class Crawlix : public WalkerWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_enemy_multidead, obj::obj_shell_kicked});
        ClearAll();
        WalkerWorld::TearDown();
    }
    CInstance* Make(double x = 200, const char* object = "obj_crawlix") { return Walker(x, kTop, object); }
    // The head's segments, front to back, as it holds them.
    static std::vector<CInstance*> Segments(CInstance* head) {
        std::vector<CInstance*> segments;
        for (int i = 1; i < Var(head, v::seg); ++i) {
            const Value id = At(head)[v::mybody][i];
            segments.push_back(Instance_Find(id.Int()));
        }
        return segments;
    }
    // A player falling onto the head's (or a segment's) top, with that combo.
    CInstance* Stomper(double x, double combo) {
        CInstance* p = Player(x, kTop + 2);
        At(p).vspeed = 3;
        At(p)[v::hitcombo] = combo;
        return p;
    }
    static void Stomp(CInstance* target, CInstance* player) { Run(target, kCollision, obj::obj_playerparent, player); }
};
}  // namespace

// Both heads build their chain on the start point, each segment behind the one before, ordered
// in depth and frame by place; the history is the start position throughout.
TEST_F(Crawlix, TheChainStartsOnTheStartPoint) {
    struct Case {
        const char* object;
        int segments;
        double history;
    } cases[] = {{"obj_crawlix", 4, 85}, {"obj_crawlix_long", 8, 190}};
    for (const Case& c : cases) {
        CInstance* head = Make(200, c.object);
        const std::vector<CInstance*> segments = Segments(head);
        ASSERT_EQ(segments.size(), size_t(c.segments)) << c.object;
        EXPECT_EQ(Count(obj::obj_crawlix_body), c.segments) << c.object;
        EXPECT_EQ(Var(head, v::amount_previous), c.history) << c.object;
        EXPECT_EQ(Var(head, v::closeness), 16) << c.object;
        EXPECT_EQ(Var(head, v::state), 0) << c.object;
        EXPECT_EQ(Real(At(head).alarm[10]), 2) << c.object;
        for (int i = 0; i < c.segments; ++i) {
            CInstance* s = segments[i];
            EXPECT_EQ(Real(At(s).x), 200) << c.object << " " << i;
            EXPECT_EQ(Real(At(s).y), kTop) << c.object << " " << i;
            EXPECT_EQ(Real(At(s).image_index), i + 1) << c.object << " " << i;
            EXPECT_EQ(Real(At(s).depth), i + 1) << c.object << " " << i;
            EXPECT_EQ(Real(At(s).sprite_index), kCalmSegment) << c.object << " " << i;
            EXPECT_TRUE(Value(At(s)[v::parent]) == At(head).id) << c.object << " " << i;
            const Value front = i == 0 ? Value(At(head).id) : Value(At(segments[i - 1]).id);
            EXPECT_TRUE(Value(At(s)[v::prevsegment]) == front) << c.object << " " << i;
        }
        for (int k = 1; k < c.history; ++k) EXPECT_EQ(Real(At(head)[v::oldx][k]), 200) << c.object << " " << k;
        ClearAll();
    }
}

// Played: segment i stands where the head stood at the start of the moving step 16 i before (the
// start point until then), through a ledge turn and back; steps without speed move nothing.
TEST_F(Crawlix, SegmentsFollowThePathTheHeadWalked) {
    for (const char* object : {"obj_crawlix", "obj_crawlix_long"}) {
        Block("obj_solid", 130, kFloor, 80, 32);  // a ledge at column 130, on the left
        CInstance* head = Make(200, object);     // no player: off to the left
        const std::vector<CInstance*> segments = Segments(head);
        std::vector<std::pair<float, float>> starts;  // the head at the start of each moving step
        bool turned = false;
        for (int frame = 0; frame < 300; ++frame) {
            if (frame == 100) At(head).speed = 0;  // a still spell: nothing moves
            const bool moving = Real(At(head).speed) != 0;
            if (moving) starts.emplace_back(At(head).x.Real(), At(head).y.Real());
            const bool still = frame >= 100 && frame < 110;
            std::vector<double> before;
            for (CInstance* s : segments) before.push_back(Real(At(s).x));
            world.Step(1);
            if (frame == 109) At(head).hspeed = 0.5 * Var(head, v::xscale);
            turned = turned || Real(At(head).hspeed) > 0;
            if (still || !moving) {
                for (size_t i = 0; i < segments.size(); ++i)
                    EXPECT_EQ(Real(At(segments[i]).x), before[i]) << object << " frame " << frame << " " << i;
                continue;
            }
            const int m = int(starts.size());
            for (size_t i = 0; i < segments.size(); ++i) {
                const int back = m - 16 * int(i + 1);
                const float x = back >= 1 ? starts[back - 1].first : 200.f;
                const float y = back >= 1 ? starts[back - 1].second : float(kTop);
                ASSERT_EQ(float(Real(At(segments[i]).x)), x) << object << " frame " << frame << " segment " << i + 1;
                ASSERT_EQ(float(Real(At(segments[i]).y)), y) << object << " frame " << frame << " segment " << i + 1;
            }
        }
        EXPECT_TRUE(turned) << object;
        // The turn put the head back over the ground each time.
        for (const auto& [x, y] : starts) EXPECT_GE(x, 130) << object;
        ClearAll();
    }
}

// The first stomp pays by the stomper's combo: 73 for none, "snd_kick" + (n + 2) for 1 to 6 (no
// such sounds here: none plays), 79 past 6; the pop-up 2 + n, then 9, 10, 11 and 12 for all beyond.
TEST_F(Crawlix, TheFirstStompPaysByTheCombo) {
    struct Case {
        double combo;
        std::vector<double> sounds;
        double popup;
    } cases[] = {{0, {73}, 2}, {1, {}, 3}, {4, {}, 6}, {6, {}, 8}, {7, {79}, 9},
                 {8, {79}, 10}, {9, {79}, 11}, {10, {79}, 12}, {12, {79}, 12}};
    for (const Case& c : cases) {
        CInstance* head = Make();
        At(head).hspeed = -0.5;
        CInstance* p = Stomper(200, c.combo);
        Sounds sounds;
        Stomp(head, p);
        const std::string what = "combo " + std::to_string(c.combo);
        EXPECT_EQ(sounds.Played(), c.sounds) << what;
        EXPECT_EQ(PaySteps(), std::vector<double>{c.popup}) << what;
        ASSERT_EQ(Count(obj::obj_score), 1) << what;
        EXPECT_EQ(Real(At(First(obj::obj_score)).x), 191.5) << what;  // (192 + 207) / 2 - 8
        EXPECT_EQ(Real(At(First(obj::obj_score)).y), kTop) << what;
        EXPECT_EQ(Var(p, v::hitcombo), c.combo + 1) << what;
        EXPECT_EQ(Var(p, v::bounces), 1) << what;
        EXPECT_EQ(Var(p, v::hurts), 0) << what;
        ClearAll();
    }
}

// The first stomp stuns it: the flower flies off, the head stands angry and still, the segments
// close up on the history at 8 apart, frozen; the flashing starts next step, the chase in 65.
TEST_F(Crawlix, TheFirstStompStunsIt) {
    Floor();
    CInstance* head = Make();
    const std::vector<CInstance*> segments = Segments(head);
    world.Step(40);  // walking left, no player
    ASSERT_EQ(Real(At(head).hspeed), -0.5);
    std::vector<double> history;
    for (int k = 0; k <= 32; ++k) history.push_back(Real(At(head)[v::oldx][k]));
    Stomp(head, Stomper(Real(At(head).x), 0));
    CInstance* flower = First(obj::obj_enemy_dead);
    ASSERT_NE(flower, nullptr);
    EXPECT_EQ(Real(At(flower).sprite_index), kFlower);
    EXPECT_EQ(Real(At(flower).image_xscale), -1);
    EXPECT_EQ(Real(At(flower).vspeed), -4);
    EXPECT_EQ(Var(head, v::state), 1);
    EXPECT_EQ(Real(At(head).speed), 0);
    EXPECT_EQ(Real(At(head).sprite_index), kAngryHead);
    EXPECT_EQ(Real(At(head).image_speed), 0);
    EXPECT_EQ(Var(head, v::closeness), 8);
    EXPECT_EQ(Real(At(head).alarm[1]), 65);
    EXPECT_EQ(Real(At(head).alarm[2]), 1);
    Clear({obj::obj_playerparent});
    for (size_t i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(Real(At(segments[i]).x), history[8 * (i + 1)]) << i;
        EXPECT_EQ(Real(At(segments[i]).sprite_index), kAngrySegment) << i;
        EXPECT_EQ(Real(At(segments[i]).image_speed), 0) << i;
    }
    // Stunned, nothing moves.
    const double headX = Real(At(head).x), lastX = Real(At(segments.back()).x);
    world.Step(30);
    EXPECT_EQ(Real(At(head).x), headX);
    EXPECT_EQ(Real(At(segments.back()).x), lastX);
}

// A stomp on a segment reaches the head with the segment as the stomper: its own combo (0) picks
// the sound and counts, the first player's picks the pop-up, shown over the head.
TEST_F(Crawlix, AStompOnASegmentIsTheSegmentsCombo) {
    CInstance* head = Make();
    CInstance* segment = Segments(head)[2];
    CInstance* p = Stomper(200, 3);
    Sounds sounds;
    Stomp(segment, p);
    EXPECT_EQ(sounds.Played(), std::vector<double>{73});
    EXPECT_EQ(PaySteps(), std::vector<double>{5});
    EXPECT_EQ(Var(segment, v::hitcombo), 1);
    EXPECT_EQ(Var(p, v::hitcombo), 3);
    EXPECT_EQ(Var(p, v::bounces), 1);
    EXPECT_EQ(Var(head, v::state), 1);
}

// Stunned or chasing, a stomp on head or segment only sounds 114: no pop-up, no count, and the
// stun runs on.
TEST_F(Crawlix, LaterStompsOnlySound) {
    for (const double state : {1.0, 2.0}) {
        for (const bool onSegment : {false, true}) {
            CInstance* head = Make();
            At(head)[v::state] = state;
            At(head).alarm[1] = 30;
            CInstance* target = onSegment ? Segments(head)[0] : head;
            CInstance* p = Stomper(200, 2);
            Sounds sounds;
            Stomp(target, p);
            const std::string what = std::to_string(state) + (onSegment ? " segment" : " head");
            EXPECT_EQ(sounds.Played(), std::vector<double>{114}) << what;
            EXPECT_EQ(Count(obj::obj_score), 0) << what;
            EXPECT_EQ(Var(p, v::hitcombo), 2) << what;
            EXPECT_EQ(Var(p, v::bounces), 1) << what;
            EXPECT_EQ(Real(At(head).alarm[1]), 30) << what;
            EXPECT_EQ(Count(obj::obj_enemy_dead), 0) << what;
            ClearAll();
        }
    }
}

// Played from the first stomp: the palette runs 1 to 8 and round to 0, a change every 2 steps;
// 65 steps on it moves off at 1 the way it went (not toward the player), the palette at 0 and the
// segments animating at 0.27; 40 steps later it turns toward the player.
TEST_F(Crawlix, TheStunFlashesThenTheChaseBegins) {
    Floor();
    CInstance* head = Make();
    const std::vector<CInstance*> segments = Segments(head);
    Player(400, kFloor);  // to the right, beyond the chase's reach
    At(head).alarm[10] = -1;
    At(head).hspeed = -0.5;
    world.Step(1);
    CInstance* stomper = Stomper(Real(At(head).x), 0);
    Stomp(head, stomper);
    bi::instance_destroy(At(stomper).id);
    Clear({obj::obj_enemy_dead});
    std::vector<double> colours;
    int stunned = 0;
    while (Var(head, v::state) == 1 && stunned < 100) {
        world.Step(1);
        ++stunned;
        colours.push_back(Var(head, v::color));
    }
    EXPECT_EQ(stunned, 65);
    // The alarm set in the stomp counts in the next step: the first change comes at once.
    std::vector<double> expected;
    for (int step = 1; step <= 64; ++step) expected.push_back(((step + 1) / 2) % 9);
    expected.push_back(0);  // the stun's last step: the chase has begun, the flashing stops
    EXPECT_EQ(colours, expected);
    EXPECT_EQ(Var(head, v::state), 2);
    EXPECT_EQ(Real(At(head).hspeed), -1);
    EXPECT_FLOAT_EQ(Real(At(head).image_speed), 0.27f);
    for (CInstance* s : segments) EXPECT_FLOAT_EQ(Real(At(s).image_speed), 0.27f);
    world.Step(39);
    EXPECT_EQ(Real(At(head).hspeed), -1);
    world.Step(1);
    EXPECT_EQ(Real(At(head).hspeed), 1);
    EXPECT_EQ(Var(head, v::color), 0);
}

// The chase with no player tries again next step, angry and at 1 all the same.
TEST_F(Crawlix, TheChaseWithNoPlayerTriesEachStep) {
    CInstance* head = Make();
    At(head).hspeed = 0.5;
    Perform(head, kAlarm, 1);
    EXPECT_EQ(Real(At(head).alarm[1]), 1);
    EXPECT_EQ(Var(head, v::state), 2);
    EXPECT_EQ(Real(At(head).speed), 1);
    EXPECT_EQ(Real(At(head).hspeed), 1);
}

// It turns at an enemy ahead: right, in the 2 * hspeed beyond its right edge; left, only in the
// band just inside its left edge; never while a crawlix segment, any, lies in the band too.
TEST_F(Crawlix, ItTurnsAtEnemiesButNotAtSegments) {
    struct Case {
        double hspeed, enemyX;
        const char* enemy;
        bool alsoSegment, turns;
    } cases[] = {
        {0.5, 216, "obj_mushlet", false, true},   // its box 208..223: in the band 207..208
        {0.5, 217, "obj_mushlet", false, false},  // 209..224: beyond it
        {0.5, 216, "obj_crawlix", false, true},      // another head
        {0.5, 216, "obj_mushlet", true, false},
        {-0.5, 184, "obj_mushlet", false, false},  // 176..191: just outside the left edge
        {-0.5, 185, "obj_mushlet", false, true},   // 177..192: overlapping it
        {-0.5, 185, "obj_mushlet", true, false},
    };
    for (const Case& c : cases) {
        CInstance* head = Make();
        for (CInstance* s : Segments(head)) At(s).x = 100;  // its own segments out of the way
        const bool crawlix = std::string(c.enemy) == "obj_crawlix";
        CInstance* other = Walker(c.enemyX, crawlix ? kTop : kFloor, c.enemy);  // the walker's origin at its feet
        if (crawlix)
            for (CInstance* s : Segments(other)) At(s).x = 300;
        if (c.alsoSegment) At(Segments(head)[3]).x = c.enemyX;
        At(head).hspeed = c.hspeed;
        const double x = Real(At(head).x);
        Perform(head, kOther, kTurnAtEnemies);
        const std::string what = std::to_string(c.hspeed) + " " + std::to_string(c.enemyX) + " " + c.enemy +
                                 (c.alsoSegment ? " +segment" : "");
        EXPECT_EQ(Real(At(head).hspeed), c.turns ? -c.hspeed : c.hspeed) << what;
        EXPECT_EQ(Real(At(head).x), x) << what;
        ClearAll();
    }
}

// At a ledge it turns back to where it was, only on the ground; stunned, the chase is put 40 off.
TEST_F(Crawlix, ItTurnsAtLedges) {
    struct Case {
        double state, gravity, hspeed;
        bool turns;
        double alarm1;
    } cases[] = {{0, 0, -0.5, true, -1}, {1, 0, -0.5, true, 40}, {2, 0, 1, true, -1},
                 {0, 0.2, -0.5, false, -1}, {1, 0, 0, false, -1}};
    for (const Case& c : cases) {
        // Ground 160..239 under a head at 162 (box 154..169) or 237 (229..244): its lead foot 3 in is off.
        Block("obj_solid", 160, kFloor, 80, 32);
        const double x = c.hspeed < 0 ? 162 : 237;
        CInstance* head = Make(x);
        At(head)[v::state] = c.state;
        At(head).gravity = c.gravity;
        At(head).hspeed = c.hspeed;
        At(head).alarm[1] = -1;
        At(head).x = x + c.hspeed;  // the step's move, from x
        Perform(head, kOther, kTurnAtLedges);
        const std::string what = std::to_string(c.state) + " " + std::to_string(c.gravity) + " " + std::to_string(c.hspeed);
        EXPECT_EQ(Real(At(head).hspeed), c.turns ? -c.hspeed : c.hspeed) << what;
        EXPECT_EQ(Real(At(head).x), c.turns ? x : x + c.hspeed) << what;
        EXPECT_EQ(Real(At(head).alarm[1]), c.alarm1) << what;
        ClearAll();
    }
}

// A segment faces the member in front; level with it, it keeps its facing.
TEST_F(Crawlix, ASegmentFacesTheMemberInFront) {
    struct Case {
        double xscale, x, result;
    } cases[] = {{1, 210, -1}, {1, 200, 1}, {1, 190, 1}, {-1, 190, 1}, {-1, 200, -1}, {-1, 210, -1}};
    for (const Case& c : cases) {
        CInstance* head = Make();
        CInstance* segment = Segments(head)[1];  // in front: segment 1, at 200
        At(segment).x = c.x;
        At(segment)[v::xscale] = c.xscale;
        Perform(segment, kStep, 0);
        EXPECT_EQ(Var(segment, v::xscale), c.result) << c.xscale << " " << c.x;
        ClearAll();
    }
}

// Killed, calm or stomped, by a kicked shell on the head or on a segment: a corpse of the head's
// sprite jumps off, then 4 (long: 8) segments fall, calm or angry; head and segments are gone.
TEST_F(Crawlix, AKillTakesTheWholeChain) {
    struct Case {
        const char* object;
        bool stomped, onSegment;
        double corpse, falling, count;
    } cases[] = {
        {"obj_crawlix", false, false, kCalmHead, kCalmSegment, 4},
        {"obj_crawlix", true, false, kAngryHead, kAngrySegment, 4},
        {"obj_crawlix", false, true, kCalmHead, kCalmSegment, 4},
        {"obj_crawlix_long", false, false, kCalmHead, kCalmSegment, 8},
        {"obj_crawlix_long", true, true, kAngryHead, kAngrySegment, 8},
    };
    View();
    for (const Case& c : cases) {
        CInstance* head = Make(200, c.object);
        const Value headId = At(head).id;
        At(head)[v::xscale] = -1;
        if (c.stomped) {
            Stomp(head, Stomper(200, 0));
            Clear({obj::obj_enemy_dead, obj::obj_playerparent, obj::obj_score});
        }
        CInstance* target = c.onSegment ? Segments(head)[1] : head;
        CInstance* shell = world.Create(190, float(kTop), "obj_shell_kicked");
        Run(target, kCollision, obj::obj_shell_kicked, shell);
        const std::string what = std::string(c.object) + (c.stomped ? " stomped" : "") + (c.onSegment ? " segment" : "");
        EXPECT_FALSE(Exists(headId)) << what;
        EXPECT_EQ(Count(obj::obj_crawlix_body), 0) << what;
        CInstance* corpse = First(obj::obj_enemy_dead);
        ASSERT_NE(corpse, nullptr) << what;
        EXPECT_EQ(Real(At(corpse).sprite_index), c.corpse) << what;
        EXPECT_EQ(Real(At(corpse).image_xscale), -1) << what;
        EXPECT_EQ(Real(At(corpse).hspeed), 0.5) << what;
        EXPECT_EQ(Real(At(corpse).vspeed), -6) << what;
        EXPECT_EQ(Real(At(corpse).alarm[0]), 4) << what;
        CInstance* falling = First(obj::obj_enemy_multidead);
        ASSERT_NE(falling, nullptr) << what;
        EXPECT_EQ(Var(falling, v::count), c.count) << what;
        EXPECT_EQ(Var(falling, v::xscale), -1) << what;
        EXPECT_EQ(Real(At(falling).sprite_index), c.falling) << what;
        // The chain pays the shell's pop-up only; the head nothing of its own.
        EXPECT_EQ(Count(obj::obj_score), 1) << what;
        Clear({obj::obj_enemy_multidead, obj::obj_shell_kicked});
        ClearAll();
    }
}

// A segment passes a kill on only within 16 pixels of the view; further out both live.
TEST_F(Crawlix, ASegmentFarOutOfViewPassesNoKill) {
    struct Case {
        double x;
        bool killed;
    } cases[] = {{336, true}, {337, false}, {-16, true}, {-17, false}};
    View();
    for (const Case& c : cases) {
        CInstance* head = Make();
        CInstance* segment = Segments(head)[3];
        At(segment).x = c.x;
        const Value headId = At(head).id, segmentId = At(segment).id;
        Perform(segment, kOther, kKilled);
        EXPECT_EQ(!Exists(headId), c.killed) << c.x;
        EXPECT_EQ(!Exists(segmentId), c.killed) << c.x;
        Clear({obj::obj_enemy_multidead});
        ClearAll();
    }
}

// A segment removed by other code is skipped by its head, stomped, chasing and walking on.
TEST_F(Crawlix, AMissingSegmentIsSkipped) {
    Floor();
    CInstance* head = Make();
    const std::vector<CInstance*> segments = Segments(head);
    const Value gone = At(segments[1]).id;
    bi::instance_destroy(gone);
    world.Step(40);
    Stomp(head, Stomper(Real(At(head).x), 0));
    Clear({obj::obj_playerparent});
    Perform(head, kAlarm, 1);
    world.Step(20);
    EXPECT_FALSE(Exists(gone));
    EXPECT_EQ(Var(head, v::state), 2);
    EXPECT_FLOAT_EQ(Real(At(segments[0]).image_speed), 0.27f);
}

// Drawn at the rounded x, the head a pixel above, a segment a pixel below, through the palette
// while the head is stunned; a segment without its head draws plain.
TEST_F(Crawlix, TheDrawFlashesWhileStunned) {
    struct Case {
        double state;
        bool segment, headGone, flashes;
    } cases[] = {{0, false, false, false}, {1, false, false, true}, {2, false, false, false},
                 {1, true, false, true},   {0, true, false, false}, {1, true, true, false}};
    for (const Case& c : cases) {
        CInstance* head = Make();
        At(head)[v::state] = c.state;
        At(head)[v::color] = 5;
        At(head)[v::xscale] = -1;
        CInstance* who = head;
        if (c.segment) {
            who = Segments(head)[0];
            At(who)[v::xscale] = -1;
            if (c.headGone) bi::instance_deactivate_object(At(head).id);
        }
        At(who).x = 200.4f;
        const auto none = [](const std::vector<Value>&) { return Value(); };
        richtext_test::Calls calls({{"draw_sprite_ext", none}, {"shader_set", none}, {"shader_reset", none},
                                    {"texture_set_stage", none}, {"shader_set_uniform_f", none},
                                    {"gpu_set_texfilter_ext", none}});
        Perform(who, kDraw, 0);
        const std::string what = std::to_string(c.state) + (c.segment ? " segment" : " head") + (c.headGone ? " alone" : "");
        std::vector<std::string> order;
        for (const auto& e : calls.log)
            if (e.name == "shader_set" || e.name == "draw_sprite_ext" || e.name == "shader_reset") order.push_back(e.name);
        if (c.flashes) EXPECT_EQ(calls.Of("shader_set_uniform_f").back()[1].Real(), 5) << "palette";
        const std::vector<std::string> expected =
            c.flashes ? std::vector<std::string>{"shader_set", "draw_sprite_ext", "shader_reset"}
                      : std::vector<std::string>{"draw_sprite_ext"};
        EXPECT_EQ(order, expected) << what;
        const std::vector<std::vector<Value>> draws = calls.Of("draw_sprite_ext");
        ASSERT_EQ(draws.size(), 1u) << what;
        EXPECT_EQ(draws[0][2].Real(), 200) << what;
        EXPECT_EQ(draws[0][3].Real(), c.segment ? kTop + 1 : kTop - 1) << what;
        EXPECT_EQ(draws[0][4].Real(), -1) << what;
        if (c.headGone) bi::instance_activate_object(At(head).id);
        ClearAll();
    }
}

// The long crawlix keeps 190 entries of history until its first stomp, 85 from then on, its last
// segment 64 entries back.
TEST_F(Crawlix, TheLongOnesHistoryShortensAtTheStomp) {
    Floor();
    CInstance* head = Make(200, "obj_crawlix_long");
    world.Step(80);
    EXPECT_EQ(Var(head, v::amount_previous), 190);
    Stomp(head, Stomper(Real(At(head).x), 0));
    EXPECT_EQ(Var(head, v::amount_previous), 85);
    EXPECT_EQ(Real(At(Segments(head)[7]).x), Real(At(head)[v::oldx][64]));
}
