// The worker: a touch from the side or below kills the player outright (his dead body, the music
// stopped and the death tune played), unless star power is on or character 2 in form 2 burns it;
// the spin attack kills every player; shots only get their own hit reaction. A slide or a spin
// jump kills it; a plain stomp turns it into its hat. Its corpse flies by CorpseLaunch. Its box is
// 16 pixels square from the top middle: at (100, 184) columns 92..107, rows 184..199.
#include "WalkerWorld.h"

using namespace walkers_test;

namespace {
constexpr double kWorkerCorpse = 1545, kWorkerDeathTune = 7;
constexpr double kWorkerTop = kFloor - 16;

class Worker : public WalkerWorld {
protected:
    void SetUp() override {
        WalkerWorld::SetUp();
        G[v::work] = false;  // the engine's own music road
        G[v::sound_dead] = kWorkerDeathTune;
    }
    CInstance* Make() {
        Floor();
        return Walker(100, kWorkerTop, "obj_worker");
    }
    static void Touch(CInstance* w, CInstance* p) { Run(w, kCollision, obj::obj_playerparent, p); }
};

// The stops and the plays, in order (one watcher of the sound calls at a time).
class DeathMusic {
public:
    DeathMusic() : calls({{"audio_stop_all", {}}, {"audio_play_sound", {}}}) {}
    std::vector<std::string> Heard() const {
        std::vector<std::string> heard;
        for (const auto& e : calls.log)
            heard.push_back(e.name == "audio_stop_all" ? "stop" : std::to_string(int(e.args[0].Real())));
        return heard;
    }

private:
    richtext_test::Calls calls;
};
}  // namespace

// From the side or below the player dies, blinking or not; a star stops it; character 2 in form 2
// burns the worker and lives.
TEST_F(Worker, ASideTouchKillsThePlayer) {
    struct Case {
        double playerX, playerY;
        bool blinking, star;
        int character, form;
        bool playerDies, workerDies;
    } cases[] = {
        {92, kFloor, false, false, 1, 0, true, false},  {108, kFloor, true, false, 1, 0, true, false},
        {100, kFloor + 10, false, false, 1, 0, true, false},  // from below
        {92, kFloor, false, true, 1, 0, false, false},  {92, kFloor, false, false, 2, 2, false, true},
        {92, kFloor, false, false, 2, 1, true, false},
    };
    for (const Case& c : cases) {
        CInstance* w = Make();
        const Value worker = At(w).id;
        CInstance* p = Player(c.playerX, c.playerY);
        const Value player = At(p).id;
        At(p)[v::invulnerable] = c.blinking ? 60 : 0;
        G[v::player] = c.character;
        G[v::powerup] = c.form;
        if (c.star) world.Create(0, 0, "obj_invincibility");
        DeathMusic music;
        Touch(w, p);
        const std::string what = std::to_string(c.playerX) + "," + std::to_string(c.playerY) + " " +
                                 std::to_string(c.character) + "/" + std::to_string(c.form) + (c.star ? " star" : "");
        EXPECT_EQ(!Exists(player), c.playerDies) << what;
        EXPECT_EQ(!Exists(worker), c.workerDies) << what;
        if (c.playerDies) {
            CInstance* dead = First(obj::obj_player_dead);
            ASSERT_NE(dead, nullptr) << what;
            EXPECT_EQ(Real(At(dead).x), c.playerX) << what;
            EXPECT_EQ(Real(At(dead).y), c.playerY) << what;
            // The dead body stops the music itself first; then the worker's stop and the death tune.
            const std::vector<std::string> heard = music.Heard();
            ASSERT_GE(heard.size(), 2u) << what;
            EXPECT_EQ(std::vector<std::string>(heard.end() - 2, heard.end()),
                      (std::vector<std::string>{"stop", "7"})) << what;
        } else {
            EXPECT_EQ(Count(obj::obj_player_dead), 0) << what;
            EXPECT_EQ(Var(p, v::hurts), 0) << what;
        }
        if (c.workerDies) {
            EXPECT_EQ(music.Heard(), std::vector<std::string>{"116"}) << what;
            ASSERT_EQ(Count(obj::obj_enemy_dead), 1) << what;
            EXPECT_EQ(Real(At(First(obj::obj_enemy_dead)).sprite_index), kWorkerCorpse) << what;
        }
        Clear({obj::obj_player_dead, obj::obj_invincibility});
        ClearAll();
        G[v::player] = 1;
        G[v::powerup] = 0;
    }
}

