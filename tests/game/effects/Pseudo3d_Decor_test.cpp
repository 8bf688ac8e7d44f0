// The pseudo-3D block and planks: the near face pushed from the view centre, the sides a viewer
// there sees (hidden ones still submitted, transparent), the painter's order, and the front
// extents following their settings a step late.
#include "DecorWorld.h"
#include "DirectX11/VertexBuilderM.h"

using namespace effects_test;

namespace {

using Pseudo3d = DecorFixture;
constexpr double kFace = 1409, kSide = 1410, kPlankTop = 1412, kPlankFace = 1413;

struct SideCase {
    double x, y;
    double north, east, west;
};

// A 16 x 16 block with the view centre at the origin: the side flags by where it stands, the
// threshold 8 px beside the centre and 28 px below it (a tie is hidden).
TEST_F(Pseudo3d, TheBlockShowsTheSidesFacingTheViewCentre) {
    CentreAt(0, 0);
    const SideCase cases[] = {
        {100, 0, 0, 0, 1}, {0, 100, 1, 0, 0}, {0, 0, 0, 0, 0},   {-100, 0, 0, 1, 0}, {8, 0, 0, 0, 0},
        {9, 0, 0, 0, 1},   {-8, 0, 0, 0, 0},  {-9, 0, 0, 1, 0},  {0, 28, 0, 0, 0},   {0, 29, 1, 0, 0},
        {0, -100, 0, 0, 0}, {-100, 100, 1, 1, 0},
    };
    for (const SideCase& c : cases) {
        const std::string at = "block at " + std::to_string(c.x) + ", " + std::to_string(c.y);
        const Value block = Make(c.x, c.y, obj::obj_block);
        const std::vector<Quad> quads = Drawn(block);
        ASSERT_EQ(quads.size(), 5u) << at;
        std::vector<double> sprites, alphas;
        for (const Quad& q : quads) sprites.push_back(q.sprite), alphas.push_back(q.alpha);
        EXPECT_EQ(sprites, (std::vector<double>{kFace, kSide, kSide, kSide, kFace})) << at;
        EXPECT_EQ(alphas, (std::vector<double>{1, c.north, c.east, c.west, 1})) << at;
        bi::instance_destroy(block);
    }
}

// The worked block at (100, 0): base corners around it, the near face centred at (110, 0), 17.6
// across and lifted 2 px; each quad's corners in the order its image's corners land.
TEST_F(Pseudo3d, TheBlockQuadsJoinTheBaseAndNearCorners) {
    CentreAt(0, 0);
    const Value block = Make(100, 0, obj::obj_block);
    const std::vector<Quad> quads = Drawn(block);
    ASSERT_EQ(quads.size(), 5u);
    const double bNW[] = {92, -8}, bNE[] = {108, -8}, bSE[] = {108, 8}, bSW[] = {92, 8};
    const double nNW[] = {101.2, -10.8}, nNE[] = {118.8, -10.8}, nSE[] = {118.8, 6.8}, nSW[] = {101.2, 6.8};
    auto pts = [](std::initializer_list<const double*> corners) {
        std::vector<double> out;
        for (const double* c : corners) out.push_back(c[0]), out.push_back(c[1]);
        return out;
    };
    ExpectPoints(quads[0].points, pts({bNW, bNE, bSE, bSW}), "base face");
    ExpectPoints(quads[1].points, pts({nNW, nNE, bNE, bNW}), "north side");
    ExpectPoints(quads[2].points, pts({bNE, nNE, nSE, bSE}), "east side");
    ExpectPoints(quads[3].points, pts({nNW, bNW, bSW, nSW}), "west side");
    ExpectPoints(quads[4].points, pts({nNW, nNE, nSE, nSW}), "near face");
}

// At the view centre the near face covers the base face but a 1.2 px strip along its bottom; with
// `height` 0 from the next step on it is the base face's size, still 2 px higher.
TEST_F(Pseudo3d, TheBlockNearFaceAtTheCentreAndWithoutHeight) {
    CentreAt(200, 100);
    const Value block = Make(200, 100, obj::obj_block);
    std::vector<Quad> quads = Drawn(block);
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_NEAR(quads[0].points[5] - quads[4].points[5], 1.2, 1e-9) << "base bottom below the near bottom";
    ExpectPoints(quads[4].points, {191.2, 89.2, 208.8, 89.2, 208.8, 106.8, 191.2, 106.8}, "near face");
    txl::Of(block)[v::height] = 0;
    world.Step(1);
    EXPECT_EQ(Num(block, v::top_length), 16);
    EXPECT_EQ(Num(block, v::top_width), 16);
    quads = Drawn(block);
    ASSERT_EQ(quads.size(), 5u);
    ExpectPoints(quads[4].points, {192, 90, 208, 90, 208, 106, 192, 106}, "near face without height");
}

struct PlankCase {
    int object;
    double x;  // the view centre is (0, 0); the plank at (x, 0)
    double right, bottom, left;
    std::vector<double> front;  // fTL, fTR, fBR, fBL
};

// The planks' six quads: back, top, right, bottom, left, front. At the centre no side; 100 px left
// the right side; the right edge exactly on the centre is a tie and hidden, one pixel further
// left it shows; the stage plank thicker with a drop of 16.
TEST_F(Pseudo3d, ThePlanksShowTheSidesFacingTheCamera) {
    CentreAt(0, 0);
    const PlankCase cases[] = {
        {obj::obj_plank_back, 0, 0, 0, 0, {-70.4, 76.9, 70.4, 76.9, 70.4, 79.1, -70.4, 79.1}},
        {obj::obj_plank_back, -100, 1, 0, 0, {-180.4, 76.9, -39.6, 76.9, -39.6, 79.1, -180.4, 79.1}},
        {obj::obj_plank_back, 100, 0, 0, 1, {39.6, 76.9, 180.4, 76.9, 180.4, 79.1, 39.6, 79.1}},
        {obj::obj_plank_back, -64, 0, 0, 0, {-140.8, 76.9, 0, 76.9, 0, 79.1, -140.8, 79.1}},
        {obj::obj_plank_back, -65, 1, 0, 0, {-141.9, 76.9, -1.1, 76.9, -1.1, 79.1, -141.9, 79.1}},
        {obj::obj_plank_stage, 0, 0, 0, 0, {-70.4, 5.2, 70.4, 5.2, 70.4, 22.8, -70.4, 22.8}},
    };
    for (const PlankCase& c : cases) {
        const std::string what = Text(bi::object_get_name(c.object)) + " at " + std::to_string(c.x);
        const Value plank = Make(c.x, 0, c.object);
        const std::vector<Quad> quads = Drawn(plank);
        ASSERT_EQ(quads.size(), 6u) << what;
        std::vector<double> sprites, alphas;
        for (const Quad& q : quads) sprites.push_back(q.sprite), alphas.push_back(q.alpha);
        EXPECT_EQ(sprites, (std::vector<double>{kPlankFace, kPlankTop, kPlankFace, kPlankFace, kPlankFace, kPlankFace}))
            << what;
        EXPECT_EQ(alphas, (std::vector<double>{1, 1, c.right, c.bottom, c.left, 1})) << what;
        ExpectPoints(quads[5].points, c.front, what + " front face");
        const double w = c.object == obj::obj_plank_back ? 1 : 8;
        ExpectPoints(quads[0].points, {c.x - 64, -w, c.x + 64, -w, c.x + 64, w, c.x - 64, w}, what + " back face");
        const std::vector<double>& f = c.front;
        ExpectPoints(quads[1].points, {f[0], f[1], f[2], f[3], c.x + 64, -w, c.x - 64, -w}, what + " top");
        bi::instance_destroy(plank);
    }
}

// With `height` 0 the front face is the back face's size moved down by the drop less the lift:
// no side shows at any distance.
TEST_F(Pseudo3d, PlanksWithoutHeightShowNoSide) {
    CentreAt(0, 0);
    for (int object : {int(obj::obj_plank_back), int(obj::obj_plank_stage)}) {
        for (double x : {-300.0, 0.0, 300.0}) {
            const Value plank = Make(x, 0, object);
            txl::Of(plank)[v::height] = 0;
            world.Step(1);
            const std::vector<Quad> quads = Drawn(plank);
            ASSERT_EQ(quads.size(), 6u);
            EXPECT_EQ(quads[2].alpha + quads[3].alpha + quads[4].alpha, 0) << object << " at " << x;
            const double drop = object == obj::obj_plank_back ? 80 : 16, w = object == obj::obj_plank_back ? 1 : 8;
            ExpectPoints(quads[5].points,
                         {x - 64, drop - 2 - w, x + 64, drop - 2 - w, x + 64, drop - 2 + w, x - 64, drop - 2 + w},
                         "front face");
            bi::instance_destroy(plank);
        }
    }
}

// A `length` changed after the Step and before the Draw: that frame's back face is new, its front
// face old; the next Step brings the front face along.
TEST_F(Pseudo3d, APlankLengthChangedAfterTheStepDrawsOldFrontWithNewBack) {
    CentreAt(0, 0);
    const Value plank = Make(0, 0, obj::obj_plank_back);
    Run(plank, kStep, 0);
    txl::Of(plank)[v::length] = 64;
    std::vector<Quad> quads = Drawn(plank);
    ASSERT_EQ(quads.size(), 6u);
    EXPECT_NEAR(quads[0].points[2] - quads[0].points[0], 64, 1e-9) << "new back face";
    EXPECT_NEAR(quads[5].points[2] - quads[5].points[0], 140.8, 1e-9) << "old front face";
    Run(plank, kStep, 0);
    quads = Drawn(plank);
    EXPECT_NEAR(quads[5].points[2] - quads[5].points[0], 70.4, 1e-9) << "front face after the next step";
}

}  // namespace

