// Character 2: its Create and Begin Step tunings, the Step's writes by form, the extra jump two
// steps after a release, the balloon's puffs, its bounce off one-way platforms and its last puff,
// and its look (the balloon whatever the pose, the form's mask even crouching).
#include "CharacterWorld.h"
#include "richtext/Richtext_Calls.h"

#include <utility>

using namespace character_test;

namespace {
using Table = std::vector<std::pair<const txl::VariableName*, double>>;

class Bramb : public CharacterWorld {
protected:
    CInstance* Make(double x = 100, double y = 84) {
        CInstance* p = world.Create(float(x), float(y), "zer_adir");
        return p;
    }
    static void Expect(CInstance* p, const Table& table, const std::string& what) {
        for (const auto& [name, value] : table) EXPECT_EQ(Num(p, *name), value) << what << " " << name->name;
    }
    void EndStep(CInstance* p) { world.RunEvent(p, kStep, kEndStep); }
    static std::string Sprite(CInstance* p) { return SpriteName(At(p).sprite_index); }
};
}  // namespace

// The Create's values hold until the first Begin Step, which writes the tuning by the mount.
TEST_F(Bramb, CreateThenBeginStep) {
    CInstance* p = Make();
    Expect(p,
           {{&v::jumpstrength, 3.5675}, {&v::jumpstrength_spin, 4.5625}, {&v::jumpstrength_bounce, 5.725},
            {&v::trampoline_boost, 7.5}, {&v::note_boost, 6}, {&v::acc, 0.09375}, {&v::acc_turn, 0.15625},
            {&v::dec, 0.0625}, {&v::grav, 2.375}, {&v::grav_alt, 1.1875}, {&v::grav_hold, 0.1875},
            {&v::acc_swim, 0.025}, {&v::acc_turn_swim, 0.05}, {&v::dec_swim, 0.025}, {&v::grav_swim, 0.025},
            {&v::hspeed_walk, 1.55}, {&v::hspeed_run, 2.55}, {&v::hspeed_run_full, 3.35}, {&v::vspeedmax, 4},
            {&player::kChar, 2}, {&v::puff, 10}, {&v::jumptimes, 1}, {&v::jumps, 0}, {&v::jumpnow, 0},
            {&v::puffed, 0}, {&v::p_hue, 0}},
           "create");
    EXPECT_EQ(Real(At(p).alarm[5]), 1);
    const Table common = {{&v::jumpstrength_spin, 4.5625}, {&v::trampoline_boost, 7.5}, {&v::note_boost, 6},
                          {&v::acc, 0.09375}, {&v::acc_turn, 0.15625}, {&v::dec, 0.0625}, {&v::grav, 0.375},
                          {&v::grav_alt, 0.1875}, {&v::grav_hold, 0.1875}, {&v::acc_swim, 0.025},
                          {&v::acc_turn_swim, 0.05}, {&v::dec_swim, 0.025}, {&v::grav_swim, 0.025}, {&v::vspeedmax, 4}};
    const struct {
        double mount;
        Table column;
    } cases[] = {
        {1, {{&v::jumpstrength, 4.9675}, {&v::jumpstrength_bounce, 5.725}, {&v::hspeed_walk, 1.25}, {&v::hspeed_run, 2.25},
             {&v::hspeed_run_full, 3.0}}},
        {0, {{&v::jumpstrength, 3.9675}, {&v::jumpstrength_bounce, 6.725}, {&v::hspeed_walk, 1.55}, {&v::hspeed_run, 2.55},
             {&v::hspeed_run_full, 3.35}}},
        {2, {{&v::jumpstrength, 3.9675}, {&v::jumpstrength_bounce, 6.725}, {&v::hspeed_walk, 1.55}, {&v::hspeed_run, 2.55},
             {&v::hspeed_run_full, 3.35}}},
    };
    for (const auto& c : cases) {
        G[v::mount] = c.mount;
        world.RunEvent(p, kStep, kBeginStep);
        Expect(p, c.column, "mount " + std::to_string(c.mount));
        Expect(p, common, "mount " + std::to_string(c.mount));
    }
}

