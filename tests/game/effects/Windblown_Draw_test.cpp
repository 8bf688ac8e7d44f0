// The windblown particles' drawing on the device: the particle sprites, the trail ribbons, and
// layer_end around them with its debug overlay, leaving the drawing state as it found it.
#include <array>
#include <vector>

#include "WindblownWorld.h"
#include "Code_Error.h"
#include "Effect_Instance.h"

using namespace effects_test;

namespace {

using WindblownDraw = WindblownFixture<PixelGameWorld>;

constexpr int kSize = 64;
constexpr int kDrawEvent = 8, kStepEvent = 3;

// The running event, as the runner sets it around an event's code; put back afterwards.
class InEvent {
public:
    InEvent(int type, int number) : m_type(g_CurrentEventType), m_number(g_CurrentEventNumber) {
        g_CurrentEventType = type;
        g_CurrentEventNumber = number;
    }
    ~InEvent() {
        g_CurrentEventType = m_type;
        g_CurrentEventNumber = m_number;
    }

private:
    int32_t m_type, m_number;
};

// An 8 x 8 white sprite of one frame.
Value WhiteSprite() { return SpriteOf(8, 8, std::vector<uint32_t>(64, Rgba(255, 255, 255))); }

// The effect with one particle per (x, y, mass) at rotation 0, standing still, no trails.
Value EffectWith(const Value& sprite, const std::vector<std::array<double, 3>>& particles, double endAlpha = 1) {
    const Value fx = WindblownDraw::NewEffect();
    txl::Instance e = txl::AsInstance(fx);
    e[v::param_sprite] = sprite;
    e[v::param_particle_col_4][3] = endAlpha;
    e[v::param_particle_col_alt_4][3] = endAlpha;
    e[v::param_trail_chance] = 0;
    WindblownDraw::With(fx, [] { return scr::_effect_windblown_particles_reset(); });
    e[v::particle_scale_compensation] = 100;  // 1 / the default heaviest mass, as the step sets it
    e[v::particles] = bi::array_create(int(particles.size()));
    for (size_t i = 0; i < particles.size(); ++i) {
        const double x = particles[i][0], y = particles[i][1], mass = particles[i][2];
        const Value rec = WindblownDraw::With(fx, [&] {
            return scr::_effect_windblown_particles_setup_particle({x, x, y, y, 0, 0, 0, 0, 0, 60, true});
        });
        txl::Instance p = txl::AsInstance(rec);
        p[v::rot] = 0;
        p[v::mass] = mass;
        bi::array_set({e[v::particles], int(i), rec});
    }
    e[v::num_particles] = int(particles.size());
    e[v::frame] = 1;
    return fx;
}

// The pixels a drawing leaves on a cleared kSize x kSize surface.
template <class F>
std::vector<Colour> Drawn(F draw) {
    const Value target = bi::surface_create({kSize, kSize});
    bi::surface_set_target(target);
    bi::draw_clear_alpha({0, 0});
    draw();
    bi::surface_reset_target();
    std::vector<Colour> pixels;
    for (int y = 0; y < kSize; ++y)
        for (const Colour& c : Row(target, y, kSize)) pixels.push_back(c);
    bi::surface_free(target);
    return pixels;
}

int Lit(const std::vector<Colour>& pixels) {
    int n = 0;
    for (const Colour& c : pixels) n += c.a > 0;
    return n;
}

// With the defaults a particle is white and opaque, the heaviest at a quarter of its sprite and
// the lightest at an eighth; with trails only none is drawn.
TEST_F(WindblownDraw, DefaultsDrawWhiteOpaqueParticlesByMass) {
    const Value sprite = WhiteSprite();
    const struct {
        double mass;
        bool trailsOnly;
        int lit;  // pixels of the 8 x 8 sprite as drawn
    } cases[] = {{0.01, false, 4}, {0.005, false, 1}, {0.01, true, 0}};
    for (const auto& c : cases) {
        const Value fx = EffectWith(sprite, {{{20, 20, c.mass}}});
        txl::AsInstance(fx)[v::param_trails_only] = c.trailsOnly;
        const std::vector<Colour> pixels = Drawn([&] { With(fx, [] { return scr::_effect_windblown_particles_draw_particles(); }); });
        EXPECT_EQ(Lit(pixels), c.lit) << c.mass << (c.trailsOnly ? " trails only" : "");
        for (const Colour& p : pixels)
            if (p.a > 0) EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255 && p.a == 255) << c.mass;
    }
    bi::sprite_delete(sprite);
}

