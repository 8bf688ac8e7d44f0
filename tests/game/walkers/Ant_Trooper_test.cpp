// The ant trooper: a spike top's crawl (two pixels deep in its floor) that the player bounces on
// from above however he lands, for a thump, its sound and one more kill in the tally, but no score
// and no chain. A sliding player or the fire touch kills it once, leaving its corpse; an attack that
// kills other enemies acts on the player on it instead; a fireball burns it.
#include "WalkerWorld.h"

using namespace walkers_test;

namespace {
constexpr double kTrooperTop = kFloor - 14;  // box 92..107 by 186..201 at x 100

class AntTrooper : public WalkerWorld {
protected:
    CInstance* Trooper() {
        Floor();
        CInstance* t = world.Create(100, kFloor - 16, "obj_anttrooper");
        EXPECT_EQ(Real(At(t).bbox_top), kTrooperTop);
        return t;
    }
    static void Touch(CInstance* t, CInstance* player) { Run(t, kCollision, obj::obj_playerparent, player); }
    static double Kills() { return Real(G[v::enemykills]); }
};
}  // namespace

// From above is a bottom edge strictly above its top + 5: a bounce, whatever the landing; level
// with that line is a side contact, which hurts unless character 2 in form 2 burns it.
TEST_F(AntTrooper, FromAboveThePlayerBouncesAndItStays) {
    struct Case {
        double playerBottom;
        int jumpstyle, mount, character, form;
        bool star;
        double combo;
        double bounces, hurts;
        bool alive;
    } cases[] = {
        {kTrooperTop + 4, 0, 0, 1, 0, false, 0, 1, 0, true},  {kTrooperTop + 4, 1, 0, 1, 0, false, 0, 1, 0, true},
        {kTrooperTop + 4, 0, 1, 1, 0, false, 0, 1, 0, true},  {kTrooperTop + 4, 0, 0, 1, 0, false, 3, 1, 0, true},
        {kTrooperTop + 5, 0, 0, 1, 0, false, 0, 0, 1, true},  {kTrooperTop + 5, 0, 0, 2, 0, false, 0, 0, 1, true},
        {kTrooperTop + 5, 0, 0, 2, 2, false, 0, 0, 0, false}, {kTrooperTop + 4, 0, 0, 1, 0, true, 0, 0, 0, true},
        {kTrooperTop + 5, 0, 0, 1, 0, true, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        CInstance* t = Trooper();
        const Value id = At(t).id;
        CInstance* p = Player(100, c.playerBottom + 1);
        At(p)[v::jumpstyle] = c.jumpstyle;
        At(p)[v::hitcombo] = c.combo;
        G[v::mount] = c.mount;
        G[v::player] = c.character;
        G[v::powerup] = c.form;
        if (c.star) world.Create(0, 0, "obj_invincibility");
        Sounds sounds;
        Touch(t, p);
        const std::string where = std::to_string(c.playerBottom) + " style " + std::to_string(c.jumpstyle) + " mount " +
                                  std::to_string(c.mount) + " char " + std::to_string(c.character) + "/" +
                                  std::to_string(c.form) + (c.star ? " star" : "");
        EXPECT_EQ(Var(p, v::bounces), c.bounces) << where;
        EXPECT_EQ(Var(p, v::hurts), c.hurts) << where;
        EXPECT_EQ(Exists(id), c.alive) << where;
        EXPECT_EQ(Var(p, v::hitcombo), c.combo) << where;  // a bounce raises no chain
        EXPECT_TRUE(PaySteps().empty()) << where;
        if (c.bounces > 0) {
            EXPECT_EQ(Kills(), 1) << where;
            ASSERT_EQ(Count(obj::obj_spinthump), 1) << where;
            EXPECT_EQ(Real(At(First(obj::obj_spinthump)).y), c.playerBottom) << where;
            EXPECT_EQ(sounds.Played(), std::vector<double>{115}) << where;
        } else if (!c.alive) {
            EXPECT_TRUE(sounds.Played().empty()) << where;  // the fire touch kills silently
            ASSERT_EQ(Count(obj::obj_enemy_dead), 1) << where;
            EXPECT_EQ(Real(At(First(obj::obj_enemy_dead)).sprite_index), 137) << where;
        } else {
            EXPECT_EQ(Kills(), 0) << where;
        }
        Clear({obj::obj_invincibility});
        ClearAll();
        G[v::player] = 1;
        G[v::powerup] = 0;
        G[v::mount] = 0;
        G[v::enemykills] = 0;
    }
}

// Each bounce counts a kill, though it lives on.
TEST_F(AntTrooper, EveryBounceCountsAKill) {
    CInstance* t = Trooper();
    CInstance* p = Player(100, kTrooperTop + 2);
    for (int k = 1; k <= 3; ++k) {
        Touch(t, p);
        EXPECT_EQ(Kills(), k);
    }
    EXPECT_EQ(Var(p, v::bounces), 3);
    EXPECT_EQ(Var(t, v::stomp), 4);
    EXPECT_EQ(Real(At(t).sprite_index), 137);
}

// A slide kills it once, with the chain's sound and pay; the corpse shows its walking sprite.
TEST_F(AntTrooper, ASlideKillsItOnceAndPaysTheChain) {
    struct Case {
        double combo;
        std::vector<double> sounds;
        double pay;
    } cases[] = {{0, {116, 73}, 2}, {1, {74}, 3}, {5, {78}, 7}, {6, {79}, 8}, {7, {}, 9}, {10, {}, 9}};
    for (const Case& c : cases) {
        CInstance* t = Trooper();
        const Value id = At(t).id;
        CInstance* p = Player(104, kFloor);
        At(p)[v::sliding] = 1;
        At(p)[v::hitcombo] = c.combo;
        Sounds sounds;
        Touch(t, p);
        EXPECT_FALSE(Exists(id)) << c.combo;
        EXPECT_EQ(sounds.Played(), c.sounds) << c.combo;
        EXPECT_EQ(PaySteps(), std::vector<double>{c.pay}) << c.combo;
        EXPECT_EQ(Kills(), 1) << c.combo;
        EXPECT_EQ(Var(p, v::hitcombo), c.combo + 1) << c.combo;
        EXPECT_EQ(Count(obj::obj_enemy_dead), 1) << c.combo;
        EXPECT_EQ(Count(obj::obj_spinthump), 1) << c.combo;
        EXPECT_EQ(Var(p, v::hurts), 0) << c.combo;
        ClearAll();
        G[v::enemykills] = 0;
    }
}

// Played through: a sliding player running into it in a step ends that step with one corpse.
TEST_F(AntTrooper, ASlidingPlayerRunningIntoItEndsTheStep) {
    CInstance* t = Trooper();
    const Value id = At(t).id;
    world.Step(3);
    CInstance* p = Player(At(t).x.Real() + 4, kFloor);
    At(p)[v::sliding] = 1;
    world.Step(1);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(Count(obj::obj_enemy_dead), 1);
    EXPECT_EQ(Kills(), 1);
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_enemy_dead), 1);
}

