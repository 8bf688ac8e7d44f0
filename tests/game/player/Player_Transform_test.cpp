// The power change, step by step through the world: the forms global.powerup shows over its
// flashing, growing, shrinking and power-down, the frozen world around the double, the player
// given back, and the double's drawing.
#include "PlayerScenes.h"
#include "Effect_Instance.h"

#include <string>
#include <vector>

using namespace player_test;
using richtext_test::Calls;

namespace {
constexpr int kGrow = 7090, kShrink = 7091, kTavroRideBig = 7356, kPalTavro = 7065, kPalBramb = 7058;
constexpr int kCapeSprite = 7088;

class PlayerTransform : public PlayerScenes {
protected:
    // A power change as the items and the hurt make one.
    CInstance* Change(double from, double to, bool hurt = false, double character = 0) {
        G[v::powerup] = from;
        const Value made = scr::instance_create({0, 0, obj::obj_player_transform});
        txl::Instance t = txl::Of(made);
        t[v::oldpowerup] = from;
        t[v::newpowerup] = to;
        t[v::hurt] = hurt;
        t[player::kChar] = character;
        return t.AsInstance();
    }
    bool Running() const { return bi::instance_exists(obj::obj_player_transform).Truthy(); }
    // global.powerup after each step until the change is over, as runs of one value.
    struct Run {
        double form;
        int steps;
    };
    std::vector<Run> Forms(int limit = 400) {
        std::vector<Run> runs{{Real(G[v::powerup]), 1}};
        for (int i = 0; i < limit && Running(); ++i) {
            world.Step(1);
            const double f = Real(G[v::powerup]);
            if (f == runs.back().form) ++runs.back().steps;
            else runs.push_back({f, 1});
        }
        return runs;
    }
    static std::vector<double> Values(const std::vector<Run>& runs) {
        std::vector<double> out;
        for (const Run& r : runs) out.push_back(r.form);
        return out;
    }
};
}  // namespace

// What plays, chosen by the old and the new form: every path shows the new form first; the
// flashing ends on the new form after showing it four times, each for 6 steps and the old one
// between for 5 (the old form's turn is armed while that step's alarms are still being counted).
TEST_F(PlayerTransform, TheFormsShown) {
    struct Case {
        double from, to;
        std::vector<double> forms;
    } cases[] = {
        {0, 1, {0, 1}},          // the mushroom taken small: grows
        {0, 0, {0}},             // grows too
        {1, 0, {1, 0}},          // shrinks
        {2, 3, {2, 3, 2, 3, 2, 3, 2, 3}},
        {0, 2, {0, 2, 0, 2, 0, 2, 0, 2}},
    };
    for (const Case& c : cases) {
        Clear({obj::obj_playerparent, obj::obj_solid, obj::obj_player_transform});
        Standing();
        Change(c.from, c.to);
        const std::vector<Run> runs = Forms();
        EXPECT_FALSE(Running()) << c.from << " to " << c.to;
        EXPECT_EQ(Values(runs), c.forms) << c.from << " to " << c.to;
        for (size_t r = 1; r + 1 < runs.size(); ++r)
            EXPECT_EQ(runs[r].steps, r % 2 ? 6 : 5) << c.from << " to " << c.to << " turn " << r;
    }
}

// The grow and the shrink play the character's animation at 0.25 from frame 0, on the double.
TEST_F(PlayerTransform, GrowingAndShrinkingPlayTheirAnimation) {
    struct Case {
        double from, to, sprite;
    } cases[] = {{0, 1, kGrow}, {1, 0, kShrink}};
    for (const Case& c : cases) {
        Clear({obj::obj_playerparent, obj::obj_solid, obj::obj_player_transform});
        Standing();
        CInstance* t = Change(c.from, c.to);
        world.Step(2 + 6);
        ASSERT_TRUE(Running());
        EXPECT_EQ(Real(At(t).sprite_index), c.sprite);
        EXPECT_EQ(Real(At(t).image_speed), 0.25);
    }
}

