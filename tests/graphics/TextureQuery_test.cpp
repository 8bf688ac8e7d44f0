// Texture and sprite texture queries on the recording device: texture coordinates of page
// entries, frame choice, page-entry handles and the global texture scale.
#include <gtest/gtest.h>

#include <vector>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "Function_Graphics.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "Graphics_TextureScale.h"
#include "ImageWriter.h"
#include "MemoryManager.h"
#include <cstring>
#include "Object_Class.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "Tags_Main.h"
#include "BackgroundChunk.h"
#include "Background_Main.h"
#include "DataFileWriter.h"
#include "DataFile_Container.h"
#include "GameChunks.h"
#include "Game_Load.h"

namespace {

// Runs the texture, sprite, tag and tileset builtins by name through the function table, so each
// test sees what a script would get. SetUp rebuilds the shared state every test relies on: the
// recording device, a table holding the graphics builtins, no sprites, and one blank page of 256
// by 128. Tests add sprites whose frames lie on that page and compare results, error reports and
// console text. TearDown empties those tables again, and a test that fills others, such as tags or
// tilesets, clears them itself.
class TextureQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::Recording;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 16, 16, 0));
        TextureLoadManager_Create();
        Function_FreeTable();
        InitFunctions_Graphic();
        Sprite_ClearAll();
        // Only the page's size matters here, so the pixels stay zero. Both sides are powers of
        // two, which makes quotients such as 10 / 256 exact in a double and lets the tests compare
        // them with plain equality.
        std::vector<uint8_t> pixels(256 * 128 * 4);
        page = GR_Texture_CreateFromPixels(pixels.data(), 256, 128);
        ASSERT_GE(page, 0);
    }
    void TearDown() override {
        Sprite_FreeAll();
        Function_FreeTable();
        // A handle leads back to a page entry, and the entries went with the sprites freed above,
        // so the handles must not outlive them into the next test.
        TPE_ForgetHandles();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
        // The scale is global and one test leaves it at 4.
        GR_Texture_SetGlobalScale(1);
    }
    // A sprite of four frames whose entry k lies at x 10 + k on the page.
    int32_t FourFrames(int32_t type = SPRITE_BITMAP) {
        // Not deleted here: once added, the sprite is reached through the sprite table, which
        // TearDown empties.
        auto* s = new CSprite();
        s->m_type = type;
        s->m_frameCount = 4;
        // Only x differs between the frames, so the left texture coordinate tells which frame a
        // builtin chose: frame 2 gives 12 / 256. The other numbers are y, width, height, the two
        // offsets, the crop size, the original size and the page.
        for (int k = 0; k < 4; ++k)
            s->m_frameEntries.push_back({uint16_t(10 + k), 20, 30, 40, 1, 2, 30, 40, 60, 80, int16_t(page)});
        // Goes together with the entries above; a test that wants a sprite without entries clears
        // both.
        s->m_hasFrameEntries = true;
        return Sprite_Add(s, type == SPRITE_BITMAP ? "spr_four" : "spr_other");
    }
    int32_t page = -1;
    ConsoleCapture console;
};


TEST_F(TextureQueryTest, SpriteUVsDescribeTheFramesEntryOnItsPage) {
    const int32_t sprite = FourFrames();
    const std::vector<double> uvs = Numbers(Call("sprite_get_uvs", {Num(sprite), Num(0)}));
    // Left and top are 10 / 256 and 20 / 128; right and bottom add the entry's size, (10 + 30) /
    // 256 and (20 + 40) / 128. Then come the offsets 1 and 2 in pixels, and the cropped share of
    // the original size, 30 / 60 and 40 / 80.
    const std::vector<double> expected = {10.0 / 256, 20.0 / 128, 40.0 / 256, 60.0 / 128, 1, 2, 0.5, 0.5};
    EXPECT_EQ(uvs, expected);
    EXPECT_DOUBLE_EQ(expected[0], 0.0390625);
    // Frame 5 of four is frame 1; -1 is the caller's image index rounded down.
    EXPECT_DOUBLE_EQ(Numbers(Call("sprite_get_uvs", {Num(sprite), Num(5)}))[0], 11.0 / 256);
    // The image index belongs to the calling instance, so this call goes through the function
    // index with an instance passed explicitly. 2.7 rounds down to frame 2, whose x is 12.
    CInstance inst(0, 0, 100001, -1, false);
    inst.m_imageIndex = 2.7f;
    int id;
    ASSERT_TRUE(Function_Find("sprite_get_uvs", &id));
    Val args[2] = {Num(sprite), Num(-1)};
    // The call takes pointers to its arguments, so the array they point into has to stay alive
    // until it returns.
    RValue* pointers[2] = {&args[0].v, &args[1].v};
    Val result;
    Function_CallByIndex(&inst, &inst, result.v, 2, id, pointers);
    EXPECT_DOUBLE_EQ(Numbers(result)[0], 12.0 / 256);
}

