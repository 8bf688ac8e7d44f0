// The ready-made shapes: the primitives each draws, a few fixed points of their geometry, texture
// repetition around the draw form, and the model form appending exactly what the draw form draws.
#include "Compat.h"

#include "DirectX11/VertexBuilderM.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using namespace compat_test;

namespace {
// Draws ready-made 3d shapes in a booted game world and checks the vertices that reach the vertex
// builder. An observer, Capture, copies each submitted primitive into the shared g_prims, and the
// fixture's Drawn runs a draw, flushes the builder and hands that list over. One table of calls
// drives both the count test and the comparison with the model form, whose buffer is read back and
// matched against the drawn primitives unfolded into triangles. The remaining tests check chosen
// positions, normals and texture coordinates, and the state of texture repetition before and after
// a call.
txl::Builtin kPeekShape{"buffer_peek"}, kTellShape{"buffer_tell"}, kSetRepeat{"gpu_set_texrepeat"},
    kGetRepeat{"gpu_get_texrepeat"};

// Position, normal and texture coordinate of one vertex, as stored.
struct Vert {
    float f[8];
    // Compares bits, not values: 0 and -0 count as different, so the two forms have to agree
    // exactly.
    bool operator==(const Vert& o) const { return std::memcmp(f, o.f, sizeof f) == 0; }
};
// Kind 4 is a triangle list, 5 a strip and 6 a fan; Unfolded relies on this.
struct Prim {
    int32_t kind;
    std::vector<Vert> v;
};
std::vector<Prim> g_prims;
// A submitted vertex takes 36 bytes: 24 of position and normal, 4 that are skipped, then 8 of
// texture coordinate. The skipped bytes therefore play no part in any comparison.
void Capture(int32_t prim, int32_t, const void* data, int32_t count) {
    Prim p{prim, {}};
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (int32_t i = 0; i < count; ++i) {
        Vert v;
        std::memcpy(v.f, bytes + i * 36, 24);
        std::memcpy(v.f + 6, bytes + i * 36 + 28, 8);
        p.v.push_back(v);
    }
    g_prims.push_back(std::move(p));
}

// A primitive as the model keeps it: strips and fans unfolded into triangles.
std::vector<Vert> Unfolded(const Prim& p) {
    if (p.kind == 4) return p.v;
    std::vector<Vert> out;
    // Writing the bound as t + 2 keeps it from wrapping below zero when there are fewer than three
    // vertices; such a primitive yields nothing.
    for (size_t t = 0; t + 2 < p.v.size(); ++t) {
        if (p.kind == 6) out.insert(out.end(), {p.v[0], p.v[t + 1], p.v[t + 2]});
        else if (t % 2 == 0) out.insert(out.end(), {p.v[t], p.v[t + 1], p.v[t + 2]});
        else out.insert(out.end(), {p.v[t + 1], p.v[t], p.v[t + 2]});
    }
    return out;
}

// Reads the model's vertices from the buffer in its slot 2, up to the buffer's current position,
// in steps of 36 bytes. An undefined slot counts as a model without vertices.
std::vector<Vert> ModelTriangles(const Value& model) {
    std::vector<Vert> out;
    const Value data = At(model, 2);
    if (data.IsUndefined()) return out;
    for (int at = 0; at < kTellShape(data).Int(); at += 36) {
        Vert v;
        // Floats 0 to 5 lie at bytes 0 to 20; the last two are shifted past the same four bytes
        // Capture skips, to 28 and 32.
        for (int k = 0; k < 8; ++k) v.f[k] = float(kPeekShape({data, at + (k < 6 ? 4 * k : 4 * k + 4), 8}).Real());
        out.push_back(v);
    }
    return out;
}

class Compat3dShape : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        // Flushing before the observer is set keeps vertices left over from the boot out of the
        // first capture.
        VertexBuilder::Flush();
        g_prims.clear();
        VertexBuilder::SetSubmitObserver(Capture);
    }
    // The observer writes to a global list, so it is taken off before another test boots its own
    // world.
    void TearDown() override { VertexBuilder::SetSubmitObserver(nullptr); }
    std::vector<Prim> Drawn(const std::function<void()>& draw) {
        draw();
        VertexBuilder::Flush();
        // The exchange leaves g_prims empty, so each call returns only its own primitives.
        return std::exchange(g_prims, {});
    }
    GameWorld world;
};