// A hit in the cape form: big for 6 steps, then the cape form over at least 60 steps of the
// character's power-down pose while the display shakes, then big to the end.
TEST_F(PlayerTransform, TheHitHoldsThePowerDown) {
    for (double character : {0, 3}) {
        Clear({obj::obj_playerparent, obj::obj_solid, obj::obj_player_transform, obj::obj_hud});
        Standing();
        Change(3, 1, true, character);
        const std::vector<Run> runs = Forms();
        EXPECT_FALSE(Running());
        ASSERT_EQ(Values(runs), (std::vector<double>{3, 1, 3, 1})) << character;
        EXPECT_EQ(runs[1].steps, 6);
        // Armed for 60 while that step's alarms are counted: the old form holds 59 steps, and
        // the pose plays on to its next end.
        EXPECT_EQ(runs[2].steps, 59);
        EXPECT_EQ(Real(G[v::powerup]), 1);
    }
}

// The power-down starts: the character's pose at 0.25 (a character outside 0 to 4 keeps the
// double's sprite), the old form, the display shaken.
TEST_F(PlayerTransform, ThePowerDownStarts) {
    Standing();
    CInstance* hud = world.Create(0, 0, "obj_hud");
    for (double character : {0, 1, 2, 3, 4, 9}) {
        Clear({obj::obj_player_transform});
        CInstance* t = Change(3, 1, true, character);
        const double own = Real(At(t).sprite_index);
        At(hud)[v::shake] = 0;
        Alarm(t, 1);
        EXPECT_EQ(Real(At(t).sprite_index), character < 5 ? kPowerDownPose + character : own) << character;
        EXPECT_EQ(Real(At(t).image_speed), 0.25);
        EXPECT_EQ(Real(At(hud)[v::shake]), 3);
        EXPECT_EQ(AlarmOf(t, 3), 60);
        EXPECT_EQ(Real(G[v::powerup]), 3);
    }
}

// A feather in the fire form: the cape form arrives in one large puff in front of the double.
TEST_F(PlayerTransform, TheCapeArrivesInAPuff) {
    Standing(120, 84);
    Change(2, 3);
    world.Step(2);
    const std::vector<CInstance*> puffs = All(obj::obj_smoke);
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_EQ(Real(At(puffs[0]).sprite_index), kBigPuff);
    EXPECT_EQ(Real(At(puffs[0]).depth), -8);
    EXPECT_EQ(Real(At(puffs[0]).x), 120);
    world.Step(12);
    for (CInstance* s : All(obj::obj_smoke)) EXPECT_NE(Real(At(s).sprite_index), kBigPuff);
}

