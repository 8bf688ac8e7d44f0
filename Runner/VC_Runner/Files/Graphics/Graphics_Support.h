// Cameras and views, and the room draw beside them.
#pragma once

#include <cstdint>

struct CRoom;

void CameraManager_Create();
void CameraManager_KeepCamera(int32_t camera, bool keep);
void CameraManager_DropUnkept();
void CameraManager_RoomStart(CRoom* room);
void DrawRoom(CRoom* room);
