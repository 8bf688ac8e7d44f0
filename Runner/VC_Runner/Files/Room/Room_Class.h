// A room as the run holds it, and the room record of the game data it is filled from. The
// rooms subsystem's starting form: names from the ROOM chunk, placed instances and layers as
// the room data gives them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CInstance;
struct QBObjectBase;

struct RoomLayer {
    std::string name;
    double depth = 0;
    int32_t id = 0;
    bool dynamic = false;  // made at run time
};
struct RoomInstanceData {
    int32_t id = 0;
    int32_t objectIndex = 0;
    double x = 0, y = 0, depth = 0;
    bool persistent = false;
    std::string layer;
};
struct RoomData {
    std::string name;
    bool persistent = false;
    int32_t speed = 60;
    bool physicsWorld = false;
    bool creationCode = false;
    std::vector<RoomInstanceData> instances;
    std::vector<std::string> layers;
};
struct CRoom {
    int32_t index = -1;
    std::string name;
    int32_t width = 0, height = 0;
    std::string caption;  // empty: none
    bool persistent = false;
    int32_t speed = 60;
    bool physicsWorld = false;
    bool creationCode = false;
    int32_t cameras[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<CInstance*> active, inactive;
    std::vector<int32_t> creationList;
    std::vector<RoomLayer> layers;
    int32_t nextLayerId = 0;
};

void CRoom_Fill(CRoom* room, int32_t index);
void CRoom_Free(CRoom* room);          // its instances and layers
void CRoom_RemoveMarkedInstances(CRoom* room);
void CRoom_UpdateActiveLists(CRoom* room);
void CRoom_ScrollBackgrounds(CRoom* room);
void CRoom_UpdateTimers(CRoom* room);
void CRoom_RunCreationCode(CRoom* room, QBObjectBase* self);
void CRoom_RemoveInstance(CRoom* room, CInstance* instance);  // out of its lists and layer