// The freeze: the cape flight and the spinner are gone and the display's star coins hidden at
// once, and an overlay that draws over the double until the picture is taken (one under it stays
// in the picture as it was seen); then everything stops but the display, the camera, the
// controller's kind and the live overlays; the players stay, hidden and motionless; the double
// shows; the wind layer's effect is off. Afterwards all runs again and the player has its motion
// back.
TEST_F(PlayerTransform, TheWorldFreezesAroundTheDouble) {
    CInstance* p = Standing();
    CInstance* floor = First(obj::obj_solid);
    CInstance* hud = world.Create(0, 0, "obj_hud");
    CInstance* overlay = world.Create(0, 0, "obj_effectsparent");
    At(overlay).depth = -8;
    CInstance* under = world.Create(0, 0, "obj_effectsparent");
    At(under).depth = 0;
    const Value wind = bi::layer_create({-50, "Ef_Blow"});
    bi::layer_enable_fx({wind, true});
    txl::Instance s = At(p);
    s.hspeed = 1.5;
    At(hud)[v::starcoin_show] = true;
    world.Create(100, 84, "obj_cape_fly");
    world.Create(100, 84, "obj_spinner");
    CInstance* t = Change(2, 3);
    EXPECT_EQ(All(obj::obj_cape_fly).size(), 0u);
    EXPECT_EQ(All(obj::obj_spinner).size(), 0u);
    EXPECT_FALSE(Value(At(hud)[v::starcoin_show]).Truthy());
    EXPECT_FALSE(Value(s.visible).Truthy());
    EXPECT_FALSE(Value(At(t).visible).Truthy());
    EXPECT_FALSE(Value(At(overlay).visible).Truthy());
    EXPECT_TRUE(Value(At(under).visible).Truthy());
    world.Step(1);
    EXPECT_FALSE(Alive(floor));
    EXPECT_TRUE(Alive(hud));
    for (CInstance* live : {overlay, under}) {
        EXPECT_TRUE(Alive(live));
        EXPECT_TRUE(Value(At(live).visible).Truthy());
    }
    EXPECT_TRUE(bi::instance_exists(obj::obj_camera).Truthy());
    ASSERT_TRUE(Alive(p));
    EXPECT_FALSE(Value(s.visible).Truthy());
    EXPECT_FALSE(Value(s[v::gravity_enable]).Truthy());
    EXPECT_EQ(Real(s.hspeed), 0);
    EXPECT_EQ(Real(s[v::hspd_s]), 1.5);
    EXPECT_TRUE(Value(At(t).visible).Truthy());
    EXPECT_FALSE(bi::layer_fx_is_enabled(wind).Truthy());
    for (CInstance* cape : All(obj::obj_cape)) EXPECT_EQ(Real(At(cape).image_alpha), 0);
    Forms();
    EXPECT_TRUE(Alive(floor));
    EXPECT_TRUE(Value(s.visible).Truthy());
    EXPECT_TRUE(Value(s[v::gravity_enable]).Truthy());
    EXPECT_GT(Real(s.hspeed), 0);  // moving again (its own Step has run since)
    EXPECT_EQ(Real(s[v::hspd_s]), 0);
    EXPECT_TRUE(bi::layer_fx_is_enabled(wind).Truthy());
    for (CInstance* cape : All(obj::obj_cape)) EXPECT_EQ(Real(At(cape).image_alpha), 1);
}

// The wind effect on the "Ef_Blow" layer stands still while the world is frozen and goes on after.
TEST_F(PlayerTransform, TheWindStandsStillWhileFrozen) {
    Standing();
    const Value wind = bi::layer_create({-50, "Ef_Blow"});
    bi::layer_set_fx({wind, bi::fx_create("_effect_windblown_particles")});
    const auto windFrame = [&] { return Real(txl::Instance{FX_GetEffectHost(bi::layer_get_fx(wind).Raw())}[v::frame]); };
    world.Step(2);
    EXPECT_EQ(windFrame(), 2);
    Change(2, 3);
    world.Step(1);
    const double frozen = windFrame();
    world.Step(4);
    ASSERT_TRUE(Running());
    EXPECT_EQ(windFrame(), frozen);
    Forms();
    const double resumed = windFrame();
    world.Step(3);
    EXPECT_EQ(windFrame(), resumed + 3);
    bi::layer_destroy(wind);
}