TEST_F(TextureQueryTest, AFramesTextureIsAHandleTheTextureBuiltinsAccept) {
    const int32_t sprite = FourFrames();
    const double handle = Number(Call("sprite_get_texture", {Num(sprite), Num(1)}));
    // A handle lies above the page's own id, so the two cannot be mistaken for each other although
    // both are plain numbers to a script.
    EXPECT_GT(handle, double(Texture_FromValue(page, nullptr)));
    // The handle keeps the frame's entry, so the coordinates are those of frame 1; the bare page
    // id below has no entry and covers the whole texture, from 0 to 1.
    EXPECT_EQ(Numbers(Call("texture_get_uvs", {Num(handle)}))[0], 11.0 / 256);
    EXPECT_EQ(Numbers(Call("texture_get_uvs", {Num(page)})), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
    // The page is 256 pixels wide, yet the answer is 1: the result is no pixel count. A number
    // that names no texture gives the same 1.
    EXPECT_EQ(Number(Call("texture_get_width", {Num(page)})), 1);
    EXPECT_EQ(Number(Call("texture_get_width", {Num(12345)})), 1);
    EXPECT_EQ(ReportOfCall("draw_primitive_begin_texture", {Num(4), Num(handle)}), "");
}

TEST_F(TextureQueryTest, MissingAndUnsupportedSpritesAreReported) {
    // This sprite has the same four entries as a bitmap one, so the refusals below come from its
    // type and not from missing frames.
    const int32_t skeleton = FourFrames(SPRITE_SKELETON);
    EXPECT_EQ(ReportOfCall("sprite_get_uvs", {Num(99), Num(0)}), "Trying to get texture from non-existing sprite.");
    EXPECT_EQ(ReportOfCall("sprite_get_texture", {Num(99), Num(0)}), "Trying to get texture from non-existing sprite.");
    EXPECT_EQ(ReportOfCall("sprite_get_uvs", {Num(skeleton), Num(0)}), "sprite_get_uvs: not supported for vector sprites");
    EXPECT_EQ(ReportOfCall("sprite_get_texture", {Num(skeleton), Num(0)}),
              "sprite_get_texture: not supported for skeleton based sprites");
}

TEST_F(TextureQueryTest, GlobalScaleTakesOnlyPositivePowersOfTwo) {
    // 3 and 6 are positive but no powers of two; 0 and -2 are not positive.
    for (double bad : {3.0, 0.0, -2.0, 6.0})
        EXPECT_EQ(ReportOfCall("texture_global_scale", {Num(bad)}),
                  "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)")
            << bad;
    EXPECT_EQ(ReportOfCall("texture_global_scale", {Num(4)}), "");
    EXPECT_EQ(GR_Texture_GetGlobalScale(), 4);
}

uint8_t* GreenPage(const char*, int32_t* size) {
    const std::vector<uint8_t> png = datafile::encode_png(std::vector<uint32_t>(16, 0xFF00FF00u), 4, 4);
    // The block is handed to the caller of the reader and not freed here, so it comes from the
    // memory manager rather than from the local vector, which dies on return.
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(png.size(), __FILE__, __LINE__, true));
    std::memcpy(block, png.data(), png.size());
    *size = int32_t(png.size());
    return block;
}

