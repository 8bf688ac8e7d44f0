// The pipe cloud rider: the peek rise, the looks both ways, the full rise strictly past its height,
// the throw towards the first player, the sink and the wait; the stomped remains behind the pipe.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
constexpr double kPipeRiderSprite = 652, kPipeThrowSound = 61, kPipeRest = 200;

class PipeCloudRider : public EnemiesWorld {
protected:
    CInstance* Rider(double x = 100) { return world.Create(float(x), float(kPipeRest), "obj_pipenimbok"); }
    void TearDown() override {
        Clear({obj::obj_spiny_thrown, obj::obj_enemy_stomped});
        EnemiesWorld::TearDown();
    }
};
}  // namespace

// One cycle as play runs it, with the player off to the right: 23 steps up to 11, 160 peeking with
// a turn every 40 (the last turn falls on the peek's end), up to 16 strictly past it, facing the
// player, the throw, the throwing frame held, 32 steps sinking, 90 hidden, then the peek rise again.
// The runner counts an alarm in the step an earlier alarm set it, so the throw, the sink, the
// hiding and the next cycle each come a step sooner than their counts alone say.
TEST_F(PipeCloudRider, OneCycleFromThePipeAndBack) {
    struct Sample {
        int frame;
        double up, ready, xscale, frameShown, eggs;
    } samples[] = {{1, 0.5, 3, 1, 0, 0},    {22, 11, 3, 1, 0, 0},     {23, 11, 0, 1, 0, 0},   {62, 11, 0, 1, 0, 0},
                   {63, 11, 0, -1, 0, 0},   {103, 11, 0, 1, 0, 0},    {143, 11, 0, -1, 0, 0}, {182, 11, 0, -1, 0, 0},
                   {183, 11.5, 1, 1, 0, 0}, {192, 16, 1, 1, 0, 0},    {193, 16, 2, 1, 0, 0},  {305, 16, 2, 1, 0, 0},
                   {306, 16, 2, 1, 1, 1},   {364, 16, 2, 1, 1, 0},    {365, 15.5, 2, 1, 0, 0}, {395, 0.5, 2, 1, 0, 0},
                   {396, 0, 2, 1, 0, 0},    {484, 0, 2, 1, 0, 0},     {485, 0.5, 3, 1, 0, 0}};
    Player(300);
    CInstance* rider = Rider();
    int frame = 0;
    for (const Sample& s : samples) {
        world.Step(s.frame - frame);
        frame = s.frame;
        EXPECT_EQ(kPipeRest - Real(At(rider).y), s.up) << "frame " << frame;
        EXPECT_EQ(Var(rider, v::ready), s.ready) << "frame " << frame;
        EXPECT_EQ(Var(rider, v::xscale), s.xscale) << "frame " << frame;
        EXPECT_EQ(Real(At(rider).image_index), s.frameShown) << "frame " << frame;
        EXPECT_EQ(Count(obj::obj_spiny_thrown), s.eggs) << "frame " << frame;
        Clear({obj::obj_spiny_thrown});
    }
    EXPECT_EQ(Real(At(rider).depth), 10);
}

// Each rise stops only strictly past its height: exactly there it goes on one more step.
TEST_F(PipeCloudRider, TheRisesStopStrictlyPastTheirHeight) {
    struct Case {
        double ready, height, next;
    } cases[] = {{3, 11, 0}, {1, 16, 2}};
    for (const Case& c : cases) {
        CInstance* rider = Rider();
        At(rider)[v::ready] = c.ready;
        At(rider).y = kPipeRest - c.height + 0.5;
        Perform(rider, kStep, 0);
        EXPECT_EQ(Real(At(rider).y), kPipeRest - c.height);
        EXPECT_EQ(Var(rider, v::ready), c.ready);
        Perform(rider, kStep, 0);
        EXPECT_EQ(Real(At(rider).y), kPipeRest - c.height);
        EXPECT_EQ(Var(rider, v::ready), c.next);
        ClearAll();
    }
}

// The egg starts 24 over the rider at -3 up and 1.5 across towards the first player, right when
// level with the egg, left with none; the sound restarts.
TEST_F(PipeCloudRider, TheEggGoesTowardsTheFirstPlayer) {
    for (const Towards& t : kTowardsFirstPlayer) {
        CInstance* rider = Rider(100);
        At(rider).y = kPipeRest - 16;
        if (t.player) Player(100 + t.offset);
        Sounds sounds;
        Perform(rider, kAlarm, 2);
        Perform(rider, kAlarm, 2);
        EXPECT_EQ(sounds.Of(kPipeThrowSound), 2);
        EXPECT_EQ(Real(At(rider).image_index), 1);
        EXPECT_EQ(Real(At(rider).alarm[3]), 60);
        ASSERT_EQ(Count(obj::obj_spiny_thrown), 2);
        for (CInstance* egg : All(obj::obj_spiny_thrown)) {
            EXPECT_EQ(Real(At(egg).x), 100);
            EXPECT_EQ(Real(At(egg).y), kPipeRest - 16 - 24);
            EXPECT_EQ(Real(At(egg).vspeed), -3);
            EXPECT_EQ(Real(At(egg).hspeed), 1.5 * t.dir) << t.player << " " << t.offset;
        }
        ClearAll();
        Clear({obj::obj_spiny_thrown});
    }
}

// Stomped, the remains sit at the middle of its box with its sprite and facing, 10 deep.
TEST_F(PipeCloudRider, TheStompedRemainsStayBehindThePipe) {
    for (double xscale : {1.0, -1.0}) {
        CInstance* rider = Rider(100);
        At(rider).y = 190.5;
        At(rider)[v::xscale] = xscale;
        const Value id = Id(rider);
        const double left = Real(At(rider).bbox_left), right = Real(At(rider).bbox_right);
        const double top = Real(At(rider).bbox_top), bottom = Real(At(rider).bbox_bottom);
        Perform(rider, kOther, kStomped);
        EXPECT_FALSE(Exists(id));
        ASSERT_EQ(Count(obj::obj_enemy_stomped), 1);
        CInstance* body = All(obj::obj_enemy_stomped)[0];
        EXPECT_EQ(Real(At(body).x), bi::round(left + right).Real() / 2);
        EXPECT_EQ(Real(At(body).y), bi::round(top + bottom).Real() / 2);
        EXPECT_EQ(Real(At(body).sprite_index), kPipeRiderSprite);
        EXPECT_EQ(Real(At(body).image_xscale), xscale);
        EXPECT_EQ(Real(At(body).depth), 10);
        ClearAll();
        Clear({obj::obj_enemy_stomped});
    }
}
