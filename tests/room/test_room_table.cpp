#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <utility>

#include "DataFileWriter.h"
#include "DataFile_Container.h"
#include "GameChunks.h"
#include "Game_Load.h"
#include "Room_Class.h"
#include "Room_Layers.h"
#include "Room_Main.h"
#include "RoomChunk.h"

namespace {

RoomData NamedRoom(const char* name, bool exists = true) {
    RoomData room;
    room.name = name;
    room.exists = exists;
    return room;
}

// A ROOM chunk of these rooms and empty slots, read into the table.
bool ReadRoomsChunk(const std::vector<std::optional<datafile::RoomEntry>>& rooms) {
    datafile::DataFileWriter w;
    datafile::write_rooms(w, rooms);
    std::vector<uint8_t> file = w.finish();
    DataFileView view{file.data(), file.size()};
    bool read = false;
    DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
        if (chunk.tag == DataFile_Tag("ROOM")) read = Room_LoadChunk(chunk, view);
    });
    return read;
}

class RoomTable : public ::testing::Test {
protected:
    void TearDown() override { Room_ResetTable(); }
};

TEST_F(RoomTable, LookupsSkipEmptySlotsAndFindNamesByExactText) {
    Room_Table() = {NamedRoom("rm_a"), NamedRoom("", false), NamedRoom("rm_B"), NamedRoom("rm_a")};
    for (int32_t missing : {-1, 1, 4}) {
        EXPECT_EQ(Room_Get(missing), nullptr) << missing;
        EXPECT_FALSE(Room_Exists(missing)) << missing;
        EXPECT_STREQ(Room_GetName(missing), "<undefined>") << missing;
    }
    EXPECT_STREQ(Room_GetName(2), "rm_B");
    EXPECT_EQ(Room_Count(), 4);
    EXPECT_EQ(Room_CountExisting(), 3);
    EXPECT_EQ(Room_FindByName("rm_a"), 0);  // the lowest of two
    EXPECT_EQ(Room_FindByName("rm_b"), -1);  // case matters
    EXPECT_EQ(Room_FindByName(nullptr), -1);
    std::vector<int32_t> ids;
    Room_GetIds(&ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 2, 3}));
}

TEST_F(RoomTable, OrderNeighboursAndEnds) {
    struct Case {
        std::vector<uint32_t> order;
        int32_t room, next, previous;
    };
    const Case cases[] = {
        {{0, 1, 2}, 0, 1, -1},
        {{0, 1, 2}, 1, 2, 0},
        {{0, 1, 2}, 2, -1, 1},
        {{0, 1, 2}, 7, -1, -1},  // not in the order (made at run time)
        {{3}, 3, -1, -1},        // one room has no neighbours
        {{0, 1, 0, 2}, 0, 2, 1},  // next searches down from the end, previous up from the start
        {{}, 0, -1, -1},
    };
    for (const Case& c : cases) {
        Room_LoadOrder(c.order, 15);
        EXPECT_EQ(Room_Next(c.room), c.next) << c.room << " of " << c.order.size();
        EXPECT_EQ(Room_Previous(c.room), c.previous) << c.room << " of " << c.order.size();
    }
    // An empty order list gives -1 for both ends instead of reading past it.
    EXPECT_EQ(Room_First(), -1);
    EXPECT_EQ(Room_Last(), -1);
    Room_LoadOrder({4, 2, 9}, 15);
    EXPECT_EQ(Room_First(), 4);
    EXPECT_EQ(Room_Last(), 9);
}

TEST(RoomRecord, DefaultsAndClearKeepsViewSurfaces) {
    CRoom room;
    EXPECT_EQ(room.width, 640);
    EXPECT_EQ(room.height, 480);
    EXPECT_EQ(room.speed, 30);
    EXPECT_EQ(room.backgroundColour, 12632256u);
    EXPECT_TRUE(room.showBackgroundColour);
    EXPECT_EQ(room.lastAddedTile, -1);
    for (const RoomView& view : room.views) {
        EXPECT_EQ(view.camera, -1);
        EXPECT_EQ(view.surface, -1);
        EXPECT_EQ(view.viewW, 640.0f);
        EXPECT_EQ(view.borderH, 32);
        EXPECT_EQ(view.speedH, -1);
        EXPECT_EQ(view.object, -1);
    }
    for (const RoomBackground& bg : room.backgrounds) {
        EXPECT_EQ(bg.index, -1);
        EXPECT_TRUE(bg.htiled && bg.vtiled);
        EXPECT_EQ(bg.blend, 0xFFFFFFu);
    }
    room.views[3].surface = 12;
    room.views[3].camera = 5;
    room.width = 99;
    Layer_Create(&room, 0, "Gone");
    room.Clear();
    EXPECT_EQ(room.views[3].surface, 12);
    EXPECT_EQ(room.views[3].camera, -1);
    EXPECT_EQ(room.width, 640);
    EXPECT_EQ(room.layerCount, 0);
    EXPECT_EQ(Layer_FindByName(&room, "Gone"), nullptr);
}

