// The ROOM chunk as the writer makes it: room settings, the gates of the data and room format
// versions, layer records with their effect parameters, entries past the eight slots, and files
// whose counts and offsets point outside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CaptureConsole.h"
#include "DataFileWriter.h"
#include "DataFile_Container.h"
#include "GameChunks.h"
#include "Effect_Instance.h"
#include "GameHeader.h"
#include "Game_Load.h"
#include "Graphics_Support.h"
#include "ReplacedNeed.h"
#include "Room_Class.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "Object_Class.h"
#include "Room_Main.h"
#include "RoomChunk.h"

namespace {

class RoomChunk : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_GameHeader;
        g_GameHeader.version = 17;
        // Copying a pattern's layers asks the effect area whether a layer holds an effect: none
        // is made here.
        Effect_InstallLayerServices();
    }
    void TearDown() override {
        Room_ResetTable();
        Layer_EffectServices() = LayerEffectServices{};
        g_GameHeader = saved;
    }
    // Writes the rooms and reads the chunk back; false when the load failed.
    bool Load(const std::vector<std::optional<datafile::RoomEntry>>& rooms) {
        datafile::DataFileWriter w;
        datafile::write_rooms(w, rooms);
        file = w.finish();
        return Read();
    }
    bool Read() {
        Room_ResetTable();
        DataFileView view{file.data(), file.size()};
        bool read = false;
        DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
            if (chunk.tag == DataFile_Tag("ROOM")) read = Room_LoadChunk(chunk, view);
        });
        return read;
    }
    // The loader keeps its first message until the tables are freed: a check of a message a
    // load gives starts from none.
    void ForgetLoadError() {
        Game_FreeTables();
        g_GameHeader.version = 17;
    }
    std::vector<uint8_t> file;  // kept: element names point into it
    GameHeaderInfo saved;
};

datafile::RoomEntry Named(const char* name) {
    datafile::RoomEntry room;
    room.name = name;
    return room;
}

// A room of format 3 with n records in each of its own lists.
datafile::RoomEntry WithEveryList(const char* name, size_t n) {
    datafile::RoomEntry room = Named(name);
    room.format_version = 3;
    room.backgrounds.resize(n);
    room.views.resize(n);
    room.tiles.resize(n);
    room.instances.resize(n);
    return room;
}

