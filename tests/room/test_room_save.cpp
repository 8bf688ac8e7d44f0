// Rooms in saved games: the record round trip, what is written of layers and elements, the
// physics refusal, and reading that replaces nothing unless the whole section read.
#include <cstring>
#include <random>

#include "IBuffer.h"
#include "LayerFunctionFixture.h"
#include "Object_Class.h"
#include "Room_Save.h"

namespace {

// Fills the fixture's room with layers, elements, a tile and two instances, writes it to a growing
// buffer and reads it back. What is read stays apart from the running game until CRoom_TakeInSaved
// takes it in, so the tests compare ids, counters and instance counts around the read. `made`
// lists the instances TearDown deletes, and a test that replaces them must update it. Other tests
// walk the raw bytes of a layer record, check the refusal of a physics room and feed in damaged
// copies.
class RoomSave : public LayerFunctions {
protected:
    void TearDown() override {
        for (CInstance* i : made) Instance_Delete(i);
        Room_FreeLayers(&room, false);
        LayerFunctions::TearDown();
    }
    // The fixture's room with a caption-less setup, a view, a tile, layers, elements and instances.
    void Fill() {
        room.width = 333;
        // The fraction shows that view positions are saved as whole numbers: 10.75 reads back as
        // 10.
        room.views[0].viewX = 10.75f;
        room.views[0].camera = 4;
        RoomTileData tile;
        tile.id = 777;
        room.tiles.push_back(tile);
        CLayer* front = Layer_Create(&room, -10, "Front");
        for (int i = 0; i < 2; ++i) {
            auto* s = static_cast<CLayerSpriteElement*>(LayerElement_New(LAYER_ELEMENT_SPRITE));
            s->sprite = 5 + i;
            // Not 0, so that the restart at frame 0 after reading can be seen.
            s->imageIndex = 3;
            Layer_AddElement(&room, front, s, false);
        }
        auto* map = static_cast<CLayerTilemapElement*>(LayerElement_New(LAYER_ELEMENT_TILEMAP));
        map->width = 4;
        map->height = 3;
        map->cells = Tilemap_AllocCells(4, 3);
        // The twelve cells hold 1, 4, 7 up to 34, all different and none 0, so a shifted, swapped
        // or skipped cell shows.
        for (uint32_t i = 0; i < 12; ++i) map->cells[i] = i * 3 + 1;
        map->frame = 2;
        Layer_AddElement(&room, front, map, false);
        RValue script;
        RValue_InitReal(&script, 7);
        front->SetBeginScript(&script);
        CInstance* a = Instance_Create(1, 2, -1, 100101);
        CInstance* b = Instance_Create(3, 4, -1, 100102);
        made = {a, b};
        // The flag is set by hand and must agree with the list the instance is pushed to below,
        // since the test checks both after reading.
        b->m_instFlags |= INSTANCE_DEACTIVATED;
        room.active.push_back(a);
        room.inactive.push_back(b);
        // Gives the layer a fourth element, an instance element, which the saved record leaves
        // out.
        Room_AddInstanceToLayer(&room, a, front);
    }