// Its killed event meets the player on it as a touch would; with nobody on it only the fire touch kills.
TEST_F(AntTrooper, AKillingAttackActsOnThePlayerOnIt) {
    struct Case {
        bool playerOn;
        int character, form;
        double hurts;
        bool alive;
    } cases[] = {{false, 1, 0, 0, true}, {true, 1, 0, 1, true}, {false, 2, 2, 0, false}, {true, 2, 2, 0, false}};
    for (const Case& c : cases) {
        CInstance* t = Trooper();
        const Value id = At(t).id;
        CInstance* p = Player(c.playerOn ? 104 : 200, kFloor);
        G[v::player] = c.character;
        G[v::powerup] = c.form;
        CInstance* shot = world.Create(100, 190, "obj_shot_test");
        Run(t, kCollision, obj::obj_projectileparent, shot);
        EXPECT_EQ(Var(p, v::hurts), c.hurts) << c.playerOn << " " << c.character;
        EXPECT_EQ(Exists(id), c.alive) << c.playerOn << " " << c.character;
        if (c.alive) EXPECT_EQ(Count(obj::obj_enemy_dead), 0);
        ClearAll();
        G[v::player] = 1;
        G[v::powerup] = 0;
    }
}

// A fireball burns it: the corpse shows its walking sprite.
TEST_F(AntTrooper, AFireballKillsIt) {
    CInstance* t = Trooper();
    const Value id = At(t).id;
    CInstance* ball = world.Create(100, 190, "obj_fireball");
    Run(t, kCollision, obj::obj_fireball, ball);
    EXPECT_FALSE(Exists(id));
    ASSERT_EQ(Count(obj::obj_enemy_dead), 1);
    EXPECT_EQ(Real(At(First(obj::obj_enemy_dead)).sprite_index), 137);
}

// It crawls as the spike top does, with its own sprites: drawn about its centre, turned by its heading.
TEST_F(AntTrooper, ItCrawlsAndDrawsAsASpikeTop) {
    CInstance* t = Trooper();
    Player(300, 40);
    world.Step(3);
    EXPECT_EQ(Real(At(t).speed), 0.5);
    EXPECT_EQ(Var(t, v::turn), 2);  // the start's rise out of its own floor
    richtext_test::Calls calls({{"draw_sprite_ext", {}}, {"draw_sprite", {}}});
    Perform(t, kDraw, 0);
    ASSERT_EQ(calls.Of("draw_sprite_ext").size(), 1u);
    const std::vector<Value> drawn = calls.Of("draw_sprite_ext")[0];
    EXPECT_EQ(Real(drawn[0]), 136);
    EXPECT_EQ(Real(drawn[1]), 1);
    EXPECT_EQ(Real(drawn[2]), std::round(Real(At(t).x)));
    EXPECT_EQ(Real(drawn[3]), std::round(Real(At(t).y)) + 8);
}
