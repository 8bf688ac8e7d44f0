// The view test of sprite draws against the frustum of the view and projection in use: moved,
// rotated and camera views, the world matrix's scale, and the view area a camera gives.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "DirectX11/Graphics_DisplayM.h"
#include "Graphics_DrawView.h"
#include "Graphics_Support.h"
#include "Matrix.h"
#include "Sprite_Main.h"

namespace {

class ViewCulling : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
        if (!GR_D3D_Device) GTEST_SKIP() << "no EGL device could be created";
    }
    void TearDown() override {
        Matrix identity;
        Matrix_Identity(identity);
        Graphics_SetMatrix(MATRIX_WORLD, identity);
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
};

struct Sphere {
    float x, y, radius;
    bool visible;
};

void ExpectVisibility(const std::vector<Sphere>& spheres, const char* view) {
    for (const Sphere& s : spheres)
        EXPECT_EQ(Sprite_IsInView(s.x, s.y, 0, s.radius), s.visible) << view << ": " << s.x << ", " << s.y << " r " << s.radius;
}

TEST_F(ViewCulling, AViewMovedAwayFromTheOriginCullsByWhatItShows) {
    Graphics_SetViewArea(1680, 1840, 640, 480, 0);  // centred on 2000, 2000
    ExpectVisibility({{2000, 2000, 8, true},   // the screen centre
                      {320, 240, 8, false},    // where an unmoved view would look
                      {1670, 2000, 8, false},  // past the left edge by more than the radius
                      {1676, 2000, 8, true},   // overlapping it
                      {2000, 2325, 8, true},   // overlapping the bottom edge
                      {2000, 2330, 8, false}},
                     "moved");
    // Turned a quarter round its centre: the view now reaches 320 up and down, 240 across.
    Graphics_SetViewArea(0, 0, 640, 480, 90);
    ExpectVisibility({{320, 240 + 300, 4, true}, {320 + 300, 240, 4, false}}, "rotated");
}

TEST_F(ViewCulling, TheWorldMatrixMovesTheCentreAndScalesTheRadius) {
    Graphics_SetViewArea(0, 0, 640, 480, 0);
    EXPECT_FALSE(Sprite_IsInView(-15, 100, 0, 10));
    Matrix scale;
    Matrix_Identity(scale);
    scale.m[0] = scale.m[5] = scale.m[10] = 2;
    Graphics_SetMatrix(MATRIX_WORLD, scale);
    // The centre lands at -15, one and a half radii out; the doubled radius still reaches in.
    EXPECT_TRUE(Sprite_IsInView(-7.5f, 50, 0, 10));
    EXPECT_FALSE(Sprite_IsInView(-12.5f, 50, 0, 10));
}

// Under the identity the centre is not placed; the answers must be those of placing it. A world
// with one -0 in it places every centre by the same arithmetic.
TEST_F(ViewCulling, TheIdentityWorldCullsAsPlacingTheCentreWould) {
    const float inf = INFINITY, nan = NAN;
    const float xs[] = {-8.5f, -8.0f, -0.0f, 0.0f, 0.5f, 639.5f, 648.0f, 648.25f, inf, -inf, nan};
    const float radii[] = {0.0f, 8.0f, 0.25f, inf, nan};
    for (const float angle : {0.0f, 30.0f}) {
        Graphics_SetViewArea(0, 0, 640, 480, angle);
        for (const float x : xs)
            for (const float y : {-8.0f, 240.0f, 488.0f, -0.0f, nan})
                for (const float z : {0.0f, -0.0f, inf})
                    for (const float r : radii) {
                        Matrix world;
                        Matrix_Identity(world);
                        Graphics_SetMatrix(MATRIX_WORLD, world);
                        ASSERT_TRUE(Graphics_WorldIsIdentity());
                        const bool unplaced = Sprite_IsInView(x, y, z, r);
                        world.m[4] = -0.0f;
                        Graphics_SetMatrix(MATRIX_WORLD, world);
                        ASSERT_FALSE(Graphics_WorldIsIdentity());
                        EXPECT_EQ(unplaced, Sprite_IsInView(x, y, z, r))
                            << angle << ": " << x << ", " << y << ", " << z << " r " << r;
                    }
    }
}