// One shape call in both forms: the draw form's arguments are the model form's without the
// model and with the texture at 6.
struct ShapeCall {
    const char* name;
    std::vector<Value> args;  // the draw form's
    std::vector<std::pair<int, int>> prims;  // kind and vertex count of each primitive drawn
};

// The arguments are indexed unchecked: a block, floor or wall needs nine, an ellipsoid ten, a cone
// or cylinder eleven. A name not tested for is drawn as an ellipsoid.
Value CallDraw(const std::string& shape, const std::vector<Value>& a) {
    if (shape == "block") return scr::d3d_draw_block({a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]});
    if (shape == "floor") return scr::d3d_draw_floor({a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]});
    if (shape == "wall") return scr::d3d_draw_wall({a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]});
    if (shape == "cone") return scr::d3d_draw_cone({a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10]});
    if (shape == "cylinder")
        return scr::d3d_draw_cylinder({a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10]});
    return scr::d3d_draw_ellipsoid({a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]});
}
// Takes the same argument list as CallDraw, puts the model in front and leaves out a[6], the
// texture.
Value CallModel(const std::string& shape, const Value& m, const std::vector<Value>& a) {
    if (shape == "block") return scr::d3d_model_block({m, a[0], a[1], a[2], a[3], a[4], a[5], a[7], a[8]});
    if (shape == "floor") return scr::d3d_model_floor({m, a[0], a[1], a[2], a[3], a[4], a[5], a[7], a[8]});
    if (shape == "wall") return scr::d3d_model_wall({m, a[0], a[1], a[2], a[3], a[4], a[5], a[7], a[8]});
    if (shape == "cone") return scr::d3d_model_cone({m, a[0], a[1], a[2], a[3], a[4], a[5], a[7], a[8], a[9], a[10]});
    if (shape == "cylinder")
        return scr::d3d_model_cylinder({m, a[0], a[1], a[2], a[3], a[4], a[5], a[7], a[8], a[9], a[10]});
    return scr::d3d_model_ellipsoid({m, a[0], a[1], a[2], a[3], a[4], a[5], a[7], a[8], a[9]});
}

const std::vector<ShapeCall>& Calls() {
    // The counts follow from the steps, which are cut to a whole number and held between 3 and
    // 128. A side strip has 2 * (steps + 1) vertices and a cap fan steps + 2: 10.5 steps give 22
    // and 12, and 200 give 258. An ellipsoid has half as many bands as steps, rounded up, so 7
    // steps make 4 bands of 16. A closed argument of 0.5 counts as false and draws no caps.
    static const std::vector<ShapeCall> calls = {
        {"block", {0, 0, 0, 10, 20, 30, -1, 2, 3}, {{4, 36}}},
        {"block", {10, 0, 0, 0, 20, 30, -1, 1, 1}, {{4, 36}}},
        {"floor", {0, 0, 0, 10, 10, 10, -1, 2, 3}, {{6, 4}}},
        {"floor", {0, 0, 5, 0, 10, 5, -1, 1, 1}, {}},
        {"floor", {0, 0, 5, 0.002, 10, 5.002, -1, 1, 1}, {}},
        {"wall", {0, 0, 0, 0, 10, 8, -1, 1, 1}, {{6, 4}}},
        {"wall", {3, 4, 0, 3, 4, 8, -1, 1, 1}, {}},
        {"cone", {0, 0, 0, 10, 20, 30, -1, 2, 3, false, 0}, {{5, 8}}},
        {"cone", {0, 0, 0, 10, 20, 30, -1, 2, 3, 1, -5}, {{5, 8}, {6, 5}}},
        {"cone", {0, 0, 0, 10, 20, 30, -1, 2, 3, true, 24}, {{5, 50}, {6, 26}}},
        {"cone", {0, 0, 0, 10, 20, 30, -1, 2, 3, 2, 200}, {{5, 258}}},
        {"cone", {0, 0, 0, 10, 20, 30, -1, 2, 3, true, 10.5}, {{5, 22}, {6, 12}}},
        {"cylinder", {0, 0, 0, 10, 20, 30, -1, 2, 3, true, 3}, {{6, 5}, {5, 8}, {6, 5}}},
        {"cylinder", {0, 0, 0, 10, 20, 30, -1, 2, 3, 0.5, 2}, {{5, 8}}},
        {"cylinder", {0, 0, 0, 10, 20, 30, -1, 2, 3, true, 10.5}, {{6, 12}, {5, 22}, {6, 12}}},
        {"ellipsoid", {0, 0, 0, 10, 20, 30, -1, 2, 3, 0}, {{5, 8}, {5, 8}}},
        {"ellipsoid", {0, 0, 0, 10, 20, 30, -1, 2, 3, 7}, {{5, 16}, {5, 16}, {5, 16}, {5, 16}}},
        {"ellipsoid", {0, 0, 0, 10, 20, 30, -1, 2, 3, 8}, {{5, 18}, {5, 18}, {5, 18}, {5, 18}}},
        {"ellipsoid", {1, 2, 3, -4, 5, -6, -1, 1, 1, 10.5}, {{5, 22}, {5, 22}, {5, 22}, {5, 22}, {5, 22}}},
    };
    return calls;
}
}  // namespace

