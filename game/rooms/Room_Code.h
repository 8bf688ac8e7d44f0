// What every room's code is written with: the functions the loader binds by name, and the
// value forms the settings take (rooms, sprites by number, time of day in 24ths, layer lists).
#pragma once

#include "Facade_Asset.h"
#include "Facade.h"

#include <initializer_list>

// A room's own creation code: txl_Room_<room>_Create, run on a plain self of its own.
#define TXL_ROOM_CODE(room) TXL_EVENT_FUNCTION_(Room_##room, , "txl_Room_" #room "_Create")
// Entry n of a room's placed-instance code, creation or pre-creation (one count for both).
#define TXL_ROOM_CREATION(room, n) TXL_EVENT_FUNCTION_(RoomCC_##room##_##n, , "txl_RoomCC_" #room "_" #n "_Create")
#define TXL_ROOM_PRECREATION(room, n) \
    TXL_EVENT_FUNCTION_(RoomCC_##room##_##n##_Pre, , "txl_RoomCC_" #room "_" #n "_PreCreate")

namespace rooms {

inline txl::Value Room(int index) { return txl::AssetRef(txl::AssetKind::Room, index); }
inline txl::Value Sprite(int index) { return txl::AssetRef(txl::AssetKind::Sprite, index); }
// A time of day given in hours: the double nearest hours / 24.
inline double Hours(int hours) { return hours / 24.0; }

// A new array, owned by the instance that stores it, of the ids of the named layers (-1 for a
// name the room lacks), as a list literal of layer lookups makes it.
inline void StoreLayerIds(txl::Instance self, txl::VariableName& name, std::initializer_list<const char*> layers) {
    self[name] = bi::array_create({int(layers.size()), 0});
    int i = 0;
    for (const char* layer : layers) self[name][i++] = bi::layer_get_id(layer);
}

}  // namespace rooms