TEST_F(RoomChunk, SettingsBackgroundsViewsAndTilesComeFromTheRecord) {
    datafile::RoomEntry room = Named("rm_full");
    room.caption = "Level";
    room.width = 800;
    room.height = 600;
    room.speed = 50;
    room.persistent = true;
    room.background_colour = 0x123456;
    room.flags = 1 | 4;  // views on, display buffer not cleared
    room.backgrounds = {datafile::RoomBackgroundEntry{}, datafile::RoomBackgroundEntry{}};
    room.backgrounds[1].visible = true;
    room.backgrounds[1].x = 5;
    room.backgrounds[1].hspeed = -2;
    room.backgrounds[1].stretch = true;  // of no background: scales stay 1
    room.views = {datafile::RoomViewEntry{}};
    room.views[0].enabled = true;
    room.views[0].view_w = 320;
    room.views[0].object = 3;
    room.tiles = {datafile::RoomTileEntry{}};
    room.tiles[0].colour = 0x40102030;
    room.tiles[0].depth = 1000;
    ASSERT_TRUE(Load({room}));
    const RoomData* data = Room_Get(0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->caption, "Level");
    EXPECT_EQ(data->width, 800);
    EXPECT_EQ(data->height, 600);
    EXPECT_EQ(data->speed, 50);
    EXPECT_TRUE(data->persistent);
    EXPECT_EQ(data->backgroundColour, 0x123456u);
    EXPECT_TRUE(data->enableViews);
    EXPECT_FALSE(data->clearViewportBackground);
    EXPECT_FALSE(data->clearDisplayBuffer);
    EXPECT_TRUE(data->backgrounds[1].visible);
    EXPECT_FLOAT_EQ(data->backgrounds[1].x, 5.0f);
    EXPECT_FLOAT_EQ(data->backgrounds[1].hspeed, -2.0f);
    EXPECT_FLOAT_EQ(data->backgrounds[1].xscale, 1.0f);
    EXPECT_FALSE(data->backgrounds[2].visible);
    EXPECT_TRUE(data->views[0].visible);
    EXPECT_FLOAT_EQ(data->views[0].viewW, 320.0f);
    EXPECT_EQ(data->views[0].object, 3);
    EXPECT_EQ(data->views[0].surface, -1);
    ASSERT_EQ(data->tiles.size(), 1u);
    EXPECT_EQ(data->tiles[0].blend, 0x102030u);
    EXPECT_FLOAT_EQ(data->tiles[0].alpha, 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(data->tiles[0].depth, 1000.0f);
    EXPECT_FALSE(data->creationCode);
}

// Every field of the room record and of the records it lists holds a value of its own: each
// lands where it belongs, none is read from a neighbour's word.
TEST_F(RoomChunk, EachFieldOfTheRecordsIsReadFromItsOwnWord) {
    datafile::RoomEntry room = Named("rm_words");
    room.width = 801;
    room.height = 602;
    room.speed = 43;
    room.persistent = true;
    room.background_colour = 0x445566;
    room.show_background_colour = false;
    room.flags = 2;  // viewports cleared, views off, display buffer cleared
    room.format_version = 2;
    datafile::RoomBackgroundEntry b;
    b.visible = b.foreground = true;
    b.background = 7;
    b.x = 11;
    b.y = 12;
    b.htiled = b.vtiled = false;
    b.hspeed = 13;
    b.vspeed = -14;
    room.backgrounds = {b};
    datafile::RoomViewEntry v{true, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
    room.views = {v};
    datafile::RoomTileEntry t{41, 42, 43, 44, 45, 46, 47, 48, 49, 1.5f, 2.5f, 0x7F0A0B0Cu};
    room.tiles = {t};
    datafile::LayerEntry assets;
    assets.name = "Assets";
    assets.type = datafile::LAYER_ASSETS;
    datafile::LayerAssetEntry a;
    a.name = "el";
    a.asset = 61;
    a.x = 62;
    a.y = 63;
    a.left = 64;
    a.top = 65;
    a.width = 66;
    a.height = 67;
    a.xscale = 0.25f;
    a.yscale = 0.75f;
    a.colour = 0x3F102030u;
    a.speed = 3.5f;
    a.speed_type = 1;
    a.frame = 4.5f;
    a.rotation = 30.0f;
    assets.tiles = assets.sprites = assets.sequences = assets.particles = {a};
    room.layers = {assets};
    ASSERT_TRUE(Load({room}));
    const RoomData* d = Room_Get(0);
    ASSERT_NE(d, nullptr);
    const CLayer* layer = Room_Pattern(0)->layersFirst;
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->elementCount, 4);
    // The pattern holds its elements in reverse file order.
    const auto* tile = static_cast<const CLayerTileElement*>(layer->elementsLast);
    const auto* sprite = static_cast<const CLayerSpriteElement*>(tile->prev);
    const auto* sequence = static_cast<const CLayerSequenceElement*>(sprite->prev);
    ASSERT_EQ(sequence->prev->kind, uint32_t(LAYER_ELEMENT_PARTICLE_SYSTEM));
    const RoomBackground& bg = d->backgrounds[0];
    const RoomView& view = d->views[0];
    const RoomTileData& legacy = d->tiles.at(0);
    struct Field {
        const char* name;
        double read, written;
    };
    const Field fields[] = {
        {"width", double(d->width), 801}, {"height", double(d->height), 602}, {"speed", double(d->speed), 43},
        {"persistent", double(d->persistent), 1}, {"colour", double(d->backgroundColour), 0x445566},
        {"shows colour", double(d->showBackgroundColour), 0}, {"views on", double(d->enableViews), 0},
        {"viewports cleared", double(d->clearViewportBackground), 1}, {"buffer cleared", double(d->clearDisplayBuffer), 1},
        {"format", double(d->formatVersion), 2},
        {"background visible", double(bg.visible), 1}, {"background foreground", double(bg.foreground), 1},
        {"background index", double(bg.index), 7}, {"background x", bg.x, 11}, {"background y", bg.y, 12},
        {"background htiled", double(bg.htiled), 0}, {"background vtiled", double(bg.vtiled), 0},
        {"background hspeed", bg.hspeed, 13}, {"background vspeed", bg.vspeed, -14},
        {"view visible", double(view.visible), 1}, {"view x", view.viewX, 21}, {"view y", view.viewY, 22},
        {"view w", view.viewW, 23}, {"view h", view.viewH, 24}, {"port x", double(view.portX), 25},
        {"port y", double(view.portY), 26}, {"port w", double(view.portW), 27}, {"port h", double(view.portH), 28},
        {"border h", double(view.borderH), 29}, {"border v", double(view.borderV), 30},
        {"view speed h", double(view.speedH), 31}, {"view speed v", double(view.speedV), 32},
        {"view object", double(view.object), 33},
        {"tile x", legacy.x, 41}, {"tile y", legacy.y, 42}, {"tile background", double(legacy.background), 43},
        {"tile left", double(legacy.left), 44}, {"tile top", double(legacy.top), 45},
        {"tile width", double(legacy.width), 46}, {"tile height", double(legacy.height), 47},
        {"tile depth", legacy.depth, 48}, {"tile id", double(legacy.id), 49}, {"tile xscale", legacy.xscale, 1.5},
        {"tile yscale", legacy.yscale, 2.5}, {"tile blend", double(legacy.blend), 0x0A0B0C},
        {"tile alpha", legacy.alpha, 0x7F / 255.0f},
        {"element tile x", tile->x, 62}, {"element tile y", tile->y, 63}, {"element tile image", double(tile->sprite), 61},
        {"element tile left", double(tile->left), 64}, {"element tile top", double(tile->top), 65},
        {"element tile width", double(tile->width), 66}, {"element tile height", double(tile->height), 67},
        {"element tile xscale", tile->xscale, 0.25}, {"element tile yscale", tile->yscale, 0.75},
        {"element tile blend", double(tile->blend), 0x102030},
        {"sprite", double(sprite->sprite), 61}, {"sprite x", sprite->x, 62}, {"sprite y", sprite->y, 63},
        {"sprite xscale", sprite->xscale, 0.25}, {"sprite yscale", sprite->yscale, 0.75},
        {"sprite alpha", sprite->alpha, 0x3F / 255.0f}, {"sprite speed", sprite->imageSpeed, 3.5},
        {"sprite speed type", double(sprite->speedType), 1}, {"sprite frame", sprite->imageIndex, 4.5},
        {"sprite angle", sprite->angle, 30},
        {"sequence", double(sequence->sequenceIndex), 61}, {"sequence x", sequence->x, 62},
        {"sequence speed", sequence->playbackSpeed, 3.5}, {"sequence speed type", double(sequence->speedType), 1},
        {"sequence head", sequence->headPosition, 4.5}, {"sequence angle", sequence->angle, 30},
    };
    for (const Field& f : fields) EXPECT_FLOAT_EQ(float(f.read), float(f.written)) << f.name;
    EXPECT_STREQ(sprite->name, "el");
    EXPECT_STREQ(sequence->prev->name, "el");
}

// The loader writes 0 over the placed-instance list offset of a room whose list is empty, in the
// loaded image itself; a room with instances keeps its list where it is.
TEST_F(RoomChunk, AnEmptyPlacedInstanceListLeavesItsOffsetZeroInTheImage) {
    datafile::RoomEntry empty = Named("rm_empty"), placed = WithEveryList("rm_placed", 2);
    datafile::DataFileWriter w;
    datafile::write_rooms(w, {empty, placed});
    file = w.finish();
    auto instanceListAt = [&](uint32_t room) {
        uint32_t at = 0;
        DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
            if (chunk.tag == DataFile_Tag("ROOM")) at = DataFile_U32At(file.data() + chunk.offset + 4 + 4 * room) + 48;
        });
        return DataFile_U32At(file.data() + at);
    };
    ASSERT_NE(instanceListAt(0), 0u) << "the writer gives every room an instance list";
    const uint32_t placedList = instanceListAt(1);
    ASSERT_TRUE(Read()) << Game_LastLoadError();
    EXPECT_EQ(instanceListAt(0), 0u);
    EXPECT_EQ(instanceListAt(1), placedList);
}

