// The room table: the room data by index, the room order, and the ROOM chunk they come from.
#pragma once

#include "Needs.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Room_Class.h"

struct DataChunk;
struct DataFileView;

// The room data by index, each record held on its own. A loaded table is mostly empty slots
// (the game's file lists thousands for a few dozen rooms): an empty slot holds no record and reads
// as a default one that does not exist, until it is written through the mutable operator[].
class RoomDataTable {
public:
    RoomDataTable& operator=(std::initializer_list<RoomData> rooms);
    size_t size() const { return m_slots.size(); }
    const RoomData& operator[](size_t i) const { return m_slots[i] ? *m_slots[i] : EmptySlot(); }
    RoomData& operator[](size_t i);
    bool Exists(size_t i) const { return i < m_slots.size() && m_slots[i] && m_slots[i]->exists; }
    void clear() { m_slots.clear(); }
    // As a vector of records would: new slots are default records, that exist.
    void resize(size_t n);
    void assign(size_t n, const RoomData& room);
    void push_back(RoomData room) { m_slots.push_back(std::make_unique<RoomData>(std::move(room))); }
    // The loader's table: n empty slots, then a default record in each slot it fills.
    void ResetEmpty(size_t n);
    RoomData& Fill(size_t i);
    const void* Storage() const { return m_slots.data(); }  // identifies the slots' memory

private:
    static const RoomData& EmptySlot();
    std::vector<std::unique_ptr<RoomData>, RoomRecordAllocator<std::unique_ptr<RoomData>>> m_slots;
};

RoomDataTable& Room_Table();   // the room data by index
const RoomData* Room_Get(int32_t index);  // null outside the table and for an empty slot
bool Room_Exists(int32_t room);
const char* Room_GetName(int32_t index);  // "<undefined>" when the room does not exist
int32_t Room_Count();          // empty slots included
int32_t Room_CountExisting();
int32_t Room_FindByName(const char* name);  // case matters; the lowest index, else -1
void Room_GetIds(std::vector<int32_t>* out);
// The ends of the room order; -1 when the order is empty.
int32_t Room_First();
int32_t Room_Last();
int32_t Room_Next(int32_t room);      // -1 after the last or for a room not in the order
int32_t Room_Previous(int32_t room);  // -1 before the first or for a room not in the order
void Room_LoadOrder(const std::vector<uint32_t>& order, int32_t version);
bool Room_LoadChunk(const DataChunk& chunk, const DataFileView& file);
bool Room_Prepare();
// The id counters the header and saved games set: instances and legacy tiles.
void Room_SetLastInstanceId(int32_t value);
void Room_SetLastTileId(int32_t value);
int32_t Room_LastTileId();
// Before the chunks are read: the table, its names, its order and its patterns emptied.
void Room_ResetTable();
void Room_FreeAll();
// At room start and game load: asks for a window the size of the visible views' ports (views
// off: of the room), within the display. The room draw defines it, as it needs the window.
void Room_FitWindowToViews(CRoom* room);

// The room of the table that layer built-ins aimed at a room change: made from the room data on
// first need, its layers copied into the room each time it starts. Null for no room. A loaded
// room's layers are built from its records when either of these first gives its pattern out.
CRoom* Room_Pattern(int32_t index);
const CRoom* Room_FindPattern(int32_t index);  // null until made
// With the rooms present in a table being loaded, whose patterns then share one block.
void Room_ClearPatterns(size_t loadedRooms = 0);

// A loaded room's layer records, checked by the load, which took their element ids and layer
// ids in load order: most rooms of a session are never entered, so their layers are built only
// when the pattern is first given out. The file's bytes are kept for the game's life.
struct RoomLayerRecords {
    uint8_t* data = nullptr;  // the file
    size_t size = 0;
    uint32_t layersAt = 0;         // the layer list; 0 for none
    int32_t firstElementId = 0;    // the layers' elements take the ids from here in file order
    int32_t sequenceLayerId = -1;  // the empty layer of the room's sequences; -1 for none
    bool effects = false;          // a layer has an effect type or is named for one
    bool Pending() const { return layersAt != 0 || sequenceLayerId >= 0; }
};
// At load, after Room_Pattern(index) made the pattern, empty: its layers come from the records.
void Room_DeferLayers(int32_t index, const RoomLayerRecords& records);
void Room_BuildLayers(CRoom* pattern, const RoomLayerRecords& records);  // the room reader's build
// Null until made and while its layers wait to be built: a pattern no built-in has touched.
const CRoom* Room_FindBuiltPattern(int32_t index);
// Whether the pattern waits to be built from records that give no layer an effect.
bool Room_PatternIsPlain(int32_t index);

// Rooms made while the game runs: appended to the table as "__newroom<index>", outside the room
// order. Changes show the next time a room is entered.
int32_t Room_Add();
int32_t Room_Duplicate(int32_t index);  // -1 for no room
bool Room_Assign(int32_t index, int32_t source);
// A placed instance with the next instance id, which it returns (-1 for no room).
int32_t Room_AddPlacedInstance(int32_t index, float x, float y, int32_t object);
void Room_ClearPlacedInstances(int32_t index);

// What the room built-ins need of higher layers; the frame loop installs it.
#define ROOM_TABLE_SERVICES(NEED, OBSERVER)                                            \
    /* A duplicated room shares its source's cameras: no room end may destroy them. */ \
    NEED(void, duplicated, (int32_t index))
struct RoomTableServices {
    ROOM_TABLE_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
RoomTableServices& Room_TableServices();
// room_add .. room_instance_clear; the viewport and camera ones only for the layered format.
void InitFunctions_Room(bool layered);

// Whether a pointer lies inside the loaded game data, which is used in place and never freed.
bool GameData_ContainsPointer(const void* pointer);
