// The worn cape: it follows the player, its poses run three chains of sprites (settling into rest,
// lifting into streaming, lifting into fluttering) that a change inside a chain never restarts,
// the streaming speed, the resting frame by the mount, and where it is drawn, if at all.
#include "PlayerLooks.h"
#include "PlayerPhases.h"
#include "richtext/Richtext_Calls.h"

#include <optional>
#include <vector>

using namespace player_test;
using richtext_test::Calls;

namespace {
constexpr int kCapeEndStep = 2, kCapeAnimationEnd = 7, kCapeDraw = 8;
constexpr int kClimb = 314, kSettle = 315, kFlutter = 316, kSpinFall = 317, kSpinRise = 318, kLift = 319,
              kStream = 320, kRest = 321, kElse = 7088;

class WornCape : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        G[v::powerup] = player::kCapeForm;
        G[v::mount] = 0;
        Clear({obj::obj_spinner, obj::obj_cape_fly, obj::obj_player_wallrunning, obj::obj_fendro,
               obj::obj_player_transform});
        player = Player(100, 84);
        cape = txl::Of(At(player)[v::mycape]).AsInstance();
    }
    void TearDown() override {
        Clear({obj::obj_playerparent, obj::obj_cape, obj::obj_spinner, obj::obj_cape_fly, obj::obj_player_wallrunning,
               obj::obj_fendro, obj::obj_player_transform});
        G[v::powerup] = 0;
        G[v::mount] = 0;
        PlayerWorld::TearDown();
    }
    // The cape showing sprite at frame, then its End Step at the pose.
    void Pose(double state, double sprite, double frame = 1) {
        txl::Instance c = At(cape);
        c.sprite_index = sprite;
        c.image_index = frame;
        c.image_speed = 0.7;
        c[v::state] = state;
        world.RunEvent(cape, kStep, kCapeEndStep);
    }
    double Sprite() const { return Value(At(cape).sprite_index).Real(); }
    double Frame() const { return Value(At(cape).image_index).Real(); }
    double Speed() const { return Value(At(cape).image_speed).Real(); }

    CInstance* player = nullptr;
    CInstance* cape = nullptr;
};
}  // namespace

// Made by the player: still, at frame 0, pose 0, no offset.
TEST_F(WornCape, Made) {
    EXPECT_EQ(Speed(), 0);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Num(cape, v::state), 0);
    EXPECT_EQ(Num(cape, v::yy), 0);
}

// One End Step from a sprite at frame 1, speed 0.7: the pose's chain is entered at its start from
// outside it, left alone inside it (the streaming speed aside); the spin and climb sprites are set
// outright; any other pose leaves the sprite as the character set it. Frame and speed not given
// are left as they were.
TEST_F(WornCape, PoseChains) {
    struct Case {
        double state, from;
        double sprite;
        std::optional<double> speed, frame;
    } cases[] = {
        {0, kStream, kSettle, 0.2, 0}, {0, kSettle, kSettle, 0.7, 1}, {0, kRest, kRest, 0.7, 0},
        {2, kFlutter, kSettle, 0.2, 0}, {2, kRest, kRest, 0.7, 0},    {1, kRest, kLift, 0.2, 0},
        {1, kLift, kLift, 0.7, 1},      {3, kLift, kLift, 0.7, 1},    {3, kStream, kLift, 0.2, 0},
        {3, kFlutter, kFlutter, 0.7, 1}, {4, kRest, kSpinRise, 0.5, 1}, {4, kSpinRise, kSpinRise, 0.5, 1},
        {5, kSettle, kSpinFall, 0.5, 1}, {6, kStream, kClimb, 0, 0},  {-4, kClimb, kClimb, 0.7, 1},
        {7, kElse, kElse, 0.7, 1},
    };
    for (const Case& c : cases) {
        Pose(c.state, c.from);
        EXPECT_EQ(Sprite(), c.sprite) << c.state << " from " << c.from;
        EXPECT_NEAR(Speed(), *c.speed, 1e-6) << c.state << " from " << c.from;
        EXPECT_EQ(Frame(), *c.frame) << c.state << " from " << c.from;
    }
}

// A chain's start hands over at its end to the loop of the pose held then; the settling cape
// comes to rest still at frame 0; a lift whose pose went elsewhere waits for its pose to lift again.
TEST_F(WornCape, ChainEnds) {
    struct Case {
        double state, from;
        double sprite, speed, frame;
    } cases[] = {
        {1, kLift, kStream, 0.2, 1}, {3, kLift, kFlutter, 0.2, 1}, {0, kLift, kLift, 0.7, 1},
        {0, kSettle, kRest, 0, 0},   {1, kSettle, kRest, 0, 0},    {1, kStream, kStream, 0.7, 1},
    };
    for (const Case& c : cases) {
        txl::Instance s = At(cape);
        s.sprite_index = c.from;
        s.image_index = 1;
        s.image_speed = 0.7;
        s[v::state] = c.state;
        world.RunEvent(cape, kOther, kCapeAnimationEnd);
        EXPECT_EQ(Sprite(), c.sprite) << c.state << " from " << c.from;
        EXPECT_NEAR(Speed(), c.speed, 1e-6) << c.state << " from " << c.from;
        EXPECT_EQ(Frame(), c.frame) << c.state << " from " << c.from;
    }
}