TEST_F(RoomChunk, PhysicsIsReadFromDataFormatSixAndGravityTruncates) {
    datafile::RoomEntry room = Named("rm_physics");
    room.physics_world = true;
    room.gravity_x = -9.8f;
    room.gravity_y = 9.8f;
    room.pixels_to_metres = 0.5f;
    struct Case { int32_t version; bool world; int32_t gx, gy; };
    for (Case c : {Case{5, false, 0, 0}, Case{6, true, -9, 9}}) {
        g_GameHeader.version = c.version;
        ASSERT_TRUE(Load({room}));
        const RoomData* data = Room_Get(0);
        EXPECT_EQ(data->physicsWorld, c.world) << c.version;
        EXPECT_EQ(data->gravityX, c.gx) << c.version;
        EXPECT_EQ(data->gravityY, c.gy) << c.version;
    }
    EXPECT_FLOAT_EQ(Room_Get(0)->pixelsToMetres, 0.5f);
}

TEST_F(RoomChunk, LayerRecordsAndSequencesFollowTheRoomFormatVersion) {
    datafile::RoomEntry room = Named("rm_layers");
    datafile::LayerEntry layer;
    layer.name = "Ground";
    layer.id = 12;
    layer.depth = 50;
    room.layers = {layer};
    room.sequences = {3};
    struct Case { int16_t format; bool ground, sequence; };
    for (Case c : {Case{1, false, false}, Case{2, true, false}, Case{3, true, true}}) {
        room.format_version = c.format;
        ASSERT_TRUE(Load({room}));
        const CRoom* pattern = Room_FindPattern(0);
        CRoom* p = const_cast<CRoom*>(pattern);
        EXPECT_EQ(p && Layer_FindById(p, 12), c.ground) << c.format;
        CLayer* sequence = p ? Layer_FindByName(p, "Sequence") : nullptr;
        EXPECT_EQ(sequence != nullptr, c.sequence) << c.format;
        // No sequence of the game exists: the layer stays empty.
        if (sequence) {
            EXPECT_EQ(sequence->elementCount, 0);
        }
    }
}

// The loaded rooms' patterns share one block: a pattern replaced in place, copied past the loaded
// rooms, made for an added room or dropped by a reload holds its own layers.
TEST_F(RoomChunk, LoadedPatternsReplacedCopiedAndReloaded) {
    std::vector<std::optional<datafile::RoomEntry>> rooms;
    int32_t id = 10;
    for (const char* name : {"Ground", "", "Sky", "Water"}) {
        if (!*name) {
            rooms.push_back(std::nullopt);
            continue;
        }
        datafile::RoomEntry room = Named(name);
        room.format_version = 2;
        datafile::LayerEntry layer;
        layer.name = name;
        layer.id = id++;
        room.layers = {layer};
        rooms.push_back(room);
    }
    // Each pattern's layers by name, "-" for a room without a pattern.
    auto layers = [] {
        std::string out;
        for (int32_t i = 0; i < Room_Count(); ++i) {
            const CRoom* pattern = Room_FindPattern(i);
            out += pattern ? "" : "-";
            for (const CLayer* l = pattern ? pattern->layersFirst : nullptr; l; l = l->next) out += l->name;
            out += "|";
        }
        return out;
    };
    ASSERT_TRUE(Load(rooms));
    struct Step {
        const char* label;
        void (*act)();
        const char* layers;
    };
    const Step steps[] = {
        {"loaded", [] {}, "Ground|-|Sky|Water|"},
        {"assigned over a loaded room", [] { Room_Assign(2, 0); }, "Ground|-|Ground|Water|"},
        {"duplicated past the loaded rooms", [] { Room_Duplicate(3); }, "Ground|-|Ground|Water|Water|"},
        {"added", [] { Room_Pattern(Room_Add()); }, "Ground|-|Ground|Water|Water||"},
        {"assigned over a duplicate", [] { Room_Assign(4, 0); }, "Ground|-|Ground|Water|Ground||"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        step.act();
        EXPECT_EQ(layers(), step.layers);
    }
    ASSERT_TRUE(Read());
    EXPECT_EQ(layers(), "Ground|-|Sky|Water|");
}

TEST_F(RoomChunk, LayerRecordFieldsPayloadsAndEffectParameters) {
    datafile::RoomEntry room = Named("rm_fx");
    room.format_version = 2;
    datafile::LayerEntry fx;
    fx.name = "Fx";
    fx.id = 3;
    fx.type = datafile::LAYER_EFFECT;
    fx.depth = -5;
    fx.x = 1.5f;
    fx.vspeed = 2.0f;
    fx.visible = false;
    fx.effect_enabled = false;
    fx.effect_type = "_filter_tint";
    fx.params = {{0, "g_Values", "1"}, {0, "g_Values", "2.5"}, {0, "g_Values", "-3"},
                 {2, "g_Image", "tex.png"},  // an image file: skipped, not counted
                 {1, "g_Tint", "#FF0000FF"}, {2, "g_Texture", "spr_noise"}};
    datafile::LayerEntry map;
    map.name = "Tiles";
    map.id = 4;
    map.type = datafile::LAYER_TILEMAP;
    map.tileset = 2;
    map.tiles_wide = 3;
    map.tiles_high = 2;
    map.cells = {1, 2, 3, 4, 5, 0x80000006u};
    datafile::LayerEntry noMap = map;
    noMap.id = 5;
    noMap.tileset = -1;
    datafile::LayerEntry back;
    back.name = "Back";
    back.id = 6;
    back.type = datafile::LAYER_BACKGROUND;
    back.depth = 200;
    back.background.sprite = 9;
    back.background.colour = 0x80FFFFFFu;
    back.background.htiled = true;
    room.layers = {fx, map, noMap, back};
    ASSERT_TRUE(Load({room}));
    CRoom* p = Room_Pattern(0);

    CLayer* layer = Layer_FindById(p, 3);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->name, "Fx");
    EXPECT_EQ(layer->depth, -5);
    EXPECT_FLOAT_EQ(layer->x, 1.5f);
    EXPECT_FLOAT_EQ(layer->vspeed, 2.0f);
    EXPECT_FALSE(layer->visible);
    EXPECT_FALSE(layer->effectEnabled);
    EXPECT_FALSE(layer->effectActive);
    const LayerEffectInfo* info = layer->effectInfo;
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->typeName, "_filter_tint");
    EXPECT_FALSE(info->singleLayerOnly);  // an effect layer's effect applies below it
    ASSERT_EQ(info->paramCount, 3);
    EXPECT_STREQ(info->params[0].name, "g_Values");
    ASSERT_EQ(info->params[0].valueCount, 3);
    const auto* values = static_cast<const float*>(info->params[0].values);
    EXPECT_FLOAT_EQ(values[1], 2.5f);
    EXPECT_FLOAT_EQ(values[2], -3.0f);
    ASSERT_EQ(info->params[1].valueCount, 4);
    const auto* tint = static_cast<const float*>(info->params[1].values);
    EXPECT_EQ(std::vector<float>(tint, tint + 4), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(info->params[2].valueType, 4);
    EXPECT_STREQ(static_cast<char**>(info->params[2].values)[0], "spr_noise");

    const auto* tilemap = static_cast<const CLayerTilemapElement*>(Layer_FindById(p, 4)->elementsFirst);
    ASSERT_NE(tilemap, nullptr);
    EXPECT_EQ(tilemap->tileset, 2);
    EXPECT_EQ(tilemap->width, 3);
    EXPECT_EQ(std::vector<uint32_t>(tilemap->cells, tilemap->cells + 6), map.cells);
    EXPECT_EQ(Layer_FindById(p, 5)->elementCount, 0);  // no tileset: no tilemap

    const auto* background = static_cast<const CLayerBackgroundElement*>(Layer_FindById(p, 6)->elementsFirst);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->data->sprite, 9);
    EXPECT_TRUE(background->data->htiled);
    EXPECT_EQ(background->data->blend, 0xFFFFFFu);
    EXPECT_FLOAT_EQ(background->data->alpha, 128 / 255.0f);
    EXPECT_STREQ(background->name, "Back");
}