TEST_F(ViewCulling, TheFrustumIsRebuiltOnlyAfterTheViewChanges) {
    Graphics_SetViewArea(0, 0, 640, 480, 0);
    Graphics_GetFrustum();
    const int32_t builds = Graphics_FrustumBuilds();
    const Frustum& f = Graphics_GetFrustum();
    EXPECT_EQ(Graphics_FrustumBuilds(), builds);
    for (const FrustumPlane& p : f.planes) EXPECT_NEAR(p.a * p.a + p.b * p.b + p.c * p.c, 1.0f, 1e-5f);
    EXPECT_NEAR(f.planes[0].a * 10 + f.planes[0].d, 10.0f, 1e-3f);  // the left plane: distance from x = 0
    Graphics_SetViewArea(100, 0, 640, 480, 0);
    Graphics_GetFrustum();
    EXPECT_EQ(Graphics_FrustumBuilds(), builds + 1);
}

// All six planes met at once answer as each plane alone does, to the edge: points on, just
// inside and just outside every side of plain, moved and turned views, and points that are not
// numbers or not finite.
TEST_F(ViewCulling, AllPlanesAtOnceAnswerAsEachPlaneAlone) {
    const float inf = INFINITY, nan = NAN;
    struct View {
        float x, y, w, h, angle;
    };
    const View views[] = {{0, 0, 640, 480, 0}, {1680, 1840, 640, 480, 0}, {0, 0, 640, 480, 30}, {-50.5f, 7, 33, 1, 90}};
    for (const View& v : views) {
        Graphics_SetViewArea(v.x, v.y, v.w, v.h, v.angle);
        const Frustum& planes = Graphics_GetFrustum();
        const FrustumLanes& lanes = Graphics_GetFrustumLanes();
        const float xs[] = {v.x - 8, v.x, std::nextafter(v.x, -inf), v.x + v.w / 2, v.x + v.w, std::nextafter(v.x + v.w, inf), inf, -inf, nan};
        const float ys[] = {v.y - 8, v.y, std::nextafter(v.y, -inf), v.y + v.h / 2, v.y + v.h, v.y + v.h + 8, nan};
        for (const float x : xs)
            for (const float y : ys)
                for (const float z : {0.0f, -16000.0f, 17000.0f, inf})
                    for (const float slack : {0.0f, 8.0f, 0.25f, -1.0f, inf, nan}) {
                        uint32_t alone = 0;
                        for (int i = 0; i < 6; ++i) {
                            const FrustumPlane& p = planes.planes[i];
                            if (p.a * x + p.b * y + p.c * z + p.d < -slack) alone |= 1u << i;
                        }
                        EXPECT_EQ(Frustum_PlanesOutside(lanes, x, y, z, slack), alone)
                            << v.angle << ": " << x << ", " << y << ", " << z << " slack " << slack;
                    }
    }
}

