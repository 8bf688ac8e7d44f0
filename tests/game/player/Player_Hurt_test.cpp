// The player's hurt: what a hit costs, by the first of the partner, the mount, the cape flight,
// the form and the health that applies, and the display and the invulnerability around it.
#include "PlayerScenes.h"

using namespace player_test;

namespace {
class PlayerHurt : public PlayerScenes {};
}  // namespace

// Without control a hit does nothing at all: no display, no partner vanishing, no cost.
TEST_F(PlayerHurt, WithoutControlNothingHappens) {
    for (bool partner : {false, true}) {
        Clear({obj::obj_playerparent, obj::obj_hud});
        CInstance* p = Standing();
        if (partner) Player(160, 84);
        CInstance* hud = world.Create(0, 0, "obj_hud");
        At(hud)[v::show] = false;
        At(hud).alarm[2] = -1;
        G[v::powerup] = 0;
        At(p)[v::control_enable] = false;
        HurtEvent(p);
        EXPECT_TRUE(Alive(p)) << partner;
        EXPECT_FALSE(Value(At(hud)[v::show]).Truthy());
        EXPECT_EQ(AlarmOf(hud, 2), -1);
        EXPECT_EQ(All(obj::obj_player_dead).size(), 0u);
        EXPECT_FALSE(Value(At(p)[v::invulnerable]).Truthy());
    }
}

// With a partner in the room the one hit vanishes in a puff, even invulnerable, and the other
// takes over: control, gravity, the normal mode, the character and the camera; nothing else.
TEST_F(PlayerHurt, WithAPartnerTheHitOneVanishes) {
    for (bool invulnerable : {false, true}) {
        Clear({obj::obj_playerparent, obj::obj_smoke, obj::obj_camera});
        CInstance* hit = Standing(100, 84);
        CInstance* partner = Player(200, 84);
        At(partner)[player::kChar] = 3;
        At(partner)[v::control_enable] = false;
        At(partner)[v::gravity_enable] = false;
        At(partner)[v::mode] = 0;
        At(hit)[v::invulnerable] = invulnerable;
        CInstance* camera = First(obj::obj_camera);
        ASSERT_NE(camera, nullptr);
        G[v::powerup] = 2;
        HurtEvent(hit);
        EXPECT_FALSE(Alive(hit)) << invulnerable;
        ASSERT_TRUE(Alive(partner));
        EXPECT_TRUE(Value(At(partner)[v::control_enable]).Truthy());
        EXPECT_TRUE(Value(At(partner)[v::gravity_enable]).Truthy());
        EXPECT_EQ(Num(partner, v::mode), 2);
        EXPECT_EQ(Real(G[v::player]), 3);
        for (CInstance* c : All(obj::obj_camera)) EXPECT_EQ(Real(At(c)[v::follow]), Real(Id(partner)));
        const std::vector<CInstance*> smoke = All(obj::obj_smoke);
        ASSERT_EQ(smoke.size(), 1u);
        EXPECT_EQ(Real(At(smoke[0]).sprite_index), kPuff);
        EXPECT_EQ(Real(At(smoke[0]).x), 100);
        EXPECT_EQ(Real(G[v::powerup]), 2);
        EXPECT_FALSE(Value(At(partner)[v::invulnerable]).Truthy());
        EXPECT_EQ(All(obj::obj_player_transform).size(), 0u);
    }
}

// The display shows for 240 steps on every hit while there is health, invulnerable too; an
// invulnerable player pays nothing.
TEST_F(PlayerHurt, TheDisplayShowsAndInvulnerabilityAbsorbs) {
    struct Case {
        double health;
        bool invulnerable, shows;
    } cases[] = {{3, false, true}, {3, true, true}, {0, true, false}};
    for (const Case& c : cases) {
        Clear({obj::obj_playerparent, obj::obj_hud, obj::obj_player_transform});
        CInstance* p = Standing();
        CInstance* hud = world.Create(0, 0, "obj_hud");
        At(hud)[v::show] = false;
        At(hud).alarm[2] = -1;
        txl::SetBuiltinGlobal(v::health, c.health);
        G[v::powerup] = 1;
        At(p)[v::invulnerable] = c.invulnerable;
        HurtEvent(p);
        EXPECT_EQ(Value(At(hud)[v::show]).Truthy(), c.shows) << c.health;
        EXPECT_EQ(AlarmOf(hud, 2), c.shows ? 240 : -1);
        if (c.invulnerable) {
            EXPECT_EQ(Real(txl::BuiltinGlobal(v::health)), c.health);
            EXPECT_EQ(All(obj::obj_player_transform).size(), 0u);
            EXPECT_EQ(AlarmOf(p, 0), -1);
        }
    }
}

