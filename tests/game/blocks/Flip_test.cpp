// The flip bricks: a bump turns them into a spinning block, which turns back after nine passes
// once no player is inside; a spin jump of a big player breaks them. The spinning block's 3D draw,
// seen on the recording device, and the render state its Create leaves.
#include "Blocks3World.h"
#include "DirectX11/VertexBuilderM.h"
#include "RecordingDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace blocks_test;

namespace {
class Flip : public Blocks3World {
protected:
    // Hits the brick and steps until its spinning block appears (at most 40 steps); the steps taken.
    int BumpUntilSpinning(CInstance* b, const char* hitter) {
        Make(hitter, At(b).x.Real(), At(b).y.Real());
        for (int step = 1; step <= 40; ++step) {
            world.Step(1);
            if (step == 1) Clear({obj::obj_spinner, obj::obj_blockbumper});
            if (Count(obj::obj_brick_flip_b) > 0) return step;
        }
        return -1;
    }
};
}  // namespace

// 10 steps after the bump ends, at the start position: 4 + 10 after a spin, 16 + 10 after a bumper.
TEST_F(Flip, ABumpMakesASpinningBlockAtTheStartTenStepsAfterItEnds) {
    struct Case {
        const char* brick;
        const char* hitter;
        int steps;
    } cases[] = {{"obj_brick_flip", "obj_spinner", 14},
                 {"obj_brick_flip", "obj_blockbumper", 26},
                 {"obj_brick_flip_big", "obj_spinner", 14},
                 {"obj_brick_flip_big", "obj_blockbumper", 26}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.brick) + " by " + c.hitter;
        CInstance* b = Make(c.brick, 96, 112);
        EXPECT_EQ(BumpUntilSpinning(b, c.hitter), c.steps) << name;
        EXPECT_FALSE(Alive(b)) << name;
        ASSERT_EQ(Count(obj::obj_brick_flip_b), 1) << name;
        const txl::Instance s = First(obj::obj_brick_flip_b);
        EXPECT_EQ(s.x.Real(), 96) << name;
        EXPECT_EQ(s.y.Real(), 112) << name;
        Clear({obj::obj_brick_flip_b, obj::obj_blockparent});
    }
}

// Angle, face and passes at exact steps after the spinning block is made; the ninth pass, on the
// 647th step, turns it back.
TEST_F(Flip, TheSpinningBlockTurnsFlipsItsFaceAndCountsItsPasses) {
    CInstance* s = Make("obj_brick_flip_b", 100, 100);
    const struct {
        int step;
        double angle;
        int face;
        double spins;
    } rows[] = {{1, 5, kFlipFront, 8},      {17, 85, kFlipFront, 8},  {18, 90, kFlipBack, 8},
                {53, 265, kFlipBack, 8},    {54, 270, kFlipFront, 8}, {70, 350, kFlipFront, 8},
                {71, 355, kFlipFront, 7},   {72, 0, kFlipFront, 7},   {90, 90, kFlipBack, 7},
                {143, 355, kFlipFront, 6},  {646, 350, kFlipFront, 0}};
    int at = 0;
    for (const auto& r : rows) {
        world.Step(r.step - at);
        at = r.step;
        ASSERT_TRUE(Alive(s)) << r.step;
        EXPECT_EQ(Num(s, v::flip_angle), r.angle) << r.step;
        EXPECT_EQ(At(s).sprite_index.Real(), r.face) << r.step;
        EXPECT_EQ(Num(s, v::spins), r.spins) << r.step;
    }
    world.Step(1);
    EXPECT_FALSE(Alive(s));
    ASSERT_EQ(Count(obj::obj_brick_flip), 1);
    EXPECT_EQ(First(obj::obj_brick_flip).object_index.Real(), obj::obj_brick_flip);
    EXPECT_EQ(First(obj::obj_brick_flip).x.Real(), 100);
}

