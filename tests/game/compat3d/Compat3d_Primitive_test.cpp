// Immediate primitives through the shared buffer, and the projection calls on cameras.
#include "Compat.h"

#include "DirectX11/VertexBuilderM.h"

#include <vector>

using namespace compat_test;

namespace {
// Draws through the immediate primitive calls, the projection calls and the model draw, and checks
// both what is submitted and what is stored. An observer on the vertex builder records each
// submission in a global list, and the fixture's Drawn flushes the batch and hands that list over.
// SharedVertices decodes the shared vertex buffer, which still holds the last primitive after its
// end call. Matrices are compared with ones built by the runtime and, for projections, passed
// through a scratch camera first.
txl::Builtin kVertexCount{"vertex_get_number"}, kFromVertices{"buffer_create_from_vertex_buffer"},
    kPeek{"buffer_peek"}, kBufferDelete{"buffer_delete"}, kDrawSetColour{"draw_set_colour"},
    kDrawSetAlpha{"draw_set_alpha"}, kUvs{"texture_get_uvs"}, kSpriteTexture{"sprite_get_texture"},
    kAssetIndex{"asset_get_index"}, kDefaultCamera{"camera_get_default"}, kProjMat{"camera_get_proj_mat"},
    kViewMat{"camera_get_view_mat"}, kCameraCreate{"camera_create"}, kSetViewSize{"camera_set_view_size"},
    kSetProjMat{"camera_set_proj_mat"}, kSetViewCamera{"view_set_camera"}, kOrtho{"matrix_build_projection_ortho"},
    kPerspective{"matrix_build_projection_perspective"}, kLookAt{"matrix_build_lookat"},
    kTexRepeat{"gpu_get_texrepeat"}, kWorldGet{"matrix_get"};

constexpr int kU32 = 5, kF32 = 8, kStride = 36;

struct Submit {
    int32_t prim, count;
};
// The observer is a plain function without a context argument, so its results have to go to a
// global. The fixture empties it before each test.
std::vector<Submit> g_submits;
void Observe(int32_t prim, int32_t, const void*, int32_t count) { g_submits.push_back({prim, count}); }

// One vertex of the shared buffer: position, normal, colour word, texture coordinate.
struct Stored {
    double x, y, z, nx, ny, nz;
    uint32_t colour;
    double u, v;
};

std::vector<Stored> SharedVertices(const GameWorld& world) {
    std::vector<Stored> out;
    const Value vb = world.Global(v::__d3dPrimBuffer);
    const int n = kVertexCount(vb).Int();
    // Nothing stored means there is nothing to copy, so no temporary buffer is made.
    if (n <= 0) return out;
    // Vertex buffers are read by way of an ordinary buffer holding a copy of their bytes. The copy
    // belongs to this function, which deletes it before returning.
    const Value bytes = kFromVertices({vb, 0, 1});
    for (int i = 0; i < n; ++i) {
        // Reads a float at a byte offset inside vertex i. Position starts at 0, normal at 12, the
        // colour word at 24 and the texture coordinate at 28, which fills the 36 bytes.
        auto f = [&](int at) { return kPeek({bytes, i * kStride + at, kF32}).Real(); };
        out.push_back({f(0), f(4), f(8), f(12), f(16), f(20),
                       static_cast<uint32_t>(kPeek({bytes, i * kStride + 24, kU32}).Real()), f(28), f(32)});
    }
    kBufferDelete(bytes);
    return out;
}

class Compat3dPrimitive : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        // Whatever booting left in the batch is pushed out before the list is cleared and the
        // observer set. In another order those vertices could show up in the test's first Drawn.
        VertexBuilder::Flush();
        g_submits.clear();
        VertexBuilder::SetSubmitObserver(Observe);
    }
    // The observer is shared by the whole program, so it is removed here; otherwise later tests
    // would go on filling the list.
    void TearDown() override { VertexBuilder::SetSubmitObserver(nullptr); }
    std::vector<Submit> Drawn() {
        // Vertices wait in a batch until it is flushed, so without this call the last primitives
        // would be missing. The exchange also empties the list, so each call reports only what was
        // drawn since the one before.
        VertexBuilder::Flush();
        return std::exchange(g_submits, {});
    }
    GameWorld world;
};

// The tolerance allows for matrices that are kept in single precision.
void ExpectMatrix(const Value& got, const Value& want) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(At(got, i).Real(), At(want, i).Real(), 1e-4) << i;
}
// A projection as a camera holds it once given (cameras keep it in their own y direction).
Value AsHeld(const Value& projection) {
    // The expected matrix takes the same way through a camera as the tested one, so any change a
    // camera makes on storing applies to both sides.
    const Value scratch = kCameraCreate();
    kSetProjMat({scratch, projection});
    return kProjMat(scratch);
}
}  // namespace

