// The score pop-ups and the goal's bonus tally, made as their creators make them.
#include "HudWorld.h"

using namespace hud_test;

namespace {
// Popup runs the user event in the new instance's own scope, so the award and the sprite come from
// the pop-up's code rather than the test's. A negative n makes a bare pop-up that no event has
// touched.
class Score : public HudWorld {
protected:
    // A pop-up at (x, y) that its creator asks for user event n (none: -1).
    static Value Popup(double x, double y, int n) {
        const Value id = scr::instance_create({x, y, obj::obj_score});
        txl::Instance self{nullptr};
        if (n >= 0) TXL_WITH(id) bi::event_user(n);
        return id;
    }
    static bool Alive(const Value& id) { return bi::instance_exists(id).Truthy(); }
};
}  // namespace

TEST_F(Score, EachUserEventPaysItsAwardAndTakesItsSprite) {
    struct Row {
        int event;
        double points, lives, sprite;
        bool drawn;
    } const rows[] = {{0, 10, 0, 113, false},    {1, 100, 0, 112, false},   {2, 200, 0, 121, false},
                      {3, 400, 0, 128, false},   {4, 800, 0, 131, false},   {5, 1000, 0, 111, false},
                      {6, 2000, 0, 120, false},  {7, 4000, 0, 127, false},  {8, 8000, 0, 130, false},
                      {9, 0, 1, 119, true},      {10, 0, 2, 123, true},     {11, 0, 3, 126, true},
                      {12, 0, 5, 129, true},     {13, 0, 0, 1157, true}};
    for (const int hudType : {6, 4}) {
        At(controller)[v::hud_type] = hudType;
        for (const Row& r : rows) {
            // Starting from 50 shows that the award is added and does not replace the score: event
            // 3 must leave 450, and the events that give lives must leave 50.
            txl::SetBuiltinGlobal(v::score, 50);
            // The controller outlives every row, so lives credited by one row would otherwise be
            // counted in the next.
            At(controller)[v::givelives] = 0;
            const Value id = Popup(kGx + 100, kGy + 150, r.event);
            EXPECT_EQ(txl::BuiltinGlobal(v::score).Real(), 50 + r.points) << r.event;
            EXPECT_EQ(Num(controller, v::givelives), r.lives) << r.event;
            txl::Instance popup = txl::Of(id);
            EXPECT_EQ(popup.sprite_index.Real(), r.sprite) << r.event;
            Calls calls = DrawLog();
            world.Step(1);
            const std::vector<Draw> drawn = OfAsset(DrawsOf(calls), r.sprite);
            ASSERT_EQ(drawn.size(), r.drawn ? 1u : 0u) << r.event << " hud " << hudType;
            if (r.drawn) EXPECT_EQ(drawn[0].alpha, 1) << r.event << " hud " << hudType;
            // The second HUD type goes through the same sprites only 14 steps later, when a pop-up
            // left behind would still be alive and make two draws where one is expected.
            bi::instance_destroy(id);
        }
    }
}

TEST_F(Score, RisesSlowingAndGoesAfterItsFiftyEighthMotionUpdate) {
    const Value id = Popup(kGx + 100, kGy + 150, 0);
    world.Step(57);
    ASSERT_TRUE(Alive(id));
    EXPECT_NEAR(txl::Of(id).vspeed.Real(), -0.0025, 1e-6);  // friction is kept in single precision
    // Step 58 brings the speed to exactly 0, yet the pop-up survives that step and is gone only
    // after step 59.
    world.Step(1);
    ASSERT_TRUE(Alive(id));
    EXPECT_EQ(txl::Of(id).vspeed.Real(), 0);
    world.Step(1);
    EXPECT_FALSE(Alive(id));
}

// Drawn never above 40 pixels below the view's top; x rounded, y as it is.
TEST_F(Score, DrawnNoHigherThanFortyBelowTheViewTop) {
    struct Row {
        // Halves round to the even neighbour, so 100.5 gives 100 but 101.5 gives 102. The y values
        // lie above, on and below the limit, and the last keeps its fraction.
        double x, y, drawnX, drawnY;
    } const rows[] = {{100.5, kGy + 10, 100, kGy + 40}, {101.5, kGy + 40, 102, kGy + 40}, {90.25, kGy + 80.5, 90, kGy + 80.5}};
    for (const Row& r : rows) {
        const Value id = Popup(r.x, r.y, 9);
        // Not 0, because a pop-up whose speed has reached 0 goes in the next step. Starting 0.0001
        // higher cancels this one step of motion.
        txl::Of(id).vspeed = 0.0001;  // held where it is for the frame
        txl::Of(id).friction = 0;
        txl::Of(id).y = r.y - 0.0001;
        Calls calls = DrawLog();
        world.Step(1);
        const std::vector<Draw> drawn = OfAsset(DrawsOf(calls), 119);
        ASSERT_EQ(drawn.size(), 1u) << r.y;
        EXPECT_EQ(drawn[0].x, r.drawnX) << r.x;
        EXPECT_NEAR(drawn[0].y, r.drawnY, 1e-6) << r.y;
        bi::instance_destroy(id);
    }
}

TEST_F(Score, FiveLivesArriveOneEvery30Steps) {
    // Alarm 7 runs out within the two steps before the lives are credited, so the samples start
    // from a known point.
    At(controller).alarm[7] = 1;
    world.Step(2);
    Popup(kGx + 100, kGy + 150, 12);
    std::vector<double> lives;
    for (int i = 0; i < 7; ++i) {
        world.Step(30);
        lives.push_back(txl::BuiltinGlobal(v::lives).Real());
    }
    // The two extra samples at 12 show that the payout stops after the fifth life.
    EXPECT_EQ(lives, (std::vector<double>{8, 9, 10, 11, 12, 12, 12}));
    EXPECT_EQ(bi::instance_number(obj::obj_score).Real(), 0);
}

TEST_F(Score, GoalTallyFlashesThenGoesAfterItsLastFrame) {
    G[v::bonusadd] = 7;
    const Value id = scr::instance_create({0, 0, obj::obj_score_goal});
    std::vector<double> colours;
    std::string text;
    double x = 0, y = 0;
    for (int step = 1; step <= 20; ++step) {
        Calls calls = DrawLog();
        world.Step(1);
        for (const Draw& d : DrawsOf(calls))
            if (d.call == "draw_text_colour" && d.y == kGy + 64) {
                // Repeats in a row are kept once, so the list gives the order of the colours but
                // not how long each lasts.
                if (colours.empty() || colours.back() != d.colour) colours.push_back(d.colour);
                text = d.text;
                x = d.x;
                y = d.y;
            }
    }
    EXPECT_EQ(colours, (std::vector<double>{16777215, 248, 63488, 63736, 16287880, 248}));
    EXPECT_EQ(text, " 7");
    EXPECT_EQ(x, kGx + 160 + 4);
    EXPECT_EQ(y, kGy + 64);
    // Frame 0 for 120 steps, frames 1 to 3 for 4 steps each: gone after its 132nd step.
    world.Step(111);
    // 20 + 111 = 131 steps have run, and frame 3 covers steps 129 to 132.
    EXPECT_EQ(Value(txl::Of(id)[v::frame]).Real(), 3);
    EXPECT_TRUE(Alive(id));
    world.Step(1);
    EXPECT_FALSE(Alive(id));
}