// What a hit costs, the first that applies: the mount, the cape flight, the fire or cape form
// (to big), a point of health while big, the life; then 90 invulnerable, flickering steps.
TEST_F(PlayerHurt, TheFirstThatAppliesPays) {
    enum Cost { kMount, kFlight, kToBig, kPoint, kNone, kDies };
    struct Case {
        double mount, powerup, health;
        bool flight, healthmode;
        Cost cost;
    } cases[] = {
        {1, 2, 3, true, true, kMount},    {1, 0, 3, false, true, kMount}, {0, 3, 3, true, true, kFlight},
        {0, 2, 1, false, true, kToBig},   {0, 3, 4, false, true, kToBig}, {0, 1, 3, false, true, kPoint},
        {0, 1, 1, false, true, kDies},    {0, 1, 1, false, false, kNone}, {0, 0, 4, false, true, kDies},
        {0, 0.5, 4, false, true, kNone},
    };
    for (const Case& c : cases) {
        Clear({obj::obj_playerparent, obj::obj_fendro, obj::obj_cape_fly, obj::obj_player_transform, obj::obj_player_dead});
        CInstance* p = Standing();
        txl::Instance s = At(p);
        s[v::xscale] = -1;
        s[v::holding] = 99;
        s[player::kChar] = 0;
        s.depth = -5;
        CInstance* mount = world.Create(100, 100, "obj_fendro");
        At(mount)[v::state] = 0;
        if (c.flight) world.Create(100, 84, "obj_cape_fly");
        G[v::mount] = c.mount;
        G[v::powerup] = c.powerup;
        G[v::healthmode] = c.healthmode;
        G[v::hits] = 0;
        txl::SetBuiltinGlobal(v::health, c.health);
        HurtEvent(p);
        const std::string at = std::to_string(c.mount) + " " + std::to_string(c.powerup).substr(0, 3) + " " + std::to_string(c.health);
        const bool dies = c.cost == kDies;
        EXPECT_EQ(Alive(p), !dies) << at;
        const std::vector<CInstance*> dead = All(obj::obj_player_dead);
        ASSERT_EQ(dead.size(), dies ? 1u : 0u) << at;
        const std::vector<CInstance*> transforms = All(obj::obj_player_transform);
        const bool changes = c.cost == kToBig || c.cost == kPoint;
        ASSERT_EQ(transforms.size(), changes ? 1u : 0u) << at;
        if (changes) {
            txl::Instance t = At(transforms[0]);
            EXPECT_TRUE(Value(t[v::hurt]).Truthy());
            EXPECT_EQ(Real(t[v::oldpowerup]), c.powerup);
            EXPECT_EQ(Real(t[v::newpowerup]), 1);
            EXPECT_EQ(Real(s[v::_transform]), Real(Id(transforms[0])));
        }
        EXPECT_EQ(Real(G[v::hits]), changes ? 1 : 0) << at;
        if (dies) {
            EXPECT_EQ(Real(At(dead[0]).x), 100);
            if (c.powerup == 1) EXPECT_EQ(Real(At(dead[0])[player::kChar]), 0);  // the big one's is given its character
            continue;
        }
        EXPECT_EQ(Real(txl::BuiltinGlobal(v::health)), c.cost == kPoint ? c.health - 1 : c.health) << at;
        EXPECT_EQ(Real(G[v::powerup]), c.powerup) << at;  // the change itself is the sequence's
        EXPECT_EQ(Real(G[v::mount]), 0) << at;
        EXPECT_EQ(All(obj::obj_cape_fly).size(), c.flight && c.cost != kFlight ? 1u : 0u) << at;
        if (c.cost == kMount) {
            txl::Instance m = At(mount);
            EXPECT_EQ(Real(m[v::state]), 2);
            EXPECT_EQ(Real(m[v::xscale]), -1);
            EXPECT_EQ(Real(m.hspeed), -2);
            EXPECT_EQ(Real(m[v::rideme]), 0);
            EXPECT_EQ(AlarmOf(mount, 0), 16);
            EXPECT_EQ(Real(s.vspeed), -4);
            EXPECT_EQ(Real(s[v::holding]), 0);
        } else {
            EXPECT_EQ(Real(s[v::holding]), 99) << at;
        }
        if (c.cost == kFlight) EXPECT_EQ(Real(s[v::jumpstyle]), 1);
        EXPECT_TRUE(Value(s[v::invulnerable]).Truthy()) << at;
        EXPECT_EQ(AlarmOf(p, 0), 90);
        EXPECT_EQ(AlarmOf(p, 1), 1);
    }
}

// Big with three points: two hits leave one point and the player big, the third kills, and the
// power change under way is ended for the death.
TEST_F(PlayerHurt, HealthRunsOutBig) {
    CInstance* p = Standing();
    G[v::powerup] = 1;
    txl::SetBuiltinGlobal(v::health, 3);
    for (double left : {2, 1}) {
        At(p)[v::invulnerable] = false;
        HurtEvent(p);
        ASSERT_TRUE(Alive(p));
        EXPECT_EQ(Real(txl::BuiltinGlobal(v::health)), left);
        EXPECT_EQ(Real(G[v::powerup]), 1);
    }
    EXPECT_EQ(Real(G[v::hits]), 2);
    ASSERT_FALSE(All(obj::obj_player_transform).empty());
    At(p)[v::invulnerable] = false;
    HurtEvent(p);
    EXPECT_FALSE(Alive(p));
    EXPECT_EQ(All(obj::obj_player_transform).size(), 0u);
    EXPECT_EQ(All(obj::obj_player_dead).size(), 1u);
}