TEST_F(TextureQueryTest, GroupBuiltinsLoadOncePerFrameAndFlushOnlyTheirPages) {
    // The pages below are listed without any data, so their bytes can only come from this reader,
    // which answers every name with the same small image.
    TextureLoadManager_SetFileReader(GreenPage);
    TextureGroup ui;
    ui.name = "ui", ui.loadType = 1, ui.extension = ".png";
    ui.pages = {GR_TexturePage_CreateListed(nullptr, 0, false, 4, 4), GR_TexturePage_CreateListed(nullptr, 0, false, 4, 4)};
    ui.sprites = {3, 1};
    // Copied for its settings, then given a name and a page of its own: the groups must share no
    // page, or flushing one would also unload the other's.
    TextureGroup other = ui;
    other.name = "other";
    other.pages = {GR_TexturePage_CreateListed(nullptr, 0, false, 4, 4)};
    TextureGroup_Add(ui);
    TextureGroup_Add(other);
    EXPECT_EQ(Number(Call("texturegroup_load", {Str("ui")})), 0);
    EXPECT_EQ(Number(Call("texturegroup_load", {Str("ui")})), -1);  // the first is still pending
    EXPECT_EQ(Number(Call("texturegroup_get_status", {Str("ui")})), TEXGROUP_LOADING);
    // Loading advances in the manager's updates, not in the builtin, so the status stays at
    // loading until these rounds have run.
    for (int i = 0; i < 6; ++i) TextureLoadManager_Update();
    EXPECT_EQ(Number(Call("texturegroup_get_status", {Str("ui")})), TEXGROUP_FETCHED);
    EXPECT_EQ(Number(Call("texture_is_ready", {Str("ui")})), 1);
    Call("texturegroup_load", {Str("other"), Bool(false)});
    for (int i = 0; i < 6; ++i) TextureLoadManager_Update();
    Call("texture_flush", {Str("ui")});
    EXPECT_EQ(Number(Call("texture_is_ready", {Str("ui")})), 0);
    EXPECT_EQ(Number(Call("texture_is_ready", {Str("other")})), 1);
    // The sprites come back in the order they were listed, 3 before 1, not sorted.
    EXPECT_EQ(Numbers(Call("texturegroup_get_sprites", {Str("ui")})), (std::vector<double>{3, 1}));
    EXPECT_TRUE(Numbers(Call("texturegroup_get_sprites", {Str("nothing")})).empty());
    EXPECT_EQ(ReportOfCall("texturegroup_get_fonts"), "texturegroup_get_fonts() - needs the name of the texture group");
    EXPECT_EQ(Number(Call("texturegroup_get_status", {Str("nothing")})), -1);
    // This test never asks to load the group "nothing"; the text comes from the sprite and status
    // queries above.
    EXPECT_NE(console.Text().find("texturegroup_load(): Texture group nothing not found"), std::string::npos);
    TextureLoadManager_Reset();
    // TearDown does not remove the reader, so the test does.
    TextureLoadManager_SetFileReader(nullptr);
}

}  // namespace

namespace {

// EXPECT records a failure but does not stop, so the kind is tested again before the object is
// touched. The result can be null, for a value of another kind or for a name not found.
const RValue* Member(const Val& v, const char* name) {
    EXPECT_EQ(RValue_Kind(&v.v), KIND_OBJECT);
    return RValue_Kind(&v.v) == KIND_OBJECT ? QBObjectBase_FindMemberByName(v.v.obj, name) : nullptr;
}
// A member never added reads as unset (or undefined).
bool Absent(const RValue* m) { return !m || RValue_Kind(m) == KIND_UNDEFINED || RValue_Kind(m) == KIND_UNSET; }
// Reads the array without checking the kind; callers assert KIND_ARRAY first.
std::vector<double> NumbersOf(const RValue* array) {
    std::vector<double> out;
    for (int32_t i = 0; i < RValueArray_Length(array->arr); ++i) out.push_back(RValue_ToReal(RValueArray_Item(array->arr, i)));
    return out;
}
double NumberAt(const RValue* v, const char* name) {
    const RValue* m = v && RValue_Kind(v) == KIND_OBJECT ? QBObjectBase_FindMemberByName(v->obj, name) : nullptr;
    EXPECT_NE(m, nullptr) << name;
    // No test expects -12345, so a missing member also fails the caller's comparison instead of
    // passing by chance.
    return m ? RValue_ToReal(m) : -12345;
}

}  // namespace