    std::vector<CInstance*> made;
};

TEST_F(RoomSave, ARoomReadsBackWithItsLayersElementsAndInstances) {
    Fill();
    Room_SetLastTileId(900);
    IBuffer b(64, BUFFER_GROW, 1);
    // The null entry stands for a room with nothing to save; it must keep its place so that the
    // filled room stays at index 1.
    Room_WriteSaved(&b, {nullptr, &room});
    const int32_t size = b.m_position;
    // Writing and reading share one position, so it goes back to the start, and the end is kept in
    // `size` to check that the reader consumes exactly what was written.
    b.m_position = 0;
    // Differs from the saved 900, so a read that touched the live counter would be noticed.
    Room_SetLastTileId(5);
    for (CInstance* i : made) Instance_RemoveId(i);  // the saved ids come back when taken in

    SavedRooms saved;
    ASSERT_TRUE(Room_ReadSaved(&b, &saved));
    EXPECT_EQ(b.m_position, size);
    EXPECT_EQ(saved.lastTileId, 900);
    EXPECT_EQ(Room_LastTileId(), 5);  // reading moves no counter
    ASSERT_EQ(saved.rooms.size(), 2u);
    EXPECT_EQ(saved.rooms[0], nullptr);
    CRoom* got = saved.rooms[1];
    ASSERT_NE(got, nullptr);
    // A string that was not set is stored as the single character 4, and it reads back that way.
    EXPECT_EQ(got->caption, "\x04");
    EXPECT_EQ(got->width, 333);
    EXPECT_EQ(got->views[0].viewX, 10.0f);
    EXPECT_EQ(got->views[0].camera, 4);
    ASSERT_EQ(got->tiles.size(), 1u);
    EXPECT_EQ(got->tiles[0].id, 777);
    EXPECT_EQ(got->lastAddedTile, 0);

    CLayer* front = Layer_FindByName(got, "front");
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->id, Layer_FindByName(&room, "Front")->id);
    EXPECT_EQ(RValue_ToReal(&front->beginScript), 7);
    EXPECT_TRUE(front->HasBeginScript());
    // Two sprites and the tilemap; the instance element is not written.
    ASSERT_EQ(front->elementCount, 3);
    int sprites = 0;
    for (CLayerElement* e = front->elementsFirst; e; e = e->next) {
        if (e->kind == LAYER_ELEMENT_SPRITE) {
            ++sprites;
            EXPECT_EQ(static_cast<CLayerSpriteElement*>(e)->imageIndex, 0);  // restarts at frame 0
        }
        if (e->kind == LAYER_ELEMENT_TILEMAP) {
            auto* map = static_cast<CLayerTilemapElement*>(e);
            ASSERT_EQ(map->width * map->height, 12);
            for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(map->cells[i], i * 3 + 1);
            EXPECT_EQ(map->frame, 2);
        }
    }
    EXPECT_EQ(sprites, 2);
    ASSERT_EQ(got->active.size(), 1u);
    ASSERT_EQ(got->inactive.size(), 1u);
    EXPECT_TRUE(got->inactive[0]->m_instFlags & INSTANCE_DEACTIVATED);
    // Fill pushes to the inactive list directly and does not set this flag itself.
    EXPECT_TRUE(got->inactive[0]->m_instFlags & INSTANCE_IN_INACTIVE_LIST);
    // The first pair was taken out of the id lookup above, so a hit here could only be the
    // instance just read.
    EXPECT_EQ(Instance_Find(100101), nullptr);  // not yet part of the game

    CRoom_TakeInSaved(got, true);
    saved.rooms[1] = nullptr;  // taken
    EXPECT_EQ(Instance_Find(100101), got->active[0]);
    EXPECT_TRUE(got->active[0]->m_instFlags & INSTANCE_ON_LAYER);
    EXPECT_EQ(got->active[0]->m_layer, front->id);
    // The first pair must go before `made` is overwritten, because TearDown deletes only what the
    // list holds. The instances just read then take their place and outlive their room.
    for (CInstance* i : made) Instance_Delete(i);
    made = {got->active[0], got->inactive[0]};
    Room_FreeLayers(got, false);
    got->active.clear();
    got->inactive.clear();
    delete got;
}