TEST_F(RoomChunk, EntriesPastTheEighthSlotAreIgnoredWithAWarning) {
    datafile::RoomEntry room = Named("rm_many");
    room.backgrounds.assign(10, datafile::RoomBackgroundEntry{});
    room.views.assign(9, datafile::RoomViewEntry{});
    for (auto& v : room.views) v.view_w = 100;
    ConsoleCapture capture;
    ASSERT_TRUE(Load({room}));
    EXPECT_NE(capture.console.text.find("Room rm_many has 10 backgrounds; all past the eighth are ignored\n"),
              std::string::npos);
    EXPECT_NE(capture.console.text.find("Room rm_many has 9 views; all past the eighth are ignored\n"),
              std::string::npos);
    EXPECT_FLOAT_EQ(Room_Get(0)->views[7].viewW, 100.0f);
}

// Each offset of a room record, and each list count, pointed past the end of the file: the load
// fails with a message naming the room instead of reading outside the file.
TEST_F(RoomChunk, CountsAndOffsetsOutsideTheFileFailTheLoadClearly) {
    datafile::RoomEntry room = WithEveryList("rm_bad", 1);
    datafile::LayerEntry layer;
    layer.name = "L";
    room.layers = {layer};
    room.sequences = {1};
    ASSERT_TRUE(Load({room}));
    const std::vector<uint8_t> good = file;
    const uint32_t chunk = datafile::mutate::find_chunk(good, "ROOM");
    const uint32_t record = datafile::mutate::get_u32(good, chunk + 4);
    // name, caption, the four lists, layers, sequences; then each list's count.
    for (uint32_t field : {0u, 4u, 40u, 44u, 48u, 52u, 88u, 92u}) {
        file = good;
        datafile::mutate::set_u32(file, record + field, uint32_t(good.size()) + 4);
        EXPECT_FALSE(Read()) << "field " << field;
        EXPECT_NE(std::string(Game_LastLoadError()).find("room 0"), std::string::npos) << Game_LastLoadError();
    }
    for (uint32_t field : {40u, 44u, 48u, 52u, 88u, 92u}) {
        file = good;
        datafile::mutate::set_u32(file, datafile::mutate::get_u32(good, record + field), 0x40000000u);
        EXPECT_FALSE(Read()) << "count of " << field;
    }
    file = good;
    datafile::mutate::set_u32(file, chunk, 0x40000000u);  // the room count
    EXPECT_FALSE(Read());
}