// After the parent's Step the form decides gravity, the bounce, the angle and the mask.
TEST_F(Bramb, StepWritesByForm) {
    CInstance* p = Make(100, -200);
    const struct {
        double powerup, grav_alt, grav_hold, bounce;
        const char* mask;
        bool turns;
    } cases[] = {{2, -1.1875, -0.1875, 3.725, "spr_bramb_balloon_mask", true},
                 {0, 1.1875, 0.1875, 5.725, "spr_mask_big", false},
                 {1, 1.1875, 0.1875, 5.725, "spr_mask_big", false},
                 {3, 1.1875, 0.1875, 5.725, "spr_mask_big", false}};
    for (const auto& c : cases) {
        G[v::powerup] = c.powerup;
        Hold({});
        At(p).image_angle = 30;
        At(p).hspeed = 1.5;
        Perform(p, kStep, 0);
        Expect(p, {{&v::grav, 2.375}, {&v::grav_alt, c.grav_alt}, {&v::grav_hold, c.grav_hold},
                   {&v::jumpstrength, 3.5675}, {&v::jumpstrength_bounce, c.bounce}},
               "form " + std::to_string(c.powerup));
        EXPECT_EQ(SpriteName(At(p).mask_index), c.mask) << c.powerup;
        EXPECT_FLOAT_EQ(Real(At(p).image_angle), c.turns ? 30 + Real(At(p).hspeed) : 0) << c.powerup;
    }
}

// In the air, a press two or more steps after a release gives the extra jump, once; one step after
// does nothing. Riding it is stronger.
TEST_F(Bramb, ExtraJumpAfterRelease) {
    const struct {
        int wait;  // steps between the release and the press
        double mount;
        bool jumps;
        double vspeed;
    } cases[] = {{1, 0, false, 0}, {2, 0, true, -3.9675}, {4, 0, true, -3.9675}, {2, 1, true, -4.9675}};
    for (const auto& c : cases) {
        Clear({obj::obj_playerparent});
        G[v::mount] = 0;
        CInstance* p = Make(100, -300);
        Next({});
        world.Step(3);  // the Create's alarm unlocks the extra jump: lock it as standing would
        At(p)[v::jumpnow] = false;
        G[v::mount] = c.mount;
        Next({kJump});
        world.Step(1);
        Next({});
        world.Step(1);  // the release
        for (int i = 1; i < c.wait; ++i) world.Step(1);
        ASSERT_EQ(Num(p, v::state), 2);
        Next({kJump});
        world.Step(1);
        EXPECT_EQ(Num(p, v::jumps), c.jumps ? 1 : 0) << c.wait;
        if (c.jumps) {
            // The frame's motion adds the held jump's gravity, 0.1875.
            EXPECT_NEAR(Real(At(p).vspeed), c.vspeed + 0.1875, 1e-5) << c.wait;
            // Once per stay in the air.
            Next({});
            world.Step(3);
            Next({kJump});
            const double before = Real(At(p).vspeed);
            world.Step(1);
            EXPECT_EQ(Num(p, v::jumps), 1);
            EXPECT_GT(Real(At(p).vspeed), before - 1);
        }
    }
}

// Standing resets the extra jump; walking does not.
TEST_F(Bramb, StandingResetsTheExtraJump) {
    for (double state : {0.0, 1.0}) {
        Clear({obj::obj_playerparent, obj::obj_solid});
        Block("obj_solid", 0, 100, 320, 16);
        CInstance* p = Make(100, 84);
        Hold({});
        world.Step(2);
        At(p)[v::jumps] = 1;
        At(p)[v::jumpnow] = true;
        if (state == 1) At(p).hspeed = 1;
        Perform(p, kStep, 0);
        ASSERT_EQ(Num(p, v::state), state);
        EXPECT_EQ(Num(p, v::jumps), state == 0 ? 0 : 1);
        EXPECT_EQ(Value(At(p)[v::jumpnow]).Truthy(), state != 0);
    }
}