TEST_F(Compat3dPrimitive, UntexturedTriangleInTheDrawColour) {
    kDrawSetColour(0x123456);
    kDrawSetAlpha(0.5);
    scr::d3d_primitive_begin(4);
    for (int i = 0; i < 3; ++i) scr::d3d_vertex({i, i * 2, i * 3});
    scr::d3d_primitive_end();
    const std::vector<Submit> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].prim, 4);
    EXPECT_EQ(drawn[0].count, 3);
    const std::vector<Stored> vs = SharedVertices(world);
    ASSERT_EQ(vs.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(vs[i].x, i);
        EXPECT_EQ(vs[i].z, i * 3);
        EXPECT_EQ(vs[i].nx + vs[i].ny + vs[i].nz + vs[i].u + vs[i].v, 0);
        // The draw alpha of 0.5 gives 127.5, cut to 127 or 0x7F in the top byte, above the draw
        // colour in the lower three.
        EXPECT_EQ(vs[i].colour, 0x7F123456u) << std::hex << vs[i].colour;
    }
    // After the end both globals are back to -1, which marks that no primitive is open and no
    // texture is chosen.
    EXPECT_EQ(world.Global(v::__d3dPrimKind).Real(), -1);
    EXPECT_EQ(world.Global(v::__d3dPrimTex).Real(), -1);
    EXPECT_EQ(world.Log().find("d3d_primitive_end ::"), std::string::npos);
}

TEST_F(Compat3dPrimitive, SecondBeginDropsTheOpenVerticesAndLoneEndDrawsNothing) {
    scr::d3d_primitive_begin(5);
    scr::d3d_vertex({9, 9, 9});
    scr::d3d_vertex({9, 9, 9});
    scr::d3d_primitive_begin(2);
    scr::d3d_vertex_colour({1, 2, 3, 0x1FFFFFF, 1.5});  // colour keeps 24 bits, alpha clamps to 255
    scr::d3d_vertex_colour({4, 5, 6, 0xFF, -0.2});
    scr::d3d_primitive_end();
    const std::string begin = "ERROR : cannot begin a primitive before end called on previous";
    // The first and the last match being at the same place means that the message occurs once at
    // most; the next check makes sure that it occurs at all.
    EXPECT_EQ(world.Log().find(begin), world.Log().rfind(begin));
    EXPECT_NE(world.Log().find(begin), std::string::npos);
    std::vector<Submit> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].prim, 2);
    // Only the two vertices after the second begin are drawn. The two at 9, 9, 9 went with the
    // strip they belonged to.
    EXPECT_EQ(drawn[0].count, 2);
    const std::vector<Stored> vs = SharedVertices(world);
    ASSERT_EQ(vs.size(), 2u);
    EXPECT_EQ(vs[0].colour, 0xFFFFFFFFu);
    // The alpha of -0.2 clamps to 0, so only the red byte is left in the word.
    EXPECT_EQ(vs[1].colour, 0x000000FFu);

    // With nothing open, an end logs its message, submits nothing and leaves the kind at -1.
    scr::d3d_primitive_end();
    EXPECT_NE(world.Log().find("d3d_primitive_end :: with no d3d_primitive_begin \n"), std::string::npos) << world.Log();
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(world.Global(v::__d3dPrimKind).Real(), -1);
}

TEST_F(Compat3dPrimitive, TexturedVerticesMapIntoTheTexturesRegion) {
    // Texture -1: the whole page, so the coordinates pass through; drawn untextured.
    scr::d3d_primitive_begin_texture({6, -1});
    scr::d3d_vertex_texture({0, 0, 0, 0.25, 0.75});
    scr::d3d_vertex_normal_texture({0, 0, 0, 0, 0, 1, 1, 1});
    scr::d3d_vertex_normal_texture_colour({0, 0, 0, 0, 1, 0, 0.5, 0, 0xFF, 1});
    scr::d3d_primitive_end();
    std::vector<Stored> vs = SharedVertices(world);
    ASSERT_EQ(vs.size(), 3u);
    EXPECT_EQ(vs[0].u, 0.25);
    EXPECT_EQ(vs[0].v, 0.75);
    EXPECT_EQ(vs[1].nz, 1);
    EXPECT_EQ(vs[2].ny, 1);
    EXPECT_EQ(vs[2].u, 0.5);
    ASSERT_EQ(Drawn().size(), 1u);

    // A sprite's texture sits somewhere on its page: left + xtex * width, top + ytex * height.
    const Value texture = kSpriteTexture({kAssetIndex("spr_demo_player"), 0});
    const Value uvs = kUvs(texture);
    const double left = At(uvs, 0).Real(), top = At(uvs, 1).Real();
    const double w = At(uvs, 2).Real() - left;
    // A region without width would map every coordinate to its left edge, and the checks below
    // would prove nothing.
    ASSERT_GT(w, 0);
    scr::d3d_primitive_begin_texture({4, texture});
    EXPECT_EQ(world.Global(v::__d3dPrimTexW).Real(), w);
    scr::d3d_vertex_texture_colour({0, 0, 0, 1, 1, 0xFF, 1});
    scr::d3d_primitive_end();
    // An untextured begin keeps the last textured region for textured vertices.
    scr::d3d_primitive_begin(4);
    scr::d3d_vertex_texture({0, 0, 0, 0.5, 0});
    scr::d3d_vertex_normal_colour({0, 0, 0, 1, 0, 0, 0xFF, 1});
    scr::d3d_vertex_normal({0, 0, 0, 0, 0, 1});
    scr::d3d_primitive_end();
    vs = SharedVertices(world);
    ASSERT_EQ(vs.size(), 3u);
    // Horizontally 0.5 lands in the middle of the region the earlier begin stored, and vertically
    // 0 lands on its top edge. The expected values are cut to float because that is how the buffer
    // holds them.
    EXPECT_FLOAT_EQ(vs[0].u, float(0.5 * w + left));
    EXPECT_FLOAT_EQ(vs[0].v, float(top));
    EXPECT_EQ(vs[1].nx, 1);
    // A vertex given without a texture coordinate stores plain 0, not the left edge of the region.
    EXPECT_EQ(vs[1].u, 0);
}

