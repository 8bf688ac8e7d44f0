// The "3D" built-ins: matrices and the matrix stack, the GPU state built-ins with the state map,
// and lights.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "DirectX11/StateManagerM.h"
#include "Function_3D.h"
#include "Function_DS.h"
#include "Graphics_DrawState.h"
#include "RenderStateManager.h"

namespace {

// The function table, render states, lights and draw depth are all global. SetUp registers the
// full set of built-ins on an emptied table and resets states and lights, and TearDown puts the
// table, states and depth back.
class Function3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        Function_FreeTable();
        g_RenderStateManager.InitDefaults();
        Light_ResetForTests();
        Function_Register3D(true);
    }
    void TearDown() override {
        Function_FreeTable();
        g_RenderStateManager.InitDefaults();
        GR_Depth = 0;
    }
    ConsoleCapture console;
};

// A size mismatch leaves this helper at once, so the loop can't read past the shorter list. It
// doesn't stop the calling test, which goes on to its next line.
void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << "element " << i;
}
// Position, then rotation in degrees, then scale. The scale defaults to 1 because a zero there
// would collapse the matrix.
Val Build(double x, double y, double z, double rx, double ry, double rz, double sx = 1, double sy = 1, double sz = 1) {
    return Call("matrix_build", {Num(x), Num(y), Num(z), Num(rx), Num(ry), Num(rz), Num(sx), Num(sy), Num(sz)});
}

// With row vectors the translation sits in elements 12 to 14, the last row. A turn of 90 degrees
// about z takes (1, 0, 0) to (0, -1, 0).
TEST_F(Function3DTest, BuiltMatricesScaleRotateAndTranslateRowVectors) {
    ExpectNear(Numbers(Build(1, 2, 3, 0, 0, 0, 2, 2, 2)), {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1});
    ExpectNear(Numbers(Call("matrix_transform_vertex", {Build(0, 0, 0, 0, 0, 90), Num(1), Num(0), Num(0)})), {0, -1, 0});
    const Val move = Build(5, 0, 0, 0, 0, 0);
    ExpectNear(Numbers(Call("matrix_transform_vertex", {move, Num(1), Num(2), Num(3)})), {6, 2, 3});
    // The optional fifth argument is w. With w = 0 the translation has no effect, and the result
    // has four elements instead of three.
    ExpectNear(Numbers(Call("matrix_transform_vertex", {move, Num(1), Num(2), Num(3), Num(0)})), {1, 2, 3, 0});
    // The product applies its first matrix first: rotate, then move.
    const Val both = Call("matrix_multiply", {Build(0, 0, 0, 0, 0, 90), move});
    // (1, 0, 0) turns to (0, -1, 0) and then moves to (5, -1, 0). In the other order it would move
    // to (6, 0, 0) first and end at (0, -6, 0).
    ExpectNear(Numbers(Call("matrix_transform_vertex", {both, Num(1), Num(0), Num(0)})), {5, -1, 0});
}

