// The room table: the room data by index, the room order, and the ROOM chunk they come from.
#pragma once

#include <cstdint>
#include <vector>

#include "Room_Class.h"

struct DataChunk;
struct DataFileView;

std::vector<RoomData>& Room_Table();   // the room data by index
const RoomData* Room_Get(int32_t index);
int32_t Room_First();
int32_t Room_Last();
int32_t Room_Next(int32_t room);      // -1 after the last or for a room not in the order
int32_t Room_Previous(int32_t room);  // -1 before the first or for a room not in the order
bool Room_Exists(int32_t room);
void Room_LoadOrder(const std::vector<uint32_t>& order, int32_t version);
bool Room_LoadChunk(const DataChunk& chunk, const DataFileView& file);
void Room_FreeAll();
void Room_FitWindowToViews(CRoom* room);