TEST_F(TextureQueryTest, SpriteInfoDescribesTheSpriteAndEachFramesEntry) {
    const int32_t sprite = FourFrames();
    CSprite* s = Sprite_Get(sprite);
    s->m_width = 60;
    s->m_height = 80;
    s->m_originX = 5;
    s->m_bbox = {1.5f, 2, 58, 79};
    s->m_collisionKind = 2;
    s->m_chunkMaskCount = 4;
    Val info = Call("sprite_get_info", {Num(sprite)});
    struct Expect {
        const char* name;
        double value;
    };
    // The y origin was never set, so yoffset shows the default of a new sprite. The 1.5 shows that
    // the bounding box keeps its fraction.
    for (Expect e : {Expect{"width", 60}, {"height", 80}, {"xoffset", 5}, {"yoffset", 0}, {"type", 0},
                     {"bbox_left", 1.5}, {"bbox_bottom", 79}, {"num_subimages", 4}, {"frame_speed", 1},
                     {"frame_type", -1}, {"use_mask", 0}, {"rotated_bounds", 1}, {"num_masks", 4}}) {
        const RValue* m = Member(info, e.name);
        ASSERT_NE(m, nullptr) << e.name;
        EXPECT_EQ(RValue_ToReal(m), e.value) << e.name;
    }
    EXPECT_EQ(TextOf(Member(info, "name")), "spr_four");
    // These members must be present and hold undefined, which is stricter than Absent, where a
    // missing member passes too.
    for (const char* absent : {"nineslice", "frame_info", "messages"}) {
        const RValue* m = Member(info, absent);
        ASSERT_NE(m, nullptr) << absent;
        EXPECT_EQ(RValue_Kind(m), KIND_UNDEFINED) << absent;
    }
    // With nine-slice settings the struct itself is reported, the same object the sprite draws with.
    s->SetNineSlice(new CNineSliceData());
    Val withSlice = Call("sprite_get_info", {Num(sprite)});
    const RValue* reported = Member(withSlice, "nineslice");
    ASSERT_TRUE(reported && RValue_Kind(reported) == KIND_OBJECT);
    EXPECT_EQ(reported->obj, s->m_nineSlice);
    const RValue* frames = Member(info, "frames");
    ASSERT_TRUE(frames && RValue_Kind(frames) == KIND_ARRAY);
    ASSERT_EQ(RValueArray_Length(frames->arr), 4);
    // Frame 2, so x is 10 + 2 = 12. Its texture is the plain page id, not an entry handle.
    const RValue* third = RValueArray_Item(frames->arr, 2);
    for (Expect e : {Expect{"x", 12}, {"y", 20}, {"w", 30}, {"h", 40}, {"x_offset", 1}, {"y_offset", 2},
                     {"crop_width", 30}, {"crop_height", 40}, {"original_width", 60}, {"original_height", 80},
                     {"texture", double(page)}})
        EXPECT_EQ(NumberAt(third, e.name), e.value) << e.name;

    // Without page entries a bitmap sprite reports no frames; a missing sprite leaves the result.
    s->m_frameEntries.clear();
    s->m_hasFrameEntries = false;
    Val bare = Call("sprite_get_info", {Num(sprite)});
    // m_frameCount is still 4 here, so the reported count follows the page entries. The frames
    // member stays, as an empty array, while the vector sprite below has none at all.
    EXPECT_EQ(RValue_ToReal(Member(bare, "num_subimages")), 0);
    EXPECT_EQ(RValueArray_Length(Member(bare, "frames")->arr), 0);
    const int32_t vector = FourFrames(SPRITE_VECTOR);
    Val vectorInfo = Call("sprite_get_info", {Num(vector)});
    EXPECT_TRUE(Absent(Member(vectorInfo, "frames")));
    EXPECT_EQ(RValue_ToReal(Member(vectorInfo, "type")), 1);
}