// Each record of a room's lists is checked, not only the list: a record at 0, or one running
// past the end of the file, fails the load though the records around it lie inside; a record
// ending at the file's very end is read.
TEST_F(RoomChunk, EveryRecordOfAListMustLieInsideTheFile) {
    ASSERT_TRUE(Load({WithEveryList("rm_records", 3)}));
    const std::vector<uint8_t> good = file;
    const uint32_t chunk = datafile::mutate::find_chunk(good, "ROOM");
    const uint32_t record = datafile::mutate::get_u32(good, chunk + 4);
    const uint32_t end = uint32_t(good.size());
    struct List {
        uint32_t field, recordSize;
    };
    for (const List list : {List{40, 40}, List{44, 56}, List{48, 48}, List{52, 48}}) {
        const uint32_t second = datafile::mutate::get_u32(good, record + list.field) + 8;  // past the count
        struct Case {
            uint32_t at;
            bool loads;
        };
        for (const Case c : {Case{0, false}, Case{end - list.recordSize + 1, false}, Case{end, false},
                             Case{end - list.recordSize, true}}) {
            file = good;
            datafile::mutate::set_u32(file, second, c.at);
            EXPECT_EQ(Read(), c.loads) << "list " << list.field << ", record at " << c.at;
            if (!c.loads) EXPECT_NE(std::string(Game_LastLoadError()).find("room 0"), std::string::npos);
        }
    }
}

// Deterministic random mutations of a room with every kind of record: each load either succeeds
// or fails cleanly (run under the sanitizers).
TEST_F(RoomChunk, MutatedRoomsNeverCrash) {
    datafile::RoomEntry room = WithEveryList("rm_mutant", 2);
    datafile::LayerEntry assets;
    assets.type = datafile::LAYER_ASSETS;
    assets.tiles.resize(1);
    assets.sprites.resize(1);
    assets.sequences.resize(1);
    assets.particles.resize(1);
    assets.effect_type = "fx";
    assets.params = {{1, "c", "#00FF00FF"}, {0, "n", "2"}};
    datafile::LayerEntry map;
    map.type = datafile::LAYER_TILEMAP;
    map.tileset = 0;
    map.tiles_wide = map.tiles_high = 4;
    map.cells.assign(16, 1);
    datafile::LayerEntry back;
    back.type = datafile::LAYER_BACKGROUND;
    datafile::LayerEntry inst;
    inst.instance_ids = {100001};
    room.layers = {assets, map, back, inst};
    room.sequences = {0, 1};
    ASSERT_TRUE(Load({room, std::nullopt, room}));
    const std::vector<uint8_t> good = file;
    int loaded = 0;
    for (uint32_t seed = 1; seed <= 1500; ++seed) {
        file = good;
        datafile::mutate::scramble(file, seed);
        const int32_t first = Layer_NextElementId();
        if (!Read()) continue;
        ++loaded;
        // What the load passed, the patterns' first reads build, with the ids it took.
        int32_t elements = 0;
        for (int32_t index = 0; index < Room_Count(); ++index)
            for (const CLayer* l = Room_FindPattern(index) ? Room_FindPattern(index)->layersFirst : nullptr; l; l = l->next)
                elements += l->elementCount;
        EXPECT_EQ(elements, Layer_NextElementId() - first) << "seed " << seed;
    }
    EXPECT_GT(loaded, 0);
}

// A failing layer record fails the load with the text naming what lies outside the file, though
// the room's layers are only built later.
TEST_F(RoomChunk, EachLayerRecordOutsideTheFileFailsTheLoadByName) {
    datafile::RoomEntry room = Named("rm_layer_records");
    room.format_version = 2;
    datafile::LayerEntry assets;
    assets.type = datafile::LAYER_ASSETS;
    assets.effect_type = "fx";
    assets.params = {{0, "n", "2"}};
    assets.tiles.resize(1);
    assets.sprites.resize(1);
    datafile::LayerEntry instances;
    instances.instance_ids = {100001};
    datafile::LayerEntry map;
    map.type = datafile::LAYER_TILEMAP;
    map.tileset = 0;
    map.tiles_wide = map.tiles_high = 2;
    map.cells.assign(4, 1);
    room.layers = {assets, instances, map};
    ASSERT_TRUE(Load({room}));
    ASSERT_NE(Room_FindPattern(0), nullptr);
    EXPECT_EQ(Room_FindPattern(0)->layerCount, 3);
    const std::vector<uint8_t> good = file;
    using datafile::mutate::get_u32;
    const uint32_t record = get_u32(good, datafile::mutate::find_chunk(good, "ROOM") + 4);
    const uint32_t list = get_u32(good, record + 88);
    const uint32_t assetsAt = get_u32(good, list + 4), instancesAt = get_u32(good, list + 8), mapAt = get_u32(good, list + 12);
    // A layer: name, nine words, effect type, parameter count, then 12 bytes a parameter and the payload.
    const uint32_t spriteRecord = get_u32(good, get_u32(good, assetsAt + 64) + 4);
    const uint32_t outside = uint32_t(good.size()) + 4;
    struct Case {
        const char* what;
        uint32_t at, value;
    };
    const Case cases[] = {
        {"a layer record", assetsAt, outside},
        {"a layer effect parameter", assetsAt + 56, outside},
        {"an asset list", assetsAt + 60, outside},
        {"an element name", spriteRecord, outside},
        {"an instance layer", instancesAt + 48, 0x40000000u},
        {"a tilemap's cells", mapAt + 52, 0x40000u},
    };
    for (const Case& c : cases) {
        file = good;
        datafile::mutate::set_u32(file, c.at, c.value);
        Game_FreeTables();  // the load keeps its first error
        EXPECT_FALSE(Read()) << c.what;
        EXPECT_EQ(std::string(Game_LastLoadError()),
                  std::string("Malformed ROOM chunk: ") + c.what + " of room 0 lies outside the file\n");
    }
    Game_FreeTables();
}