// In the balloon each press lifts by 3.5675 with one puff drifting down; the tenth empties it:
// puffed, and the next balloon starts with 15.
TEST_F(Bramb, BalloonPuffs) {
    G[v::powerup] = 2;
    CInstance* p = Make(100, -300);
    Hold({});
    world.Step(1);
    for (int press = 1; press <= 10; ++press) {
        Clear({obj::obj_smoke});
        Hold({});
        Perform(p, kStep, 0);
        Hold({kJump});
        At(p).vspeed = 1;
        Perform(p, kStep, 0);
        const txl::Instance s = At(p);
        EXPECT_EQ(Effects(), std::vector<std::string>{"spr_fire_puff"}) << press;
        EXPECT_EQ(Real(At(All(obj::obj_smoke)[0]).vspeed), 2) << press;
        if (press < 10) {
            EXPECT_EQ(Num(p, v::puff), 10 - press);
            EXPECT_FALSE(Value(s[v::puffed]).Truthy());
        } else {
            EXPECT_EQ(Num(p, v::puff), 15);
            EXPECT_TRUE(Value(s[v::puffed]).Truthy());
        }
    }
    // Out of the balloon (the power change un-puffs the character to 0) no puff is the last.
    G[v::powerup] = 1;
    At(p)[v::puff] = 0;
    At(p)[v::puffed] = false;
    Hold({});
    Perform(p, kStep, 0);
    EXPECT_EQ(Num(p, v::puff), 0);
    EXPECT_FALSE(Value(At(p)[v::puffed]).Truthy());
}

// Touching a one-way platform in the balloon bounces it at 3.725 and refills 10 puffs; in the other
// forms the touch does nothing of its own.
TEST_F(Bramb, BalloonBouncesOffPlatforms) {
    for (double form : {2.0, 1.0}) {
        Clear({obj::obj_playerparent, obj::obj_semisolid});
        G[v::powerup] = form;
        CInstance* p = Make(100, 90);
        Hold({});
        At(p)[v::puff] = 3;
        At(p)[v::state] = 2;
        Block("obj_semisolid", 80, 100, 48, 16);
        Perform(p, kStep, 0);
        At(p)[v::puff] = 3;
        world.RunEvent(p, 4, obj::obj_semisolid);
        EXPECT_EQ(Num(p, v::puff), form == 2 ? 10 : 3) << form;
        if (form == 2) EXPECT_FLOAT_EQ(Real(At(p).vspeed), -3.725);
    }
}

// The balloon is the balloon whatever the pose, with its own mask; out of it the crouch keeps the
// form's mask.
TEST_F(Bramb, Look) {
    CInstance* p = Make();
    const struct {
        double powerup;
        const txl::VariableName* flag;
        double value;
        const char* sprite;  // nullptr: not the balloon
        const char* mask;
    } cases[] = {
        {2, &v::stun, 5, "spr_bramb_balloon", "spr_bramb_balloon_mask"},
        {2, &v::crouch, 1, "spr_bramb_balloon", "spr_bramb_balloon_mask"},
        {2, &v::holding, 1, "spr_bramb_balloon", "spr_bramb_balloon_mask"},
        {1, &v::crouch, 1, "spr_bramb_big_crouch", "spr_mask_big"},
        {0, &v::crouch, 1, "spr_bramb_small_crouch", "spr_mask_small"},
        {1, &v::stun, 5, "spr_bramb_big_spin", "spr_mask_big"},
    };
    for (const auto& c : cases) {
        txl::Instance s = At(p);
        s[v::stun] = 0;
        s[v::crouch] = false;
        s[v::holding] = 0;
        s[v::state] = 0;
        G[v::powerup] = c.powerup;
        s[*c.flag] = c.value;
        EndStep(p);
        EXPECT_EQ(Sprite(p), c.sprite) << c.flag->name << " " << c.powerup;
        EXPECT_EQ(SpriteName(s.mask_index), c.mask) << c.flag->name << " " << c.powerup;
    }
}