TEST_F(Compat3dShape, PrimitivesAndTheirVertexCounts) {
    for (const ShapeCall& c : Calls()) {
        Value result;
        const std::vector<Prim> drawn = Drawn([&] { result = CallDraw(c.name, c.args); });
        std::vector<std::pair<int, int>> got;
        for (const Prim& p : drawn) got.emplace_back(p.kind, int(p.v.size()));
        // Only the shapes with more than nine arguments end in a step count; the others report 0.
        EXPECT_EQ(got, c.prims) << c.name << " steps " << (c.args.size() > 9 ? c.args.back().Real() : 0);
        // Only a floor or wall without extent answers: the number 0.
        EXPECT_EQ(result.IsUndefined(), !c.prims.empty()) << c.name;
        if (c.prims.empty()) {
            EXPECT_EQ(result.Real(), 0) << c.name;
        }
    }
    // steps 200 on an ellipsoid: 64 bands of 129 ring points.
    const std::vector<Prim> big = Drawn([] { scr::d3d_draw_ellipsoid({0, 0, 0, 1, 1, 1, -1, 1, 1, 200}); });
    ASSERT_EQ(big.size(), 64u);
    EXPECT_EQ(big[63].v.size(), 258u);
    EXPECT_EQ(world.Log().find("cannot begin a primitive"), std::string::npos) << world.Log();
}

TEST_F(Compat3dShape, ModelFormAppendsWhatTheDrawFormDraws) {
    for (const ShapeCall& c : Calls()) {
        std::vector<Vert> drawn;
        for (const Prim& p : Drawn([&] { CallDraw(c.name, c.args); })) {
            // Each primitive is unfolded by itself, because the alternating order of a strip
            // starts anew with every primitive.
            const std::vector<Vert> u = Unfolded(p);
            drawn.insert(drawn.end(), u.begin(), u.end());
        }
        const Value m = scr::d3d_model_create();
        CallModel(c.name, m, c.args);
        const std::vector<Vert> modelled = ModelTriangles(m);
        // The sizes must match before the loop, which indexes both lists by the drawn count.
        ASSERT_EQ(modelled.size(), drawn.size()) << c.name;
        for (size_t i = 0; i < drawn.size(); ++i) ASSERT_TRUE(modelled[i] == drawn[i]) << c.name << " vertex " << i;
        EXPECT_EQ(At(m, 12).Real(), 0) << c.name << ": no primitive left open";
        scr::d3d_model_destroy(m);
    }
}

