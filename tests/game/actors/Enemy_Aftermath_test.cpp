// What outlives an enemy: the cleared-away pop-up's rewards by batch, the multi-segment death's
// launches, and the respawn timer.
#include "ActorWorld.h"

using namespace actors_test;

namespace {
class EnemyAftermath : public ActorWorld {};
}  // namespace

// Seven pop-ups made together pay by their place: 100, 400, 1000, 4000 points, 1, 3 and 5 lives;
// each pays where it was made, once it falls back to within 16 pixels of that height.
TEST_F(EnemyAftermath, ScorePopUpsPayByTheirPlaceInTheBatch) {
    for (int n = 0; n < 7; ++n) world.Create(float(100 + 20 * n), 100, "obj_enemy_score");
    std::vector<CInstance*> popups = All(obj::obj_enemy_score);
    ASSERT_EQ(popups.size(), 7u);
    EXPECT_EQ(At(popups[0]).vspeed.Real(), -3);
    EXPECT_FLOAT_EQ(float(At(popups[0]).hspeed.Real()), 0.324f);
    // Rising, even below its start, it does not pay.
    At(popups[0]).y = 120;
    world.RunEvent(popups[0], kStep, 0);
    EXPECT_TRUE(All(obj::obj_score).empty());
    for (CInstance* p : popups) {
        At(p).vspeed = 1;
        At(p).y = 90;
        world.RunEvent(p, kStep, 0);
    }
    EXPECT_TRUE(All(obj::obj_enemy_score).empty());
    std::vector<double> steps;
    for (CInstance* s : All(obj::obj_score)) {
        steps.push_back(PayStep(s));
        EXPECT_EQ(At(s).y.Real(), 100);
    }
    EXPECT_EQ(steps, (std::vector<double>{1, 3, 5, 7, 9, 11, 12}));
    EXPECT_EQ(At(All(obj::obj_score)[0]).x.Real(), 92);
    EXPECT_EQ(All(obj::obj_sparkle).size(), 7u);
    // The batch is over: the next one starts again at 100 points.
    Clear({obj::obj_score});
    CInstance* next = world.Create(0, 100, "obj_enemy_score");
    EXPECT_EQ(Value(At(next)[v::handicap]).Real(), 1);
}

// The segments leave one every 8 steps from the effect's place, all launched alike, at least one.
TEST_F(EnemyAftermath, MultiKillLaunchesItsSegments) {
    for (double count : {4.0, 0.0}) {
        Clear({obj::obj_enemy_dead});
        CInstance* effect = world.Create(100, 100, "obj_enemy_multidead");
        const Value id = Id(effect);
        At(effect)[v::count] = count;
        At(effect)[v::xscale] = 1;
        At(effect).sprite_index = 1313;
        const size_t expected = count < 1 ? 1 : size_t(count);
        for (size_t segment = 1; segment <= expected; ++segment) {
            world.RunEvent(effect, kAlarm, 0);
            ASSERT_EQ(All(obj::obj_enemy_dead).size(), segment) << count;
            CInstance* dead = All(obj::obj_enemy_dead).back();
            EXPECT_EQ(At(dead).sprite_index.Real(), 1313);
            EXPECT_EQ(At(dead).image_xscale.Real(), 1);
            EXPECT_EQ(At(dead).vspeed.Real(), -6);
            EXPECT_EQ(At(dead).hspeed.Real(), 0.5);
            EXPECT_EQ(Value(At(dead).alarm[0]).Real(), 4);
            EXPECT_EQ(bi::instance_exists(id).Truthy(), segment < expected) << count << " " << segment;
            if (segment < expected) {
                EXPECT_EQ(Value(At(effect).alarm[0]).Real(), 8);
            }
        }
    }
}