// The sprite turns to its motion only when both coordinates changed; the age is clamped, so a
// lifetime of 0 draws at the end of the gradient without an error; the trail takes the alpha.
TEST_F(WindblownDraw, AlignmentAgeAndTrailAlpha) {
    const Value sprite = WhiteSprite();
    const struct {
        const char* what;
        double dx, dy, lifetime;
        double angle, alpha;
    } cases[] = {
        {"moved right and down", 3, 3, 6000, -135, 1},
        {"moved left and up", -3, -3, 6000, 45, 1},
        {"moved only sideways", 3, 0, 6000, 0, 1},
        {"moved only down", 0, 3, 6000, 0, 1},
        {"a lifetime of 0 is the end of the gradient", 0, 0, 0, 0, 0.5},
    };
    for (const auto& c : cases) {
        const Value fx = EffectWith(sprite, {{{20, 20, 0.01}}}, 0.5);
        txl::Instance e = txl::AsInstance(fx);
        txl::Instance p = txl::AsInstance(bi::array_get({e[v::particles], 0}));
        p[v::lastposx] = 20 - c.dx;
        p[v::lastposy] = 20 - c.dy;
        p[v::lifetime] = c.lifetime;
        p[v::trail] = With(fx, [] { return scr::_effect_windblown_particles_spawn_trail({0.5, 2}); });
        Calls calls({{"draw_sprite_ext", nullptr}});
        With(fx, [] { return scr::_effect_windblown_particles_draw_particles(); });
        const auto drawn = calls.Of("draw_sprite_ext");
        ASSERT_EQ(drawn.size(), 1u) << c.what;
        EXPECT_NEAR(drawn[0][6].Real(), c.angle, 1e-9) << c.what;
        EXPECT_NEAR(drawn[0][8].Real(), c.alpha, 1e-4) << c.what;  // a pass into 6000 from stop 1
        EXPECT_EQ(Num(txl::AsInstance(p[v::trail])[v::alphascale]), drawn[0][8].Real()) << c.what;
    }
    bi::sprite_delete(sprite);
}

// A trail laid through a few points: a strip and a triangle list cover the same pixels with the
// same colours.
// The effect with one white trail of `lifetime` seconds, fading to magenta, laid through four
// points five frames apart.
Value OneTrail(double lifetime) {
    const Value fx = WindblownDraw::NewEffect();
    txl::Instance e = txl::AsInstance(fx);
    for (const txl::VariableName* stop : {&v::param_trail_col_1, &v::param_trail_col_2, &v::param_trail_col_3,
                                          &v::param_trail_col_4, &v::param_trail_col_alt_1, &v::param_trail_col_alt_2,
                                          &v::param_trail_col_alt_3, &v::param_trail_col_alt_4})
        e[*stop] = bi::array_create({4, 1});
    e[v::param_trail_col_4][1] = 0;
    e[v::param_trail_col_alt_4][1] = 0;
    e[v::param_trail_thickness_min] = 1;
    e[v::param_trail_thickness_max] = 1;
    WindblownDraw::With(fx, [] { return scr::_effect_windblown_particles_reset(); });
    const Value trail = WindblownDraw::With(fx, [&] { return scr::_effect_windblown_particles_spawn_trail({lifetime, 8}); });
    const double points[][2] = {{4, 4}, {30, 10}, {50, 40}, {20, 58}};
    for (const auto& pt : points) {
        WindblownDraw::With(fx, [&] { return scr::_effect_windblown_particles_add_trail_segment({trail, pt[0], pt[1]}); });
        e[v::frame] += 5;
    }
    return fx;
}