// A loaded pattern waits unbuilt until first read; the game start builds those whose layers may
// hold an effect (an effect type, or a name for one) and leaves the plain ones waiting.
TEST_F(RoomChunk, APatternWaitsUnbuiltAndIsPlainUnlessALayerMayHoldAnEffect) {
    struct Case {
        const char* layer;
        const char* effect;
        bool plain;
    };
    for (const Case c : {Case{"Ground", "", true}, Case{"effect_rain", "", false}, Case{"filter_dark", "", false},
                         Case{"Ground", "fx", false}, Case{"my_effect_", "", true}}) {
        SCOPED_TRACE(c.layer + std::string(" ") + c.effect);
        datafile::RoomEntry room = Named("rm_effects");
        room.format_version = 2;
        datafile::LayerEntry plain, layer;
        plain.name = "Plain";
        layer.name = c.layer;
        layer.id = 1;
        layer.effect_type = c.effect;
        room.layers = {plain, layer};
        ASSERT_TRUE(Load({room}));
        EXPECT_EQ(Room_FindBuiltPattern(0), nullptr);
        EXPECT_EQ(Room_PatternIsPlain(0), c.plain);
        const CRoom* pattern = Room_FindPattern(0);
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(Room_FindBuiltPattern(0), pattern);
        EXPECT_FALSE(Room_PatternIsPlain(0));
        EXPECT_EQ(pattern->layerCount, 2);
    }
}

// Every layer of the table's patterns with its elements, element ids from the given first one.
std::string DescribePatterns(int32_t firstElementId) {
    std::ostringstream out;
    for (int32_t index = 0; index < Room_Count(); ++index) {
        const CRoom* pattern = Room_FindPattern(index);
        if (!pattern) continue;
        out << "room " << index << ' ' << pattern->name << '\n';
        for (const CLayer* l = pattern->layersFirst; l; l = l->next) {
            out << " layer " << l->id << ' ' << (l->name ? l->name : "") << ' ' << l->depth << ' ' << l->x << ' ' << l->y
                << ' ' << l->visible << ' ' << (l->effectInfo ? l->effectInfo->typeName : "-") << '\n';
            for (const CLayerElement* e = l->elementsFirst; e; e = e->next) {
                out << "  " << e->kind << ' ' << e->id - firstElementId << ' ' << (e->name ? e->name : "");
                if (e->kind == LAYER_ELEMENT_TILE) {
                    const auto* t = static_cast<const CLayerTileElement*>(e);
                    out << ' ' << t->sprite << ' ' << t->x << ' ' << t->y << ' ' << t->left << ' ' << t->top;
                } else if (e->kind == LAYER_ELEMENT_INSTANCE) {
                    out << ' ' << static_cast<const CLayerInstanceElement*>(e)->instanceId;
                } else if (e->kind == LAYER_ELEMENT_SPRITE) {
                    const auto* sprite = static_cast<const CLayerSpriteElement*>(e);
                    out << ' ' << sprite->sprite << ' ' << sprite->x << ' ' << sprite->y;
                }
                out << '\n';
            }
        }
    }
    return out.str();
}

// The game's own rooms: a pattern built late, after the run took ids of its own and in another
// order, is the pattern built at once, and the load's ids name the elements one each, the rooms'
// ranges following one another in table order.
TEST_F(RoomChunk, TheGamesPatternsBuiltLateAreThoseBuiltAtOnceWithTheIdsTheLoadTook) {
    std::ifstream in(TOLVANE_GAME_DATA_FILE, std::ios::binary);
    file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int32_t firstAtOnce = Layer_NextElementId();
    ASSERT_TRUE(Read()) << Game_LastLoadError();
    const int32_t took = Layer_NextElementId() - firstAtOnce;
    ASSERT_GT(took, 10000);
    const std::string atOnce = DescribePatterns(firstAtOnce);

    const int32_t first = Layer_NextElementId();
    ASSERT_TRUE(Read()) << Game_LastLoadError();
    EXPECT_EQ(Layer_NextElementId() - first, took);
    Layer_TakeElementIds(5);  // elements a room start makes
    const int32_t runTimeLayer = Layer_TakeLayerId();
    for (int32_t index = Room_Count() - 1; index >= 0; --index) Room_FindPattern(index);
    EXPECT_EQ(DescribePatterns(first), atOnce);
    EXPECT_EQ(Layer_NextElementId(), first + took + 5);  // the builds took none
    EXPECT_EQ(Layer_NextLayerId(), runTimeLayer + 1);

    std::vector<int32_t> ids;
    int32_t roomsWithElements = 0;
    for (int32_t index = 0; index < Room_Count(); ++index) {
        std::vector<int32_t> room;
        for (const CLayer* l = Room_FindPattern(index) ? Room_FindPattern(index)->layersFirst : nullptr; l; l = l->next)
            for (const CLayerElement* e = l->elementsFirst; e; e = e->next) room.push_back(e->id);
        if (room.empty()) continue;
        ++roomsWithElements;
        std::sort(room.begin(), room.end());
        EXPECT_TRUE(ids.empty() || room.front() > ids.back()) << "room " << index;
        ids.insert(ids.end(), room.begin(), room.end());
    }
    EXPECT_GT(roomsWithElements, 30);
    std::vector<int32_t> every(static_cast<size_t>(took));
    std::iota(every.begin(), every.end(), first);
    EXPECT_EQ(ids, every);
}

std::vector<std::pair<uint32_t, int32_t>> KindsAndIds(const CLayer* layer) {
    std::vector<std::pair<uint32_t, int32_t>> out;
    for (const CLayerElement* e = layer->elementsFirst; e; e = e->next) out.emplace_back(e->kind, e->id);
    return out;
}