// A room record made at run time starts with the live room's switches: all three off.
TEST(RoomRecord, NewRecordsClearNothingAndUseNoViews) {
    const RoomData data;
    const CRoom room;
    for (const auto& [name, record, live] : {std::tuple{"views", data.enableViews, room.enableViews},
                                              std::tuple{"viewports", data.clearViewportBackground, room.clearViewportBackground},
                                              std::tuple{"display buffer", data.clearDisplayBuffer, room.clearDisplayBuffer}}) {
        EXPECT_FALSE(record) << name;
        EXPECT_EQ(record, live) << name;
    }
}

// A record's views and backgrounds read as the defaults until set, and a copy (a duplicated
// room) changes only its own.
TEST(RoomRecord, ViewsAndBackgroundsReadDefaultsAndCopiesKeepTheirOwn) {
    RoomData source;
    const RoomData& untouched = source;
    for (int32_t i = 0; i < ROOM_SLOT_COUNT; ++i) {
        EXPECT_EQ(untouched.views[i].viewW, 640.0f) << i;
        EXPECT_EQ(untouched.views[i].camera, -1) << i;
        EXPECT_EQ(untouched.backgrounds[i].index, -1) << i;
        EXPECT_TRUE(untouched.backgrounds[i].htiled) << i;
    }
    source.views[2].viewX = 5;
    source.backgrounds[7].index = 3;
    RoomData copy = source;
    copy.views[2].viewX = 7;
    copy.backgrounds[7].index = 4;
    RoomData assigned;
    assigned = source;
    assigned.views[2].viewX = 9;
    EXPECT_EQ(source.views[2].viewX, 5.0f);
    EXPECT_EQ(source.backgrounds[7].index, 3);
    EXPECT_EQ(copy.views[2].viewX, 7.0f);
    EXPECT_EQ(copy.backgrounds[7].index, 4);
    EXPECT_EQ(assigned.views[2].viewX, 9.0f);
    EXPECT_EQ(assigned.backgrounds[7].index, 3);
    const RoomData moved = std::move(copy);
    EXPECT_EQ(moved.views[2].viewX, 7.0f);
    EXPECT_EQ(moved.views[1].viewW, 640.0f);
}
// Each frame the legacy backgrounds move by their speeds.
TEST(RoomRecord, BackgroundsScrollByTheirSpeedsEachFrame) {
    CRoom room;
    room.backgrounds[0].hspeed = 2.5f;
    room.backgrounds[0].vspeed = -1;
    room.backgrounds[7].x = 10;
    room.backgrounds[7].vspeed = 3;
    CRoom_ScrollBackgrounds(&room);
    CRoom_ScrollBackgrounds(&room);
    EXPECT_FLOAT_EQ(room.backgrounds[0].x, 5);
    EXPECT_FLOAT_EQ(room.backgrounds[0].y, -2);
    EXPECT_FLOAT_EQ(room.backgrounds[7].x, 10);
    EXPECT_FLOAT_EQ(room.backgrounds[7].y, 6);
    EXPECT_FLOAT_EQ(room.backgrounds[3].x, 0);
}

TEST_F(RoomTable, ChunkWithAnEmptySlotLeavesItEmpty) {
    datafile::RoomEntry a;
    a.name = "rm_one";
    ASSERT_TRUE(ReadRoomsChunk({a, std::nullopt}));
    EXPECT_EQ(Room_Count(), 2);
    EXPECT_STREQ(Room_GetName(0), "rm_one");
    EXPECT_FALSE(Room_Exists(1));
    EXPECT_EQ(Room_Get(1), nullptr);
}

// An empty slot of a loaded table reads as a default record that does not exist; what is written
// to it stays, and it still does not exist. Slots a table grows by are rooms.
TEST_F(RoomTable, EmptySlotsReadAsDefaultRecordsAndKeepWhatIsWrittenToThem) {
    datafile::RoomEntry a;
    a.name = "rm_one";
    ASSERT_TRUE(ReadRoomsChunk({std::nullopt, a, std::nullopt}));
    const RoomData defaults;
    const RoomData& empty = std::as_const(Room_Table())[2];
    EXPECT_FALSE(empty.exists);
    EXPECT_EQ(std::tie(empty.width, empty.height, empty.speed, empty.formatVersion),
              std::tie(defaults.width, defaults.height, defaults.speed, defaults.formatVersion));
    EXPECT_EQ(empty.views[3].viewW, defaults.views[3].viewW);
    EXPECT_TRUE(empty.name.empty() && empty.instances.empty());
    Room_Table()[0].width = 777;
    Room_Table()[0].name = "rm_written";
    EXPECT_EQ(std::as_const(Room_Table())[0].width, 777);
    EXPECT_FALSE(Room_Exists(0));
    EXPECT_EQ(Room_FindByName("rm_written"), -1);
    EXPECT_EQ(std::as_const(Room_Table())[2].width, defaults.width);  // another empty slot is untouched
    EXPECT_EQ(Room_CountExisting(), 1);
    Room_Table().resize(5);
    EXPECT_EQ(Room_Count(), 5);
    EXPECT_TRUE(Room_Exists(4));
    EXPECT_FALSE(Room_Exists(2));
    EXPECT_EQ(Room_CountExisting(), 3);
}

}  // namespace
