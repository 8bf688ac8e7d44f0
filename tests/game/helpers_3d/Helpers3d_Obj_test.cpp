// Room models from text files: one model per material with its diffuse colour, reversed windings,
// the material textures and their pairing when drawn; unreadable files and faces that name no
// vertex data; mutated files.
#include "Compat.h"
#include "InstanceId.h"
#include "TextFiles.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace compat_test;
using namespace text_files;

namespace {
txl::Builtin kPeek{"buffer_peek"}, kTell{"buffer_tell"}, kListSize{"ds_list_size"}, kListAt{"ds_list_find_value"},
    kSurfaceCreate{"surface_create"}, kSurfaceSave{"surface_save"}, kFileExists{"file_exists"},
    kWorldGet{"matrix_get"}, kIdentity{"matrix_build_identity"};

// One vertex as it lies in a model's buffer, 36 bytes: position and normal as six floats (0 to
// 23), the colour as four bytes (24 to 27), the texture coordinates as two floats (28 to 35).
struct Corner {
    float x, y, z, nx, ny, nz;
    uint32_t colour;
    float u, v;
};
// Decodes the vertex buffer in slot 2 of a model. The buffer's write position marks the end of the
// data, so two triangles read as 6 * 36 = 216 bytes. An undefined slot gives an empty list, the
// same as a model with no vertices, so callers can't tell the two apart.
std::vector<Corner> Triangles(const Value& model) {
    std::vector<Corner> out;
    const Value data = At(model, 2);
    if (data.IsUndefined()) return out;
    for (int at = 0; at < kTell(data).Int(); at += 36) {
        // Type 8 is a 32-bit float and type 5 below an unsigned 32-bit integer. Word 6 is the
        // packed colour and must be read as an integer; f(6) would reinterpret its bits as a
        // float.
        auto f = [&](int k) { return float(kPeek({data, at + 4 * k, 8}).Real()); };
        out.push_back({f(0), f(1), f(2), f(3), f(4), f(5), uint32_t(kPeek({data, at + 24, 5}).Real()), f(7), f(8)});
    }
    return out;
}
std::vector<std::string> ListTexts(const Value& list) {
    std::vector<std::string> out;
    for (int i = 0; i < kListSize(list).Int(); ++i) out.push_back(Text(kListAt({list, i})));
    return out;
}
Value Field(const Value& s, const char* name) { return kStructGet({s, name}); }

// Holds `red` twice and gives `plain` neither colour nor texture. The tests rely on this order,
// since a material's place in the list is also its model's index.
const char* kMtl =
    "# materials\n"
    "newmtl red\n"
    "Kd 1 0.5 0\n"
    "map_Kd textures/bed.png\n"
    "newmtl blue\n"
    "Kd 0 0 1\n"
    "newmtl red\n"
    "newmtl plain\n";
// Vertex 2 carries extra colour values and the second `vt` a third number, both to be ignored.
// `red` is switched to twice with `blue` between, so its faces must gather in one model; `nowhere`
// is not in the material file, so its face lands in no model.
const char* kObj =
    "# a model\n"
    "mtllib m.mtl\n"
    "v 0 0 0\n"
    "v 1 0 0 0.5 0.5 0.5\n"
    "v 0 1 0\n"
    "v 1 1 0\n"
    "vt 0 0.25\n"
    "vt 1 1 7\n"
    "vn 0 0 1\n"
    "s off\n"
    "f 4/1/1 3/1/1 2/1/1\n"  // before any switch: in no model
    "usemtl red\n"
    "f 1/1/1 2/2/1 3/1/1\n"
    "usemtl blue\n"
    "f 1/1/1 2/1/1 3/1/1 4/1/1\n"  // a quad: only its first three corners, as one triangle
    "usemtl red\n"
    "f 2/2/1 4/2/1 3/2/1\n"
    "usemtl nowhere\n"
    "f 1/1/1 2/1/1 3/1/1\n";
}  // namespace