// 600 steps later the tagged kind comes back past the right edge of the view, at the height the
// enemy started from, started; an unknown tag brings nothing back.
TEST_F(EnemyAftermath, RespawnTimerBringsTheKindBack) {
    Value camera = bi::camera_create();
    bi::view_set_camera({0, camera});
    bi::camera_set_view_pos({camera, 50, 0});
    bi::camera_set_view_size({camera, 320, 240});
    struct Case {
        double tag;
        int32_t object;
        double x, y;
    } cases[] = {{1167, obj::obj_porchupuffer, 402, 150}, {353, obj::obj_finnip_klv3, 402, 150},
                 {655, obj::obj_nimbok, 434, 150},        {650, obj::obj_nimbokgreen, 434, 150},
                 {762, obj::obj_magiturtek, -1000, -1000}};
    for (const Case& c : cases) {
        CInstance* tick = world.Create(0, 150, "obj_enemy_tick");
        EXPECT_EQ(Value(At(tick).alarm[0]).Real(), 600);
        At(tick).sprite_index = c.tag;
        At(tick)[v::xmin] = 10;
        At(tick)[v::xmax] = 20;
        const Value id = Id(tick);
        world.RunEvent(tick, kAlarm, 0);
        EXPECT_FALSE(bi::instance_exists(id).Truthy()) << c.tag;
        const std::vector<CInstance*> made = All(c.object);
        ASSERT_EQ(made.size(), 1u) << c.tag;
        EXPECT_EQ(At(made[0]).x.Real(), c.x) << c.tag;
        EXPECT_EQ(At(made[0]).y.Real(), c.y) << c.tag;
        if (c.tag == 1167) {
            EXPECT_EQ(Value(At(made[0])[v::charge]).Real(), 1);
        }
        if (c.tag == 655 || c.tag == 650) {
            EXPECT_EQ(Value(At(made[0])[v::activated]).Real(), 1);
            EXPECT_EQ(Value(At(made[0])[v::canthrow]).Real(), 1);
        }
        if (c.tag == 762) {
            EXPECT_EQ(Value(At(made[0])[v::xmin]).Real(), 10);
            EXPECT_EQ(Value(At(made[0])[v::xmax]).Real(), 20);
        }
        bi::instance_destroy(Id(made[0]));
    }
    CInstance* tick = world.Create(0, 150, "obj_enemy_tick");
    EXPECT_EQ(Value(At(tick)[v::xmax]).Real(), txl::BuiltinGlobal(v::room_width).Real());
    At(tick).sprite_index = 1313;
    const Value id = Id(tick);
    world.RunEvent(tick, kAlarm, 0);
    EXPECT_FALSE(bi::instance_exists(id).Truthy());
}

// The score pop-up pays its step: points to the score, lives to the controller (none without
// one); it rises, slowing, and goes once it stops rising.
TEST_F(EnemyAftermath, ScorePopUpPaysItsAward) {
    const double points[] = {10, 100, 200, 400, 800, 1000, 2000, 4000, 8000};
    for (int step = 0; step <= 8; ++step) {
        txl::SetBuiltinGlobal(v::score, 50);
        CInstance* popup = world.Create(0, 100, "obj_score");
        world.RunEvent(popup, kOther, 10 + step);
        EXPECT_EQ(txl::BuiltinGlobal(v::score).Real(), 50 + points[step]) << step;
    }
    CInstance* lonely = world.Create(0, 100, "obj_score");
    world.RunEvent(lonely, kOther, 10 + 12);  // no controller: nothing to give the lives to
    CInstance* controller = world.Create(0, 0, "obj_controller");
    const double lives[] = {1, 2, 3, 5};
    for (int step = 9; step <= 12; ++step) {
        At(controller)[v::givelives] = 1;
        txl::SetBuiltinGlobal(v::score, 0);
        world.RunEvent(world.Create(0, 100, "obj_score"), kOther, 10 + step);
        EXPECT_EQ(Value(At(controller)[v::givelives]).Real(), 1 + lives[step - 9]) << step;
        EXPECT_EQ(txl::BuiltinGlobal(v::score).Real(), 0) << step;
    }
    CInstance* rising = world.Create(0, 100, "obj_score");
    EXPECT_EQ(At(rising).vspeed.Real(), -1);
    EXPECT_FLOAT_EQ(float(At(rising).friction.Real()), 0.0175f);
    const Value id = Id(rising);
    int steps = 0;
    for (; steps < 200 && bi::instance_exists(id).Truthy(); ++steps) world.Step(1);
    EXPECT_FALSE(bi::instance_exists(id).Truthy());
    EXPECT_GT(steps, 50);  // 1 / 0.0175 steps of rising
}