// The block comes back as the brick that was bumped, on the ninth pass, or on the first pass after
// that (72 steps apart) with no player inside. Made in the alarms of a step, the block takes that
// step's Step too: its 647th Step is the 646th step after the one that made it.
TEST_F(Flip, ItTurnsBackAsItsOwnBrickOnceNoPlayerIsInside) {
    struct Case {
        const char* brick;
        int leaves;  // steps after the spinning block appears that a player inside leaves (0: none)
        int back;
    } cases[] = {{"obj_brick_flip", 0, 646}, {"obj_brick_flip_big", 650, 718}, {"obj_brick_flip", 800, 862}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.brick) + " player leaving at " + std::to_string(c.leaves);
        CInstance* b = Make(c.brick, 100, 100);
        ASSERT_GT(BumpUntilSpinning(b, "obj_spinner"), 0) << name;
        CInstance* p = c.leaves ? Player(108, 115) : nullptr;
        int step = 0;
        while (Count(obj::obj_brick_flip_b) > 0 && step < 1000) {
            world.Step(1);
            ++step;
            if (p && step == c.leaves) {
                bi::instance_destroy(Id(p));
                p = nullptr;
            }
        }
        EXPECT_EQ(step, c.back) << name;
        ASSERT_EQ(Count(obj::obj_blockparent), 1) << name;
        EXPECT_EQ(First(obj::obj_blockparent).object_index.Real(), bi::asset_get_index(c.brick).Real()) << name;
        Clear({obj::obj_blockparent, obj::obj_playerparent});
    }
}

// Power-up x fall x jump style x where the player is: the block's mask is tested at y - 2.5 v. A
// break gives the sound, 50 points, four pieces from the middle and a bounce to every player.
TEST_F(Flip, ASpinJumpOfABigPlayerBreaksIt) {
    struct Case {
        const char* brick;
        int powerup;
        double fall, jumpstyle, feet;
        bool broken;
    } cases[] = {
        {"obj_brick_flip", 1, 4, 1, 92, true},     // tested 10 above: rows 90..105
        {"obj_brick_flip", 3, 4, 1, 92, true},     {"obj_brick_flip", 0, 4, 1, 92, false},
        {"obj_brick_flip", 1, 4, 0, 92, false},    {"obj_brick_flip", 1, 4, 2, 92, false},
        {"obj_brick_flip", 1, 0, 1, 100, false},   {"obj_brick_flip", 1, -2, 1, 104, false},
        {"obj_brick_flip", 1, 1, 1, 92, false},    // tested 2.5 above: rows 97.5..112.5
        {"obj_brick_flip", 1, 1, 1, 99, true},     {"obj_brick_flip", 1, 4, 1, 89, false},
        {"obj_brick_flip_big", 2, 4, 1, 92, true}, {"obj_brick_flip_big", 0, 4, 1, 92, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.brick) + " power-up " + std::to_string(c.powerup) + " fall " +
                                 std::to_string(c.fall) + " style " + std::to_string(c.jumpstyle) + " feet " +
                                 std::to_string(c.feet);
        G[v::powerup] = c.powerup;
        CInstance* b = Make(c.brick, 100, 100);
        CInstance* p = Jumper(108, c.feet);
        CInstance* far = Jumper(200, 60);
        At(p).vspeed = c.fall;
        At(p)[v::jumpstyle] = c.jumpstyle;
        At(far).vspeed = 0;
        StepEvent(b, 0);
        EXPECT_EQ(Alive(b), !c.broken) << name;
        EXPECT_EQ(Score(), c.broken ? 50 : 0) << name;
        EXPECT_EQ(Playing(kBreakSound), c.broken) << name;
        EXPECT_EQ(At(p).vspeed.Real(), c.broken ? -kBounceStrength : c.fall) << name;
        EXPECT_EQ(At(far).vspeed.Real(), c.broken ? -kBounceStrength : 0) << name;
        const std::vector<Shard> shards = Shards();
        ASSERT_EQ(shards.size(), c.broken ? 4u : 0u) << name;
        const bool big = std::string(c.brick) == "obj_brick_flip_big";
        std::vector<double> frames;
        for (const Shard& s : shards) {
            frames.push_back(s.frame);
            EXPECT_EQ(s.sprite, big ? kFlipFront : kFlipShards) << name;
            EXPECT_DOUBLE_EQ(s.xstart, 108) << name;
            EXPECT_DOUBLE_EQ(s.ystart, 108) << name;
            EXPECT_NEAR(s.speed, 6, 1e-6) << name;
        }
        std::sort(frames.begin(), frames.end());
        if (c.broken) {
            const std::vector<double> pieces = big ? std::vector<double>{0, 0, 0, 0} : std::vector<double>{0, 1, 2, 3};
            EXPECT_EQ(frames, pieces) << name;
        }
        Clear({obj::obj_blockparent, obj::obj_shard, obj::obj_playerparent});
        bi::audio_stop_all();
        txl::SetBuiltinGlobal(v::score, 0);
    }
}

// A spinning block is no wall: nothing but the player inside keeps it turning.
TEST_F(Flip, TheSpinningBlockIsPassable) {
    Make("obj_brick_flip_b", 100, 100);
    EXPECT_FALSE(bi::position_meeting({108, 108, obj::obj_semisolid}).Truthy());
}