TEST_F(TextureQueryTest, TagsListNamesAndAssetReferences) {
    constexpr int32_t ASSET_OBJECT = 0, ASSET_SPRITE = 1;  // the asset kinds' numbers
    const char* coin[] = {"pickup", "gold"};
    const char* gem[] = {"pickup"};
    Tag_SetAssetTags(ASSET_SPRITE, 3, "spr_coin", coin, 2);
    Tag_SetAssetTags(ASSET_SPRITE, 7, "spr_gem", gem, 1);
    Tag_SetAssetTags(ASSET_OBJECT, 2, "obj_coin", coin, 2);
    Val names = Call("tag_get_assets", {Str("gold")});
    // One tag finds assets of every kind. The sprite comes first although its kind has the higher
    // number: the order is that of the tagging above.
    EXPECT_EQ(TakeTexts(names), (std::vector<std::string>{"spr_coin", "obj_coin"}));
    // An array of tags: its strings count, anything else in it is skipped.
    Val tags;
    RValueArray* list = FunctionArray_Create(&tags.v, 3, nullptr);
    RValue_SetString(RValueArray_Item(list, 0), "gold");
    // Placed between the two strings to show that reading goes on after an element that is no
    // string.
    RValue_SetReal(RValueArray_Item(list, 1), 5);
    RValue_SetString(RValueArray_Item(list, 2), "pickup");
    Val ids = Call("tag_get_asset_ids", {tags, Num(ASSET_SPRITE)});
    ASSERT_EQ(RValue_Kind(&ids.v), KIND_ARRAY);
    std::vector<int64_t> refs;
    for (int32_t i = 0; i < RValueArray_Length(ids.v.arr); ++i) {
        EXPECT_EQ(RValue_Kind(RValueArray_Item(ids.v.arr, i)), KIND_REF);
        refs.push_back(RValueArray_Item(ids.v.arr, i)->i64);
    }
    // spr_coin carries both tags but is listed once, and obj_coin is left out because only sprites
    // were asked for. Each reference joins the asset kind, offset by 0x1000000, with the asset's
    // index.
    EXPECT_EQ(refs, (std::vector<int64_t>{Ref_Make(0x1000000 + ASSET_SPRITE, 3), Ref_Make(0x1000000 + ASSET_SPRITE, 7)}));
    EXPECT_EQ(ReportOfCall("tag_get_asset_ids", {Str("gold")}), "tag_get_asset_ids() - wrong number of arguments");
    EXPECT_EQ(ReportOfCall("tag_get_assets", {}), "tag_get_assets() - wrong number of arguments");
    // A wrong type is no script error: it gives an empty array and a console line. The temporary
    // result lives until the end of the statement, so its array can be read here.
    EXPECT_EQ(RValueArray_Length(Call("tag_get_assets", {Num(4)}).v.arr), 0);
    EXPECT_NE(console.Text().find("tag_get_assets: parameter 1 should be string or array of strings\n"),
              std::string::npos);
    // The tags are global and TearDown leaves them alone.
    Tag_Clear();
}

TEST_F(TextureQueryTest, TextureDebugMessagesSetTheLevel) {
    EXPECT_EQ(Number(Call("texture_debug_messages", {Num(2)})), -1);
    EXPECT_EQ(TextureLoadManager_DebugLevel(), 2);
    Call("texture_debug_messages", {Num(0)});
    EXPECT_EQ(TextureLoadManager_DebugLevel(), 0);
}

namespace {

// Two tilesets from the writer: one animated on the first page entry, one without tiles.
std::vector<uint8_t> TilesetFile() {
    datafile::DataFileWriter w;
    // The page entries are written first because the tilesets refer to them by index, through the
    // chunk passed to write_backgrounds.
    datafile::Chunk& pages = datafile::write_texture_pages(w, {{0, 128, 64}, {0, 32, 16}});
    datafile::BackgroundEntry tiles;
    tiles.name = "ts_ground";
    tiles.texture_page = 0;
    tiles.tile_width = 16;
    tiles.tile_height = 8;
    tiles.separator_x = 2;
    tiles.separator_y = 1;
    tiles.columns = 4;
    tiles.frame_count = 2;
    tiles.tile_count = 3;
    // In microseconds: the info builtin reports it as 250 ms.
    tiles.frame_length = 250000;
    // Two numbers per tile, as frame_count says, so 3 tiles need 6: {0, 1}, {1, 2} and {3, 0}.
    tiles.frames = {0, 1, 1, 2, 3, 0};  // tile 0 empty, tile 1 animates, tile 2 shows tile 3
    datafile::BackgroundEntry still;
    still.name = "ts_still";
    still.texture_page = 1;
    still.tile_width = 8;
    still.tile_height = 8;
    still.tile_count = 2;
    // Each tile shows just itself, so the info has no animation to list for tile 1.
    still.frames = {0, 1};
    datafile::write_backgrounds(w, {tiles, still}, &pages, 2);
    return w.finish();
}

}  // namespace

