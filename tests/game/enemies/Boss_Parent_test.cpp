// The boss parent: hurt only by stomps from above while its stomp is 0, three hit points taken as
// two hurts and a defeat, stomp 4 a bounce only, side touches hurting the player, and the orb and
// the saws' score pop-ups its end leaves. On two test bosses (with and without a defeat of their
// own) and the real giant walker.
#include "EnemiesWorld.h"

#include <algorithm>
#include <utility>

using namespace enemies_test;

namespace {
constexpr double kStompSound = 114, kHurtSound = 118;

class BossParent : public EnemiesWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_orb, obj::obj_invincibility, obj::obj_grinder_line, obj::obj_enemy_score});
        EnemiesWorld::TearDown();
    }
    // A boss at (100, 100): its box rows 84..99.
    CInstance* Boss(const char* object = "obj_boss_test") { return world.Create(100, 100, object); }
    // A player touching it: falling onto its top from above, or level with it.
    CInstance* Dropping() {
        CInstance* p = Player(100, 85);
        At(p).vspeed = 2;
        return p;
    }
    CInstance* Beside() { return Player(92, 100); }
    static void Touch(CInstance* boss, CInstance* player) { Run(boss, kCollision, obj::obj_playerparent, player); }
};
}  // namespace

// Three hurting stomps: the hurt twice (seeing hp 3, then 2), each stomp leaving stomp 2 until the
// boss allows the next; the third runs the defeat with stomp already -1 and hp still 1, then hp 0.
// The test boss goes at its defeat: the orb hops out 8 left of and 16 above it.
TEST_F(BossParent, ThreeHitPointsTakeThreeStomps) {
    struct Row {
        double hurts, defeats, hpAfter, stompAfter, hpSeen;
    } const rows[] = {{1, 0, 2, 2, 3}, {2, 0, 1, 2, 2}, {2, 1, 0, -1, 1}};
    CInstance* boss = Boss();
    const Value id = Id(boss);
    CInstance* player = Dropping();
    Sounds sounds;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hurts + row.defeats);
        At(boss)[v::stomp] = 0;
        Touch(boss, player);
        EXPECT_EQ(Var(boss, v::hurtsseen), row.hurts);
        EXPECT_EQ(Var(boss, v::defeats), row.defeats);
        EXPECT_EQ(Var(boss, v::hp), row.hpAfter);
        EXPECT_EQ(Var(boss, v::stomp), row.stompAfter);
        EXPECT_EQ(Var(boss, v::hpseen), row.hpSeen);
    }
    EXPECT_EQ(Var(boss, v::stompseen), -1);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(Var(player, v::bounces), 3);
    EXPECT_EQ(Var(player, v::hurts), 0);
    EXPECT_EQ(sounds.Of(kStompSound), 3);
    EXPECT_EQ(sounds.Of(kHurtSound), 2);
    EXPECT_EQ(Count(obj::obj_spinthump), 3);
    ASSERT_EQ(Count(obj::obj_orb), 1);
    txl::Instance orb = At(First(obj::obj_orb));
    EXPECT_EQ(Real(orb.x), 92);
    EXPECT_EQ(Real(orb.y), 85);  // the orb's own start puts it a pixel lower
    EXPECT_EQ(Real(orb.vspeed), -3);
}

