// The grid built-ins: grid, cell and coordinate arguments are 32-bit integers; a missing grid is
// ignored (a cell of it reads -1 and a route gives 0).
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Object.h"
#include "Motion_Grid.h"
#include "Object_Class.h"
#include "Object_With.h"
#include "Path_Main.h"

namespace {

#define BUILTIN(name) \
    void name([[maybe_unused]] RValue& result, [[maybe_unused]] QBObjectBase* self, \
              [[maybe_unused]] QBObjectBase* other, int, [[maybe_unused]] RValue* args)

int32_t I(RValue* args, int n) { return Arg_GetInt32(args, n); }

BUILTIN(F_Create) { RValue_SetReal(&result, MPGrid_Create(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5))); }
BUILTIN(F_Destroy) { MPGrid_Destroy(I(args, 0)); }
BUILTIN(F_ClearAll) {
    if (CGrid* g = MPGrid_Get(I(args, 0))) g->ClearAll();
}
BUILTIN(F_ClearCell) {
    if (CGrid* g = MPGrid_Get(I(args, 0))) g->SetCell(I(args, 1), I(args, 2), 0);
}
BUILTIN(F_AddCell) {
    if (CGrid* g = MPGrid_Get(I(args, 0))) g->SetCell(I(args, 1), I(args, 2), -1);
}
BUILTIN(F_GetCell) {
    const CGrid* g = MPGrid_Get(I(args, 0));
    RValue_SetReal(&result, g ? g->GetCell(I(args, 1), I(args, 2)) : -1);
}
BUILTIN(F_ClearRectangle) {
    if (CGrid* g = MPGrid_Get(I(args, 0))) g->SetRectangle(I(args, 1), I(args, 2), I(args, 3), I(args, 4), 0);
}
BUILTIN(F_AddRectangle) {
    if (CGrid* g = MPGrid_Get(I(args, 0))) g->SetRectangle(I(args, 1), I(args, 2), I(args, 3), I(args, 4), -1);
}

BUILTIN(F_AddInstances) {
    CGrid* grid = MPGrid_Get(I(args, 0));
    const bool precise = Arg_GetBool(args, 2);
    if (!grid) return;
    QBObjectBase* walker = self;
    QBObjectBase* walkerOther = other;
    WithIterator it;
    if (With_Begin(&it, &walker, &walkerOther, &args[1]) > 0) {
        do {
            if (!walker || walker->m_kind != OBJECT_KIND_INSTANCE) continue;
            auto* instance = static_cast<CInstance*>(walker);
            constexpr uint32_t kGone = INSTANCE_DESTROYED | INSTANCE_DEACTIVATED | INSTANCE_DESTROY_PENDING;
            if (!(instance->m_instFlags & kGone)) grid->AddInstance(instance, precise);
        } while (With_Next(&it, &walker));
    }
    With_End(&it, &walker, &walkerOther);
}

BUILTIN(F_Path) {
    const int32_t grid = I(args, 0);
    const int32_t path = I(args, 1);
    if (!Path_Exists(path)) {
        Error_Report("Trying to assign to a non-existing path.");
        return;
    }
    const bool ok = MPGrid_Path(grid, Path_Get(path), I(args, 2), I(args, 3), I(args, 4), I(args, 5),
                                Arg_GetBool(args, 6));
    RValue_SetReal(&result, ok ? 1 : 0);
}

BUILTIN(F_Draw) {
    if (const CGrid* g = MPGrid_Get(I(args, 0))) g->Draw();
}

// Still to come: the ds_grid copy and the grid-free planners.
constexpr const char* kPendingNames[] = {
    "mp_grid_to_ds_grid", "mp_linear_step",    "mp_linear_step_object",    "mp_linear_path",
    "mp_linear_path_object", "mp_potential_settings", "mp_potential_step", "mp_potential_step_object",
    "mp_potential_path", "mp_potential_path_object",
};

}  // namespace

void MPGrid_RegisterFunctions() {
    struct Entry {
        const char* name;
        BuiltinCallback callback;
        int argc;
    };
    static constexpr Entry table[] = {
        {"mp_grid_create", F_Create, 6},
        {"mp_grid_destroy", F_Destroy, 1},
        {"mp_grid_clear_all", F_ClearAll, 1},
        {"mp_grid_clear_cell", F_ClearCell, 3},
        {"mp_grid_clear_rectangle", F_ClearRectangle, 5},
        {"mp_grid_add_cell", F_AddCell, 3},
        {"mp_grid_get_cell", F_GetCell, 3},
        {"mp_grid_add_rectangle", F_AddRectangle, 5},
        {"mp_grid_add_instances", F_AddInstances, 3},
        {"mp_grid_path", F_Path, 7},
        {"mp_grid_draw", F_Draw, 1},
    };
    for (const Entry& e : table) Function_Add(e.name, e.callback, e.argc, true);
    Function_AddNotImplemented(kPendingNames);
}