TEST(Helpers3dObj, OneModelPerMaterialWithItsColour) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    WriteText("m.mtl", kMtl);
    WriteText("m.obj", kObj);
    const Value result = scr::scr_load_model_obj_mtl({"m.obj", "m.mtl"});
    // The second `newmtl red` adds no entry, which keeps the names and the models in step at three
    // each.
    EXPECT_EQ(ListTexts(Field(result, "list")), (std::vector<std::string>{"red", "blue", "plain"}));
    const Value models = Field(result, "obj");
    ASSERT_EQ(bi::array_length(models).Int(), 3);

    // Red: its two faces in file order, corners first, third, second; v flipped; colour 255 + 256 * 127.
    const std::vector<Corner> red = Triangles(At(models, 0));
    ASSERT_EQ(red.size(), 6u);
    // Traced from the text: face 1 2 3 is stored as vertices 1, 3, 2, giving (0,0), (0,1), (1,0);
    // face 2 4 3 as 2, 3, 4, giving (1,0), (0,1), (1,1).
    const float xs[] = {0, 0, 1, 1, 0, 1}, ys[] = {0, 1, 0, 0, 1, 1};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(red[i].x, xs[i]) << i;
        EXPECT_EQ(red[i].y, ys[i]) << i;
        EXPECT_EQ(red[i].nz, 1);
        EXPECT_EQ(red[i].colour, 0xFF000000u | 32767u) << std::hex << red[i].colour;
    }
    // Corner 0 uses the first `vt`, so v is 1 - 0.25 = 0.75. Corner 2 is the face's second corner
    // with the second `vt` (1, 1), so u stays 1 and v becomes 0.
    EXPECT_EQ(red[0].v, 0.75f);
    EXPECT_EQ(red[2].u, 1);
    EXPECT_EQ(red[2].v, 0);
    // Blue: the quad's first three corners; the colour 65536 * 255.
    const std::vector<Corner> blue = Triangles(At(models, 1));
    ASSERT_EQ(blue.size(), 3u);
    // Entry 1 is the face's third corner, vertex 3 at (0, 1), because of the reversed winding.
    EXPECT_EQ(blue[1].x, 0);
    EXPECT_EQ(blue[1].y, 1);
    EXPECT_EQ(blue[0].colour & 0xFFFFFFu, 0xFF0000u);
    // A material without faces has an empty model; the caller keeps the working variables.
    EXPECT_TRUE(Triangles(At(models, 2)).empty());
    EXPECT_EQ(At(At(models, 2), 12).Real(), 0);
    // One argument: no material file, a single empty model.
    const Value bare = scr::scr_load_model_obj_mtl("m.obj");
    EXPECT_EQ(bi::array_length(Field(bare, "obj")).Int(), 1);
    EXPECT_TRUE(Triangles(At(Field(bare, "obj"), 0)).empty());
    EXPECT_EQ(kListSize(Field(bare, "list")).Real(), 0);
}

