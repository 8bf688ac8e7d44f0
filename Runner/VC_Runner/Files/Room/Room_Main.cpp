// The room table: the room data the ROOM chunk fills (Room_Load), the order from the header, and
// the pattern rooms that hold each room's layers.
#include <algorithm>
#include <cmath>
#include <string>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "DataFile_Container.h"
#include "Game_Load.h"
#include "MemoryManager.h"
#include "NameIndex.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "Room_Layers.h"
#include "Room_Main.h"

const RoomData& RoomDataTable::EmptySlot() {
    static const RoomData empty = [] {
        RoomData room;
        room.exists = false;
        return room;
    }();
    return empty;
}
RoomData& RoomDataTable::operator[](size_t i) {
    std::unique_ptr<RoomData>& slot = m_slots[i];
    if (!slot) slot = std::make_unique<RoomData>(EmptySlot());
    return *slot;
}
RoomDataTable& RoomDataTable::operator=(std::initializer_list<RoomData> rooms) {
    clear();
    for (const RoomData& room : rooms) push_back(room);
    return *this;
}
void RoomDataTable::resize(size_t n) {
    size_t had = m_slots.size();
    m_slots.resize(n);
    for (size_t i = had; i < n; ++i) m_slots[i] = std::make_unique<RoomData>();
}
void RoomDataTable::assign(size_t n, const RoomData& room) {
    decltype(m_slots) slots;
    for (size_t i = 0; i < n; ++i) slots.push_back(std::make_unique<RoomData>(room));
    m_slots.swap(slots);
}
void RoomDataTable::ResetEmpty(size_t n) {
    m_slots.clear();
    m_slots.resize(n);
}
RoomData& RoomDataTable::Fill(size_t i) {
    m_slots[i] = std::make_unique<RoomData>();
    return *m_slots[i];
}

