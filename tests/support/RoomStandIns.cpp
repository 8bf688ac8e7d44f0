// The room area's tables are in the program only when something in it uses rooms: the references
// here are weak, so that linking the stand-ins does not pull the room code in.
#include "RoomStandIns.h"

#include "Room_Class.h"
#include "Room_Layers.h"

[[gnu::weak]] LayerServices& Layer_Services();
[[gnu::weak]] RoomServices& Room_Services();

void StandIn_FillRoom() {
    if (&Layer_Services) {
        LayerServices& s = Layer_Services();
        if (!s.destroyInstance) s.destroyInstance = [](int32_t) {};
        if (!s.currentRoom) s.currentRoom = [] { return static_cast<CRoom*>(nullptr); };
        if (!s.releaseSequence) s.releaseSequence = [](int32_t, int32_t) {};
        if (!s.liveRoom) s.liveRoom = [](int32_t) { return static_cast<CRoom*>(nullptr); };
    }
    if (&Room_Services && !Room_Services().physicsRelease) Room_Services().physicsRelease = [](CRoom*) {};
}
