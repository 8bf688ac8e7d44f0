// The enemy bubble: waiting and starting by the view, the drift towards the player, the burst on
// contact, terrain and time with its content facing the drift, the blink, and the placeholder
// that brings it back once its start is out of view.
#include "ActorWorld.h"

using namespace actors_test;

namespace {
constexpr int kBlink = 0, kBurst = 1, kDraw = 8;

class EnemyBubble : public ActorWorld {
protected:
    void SetUp() override {
        ActorWorld::SetUp();
        camera = bi::camera_create();
        bi::view_set_camera({0, camera});
        View(0, 0);
        bi::camera_set_view_size({camera, 320, 240});
        Reset();
    }
    void View(double x, double y) { bi::camera_set_view_pos({camera, x, y}); }
    void Reset() {
        Clear({obj::obj_enemybubble, obj::obj_enemybubble_respawn, obj::obj_playerparent, obj::obj_enemyparent,
               obj::obj_finnip, obj::obj_mushroom, obj::obj_smoke, obj::obj_solid, obj::obj_semisolid,
               obj::obj_slopeparent, obj::obj_actor_carried});
        View(0, 0);
    }
    CInstance* Bubble(double x, double y, double sprout = 536) {
        CInstance* b = world.Create(float(x), float(y), "obj_enemybubble");
        At(b)[v::sprout] = sprout;
        return b;
    }
    static double Num(CInstance* i, const txl::VariableName& name) { return Value(At(i)[name]).Real(); }
    Value camera;
};
}  // namespace

// In view (by 32 pixels of margin) it starts in its first step, drifting towards the player (left
// without one); far away it waits unmoved.
TEST_F(EnemyBubble, StartsWhenTheViewNears) {
    struct Case {
        double x, y;
        bool player;
        double playerX;
        bool starts;
        double hspeed;
    } cases[] = {{100, 100, true, 200, true, 0.5},   {100, 100, true, 100, true, 0.5},
                 {100, 100, true, 50, true, -0.5},   {100, 100, false, 0, true, -0.5},
                 {350, 100, false, 0, true, -0.5},   {353, 100, false, 0, false, 0},
                 {100, -32, false, 0, true, -0.5},   {100, 273, false, 0, false, 0}};
    for (const Case& c : cases) {
        Reset();
        if (c.player) world.Create(float(c.playerX), 100, "obj_player_test");
        CInstance* b = Bubble(c.x, c.y);
        world.RunEvent(b, kStep, 0);
        const std::string label = std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(Num(b, v::ready), c.starts ? 1 : 0) << label;
        EXPECT_EQ(At(b).hspeed.Real(), c.hspeed) << label;
        EXPECT_EQ(Value(At(b).alarm[1]).Real(), c.starts ? 720 : -1) << label;
        EXPECT_EQ(Value(At(b).alarm[0]).Real(), c.starts ? 540 : -1) << label;
        // The bob: 0.5 less 0.025 below the start, 0 plus 0.025 at it.
        EXPECT_FLOAT_EQ(float(At(b).vspeed.Real()), c.starts ? 0.525f : 0.025f) << label;
    }
}

// The burst lets the content out beside the bubble, facing the drift; the mushlet turns to the
// player 2 steps later, the others stand; anything else releases nothing but still smokes.
TEST_F(EnemyBubble, BurstReleasesTheContent) {
    struct Case {
        double sprout;
        int32_t object;
        bool faces;
        double facingAlarm;
    } cases[] = {{536, obj::obj_mushlet, true, 2},        {510, obj::obj_roundlet, true, -1},
                 {226, obj::obj_fusebo_cannon, true, -1}, {353, obj::obj_finnip, false, 0},
                 {969, obj::obj_mushroom, false, 0},      {1, -1, false, 0}};
    for (const Case& c : cases) {
        Reset();
        CInstance* b = Bubble(100, 100, c.sprout);
        At(b).hspeed = -0.5;
        const Value id = Id(b);
        world.RunEvent(b, kAlarm, kBurst);
        EXPECT_FALSE(bi::instance_exists(id).Truthy()) << c.sprout;
        EXPECT_EQ(SmokeSprites(), std::vector<double>{1166}) << c.sprout;
        CInstance* smoke = First(obj::obj_smoke);
        EXPECT_EQ(At(smoke).x.Real(), 116);
        EXPECT_EQ(At(smoke).y.Real(), 116);
        if (c.object < 0) {
            EXPECT_EQ(First(obj::obj_enemyparent), nullptr);
            continue;
        }
        CInstance* content = First(c.object);
        ASSERT_NE(content, nullptr) << c.sprout;
        EXPECT_EQ(At(content).x.Real(), 108 + bi::sprite_get_xoffset(c.sprout).Real()) << c.sprout;
        EXPECT_EQ(At(content).y.Real(), 110) << c.sprout;
        if (c.faces) {
            EXPECT_EQ(Num(content, v::xscale), -1) << c.sprout;
            EXPECT_EQ(At(content).hspeed.Real(), 0) << c.sprout;
            EXPECT_EQ(Value(At(content).alarm[10]).Real(), c.facingAlarm) << c.sprout;
        }
    }
}