TEST_F(Compat3dPrimitive, ProjectionsOnViewOneAndTheDefaultCamera) {
    const Value camera = kCameraCreate();
    kSetViewCamera({1, camera});
    scr::d3d_set_projection_ortho({0, 0, 320, 240, 0});
    // The camera looks at the middle of the rectangle, 320 / 2 and 240 / 2, from 16000 in front of
    // it. That is half the far distance of 32000, so depth reaches about equally far to both sides
    // of the plane.
    ExpectMatrix(kViewMat(camera), kLookAt({160, 120, -16000, 160, 120, 0, 0, 1, 0}));
    ExpectMatrix(kProjMat(camera), AsHeld(kOrtho({320, 240, 1, 32000})));
    scr::d3d_set_projection_perspective({0, 0, 320, 240, 0});
    // For perspective the distance equals the width, 320. A view 1 wide at distance 1 is then
    // exactly 320 wide at the plane, and its height of -0.75 is -240 / 320.
    ExpectMatrix(kViewMat(camera), kLookAt({160, 120, -320, 160, 120, 0, 0, 1, 0}));
    ExpectMatrix(kProjMat(camera), AsHeld(kPerspective({1, -0.75, 1, 32000})));

    // Outside 3D mode a perspective request gives orthographic cameras of their view size.
    kSetViewSize({camera, 200, 100});
    // The camera starts with a perspective matrix, so finding an orthographic one afterwards
    // proves that the call replaced it.
    kSetProjMat({camera, kPerspective({1, 1, 1, 100})});
    scr::d3d_set_perspective(true);
    // Element 11 tells the two projections apart: it is 1 when the depth goes into the divisor, as
    // in perspective, and 0 in an orthographic matrix.
    EXPECT_EQ(At(kProjMat(kDefaultCamera()), 11).Real(), 0);
    ExpectMatrix(kProjMat(camera), AsHeld(kOrtho({200, 100, -16000, 16000})));
    scr::d3d_start();
    scr::d3d_set_perspective(true);
    EXPECT_EQ(At(kProjMat(kDefaultCamera()), 11).Real(), 1);
    // The height follows from the view size of 200 by 100: -100 / 200 = -0.5.
    ExpectMatrix(kProjMat(camera), AsHeld(kPerspective({1, -0.5, 1, 32000})));
    // In 3D mode d3d_set_projection leaves the projection; outside it sizes one to the view.
    scr::d3d_set_projection({0, 0, -10, 0, 0, 0, 0, 1, 0});
    EXPECT_EQ(At(kProjMat(camera), 11).Real(), 1);
    scr::d3d_end();
    scr::d3d_set_projection({0, 0, -10, 0, 0, 0, 0, 1, 0});
    ExpectMatrix(kViewMat(camera), kLookAt({0, 0, -10, 0, 0, 0, 0, 1, 0}));
    ExpectMatrix(kProjMat(camera), AsHeld(kOrtho({200, 100, 1, 32000})));
}

