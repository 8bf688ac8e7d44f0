// The windblown-particles layer effect: its struct as the constructor leaves it, the colour
// gradients, the blowers and the trails, and the engine driving it on a room whose "Ef_Blow"
// layer names it.
#include <cmath>
#include <string>

#include "WindblownWorld.h"
#include "Effect_Instance.h"

using namespace effects_test;

namespace {

constexpr double kEps = 1e-9;

class Windblown : public WindblownFixture<> {};

// ---- the struct --------------------------------------------------------------------------------

TEST_F(Windblown, ConstructorSetsDefaultsAndResetState) {
    const Value fx = NewEffect();
    txl::Instance e = txl::AsInstance(fx);
    struct Field {
        const txl::VariableName& name;
        double value;
    };
    const Field fields[] = {
        {v::param_num_particles, 100},    {v::param_particle_mass_min, 0.005}, {v::param_trail_chance, 20},
        {v::param_trail_col_enabled_2, 1}, {v::param_blower_camvec_scale, -1}, {v::param_grav_accel, 100},
        {v::air_density, 0.01},           {v::debug_force_scale, 10},          {v::time_since_last_particle, 0},
        {v::frame, 0},                    {v::num_particles, 0},               {v::trail_min_segment_length_sq, 400},
        {v::force_grid_sizex, -1},        {v::force_grid_sizey, -1},           {v::force_grid, -1},
        {v::grid_margin, 1},              {v::num_blowers, 0},                 {v::num_trails, 0},
        {v::views_maxx, 0},               {v::sprwidth, 4},                    {v::sprheight, 4},
        {v::particle_scale_compensation, 1},
    };
    for (const Field& f : fields) EXPECT_EQ(Num(e[f.name]), f.value) << f.name.name;
    EXPECT_EQ(bi::sprite_get_width(e[v::param_sprite]).Real(), 4);
    for (const txl::VariableName* empty : {&v::particles, &v::blowers, &v::trails})
        EXPECT_EQ(bi::array_length(e[*empty]).Real(), 0) << empty->name;
    EXPECT_EQ(At(e[v::param_trail_col_4], 3), 0);
    EXPECT_EQ(At(e[v::param_trail_col_alt_1], 3), 0.25);
}

// The fifteen methods, each a method value whose self is the struct; the asset's body stores the
// constructor under its name.
TEST_F(Windblown, MethodsAreBoundToTheStruct) {
    const Value fx = NewEffect();
    txl::Instance e = txl::AsInstance(fx);
    const txl::VariableName* methods[] = {&v::update_colours, &v::reset, &v::cleanup, &v::spawn_blower,
                                          &v::spawn_trail, &v::add_trail_segment, &v::update_trails,
                                          &v::draw_trails, &v::setup_particle, &v::draw_particles, &v::step,
                                          &v::room_start, &v::room_end, &v::layer_begin, &v::layer_end};
    for (const txl::VariableName* m : methods) {
        const Value method = e[*m];
        EXPECT_TRUE(bi::is_method(method).Truthy()) << m->name;
        EXPECT_TRUE(bi::method_get_self(method) == fx) << m->name;
    }
    EXPECT_TRUE(bi::is_method(G[v::_effect_windblown_particles]).Truthy());
}

// room_end resets everything but the spawn timer; a sprite that is none gives sizes of -1.
TEST_F(Windblown, ResetKeepsTheSpawnTimer) {
    const Value fx = NewEffect();
    txl::Instance e = txl::AsInstance(fx);
    e[v::frame] = 12;
    e[v::num_trails] = 3;
    e[v::time_since_last_particle] = 0.05;
    e[v::param_sprite] = -1;
    With(fx, [] { return scr::_effect_windblown_particles_room_end(); });
    EXPECT_EQ(Num(e[v::frame]), 0);
    EXPECT_EQ(Num(e[v::num_trails]), 0);
    EXPECT_EQ(Num(e[v::time_since_last_particle]), 0.05);
    EXPECT_EQ(Num(e[v::sprwidth]), -1);
    EXPECT_EQ(Num(e[v::sprheight]), -1);
}

// ---- colour gradients --------------------------------------------------------------------------

TEST_F(Windblown, GradientStopsAndLookup) {
    struct Case {
        const char* what;
        double enabled2, enabled3, age;
        double pos1;  // stop 2's position once the switches are applied
        int section;  // the stops the age falls between: section and section + 1
        double mix;   // how far from the first to the second
    };
    const Case cases[] = {
        {"age 0 is stop 1", 0, 0, 0, 1, 0, 0},
        {"both stops off, age 1 is stop 4", 0, 0, 1, 1, 0, 1},
        {"both on, 0.5 is in the second section", 1, 1, 0.5, 0.33, 1, (0.5 - 0.33) / 0.33},
        {"a switch of 0.000005 drops its stop", 0.000005, 1, 0.5, 0.66, 0, 0.5 / 0.66},
        {"a switch of 1 keeps it", 1, 0, 0.2, 0.33, 0, 0.2 / 0.33},
    };
    for (const Case& c : cases) {
        const Value fx = NewEffect();
        txl::Instance e = txl::AsInstance(fx);
        // Stops of distinct colours: red 10, 20, 30, 40 and alphas 0.1 to 0.4.
        const txl::VariableName* stops[] = {&v::param_particle_col_1, &v::param_particle_col_2, &v::param_particle_col_3,
                                            &v::param_particle_col_4};
        for (int k = 0; k < 4; ++k) {
            e[*stops[k]] = bi::array_create({4, 0});
            e[*stops[k]][0] = (10.0 * (k + 1)) / 255;
            e[*stops[k]][3] = 0.1 * (k + 1);
        }
        e[v::param_particle_col_enabled_2] = c.enabled2;
        e[v::param_particle_col_enabled_3] = c.enabled3;
        With(fx, [] { return scr::_effect_windblown_particles_update_colours(); });
        const Value cols = e[v::particle_col], alphas = e[v::particle_alpha];
        EXPECT_NEAR(At(e[v::particle_col_pos], 1), c.pos1, kEps) << c.what;
        const windblown::GradientColour got =
            windblown::GradientAt(e[v::particle_col_pos], e[v::particle_col_dist], cols, alphas, c.age);
        const int i = c.section;
        EXPECT_TRUE(got.colour == bi::merge_colour({At(cols, i), At(cols, i + 1), c.mix})) << c.what;
        EXPECT_NEAR(got.alpha.Real(), At(alphas, i) + (At(alphas, i + 1) - At(alphas, i)) * c.mix, 1e-6) << c.what;
    }
}

// Colours as numbers: each component × 255 truncated, nothing clamped; the default trail stops.
TEST_F(Windblown, GradientColoursAndDefaultTrail) {
    const Value fx = NewEffect();
    txl::Instance e = txl::AsInstance(fx);
    e[v::param_particle_col_1] = bi::array_create({4, 0});
    e[v::param_particle_col_1][0] = 1.2;
    e[v::param_particle_col_alt_1] = bi::array_create({4, 0});
    e[v::param_particle_col_alt_1][1] = 0.5;
    e[v::param_particle_col_alt_1][2] = 1;
    With(fx, [] { return scr::_effect_windblown_particles_update_colours(); });
    EXPECT_EQ(At(e[v::particle_col], 0), 306);
    EXPECT_EQ(At(e[v::particle_col_alt], 0), 127 * 256 + 255 * 65536);
    const double positions[] = {0, 0.5, 1, 1}, dists[] = {0.5, 0.5, 0}, alphas[] = {0.1, 0.1, 0, 0};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(At(e[v::trail_col_pos], k), positions[k]) << k;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(At(e[v::trail_col_dist], k), dists[k]) << k;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(At(e[v::trail_alpha], k), alphas[k]) << k;
}

// ---- blowers -----------------------------------------------------------------------------------

// One blower update of a step over the visible area (0, 0) to (320, 240), as the step runs it.
void Blow(const Value& fx, double dt) {
    Windblown::With(fx, [&] {
        windblown::UpdateBlowers(txl::AsInstance(fx), 0, 320, 0, 240, dt, 0);
        return Value();
    });
}

// A new blower starts `size` outside the edge it comes from, its draws inside their ranges.
TEST_F(Windblown, BlowersStartJustOutsideTheirEdge) {
    const Value fx = NewEffect();
    int leftwards = 0;
    for (int n = 0; n < 64; ++n) {
        txl::Instance b = txl::AsInstance(With(fx, [] { return scr::_effect_windblown_particles_spawn_blower({100, 420, 50, 290}); }));
        const double velx = Num(b[v::velx]), size = Num(b[v::size]);
        EXPECT_GE(std::fabs(velx), 320 * 0.2);
        EXPECT_LE(std::fabs(velx), 320 * 0.5);
        EXPECT_GE(size, 320 * 0.2);
        EXPECT_LE(size, 320 * 0.6);
        EXPECT_GE(Num(b[v::posy]), 50);
        EXPECT_LE(Num(b[v::posy]), 290);
        EXPECT_GE(Num(b[v::force]), 5);
        EXPECT_LE(Num(b[v::force]), 15);
        EXPECT_NEAR(Num(b[v::posx]), velx < 0 ? 420 + size : 100 - size, kEps);
        leftwards += velx < 0;
    }
    EXPECT_GT(leftwards, 0);
    EXPECT_LT(leftwards, 64);
}

// Sideways a blower leaves only past the edge it moves to; lowering the target keeps the extra
// ones until they leave; the push turns at the turning speed.
TEST_F(Windblown, BlowersLeaveOnTheSideTheyMoveTo) {
    struct Case {
        const char* what;
        double posx, velx, posy;
        bool replaced;
    };
    const Case cases[] = {
        {"moving right, behind the left edge", -200, 10, 120, false},
        {"moving right, past the right edge", 450, 10, 120, true},
        {"moving left, past the left edge", -200, -10, 120, true},
        {"moving left, beyond the right edge", 450, -10, 120, false},
        {"above the area", 160, 10, -200, true},
        {"below the area", 160, -10, 500, true},
    };
    for (const Case& c : cases) {
        const Value fx = NewEffect();
        txl::Instance e = txl::AsInstance(fx);
        e[v::param_num_blowers] = 1;
        Blow(fx, 0);
        const Value blower = bi::array_get({e[v::blowers], 0});
        txl::Instance b = txl::AsInstance(blower);
        b[v::posx] = c.posx;
        b[v::velx] = c.velx;
        b[v::posy] = c.posy;
        b[v::size] = 50;
        Blow(fx, 0);
        EXPECT_EQ(!(bi::array_get({e[v::blowers], 0}) == blower), c.replaced) << c.what;
    }
}

TEST_F(Windblown, LoweredTargetKeepsBlowersUntilTheyLeave) {
    const Value fx = NewEffect();
    txl::Instance e = txl::AsInstance(fx);
    Blow(fx, 0);
    ASSERT_EQ(Num(e[v::num_blowers]), 3);
    e[v::param_num_blowers] = 1;
    const int left[] = {0, 1, 2}, want[] = {3, 2, 1};
    for (int step = 0; step < 3; ++step) {
        if (step > 0) txl::AsInstance(bi::array_get({e[v::blowers], left[step] - 1}))[v::posy] = -1000;
        Blow(fx, 0);
        EXPECT_EQ(Num(e[v::num_blowers]), want[step]) << step;
    }
}

TEST_F(Windblown, BlowerPushTurnsAtItsSpeed) {
    const Value fx = NewEffect();
    txl::Instance e = txl::AsInstance(fx);
    e[v::param_num_blowers] = 1;
    e[v::param_blower_rot_speed_min] = 90;
    e[v::param_blower_rot_speed_max] = 90;
    e[v::param_blower_speed_min] = 0;  // stays where it starts
    e[v::param_blower_speed_max] = 0;
    Blow(fx, 0);
    txl::Instance b = txl::AsInstance(bi::array_get({e[v::blowers], 0}));
    const double rot = Num(b[v::rot]);
    Blow(fx, 1);
    EXPECT_NEAR(Num(b[v::rot]) - rot, windblown::kHalfTurn / 2, kEps);
    EXPECT_NEAR(Num(b[v::vecx]), std::sin(Num(b[v::rot])) * Num(b[v::force]), kEps);
    EXPECT_NEAR(Num(b[v::vecy]), std::cos(Num(b[v::rot])) * Num(b[v::force]), kEps);
}

// ---- trails ------------------------------------------------------------------------------------

Value SpawnTrail(const Value& fx, double lifetime, double size) {
    return Windblown::With(fx, [&] { return scr::_effect_windblown_particles_spawn_trail({lifetime, size}); });
}
void Feed(const Value& fx, const Value& trail, double x, double y) {
    Windblown::With(fx, [&] { return scr::_effect_windblown_particles_add_trail_segment({trail, x, y}); });
}

TEST_F(Windblown, TrailSlotsFollowTheLifetime) {
    struct Case {
        double lifetime;
        double steps;
        int slots;
    };
    for (const Case& c : {Case{0.1, 6, 7}, Case{0.5, 30, 31}, Case{0.11, 6.6, 8}}) {
        const Value fx = NewEffect();
        txl::Instance tr = txl::AsInstance(SpawnTrail(fx, c.lifetime, 16));
        EXPECT_NEAR(Num(tr[v::lifetime]), c.steps, 1e-6) << c.lifetime;
        EXPECT_EQ(Num(tr[v::total_num_segs]), c.slots) << c.lifetime;
        EXPECT_EQ(bi::array_length(tr[v::points]).Real(), c.slots * windblown::kPointValues) << c.lifetime;
        EXPECT_GE(Num(tr[v::halfwidth]), 16 * 0.25 * 0.5) << c.lifetime;
        EXPECT_LE(Num(tr[v::halfwidth]), 16 * 0.5) << c.lifetime;
        EXPECT_EQ(Num(txl::AsInstance(fx)[v::num_trails]), 1);
    }
}

// The normal of each new position: along the segment from the last fixed point, turned a
// quarter; on the fixed point itself, sideways.
TEST_F(Windblown, TrailNormals) {
    struct Case {
        const char* what;
        double dx, dy;
        double nx, ny;  // in halfwidths
        int points;
    };
    const Case cases[] = {
        {"5 pixels right", 5, 0, 0, 1, 2},
        {"on the fixed point", 0, 0, 1, 0, 2},
        {"30 pixels below lays a point", 0, 30, -1, 0, 3},
    };
    for (const Case& c : cases) {
        const Value fx = NewEffect();
        const Value trail = SpawnTrail(fx, 0.5, 16);
        txl::Instance tr = txl::AsInstance(trail);
        tr[v::halfwidth] = 4;
        Feed(fx, trail, 100, 100);
        EXPECT_EQ(Num(tr[v::num_segs]), 2) << c.what;
        EXPECT_EQ(Num(tr[v::head_segment]), 2) << c.what;
        EXPECT_EQ(Point(tr, 0, windblown::kPt1X), 0) << c.what;
        Feed(fx, trail, 100 + c.dx, 100 + c.dy);
        const int h = int(Num(tr[v::head_segment])) - 1;
        EXPECT_EQ(Num(tr[v::num_segs]), c.points) << c.what;
        EXPECT_NEAR(Point(tr, h, windblown::kPt2X) - (100 + c.dx), 4 * c.nx, kEps) << c.what;
        EXPECT_NEAR(Point(tr, h, windblown::kPt2Y) - (100 + c.dy), 4 * c.ny, kEps) << c.what;
        EXPECT_NEAR(Point(tr, h, windblown::kPt1Y) - (100 + c.dy), -4 * c.ny, kEps) << c.what;
        // The first fixed point takes the head's direction while only the two exist.
        if (c.points == 2) EXPECT_NEAR(Point(tr, 0, windblown::kPt2Y) - 100, 4 * c.ny, kEps) << c.what;
    }
}

// A ring of 7 slots holds six points; the next point overwrites the oldest.
TEST_F(Windblown, TrailRingWraps) {
    const Value fx = NewEffect();
    const Value trail = SpawnTrail(fx, 0.1, 16);
    txl::Instance tr = txl::AsInstance(trail);
    ASSERT_EQ(Num(tr[v::total_num_segs]), 7);
    Feed(fx, trail, 0, 0);
    struct Want {
        int head, tail, points;
    };
    const Want wants[] = {{3, 0, 3}, {4, 0, 4}, {5, 0, 5}, {6, 0, 6}, {0, 1, 6}, {1, 2, 6}};
    double y = 0;
    for (const Want& w : wants) {
        y += 30;
        Feed(fx, trail, 0, y);
        EXPECT_EQ(Num(tr[v::head_segment]), w.head) << y;
        EXPECT_EQ(Num(tr[v::tail_segment]), w.tail) << y;
        EXPECT_EQ(Num(tr[v::num_segs]), w.points) << y;
    }
}

// Rings too small to use: two slots wrap onto themselves and go at the next pass; one slot is
// refused with a message and left as it was.
TEST_F(Windblown, SmallTrailRings) {
    const Value fx = NewEffect();
    txl::Instance e = txl::AsInstance(fx);
    const Value two = SpawnTrail(fx, 1.0 / 60, 16);
    const Value one = SpawnTrail(fx, 0, 16);
    ASSERT_EQ(Num(txl::AsInstance(two)[v::total_num_segs]), 2);
    ASSERT_EQ(Num(txl::AsInstance(one)[v::total_num_segs]), 1);
    Feed(fx, two, 10, 10);
    EXPECT_EQ(Num(txl::AsInstance(two)[v::head_segment]), 0);
    EXPECT_EQ(Num(txl::AsInstance(two)[v::tail_segment]), 0);
    EXPECT_EQ(Num(txl::AsInstance(two)[v::num_segs]), 2);
    const size_t before = world.Log().size();
    Feed(fx, one, 10, 10);
    EXPECT_NE(world.Log().find("Trail has less than two segments and is unusable.", before), std::string::npos);
    EXPECT_EQ(Num(txl::AsInstance(one)[v::num_segs]), 0);
    EXPECT_EQ(Num(txl::AsInstance(one)[v::head_segment]), 0);
    EXPECT_EQ(Point(txl::AsInstance(one), 0, windblown::kStamp), 0);
    With(fx, [] { return scr::_effect_windblown_particles_update_trails(); });
    EXPECT_EQ(Num(e[v::num_trails]), 0);
}

// Lifetime 6 at frame 20: the cut-off is 14; the tail drops a point only when the next one has
// expired too, and the trail goes once its live head has.
TEST_F(Windblown, TrailUpdateDropsExpiredPoints) {
    struct Case {
        const char* what;
        double stamps[5];  // oldest first, the live head last
        int tail, points;  // after the update; points -1: the trail is gone
    };
    const Case cases[] = {
        {"10 and 12 dropped, 13 kept", {10, 12, 13, 16, 19}, 2, 3},
        {"14 has not expired: 10 stays before it", {10, 14, 15, 16, 19}, 0, 5},
        {"13 and 14: 13 goes", {12, 13, 14, 16, 19}, 1, 4},
        {"the live head expired", {8, 9, 10, 11, 13}, 0, -1},
    };
    for (const Case& c : cases) {
        const Value fx = NewEffect();
        txl::Instance e = txl::AsInstance(fx);
        const Value trail = SpawnTrail(fx, 0.1, 16);  // 6 steps, 7 slots
        txl::Instance tr = txl::AsInstance(trail);
        for (int k = 0; k < 5; ++k) tr[v::points][k * windblown::kPointValues + windblown::kStamp] = c.stamps[k];
        tr[v::tail_segment] = 0;
        tr[v::head_segment] = 5;
        tr[v::num_segs] = 5;
        e[v::frame] = 20;
        With(fx, [] { return scr::_effect_windblown_particles_update_trails(); });
        if (c.points < 0) {
            EXPECT_EQ(Num(e[v::num_trails]), 0) << c.what;
            continue;
        }
        EXPECT_EQ(Num(e[v::num_trails]), 1) << c.what;
        EXPECT_EQ(Num(tr[v::tail_segment]), c.tail) << c.what;
        EXPECT_EQ(Num(tr[v::num_segs]), c.points) << c.what;
    }
}

// ---- the engine driving it -----------------------------------------------------------------------

class WindblownRoom : public Windblown {
protected:
    static Value Layer() { return bi::layer_get_id("Ef_Blow"); }
    static Value Effect() { return txl::ValueOf(txl::Instance{FX_GetEffectHost(bi::layer_get_fx(Layer()).Raw())}); }
    static double Frame() { return Num(txl::AsInstance(Effect())[v::frame]); }
};

// The layer's stored values arrive by name: a float as a 32-bit float, a colour as four numbers,
// a sprite as its index.
TEST_F(WindblownRoom, LayerValuesArriveTyped) {
    Enter("rm_wb_blow");
    world.Step(1);
    txl::Instance e = txl::AsInstance(Effect());
    ASSERT_FALSE(e[v::param_num_particles].Get().IsUndefined());
    EXPECT_EQ(Num(e[v::param_particle_col_2_pos]), 0.33000001311302185);
    EXPECT_EQ(Num(e[v::param_num_blowers]), 2);
    EXPECT_EQ(bi::array_length(e[v::param_particle_col_alt_1]).Real(), 4);
    const double red[] = {1, 0, 0, 1};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(At(e[v::param_particle_col_alt_1], k), red[k]) << k;
    EXPECT_EQ(Num(e[v::param_sprite]), kAssetIndex("spr_1605").Real());
    EXPECT_FALSE(e[v::txAffectsSingleLayerOnly].Get().IsUndefined());
    EXPECT_EQ(Num(e[v::num_blowers]), 2);
}

// Stepped once a frame even by two layers; frozen while its effect is off; a fresh start on
// coming back to the room, the spawn timer kept.
TEST_F(WindblownRoom, EngineStepsOncePerFrameAndResetsOnReentry) {
    Enter("rm_wb_blow");
    const double start = Frame();
    world.Step(3);
    EXPECT_EQ(Frame(), start + 3);
    const Value second = bi::layer_create({-60, "Ef_Blow_2"});
    bi::layer_set_fx({second, bi::layer_get_fx(Layer())});
    world.Step(2);
    EXPECT_EQ(Frame(), start + 5);
    bi::layer_enable_fx({Layer(), false});
    bi::layer_enable_fx({second, false});
    world.Step(4);
    EXPECT_EQ(Frame(), start + 5);
    bi::layer_enable_fx({Layer(), true});
    world.Step(1);
    EXPECT_EQ(Frame(), start + 6);
    const Value fx = Effect();
    txl::AsInstance(fx)[v::time_since_last_particle] = 0.03;
    Enter("rm_wb_other");
    EXPECT_EQ(Num(txl::AsInstance(fx)[v::frame]), 0);
    EXPECT_EQ(Num(txl::AsInstance(fx)[v::num_blowers]), 0);
    EXPECT_EQ(Num(txl::AsInstance(fx)[v::time_since_last_particle]), 0.03);
    Enter("rm_wb_blow");
    EXPECT_TRUE(Effect() == fx);
    EXPECT_LE(Frame(), 1);
}

// The layer's drawing ends with layer_end only while its effect is on (here layer_end is the
// struct's own reset, so a call shows as frame 0).
TEST_F(WindblownRoom, DrawEndsTheLayerOnlyWhileItsEffectIsOn) {
    Enter("rm_wb_blow");
    txl::Instance e = txl::AsInstance(Effect());
    e[v::layer_end] = e[v::reset].Get();
    struct Case {
        bool on;
        double frame;  // after one more frame, from 7
    };
    for (const Case& c : {Case{true, 0}, Case{false, 7}, Case{true, 0}}) {
        bi::layer_enable_fx({Layer(), c.on});
        e[v::frame] = 7;
        world.Step(1);
        EXPECT_EQ(Frame(), c.frame) << c.on;
    }
}

// Switched off during a frame's Step events, the effect still ends that frame's drawing (its
// step had run), then gets no call and keeps its state.
TEST_F(WindblownRoom, SwitchedOffDuringStepStillEndsThatFrame) {
    Enter("rm_wb_blow");
    txl::Instance e = txl::AsInstance(Effect());
    e[v::layer_end] = e[v::reset].Get();  // a call of layer_end shows as frame 0
    CInstance* probe = world.Create(0, 0, "obj_fx_off_probe");
    e[v::frame] = 7;
    world.Step(1);
    EXPECT_FALSE(bi::layer_fx_is_enabled(Layer()).Truthy());
    EXPECT_EQ(Frame(), 0);
    e[v::frame] = 7;
    e[v::num_blowers] = 0;
    world.Step(2);
    EXPECT_EQ(Frame(), 7);
    EXPECT_EQ(Num(e[v::num_blowers]), 0);
    bi::instance_destroy(Id(probe));
}

}  // namespace