TEST(Helpers3dObj, UnreadableFilesAndFacesNamingNoDataLeaveEmptyModels) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    WriteText("m.mtl", "newmtl a\nKd 0 1 0\n");
    // Either file missing gives the same outcome: the one material still has its model, empty, and
    // the log names which file could not be read.
    for (const char* files : {"model", "material"}) {
        const std::string which = files;
        const Value result = which == "model" ? scr::scr_load_model_obj_mtl({"absent.obj", "m.mtl"})
                                              : scr::scr_load_model_obj_mtl({"m.obj", "absent.mtl"});
        const Value models = Field(result, "obj");
        ASSERT_EQ(bi::array_length(models).Int(), 1) << which;
        EXPECT_TRUE(Triangles(At(models, 0)).empty()) << which;
        EXPECT_NE(world.Log().find("scr_load_model_obj_mtl: cannot read the " + which + " file"), std::string::npos)
            << world.Log();
    }

    // Faces whose corners name no position, texture coordinate or normal, or lack an index, are
    // skipped; the faces around them load.
    WriteText("bad.obj",
              "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nusemtl a\n"
              "f 1/1/1 2/1/1 3/1/1\n"
              "f 4/1/1 2/1/1 3/1/1\n"
              "f 0/1/1 2/1/1 3/1/1\n"
              "f -1/1/1 2/1/1 3/1/1\n"
              "f 1/2/1 2/1/1 3/1/1\n"
              "f 1/1/2 2/1/1 3/1/1\n"
              "f 1//1 2/1/1 3/1/1\n"
              "f 1 2 3\n"
              "f\n"
              "f x/y/z 2/1/1 3/1/1\n"
              "f 3/1/1 2/1/1 1/1/1\n");
    const Value result = scr::scr_load_model_obj_mtl({"bad.obj", "m.mtl"});
    const std::vector<Corner> tri = Triangles(At(Field(result, "obj"), 0));
    // Two of the eleven faces survive, the first and the last. There are three positions, one
    // texture coordinate and one normal, so index 4 or a second `vt` or `vn` is out of range; 0
    // and -1 are refused too, so negative indices do not count back from the end.
    ASSERT_EQ(tri.size(), 6u);
    EXPECT_EQ(tri[0].colour & 0xFFFFFFu, 0x00FF00u);
    // The second triangle starts at vertex 3, (0, 1), which shows that the last face loaded after
    // all the bad ones.
    EXPECT_EQ(tri[3].y, 1);
}

TEST(Helpers3dObj, TexturesPairWithTheirMaterialsWhenDrawn) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    // Saves a real image into the folder later passed as the texture directory, so one load can
    // succeed while `missing.png` fails.
    const Value surface = kSurfaceCreate({8, 8});
    kSurfaceSave({surface, "tex/bed.png"});
    ASSERT_TRUE(kFileExists("tex/bed.png").Truthy());
    // The added material separates its words with tabs and has two texture lines; the first one
    // counts, so `other.png` must not show up in the names.
    WriteText("m.mtl", std::string(kMtl) + "newmtl late\n\tmap_Kd\tsub/missing.png\nmap_Kd other.png\n");
    WriteText("m.obj", kObj);
    G[v::modelcount] = 3;

    const Value textures = scr::scr_load_mtl_textures({"m.obj", "m.mtl", 512, "tex"});
    EXPECT_EQ(ListTexts(Field(textures, "mtl_list")), (std::vector<std::string>{"red", "blue", "plain", "late"}));
    // Directories in the material file are dropped: `textures/bed.png` becomes `bed.png` and is
    // looked up in `tex`.
    EXPECT_EQ(ListTexts(Field(textures, "name")), (std::vector<std::string>{"bed.png", "missing.png"}));
    // One texture per material, -1 where there is none or it could not be loaded.
    const Value arr = Field(textures, "arr");
    ASSERT_EQ(bi::array_length(arr).Int(), 4);
    EXPECT_NE(At(arr, 0).Real(), -1);
    for (int m : {1, 2, 3}) EXPECT_EQ(At(arr, m).Real(), -1) << m;
    EXPECT_NE(world.Log().find("Loaded bed.png"), std::string::npos);
    EXPECT_NE(world.Log().find("cannot load texture tex/missing.png"), std::string::npos) << world.Log();
    // The whole texture load raises the counter by one, from 3 to 4, not by one for each texture.
    EXPECT_EQ(world.Global(v::modelcount).Real(), 4);
    // No switch line in the model file: nothing at all.
    WriteText("flat.obj", "v 0 0 0\n");
    const Value none = scr::scr_load_mtl_textures({"flat.obj", "m.mtl", 512, "tex"});
    EXPECT_FALSE(bi::is_array(Field(none, "arr")).Truthy());

    // Drawn: red gets the loaded texture, blue none; the transform is the identity afterwards.
    const Value model = scr::scr_create_obj_mtl({"m.obj", "m.mtl", 512, "tex"});
    CInstance* inst = world.Create(10, 20, "obj_demo_solid");
    txl::Of(Id(inst))[v::z] = 5;
    txl::Instance self{nullptr};
    // The draw call needs an instance as self; it also leaves the drawn model in that instance's
    // `model` variable, checked below.
    TXL_WITH(Id(inst)) scr::scr_draw_obj_mtl({model, 2, -2, 2, 0, 30, 0, true});
    const Value models = Field(At(model, 0), "obj");
    // Drawing fills slot 9 of each model with its texture. A material without one has -1 in `arr`
    // but 65536 in the slot.
    EXPECT_TRUE(At(At(models, 0), 9) == At(Field(At(model, 1), "arr"), 0));
    EXPECT_EQ(At(At(models, 1), 9).Real(), 65536);
    // Matrix 2 is the world matrix. If the draw left its own transform there, whatever is drawn
    // next would be moved and scaled with it.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(At(kWorldGet(2), i).Real(), At(kIdentity(), i).Real()) << i;
    EXPECT_TRUE(world.Get(inst, v::model) == model);

    // A material without a texture line ahead of one with it: each still gets its own.
    WriteText("two.mtl", "newmtl plain\nKd 1 1 1\nnewmtl bed\nmap_Kd tex/bed.png\n");
    WriteText("two.obj", "v 0 0 0\nvt 0 0\nvn 0 0 1\nusemtl plain\nf 1/1/1 1/1/1 1/1/1\nusemtl bed\nf 1/1/1 1/1/1 1/1/1\n");
    const Value two = scr::scr_create_obj_mtl({"two.obj", "two.mtl", 512, "tex"});
    TXL_WITH(Id(inst)) scr::scr_draw_obj_mtl({two, 1, 1, 1, 0, 0, 0, true});
    const Value twoModels = Field(At(two, 0), "obj");
    EXPECT_EQ(At(At(twoModels, 0), 9).Real(), 65536);
    EXPECT_TRUE(At(At(twoModels, 1), 9) == At(Field(At(two, 1), "arr"), 1));
    EXPECT_NE(At(At(twoModels, 1), 9).Real(), 65536);
}