// Each row names a built-in, its bad arguments and the exact report text. A value that is no array
// and an array of the wrong length are separate errors with separate messages, so both are tried.
TEST_F(Function3DTest, MisusedMatrixBuiltinsReportAndChangeNothing) {
    // The array is built from the addresses of these values, so they are named locals that live as
    // long as it does.
    const Val one = Num(1), two = Num(2), three = Num(3);
    TestArray shortArray({&one.v, &two.v, &three.v});
    const struct {
        const char* name;
        std::vector<Val> args;
        const char* message;
    } cases[] = {
        {"matrix_get", {Num(3)}, "Illegal matrix type"},
        {"matrix_get", {Num(-1)}, "Illegal matrix type"},
        {"matrix_set", {Num(0), Num(4)}, "Illegal argument type, expecting matrix"},
        {"matrix_set", {Num(2), shortArray.Value()}, "Illegal matrix"},
        {"matrix_build", {Num(1)}, "Illegal argument count or type"},
        {"matrix_build_projection_perspective", {Num(0), Num(10), Num(1), Num(10)},
         "matrix_build_projection_perspective() - can't have width or height of zero"},
        {"matrix_build_projection_perspective_fov", {Num(0), Num(1.33), Num(1), Num(100)},
         "matrix_build_projection_perspective_fov() - can't have fov or aspect of zero"},
        {"matrix_multiply", {Num(1)}, "Illegal argument count expected 2 got 1"},
        {"matrix_multiply", {Num(1), Num(2)}, "Illegal argument type expected array"},
        {"matrix_multiply", {shortArray.Value(), shortArray.Value()}, "Illegal matrix expected array with 16 elements"},
        {"matrix_transform_vertex", {Num(1), Num(0), Num(0), Num(0)}, "Illegal argument type"},
        {"matrix_transform_vertex", {shortArray.Value(), Num(0), Num(0), Num(0)},
         "Illegal matrix expected array with 16 elements"},
        {"matrix_stack_push", {Num(1)}, "matrix_stack_push() - argument must be matrix"},
        {"matrix_stack_push", {shortArray.Value()}, "matrix_stack_push() - matrix not valid"},
        {"matrix_stack_set", {}, "matrix_stack_set() - expects matrix"},
        {"matrix_stack_set", {shortArray.Value()}, "matrix_stack_set() - Illegal matrix"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReportOfCall(c.name, c.args), c.message) << c.name;
    EXPECT_EQ(MatrixStack_Depth(), 0);  // the refused pushes left the stack alone
    // Unlike the perspective builders, which report a zero width, the orthographic one answers it
    // with the identity matrix.
    ExpectNear(Numbers(Call("matrix_build_projection_ortho", {Num(0), Num(100), Num(1), Num(100)})),
               {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

// A push multiplies the new matrix in front of the current top, so the latest transform is applied
// to a vertex first.
TEST_F(Function3DTest, TheMatrixStackHolds50PushesAndComposesNewTransformsFirst) {
    const Val move = Build(5, 0, 0, 0, 0, 0), turn = Build(0, 0, 0, 0, 0, 90);
    Call("matrix_stack_push", {move});
    Call("matrix_stack_push", {turn});
    // The turn was pushed last, so it acts first: (1, 0, 0) becomes (0, -1, 0), and the earlier
    // move then adds 5 to x.
    ExpectNear(Numbers(Call("matrix_transform_vertex", {Call("matrix_stack_top"), Num(1), Num(0), Num(0)})), {5, -1, 0});
    EXPECT_EQ(Number(Call("matrix_stack_is_empty")), 0);
    // The two matrices pushed above count towards the limit. Without this clear, the 49th push of
    // the loop would be refused.
    Call("matrix_stack_clear");
    // A push without arguments is allowed and still takes a level.
    for (int i = 0; i < 50; ++i) ASSERT_EQ(ReportOfCall("matrix_stack_push"), "") << i;
    EXPECT_EQ(ReportOfCall("matrix_stack_push"), "matrix_stack_push() - stack is full");
    EXPECT_EQ(MatrixStack_Depth(), 50);
    // Two pops more than there were pushes: popping an empty stack must leave it empty, with the
    // identity on top.
    for (int i = 0; i < 52; ++i) Call("matrix_stack_pop");
    EXPECT_EQ(Number(Call("matrix_stack_is_empty")), 1);
    ExpectNear(Numbers(Call("matrix_stack_top")), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

// A simple mode is stored as blend factors and read back from them. A combination that matches no
// simple mode reads as -1, and the unknown mode 99 reads as 0.
TEST_F(Function3DTest, BlendModesRoundTripAndMixedPairsReadAsMinusOne) {
    for (int mode : {0, 1, 2, 3}) {
        Call("gpu_set_blendmode", {Num(mode)});
        EXPECT_EQ(Number(Call("gpu_get_blendmode")), mode);
    }
    Call("gpu_set_blendmode", {Num(99)});
    EXPECT_EQ(Number(Call("gpu_get_blendmode")), 0);
    // The first pair is for colour and the second for alpha. Setting them apart also turns on the
    // separate alpha state, checked below.
    Call("gpu_set_blendmode_ext_sepalpha", {Num(5), Num(6), Num(2), Num(2)});
    EXPECT_EQ(Number(Call("gpu_get_blendmode")), -1);
    ExpectNear(Numbers(Call("gpu_get_blendmode_ext_sepalpha")), {5, 6, 2, 2});
    EXPECT_EQ(g_RenderStateManager.GetState(RS_SepAlphaEnable), 1u);
    EXPECT_EQ(ReportOfCall("gpu_set_blendmode_ext", {Num(1), Num(2), Num(3)}),
              "gpu_set_blendmode_ext() - should be passed two parameters");
    EXPECT_EQ(ReportOfCall("gpu_get_blendmode", {Num(1)}), "gpu_get_blendmode() - shouldn't take any arguments");
}

// Setters without a stage number write to each stage, and the _ext forms write to the one they
// name.
TEST_F(Function3DTest, SamplerSettersReachEveryStageOrOne) {
    Call("gpu_set_texrepeat", {Bool(true)});
    for (int stage = 0; stage < kTextureStages; ++stage) EXPECT_EQ(Number(Call("gpu_get_texrepeat_ext", {Num(stage)})), 1);
    Call("gpu_set_texfilter", {Bool(false)});
    Call("gpu_set_tex_filter_ext", {Num(3), Bool(true)});
    EXPECT_EQ(Number(Call("gpu_get_texfilter_ext", {Num(3)})), 1);
    // Stage 3 alone was switched on, and the getter without a stage number doesn't report it.
    EXPECT_EQ(Number(Call("gpu_get_texfilter")), 0);
    EXPECT_EQ(Number(Call("gpu_get_texfilter_ext", {Num(9)})), 0);  // no such stage: the default
    Call("gpu_set_tex_mip_bias", {Num(-0.5)});
    // -0.5 is exact in binary, so it can pass through a float and still be compared without a
    // tolerance.
    EXPECT_EQ(Number(Call("gpu_get_tex_mip_bias_ext", {Num(7)})), -0.5);
    // The old value is read first, because the refused 17 must leave it as it was. This refusal is
    // looked for in the console text, not in a script report.
    const uint32_t before = g_RenderStateManager.GetSamplerState(0, SS_MaxAniso);
    Call("gpu_set_tex_max_aniso", {Num(17)});
    EXPECT_EQ(g_RenderStateManager.GetSamplerState(0, SS_MaxAniso), before);
    EXPECT_NE(console.Text().find("gpu_set_tex_max_aniso() - value must be between 1 and 16"), std::string::npos);
    Call("gpu_set_colourwriteenable", {Num(1), Num(0), Num(1), Num(0)});
    ExpectNear(Numbers(Call("gpu_get_colorwriteenable")), {1, 0, 1, 0});
    Call("gpu_set_fog", {Num(1), Num(0x123456), Num(2.5), Num(9)});
    // The fog colour comes back with its alpha byte set to 0xFF, so 0x123456 is read as
    // 0xFF123456.
    ExpectNear(Numbers(Call("gpu_get_fog")), {1, double(0xFF123456u), 2.5, 9});
}

// Three states are changed, saved to a ds_map, reset and restored from it. They cover an integer
// state, the fog group and a sampler value of a single stage.
TEST_F(Function3DTest, TheStateMapRestoresEveryStateItHolds) {
    Call("gpu_set_zfunc", {Num(6)});
    Call("gpu_set_fog", {Num(1), Num(0xFF), Num(1.5), Num(8)});
    Call("gpu_set_tex_max_mip_ext", {Num(5), Num(3.25)});
    const int32_t index = int32_t(Number(Call("gpu_get_state")));
    CDS_Map* map = DS_Map_GetByIndex(index);
    // The loop below goes through the map, so a null here has to end the test.
    ASSERT_NE(map, nullptr);
    int entries = 0;
    for (MapNode* n = map->First(); n; n = map->Next(n)) ++entries;
    // 98 entries in all. A state added to the map or taken from it changes this number.
    EXPECT_EQ(entries, 18 + 10 * 8);

    g_RenderStateManager.InitDefaults();
    // Confirms that the reset did remove the 6. Otherwise the checks after gpu_set_state could
    // pass without anything being restored.
    EXPECT_NE(g_RenderStateManager.GetState(RS_ZFunc), 6u);
    Call("gpu_set_state", {Num(index)});
    EXPECT_EQ(Number(Call("gpu_get_zfunc")), 6);
    ExpectNear(Numbers(Call("gpu_get_fog")), {1, double(0xFF0000FFu), 1.5, 8});
    EXPECT_EQ(Number(Call("gpu_get_tex_max_mip_ext", {Num(5)})), 3.25);
    // The fixture doesn't free maps, so the test destroys its own. The dead index then serves as
    // the invalid one in the next call.
    DS_Map_DestroyByIndex(index);
    EXPECT_EQ(ReportOfCall("gpu_set_state", {Num(index)}), "gpu_set_state() - ds_map index is invalid");
    EXPECT_EQ(ReportOfCall("gpu_set_state"), "gpu_set_state() - wrong number of arguments - should take ds_map");
}

// A definition goes into two tables, one that scripts read back and one for the device, and they
// hold directions with opposite signs. Lights start disabled, and the default ambient is opaque
// white, 0xFFFFFFFF.
TEST_F(Function3DTest, LightsKeepTheScriptTableAndTheDeviceTable) {
    EXPECT_EQ(Number(Call("draw_light_get_ambient")), 4294967295.0);
    Call("draw_light_define_direction", {Num(0), Num(0), Num(0), Num(2), Num(0x0000FF)});
    // The result lists enabled, point or not, then position or direction, range and colour. The
    // direction (0, 0, 2) is brought to unit length and negated, giving (0, 0, -1).
    ExpectNear(Numbers(Call("draw_light_get", {Num(0)})), {0, 0, 0, 0, -1, 1, double(0xFF0000FFu)});
    EXPECT_FLOAT_EQ(g_DeviceLights.light[0].z, 1);  // the device keeps the direction as given
    Call("draw_light_define_point", {Num(1), Num(10), Num(20), Num(30), Num(100), Num(0xFFFFFF)});
    Call("draw_light_enable", {Num(1), Bool(true)});
    ExpectNear(Numbers(Call("draw_light_get", {Num(1)})), {1, 1, 10, 20, 30, 100, double(0xFFFFFFFFu)});
    EXPECT_TRUE(g_DeviceLights.light[1].enabled && g_DeviceLights.light[1].point);
    // Light 1 was a point light until now. Defining it as directional must clear its point entry,
    // or it would count as both kinds.
    Call("draw_light_define_direction", {Num(1), Num(1), Num(0), Num(0), Num(0)});
    const LightTable& t = Light_Table();
    EXPECT_EQ(t.point[1][0], 0);
    EXPECT_EQ(t.point[1][3], 0);
    // Scripts get the ambient back with its alpha of 0x80. The device gets blue as 1.0 from the
    // 0xFF in bits 16 to 23, and its fourth component is 1 whatever the alpha was.
    Call("draw_light_define_ambient", {Num(0x80FF0000)});
    EXPECT_EQ(Number(Call("draw_light_get_ambient")), double(0x80FF0000u));
    EXPECT_FLOAT_EQ(g_DeviceLights.ambient[2], 1);
    EXPECT_FLOAT_EQ(g_DeviceLights.ambient[3], 1);
    for (const char* name : {"draw_light_enable", "draw_light_define_direction", "draw_light_define_point"}) {
        // Six arguments are enough for the longest of the three calls, so the index 8 is what gets
        // reported.
        std::vector<Val> args{Num(8), Num(1), Num(1), Num(1), Num(1), Num(1)};
        EXPECT_EQ(ReportOfCall(name, args), "Light index out of range - must be between 0 and 7 (inclusive)") << name;
    }
    EXPECT_EQ(ReportOfCall("draw_light_get", {Num(-1)}), "draw_light_get() - light index out of range");
    Call("draw_set_lighting", {Bool(true)});
    EXPECT_EQ(Number(Call("draw_get_lighting")), 1);
    EXPECT_EQ(g_RenderStateManager.GetState(RS_LightEnable), 1u);
}

TEST_F(Function3DTest, OldDataFilesGetOnlyTheMatrixBuildersAndFlushes) {
    // SetUp has already registered the full set. The table must be emptied first, or the built-ins
    // that should be absent would still be found.
    Function_FreeTable();
    Function_Register3D(false);
    int id;
    EXPECT_TRUE(Function_Find("matrix_build", &id));
    EXPECT_TRUE(Function_Find("draw_flush", &id));
    EXPECT_FALSE(Function_Find("matrix_stack_push", &id));
    EXPECT_FALSE(Function_Find("gpu_get_state", &id));
}

// The built-in and GR_Depth are one value, so a depth set by a script is at once the depth used
// for drawing. TearDown sets it back to 0 for later tests.
TEST_F(Function3DTest, DepthIsTheSharedDrawDepth) {
    Call("gpu_set_depth", {Num(-250)});
    EXPECT_EQ(GR_Depth, -250.0f);
    EXPECT_EQ(Number(Call("gpu_get_depth")), -250);
    EXPECT_EQ(ReportOfCall("gpu_set_depth"), "gpu_set_depth() - wrong number of parameters (takes a single numeric parameter)");
}

}  // namespace
