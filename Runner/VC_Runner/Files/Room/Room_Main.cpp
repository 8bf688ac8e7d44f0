// The room data: names from the ROOM chunk, the order from the header, and what tests put there.
#include <algorithm>
#include <cstring>

#include "DataFile_Container.h"
#include "Game_Load.h"
#include "Object_Main.h"
#include "Room_Main.h"

namespace {
std::vector<RoomData> s_roomData;
std::vector<int32_t> s_roomOrder;
int32_t RoomOrderPosition(int32_t room) {
    auto at = std::find(s_roomOrder.begin(), s_roomOrder.end(), room);
    return at == s_roomOrder.end() ? -1 : int32_t(at - s_roomOrder.begin());
}
}  // namespace

std::vector<RoomData>& Room_Table() { return s_roomData; }
const RoomData* Room_Get(int32_t index) {
    return index >= 0 && size_t(index) < s_roomData.size() ? &s_roomData[size_t(index)] : nullptr;
}
void Room_FreeAll() {}
void Room_FitWindowToViews(CRoom*) {}
int32_t Room_First() { return s_roomOrder.empty() ? -1 : s_roomOrder.front(); }
int32_t Room_Last() { return s_roomOrder.empty() ? -1 : s_roomOrder.back(); }
int32_t Room_Next(int32_t room) {
    int32_t at = RoomOrderPosition(room);
    return at < 0 || size_t(at) + 1 >= s_roomOrder.size() ? -1 : s_roomOrder[size_t(at) + 1];
}
int32_t Room_Previous(int32_t room) {
    int32_t at = RoomOrderPosition(room);
    return at <= 0 ? -1 : s_roomOrder[size_t(at) - 1];
}
bool Room_Exists(int32_t room) { return room >= 0 && size_t(room) < s_roomData.size(); }
void Room_LoadOrder(const std::vector<uint32_t>& order, int32_t) {
    s_roomOrder.clear();
    for (uint32_t room : order) s_roomOrder.push_back(int32_t(room));
}
bool Room_LoadChunk(const DataChunk& chunk, const DataFileView& file) {
    DataCursor list(file, chunk);
    uint32_t count = list.Count(4);
    if (!list.Ok()) return Game_LoadError("Malformed ROOM chunk: its count runs past the chunk\n");
    s_roomData.assign(count, RoomData{});
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = list.U32();
        DataCursor entry(file, at, size_t(at) + 4);
        uint32_t name = entry.U32();
        if (!list.Ok() || !entry.Ok()) return Game_LoadError("Malformed ROOM chunk: room %u lies outside the file\n", i);
        if (name && file.Contains(name, 1)) {
            const char* text = reinterpret_cast<const char*>(file.data + name);
            s_roomData[i].name.assign(text, strnlen(text, file.size - name));
        }
        // The placed instances: the list at byte 48 of the room record, 48-byte records of
        // x, y, object index and instance id. A record that does not fit, or names no object
        // of the game (the objects come first in the file), places nothing.
        DataCursor record(file, at, size_t(at) + 96);
        if (!record.Skip(48)) continue;
        uint32_t placed = record.U32();
        if (!record.Ok() || placed == 0) continue;
        DataCursor offsets(file, placed, file.size);
        uint32_t instances = offsets.Count(4);
        for (uint32_t k = 0; k < instances && offsets.Ok(); ++k) {
            uint32_t where = offsets.U32();
            DataCursor fields(file, where, size_t(where) + 48);
            RoomInstanceData instance;
            instance.x = fields.I32();
            instance.y = fields.I32();
            instance.objectIndex = fields.I32();
            instance.id = fields.I32();
            if (fields.Ok() && Object_Exists(instance.objectIndex)) s_roomData[i].instances.push_back(instance);
        }
    }
    return true;
}
