// The model object: a model read from a two-triangle file pair drawn at the instance with its size
// from |zoom| (y negated) and turned 180 degrees about y, depth-tested while it draws; the render
// state it leaves; the arrow keys moving it a pixel a Draw.
#include "DecorWorld.h"

#include <set>

using namespace effects_test;

namespace {

const txl::Builtin kOpenWrite{"file_text_open_write"}, kWrite{"file_text_write_string"}, kClose{"file_text_close"},
    kDelete{"file_delete"}, kLightGet{"draw_light_get"}, kAmbient{"draw_light_get_ambient"};
constexpr int kWorldMatrix = 2;
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

void WriteText(const char* name, const char* text) {
    const Value f = kOpenWrite(name);
    kWrite({f, text});
    kClose(f);
}

class ModelObject : public DecorFixture {
protected:
    void SetUp() override {
        DecorFixture::SetUp();
        WriteText("decor_two.mtl", "newmtl plain\nKd 1 1 1\n");
        WriteText("decor_two.obj",
                  "mtllib decor_two.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvn 0 0 1\nusemtl plain\n"
                  "f 1/1/1 2/1/1 3/1/1\nf 2/1/1 4/1/1 3/1/1\n");
        G[v::m_bed] = scr::scr_create_obj_mtl({"decor_two.obj", "decor_two.mtl", 512, "tex"});
    }
    void TearDown() override {
        kDelete("decor_two.obj");
        kDelete("decor_two.mtl");
        DecorFixture::TearDown();
    }
    // Where the world matrix in force at the model's submission takes a point.
    static std::vector<double> Through(const Value& world, double x, double y, double z) {
        const Value p = bi::matrix_transform_vertex({world, x, y, z});
        return {bi::array_get({p, 0}).Real(), bi::array_get({p, 1}).Real(), bi::array_get({p, 2}).Real()};
    }
};

// Drawn at (x, y, z + 4), sized 2 |zoom| on x and z and -2 |zoom| on y, turned 180 degrees about
// y: the unit axes land at (x - s, y, z + 4), (x, y - s, z + 4), (x, y, z + 4 - s).
TEST_F(ModelObject, TheModelIsSizedByZoomAndTurnedAboutY) {
    for (double zoom : {0.125, -0.125, 0.5}) {
        const Value model = Make(50, 60, obj::obj_model);
        EXPECT_TRUE(txl::Of(model)[v::model] == G[v::m_bed]);
        txl::Of(model)[v::zoom] = zoom;
        txl::Of(model)[v::z] = 3;
        std::vector<Value> worlds;
        std::vector<bool> depthTested;
        Calls calls({{"vertex_submit", [&](const std::vector<Value>&) {
                          worlds.push_back(bi::matrix_get(kWorldMatrix));
                          depthTested.push_back(bi::gpu_get_ztestenable().Truthy());
                          return Value();
                      }}});
        Run(model, kDraw, 0);
        ASSERT_FALSE(worlds.empty()) << zoom;
        const double s = 2 * std::abs(zoom);
        for (size_t k = 0; k < worlds.size(); ++k) {
            ExpectPoints(Through(worlds[k], 0, 0, 0), {50, 60, 7}, "origin");
            ExpectPoints(Through(worlds[k], 1, 0, 0), {50 - s, 60, 7}, "x axis");
            ExpectPoints(Through(worlds[k], 0, 1, 0), {50, 60 - s, 7}, "y axis");
            ExpectPoints(Through(worlds[k], 0, 0, 1), {50, 60, 7 - s}, "z axis");
            EXPECT_TRUE(depthTested[k]) << "depth-tested while it draws";
        }
        bi::instance_destroy(model);
    }
}

// After Create: lighting on and white; after a Draw: depth testing off, culling off, lighting on,
// light 1 a white point light at (8, -56, 0) reaching 300000, the ambient light mid grey.
TEST_F(ModelObject, TheRenderStateItLeaves) {
    bi::draw_set_colour(0x123456);
    bi::gpu_set_cullmode(2);
    const Value model = Make(0, 0, obj::obj_model);
    EXPECT_TRUE(bi::draw_get_lighting().Truthy());
    EXPECT_EQ(bi::draw_get_colour().Real(), 0xFFFFFF);
    EXPECT_EQ(Num(model, v::rot), 180);
    EXPECT_EQ(Num(model, v::zoom), 0.125);
    EXPECT_EQ(Num(model, v::z), 0);
    bi::gpu_set_ztestenable(true);
    Run(model, kDraw, 0);
    EXPECT_FALSE(bi::gpu_get_ztestenable().Truthy());
    EXPECT_EQ(bi::gpu_get_cullmode().Real(), 0);
    EXPECT_TRUE(bi::draw_get_lighting().Truthy());
    const Value light = kLightGet(1);
    std::vector<double> got;
    for (int k = 0; k < 7; ++k) got.push_back(bi::array_get({light, k}).Real());
    got[6] = double(uint32_t(got[6]) & 0xFFFFFF);
    EXPECT_EQ(got, (std::vector<double>{1, 1, 8, -56, 0, 300000, 0xFFFFFF}));
    EXPECT_EQ(uint32_t(kAmbient().Real()) & 0xFFFFFF, 0x808080u);
}

// One pixel a Draw per held arrow; both of a pair cancel.
TEST_F(ModelObject, ArrowKeysMoveItAPixelADraw) {
    const struct {
        std::set<int> held;
        double dx, dy;
    } cases[] = {{{kRight}, 1, 0},        {{kLeft}, -1, 0}, {{kDown}, 0, 1},       {{kUp}, 0, -1},
                 {{kLeft, kRight}, 0, 0}, {{kUp, kDown}, 0, 0}, {{kRight, kDown}, 1, 1}, {{}, 0, 0}};
    for (const auto& c : cases) {
        const Value model = Make(100, 100, obj::obj_model);
        Calls calls({{"keyboard_check",
                      [&](const std::vector<Value>& args) { return Value(c.held.count(args[0].Int()) ? 1 : 0); }}});
        for (int draw = 0; draw < 3; ++draw) Run(model, kDraw, 0);
        EXPECT_EQ(txl::Of(model).x.Real(), 100 + 3 * c.dx) << c.held.size();
        EXPECT_EQ(txl::Of(model).y.Real(), 100 + 3 * c.dy) << c.held.size();
        bi::instance_destroy(model);
    }
}

}  // namespace