// Element ids follow the file: an instance layer gives one element per listed id, an asset layer
// one per record; each is linked at the front, so the pattern holds them in reverse.
TEST_F(RoomChunk, InstanceLayersGiveAnElementPerIdAndPatternsHoldElementsInReverse) {
    datafile::RoomEntry room = Named("rm_elements");
    room.format_version = 2;
    datafile::LayerEntry instances;
    instances.name = "Instances";
    instances.id = 3;
    instances.instance_ids = {100001, 100002};
    datafile::LayerEntry assets;
    assets.name = "Assets";
    assets.id = 4;
    assets.depth = 10;
    assets.type = datafile::LAYER_ASSETS;
    assets.tiles.resize(1);
    assets.sprites.resize(1);
    room.layers = {instances, assets};
    const int32_t first = Layer_NextElementId();
    ASSERT_TRUE(Load({room}));
    EXPECT_EQ(Layer_NextElementId(), first + 4);
    CRoom* pattern = Room_Pattern(0);
    const CLayer* layer = Layer_FindById(pattern, 3);
    ASSERT_NE(layer, nullptr);
    using KindId = std::vector<std::pair<uint32_t, int32_t>>;
    EXPECT_EQ(KindsAndIds(layer), (KindId{{LAYER_ELEMENT_INSTANCE, first + 1}, {LAYER_ELEMENT_INSTANCE, first}}));
    EXPECT_EQ(static_cast<const CLayerInstanceElement*>(layer->elementsFirst)->instanceId, 100002);
    EXPECT_EQ(static_cast<const CLayerInstanceElement*>(layer->elementsLast)->instanceId, 100001);
    EXPECT_EQ(static_cast<const CLayerInstanceElement*>(layer->elementsLast)->instance, nullptr);
    EXPECT_EQ(Room_FindInstanceLayerId(pattern, 100001), 3);
    EXPECT_EQ(Room_FindInstanceLayerId(pattern, 100003), -1);
    EXPECT_EQ(KindsAndIds(Layer_FindById(pattern, 4)),
              (KindId{{LAYER_ELEMENT_SPRITE, first + 3}, {LAYER_ELEMENT_TILE, first + 2}}));
}

// A loaded pattern's maps take its elements when first used, as if entered at load: every id
// finds its element, a duplicated instance id its later element, and a removed element goes
// from both maps; a layer moved in depth before any lookup loses none.
TEST_F(RoomChunk, LoadedPatternsFindEveryElementByIdAndInstance) {
    datafile::RoomEntry room = Named("rm_lookups");
    room.format_version = 2;
    datafile::LayerEntry instances;
    instances.name = "Instances";
    instances.id = 3;
    instances.instance_ids = {100001, 100002, 100001};
    datafile::LayerEntry assets;
    assets.name = "Assets";
    assets.id = 4;
    assets.depth = -10;
    assets.type = datafile::LAYER_ASSETS;
    assets.tiles.resize(2);
    room.layers = {instances, assets};
    for (bool movedFirst : {false, true}) {
        SCOPED_TRACE(movedFirst ? "a layer moved first" : "looked up first");
        const int32_t first = Layer_NextElementId();
        ASSERT_TRUE(Load({room}));
        CRoom* pattern = Room_Pattern(0);
        if (movedFirst) Layer_SetDepth(pattern, Layer_FindById(pattern, 3), -20, false);
        for (int32_t k = 0; k < 5; ++k) {
            CLayer* on = nullptr;
            const CLayerElement* e = LayerElement_FindById(pattern, first + k, &on);
            ASSERT_NE(e, nullptr) << k;
            EXPECT_EQ(e->id, first + k);
            EXPECT_EQ(on ? on->id : -1, k < 3 ? 3 : 4) << k;
        }
        EXPECT_EQ(LayerElement_FindById(pattern, first + 5, nullptr), nullptr);
        CLayerElement** held = Room_InstanceElements(pattern).Find(100001);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ((*held)->id, first + 2);
        EXPECT_EQ(Room_FindInstanceLayerId(pattern, 100002), 3);
        LayerElement_Destroy(pattern, first + 1, false, false);
        EXPECT_EQ(LayerElement_FindById(pattern, first + 1, nullptr), nullptr);
        EXPECT_EQ(Room_FindInstanceLayerId(pattern, 100002), -1);
        EXPECT_EQ(Layer_FindById(pattern, 3)->elementCount, 2);
        EXPECT_EQ(Room_ElementsById(pattern).Count(), 4u);
    }
}

// Layers read from the file keep their own ids and leave the run-time counter alone: three rooms
// whose layers all have id 0 do not move the next run-time id.
TEST_F(RoomChunk, LoadedLayersTakeNoRunTimeLayerIds) {
    datafile::RoomEntry room = Named("rm_one_layer");
    room.format_version = 2;
    datafile::LayerEntry layer;
    layer.name = "L";
    room.layers = {layer};
    const int32_t next = Layer_NextLayerId();
    ASSERT_TRUE(Load({room, room, room}));
    for (int32_t index : {0, 1, 2}) EXPECT_NE(Layer_FindById(Room_Pattern(index), 0), nullptr) << index;
    EXPECT_EQ(Layer_NextLayerId(), next);
}

// The highest layer id leaves none for the layers a run makes above the room data's: the load
// refuses it by name; the ids below it load, and the run-time layers take theirs above them.
TEST_F(RoomChunk, ALayerIdOfTheHighestValueFailsTheLoadClearly) {
    datafile::RoomEntry room = Named("rm_last_layer");
    room.format_version = 3;
    datafile::LayerEntry layer;
    layer.name = "L";
    layer.id = INT32_MAX;
    room.layers = {layer};
    room.sequences = {0};  // the sequence layer takes a run-time id at load
    ForgetLoadError();
    EXPECT_FALSE(Load({room}));
    EXPECT_NE(std::string(Game_LastLoadError()).find("a layer of room 0 has the id 2147483647, which leaves no id"),
              std::string::npos)
        << Game_LastLoadError();
}

// A saved game may hold any layer id, the highest too: the run-time ids go on from 0 past it
// instead of overflowing.
TEST_F(RoomChunk, RunTimeLayerIdsStartAgainFromZeroPastTheHighest) {
    Layer_NoteRoomLayerId(INT32_MAX - 1);
    EXPECT_EQ(Layer_NextLayerId(), INT32_MAX);
    EXPECT_EQ(Layer_TakeLayerId(), INT32_MAX);
    EXPECT_EQ(Layer_NextLayerId(), 0);  // what layer_create names a layer by
    EXPECT_EQ(Layer_TakeLayerId(), 0);
    EXPECT_EQ(Layer_TakeLayerId(), 1);
}

