// Character 4: its tuning, its attack by form, the throwing pose in every form, the legs' run-on
// after leaving the ground and the small mask while crouching.
#include "CharacterWorld.h"

#include <utility>

using namespace character_test;

namespace {
class Pavik : public CharacterWorld {
protected:
    CInstance* Make() {
        CInstance* p = world.Create(100, 84, "obj_pavik");
        return p;
    }
    void EndStep(CInstance* p) { world.RunEvent(p, kStep, kEndStep); }
    static std::string Sprite(CInstance* p) { return SpriteName(At(p).sprite_index); }
};
}  // namespace

TEST_F(Pavik, TuningAfterCreate) {
    CInstance* p = Make();
    const std::pair<const txl::VariableName*, double> expect[] = {
        {&v::jumpstrength, 4.9675}, {&v::jumpstrength_spin, 4.5625}, {&v::jumpstrength_bounce, 5.725},
        {&v::trampoline_boost, 7.5}, {&v::note_boost, 6.0},          {&v::acc, 0.09375},
        {&v::acc_turn, 0.15625},     {&v::dec, 0.0625},              {&v::grav, 0.375},
        {&v::grav_alt, 0.1875},      {&v::grav_hold, 0.1875},        {&v::acc_swim, 0.025},
        {&v::acc_turn_swim, 0.05},   {&v::dec_swim, 0.025},          {&v::grav_swim, 0.025},
        {&v::hspeed_walk, 0.75},     {&v::hspeed_run, 3.25},         {&v::hspeed_run_full, 3.0},
        {&v::vspeedmax, 4.0},        {&v::canshoot, 1},              {&v::p_hue, 0}};
    for (const auto& [name, value] : expect) EXPECT_EQ(Num(p, *name), value) << name->name;
    EXPECT_EQ(Num(p, player::kChar), 4);
}

// The attack by form: boomerang, boomerang, ice boomerang, spin attack, and a boomerang otherwise.
TEST_F(Pavik, AttackByForm) {
    CInstance* p = Make();
    const std::pair<double, double> cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 1}};
    for (const auto& [form, canshoot] : cases) {
        G[v::powerup] = form;
        Perform(p, kStep, 0);
        EXPECT_EQ(Num(p, v::canshoot), canshoot) << form;
    }
}

// Standing after a throw shows the throwing pose in every form for as many steps as the throw
// gave, frame 0, still; then the standing pose. Walking ends it at once.
TEST_F(Pavik, ThrowingPoseInEveryForm) {
    CInstance* p = Make();
    for (double form : {0.0, 1.0, 2.0, 3.0}) {
        G[v::powerup] = form;
        At(p)[v::state] = 0;
        At(p)[v::firing] = 2;
        At(p).image_index = 3;
        EndStep(p);
        EXPECT_EQ(Sprite(p), "spr_pavik_big_shoot") << form;
        EXPECT_EQ(Real(At(p).image_index), 0) << form;
        EXPECT_EQ(Real(At(p).image_speed), 0) << form;
        EXPECT_EQ(Num(p, v::firing), 1) << form;
        EndStep(p);
        EXPECT_EQ(Num(p, v::firing), 0) << form;
        EndStep(p);
        EXPECT_EQ(Sprite(p), SpriteName(bi::asset_get_index(form == 0 ? "spr_selva_small_idle" : "spr_pavik_big_idle")))
            << form;
    }
    At(p)[v::state] = 1;
    At(p)[v::firing] = 9;
    At(p).hspeed = 0.75;
    EndStep(p);
    EXPECT_EQ(Num(p, v::firing), 0);
}

// Walking sets the run-on to three times the speed; in the air the walk goes on that many steps
// (counted down to 0), at an eighth of the speed but no less than 0.1, then the jump pose.
TEST_F(Pavik, RunOnAfterLeavingTheGround) {
    const struct {
        double hspeed;
        int walkSteps;
        double pace;
    } cases[] = {{3.25, 10, 3.25 * 0.125}, {0.75, 3, 0.1}, {0.8, 3, 0.1}};
    for (const auto& c : cases) {
        Clear({obj::obj_playerparent});
        G[v::powerup] = 1;
        CInstance* p = Make();
        txl::Instance s = At(p);
        s[v::state] = 1;
        s.hspeed = c.hspeed;
        EndStep(p);
        EXPECT_NEAR(Num(p, v::prejump_scuttle), c.hspeed * 3, 1e-5) << c.hspeed;
        s[v::state] = 2;
        s[v::jumpstyle] = false;
        s[v::run] = false;
        s.vspeed = -1;
        for (int step = 0; step < c.walkSteps; ++step) {
            EndStep(p);
            EXPECT_EQ(Sprite(p), "spr_pavik_big_walk") << c.hspeed << " " << step;
            EXPECT_FLOAT_EQ(Real(s.image_speed), c.pace) << c.hspeed;
        }
        EXPECT_EQ(Num(p, v::prejump_scuttle), 0) << c.hspeed;
        EndStep(p);
        EXPECT_EQ(Sprite(p), "spr_pavik_big_jump") << c.hspeed;
    }
}

// Crouching gives the small mask in every form; standing up gives the form's mask back.
TEST_F(Pavik, CrouchingMask) {
    CInstance* p = Make();
    for (double form : {0.0, 1.0, 2.0, 3.0}) {
        G[v::powerup] = form;
        At(p)[v::state] = 0;
        At(p)[v::crouch] = true;
        EndStep(p);
        EXPECT_EQ(SpriteName(At(p).mask_index), "spr_mask_small") << form;
        At(p)[v::crouch] = false;
        EndStep(p);
        EXPECT_EQ(SpriteName(At(p).mask_index), form == 0 ? "spr_mask_small" : "spr_mask_big") << form;
    }
}