std::vector<Colour> DrawnTrails(const Value& fx) {
    return Drawn([&] { WindblownDraw::With(fx, [] { return scr::_effect_windblown_particles_draw_trails(); }); });
}

int Differing(const std::vector<Colour>& a, const std::vector<Colour>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b || a[i].a != b[i].a;
    return n;
}

TEST_F(WindblownDraw, StripsAndTriangleListsDrawTheSameTrail) {
    const Value fx = OneTrail(0.5);
    txl::Instance e = txl::AsInstance(fx);
    ASSERT_GE(Num(txl::AsInstance(bi::array_get({e[v::trails], 0}))[v::num_segs]), 4);
    std::vector<Colour> byKind[2];
    for (int lists = 0; lists < 2; ++lists) {
        e[v::trails_use_trilists] = lists;
        byKind[lists] = DrawnTrails(fx);
    }
    EXPECT_GT(Lit(byKind[0]), 100);
    EXPECT_EQ(Differing(byKind[0], byKind[1]), 0);
}

// The same points turned round a ring of 7 slots draw the same, where the live run wraps past
// the last slot too; strips and triangle lists alike.
TEST_F(WindblownDraw, ATrailDrawsTheSameWhereverItsRingWraps) {
    const Value fx = OneTrail(0.1);
    txl::Instance e = txl::AsInstance(fx);
    txl::Instance tr = txl::AsInstance(bi::array_get({e[v::trails], 0}));
    constexpr int kSlots = 7;
    ASSERT_EQ(Num(tr[v::total_num_segs]), kSlots);
    ASSERT_EQ(Num(tr[v::num_segs]), 5);
    const int tail = int(Num(tr[v::tail_segment])), head = int(Num(tr[v::head_segment]));
    std::vector<double> laid(kSlots * windblown::kPointValues);
    for (size_t i = 0; i < laid.size(); ++i) laid[i] = At(tr[v::points], int(i));
    for (int lists = 0; lists < 2; ++lists) {
        e[v::trails_use_trilists] = lists;
        const std::vector<Colour> unturned = DrawnTrails(fx);
        EXPECT_GT(Lit(unturned), 100);
        for (int turn = 1; turn < kSlots; ++turn) {
            for (int s = 0; s < kSlots; ++s)
                for (int k = 0; k < windblown::kPointValues; ++k)
                    tr[v::points][((s + turn) % kSlots) * windblown::kPointValues + k] = laid[s * windblown::kPointValues + k];
            tr[v::tail_segment] = (tail + turn) % kSlots;
            tr[v::head_segment] = (head + turn) % kSlots;
            EXPECT_EQ(Differing(DrawnTrails(fx), unturned), 0) << "turned " << turn << (lists ? ", lists" : ", strips");
        }
        for (size_t i = 0; i < laid.size(); ++i) tr[v::points][int(i)] = laid[i];
        tr[v::tail_segment] = tail;
        tr[v::head_segment] = head;
    }
}

// layer_end draws in the normal Draw event only, and leaves colour, alpha and blend mode as they were.
TEST_F(WindblownDraw, LayerEndDrawsOnlyInDrawZeroAndRestoresTheState) {
    const Value sprite = WhiteSprite();
    const Value fx = EffectWith(sprite, {{{20, 20, 0.01}}});
    txl::AsInstance(fx)[v::param_particle_src_blend] = 2;  // one, one: additive
    txl::AsInstance(fx)[v::param_particle_dest_blend] = 2;
    const struct {
        int type, number, lit;
    } cases[] = {{kDrawEvent, 0, 4}, {kDrawEvent, 64, 0}, {kDrawEvent, 72, 0}, {kDrawEvent, 73, 0}, {kStepEvent, 0, 0}};
    for (const auto& c : cases) {
        bi::draw_set_colour(0x0000FF);
        bi::draw_set_alpha(0.5);
        const double alpha = bi::draw_get_alpha().Real();  // as the device keeps it
        const Value blend = bi::gpu_get_blendmode_ext();
        const std::vector<Colour> pixels = Drawn([&] {
            InEvent event(c.type, c.number);
            With(fx, [] { return scr::_effect_windblown_particles_layer_end({0}); });
        });
        EXPECT_EQ(Lit(pixels), c.lit) << c.type << "/" << c.number;
        EXPECT_EQ(bi::draw_get_colour().Real(), 0x0000FF);
        EXPECT_EQ(bi::draw_get_alpha().Real(), alpha);
        const Value after = bi::gpu_get_blendmode_ext();
        EXPECT_TRUE(bi::array_get({after, 0}) == bi::array_get({blend, 0}) &&
                    bi::array_get({after, 1}) == bi::array_get({blend, 1}));
    }
    bi::draw_set_colour(0xFFFFFF);
    bi::draw_set_alpha(1);
    bi::sprite_delete(sprite);
}

