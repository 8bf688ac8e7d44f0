// The boot check: every area's needs are filled by the wiring before anything runs; one left
// empty stops Runner_Boot with its name, an observer left empty does not. And a seam the wiring
// closes: the list forms of the collision built-ins fill a ds_list in a booted world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Code_Function.h"
#include "Code_Services.h"
#include "Code_String.h"
#include "BackgroundChunk.h"
#include "Code_Variable.h"
#include "Function_Collision.h"
#include "GameChunks.h"
#include "Game_Load.h"
#include "Graphics_Support.h"
#include "Graphics_Surface.h"
#include "ImageWriter.h"
#include "Needs.h"
#include "Object_Boundary.h"
#include "Code_GC.h"
#include "Object_Class.h"
#include "Particle_Main.h"
#include "ReplacedNeed.h"
#include "Run_Step.h"
#include "SpriteChunk.h"
#include "TestWorld.h"
#include "Variable_Access.h"
#include "Variable_Global.h"
#include "Win32_Main.h"

namespace {

struct EmptyNeed {
    const char* line;  // what the boot says
    void (*empty)();
};
const EmptyNeed kEmptyNeeds[] = {
    {"Runtime hook extensionFind is not installed\n", [] { Runtime_Hooks().extensionFind = nullptr; }},
    {"Variable service findSlotByName is not installed\n", [] { Variable_Services().findSlotByName = nullptr; }},
    {"Particle service queueDepthChange is not installed\n", [] { Particle_Services().queueDepthChange = nullptr; }},
    {"Collision list service listExists is not installed\n", [] { Collision_ListServices().listExists = nullptr; }},
    {"Boundary service room is not installed\n", [] { Boundary_Services().room = nullptr; }},
    {"Game loader service textureCreate is not installed\n", [] { Game_Services().textureCreate = nullptr; }},
    {"Collision tilemap service source is not installed\n", [] { Collision_TilemapServices().source = nullptr; }},
    {"Collector hook gameSpeedFps is not installed\n", [] { GC_Hooks().gameSpeedFps = nullptr; }},
    {"Step service videoUpdate is not installed\n", [] { Run_StepServices().videoUpdate = nullptr; }},
    {"Step service wallpaperUpdate is not installed\n", [] { Run_StepServices().wallpaperUpdate = nullptr; }},
};

}  // namespace

TEST(BootCheck, AnEmptyNeedOfAnyTableStopsTheBootWithItsNameBeforeAnythingRuns) {
    for (const EmptyNeed& need : kEmptyNeeds) {
        {
            TestWorld world({WorldObject{"obj_probe"}});
            world.BeforeStart(need.empty);
            EXPECT_FALSE(world.Boot()) << need.line;
            EXPECT_NE(world.Log().find(need.line), std::string::npos) << world.Log();
            EXPECT_NE(world.Log().find("The runner cannot start: its wiring is incomplete\n"), std::string::npos);
            EXPECT_EQ(world.Log().find("Run_Start\n"), std::string::npos) << need.line;
            EXPECT_EQ(g_Win32.exitCode, 1) << need.line;
        }
        Runner_InstallWiring();  // the fault goes with the case
    }
    // Each boot installs the wiring anew: the faults leave nothing behind.
    TestWorld world({});
    EXPECT_TRUE(world.Boot()) << world.Log();
}

TEST(BootCheck, TheWiringAloneFillsEveryNeedOfEveryTable) {
    Runner_InstallWiring();
    EXPECT_EQ(Needs_Missing(), std::vector<std::string>{});
    // Every table of every area, by name: a table that dropped out of the link would go unchecked.
    const std::vector<std::string> tables = {
        "Async service", "Audio event poster", "Boundary service", "Buffer surface hook",
        "Collector hook", "Collision list service", "Collision rollback service", "Collision sprite service",
        "Collision tilemap service", "Crash report hook", "Element sprite service", "Event service",
        "Game loader service", "Gesture service", "Global variable service", "Graphics clock",
        "Image load sprite hook", "Input hook", "Instance command service", "Instance service",
        "Instance variable service", "Layer effect service", "Layer service", "Motion path service",
        "Move service", "Particle service", "Physics service", "Room camera service", "Room draw hook",
        "Room service", "Room table service", "Runtime hook",
        "Sequence instance service", "Skeleton event hook", "Sprite payload hook", "Step service",
        "Surface view hook", "Tilemap draw service", "Variable service", "Window mode host"};
    EXPECT_EQ(Needs_TableLabels(), tables);
}

// A case replaces one entry of the wiring and leaves the wired one behind, however often it
// replaces it and whichever replacement comes last.
TEST(BootCheck, AReplacedNeedGoesBackToTheWiredEntryWhenItsScopeEnds) {
    Runner_InstallWiring();
    double (*const wired)() = Particle_Services().gameSpeed;
    {
        const NeedFault<Particle_Services, &ParticleServices::gameSpeed> slow{[] { return 1.0; }};
        EXPECT_EQ(Particle_Services().gameSpeed(), 1.0);
        NeedFault<Particle_Services, &ParticleServices::gameSpeed> later;
        EXPECT_EQ(Particle_Services().gameSpeed(), 1.0);  // nothing replaced before Replace
        later.Replace([] { return 2.0; });
        later.Replace([] { return 3.0; });
        EXPECT_EQ(Particle_Services().gameSpeed(), 3.0);
    }
    EXPECT_EQ(Particle_Services().gameSpeed, wired);
    EXPECT_EQ(Needs_Missing(), std::vector<std::string>{});
}

