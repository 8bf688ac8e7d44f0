/*
 * Checks the matrix builders, products and inverse against hand-worked elements, then the world,
 * view and projection matrices held by the graphics layer. Points are row vectors: a translation
 * sits in elements 12 to 14, and in a product the left matrix acts first. The library tests work
 * on local matrices alone. The block tests share globals that outlive a test (the device pointer,
 * the dirty bits, the view-changed flag), so they set the matrices and flags they depend on before
 * checking.
 */
#include "Matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/StateManagerM.h"
#include "Graphics_View.h"

namespace {

Matrix Translation(float x, float y, float z) {
    Matrix m;
    Matrix_Identity(m);
    m.m[12] = x, m.m[13] = y, m.m[14] = z;
    return m;
}

// A tolerance of 0 demands equal values, though +0 and -0 still pass as equal; where the sign of
// zero matters the tests compare bits instead.
void ExpectMatrixNear(const Matrix& a, const Matrix& b, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

TEST(MatrixLibrary, OrthographicHasTheExactElements) {
    Matrix m;
    // Width 640 gives 2 / 640 = 0.003125. Depth takes z = 1 to 0 and z = 32000 to 1, hence the
    // scale 1 / 31999 and the offset of minus near times that.
    Matrix_BuildOrthographic(m, 640, 480, 1, 32000);
    EXPECT_FLOAT_EQ(m.m[0], 0.003125f);
    EXPECT_FLOAT_EQ(m.m[5], 2.0f / 480.0f);
    EXPECT_FLOAT_EQ(m.m[10], 1.0f / 31999.0f);
    EXPECT_FLOAT_EQ(m.m[14], -1.0f / 31999.0f);
    EXPECT_EQ(m.m[15], 1.0f);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13}) EXPECT_EQ(m.m[i], 0.0f) << i;
}

TEST(MatrixLibrary, DegenerateBuildersGiveTheIdentity) {
    Matrix identity;
    Matrix_Identity(identity);
    Matrix m;
    // One bad argument per row, each of which would end up as a zero divisor. The field-of-view
    // builder reads the first two columns as angle and aspect, so the same rows give it a zero
    // angle and a zero aspect.
    const struct { float a, b, n, f; } cases[] = {{0, 480, 1, 100}, {640, 0, 1, 100}, {640, 480, 5, 5}};
    for (const auto& c : cases) {
        Matrix_BuildOrthographic(m, c.a, c.b, c.n, c.f);
        ExpectMatrixNear(m, identity, 0);
        Matrix_BuildPerspective(m, c.a, c.b, c.n, c.f);
        ExpectMatrixNear(m, identity, 0);
        Matrix_BuildPerspectiveFov(m, c.a, c.b, c.n, c.f);
        ExpectMatrixNear(m, identity, 0);
    }
}

TEST(MatrixLibrary, PerspectiveForms) {
    Matrix m;
    // A 4 x 2 window at near distance 1: x scale 2 * 1 / 4 = 0.5, y scale 2 * 1 / 2 = 1. The 1 in
    // m[11] copies z into w.
    Matrix_BuildPerspective(m, 4, 2, 1, 101);
    EXPECT_FLOAT_EQ(m.m[0], 0.5f);
    EXPECT_FLOAT_EQ(m.m[5], 1.0f);
    EXPECT_FLOAT_EQ(m.m[10], 101.0f / 100.0f);
    EXPECT_EQ(m.m[11], 1.0f);
    EXPECT_FLOAT_EQ(m.m[14], -101.0f / 100.0f);
    EXPECT_EQ(m.m[15], 0.0f);
    // A 90 degree angle gives a y scale of 1 / tan(45) = 1 and the aspect of 2 halves it for x, so
    // this is the same projection as above.
    Matrix_BuildPerspectiveFov(m, 3.14159265f / 2, 2.0f, 1, 101);
    EXPECT_NEAR(m.m[5], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[0], 0.5f, 1e-6f);
    // A point on the near plane lands at depth 0, one on the far plane at depth 1.
    for (const auto& [z, depth] : {std::pair{1.0f, 0.0f}, std::pair{101.0f, 1.0f}}) {
        const float p[3] = {0, 0, z};
        float out[3];
        // The transform leaves the divide by w to its caller: z = 101 comes out as 101 * 1.01 -
        // 1.01 = 101, and 101 / 101 = 1.
        Matrix_TransformPoint(m, p, out);
        EXPECT_NEAR(out[2] / z, depth, 1e-5f);  // w = z
    }
}