// An unturned flat view's planes each ask one axis, and met by that axis alone they answer as
// all six do for every finite point, to the edge; a turned view or a perspective has no such
// form.
TEST_F(ViewCulling, AnUnturnedViewsPlanesAnswerByOneAxisEach) {
    const float inf = INFINITY, nan = NAN;
    struct View {
        float x, y, w, h, angle;
        bool axisAligned;
    };
    const View views[] = {{0, 0, 640, 480, 0, true},      {1680, 1840, 640, 480, 0, true},
                          {-50.5f, 7, 33, 1, 0, true},    {0.1f, -3e4f, 1e-3f, 7, 0, true},
                          {0, 0, 640, 480, 30, false},    {0, 0, 640, 480, 90, false}};
    for (const View& v : views) {
        Graphics_SetViewArea(v.x, v.y, v.w, v.h, v.angle);
        const FrustumLanes& lanes = Graphics_GetFrustumLanes();
        EXPECT_EQ(lanes.axisAligned, v.axisAligned) << v.x << ", " << v.y << " turned " << v.angle;
        if (!lanes.axisAligned) continue;
        const float xs[] = {v.x - 8, v.x, std::nextafter(v.x, -inf), -0.0f, v.x + v.w, std::nextafter(v.x + v.w, inf), 3e38f, -3e38f};
        const float ys[] = {v.y - 8, v.y, std::nextafter(v.y, -inf), 0.0f, v.y + v.h, v.y + v.h + 8, -3e38f};
        for (const float x : xs)
            for (const float y : ys)
                for (const float z : {0.0f, -0.0f, -16000.0f, 17000.0f})
                    for (const float slack : {0.0f, 8.0f, 0.25f, -1.0f, inf, nan})
                        EXPECT_EQ(Frustum_AxisPlanesOutside(lanes, x, y, z, slack), Frustum_PlanesOutside(lanes, x, y, z, slack))
                            << v.x << ", " << v.y << ": " << x << ", " << y << ", " << z << " slack " << slack;
    }
    Matrix view, projection;
    const float eye[3] = {320, 240, -500}, at[3] = {320, 240, 0}, up[3] = {0, 1, 0};
    Matrix_BuildLookAt(view, eye, at, up);
    Matrix_BuildPerspective(projection, 640, 480, 1, 32000);
    Graphics_SetMatrix(MATRIX_VIEW, view);
    Graphics_SetMatrix(MATRIX_PROJECTION, projection);
    EXPECT_FALSE(Graphics_GetFrustumLanes().axisAligned);
}

// A quad is hidden only when all four corners, placed under the world matrix, lie more than a
// pixel outside one same plane: quads across an edge or a corner of the view, beside it, past a
// corner (outside two planes but no one plane with all four), under a moved and a turned world.
TEST_F(ViewCulling, AQuadIsHiddenOnlyWhenOnePlaneHasAllItsCorners) {
    Graphics_SetViewArea(0, 0, 640, 480, 0);
    struct Quad {
        float x0, y0, x1, y1;
        bool shows;
    };
    const Quad quads[] = {
        {10, 10, 42, 42, true},        // inside
        {-20, 100, 5, 120, true},      // across the left edge
        {-20, -20, 0.5f, 0.5f, true},  // over the top-left corner
        {-40, 100, -8, 120, false},    // beside the left edge
        {-40, 100, -1, 120, true},     // within the pixel's slack
        {-40, 100, -1.25f, 120, false},
        {650, -40, 700, -10, false},   // past the top-right corner, wholly right of the view
        {600, 490, 700, 500, false},   // below
        {-100, -100, 800, 600, true},  // around the whole view
    };
    auto expect = [](const Quad& q, const char* world) {
        const float xs[4] = {q.x0, q.x1, q.x1, q.x0}, ys[4] = {q.y0, q.y0, q.y1, q.y1};
        EXPECT_EQ(Draw_QuadMayShow(xs, ys), q.shows) << world << ": " << q.x0 << ", " << q.y0 << " - " << q.x1 << ", " << q.y1;
    };
    for (const Quad& q : quads) expect(q, "identity");
    // A diamond off the top-left corner: each corner is outside the left or the top, and two of
    // them outside both, but no one plane has all four; it is left to the device.
    const float diamondX[4] = {-30, 10, -20, -40}, diamondY[4] = {10, -30, -40, -20};
    EXPECT_TRUE(Draw_QuadMayShow(diamondX, diamondY));
    // Moved by the world matrix: 700 to the left brings a quad right of the view into it.
    Matrix world;
    Matrix_Identity(world);
    world.m[12] = -700;
    Graphics_SetMatrix(MATRIX_WORLD, world);
    expect({710, 10, 742, 42, true}, "moved");
    expect({10, 10, 42, 42, false}, "moved");
    // Turned a quarter round the origin: (x, y) lands at (-y, x).
    Matrix_Identity(world);
    world.m[0] = 0, world.m[1] = 1, world.m[4] = -1, world.m[5] = 0;
    Graphics_SetMatrix(MATRIX_WORLD, world);
    expect({10, -300, 42, -200, true}, "turned");
    expect({10, 10, 42, 42, false}, "turned");
}