// Streaming follows the player's speed, |hspeed| × 2/15 + 0.065, and 0.15 while the player flies.
TEST_F(WornCape, StreamingSpeed) {
    struct Case {
        double hspeed, flying, speed;
    } cases[] = {{1.5, 0, 0.265}, {-3, 0, 0.465}, {0, 0, 0.065}, {3, 2, 0.15}, {3, 1, 0.15}};
    for (const Case& c : cases) {
        At(player).hspeed = c.hspeed;
        At(player)[v::flying] = c.flying;
        Pose(1, kStream);
        EXPECT_NEAR(Speed(), c.speed, 1e-6) << c.hspeed << " " << c.flying;
    }
}

// The cape keeps to the player and its facing; at rest its frame is the mount's, at once.
TEST_F(WornCape, FollowsAndRests) {
    At(player).x = 140;
    At(player).y = 50;
    At(player)[v::xscale] = -1;
    for (const double mount : {1.0, 0.0, 1.0}) {
        G[v::mount] = mount;
        Pose(0, kRest, 1 - mount);
        EXPECT_EQ(X(cape), 140);
        EXPECT_EQ(Value(At(cape).y).Real(), 50);
        EXPECT_EQ(Value(At(cape).image_xscale).Real(), -1);
        EXPECT_EQ(Frame(), mount);
    }
}

// Without a player the cape stays where it is and as it is.
TEST_F(WornCape, WithoutThePlayer) {
    At(cape).x = 30;
    At(cape).sprite_index = kStream;
    txl::Instance self{nullptr};
    TXL_WITH(Id(player)) self[v::mycape] = player::kNoone;  // so that the player leaves its cape
    Clear({obj::obj_playerparent});
    Pose(0, kStream);
    EXPECT_EQ(X(cape), 30);
    EXPECT_EQ(Sprite(), kStream);
}

// Drawn on foot at its height offset; on the mount 6 to the back and 6 or 8 up by the mount's or
// the power-up change's frame, and not at all with neither; not while the spin attack, the cape
// flight or the wall run shows it, nor below the cape form. The palette is set and reset always.
TEST_F(WornCape, Drawing) {
    scr::pal_swap_init_system(kPaletteShader);
    struct Case {
        const char* what;
        double powerup, mount, xscale;
        const char* present;  // an object in the room, or nullptr
        double frame;         // its f or riderframe
        bool drawn;
        double x, y;
    } cases[] = {
        {"on foot", 3, 0, 1, nullptr, 0, true, 101, 62 + 2},
        {"the spin attack", 3, 0, 1, "obj_spinner", 0, false, 0, 0},
        {"in flight", 3, 0, 1, "obj_cape_fly", 0, false, 0, 0},
        {"running up a wall", 3, 0, 1, "obj_player_wallrunning", 0, false, 0, 0},
        {"not the cape form", 2, 0, 1, nullptr, 0, false, 0, 0},
        {"riding, the mount's frame 1", 3, 1, 1, "obj_fendro", 1, true, 95, 61 - 6 + 2},
        {"riding, the mount's other frame", 3, 1, 1, "obj_fendro", 0, true, 95, 61 - 8 + 2},
        {"riding, facing left", 3, 1, -1, "obj_fendro", 1, true, 107, 61 - 6 + 2},
        {"riding into a change", 3, 1, 1, "obj_player_transform", 1, true, 95, 61 - 6 + 2},
        {"riding into a change, other frame", 3, 1, 1, "obj_player_transform", 0, true, 95, 61 - 8 + 2},
        {"riding nothing", 3, 1, 1, nullptr, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        G[v::powerup] = c.powerup;
        G[v::mount] = c.mount;
        At(player)[v::xscale] = c.xscale;
        if (c.present) {
            CInstance* o = world.Create(0, 0, c.present);
            At(o)[v::f] = c.frame;
            At(o)[v::riderframe] = c.frame;
        }
        txl::Instance s = At(cape);
        s.x = 100.6;
        s.y = 60.7;
        s[v::yy] = 2;
        s.sprite_index = kStream;
        s.image_xscale = c.xscale;
        s.image_alpha = 1;
        Calls calls({{"draw_sprite_ext", nullptr}, {"shader_set", nullptr}, {"shader_reset", nullptr}});
        world.RunEvent(cape, kCapeDraw, 0);
        const auto& draws = calls.Of("draw_sprite_ext");
        ASSERT_EQ(draws.size(), c.drawn ? 1u : 0u) << c.what;
        if (c.drawn) {
            const std::vector<double> expect = {kStream, -1, c.x, c.y, c.xscale, 1, 0, 0xFFFFFF, 1};
            for (size_t i = 0; i < expect.size(); ++i) EXPECT_NEAR(draws[0][i].Real(), expect[i], 1e-4) << c.what << " " << i;
        }
        EXPECT_EQ(calls.Of("shader_set").size(), 1u) << c.what;
        EXPECT_EQ(calls.Of("shader_reset").size(), 1u) << c.what;
        Clear({obj::obj_spinner, obj::obj_cape_fly, obj::obj_player_wallrunning, obj::obj_fendro,
               obj::obj_player_transform});
    }
}