TEST(MatrixLibrary, RotationZMapsTheXAxisToCosMinusSin) {
    Matrix m;
    // The angle is in degrees, and a quarter turn takes +x to -y; the check pins both the unit and
    // the direction.
    Matrix_BuildRotationZ(m, 90);
    const float p[3] = {1, 0, 0};
    float out[3];
    Matrix_TransformPoint(m, p, out);
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
    EXPECT_NEAR(out[1], -1.0f, 1e-6f);
    EXPECT_EQ(m.m[10], 1.0f);
    EXPECT_EQ(m.m[15], 1.0f);
}

TEST(MatrixLibrary, LookAtFromBehindTheRoom) {
    const float eye[3] = {0, 0, -16000}, at[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    Matrix m;
    Matrix_BuildLookAt(m, eye, at, up);
    Matrix expected = Translation(0, 0, 16000);
    ExpectMatrixNear(m, expected, 0);
}

TEST(MatrixLibrary, MultiplyAppliesTheLeftMatrixFirst) {
    Matrix rotate, translate, both, fast;
    Matrix_BuildRotationZ(rotate, 90);
    translate = Translation(10, 0, 0);
    Matrix_Multiply(both, rotate, translate);
    Matrix_MultiplyFast(fast, rotate, translate);
    ExpectMatrixNear(both, fast, 0);
    const float p[3] = {1, 0, 0};
    float out[3];
    // Rotating first takes (1, 0, 0) to (0, -1, 0), and the move then gives (10, -1, 0). The other
    // order would end at (0, -11, 0).
    Matrix_TransformPoint(both, p, out);
    EXPECT_NEAR(out[0], 10.0f, 1e-5f);
    EXPECT_NEAR(out[1], -1.0f, 1e-5f);
}

// The products reach the device's constant buffers and so the frames: each element must be the
// bits of the sum from +0 of its four products in order, an all-zero sum +0 and not -0.
TEST(MatrixLibrary, MultiplyGivesTheBitsOfTheOrderedSums) {
    const float inf = INFINITY;
    // Negative zero is listed three times so that sums made wholly of zeros turn up often. The
    // infinities bring NaN through inf * 0 and inf - inf.
    const float values[] = {0.0f, -0.0f, -0.0f, -0.0f, 1.0f, -1.0f, 3.5f, -2.25f, 1e-30f, -1e30f, 0.1f, 16000.0f, inf, -inf};
    // A fixed seed repeats the same rounds on each run, so the round number in a failure leads
    // back to its inputs.
    uint32_t seed = 12345;
    auto pick = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The upper bits choose the value because the low bits of such a generator repeat after a
        // short period.
        return values[(seed >> 16) % std::size(values)];
    };
    for (int round = 0; round < 1000; ++round) {
        Matrix a, b, out;
        for (int i = 0; i < 16; ++i) a.m[i] = pick(), b.m[i] = pick();
        Matrix_Multiply(out, a, b);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                // Starting from +0 matters: +0 + -0 is +0, while starting from the first product
                // could leave -0.
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) sum += a.m[r * 4 + k] * b.m[k * 4 + c];
                const float got = out.m[r * 4 + c];
                if (std::isnan(sum)) {
                    // The sign and payload of a NaN are not pinned down by the arithmetic, so
                    // being NaN is enough.
                    EXPECT_TRUE(std::isnan(got)) << round << " " << r << c;
                } else {
                    EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(sum)) << round << " " << r << c;
                }
            }
    }
}

