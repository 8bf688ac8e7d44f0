// A view's camera found in line: weather and debris ask for it of each of many instances a step,
// where the calls of the out-of-line look-up cost more than the answer.
#pragma once

#include "Graphics_Support.h"
#include "Room_Class.h"

// The manager once CameraManager() has made it, else null; the room whose views the view calls
// reach, null between rooms.
extern CCameraManager* g_CameraManagerMade;
extern CRoom* g_CameraRoom;

// The camera last found when it is the one asked for, as most asks are: a view's own camera, again
// and again; else null.
inline CCamera* CameraManager_LastFound(const CCameraManager& m, int32_t id) {
    const size_t last = size_t(int64_t(m.lastFound));  // -1 wraps past every capacity
    if (last >= m.table.size()) return nullptr;
    CCamera* camera = m.table[last];
    return camera && camera->id == id ? camera : nullptr;
}

// The slot of the room's views an index names, as the view_... built-ins take it: view 0 for an
// index outside the eight.
inline int32_t CameraManager_ViewSlot(int32_t index) {
    return uint32_t(index) < uint32_t(ROOM_SLOT_COUNT) ? index : 0;
}

// CameraManager_ViewCamera(index): the camera last found read here, anything else out of line.
inline CCamera* CameraManager_ViewCameraInLine(int32_t index) {
    const CRoom* room = g_CameraRoom;
    const CCameraManager* m = g_CameraManagerMade;
    if (room && m) {
        const RoomView& view = room->views[CameraManager_ViewSlot(index)];
        if (CCamera* camera = CameraManager_LastFound(*m, view.camera)) return camera;
    }
    return CameraManager_ViewCamera(index);
}
