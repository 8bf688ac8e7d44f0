// The windblown particles' spawning and simulation step: the particle record's draws, the timed
// and all-at-once spawning, the particle passes, the force grid that follows the view, and the
// steps the effect skips because their numbers would divide by zero.
#include <cmath>
#include <vector>

#include "WindblownWorld.h"

using namespace effects_test;

namespace {

using WindblownStep = WindblownFixture<>;

// An effect whose particles stand still where they are put: no wind, blowers, gravity or drag,
// no speeds, no trails.
Value StillEffect() {
    const Value fx = WindblownStep::NewEffect();
    txl::Instance e = txl::AsInstance(fx);
    for (const txl::VariableName* zero :
         {&v::param_wind_vector_x, &v::param_wind_vector_y, &v::param_num_blowers, &v::param_grav_accel,
          &v::param_dragcoeff, &v::param_trail_chance, &v::param_particle_initial_velocity_range_x_min,
          &v::param_particle_initial_velocity_range_x_max, &v::param_particle_initial_velocity_range_y_min,
          &v::param_particle_initial_velocity_range_y_max})
        e[*zero] = 0;
    return fx;
}

// ---- the particle record -----------------------------------------------------------------------

// Eight regions of a 30 x 30 square around a 10 x 10 centre at (15, 15).
struct Regions {
    Value x0 = bi::array_create(8), x1 = bi::array_create(8), y0 = bi::array_create(8), y1 = bi::array_create(8);
    Value weights = bi::array_create({8, 0});
    Regions() {
        const int cols[8] = {0, 1, 2, 0, 2, 0, 1, 2}, rows[8] = {0, 0, 0, 1, 1, 2, 2, 2};
        for (int r = 0; r < 8; ++r) {
            bi::array_set({x0, r, cols[r] * 10});
            bi::array_set({x1, r, cols[r] * 10 + 10});
            bi::array_set({y0, r, rows[r] * 10});
            bi::array_set({y1, r, rows[r] * 10 + 10});
        }
    }
};

TEST_F(WindblownStep, SetupParticleDrawsInOrder) {
    const Value oneFrame = SpriteOf(8, 8, std::vector<uint32_t>(64, Rgba(255, 255, 255)));
    struct Case {
        const char* what;
        bool spawnAll;
        int region;          // the region given all the weight, -1 for none at all
        double velocity[2];  // the range of both speeds
        double mass[2], chance;
        bool mirrored;       // placed in region 7 from region 0
    };
    const Case cases[] = {
        {"spawn-all over the rectangle", true, -1, {-100, 100}, {0.005, 0.01}, 20, false},
        {"region 0 moving away mirrors into region 7", false, 0, {-100, -90}, {0.005, 0.01}, 0, true},
        {"region 0 moving towards the view stays", false, 0, {90, 100}, {0.005, 0.01}, 0, false},
        {"no weight at all stops at region 7", false, -1, {-100, -90}, {0, 0}, 0, false},
        {"chance 100 always trails", false, 4, {-100, -90}, {0.005, 0.01}, 100, false},
    };
    for (const Case& c : cases) {
        const Value fx = NewEffect();
        txl::Instance e = txl::AsInstance(fx);
        e[v::param_sprite] = oneFrame;
        e[v::param_particle_col_alt_1] = bi::array_create({4, 0});
        e[v::param_particle_mass_min] = c.mass[0];
        e[v::param_particle_mass_max] = c.mass[1];
        e[v::param_trail_chance] = c.chance;
        for (const txl::VariableName* range :
             {&v::param_particle_initial_velocity_range_x_min, &v::param_particle_initial_velocity_range_y_min})
            e[*range] = c.velocity[0];
        for (const txl::VariableName* range :
             {&v::param_particle_initial_velocity_range_x_max, &v::param_particle_initial_velocity_range_y_max})
            e[*range] = c.velocity[1];
        e[v::frame] = 17;
        With(fx, [] { return scr::_effect_windblown_particles_reset(); });
        e[v::frame] = 17;
        Regions r;
        if (c.region >= 0) bi::array_set({r.weights, c.region, 1});
        bi::random_set_seed(5);
        const Value rec = With(fx, [&] {
            if (c.spawnAll)
                return scr::_effect_windblown_particles_setup_particle({100, 200, 50, 60, 0, 15, 15, 0, 0, 60, true});
            return scr::_effect_windblown_particles_setup_particle(
                {r.x0, r.x1, r.y0, r.y1, r.weights, 15, 15, 0, 0, 60, false});
        });
        txl::Instance p = txl::AsInstance(rec);
        // The same draws replayed from the same seed.
        bi::random_set_seed(5);
        const double m = bi::random_range({c.mass[0], c.mass[1]}).Real();
        const double vx = bi::random_range({c.velocity[0], c.velocity[1]}).Real();
        const double vy = bi::random_range({c.velocity[0], c.velocity[1]}).Real();
        const double rot = bi::random_range({0, 360}).Real();
        const double rotspeed = bi::random_range({-360, 360}).Real();
        const double sub = bi::irandom_range({0, 0}).Real();
        const double life = bi::random_range({100, 100}).Real() * 60;
        double px, py;
        if (c.spawnAll) {
            px = bi::random_range({100, 200}).Real();
            py = bi::random_range({50, 60}).Real();
        } else {
            bi::random_range({0, 0.9999});
            const int i = c.region >= 0 ? c.region : 7;
            px = bi::random_range({At(r.x0, i), At(r.x1, i)}).Real();
            py = bi::random_range({At(r.y0, i), At(r.y1, i)}).Real();
        }
        const double t = bi::random_range({0, 1}).Real();
        const double roll = bi::random(100).Real();
        EXPECT_EQ(Num(p[v::mass]), std::max(m, 0.00001)) << c.what;
        EXPECT_EQ(Num(p[v::velx]), vx) << c.what;
        EXPECT_EQ(Num(p[v::vely]), vy) << c.what;
        EXPECT_EQ(Num(p[v::rot]), rot) << c.what;
        EXPECT_EQ(Num(p[v::rotspeed]), rotspeed) << c.what;
        EXPECT_EQ(Num(p[v::subimage]), sub) << c.what;
        EXPECT_EQ(Num(p[v::lifetime]), 6000) << c.what;
        EXPECT_EQ(life, 6000);
        EXPECT_EQ(Num(p[v::spawnframe]), 17) << c.what;
        EXPECT_EQ(Num(p[v::lastposx]), px) << c.what;
        EXPECT_EQ(Num(p[v::lastposy]), py) << c.what;
        EXPECT_EQ(Num(p[v::posx]), c.mirrored ? 30 - px : px) << c.what;
        EXPECT_EQ(Num(p[v::posy]), c.mirrored ? 30 - py : py) << c.what;
        if (c.mirrored) EXPECT_TRUE(Num(p[v::posx]) >= 20 && Num(p[v::posy]) >= 20) << "inside region 7";
        EXPECT_TRUE(bi::array_get({p[v::cols], 0}) == bi::merge_colour({0xFFFFFF, 0, t})) << c.what;
        EXPECT_NEAR(At(p[v::alphas], 0), 1 - t, 1e-12) << c.what;
        const bool trailed = roll < c.chance - 0.00002;
        EXPECT_EQ(!p[v::trail].Get().IsUndefined(), trailed) << c.what;
        EXPECT_EQ(Num(e[v::num_trails]), trailed ? 1 : 0) << c.what;
        if (trailed) {
            txl::Instance tr = txl::AsInstance(p[v::trail]);
            EXPECT_EQ(Num(tr[v::num_segs]), 2) << "starts at the spawn position";
            EXPECT_EQ(Point(tr, 0, windblown::kPosX), Num(p[v::posx])) << c.what;
        }
    }
    bi::sprite_delete(oneFrame);
}

// ---- the passes ----------------------------------------------------------------------------------

TEST_F(WindblownStep, WarmupRunsItsPassesInTheFirstCall) {
    Enter("rm_wb_blow");
    const struct {
        double warmup, first, second;
    } cases[] = {{0, 1, 2}, {30, 31, 32}, {2.5, 3, 4}};
    for (const auto& c : cases) {
        const Value fx = NewEffect();
        txl::AsInstance(fx)[v::param_warmup_frames] = c.warmup;
        Step(fx);
        EXPECT_EQ(Num(txl::AsInstance(fx)[v::frame]), c.first) << c.warmup;
        Step(fx);
        EXPECT_EQ(Num(txl::AsInstance(fx)[v::frame]), c.second) << c.warmup;
    }
}

TEST_F(WindblownStep, SpawnAllPlacesTheWholeCountOverTheSpawnRectangle) {
    Enter("rm_wb_blow");
    const Value fx = StillEffect();
    txl::Instance e = txl::AsInstance(fx);
    e[v::param_particle_spawn_all_at_start] = 1;
    e[v::param_num_particles] = 40.7;
    Step(fx);
    ASSERT_EQ(Num(e[v::num_particles]), 40);
    // 320 x 240 view, border a quarter, radius 4 x 0.25.
    int inside = 0;
    for (int i = 0; i < 40; ++i) {
        txl::Instance p = txl::AsInstance(bi::array_get({e[v::particles], i}));
        const double x = Num(p[v::posx]), y = Num(p[v::posy]);
        EXPECT_TRUE(x >= -81 && x <= 401 && y >= -61 && y <= 301) << x << ", " << y;
        inside += x > 0 && x < 320 && y > 0 && y < 240;
    }
    EXPECT_GT(inside, 0) << "the visible area is part of the rectangle";
}

// The timer adds dt each pass while particles are missing; whole intervals by a plain floor, what
// is left over (its floating-point remainder, never below 0) carries to the next: six passes of
// 1/60 s are a hair under 100 ms, so the first particle comes in the seventh.
TEST_F(WindblownStep, TimedSpawnsCarryTheRemainder) {
    Enter("rm_wb_blow");
    const struct {
        double interval;
        int passes, count;
    } cases[] = {{100, 5, 0}, {100, 6, 0}, {100, 7, 1}, {100, 60, 9}, {100, 61, 10}, {70, 42, 9}, {70, 43, 10},
                 {0, 1, 100}, {-5, 1, 100}};
    for (const auto& c : cases) {
        const Value fx = StillEffect();
        txl::Instance e = txl::AsInstance(fx);
        e[v::param_particle_spawn_time] = c.interval;
        for (int k = 0; k < c.passes; ++k) {
            Step(fx);
            if (c.interval > 0)
                EXPECT_GE(Num(e[v::time_since_last_particle]), 0) << c.interval << " ms, pass " << k + 1;
        }
        EXPECT_EQ(Num(e[v::num_particles]), c.count) << c.interval << " ms, " << c.passes << " passes";
    }
}

// A death at or below the target is replaced at its index in the same pass; above it, the last
// particle in use fills the gap, so a lowered target takes effect only as particles die.
TEST_F(WindblownStep, DeathsRespawnOrRemoveByTheTarget) {
    Enter("rm_wb_blow");
    const struct {
        double lowered;
        int before, after;  // count once the target is set, and after the deaths
    } cases[] = {{100, 100, 100}, {50, 100, 50}};
    for (const auto& c : cases) {
        const Value fx = StillEffect();
        txl::Instance e = txl::AsInstance(fx);
        e[v::param_particle_spawn_all_at_start] = 1;
        e[v::param_particle_lifetime_min] = 0.5;  // 30 passes
        e[v::param_particle_lifetime_max] = 0.5;
        Step(fx);
        e[v::param_num_particles] = c.lowered;
        const Value first = bi::array_get({e[v::particles], 0});
        for (int k = 1; k < 30; ++k) Step(fx);
        EXPECT_EQ(Num(e[v::num_particles]), c.before) << c.lowered;
        EXPECT_TRUE(bi::array_get({e[v::particles], 0}) == first) << c.lowered;
        Step(fx);  // the pass of frame 30: all die
        EXPECT_EQ(Num(e[v::num_particles]), c.after) << c.lowered;
        EXPECT_EQ(bi::array_length(e[v::particles]).Real(), 100) << "never shortened";
        for (int i = 0; i < c.after; ++i)
            EXPECT_EQ(Num(txl::AsInstance(bi::array_get({e[v::particles], i}))[v::spawnframe]), 30) << i;
    }
}

// A full update feels gravity; a coasting one only moves on. Skip 1 gives particle i its full
// update on the passes where frame + i is even.
TEST_F(WindblownStep, UpdateSkipSpreadsFullUpdates) {
    Enter("rm_wb_blow");
    const struct {
        double skip;
        bool evenFull, oddFull;  // at the pass of frame 1
    } cases[] = {{0, true, true}, {1, false, true}, {0.5, true, true}};
    for (const auto& c : cases) {
        const Value fx = StillEffect();
        txl::Instance e = txl::AsInstance(fx);
        e[v::param_particle_spawn_all_at_start] = 1;
        e[v::param_num_particles] = 6;
        e[v::param_particle_update_skip] = c.skip;
        Step(fx);
        e[v::param_grav_accel] = 60;
        for (int i = 0; i < 6; ++i) {
            txl::Instance p = txl::AsInstance(bi::array_get({e[v::particles], i}));
            p[v::posx] = 160;
            p[v::posy] = 120;
        }
        Step(fx);
        for (int i = 0; i < 6; ++i) {
            txl::Instance p = txl::AsInstance(bi::array_get({e[v::particles], i}));
            EXPECT_EQ(Num(p[v::vely]), (i % 2 ? c.oddFull : c.evenFull) ? 1 : 0) << "skip " << c.skip << ", " << i;
            EXPECT_EQ(Num(p[v::lastposy]), 120);
        }
    }
}

// Leaving is judged by the speed relative to the view: a particle left of the view lives while
// it moves right relative to it.
TEST_F(WindblownStep, LeavingIsRelativeToTheView) {
    Enter("rm_wb_blow");
    const Value camera = bi::view_get_camera(0);
    const struct {
        double velx, viewMove;  // pixels per second, pixels per pass
        bool dies;
    } cases[] = {{50, 0, false}, {-50, 0, true}, {50, 2, true}, {-50, -2, false}};
    for (const auto& c : cases) {
        bi::camera_set_view_pos({camera, 100, 0});
        const Value fx = StillEffect();
        txl::Instance e = txl::AsInstance(fx);
        e[v::param_num_particles] = 1;
        e[v::param_particle_spawn_time] = 0;
        e[v::param_particle_update_skip] = 0;
        Step(fx);
        const Value rec = bi::array_get({e[v::particles], 0});
        txl::Instance p = txl::AsInstance(rec);
        p[v::posx] = 50;  // left of the view at 100
        p[v::posy] = 120;
        p[v::velx] = c.velx;
        bi::camera_set_view_pos({camera, 100 + c.viewMove, 0});
        Step(fx);
        EXPECT_EQ(!(bi::array_get({e[v::particles], 0}) == rec), c.dies) << c.velx << ", " << c.viewMove;
    }
    bi::camera_set_view_pos({camera, 0, 0});
}

// ---- the visible area and the force grid ----------------------------------------------------------

TEST_F(WindblownStep, VisibleAreaIsTheViewsOrTheRoom) {
    Enter("rm_wb_blow");
    const Value second = bi::camera_create_view({400, 300, 100, 100});
    const struct {
        const char* what;
        bool viewsOn, secondVisible;
        double minx, maxx, miny, maxy;
    } cases[] = {
        {"view 0", true, false, 0, 320, 0, 240},
        {"two views: their bounding box", true, true, 0, 500, 0, 400},
        {"views off: the room", false, true, 0, 640, 0, 480},
    };
    for (const auto& c : cases) {
        txl::SetBuiltinGlobal(v::view_enabled, c.viewsOn);
        bi::view_set_camera({1, second});
        bi::view_set_visible({1, c.secondVisible});
        const Value fx = NewEffect();
        Step(fx);
        txl::Instance e = txl::AsInstance(fx);
        EXPECT_EQ(Num(e[v::views_minx]), c.minx) << c.what;
        EXPECT_EQ(Num(e[v::views_maxx]), c.maxx) << c.what;
        EXPECT_EQ(Num(e[v::views_miny]), c.miny) << c.what;
        EXPECT_EQ(Num(e[v::views_maxy]), c.maxy) << c.what;
        EXPECT_EQ(Num(e[v::views_centrex]), (c.minx + c.maxx) / 2) << c.what;
    }
    txl::SetBuiltinGlobal(v::view_enabled, true);
    bi::view_set_visible({1, false});
    bi::view_set_camera({1, -1});
    bi::camera_destroy(second);
}

// Only the cell whose corner lies inside the blower differs from the wind; at a distance of
// exactly its size a blower adds nothing.
TEST_F(WindblownStep, ForceFieldIsTheWindPlusTheBlowersInReach) {
    Enter("rm_wb_blow");
    const Value fx = StillEffect();
    txl::Instance e = txl::AsInstance(fx);
    e[v::param_wind_vector_x] = -4;
    e[v::param_wind_vector_y] = -1;
    e[v::param_num_blowers] = 1;
    Step(fx);
    // 320 x 240 view, 8 x 8 cells with a margin of 1: cells 320 / 6 wide, 40 high, the grid's
    // top-left corner at (-320 / 6, -40).
    const Value cellw = Value(320) / 6;
    const Value cornerx = Value(160) - Value(8) * cellw * 0.5 + Value(3) * cellw;
    txl::Instance b = txl::AsInstance(bi::array_get({e[v::blowers], 0}));
    b[v::velx] = 0;
    b[v::rotspeed] = 0;
    b[v::rot] = 0;  // pushes (0, force)
    b[v::force] = 6;
    b[v::posx] = cornerx;
    b[v::posy] = 80;  // the corner of row 3
    b[v::size] = 40;
    Step(fx);
    ASSERT_EQ(Num(e[v::force_grid_offsetx]), 0);
    for (int gy = 0; gy < 8; ++gy)
        for (int gx = 0; gx < 8; ++gx) {
            const bool reached = gx == 3 && gy == 3;
            EXPECT_EQ(At(e[v::force_grid], 2 * (gy * 8 + gx)), -4) << gx << ", " << gy;
            EXPECT_EQ(At(e[v::force_grid], 2 * (gy * 8 + gx) + 1), reached ? 5 : -1) << gx << ", " << gy;
        }
}

// The grid's centre moves by whole cells: it trails the view by up to a cell going right and
// steps at once going left.
TEST_F(WindblownStep, GridScrollsByWholeCells) {
    Enter("rm_wb_blow");
    const Value camera = bi::view_get_camera(0);
    const double cellw = 320.0 / 6;
    const struct {
        double cells;
        double offset;
    } cases[] = {{0.9, 0}, {1.5, 1}, {-0.1, 7}, {-1.5, 6}, {9.5, 1}};
    for (const auto& c : cases) {
        bi::camera_set_view_pos({camera, 200, 0});
        const Value fx = NewEffect();
        Step(fx);
        bi::camera_set_view_pos({camera, 200 + c.cells * cellw, 0});
        Step(fx);
        txl::Instance e = txl::AsInstance(fx);
        EXPECT_EQ(Num(e[v::force_grid_offsetx]), c.offset) << c.cells;
        const double centre = Num(e[v::force_grid_centrex]);
        const double cells = (centre - 360) / cellw;  // from where the first step put it
        EXPECT_NEAR(cells, std::round(cells), 1e-9) << c.cells;
        EXPECT_TRUE(Num(e[v::views_centrex]) >= centre - 1e-9 && Num(e[v::views_centrex]) < centre + cellw) << c.cells;
    }
    bi::camera_set_view_pos({camera, 0, 0});
}

// Bilinear between the ring cells around a point; left of or above the grid the fraction is
// negative and the ring repeats.
TEST_F(WindblownStep, ForceIsBilinearOnTheRing) {
    const Value fx = NewEffect();
    txl::Instance e = txl::AsInstance(fx);
    e[v::force_grid_sizex] = 4;
    e[v::force_grid_sizey] = 4;
    e[v::force_grid] = bi::array_create({32, 0});
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            bi::array_set({e[v::force_grid], 2 * (r * 4 + c), 10 * c + r});  // ring cell (c, r)
            bi::array_set({e[v::force_grid], 2 * (r * 4 + c) + 1, -1});
        }
    const struct {
        const char* what;
        double u, v, offsetx, x;
    } cases[] = {
        {"inside", 1.5, 2.25, 0, 17.25},
        {"a negative fraction", -0.25, 0.5, 0, 38},
        {"the last column wraps to the first", 3.5, 0, 0, 15},
        {"the ring offset", 0.5, 0, 1, 15},
    };
    const windblown::ForceGrid grid{100, 50, 20, 10};
    for (const auto& c : cases) {
        e[v::force_grid_offsetx] = c.offsetx;
        const windblown::Force f = windblown::ForceAt(e, grid, 100 + c.u * 20, 50 + c.v * 10);
        EXPECT_NEAR(f.x.Real(), c.x, 1e-9) << c.what;
        EXPECT_NEAR(f.y.Real(), -1, 1e-12) << c.what;
    }
}