TEST_F(Compat3dPrimitive, ModelDrawRewritesRecordsOnlyWhenTextureOrColourChange) {
    // The triangle has two vertices in the draw colour and a third in its own, and the line has
    // two in the draw colour. The point group stays empty, so all three situations meet in one
    // draw.
    Value m = scr::d3d_model_create();
    scr::d3d_model_primitive_begin({m, 4});
    scr::d3d_model_vertex_texture({m, 0, 0, 0, 1, 1});
    scr::d3d_model_vertex_texture({m, 1, 0, 0, 0.5, 0});
    scr::d3d_model_vertex_texture_colour({m, 0, 1, 0, 0, 0, 0xFF, 1});
    scr::d3d_model_primitive_end(m);
    scr::d3d_model_primitive_begin({m, 2});
    scr::d3d_model_vertex({m, 0, 0, 0});
    scr::d3d_model_vertex({m, 1, 1, 1});
    scr::d3d_model_primitive_end(m);
    // The draw rewrites colours and texture coordinates inside this buffer, so one handle serves
    // for all the checks below.
    const Value data = At(m, 2);
    auto colourWord = [&](int record) { return static_cast<uint32_t>(kPeek({data, record * 36 + 24, 5}).Real()); };
    auto uv = [&](int record, int which) { return kPeek({data, record * 36 + 28 + 4 * which, 8}).Real(); };

    kDrawSetColour(0xFFFFFF);
    kDrawSetAlpha(1);
    const Value world0 = kWorldGet(2);
    scr::d3d_model_draw({m, 5, 6, 7, -1});
    // A frozen buffer for each group that has vertices (frozen buffers go to the gpu whole, unbatched).
    EXPECT_TRUE(At(m, 6).IsUndefined());
    // The frozen buffer of a group is at element 6 plus the group number, so 7 belongs to the
    // lines and 8 to the triangles.
    EXPECT_FALSE(At(m, 7).IsUndefined());
    EXPECT_FALSE(At(m, 8).IsUndefined());
    EXPECT_EQ(colourWord(0), 0xFFFFFFFFu);
    EXPECT_EQ(colourWord(2), 0xFF0000FFu);  // its own colour stays
    EXPECT_EQ(static_cast<uint32_t>(kPeek({At(m, 1), 24, 5}).Real()), 0xFFFFFFFFu);
    EXPECT_EQ(At(m, 9).Real(), 65536);  // texture -1 maps nothing
    EXPECT_EQ(uv(0, 0), 1);
    // The draw moves the model to 5, 6, 7 through the world matrix and has to put the old matrix
    // back, or everything drawn later would be shifted.
    ExpectMatrix(kWorldGet(2), world0);
    EXPECT_FALSE(kTexRepeat().Truthy());

    // Same texture and colour: the frozen buffers are reused.
    const Value frozen = At(m, 8);
    // The position differs from the first draw, but it lives in the world matrix and not in the
    // records, so it gives no reason to rebuild.
    scr::d3d_model_draw({m, 0, 0, 0, -1});
    EXPECT_TRUE(At(m, 8) == frozen);

    // A new alpha rewrites the placeholder records and rebuilds.
    kDrawSetAlpha(0.5);
    scr::d3d_model_draw({m, 0, 0, 0, -1});
    EXPECT_EQ(colourWord(0), 0x7FFFFFFFu);
    EXPECT_EQ(colourWord(2), 0xFF0000FFu);
    // Element 10 remembers the colour word the placeholders were last filled with; the next draw
    // compares against it to decide on a rewrite.
    EXPECT_EQ(At(m, 10).Real(), double(0x7FFFFFFFu));

    // A texture maps the pairs given with the vertices into its region, each time afresh.
    const Value texture = kSpriteTexture({kAssetIndex("spr_demo_player"), 0});
    const Value uvs = kUvs(texture);
    const double left = At(uvs, 0).Real(), top = At(uvs, 1).Real();
    const double w = At(uvs, 2).Real() - left, h = At(uvs, 3).Real() - top;
    // The second pass catches mapping on top of mapped values: starting again from the stored
    // result, u would become left + (left + w) * w instead of left + w.
    for (int pass = 0; pass < 2; ++pass) {
        scr::d3d_model_draw({m, 0, 0, 0, texture});
        EXPECT_FLOAT_EQ(uv(0, 0), float(left + w));
        EXPECT_FLOAT_EQ(uv(0, 1), float(top + h));
        EXPECT_FLOAT_EQ(uv(1, 0), float(left + 0.5 * w));
        EXPECT_FLOAT_EQ(uv(1, 1), float(top));
    }
    EXPECT_TRUE(At(m, 9) == texture);
    scr::d3d_model_destroy(m);
    for (int i = 0; i <= 8; ++i) EXPECT_TRUE(At(m, i).IsUndefined()) << i;
    // Drawing a model without vertices must not create buffers, so the elements cleared by the
    // destroy are still undefined afterwards.
    scr::d3d_model_draw({m, 0, 0, 0, -1});
    for (int i = 0; i <= 8; ++i) EXPECT_TRUE(At(m, i).IsUndefined()) << i;
}