// The player given back: the flashing puts it on the double, an animation leaves it where it is
// and hands the camera back; a running invulnerability starts its 90 steps again.
TEST_F(PlayerTransform, ThePlayerIsGivenBack) {
    struct Case {
        double from, to;
        bool animation, invulnerable;
    } cases[] = {{2, 3, false, true}, {2, 3, false, false}, {0, 1, true, true}, {0, 1, true, false}};
    for (const Case& c : cases) {
        Clear({obj::obj_playerparent, obj::obj_solid, obj::obj_player_transform});
        CInstance* p = Standing(100, 84);
        txl::Instance s = At(p);
        s.alarm[0] = c.invulnerable ? 80 : -1;
        Change(c.from, c.to);
        world.Step(1);
        s.x = 150;  // moved while frozen
        for (CInstance* camera : All(obj::obj_camera)) At(camera)[v::follow] = player::kNoone;
        Forms();
        ASSERT_FALSE(Running());
        EXPECT_EQ(Real(s.x), c.animation ? 150 : 100) << c.from << " " << c.invulnerable;
        // 90 as given back; an animation ends before that step's alarms count it down once.
        if (c.invulnerable) EXPECT_NEAR(AlarmOf(p, 0), 90, 1) << c.from;
        else EXPECT_EQ(AlarmOf(p, 0), -1) << c.from;
        for (CInstance* camera : All(obj::obj_camera))
            EXPECT_EQ(Real(At(camera)[v::follow]), c.animation ? Real(Id(p)) : player::kNoone);
    }
}

// A puffed bramb ending an animation is put on the double and un-puffed, with every bramb.
TEST_F(PlayerTransform, APuffedBrambIsPutBack) {
    Block("obj_solid", 0, 100, 320, 16);
    // The bramb's own tuning is not built yet: it moves as the fixture does.
    CInstance* tuned = Player(0, 0);
    CInstance* b = world.Create(100, 84, "zer_adir");
    txl::Instance s = At(b);
    for (const txl::VariableName* name : {&v::jumpstrength, &v::jumpstrength_spin, &v::jumpstrength_bounce, &v::acc, &v::acc_turn,
                                          &v::dec, &v::grav, &v::grav_alt, &v::grav_hold, &v::acc_swim, &v::dec_swim,
                                          &v::grav_swim, &v::hspeed_walk, &v::hspeed_run, &v::hspeed_run_full, &v::vspeedmax,
                                          &v::trampoline_boost, &v::note_boost, &v::wallkick})
        s[*name] = At(tuned)[*name];
    s.sprite_index = At(tuned).sprite_index;
    bi::instance_destroy(Id(tuned));
    s[player::kChar] = 2;
    s[v::puff] = true;
    s[v::puffed] = true;
    Change(0, 1, false, 2);
    world.Step(1);
    s.x = 140;
    Forms();
    ASSERT_FALSE(Running());
    EXPECT_EQ(Real(s.x), 100);
    EXPECT_FALSE(Value(s[v::puff]).Truthy());
    EXPECT_FALSE(Value(s[v::puffed]).Truthy());
}

// Made with no player, the change still runs to its end and wakes the world again.
TEST_F(PlayerTransform, WithoutAPlayerItStillEnds) {
    struct Case {
        double from, to;
        bool hurt;
    } cases[] = {{2, 3, false}, {3, 1, true}, {0, 1, false}};
    for (const Case& c : cases) {
        Clear({obj::obj_playerparent, obj::obj_solid, obj::obj_player_transform, obj::obj_cape});
        CInstance* floor = Block("obj_solid", 0, 100, 320, 16);
        CInstance* t = Change(c.from, c.to, c.hurt);
        EXPECT_EQ(Real(At(t).x), 0);
        Forms();
        EXPECT_FALSE(Running()) << c.from << " to " << c.to;
        EXPECT_TRUE(Alive(floor));
        EXPECT_EQ(Real(G[v::powerup]), c.to);
    }
}

namespace {
class TransformDrawing : public PlayerTransform {
protected:
    void SetUp() override {
        PlayerTransform::SetUp();
        t = Change(1, 1);
        txl::Instance d = At(t);
        d.x = 100.4;
        d.y = 50.6;
        d.image_xscale = -1;
        d.sprite_index = kPowerDownPose;
        d.image_index = 2;
        d[v::capesprite] = kCapeSprite;
        d[v::capeframe] = 1;
    }
    Calls Watch() {
        return Calls({{"draw_sprite_ext", nullptr}, {"draw_sprite", nullptr}, {"gpu_set_blendenable", nullptr},
                      {"shader_reset", nullptr}});
    }
    CInstance* t = nullptr;
};
}  // namespace