TEST(MatrixLibrary, InvertRoundTripsAndRefusesSingular) {
    Matrix m, rotate = {}, inverse, product, identity;
    Matrix_BuildRotationZ(rotate, 30);
    Matrix translate = Translation(5, -7, 3);
    Matrix_Multiply(m, rotate, translate);
    m.m[0] *= 2;  // a scale too
    // Matrix_Invert works in place, so m keeps the original for the product check.
    inverse = m;
    ASSERT_TRUE(Matrix_Invert(inverse));
    Matrix_Multiply(product, m, inverse);
    Matrix_Identity(identity);
    ExpectMatrixNear(product, identity);

    Matrix singular = translate;
    singular.m[4] = singular.m[5] = singular.m[6] = singular.m[7] = 0;  // a zero row
    const Matrix before = singular;
    EXPECT_FALSE(Matrix_Invert(singular));
    ExpectMatrixNear(singular, before, 0);
}

// The matrix block works only while a device exists.
struct MatrixBlockTest : ::testing::Test {
    // Non-null but pointing at no object: the matrix calls may test this pointer, but must not
    // call through it.
    void SetUp() override { GR_D3D_Device = reinterpret_cast<IHostDevice*>(0x1); }
    void TearDown() override { GR_D3D_Device = nullptr; }
};

TEST_F(MatrixBlockTest, ProductsFollowEverySetter) {
    Matrix identity;
    Matrix_Identity(identity);
    Graphics_SetMatrix(MATRIX_VIEW, identity);
    Graphics_SetMatrix(MATRIX_PROJECTION, identity);
    // The setters above raised these marks, so they are cleared to show what a world change does
    // alone: it dirties the matrices but is no view change.
    g_DeviceStateDirty = 0;
    g_ViewChanged = false;
    Graphics_SetMatrix(MATRIX_WORLD, Translation(10, 0, 0));
    EXPECT_EQ(g_DeviceStateDirty & DSO_DIRTY_MATRICES, DSO_DIRTY_MATRICES);
    EXPECT_FALSE(g_ViewChanged);
    Matrix wvp;
    Graphics_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, wvp);
    ExpectMatrixNear(wvp, Translation(10, 0, 0), 0);
    const float origin[3] = {0, 0, 0};
    float out[3];
    Matrix_TransformPoint(wvp, origin, out);
    EXPECT_EQ(out[0], 10.0f);

    Matrix scaleY = identity;
    scaleY.m[5] = 2;
    // Null keeps the matrix held. Projection comes last, so the full product gets m[5] = 2 while
    // world * view stays at 1.
    Graphics_SetMatrices(nullptr, nullptr, &scaleY);
    EXPECT_TRUE(g_ViewChanged);
    Graphics_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, wvp);
    EXPECT_EQ(wvp.m[5], 2.0f);
    EXPECT_EQ(wvp.m[12], 10.0f);
    Matrix wv;
    Graphics_GetMatrix(MATRIX_WORLD_VIEW, wv);
    EXPECT_EQ(wv.m[5], 1.0f);
}