// The spin attack kills every player, the first one's dead body where he was; the worker walks on.
TEST_F(Worker, TheSpinAttackKillsEveryPlayer) {
    CInstance* w = Make();
    CInstance* first = Player(90, kFloor);
    Player(200, kFloor);
    CInstance* spinner = world.Create(90, 190, "obj_spinner");
    DeathMusic music;
    Run(w, kCollision, obj::obj_spinner, spinner);
    EXPECT_EQ(Count(obj::obj_playerparent), 0);
    ASSERT_EQ(Count(obj::obj_player_dead), 1);
    EXPECT_EQ(Real(At(First(obj::obj_player_dead)).x), 90);
    const std::vector<std::string> heard = music.Heard();
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(heard.end() - 2, heard.end()), (std::vector<std::string>{"stop", "7"}));
    EXPECT_TRUE(Exists(At(w).id));
    (void)first;
    Clear({obj::obj_player_dead});
}

// Shots only get their own hit reaction.
TEST_F(Worker, ShotsCannotHarmIt) {
    struct Case {
        const char* shot;
        int32_t collision;
    } cases[] = {{"obj_shot_test", obj::obj_projectileparent}, {"obj_fireball", obj::obj_fireball},
                 {"obj_pavik_boomerang_ice", obj::obj_pavik_boomerang_ice}};
    View();
    for (const Case& c : cases) {
        CInstance* w = Make();
        CInstance* shot = world.Create(100, 190, c.shot);
        const Value shotId = At(shot).id;
        At(shot)[v::hurts] = 0;
        Run(w, kCollision, c.collision, shot);
        EXPECT_TRUE(Exists(At(w).id)) << c.shot;
        EXPECT_EQ(Count(obj::obj_enemy_dead), 0) << c.shot;
        EXPECT_EQ(Real(G[v::enemykills]), 0) << c.shot;
        if (std::string(c.shot) == "obj_shot_test") EXPECT_EQ(Var(shot, v::hurts), 1);
        (void)shotId;
        Clear({obj::obj_fireball, obj::obj_pavik_boomerang_ice});
        ClearAll();
    }
}

// A slide kills it from any side, paying the chain; a plain stomp pays by the stomp's chain and
// turns it into its hat; a spin jump destroys it outright, stopping the player's fall.
TEST_F(Worker, SlidesStompsAndSpinJumps) {
    struct Case {
        bool sliding;
        int jumpstyle;
        double combo;
        std::vector<double> sounds;
        std::vector<double> pay;
        bool transforms, corpse;
    } cases[] = {
        {true, 0, 0, {116, 73}, {2}, false, true}, {true, 0, 7, {}, {9}, false, true},
        {false, 0, 0, {114}, {2}, true, false},    {false, 0, 3, {}, {5}, true, false},  // no "snd_kick5" here
        {false, 0, 7, {114}, {9}, true, false},    {false, 1, 2, {108}, {4}, false, false},  // only the spin smoke's own sound
    };
    for (const Case& c : cases) {
        CInstance* w = Make();
        const Value worker = At(w).id;
        CInstance* p = Player(c.sliding ? 106 : 100, c.sliding ? kFloor : kWorkerTop + 2);
        At(p)[v::sliding] = c.sliding ? 1 : 0;
        At(p)[v::jumpstyle] = c.jumpstyle;
        At(p)[v::hitcombo] = c.combo;
        At(p).vspeed = 3;
        Sounds sounds;
        Touch(w, p);
        const std::string what = std::to_string(c.sliding) + " " + std::to_string(c.jumpstyle) + " " + std::to_string(c.combo);
        EXPECT_FALSE(Exists(worker)) << what;
        EXPECT_EQ(sounds.Played(), c.sounds) << what;
        EXPECT_EQ(PaySteps(), c.pay) << what;
        EXPECT_EQ(Var(p, v::hitcombo), c.combo + 1) << what;
        EXPECT_EQ(Count(obj::obj_worker_transform), c.transforms ? 1 : 0) << what;
        EXPECT_EQ(Count(obj::obj_enemy_dead), c.corpse ? 1 : 0) << what;
        EXPECT_EQ(Var(p, v::hurts), 0) << what;
        EXPECT_TRUE(Exists(At(p).id)) << what;
        if (c.jumpstyle == 1) {
            EXPECT_EQ(Real(At(p).vspeed), 0) << what;
            EXPECT_EQ(Real(G[v::enemykills]), 0) << what;
            EXPECT_EQ(Count(obj::obj_spinsmoke), 1) << what;
        } else {
            EXPECT_EQ(Real(G[v::enemykills]), 1) << what;
        }
        if (c.transforms) {
            EXPECT_EQ(Var(p, v::bounces), 1) << what;
            EXPECT_EQ(Count(obj::obj_stompstar), 3) << what;
            EXPECT_EQ(Real(At(First(obj::obj_worker_transform)).x), 100) << what;
            EXPECT_EQ(Real(At(First(obj::obj_worker_transform)).y), kWorkerTop) << what;
        }
        Clear({obj::obj_worker_transform, obj::obj_stompstar});
        ClearAll();
        G[v::enemykills] = 0;
    }
}