// Cameras applied in turn, more of them than areas are kept, each give the area they gave the
// first time, to the bit.
TEST_F(ViewCulling, CamerasAppliedAgainGiveTheirOwnAreas) {
    const struct { float x, y, w, h, angle; } views[] = {{0, 0, 640, 480, 0},     {16, 8, 640, 480, 0},
                                                          {16, 8, 320, 240, 0},   {16, 8, 320, 240, 30},
                                                          {-50, 900, 1280, 720, 0}, {0, 0, 512, 512, 0}};
    std::vector<CCamera> cameras(std::size(views));
    std::vector<std::array<float, 5>> first;
    for (size_t i = 0; i < cameras.size(); ++i) {
        CCamera& c = cameras[i];
        c.viewX = views[i].x, c.viewY = views[i].y, c.viewW = views[i].w, c.viewH = views[i].h;
        c.angle = views[i].angle;
        c.Build2D(views[i].x + views[i].w / 2, views[i].y + views[i].h / 2);
        c.Apply();
        std::array<float, 5> area;
        Graphics_GetViewArea(area.data());
        EXPECT_NEAR(area[2], views[i].w, 0.05f) << i;
        EXPECT_NEAR(area[3], views[i].h, 0.05f) << i;
        first.push_back(area);
    }
    for (const size_t i : {0u, 5u, 1u, 1u, 4u, 2u, 3u, 0u}) {
        cameras[i].Apply();
        std::array<float, 5> area;
        Graphics_GetViewArea(area.data());
        EXPECT_EQ(std::memcmp(area.data(), first[i].data(), sizeof area), 0) << i;
    }
}

// An applied camera gives the graphics layer its view area and culls by its matrices.
TEST_F(ViewCulling, AnAppliedCameraSetsTheViewAreaAndTheCulling) {
    CCamera camera;
    camera.viewX = 1680;
    camera.viewY = 1760;
    camera.viewW = 640;
    camera.viewH = 480;
    camera.Build2D(2000, 2000);
    camera.Apply();
    float area[5];
    Graphics_GetViewArea(area);
    const float want[5] = {1680, 1760, 640, 480, 0};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(area[i], want[i], 0.05f) << i;
    ExpectVisibility({{2000, 2000, 8, true}, {320, 240, 8, false}}, "camera");

    camera.angle = 90;
    camera.Build2D(2000, 2000);
    camera.Apply();
    Graphics_GetViewArea(area);
    EXPECT_NEAR(area[2], 640, 0.05f);
    // The turned view reaches 320 up and down from its centre, 240 across.
    const ViewBounds turned = Graphics_GetViewBounds();
    EXPECT_NEAR(turned.left, 2000 - 240, 0.1f);
    EXPECT_NEAR(turned.right, 2000 + 240, 0.1f);
    EXPECT_NEAR(turned.top, 2000 - 320, 0.1f);
    EXPECT_NEAR(turned.bottom, 2000 + 320, 0.1f);
    ExpectVisibility({{2000, 2000 + 300, 4, true}, {2000 + 300, 2000, 4, false}}, "turned camera");

    // A perspective camera shows the whole room; with no room, a 1 x 1 area.
    camera.angle = 0;
    camera.BuildPerspective(2000, 2000);
    camera.Apply();
    Graphics_GetViewArea(area);
    const float whole[5] = {0, 0, 1, 1, 0};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(area[i], whole[i]) << i;
}

}  // namespace