// The products are made again from whichever factor changed, and a call that hands back the
// matrices held changes nothing but still marks the block for the next draw.
TEST_F(MatrixBlockTest, EachFactorAloneMovesTheProductsAndTheHeldOnesMoveNothing) {
    Matrix identity;
    Matrix_Identity(identity);
    Matrix scaleY = identity;
    scaleY.m[5] = 2;
    const Matrix world = Translation(10, 0, 0), view = Translation(0, 3, 0);
    Graphics_SetMatrices(&world, &view, &scaleY);
    EXPECT_FALSE(Graphics_WorldIsIdentity());
    g_ViewChanged = false;
    g_DeviceStateDirty = 0;
    Graphics_SetMatrices(&world, &view, &scaleY);
    EXPECT_FALSE(g_ViewChanged);
    EXPECT_EQ(g_DeviceStateDirty & DSO_DIRTY_MATRICES, DSO_DIRTY_MATRICES);
    Matrix wv, wvp;
    Graphics_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, wvp);
    EXPECT_EQ(wvp.m[12], 10.0f);
    // The view moves y by 3 and the projection then doubles it: 3 * 2 = 6. The opposite order
    // would give 3.
    EXPECT_EQ(wvp.m[13], 6.0f);

    Graphics_SetMatrices(nullptr, &identity, nullptr);
    EXPECT_TRUE(g_ViewChanged);
    Graphics_GetMatrix(MATRIX_WORLD_VIEW, wv);
    Graphics_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, wvp);
    EXPECT_EQ(wv.m[13], 0.0f);
    EXPECT_EQ(wvp.m[13], 0.0f);

    g_ViewChanged = false;
    Graphics_SetMatrices(&identity, nullptr, nullptr);
    EXPECT_FALSE(g_ViewChanged);
    EXPECT_TRUE(Graphics_WorldIsIdentity());
    Graphics_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, wvp);
    EXPECT_EQ(wvp.m[12], 0.0f);
    EXPECT_EQ(wvp.m[5], 2.0f);

    Graphics_SetMatrices(&world, nullptr, &identity);
    EXPECT_TRUE(g_ViewChanged);
    EXPECT_FALSE(Graphics_WorldIsIdentity());
    Graphics_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, wvp);
    ExpectMatrixNear(wvp, world, 0);
}

// The view area's matrices follow every part of the area, and an area asked for again gives the
// same bits as the first time.
TEST_F(MatrixBlockTest, TheViewAreasMatricesFollowEachPartOfTheArea) {
    struct Area {
        const char* name;
        float x, y, width, height, angle;
    };
    auto set = [](const Area& a) {
        Graphics_SetViewArea(a.x, a.y, a.width, a.height, a.angle);
        Matrix m[2];
        Graphics_GetMatrix(MATRIX_VIEW, m[0]);
        Graphics_GetMatrix(MATRIX_PROJECTION, m[1]);
        return std::to_array(m);
    };
    const Area base{"base", 0, 0, 640, 480, 0};
    const auto first = set(base);
    // The view brings the centre of the area to the origin: -640 / 2 and -480 / 2.
    EXPECT_EQ(first[0].m[12], -320.0f);
    EXPECT_EQ(first[0].m[13], -240.0f);
    const Area others[] = {{"x", 100, 0, 640, 480, 0},     {"y", 0, 50, 640, 480, 0},
                           {"width", 0, 0, 320, 480, 0},   {"height", 0, 0, 640, 240, 0},
                           {"angle", 0, 0, 640, 480, 30}};
    for (const Area& a : others) {
        SCOPED_TRACE(a.name);
        const auto moved = set(a);
        EXPECT_NE(std::memcmp(moved.data(), first.data(), sizeof first), 0);
        const auto again = set(a);
        EXPECT_EQ(std::memcmp(again.data(), moved.data(), sizeof moved), 0);
        // Going back to the base area shows that nothing of the other one lingers.
        const auto back = set(base);
        EXPECT_EQ(std::memcmp(back.data(), first.data(), sizeof first), 0);
    }
}

TEST_F(MatrixBlockTest, NothingChangesWithoutADevice) {
    Matrix identity;
    Matrix_Identity(identity);
    // Known matrices go in while the device is still set; afterwards the setters are ignored, but
    // the getter still answers with these.
    Graphics_SetMatrices(&identity, &identity, &identity);
    GR_D3D_Device = nullptr;
    g_DeviceStateDirty = 0;
    Graphics_SetMatrix(MATRIX_WORLD, Translation(1, 2, 3));
    Graphics_SetMatrices(nullptr, &identity, nullptr);
    Matrix world;
    Graphics_GetMatrix(MATRIX_WORLD, world);
    ExpectMatrixNear(world, identity, 0);
    EXPECT_EQ(g_DeviceStateDirty, 0u);
}

}  // namespace