// Touching a player, a carried object or another bubble bursts it next step, started or not; a
// player not sliding stops dead. Solid ground bursts a started bubble; one-way ground and slopes
// only while it moves down.
TEST_F(EnemyBubble, ContactAndTerrainBurstIt) {
    for (double sliding : {0.0, 1.0}) {
        Reset();
        CInstance* b = Bubble(100, 100);
        CInstance* player = world.Create(110, 120, "obj_player_test");
        At(player)[v::sliding] = sliding;
        At(player).hspeed = 3;
        At(player).vspeed = -2;
        Run(b, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(Value(At(b).alarm[1]).Real(), 1);
        EXPECT_EQ(At(player).hspeed.Real(), sliding ? 3 : 0);
        EXPECT_EQ(At(player).vspeed.Real(), sliding ? -2 : 0);
    }
    for (const char* toucher : {"obj_actor_carried", "obj_enemybubble"}) {
        Reset();
        CInstance* b = Bubble(100, 100);
        CInstance* t = world.Create(110, 110, toucher);
        Run(b, kCollision, std::string(toucher) == "obj_enemybubble" ? obj::obj_enemybubble : obj::obj_holdparent, t);
        EXPECT_EQ(Value(At(b).alarm[1]).Real(), 1) << toucher;
    }
    struct Case {
        const char* terrain;
        double vspeedBefore;
        bool bursts;
    } cases[] = {{"obj_solid", -0.4, true},      {"obj_semisolid", 0.3, true}, {"obj_semisolid", -0.3, false},
                 {"obj_slopeparent", 0.3, true}, {nullptr, 0.3, false}};
    for (const Case& c : cases) {
        Reset();
        CInstance* b = Bubble(100, 100);  // box 100..131 by 100..131
        world.RunEvent(b, kStep, 0);     // started
        if (c.terrain) Block(c.terrain, 100, 131, 32, 16);
        At(b).vspeed = c.vspeedBefore;
        world.RunEvent(b, kStep, 0);
        EXPECT_EQ(Value(At(b).alarm[1]).Real(), c.bursts ? 1 : 720) << (c.terrain ? c.terrain : "none") << c.vspeedBefore;
    }
}

// The blink alternates the bubble's alpha every step.
TEST_F(EnemyBubble, Blinks) {
    CInstance* b = Bubble(100, 100);
    std::vector<double> alphas;
    for (int n = 0; n < 4; ++n) {
        world.RunEvent(b, kAlarm, kBlink);
        alphas.push_back(At(b).image_alpha.Real());
        EXPECT_EQ(Value(At(b).alarm[0]).Real(), 1);
    }
    EXPECT_EQ(alphas, (std::vector<double>{0, 1, 0, 1}));
}

// Floating out of view it leaves a placeholder at its start with its content; the placeholder
// brings a fresh, waiting bubble back once the start is out of view (32 pixels of margin only on
// the left and above).
TEST_F(EnemyBubble, ComesBackThroughThePlaceholder) {
    CInstance* b = Bubble(100, 100, 353);
    world.RunEvent(b, kStep, 0);
    At(b).x = 400;
    world.RunEvent(b, kStep, 0);
    EXPECT_TRUE(All(obj::obj_enemybubble).empty());
    CInstance* placeholder = First(obj::obj_enemybubble_respawn);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(At(placeholder).x.Real(), 100);
    EXPECT_EQ(Num(placeholder, v::sprout), 353);

    struct Case {
        double viewX, viewY;
        bool back;
    } cases[] = {{0, 0, false}, {132, 0, false}, {133, 0, true}, {-220, 0, false}, {-221, 0, true},
                 {0, 132, false}, {0, 133, true}, {0, -141, true}, {0, -140, false}};
    for (const Case& c : cases) {
        Clear({obj::obj_enemybubble, obj::obj_enemybubble_respawn});
        CInstance* p = world.Create(100, 100, "obj_enemybubble_respawn");
        At(p)[v::sprout] = 353;
        View(c.viewX, c.viewY);
        world.RunEvent(p, kStep, 0);
        const std::string label = std::to_string(c.viewX) + "," + std::to_string(c.viewY);
        EXPECT_EQ(All(obj::obj_enemybubble_respawn).empty(), c.back) << label;
        std::vector<CInstance*> bubbles = All(obj::obj_enemybubble);
        ASSERT_EQ(bubbles.size(), c.back ? 1u : 0u) << label;
        if (c.back) {
            EXPECT_EQ(Num(bubbles[0], v::sprout), 353) << label;
            EXPECT_EQ(Num(bubbles[0], v::ready), 0) << label;
            EXPECT_EQ(At(bubbles[0]).x.Real(), 100) << label;
        }
    }
}

// A frame with bubbles, one holding something that is no sprite, draws without failing.
TEST_F(EnemyBubble, Drawn) {
    Bubble(100, 100);
    Bubble(150, 100, -7);
    world.Step(1);
    EXPECT_EQ(All(obj::obj_enemybubble).size(), 2u);
}