// The transform plays its animation once and leaves the hat 16 lower, a carried object.
TEST_F(Worker, TheStompLeavesItsHat) {
    Floor();
    world.Create(100, kWorkerTop, "obj_worker_transform");
    int steps = 0;
    while (Count(obj::obj_worker_transform) > 0 && steps < 100) {
        world.Step(1);
        ++steps;
    }
    ASSERT_LT(steps, 100);
    CInstance* hat = First(obj::obj_worker_hat);
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(Real(At(hat).x), 100);
    EXPECT_EQ(Real(At(hat).y), kWorkerTop + 16);
    EXPECT_EQ(Var(hat, v::held), 0);
    EXPECT_EQ(Var(hat, v::dir), 1);
    EXPECT_TRUE(bi::object_is_ancestor({At(hat).object_index, obj::obj_holdparent}).Truthy());
    Clear({obj::obj_worker_hat});
}

// CorpseLaunch at (100, 100), box 92..107, centre 99.5: away from the killer, higher and slower
// sideways after the spin attack, lower in water; a bumped block sets no sideways speed.
TEST_F(Worker, ItsCorpseFliesAwayFromTheKiller) {
    struct Case {
        const char* killer;
        double killerX, killerHspeed;
        bool water;
        double hspeed, vspeed;
    } cases[] = {
        {"obj_spinner", 80, 0, false, 0.5, -5},   {"obj_spinner", 120, 0, true, -0.5, -3},
        {"obj_blockparent", 80, 0, false, 0, -3},
        {"obj_blockparent", 80, 0, true, 0, -1.5}, {"obj_enemy_test", 80, 2, false, 1, -3},
        {"obj_enemy_test", 120, -2, false, -1, -3}, {"obj_enemy_test", 120, 0, false, -1, -3},
        {"obj_enemy_test", 80, 0, false, 1, -3},   {"obj_enemy_test", 100, 0, true, 0, -1.5},
    };
    for (const Case& c : cases) {
        CInstance* w = Walker(100, 100, "obj_worker");
        At(w)[v::swimming] = c.water ? 1 : 0;
        At(w)[v::xscale] = -1;
        CInstance* killer = world.Create(float(c.killerX), 116, c.killer);
        At(killer).hspeed = c.killerHspeed;
        Run(w, kOther, kKilled, killer);
        CInstance* corpse = First(obj::obj_enemy_dead);
        ASSERT_NE(corpse, nullptr) << c.killer;
        const std::string what = std::string(c.killer) + " " + std::to_string(c.killerX) + " " + std::to_string(c.water);
        EXPECT_EQ(Real(At(corpse).x), 99.5) << what;
        EXPECT_EQ(Real(At(corpse).sprite_index), kWorkerCorpse) << what;
        EXPECT_EQ(Real(At(corpse).image_xscale), -1) << what;
        EXPECT_EQ(Real(At(corpse).hspeed), c.hspeed) << what;
        EXPECT_EQ(Real(At(corpse).vspeed), c.vspeed) << what;
        EXPECT_EQ(Count(obj::obj_worker), 0) << what;
        ClearAll();
    }
}

TEST_F(Worker, ItIsDrawnUnroundedAPixelLowMirrored) {
    CInstance* w = Walker(100.5, 99.25, "obj_worker");
    At(w)[v::xscale] = -1;
    richtext_test::Calls calls({{"draw_sprite_ext", {}}, {"draw_sprite", {}}});
    Perform(w, kDraw, 0);
    ASSERT_EQ(calls.Of("draw_sprite_ext").size(), 1u);
    const std::vector<Value> d = calls.Of("draw_sprite_ext")[0];
    EXPECT_EQ(Real(d[2]), 100.5);
    EXPECT_EQ(Real(d[3]), 100.25);
    EXPECT_EQ(Real(d[4]), -1);
}
