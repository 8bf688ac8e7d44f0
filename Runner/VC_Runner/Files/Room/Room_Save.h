// Live rooms in saved games. The record is written and read in one fixed order; reading builds
// the rooms aside and hands them over only when everything read.
#pragma once

#include <cstdint>
#include <vector>

#include "Room_Class.h"

class IBuffer;

// Writes the room record. A room with a physics world reports that saving it is unavailable and,
// when the report returns, is written without it.
void CRoom_Serialise(const CRoom* room, IBuffer* buffer);
// A new room read from the record, its instances in no id table, object list or layer yet; null,
// with the buffer position back where it was, when the record is cut short or corrupt.
CRoom* CRoom_DeSerialise(IBuffer* buffer);
// A read room joins the running game: for the current room its instances enter the id table,
// their objects' lists and their layers.
void CRoom_TakeInSaved(CRoom* room, bool isCurrent);

// The rooms section: slot count, the instance and tile id counters, then per slot a present flag
// and the room record.
void Room_WriteSaved(IBuffer* buffer, const std::vector<CRoom*>& rooms);
struct SavedRooms {
    SavedRooms() = default;
    SavedRooms(const SavedRooms&) = delete;
    SavedRooms& operator=(const SavedRooms&) = delete;
    ~SavedRooms();  // rooms still held here are dropped with their instances
    std::vector<CRoom*> rooms;  // null for an empty slot; take a room by nulling its entry
    int32_t lastInstanceId = 0, lastTileId = 0;
};
// All or nothing: false leaves out empty and the buffer position where it was.
bool Room_ReadSaved(IBuffer* buffer, SavedRooms* out);
