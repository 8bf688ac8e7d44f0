#include <strings.h>

#include "Object_Class.h"
#include "Room_Layers.h"

// Layer lists and depth placement come with the full rooms subsystem.
void Room_BuildLayerLists(CRoom*) {}
void Room_ReplaceForDepth(CRoom*, CInstance*) {}
RoomLayer* Layer_FindByName(CRoom* room, const char* name) {
    if (!name) return nullptr;
    for (RoomLayer& layer : room->layers)
        if (strcasecmp(layer.name.c_str(), name) == 0) return &layer;
    return nullptr;
}
RoomLayer* Layer_FindById(CRoom* room, int32_t id) {
    for (RoomLayer& layer : room->layers)
        if (layer.id == id) return &layer;
    return nullptr;
}
RoomLayer* Layer_Create(CRoom* room, double depth, const char* name) {
    RoomLayer layer;
    layer.id = room->nextLayerId++;
    layer.depth = depth;
    layer.dynamic = name == nullptr;
    layer.name = name ? name : "_layer_" + std::to_string(layer.id);
    room->layers.push_back(layer);
    return &room->layers.back();
}
void Room_AddInstanceToLayer(CRoom*, CInstance* instance, RoomLayer* layer) {
    instance->m_layer = layer->id;
    instance->m_instFlags |= INSTANCE_ON_LAYER;
}