// The cape only in the cape form, in front of the double; the double on foot at its rounded
// place one lower, riding 6 pixels behind the way it faces at the rider's height, as the riding
// pose at the mount's frame while flashing; the shader reset at the end of every draw.
TEST_F(TransformDrawing, TheDoubleAndItsCape) {
    struct Case {
        double mount, powerup, speed, riderframe;
        std::vector<double> cape;    // sprite, frame, x, y; empty: none
        std::vector<double> double_; // sprite, frame, x, y
    } cases[] = {
        {0, 1, 0, 0, {}, {kPowerDownPose, 2, 100, 52}},
        {0, 3, 0, 0, {kCapeSprite, 1, 100, 52}, {kPowerDownPose, 2, 100, 52}},
        {1, 1, 0, 2, {}, {kTavroRideBig, 2, 106, 47}},
        {1, 1, 0.25, 2, {}, {kPowerDownPose, -1, 106, 47}},
        {1, 3, 0.25, 0, {kCapeSprite, 1, 106, 43}, {kPowerDownPose, -1, 106, 47}},
        {1, 3, 0.25, 1, {kCapeSprite, 1, 106, 45}, {kPowerDownPose, -1, 106, 47}},
    };
    for (const Case& c : cases) {
        G[v::mount] = c.mount;
        G[v::powerup] = c.powerup;
        txl::Instance d = At(t);
        d.image_speed = c.speed;
        d[v::riderframe] = c.riderframe;
        d[v::m_ypos] = 3;
        Calls calls = Watch();
        world.RunEvent(t, kDrawEvent, 0);
        const auto draws = calls.Of("draw_sprite_ext");
        ASSERT_EQ(draws.size(), c.cape.empty() ? 1u : 2u) << c.mount << " " << c.powerup;
        const auto expect = [&](const std::vector<Value>& got, const std::vector<double>& want) {
            for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i].Real(), want[i]) << c.mount << " " << c.powerup << " " << i;
            EXPECT_EQ(got[4].Real(), -1);  // facing
        };
        if (!c.cape.empty()) expect(draws[0], c.cape);
        expect(draws.back(), c.double_);
        EXPECT_TRUE(calls.Of("gpu_set_blendenable").empty());  // no picture yet: blending untouched
        EXPECT_EQ(calls.Of("shader_reset").size(), 1u);
    }
}

// The palette is that of the change's character: the hurt player's own, the hero's for an item.
TEST_F(TransformDrawing, ThePaletteIsTheCharacters) {
    for (double character : {0, 2}) {
        At(t)[player::kChar] = character;
        world.RunEvent(t, kDrawEvent, 0);
        EXPECT_EQ(Real(At(t)[v::pal]), character == 0 ? kPalTavro : kPalBramb);
    }
}

// The frozen picture goes first, unblended, at the view's corner.
TEST_F(TransformDrawing, TheFrozenPictureIsDrawnUnblended) {
    const Value back = bi::sprite_duplicate(kPowerDownPose);
    At(t)[v::back] = back;
    Calls calls = Watch();
    world.RunEvent(t, kDrawEvent, 0);
    ASSERT_EQ(calls.log.size() >= 4, true);
    EXPECT_EQ(calls.log[0].name, "gpu_set_blendenable");
    EXPECT_FALSE(calls.log[0].args[0].Truthy());
    EXPECT_EQ(calls.log[1].name, "draw_sprite");
    EXPECT_EQ(calls.log[1].args[0].Real(), back.Real());
    EXPECT_EQ(calls.log[1].args[2].Real(), Real(scr::__view_get({0, 0})));
    EXPECT_EQ(calls.log[2].name, "gpu_set_blendenable");
    EXPECT_TRUE(calls.log[2].args[0].Truthy());
    bi::sprite_delete(back);
}