namespace {
// One shape as the device gets it: a batch, or one 36-vertex block of a batch of blocks, with the transform and target it was drawn with (both changes submit what waits first).
struct Drawn {
    int prim, count;
    double xmin, xmax, ymin, ymax, zmin, zmax;
    bool toSurface;
    double origin[3], up[3];  // the world transform applied to (0, 0, 0) and (0, 1, 0)
};
std::vector<Drawn> g_drawn;

txl::Builtin kBlend{"gpu_get_blendmode"}, kTarget{"surface_get_target"}, kMatrixGet{"matrix_get"},
    kTransform{"matrix_transform_vertex"}, kLighting{"draw_get_lighting"}, kCullMode{"gpu_get_cullmode"},
    kColour{"draw_get_colour"}, kLightGet{"draw_light_get"}, kAmbient{"draw_light_get_ambient"};

void Point(const Value& world, double y, double out[3]) {
    const Value p = kTransform({world, 0, y, 0});
    for (int k = 0; k < 3; ++k) out[k] = std::round(bi::array_get({p, k}).Real() * 1000) / 1000 + 0.0;
}

// The position leads a vertex but for the 24-byte textured layout's, which follows its texture
// coordinates and colour.
void Capture(int32_t prim, int32_t format, const void* data, int32_t count) {
    const int stride = VertexBuilder_Stride(format), at = format == VF_TEXTURED ? 12 : 0;
    const int chunk = prim == PRIM_TRIANGLELIST && count % 36 == 0 ? 36 : count;
    const Value world = kMatrixGet(2);
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (int32_t first = 0; first < count; first += chunk) {
        Drawn d{prim, chunk, 1e9, -1e9, 1e9, -1e9, 1e9, -1e9, kTarget().Real() != -1, {}, {}};
        for (int32_t i = first; i < first + chunk; ++i) {
            float p[3];
            std::memcpy(p, bytes + i * stride + at, sizeof p);
            d.xmin = std::min(d.xmin, double(std::round(p[0])));
            d.xmax = std::max(d.xmax, double(std::round(p[0])));
            d.ymin = std::min(d.ymin, double(std::round(p[1])));
            d.ymax = std::max(d.ymax, double(std::round(p[1])));
            d.zmin = std::min(d.zmin, double(std::round(p[2])));
            d.zmax = std::max(d.zmax, double(std::round(p[2])));
        }
        Point(world, 0, d.origin);
        Point(world, 1, d.up);
        g_drawn.push_back(d);
    }
}

std::string Described(const Drawn& d) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "%d x %d, x %g..%g y %g..%g z %g..%g, %s, (0,0,0) to (%g,%g,%g), (0,1,0) to (%g,%g,%g)", d.prim,
                  d.count, d.xmin, d.xmax, d.ymin, d.ymax, d.zmin, d.zmax, d.toSurface ? "on the surface" : "in the room",
                  d.origin[0], d.origin[1], d.origin[2], d.up[0], d.up[1], d.up[2]);
    return text;
}
}  // namespace