namespace {

// What reached the device: vertices and each one's alpha, of every batch submitted.
std::vector<int> g_alphas;
void CaptureAlphas(int32_t, int32_t format, const void* data, int32_t count) {
    const int stride = VertexBuilder_Stride(format), colourAt = format == VF_TEXTURED ? 8 : 12;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (int32_t i = 0; i < count; ++i) g_alphas.push_back(bytes[i * stride + colourAt + 3]);
}

// On the recording device the block's five quads all arrive, the hidden north and east sides as
// fully transparent vertices, the shown west side opaque.
TEST_F(Pseudo3d, HiddenSidesReachTheDeviceTransparent) {
    CentreAt(0, 0);
    const Value block = Make(100, 0, obj::obj_block);
    VertexBuilder::Flush();
    g_alphas.clear();
    VertexBuilder::SetSubmitObserver(CaptureAlphas);
    Run(block, kDraw, 0);
    VertexBuilder::Flush();
    VertexBuilder::SetSubmitObserver(nullptr);
    ASSERT_EQ(g_alphas.size() % 5, 0u) << g_alphas.size();
    ASSERT_FALSE(g_alphas.empty());
    const size_t per = g_alphas.size() / 5;
    const int want[] = {255, 0, 0, 255, 255};  // base, north, east, west, near
    for (size_t q = 0; q < 5; ++q)
        for (size_t k = 0; k < per; ++k) EXPECT_EQ(g_alphas[q * per + k], want[q]) << "quad " << q << " vertex " << k;
}

}  // namespace