// What one touch does by the boss's stomp and where the player is.
TEST_F(BossParent, ATouchByStompAndSide) {
    struct Case {
        double stomp;
        bool fromAbove, star;
        double bounces, hurts, hurtsSeen, hpAfter, stompAfter, stompSounds;
    } const cases[] = {
        {0, true, false, 1, 0, 1, 2, 2, 1},    // a hurting stomp
        {4, true, false, 1, 0, 0, 3, 4, 1},    // only a bounce
        {2, true, false, 0, 0, 0, 3, 2, 0},    // ignored
        {7, true, false, 0, 0, 0, 3, 7, 0},    // any other value as 2
        {-1, true, false, 0, 0, 0, 3, -1, 0},  // beaten: no effect at all
        {-1, false, false, 0, 0, 0, 3, -1, 0},
        {2, false, false, 0, 1, 0, 3, 2, 0},  // the side hurts
        {0, false, false, 0, 1, 0, 3, 0, 0},
        {4, false, false, 0, 1, 0, 3, 4, 0},
        {0, true, true, 0, 0, 0, 3, 0, 0},  // star power: nothing
        {2, false, true, 0, 0, 0, 3, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stomp << (c.fromAbove ? " above" : " side") << (c.star ? " star" : ""));
        if (c.star) world.Create(0, 0, "obj_invincibility");
        CInstance* boss = Boss();
        At(boss)[v::stomp] = c.stomp;
        CInstance* player = c.fromAbove ? Dropping() : Beside();
        Sounds sounds;
        Touch(boss, player);
        EXPECT_EQ(Var(player, v::bounces), c.bounces);
        EXPECT_EQ(Var(player, v::hurts), c.hurts);
        EXPECT_EQ(Var(boss, v::hurtsseen), c.hurtsSeen);
        EXPECT_EQ(Var(boss, v::hp), c.hpAfter);
        EXPECT_EQ(Var(boss, v::stomp), c.stompAfter);
        EXPECT_EQ(sounds.Of(kStompSound), c.stompSounds);
        EXPECT_EQ(Count(obj::obj_spinthump), c.bounces);
        ClearAll();
        Clear({obj::obj_invincibility});
    }
}

// A rising boss is stomped a little lower down: it goes back to a pixel above where it was, and a
// falling player back to its own previous height.
TEST_F(BossParent, AStompWhileItRisesPutsBothBack) {
    CInstance* boss = Boss();
    At(boss)[v::stomp] = 4;
    At(boss).vspeed = -3;
    At(boss).yprevious = 103;
    CInstance* player = Player(100, 90);  // bottom row 89: under 84 + 5, above 84 + 3 + 5
    At(player).vspeed = 2;
    At(player).yprevious = 87;
    Touch(boss, player);
    EXPECT_EQ(Real(At(boss).y), 102);
    EXPECT_EQ(Real(At(player).y), 87);
    EXPECT_EQ(Var(player, v::bounces), 1);
}

// With hp 1 the first hurting stomp defeats; a boss with no defeat of its own stays, beaten and
// harmless, and leaves no orb.
TEST_F(BossParent, TheLastHitPointAndABossWithoutADefeat) {
    CInstance* boss = Boss("obj_boss_test_plain");
    At(boss)[v::hp] = 1;
    At(boss)[v::stomp] = 0;
    CInstance* player = Dropping();
    Touch(boss, player);
    EXPECT_EQ(Var(boss, v::hurtsseen), 0);
    EXPECT_EQ(Var(boss, v::hp), 0);
    EXPECT_EQ(Var(boss, v::stomp), -1);
    EXPECT_TRUE(Exists(Id(boss)));
    Touch(boss, Beside());
    EXPECT_EQ(Count(obj::obj_orb), 0);
    for (CInstance* p : All(obj::obj_playerparent)) EXPECT_EQ(Var(p, v::hurts), 0);
}

// Its end turns every line-guided saw, in view or not, into a score pop-up 8 left of its box's
// centre with a puff at that centre; without saws only the orb comes.
TEST_F(BossParent, ItsEndClearsTheSaws) {
    View(0, 0);
    const double saws[][2] = {{40, 40}, {1000, 300}};
    for (const auto& at : saws) world.Create(float(at[0]), float(at[1]), "obj_grinder_line");
    bi::instance_destroy(Id(Boss()));
    EXPECT_EQ(Count(obj::obj_grinder_line), 0);
    EXPECT_EQ(Count(obj::obj_orb), 1);
    std::vector<std::pair<double, double>> scores;
    for (CInstance* score : All(obj::obj_enemy_score)) scores.emplace_back(Real(At(score).x), Real(At(score).y));
    std::sort(scores.begin(), scores.end());
    // The saw is 32 pixels square from its origin (box columns x..x+31): the centre's half is kept;
    // the pop-up starts at the saw's own y.
    EXPECT_EQ(scores, (std::vector<std::pair<double, double>>{{(40 + 71) / 2.0 - 8, 40}, {(1000 + 1031) / 2.0 - 8, 300}}));
    EXPECT_EQ(SmokeSprites(), (std::vector<double>{kPuff, kPuff}));
    Clear({obj::obj_orb, obj::obj_enemy_score});
    bi::instance_destroy(Id(Boss()));
    EXPECT_EQ(Count(obj::obj_orb), 1);
    EXPECT_EQ(Count(obj::obj_enemy_score), 0);
}