namespace {
RoomDataTable s_roomData;
// Reads that must not make records of empty slots.
const RoomDataTable& Rooms() { return s_roomData; }
std::vector<int32_t> s_roomOrder;
// Names are looked up by the hundred at start-up (every name of the depth table that is not an
// object reaches the rooms); the table's writer may rename or remove rooms in place, so every
// mutable hand-out of the table forgets the index.
NameIndex s_roomNames{NameIndex::Keep::First};

// The patterns of a loaded table share one block, a slot per room present taken in the order the
// patterns are made, the block made with the first of them: a room is larger than the allocator's
// size classes, so alone each costs a cleared heap block, and a slot per slot of the table would
// spread a few dozen patterns over megabytes of fresh pages. Once the slots are taken (a room
// added later, a pattern made again) a pattern is allocated alone.
struct PatternBlock {
    CRoom* first = nullptr;
    size_t slots = 0, taken = 0;
    bool Holds(const CRoom* room) const { return first && room >= first && room < first + slots; }
    void* Take() {
        if (taken >= slots) return nullptr;
        static_assert(alignof(CRoom) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        if (!first && !(first = static_cast<CRoom*>(MemoryManager_Alloc(sizeof(CRoom) * slots, __FILE__, __LINE__, false))))
            throw std::bad_alloc();
        return first + taken++;
    }
    // Once no pattern lies in it.
    void Release(size_t rooms) {
        MemoryManager_Free(first);
        first = nullptr;
        slots = rooms;
        taken = 0;
    }
};
PatternBlock s_patternBlock;

struct PatternFree {
    void operator()(CRoom* room) const {
        if (s_patternBlock.Holds(room)) room->~CRoom();
        else delete room;
    }
};
std::vector<std::unique_ptr<CRoom, PatternFree>, RoomRecordAllocator<std::unique_ptr<CRoom, PatternFree>>> s_patterns;
// The records the patterns of loaded rooms are yet to be built from, by room index in increasing
// order (the load's): a few dozen rooms of a table of thousands of slots.
std::vector<std::pair<int32_t, RoomLayerRecords>> s_deferred;

std::vector<std::pair<int32_t, RoomLayerRecords>>::iterator DeferredAt(int32_t index) {
    return std::lower_bound(s_deferred.begin(), s_deferred.end(), index,
                            [](const std::pair<int32_t, RoomLayerRecords>& entry, int32_t i) { return entry.first < i; });
}
RoomLayerRecords* Deferred(int32_t index) {
    auto at = DeferredAt(index);
    return at != s_deferred.end() && at->first == index && at->second.Pending() ? &at->second : nullptr;
}
void Forget(int32_t index) {
    if (RoomLayerRecords* records = Deferred(index)) *records = {};
}
// The pattern given out, its layers built first if they wait.
CRoom* Built(int32_t index) {
    CRoom* pattern = s_patterns[size_t(index)].get();
    if (RoomLayerRecords* waiting = pattern ? Deferred(index) : nullptr) {
        const RoomLayerRecords records = *waiting;
        *waiting = {};
        Room_BuildLayers(pattern, records);
    }
    return pattern;
}
}  // namespace

RoomDataTable& Room_Table() {
    s_roomNames.Forget();
    return s_roomData;
}
const RoomData* Room_Get(int32_t index) {
    return Room_Exists(index) ? &Rooms()[size_t(index)] : nullptr;
}
bool Room_Exists(int32_t room) { return room >= 0 && s_roomData.Exists(size_t(room)); }
const char* Room_GetName(int32_t index) {
    return Room_Exists(index) ? Rooms()[size_t(index)].name.c_str() : "<undefined>";
}
int32_t Room_Count() { return int32_t(s_roomData.size()); }
int32_t Room_CountExisting() {
    int32_t count = 0;
    for (size_t i = 0; i < s_roomData.size(); ++i) count += s_roomData.Exists(i);
    return count;
}
int32_t Room_FindByName(const char* name) {
    return s_roomNames.Find(s_roomData.Storage(), int32_t(s_roomData.size()), name, [](int32_t i) {
        const RoomData& room = Rooms()[size_t(i)];
        return room.exists ? room.name.c_str() : nullptr;
    });
}
void Room_GetIds(std::vector<int32_t>* out) {
    for (size_t i = 0; i < s_roomData.size(); ++i)
        if (s_roomData.Exists(i)) out->push_back(int32_t(i));
}
// An empty order (no playable game) gives -1 rather than reading past the list.
int32_t Room_First() { return s_roomOrder.empty() ? -1 : s_roomOrder.front(); }
int32_t Room_Last() { return s_roomOrder.empty() ? -1 : s_roomOrder.back(); }
// Searched from the second-to-last entry down: a room listed twice answers for its last place
// that has a follower.
int32_t Room_Next(int32_t room) {
    for (int32_t i = int32_t(s_roomOrder.size()) - 2; i >= 0; --i)
        if (s_roomOrder[size_t(i)] == room) return s_roomOrder[size_t(i) + 1];
    return -1;
}
int32_t Room_Previous(int32_t room) {
    for (size_t i = 1; i < s_roomOrder.size(); ++i)
        if (s_roomOrder[i] == room) return s_roomOrder[i - 1];
    return -1;
}
void Room_LoadOrder(const std::vector<uint32_t>& order, int32_t) {
    s_roomOrder.clear();
    for (uint32_t room : order) s_roomOrder.push_back(int32_t(room));
}
bool Room_Prepare() { return true; }

namespace {
int32_t s_lastTileId = 0;
}
void Room_SetLastInstanceId(int32_t value) { g_InstanceLastId = value; }
void Room_SetLastTileId(int32_t value) { s_lastTileId = value; }
int32_t Room_LastTileId() { return s_lastTileId; }

CRoom* Room_Pattern(int32_t index) {
    if (!Room_Exists(index)) return nullptr;
    if (s_patterns.size() < s_roomData.size()) s_patterns.resize(s_roomData.size());
    auto& pattern = s_patterns[size_t(index)];
    if (!pattern) {
        const RoomData& data = Rooms()[size_t(index)];
        void* slot = s_patternBlock.Take();
        pattern.reset(slot ? new (slot) CRoom() : new CRoom());
        pattern->index = index;
        pattern->name = data.name;
        pattern->persistent = data.persistent;
        pattern->speed = data.speed;
        for (const std::string& name : data.layers) Layer_Create(pattern.get(), 0, name.c_str());
    }
    return Built(index);
}
const CRoom* Room_FindPattern(int32_t index) {
    return Room_Exists(index) && size_t(index) < s_patterns.size() ? Built(index) : nullptr;
}
const CRoom* Room_FindBuiltPattern(int32_t index) {
    return Room_Exists(index) && size_t(index) < s_patterns.size() && !Deferred(index) ? s_patterns[size_t(index)].get() : nullptr;
}
bool Room_PatternIsPlain(int32_t index) {
    const RoomLayerRecords* records = Deferred(index);
    return records && !records->effects;
}

void Room_DeferLayers(int32_t index, const RoomLayerRecords& records) {
    auto at = DeferredAt(index);
    if (at != s_deferred.end() && at->first == index) at->second = records;
    else s_deferred.insert(at, {index, records});
}

void Room_ClearPatterns(size_t loadedRooms) {
    s_patterns.clear();
    s_deferred.clear();
    s_patternBlock.Release(loadedRooms);
}

// ---- Rooms added while the game runs ------------------------------------------------------------

namespace {
int32_t AppendRoom(RoomData data) {
    const int32_t index = int32_t(s_roomData.size());
    data.exists = true;
    data.name = "__newroom" + std::to_string(index);
    s_roomData.push_back(std::move(data));
    return index;
}
// The pattern layers of one room copied into another's pattern, replacing what it had.
void CopyPattern(int32_t to, int32_t from) {
    if (size_t(to) < s_patterns.size()) s_patterns[size_t(to)].reset();
    Forget(to);
    const CRoom* source = Room_FindPattern(from);
    if (!source) return;
    CRoom* target = Room_Pattern(to);
    Room_FreeLayers(target, false);
    Room_CopyLayersFrom(target, source);
}
}  // namespace

int32_t Room_Add() {
    RoomData data;
    data.speed = 30;
    return AppendRoom(std::move(data));
}

int32_t Room_Duplicate(int32_t index) {
    if (!Room_Exists(index)) return -1;
    RoomData copy = Rooms()[size_t(index)];
    const int32_t added = AppendRoom(std::move(copy));
    CopyPattern(added, index);
    return added;
}

bool Room_Assign(int32_t index, int32_t source) {
    if (!Room_Exists(index) || !Room_Exists(source)) return false;
    if (index == source) return true;
    std::string name = s_roomData[size_t(index)].name;
    s_roomData[size_t(index)] = Rooms()[size_t(source)];
    s_roomData[size_t(index)].name = std::move(name);
    CopyPattern(index, source);
    return true;
}

int32_t Room_AddPlacedInstance(int32_t index, float x, float y, int32_t object) {
    if (!Room_Exists(index)) return -1;
    RoomInstanceData placed;
    placed.x = std::trunc(x);
    placed.y = std::trunc(y);
    placed.objectIndex = object;
    placed.id = Instance_TakeId();
    placed.blend = 0xFFFFFF;
    placed.alpha = 1.0f;
    // No code: the code fields of an added instance name no entry, where the record format's
    // zero would run the first placed instance's creation code.
    placed.creationCode = -1;
    placed.preCreationCode = -1;
    s_roomData[size_t(index)].instances.push_back(placed);
    return placed.id;
}

void Room_ClearPlacedInstances(int32_t index) {
    if (Room_Exists(index)) s_roomData[size_t(index)].instances.clear();
}
void Room_ResetTable() {
    Room_ClearPatterns();
    s_roomData.clear();
    s_roomOrder.clear();
}
void Room_FreeAll() { Room_ResetTable(); }

bool GameData_ContainsPointer(const void* pointer) {
    const uint8_t* data = Game_FileData();
    auto* p = static_cast<const uint8_t*>(pointer);
    return data && p >= data && p <= data + Game_FileSize();
}