// The debug overlay: 1 draws an arrow per cell, centred on it, the wind (-4, -1) × 10 giving 40
// pixels left and 10 up; 2 adds each blower's circle and arrow.
TEST_F(WindblownDraw, DebugGridShowsTheForcesAndTheBlowers) {
    Enter("rm_wb_blow");
    for (double debug : {0.0, 1.0, 2.0}) {
        const Value fx = NewEffect();
        txl::Instance e = txl::AsInstance(fx);
        e[v::param_num_particles] = 0;
        e[v::param_num_blowers] = 2;
        Step(fx);
        // Blowers out of reach of every corner.
        for (int b = 0; b < 2; ++b) txl::AsInstance(bi::array_get({e[v::blowers], b}))[v::size] = 0;
        e[v::param_blower_size_min] = 0;
        e[v::param_blower_size_max] = 0;
        Step(fx);
        e[v::param_debug_grid] = debug;
        Calls calls({{"draw_arrow", nullptr}, {"draw_circle", nullptr}});
        {
            InEvent event(kDrawEvent, 0);
            With(fx, [] { return scr::_effect_windblown_particles_layer_end({0}); });
        }
        const auto arrows = calls.Of("draw_arrow");
        EXPECT_EQ(arrows.size(), debug == 0 ? 0u : debug == 1 ? 64u : 66u) << debug;
        EXPECT_EQ(calls.Of("draw_circle").size(), debug == 2 ? 2u : 0u) << debug;
        if (arrows.empty()) continue;
        // Cell (0, 0): 320 / 6 wide, 40 high, its centre half a cell in from (-320 / 6, -40).
        const double cellw = 320.0 / 6, cx = -cellw + 0.5 * cellw, cy = -40 + 20;
        const std::vector<double> want = {cx + 20, cy + 5, cx - 20, cy - 5, 10};
        const std::vector<double> got = Numbers(arrows[0]);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << "argument " << i;
    }
}

}  // namespace

namespace {

// Played: the room's own effect, stepped and drawn by the engine, brings its particles in from
// the border around the view and leaves them on the application surface over the black room.
TEST_F(WindblownDraw, TheRoomsEffectDrawsItsParticlesOnTheScreen) {
    Enter("rm_wb_blow");
    const Value layer = bi::layer_get_id("Ef_Blow");
    txl::Instance e = txl::AsInstance(txl::ValueOf(txl::Instance{FX_GetEffectHost(bi::layer_get_fx(layer).Raw())}));
    e[v::param_particle_start_sprite_scale] = 2;  // the 4 x 4 sprite drawn up to 8 x 8
    e[v::param_particle_end_sprite_scale] = 2;
    e[v::param_particle_spawn_time] = 0;
    const auto lit = [] {
        const Value screen = txl::BuiltinGlobal(v::application_surface);
        int n = 0;
        for (int y = 0; y < 240; y += 2)
            for (const Colour& c : Row(screen, y, 320)) n += c.r + c.g + c.b > 60;
        return n;
    };
    world.Step(60);
    EXPECT_GT(lit(), 20);
    bi::layer_enable_fx({layer, false});  // as the pause and the reading scenes switch it
    world.Step(1);
    EXPECT_EQ(lit(), 0);
    bi::layer_enable_fx({layer, true});
}

}  // namespace