// A header's last instance id at the highest value, or past it (read as negative): the next
// instance starts again above the object indices.
TEST_F(RoomChunk, TheInstanceIdCounterStartsAgainPastTheHighestId) {
    ASSERT_TRUE(Load({Named("rm_placed")}));
    const int32_t kept = g_InstanceLastId;
    Room_SetLastInstanceId(INT32_MAX - 1);
    EXPECT_EQ(Room_AddPlacedInstance(0, 0, 0, 0), INT32_MAX);
    EXPECT_EQ(Room_AddPlacedInstance(0, 0, 0, 0), 100001);
    for (uint32_t header : {0xFFFFFFF6u, 0x80000000u}) {
        Room_SetLastInstanceId(int32_t(header));
        EXPECT_EQ(Room_AddPlacedInstance(0, 0, 0, 0), 100001) << header;
    }
    g_InstanceLastId = kept;
}

// Layer records listed many times over count their elements each time: a room whose list names
// one instance layer, holding all the file's words as ids, some 20,000 times holds more elements
// than the id counter has ids, and is refused rather than overflowing it.
TEST_F(RoomChunk, ARoomWithMoreElementsThanIdsFailsTheLoad) {
    datafile::RoomEntry room = Named("rm_shared_layers");
    room.format_version = 2;
    datafile::LayerEntry layer;
    layer.name = "L";
    room.layers.assign(20000, layer);
    ASSERT_TRUE(Load({room}));
    const uint32_t record = datafile::mutate::get_u32(file, datafile::mutate::find_chunk(file, "ROOM") + 4);
    const uint32_t list = datafile::mutate::get_u32(file, record + 88);
    const uint32_t first = datafile::mutate::get_u32(file, list + 4);
    for (uint32_t k = 1; k < 20000; ++k) datafile::mutate::set_u32(file, list + 4 + 4 * k, first);
    datafile::mutate::set_u32(file, first + 48, uint32_t(file.size() - first - 52) / 4);  // the id count
    const int32_t next = Layer_NextElementId();
    ForgetLoadError();
    EXPECT_FALSE(Read());
    EXPECT_NE(std::string(Game_LastLoadError()).find("room 0 holds more layer elements than there are ids"),
              std::string::npos)
        << Game_LastLoadError();
    EXPECT_EQ(Layer_NextElementId(), next);
}

// With the layered format every view record of the room data gets a camera of its own, made
// from the record; slots without a record have none.
TEST_F(RoomChunk, EachViewRecordGetsItsOwnCameraInTheLayeredFormat) {
    g_GameHeader.modernRuntime = true;
    const KeptNeeds<Room_CameraServices> kept;
    CameraManager_Create();
    CameraManager_InstallRoomServices();
    const int32_t defaultCamera = g_DefaultCameraId;
    datafile::RoomEntry room = Named("rm_views");
    room.views = {datafile::RoomViewEntry{true, 100, 200, 320, 240, 0, 0, 640, 480, 40, 50, 6, 7, 3},
                  datafile::RoomViewEntry{}};
    bool loaded = Load({room, room});
    const RoomData* first = Room_Get(0);
    const RoomData* second = Room_Get(1);
    std::vector<int32_t> ids;
    for (const RoomData* d : {first, second})
        for (const RoomView& v : d->views) ids.push_back(v.camera);
    CCameraManager& m = CameraManager();
    CCamera* camera = m.GetCamera(first->views[0].camera);
    const int32_t lastMade = second->views[1].camera;
    const int32_t searchedFrom = m.firstSearched;
    struct Got {
        float x, y, w, h, borderX, borderY, speedX, speedY;
        int32_t target;
        bool madeForRoom;
    } got{};
    if (camera)
        got = {camera->viewX, camera->viewY, camera->viewW, camera->viewH, camera->borderX, camera->borderY,
               camera->speedX, camera->speedY, camera->target, camera->madeForRoom};
    m.Clear();
    m = CCameraManager{};
    g_DefaultCameraId = -1;

    ASSERT_TRUE(loaded);
    const int32_t d = defaultCamera;
    EXPECT_EQ(ids, (std::vector<int32_t>{d + 1, d + 2, -1, -1, -1, -1, -1, -1, d + 3, d + 4, -1, -1, -1, -1, -1, -1}));
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(got.x, 100);
    EXPECT_FLOAT_EQ(got.y, 200);
    EXPECT_FLOAT_EQ(got.w, 320);
    EXPECT_FLOAT_EQ(got.h, 240);
    EXPECT_FLOAT_EQ(got.borderX, 40);
    EXPECT_FLOAT_EQ(got.borderY, 50);
    EXPECT_FLOAT_EQ(got.speedX, 6);
    EXPECT_FLOAT_EQ(got.speedY, 7);
    EXPECT_EQ(got.target, 3);
    EXPECT_FALSE(got.madeForRoom);  // the room data's cameras live for the whole run
    EXPECT_EQ(searchedFrom, lastMade);  // new cameras are looked for past them
}

// Headers before version 8 are shorter: their room order follows the name, at 44.
TEST_F(RoomChunk, RoomOrderOfAHeaderBeforeVersionEightFollowsTheName) {
    for (uint8_t version : {7, 8, 15}) {
        datafile::GameHeader h;
        h.version = version;
        h.room_order = {2, 0, 1};
        datafile::DataFileWriter w;
        datafile::write_header(w, h);
        file = w.finish();
        if (version < 8) EXPECT_EQ(datafile::mutate::get_u32(file, datafile::mutate::find_chunk(file, "GEN8") + 44), 3u);
        DataFileView view{file.data(), file.size()};
        bool read = false;
        g_GameHeader.roomOrder.clear();
        DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
            if (chunk.tag == DataFile_Tag("GEN8")) read = Game_LoadHeader(chunk, view);
        });
        EXPECT_TRUE(read) << int(version);
        EXPECT_EQ(g_GameHeader.roomOrder, (std::vector<uint32_t>{2, 0, 1})) << int(version);
    }
}

}  // namespace