TEST(BootCheck, AnEmptyObserverDoesNotStopTheBoot) {
    TestWorld world({});
    world.BeforeStart([] {
        GlobalVariable_Services().markViewportsDirty = nullptr;
        Instance_Services().instanceListsChanged = nullptr;
    });
    EXPECT_TRUE(world.Boot()) << world.Log();
}

namespace {

// One 8 x 8 sprite with a full mask.
void WriteBoxSprite(datafile::DataFileWriter& w) {
    datafile::Texture page;
    page.width = page.height = 8;
    page.image = datafile::encode_png(std::vector<uint32_t>(64, 0xFF0000FFu), 8, 8);
    datafile::write_textures(w, {page});
    datafile::SpriteEntry box;
    box.name = "spr_box";
    box.width = box.height = 8;
    box.bbox_right = box.bbox_bottom = 7;
    datafile::SpriteFrameEntry f;
    f.width = f.height = f.crop_width = f.crop_height = f.frame_width = f.frame_height = 8;
    box.frames.push_back(f);
    box.masks.push_back(datafile::sprite_mask(std::vector<std::string>(8, "########"), 8));
    datafile::write_sprites(w, {box}, true);
}

RValue Call(const char* name, std::vector<RValue> args) {
    int index = -1;
    EXPECT_TRUE(Function_Find(name, &index)) << name;
    std::vector<RValue*> pointers;
    for (RValue& a : args) pointers.push_back(&a);
    RValue result;
    RValue_InitUndefined(&result);
    Function_CallByIndex(nullptr, nullptr, result, int(args.size()), index, pointers.data());
    return result;
}

RValue Real(double value) {
    RValue v;
    RValue_InitReal(&v, value);
    return v;
}

}  // namespace

// Before, only tests set the list table: in the program these answered undefined and filled nothing.
TEST(CollisionLists, TheListFormsFillADsListOfTheDataStructuresInABootedWorld) {
    WorldObject box("obj_box");
    box.sprite = 0;
    TestWorld world({box});
    world.AddChunks(WriteBoxSprite);
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* near = world.Create(14, 12, "obj_box");
    CInstance* far = world.Create(4, 4, "obj_box");
    world.Create(100, 100, "obj_box");  // elsewhere
    const double list = Call("ds_list_create", {}).real;
    const double object = world.ObjectIndex("obj_box");
    // collision_rectangle_list(x1, y1, x2, y2, obj, prec, notme, list, ordered), nearest first.
    RValue found = Call("collision_rectangle_list", {Real(0), Real(0), Real(30), Real(30), Real(object), Real(1),
                                                     Real(0), Real(list), Real(1)});
    EXPECT_EQ(found.real, 2);
    EXPECT_EQ(Call("ds_list_size", {Real(list)}).real, 2);
    std::vector<double> ids;
    for (int i = 0; i < 2; ++i) {
        RValue id = Call("ds_list_find_value", {Real(list), Real(i)});
        ids.push_back(RValue_Kind(&id) == KIND_NUMBER ? id.real : double(int32_t(uint32_t(id.i64))));
        RValue_Free(&id);
    }
    // Ordered from the rectangle's centre (15, 15): the nearer first.
    EXPECT_EQ(ids, (std::vector<double>{double(near->m_id), double(far->m_id)}));
}

namespace {

// Tileset 0: 16-pixel tiles cut from a 64 x 64 image, three tiles, no animation.
void WriteTileset(datafile::DataFileWriter& w) {
    datafile::Texture image;
    image.width = image.height = 64;
    image.image = datafile::encode_png(std::vector<uint32_t>(64 * 64, 0xFF00FF00u), 64, 64);
    datafile::write_textures(w, {image});
    datafile::TexturePage entry;
    entry.frame_width = entry.frame_height = entry.width = entry.height = entry.crop_width = entry.crop_height = 64;
    datafile::Chunk& pages = datafile::write_texture_pages(w, {entry});
    datafile::BackgroundEntry tiles;
    tiles.name = "ts_ground";
    tiles.texture_page = 0;
    tiles.tile_width = tiles.tile_height = 16;
    tiles.columns = 4;
    tiles.tile_count = 3;
    datafile::write_backgrounds(w, {tiles}, &pages, 1);
}

RValue Text(const char* text) {
    RValue v;
    RValue_InitUndefined(&v);
    RValue_SetString(&v, text);
    return v;
}

}  // namespace