TEST_F(TextureQueryTest, TilesetBuiltinsDescribeTheTilesetAndItsAnimatedTiles) {
    // Kept in a named variable because the view and the chunks point into these bytes.
    std::vector<uint8_t> file = TilesetFile();
    g_GameHeader.modernRuntime = true;  // tile grids are read by the modern runtime
    DataFileView view{file.data(), file.size()};
    bool loaded = false;
    DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
        if (chunk.tag == DataFile_Tag("BGND")) loaded = Background_LoadChunk(chunk, view);
    });
    ASSERT_TRUE(loaded);
    const char* names[] = {"tileset_get_texture", "tileset_get_uvs", "tileset_get_name", "tileset_get_info"};
    // The fixture registers the graphics builtins only, so the names get their places in the table
    // before the tileset functions are set up.
    Function_AddNotImplemented(names);  // the places the layer family holds
    InitFunctions_Tileset();

    EXPECT_EQ(Text(Call("tileset_get_name", {Num(1)})), "ts_still");
    EXPECT_EQ(Text(Call("tileset_get_name", {Num(9)})), "<undefined>");
    Val texture = Call("tileset_get_texture", {Num(0)});
    EXPECT_EQ(RValue_Kind(&texture.v), KIND_PTR);
    const TexturePageEntry* entry = TPE_FromHandle(double(texture.v.i64));
    ASSERT_NE(entry, nullptr);
    // Both ways to the coordinates must agree: straight from the tileset, and through the handle
    // it gave out.
    EXPECT_EQ(Numbers(Call("tileset_get_uvs", {Num(0)})), Numbers(Call("texture_get_uvs", {texture})));
    EXPECT_EQ(ReportOfCall("tileset_get_uvs", {Num(9)}), "Trying to get texture from non-existing background.");
    EXPECT_EQ(ReportOfCall("tileset_get_texture", {Num(9)}), "Trying to get texture from non-existing background.");

    Val info = Call("tileset_get_info", {Num(0)});
    struct Expect {
        const char* name;
        double value;
    };
    for (Expect e : {Expect{"width", 128}, {"height", 64}, {"texture", double(entry->texture)}, {"tile_width", 16},
                     {"tile_height", 8}, {"tile_horizontal_separator", 2}, {"tile_vertical_separator", 1},
                     {"tile_columns", 4}, {"tile_count", 3}, {"frame_count", 2}, {"frame_length_ms", 250}})
        EXPECT_EQ(RValue_ToReal(Member(info, e.name)), e.value) << e.name;
    const RValue* frames = Member(info, "frames");
    ASSERT_TRUE(frames && RValue_Kind(frames) == KIND_OBJECT);
    const RValue* one = QBObjectBase_FindMemberByName(frames->obj, "1");
    ASSERT_TRUE(one && RValue_Kind(one) == KIND_ARRAY);
    // Members are named by tile number. Tile 1 keeps both frames, tile 2 loses its 0 and keeps
    // {3}, and tile 0 gets no member.
    EXPECT_EQ(NumbersOf(one), (std::vector<double>{1, 2}));
    const RValue* two = QBObjectBase_FindMemberByName(frames->obj, "2");
    ASSERT_TRUE(two && RValue_Kind(two) == KIND_ARRAY);
    EXPECT_EQ(NumbersOf(two), (std::vector<double>{3}));
    EXPECT_TRUE(Absent(QBObjectBase_FindMemberByName(frames->obj, "0")));

    Val still = Call("tileset_get_info", {Num(1)});
    const RValue* none = Member(still, "frames");
    // A tileset without animation still has a frames object, so a script can look into it without
    // testing for it first.
    ASSERT_TRUE(none && RValue_Kind(none) == KIND_OBJECT);
    EXPECT_TRUE(Absent(QBObjectBase_FindMemberByName(none->obj, "1")));
    // Tilesets and the game header are global and not reset by TearDown; a header left on the
    // modern runtime would change how later tests load.
    Background_FreeAll();
    g_GameHeader = GameHeaderInfo{};
}