// The draw as one recorded list, for a block at 90 degrees at (400, 300), in the view cell at
// (320, 240): the view-sized surface cleared with a rectangle over it, the box's sides (depth 0 to
// 2) and its two faces turned about x and moved to (408 mod 320, 308 mod 240), the overlay at depth
// -5 moved only, then the surface at the view cell. (A batch takes its blending when the next
// vertices come, so the blend modes are not in this list.)
TEST_F(Flip, TheDrawRendersATurningBoxIntoItsViewCell) {
    CInstance* s = Make("obj_brick_flip_b", 400, 300);
    At(s)[v::flip_angle] = 90;
    At(s).sprite_index = kFlipBack;
    RecordingLog* log = RecordingDevice_Log(GR_D3D_Device);
    ASSERT_NE(log, nullptr);
    VertexBuilder::Flush();
    log->enabled = true;  // the recording device keeps its call log only when asked
    log->calls.clear();
    g_drawn.clear();
    VertexBuilder::SetSubmitObserver(Capture);
    world.RunEvent(s, 8, 0);
    VertexBuilder::Flush();
    VertexBuilder::SetSubmitObserver(nullptr);
    std::vector<std::string> got;
    for (const Drawn& d : g_drawn) got.push_back(Described(d));
    const std::vector<std::string> expected = {
        "4 x 6, x 0..321 y 0..241 z 0..0, on the surface, (0,0,0) to (0,0,0), (0,1,0) to (0,1,0)",
        "4 x 36, x -8..8 y -8..8 z 0..2, on the surface, (0,0,0) to (88,68,0), (0,1,0) to (88,68,-1)",
        "4 x 36, x -8..8 y -8..8 z 0..0, on the surface, (0,0,0) to (88,68,0), (0,1,0) to (88,68,-1)",
        "4 x 36, x -8..8 y -8..8 z 2..2, on the surface, (0,0,0) to (88,68,0), (0,1,0) to (88,68,-1)",
        "4 x 36, x -8..8 y -8..8 z -5..-5, on the surface, (0,0,0) to (88,68,0), (0,1,0) to (88,69,0)",
        "4 x 6, x 320..640 y 240..480 z 0..0, in the room, (0,0,0) to (0,0,0), (0,1,0) to (0,1,0)",
    };
    EXPECT_EQ(got, expected);
    int surfaces = 0;
    for (const std::string& call : log->calls) surfaces += call.rfind("CreateTexture2D(320, 240,", 0) == 0;
    EXPECT_EQ(surfaces, 1);
    // What the draw leaves: no transform, normal blending, light 1 a white point light at (8, 0, 0)
    // reaching 300000, a white ambient light.
    EXPECT_EQ(kBlend().Int(), 0);
    double origin[3];
    Point(kMatrixGet(2), 0, origin);
    EXPECT_EQ(std::vector<double>(origin, origin + 3), (std::vector<double>{0, 0, 0}));
    const Value light = kLightGet(1);
    std::vector<double> lightValues;
    for (int k = 0; k < 7; ++k) lightValues.push_back(bi::array_get({light, k}).Real());
    lightValues[6] = double(uint32_t(lightValues[6]) & 0xFFFFFF);
    EXPECT_EQ(lightValues, (std::vector<double>{1, 1, 8, 0, 0, 300000, 0xFFFFFF}));
    EXPECT_EQ(uint32_t(kAmbient().Real()) & 0xFFFFFF, 0xFFFFFFu);
    bi::draw_light_enable({1, false});
    bi::draw_light_define_ambient(0);
}

// Made in 3D mode, a spinning block leaves lighting on, culling off, the view's projection in
// perspective and the draw colour white for everything after it.
TEST_F(Flip, ItsCreateLeavesTheRenderStateFor3DDrawing) {
    const Value colour = kColour();
    scr::d3d_start();
    bi::draw_set_lighting(false);
    bi::gpu_set_cullmode(1);
    bi::draw_set_colour(0);
    Make("obj_brick_flip_b", 100, 100);
    EXPECT_TRUE(kLighting().Truthy());
    EXPECT_EQ(kCullMode().Real(), 0);
    EXPECT_EQ(kColour().Real(), 0xFFFFFF);
    const Value projection = bi::camera_get_proj_mat(camera);
    EXPECT_EQ(bi::array_get({projection, 11}).Real(), 1);
    scr::d3d_set_perspective(false);
    scr::d3d_end();
    bi::draw_set_lighting(false);
    bi::draw_set_colour(colour);
}

namespace {
// The spinning block drawn on the device the program would choose, read back.
class FlipPixels : public BlocksWorldOf<PixelGameWorld> {
protected:
    void SetUp() override {
        BlocksWorldOf<PixelGameWorld>::SetUp();
        G[v::gw] = 320;
        G[v::gh] = 240;
    }
    void TearDown() override {
        Clear({obj::obj_brick_flip_b});
        BlocksWorldOf<PixelGameWorld>::TearDown();
    }
    static int Alpha(const Value& surface, int x, int y) {
        return int(uint32_t(bi::surface_getpixel_ext({surface, x, y}).Real()) >> 24);
    }
};
}  // namespace

// Its surface covers the whole view cell; outside the box it leaves what lies under it as it was.
TEST_F(FlipPixels, OutsideItsBoxTheCellIsLeftAsItWas) {
    CInstance* s = Make("obj_brick_flip_b", 100, 100);
    const Value surface = bi::surface_create({320, 240});
    bi::surface_set_target(surface);
    bi::draw_clear_alpha({0, 0});
    world.RunEvent(s, 8, 0);
    bi::surface_reset_target();
    for (const auto& at : {std::pair{10, 10}, std::pair{200, 200}, std::pair{319, 239}, std::pair{100, 120}})
        EXPECT_EQ(Alpha(surface, at.first, at.second), 0) << at.first << ", " << at.second;
    bi::surface_free(surface);
}