TEST(Helpers3dObj, ModelSetLoadsThreeModelsEvenWithoutTheirFiles) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    // Each of the three sets raises the counter by one, hence 6 at the end, even though no model
    // file is found.
    G[v::modelcount] = 3;
    scr::init_models();
    for (const txl::VariableName* name : {&v::m_bed, &v::m_lamp, &v::m_shelf}) {
        const Value m = world.Global(*name);
        ASSERT_EQ(bi::array_length(m).Int(), 2);
        EXPECT_EQ(bi::array_length(Field(At(m, 0), "obj")).Int(), 1);
    }
    EXPECT_EQ(world.Global(v::modelcount).Real(), 6);
    EXPECT_NE(world.Log().find("cannot read the model file"), std::string::npos);
}

TEST(Helpers3dObj, MutatedFilesNeverCrash) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    G[v::modelcount] = 0;
    // Pieces that hit the parsers' edges: separators, bare keywords, numbers beyond the range of a
    // float or a 32-bit integer, and values that are not finite.
    const char* tokens[] = {" ", "/", "//", "nan", "inf", "-1e308", "1e308", "\n", "usemtl red\n", "f ", "v ",
                            "newmtl ", "Kd ", "map_Kd ", "\t", "-", "99999999999"};
    // The fixed seed makes runs repeatable. The generator carries on from round to round, so a
    // failing round has to be reached from round 0.
    std::mt19937 rng(60);
    for (int round = 0; round < 120; ++round) {
        WriteText("fz.obj", Mutated(kObj, rng, tokens, 20));
        WriteText("fz.mtl", Mutated(kMtl, rng, tokens, 20));
        const std::string error = ErrorOf([] { scr::scr_create_obj_mtl({"fz.obj", "fz.mtl", 512, "tex"}); });
        EXPECT_EQ(error, "") << "round " << round;
    }
}
