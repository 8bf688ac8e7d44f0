// The room's layers and the instances on them.
#pragma once

#include <cstdint>

#include "Room_Class.h"

RoomLayer* Layer_FindByName(CRoom* room, const char* name);
RoomLayer* Layer_FindById(CRoom* room, int32_t id);
RoomLayer* Layer_Create(CRoom* room, double depth, const char* name);  // null name: a dynamic layer
void Room_AddInstanceToLayer(CRoom* room, CInstance* instance, RoomLayer* layer);
void Room_BuildLayerLists(CRoom* room);
void Room_ReplaceForDepth(CRoom* room, CInstance* instance);