// Before, only tests gave the collision built-ins a tilemap source: in the program a tilemap
// target hit nothing. A map of 4 x 3 cells at (100, 50), one tile at cell (1, 1): the room's
// rectangle (116, 66) to (132, 82).
TEST(CollisionTilemaps, TilemapTargetsMeetTheShownTilesOfTheRoomInABootedWorld) {
    TestWorld world({});
    world.AddChunks(WriteTileset);
    ASSERT_TRUE(world.Boot()) << world.Log();
    RValue name = Text("tiles");
    RValue layer = Call("layer_create", {Real(0), name});
    RValue_Free(&name);
    RValue map = Call("layer_tilemap_create", {layer, Real(100), Real(50), Real(0), Real(4), Real(3)});
    ASSERT_EQ(RValue_Kind(&map), KIND_REF);
    Call("tilemap_set", {map, Real(1), Real(1), Real(1)});
    Call("tilemap_set", {map, Real(2), Real(2), Real(2)});  // tile 2 is then emptied by the map's mask
    Call("tilemap_set_mask", {map, Real(0x7FFFFFFD)});
    struct Case {
        const char* name;
        std::vector<double> numbers;  // the target goes in at targetArg
        size_t targetArg;
        bool hits;
    } cases[] = {
        {"collision_rectangle", {110, 60, 120, 70, 0, 0, 0}, 4, true},
        {"collision_rectangle", {100, 50, 115, 90, 0, 0, 0}, 4, false},  // the column left of the tile
        {"collision_rectangle", {133, 83, 150, 98, 0, 0, 0}, 4, false},  // tile 2 is masked out
        {"collision_point", {120, 70, 0, 0, 0}, 2, true},
        {"collision_point", {104, 54, 0, 0, 0}, 2, false},  // an empty cell
        {"collision_line", {100, 74, 200, 74, 0, 0, 0}, 4, true},
        {"collision_circle", {124, 60, 7, 0, 0, 0}, 3, true},
        {"collision_circle", {140, 60, 3, 0, 0, 0}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.numbers[0] << "," << c.numbers[1]);
        std::vector<RValue> args;
        for (double n : c.numbers) args.push_back(Real(n));
        args[c.targetArg] = map;
        RValue found = Call(c.name, args);
        if (c.hits) {
            EXPECT_EQ(RValue_Kind(&found), KIND_REF);
            EXPECT_EQ(found.i64, map.i64);
        } else {
            EXPECT_EQ(RValue_Kind(&found), KIND_NUMBER);
            EXPECT_EQ(found.real, -4);  // noone
        }
    }
}

// The surface stack sits beneath the cameras and learns of them through the wiring alone: in a
// booted world whose views are placed by cameras, a surface target draws in a view of its own
// size through the active camera, and its reset gives that camera its view back.
TEST(SurfaceTargets, GiveTheActiveCameraItsViewBackInABootedWorld) {
    TestWorld world({});
    ASSERT_TRUE(world.Boot()) << world.Log();
    const bool modern = g_GameHeader.modernRuntime;
    g_GameHeader.modernRuntime = true;
    CCameraManager& cameras = CameraManager();
    CCamera* camera = cameras.CreateCamera();
    Camera_SetupViewArea(10, 20, 30, 40, 0, camera);
    cameras.SetActiveCamera(camera->id);
    const int32_t surface = Surface_Create(16, 8, -1, kSurfaceFormatRGBA8);
    ASSERT_TRUE(Surface_SetTarget(surface));
    EXPECT_EQ(Camera_CurrentViewArea().w, 16);
    EXPECT_EQ(Camera_CurrentViewArea().h, 8);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(cameras.GetActiveCamera(), camera);
    EXPECT_EQ(Camera_CurrentViewArea().x, 10);
    EXPECT_EQ(Camera_CurrentViewArea().y, 20);
    EXPECT_EQ(Camera_CurrentViewArea().w, 30);
    EXPECT_EQ(Camera_CurrentViewArea().h, 40);
    Surface_Free(surface, false);
    cameras.DestroyCamera(camera->id);
    g_GameHeader.modernRuntime = modern;
}

// The program's shut-down leaves a second boot in the same process what a fresh process has:
// surface ids counting from the start and no not-found flag of the run before.
TEST(SecondBoot, StartsWithTheSurfaceIdsAndVariableStateOfAFreshProcess) {
    RValue first{};  // a surface reference: compared whole
    {
        TestWorld world({});
        ASSERT_TRUE(world.Boot()) << world.Log();
        first = Call("surface_create", {Real(8), Real(8)});
        Call("surface_create", {Real(8), Real(8)});
        EXPECT_STREQ(Variable_GetTargetName(TARGET_NOONE, nullptr, nullptr), "<unknown_object>");
        EXPECT_TRUE(Variable_NotFound());
    }
    TestWorld world({});
    ASSERT_TRUE(world.Boot()) << world.Log();
    EXPECT_FALSE(Variable_NotFound());
    const RValue again = Call("surface_create", {Real(8), Real(8)});
    EXPECT_EQ(RValue_Kind(&again), RValue_Kind(&first));
    EXPECT_EQ(again.i64, first.i64);
}
