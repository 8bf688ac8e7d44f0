// The list forms of the collision built-ins fill ds_lists of the data structures.
#include "Runner_Wiring.h"

#include "Function_Collision.h"
#include "Function_DS.h"

void Runner_InstallCollisionListServices() {
    CollisionListServices& s = Collision_ListServices();
    s.listExists = [](int32_t list) { return DS_List_GetByIndex(list) != nullptr; };  // reports a missing one
    s.append = [](int32_t list, const RValue& value) {
        if (CDS_List* into = g_DsLists.Get(list)) into->Add(&value);
    };
}