TEST_F(Compat3dShape, FixedPointsOfTheGeometry) {
    // The block's first face: z = 0, facing -z, texture corners in the table's order.
    std::vector<Prim> p = Drawn([] { scr::d3d_draw_block({0, 0, 0, 10, 20, 30, -1, 2, 3}); });
    ASSERT_EQ(p.size(), 1u);
    const float uv[6][2] = {{0, 0}, {0, 3}, {2, 3}, {2, 3}, {2, 0}, {0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(p[0].v[i].f[2], 0);
        EXPECT_EQ(p[0].v[i].f[5], -1);
        EXPECT_EQ(p[0].v[i].f[6], uv[i][0]) << i;
        EXPECT_EQ(p[0].v[i].f[7], uv[i][1]) << i;
    }
    // Reversed x corners keep the table's normals: face 4 (x = x2) faces +x.
    p = Drawn([] { scr::d3d_draw_block({10, 0, 0, 0, 20, 30, -1, 1, 1}); });
    // Each face has six vertices, so the fourth starts at vertex 18. Here x2 is 0, the smaller
    // corner, and the normal still points to +x.
    EXPECT_EQ(p[0].v[18].f[0], 0);
    EXPECT_EQ(p[0].v[18].f[3], 1);

    // A floor's normal comes from its x and z extents as (-dz, 0, dx) and a wall's from x and y as
    // (dy, -dx, 0), both scaled to length 1. A floor rising 10 over 10 gives (-0.707, 0, 0.707),
    // and swapping its x corners turns a flat one to face down.
    const struct {
        const char* name;
        std::vector<Value> args;
        float nx, ny, nz;
    } normals[] = {
        {"floor", {0, 0, 0, 10, 10, 10, -1, 1, 1}, -0.70710677f, 0, 0.70710677f},
        {"floor", {10, 0, 0, 0, 10, 0, -1, 1, 1}, 0, 0, -1},
        {"wall", {0, 0, 0, 0, 10, 8, -1, 1, 1}, 1, 0, 0},
        {"wall", {0, 0, 0, 10, 0, 8, -1, 1, 1}, 0, -1, 0},
    };
    for (const auto& n : normals) {
        p = Drawn([&] { CallDraw(n.name, n.args); });
        ASSERT_EQ(p.size(), 1u);
        for (const Vert& v : p[0].v) {
            EXPECT_FLOAT_EQ(v.f[3], n.nx) << n.name;
            EXPECT_FLOAT_EQ(v.f[4], n.ny) << n.name;
            EXPECT_FLOAT_EQ(v.f[5], n.nz) << n.name;
        }
    }

    // Cone: apex above the centre with (0, 0, 1) and v = vrepeat; u runs to hrepeat; the cap faces -z at (0, 0).
    p = Drawn([] { scr::d3d_draw_cone({0, 0, 0, 10, 20, 30, -1, 2, 3, true, 4}); });
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].v[0].f[0], 5);
    EXPECT_EQ(p[0].v[0].f[1], 10);
    EXPECT_EQ(p[0].v[0].f[2], 30);
    EXPECT_EQ(p[0].v[0].f[5], 1);
    EXPECT_EQ(p[0].v[0].f[7], 3);
    EXPECT_EQ(p[0].v[1].f[0], 10);  // ring point 0 on the +x side
    EXPECT_EQ(p[0].v[1].f[3], 1);
    // Four steps give ten strip vertices, apex and ring in turn, so vertex 9 is the last ring
    // point, where u reaches hrepeat.
    EXPECT_EQ(p[0].v[9].f[6], 2);
    EXPECT_EQ(p[1].v[1].f[5], -1);
    EXPECT_EQ(p[1].v[1].f[6] + p[1].v[1].f[7], 0);

    // Ellipsoid: from the z2 pole (0, 0, 1), v = 0, to the z1 pole (0, 0, -1), v = vrepeat.
    p = Drawn([] { scr::d3d_draw_ellipsoid({0, 0, 0, 10, 20, 30, -1, 2, 3, 8}); });
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].v[0].f[2], 30);
    EXPECT_EQ(p[0].v[0].f[5], 1);
    EXPECT_EQ(p[0].v[0].f[7], 0);
    const Vert& last = p[3].v.back();
    // The pole's height gets a tolerance for rounding, while its normal and texture coordinates
    // must be exact.
    EXPECT_NEAR(last.f[2], 0, 1e-5);
    EXPECT_EQ(last.f[5], -1);
    EXPECT_EQ(last.f[7], 3);
    EXPECT_EQ(last.f[6], 2);
}

TEST_F(Compat3dShape, DrawFormRestoresTextureRepetitionModelFormLeavesIt) {
    // Both starting states are needed: a shape that simply switched repetition off when done would
    // pass with false alone.
    for (bool before : {false, true}) {
        kSetRepeat(before);
        scr::d3d_draw_cylinder({0, 0, 0, 1, 1, 1, -1, 1, 1, true, 5});
        EXPECT_EQ(kGetRepeat().Truthy(), before);
        // This floor has no extent and draws nothing, yet the setting must survive that path too.
        scr::d3d_draw_floor({0, 0, 5, 0, 10, 5, -1, 1, 1});
        EXPECT_EQ(kGetRepeat().Truthy(), before);
        scr::d3d_model_block({scr::d3d_model_create(), 0, 0, 0, 1, 1, 1, 1, 1});
        EXPECT_EQ(kGetRepeat().Truthy(), before);
    }
}