TEST_F(RoomSave, TheLayerRecordCountsEachElementGroup) {
    Fill();
    IBuffer b(64, BUFFER_GROW, 1);
    CLayer* front = Layer_FindByName(&room, "Front");
    CRoom single;
    // The layers are copied into a bare room, keeping their ids, so the record is not mixed with
    // Fill's tile and instances.
    Room_CopyLayersFrom(&single, &room);
    CLayer* copy = Layer_FindById(&single, front->id);
    ASSERT_NE(copy, nullptr);
    CRoom_Serialise(&single, &b);
    // Find the layer record by its id and name, then read the counts that follow its fixed fields.
    const int32_t size = b.m_position;
    int32_t at = -1;
    for (int32_t i = 0; i + 4 <= size; ++i) {
        int32_t v;
        std::memcpy(&v, b.m_data + i, 4);
        // There is no break, so the last match wins. The fields follow strings of varying length
        // and may be unaligned, hence the memcpy.
        if (v == front->id && std::strcmp(reinterpret_cast<const char*>(b.m_data + i + 4), "Front") == 0) at = i;
    }
    ASSERT_GE(at, 0);
    auto word = [&](int32_t offset) {
        int32_t v;
        std::memcpy(&v, b.m_data + offset, 4);
        return v;
    };
    // That is 4 + 6 + 44, so the first count lies 54 bytes after the start of the record.
    int32_t p = at + 4 + 6 + 4 * 11;  // id, "Front\0", then depth .. shader id
    EXPECT_EQ(word(p), 0);            // backgrounds
    EXPECT_EQ(word(p + 4), 1);        // tilemaps
    // tileset, name "\x04\0", x, y, width 4, height 3, animation time, then 12 cells.
    const int32_t cells = p + 8 + 4 + 2 + 4 * 5;
    // The tilemap starts at p + 8, after the two counts; 4 bytes of tileset, 2 of name and 8 of x
    // and y lead to its width.
    EXPECT_EQ(word(p + 8 + 4 + 2 + 8), 4);
    EXPECT_EQ(word(p + 8 + 4 + 2 + 12), 3);
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(word(cells + 4 * i), i * 3 + 1);
    const int32_t after = cells + 48 + 4;  // the mask
    EXPECT_EQ(word(after), 2);             // sprites
    // Skips the sprite count and two sprite records of 40 bytes each, 84 bytes in all.
    EXPECT_EQ(word(after + 4 + 2 * 40), 0);  // tiles
    Room_FreeLayers(&single, false);
}

TEST_F(RoomSave, APhysicsRoomIsRefused) {
    // The flag alone brings the refusal, so the room needs no Fill.
    room.physicsWorld = true;
    IBuffer b(64, BUFFER_GROW, 1);
    EXPECT_EQ(ReportOf([&] { CRoom_Serialise(&room, &b); }), "ERROR: game_save unavailable for rooms using physics");
}

TEST_F(RoomSave, ScrambledSectionsNeverCrashAndReplaceNothing) {
    Fill();
    IBuffer saved(64, BUFFER_GROW, 1);
    Room_WriteSaved(&saved, {&room, nullptr, &room});
    // A growing buffer can be larger than what was written; trimming it makes the cuts and changed
    // bytes below land in real data.
    saved.m_size = saved.m_position;
    const int32_t size = saved.m_size;
    const int32_t instances = Instance_Count();
    const int32_t liveLayers = room.layerCount;
    // A fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 random(38);
    int failures = 0;
    for (int round = 0; round < 400; ++round) {
        IBuffer copy(size, BUFFER_FIXED, 1);
        std::memcpy(copy.m_data, saved.m_data, size_t(size));
        // Every fourth round, 100 of the 400, loses its tail. The others get 1 to 5 changed bytes;
        // round 7, for example, gets 3.
        if (round % 4 == 0) {
            copy.m_size = int32_t(random() % uint32_t(size));  // cut short
        } else {
            for (int k = 0; k < 1 + round % 5; ++k) {
                const uint32_t at = random() % uint32_t(size);
                // Mostly edge values: in the top byte of a 32-bit count, 0xFF or 0x80 makes it
                // negative and 0x7F makes it huge. A byte may already hold the chosen value, so
                // such a round can still read well.
                const uint8_t values[] = {0x00, 0xFF, 0x7F, 0x80, uint8_t(random())};
                copy.m_data[at] = values[random() % 5];
            }
        }
        SavedRooms out;
        bool ok = false;
        try {
            ok = Room_ReadSaved(&copy, &out);
        } catch (...) {
            ok = false;  // a corrupt value reported as an error
        }
        if (!ok) {
            ++failures;
            // Holds for a throw as well as for a plain false: no half-read rooms are handed over,
            // and the position is back at the start.
            EXPECT_TRUE(out.rooms.empty());
            EXPECT_EQ(copy.m_position, 0);
        }
        // Whatever was read stays aside: the game's instances and rooms are untouched.
        EXPECT_EQ(Instance_Count(), instances);
        EXPECT_EQ(room.layerCount, liveLayers);
    }
    // If every shortened copy fails, that makes exactly 100, so passing also takes at least one
    // failure from changed bytes.
    EXPECT_GT(failures, 100);
}

}  // namespace