// Drawn as a balloon in its form, as large as 0.75 + a tenth of the puffs left, turned; the stun
// stars come over every pose, so the normal look has them twice.
TEST_F(Bramb, Drawing) {
    constexpr double kStunStars = 7085, kBody = 7005;
    CInstance* p = Make();
    scr::pal_swap_init_system(kPaletteShader);
    txl::Instance s = At(p);
    s.sprite_index = kBody;
    s.x = 100.4;
    s.y = 200;
    s[v::scale] = 1;
    s.image_alpha = 1;
    s.image_angle = 30;
    const struct {
        double powerup, puff, stun;
        size_t bodies, stars;
        double size;  // the balloon's, or the body's height scale
    } cases[] = {{2, 10, 0, 1, 0, 1.75}, {2, 1, 1, 1, 1, 0.85}, {1, 10, 1, 1, 2, 1}, {1, 10, 0, 1, 0, 1}};
    for (const auto& c : cases) {
        G[v::powerup] = c.powerup;
        s[v::puff] = c.puff;
        s[v::stun] = c.stun;
        richtext_test::Calls calls({{"draw_sprite_ext", nullptr}});
        world.RunEvent(p, kDraw, 0);
        std::vector<std::vector<double>> bodies;
        size_t stars = 0;
        for (const auto& args : calls.Of("draw_sprite_ext")) {
            if (args[0].Real() == kStunStars) ++stars;
            if (args[0].Real() != kBody) continue;
            std::vector<double> n;
            for (const Value& a : args) n.push_back(a.Real());
            bodies.push_back(n);
        }
        ASSERT_EQ(bodies.size(), c.bodies) << c.powerup << " " << c.puff;
        EXPECT_EQ(stars, c.stars) << c.powerup << " " << c.puff;
        if (c.powerup == 2) {
            const std::vector<double> expect = {kBody, -1, 100, 201, c.size, c.size, 30, 0xFFFFFF, 1};
            for (size_t i = 0; i < expect.size(); ++i) EXPECT_NEAR(bodies[0][i], expect[i], 1e-6) << c.puff << " " << i;
        } else {
            EXPECT_NEAR(bodies[0][5], c.size, 1e-6);
            EXPECT_EQ(bodies[0][6], 0);
        }
    }
}

// Its own hurt has no guard: it pays without control and beside a partner (the parent's would do
// nothing, or make the one hit vanish); a health-mode power change is handed whether the balloon
// ran out.
TEST_F(Bramb, HurtWithoutTheGuardHandsThePuffOver) {
    constexpr int kHurt = 10;
    G[v::powerup] = 1;
    G[v::healthmode] = 1;
    txl::SetBuiltinGlobal(v::health, 3);
    CInstance* p = Make();
    CInstance* partner = world.Create(200, 84, "obj_player_fixture");
    At(p)[v::control_enable] = false;
    At(p)[v::invulnerable] = false;
    for (const bool puffed : {true, false}) {
        Clear({obj::obj_player_transform});
        At(p)[v::puffed] = puffed;
        At(p)[v::invulnerable] = false;
        const double health = Real(txl::BuiltinGlobal(v::health));
        world.RunEvent(p, kOther, kHurt);
        ASSERT_TRUE(Alive(p));
        EXPECT_TRUE(Alive(partner));
        EXPECT_EQ(Real(txl::BuiltinGlobal(v::health)), health - 1);
        const std::vector<CInstance*> changes = All(obj::obj_player_transform);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(Value(At(changes[0])[v::puff]).Truthy(), puffed);
        EXPECT_EQ(Real(At(changes[0])[v::newpowerup]), 1);
    }
    Clear({obj::obj_player_transform});
    G[v::healthmode] = 0;
}