// ---- the steps it skips ------------------------------------------------------------------------------

// Numbers that would make a cell infinite, the grid empty or a remainder by zero: the step is
// skipped with the state as it was, and goes on once they are sound again.
TEST_F(WindblownStep, UnsoundNumbersSkipTheStep) {
    Enter("rm_wb_blow");
    const struct {
        const char* what;
        const txl::VariableName* param;
        double value;
        bool noView, speedZero;
    } cases[] = {
        {"no visible view", nullptr, 0, true, false},
        {"a grid no wider than its margins", &v::param_force_grid_sizex, 2.9, false, false},
        {"a grid no higher than its margins", &v::param_force_grid_sizey, 1, false, false},
        {"a negative update skip", &v::param_particle_update_skip, -0.5, false, false},
        {"a game speed of 0", nullptr, 0, false, true},
    };
    for (const auto& c : cases) {
        const Value fx = NewEffect();
        txl::Instance e = txl::AsInstance(fx);
        const Value sound = c.param ? e[*c.param].Get() : Value();
        if (c.param) e[*c.param] = c.value;
        if (c.noView) bi::view_set_visible({0, false});
        const Value speed = bi::game_get_speed(0);
        if (c.speedZero) bi::game_set_speed({0, 0});
        Step(fx);
        EXPECT_EQ(Num(e[v::frame]), 0) << c.what;
        EXPECT_EQ(Num(e[v::num_particles]), 0) << c.what;
        EXPECT_EQ(Num(e[v::num_blowers]), 0) << c.what;
        EXPECT_EQ(Num(e[v::force_grid_sizex]), -1) << c.what;
        EXPECT_EQ(Num(e[v::views_maxx]), 0) << c.what;
        if (c.param) e[*c.param] = sound;
        bi::view_set_visible({0, true});
        bi::game_set_speed({speed, 0});
        Step(fx);
        EXPECT_EQ(Num(e[v::frame]), 1) << c.what;
    }
}

// A mass range of 0 gives the floor mass; the particles move without a division by zero.
TEST_F(WindblownStep, MassesOfZeroTakeTheFloor) {
    Enter("rm_wb_blow");
    const Value fx = NewEffect();
    txl::Instance e = txl::AsInstance(fx);
    e[v::param_particle_mass_min] = 0;
    e[v::param_particle_mass_max] = 0;
    e[v::param_particle_spawn_time] = 0;
    for (int k = 0; k < 3; ++k) Step(fx);
    EXPECT_EQ(Num(e[v::particle_scale_compensation]), 1);
    ASSERT_EQ(Num(e[v::num_particles]), 100);
    for (int i = 0; i < 100; ++i) {
        txl::Instance p = txl::AsInstance(bi::array_get({e[v::particles], i}));
        EXPECT_EQ(Num(p[v::mass]), 0.00001);
        EXPECT_TRUE(std::isfinite(Num(p[v::posx])) && std::isfinite(Num(p[v::posy]))) << i;
    }
}

}  // namespace
