// The grid built-ins: grid, cell and coordinate arguments are 32-bit integers; a missing grid is
// ignored (a cell of it reads -1 and a route gives 0).
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Object.h"
#include "Motion_Grid.h"
#include "Motion_Planner.h"
#include "Object_Class.h"
#include "Object_With.h"
#include "Path_Main.h"

namespace {

// Gives the built-ins their callback signature. The argument count is left unnamed, so a body that
// needs it, as F_FromDSGrid does, spells the signature out itself.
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
    // A cell holds 0 when free and -1 when blocked; SetCell ignores a cell outside the grid.
    if (CGrid* g = MPGrid_Get(I(args, 0))) g->SetCell(I(args, 1), I(args, 2), 0);
}
BUILTIN(F_AddCell) {
    if (CGrid* g = MPGrid_Get(I(args, 0))) g->SetCell(I(args, 1), I(args, 2), -1);
}
BUILTIN(F_GetCell) {
    const CGrid* g = MPGrid_Get(I(args, 0));
    // A missing grid reads the same as a blocked cell or one outside the grid, so a script can't
    // tell these apart by the result.
    RValue_SetReal(&result, g ? g->GetCell(I(args, 1), I(args, 2)) : -1);
}
BUILTIN(F_ClearRectangle) {
    if (CGrid* g = MPGrid_Get(I(args, 0))) g->SetRectangle(I(args, 1), I(args, 2), I(args, 3), I(args, 4), 0);
}
BUILTIN(F_AddRectangle) {
    if (CGrid* g = MPGrid_Get(I(args, 0))) g->SetRectangle(I(args, 1), I(args, 2), I(args, 3), I(args, 4), -1);
}

// Marks the cells under the instances that the second argument selects, walking them as a with
// statement would. The iterator moves the walker through pointers, so it works on copies and the
// caller's self and other stay as they were.
BUILTIN(F_AddInstances) {
    CGrid* grid = MPGrid_Get(I(args, 0));
    const bool precise = Arg_GetBool(args, 2);
    if (!grid) return;
    QBObjectBase* walker = self;
    QBObjectBase* walkerOther = other;
    WithIterator it;
    if (With_Begin(&it, &walker, &walkerOther, &args[1]) > 0) {
        do {
            // In a do-while loop continue jumps to the condition, so With_Next still runs and a
            // skipped object can't stall the walk.
            if (!walker || walker->m_kind != OBJECT_KIND_INSTANCE) continue;
            auto* instance = static_cast<CInstance*>(walker);
            // An instance with any one of these flags no longer takes part in the room and must
            // not block cells.
            constexpr uint32_t kGone = INSTANCE_DESTROYED | INSTANCE_DEACTIVATED | INSTANCE_DESTROY_PENDING;
            if (!(instance->m_instFlags & kGone)) grid->AddInstance(instance, precise);
        } while (With_Next(&it, &walker));
    }
    // Runs even when With_Begin found nothing, so that begin and end stay paired.
    With_End(&it, &walker, &walkerOther);
}

// Reports a missing path as an error and leaves the result untouched, while a missing grid quietly
// gives 0. The path's points are replaced only when a route is found.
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

// The planners act on self; called from anything but an instance they answer 0 and move nothing.
CInstance* SelfInstance(QBObjectBase* self) {
    return self && self->m_kind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(self) : nullptr;
}
float F(RValue* args, int n) { return Arg_GetFloat(args, n); }

// The object variants pass their object with checkall set, so an object of -3 tests everything.
template <bool kObject>
void Step(RValue& result, QBObjectBase* self, RValue* args,
          bool (*step)(CInstance*, float, float, float, int32_t, bool)) {
    const float x = F(args, 0), y = F(args, 1), size = F(args, 2);
    // The fourth argument has two meanings: the object to avoid in the object variants, the
    // checkall flag in the others. With kObject set, the || stops before reading that argument as
    // a flag.
    const int32_t target = kObject ? I(args, 3) : MP_TARGET_ALL;
    const bool checkAll = kObject || Arg_GetBool(args, 3);
    CInstance* instance = SelfInstance(self);
    // The && keeps a null instance from reaching the planner, so the result is 0 and nothing
    // moves.
    RValue_SetReal(&result, instance && step(instance, x, y, size, target, checkAll) ? 1 : 0);
}

// Null when the path is missing, after its message.
CPath* PathArgument(RValue* args) {
    const int32_t path = I(args, 0);
    if (Path_Exists(path)) return Path_Get(path);
    Error_Report("Trying to assign to a non-existing path.");
    return nullptr;
}

BUILTIN(F_LinearStep) { Step<false>(result, self, args, MP_LinearStep); }
BUILTIN(F_LinearStepObject) { Step<true>(result, self, args, MP_LinearStep); }
BUILTIN(F_PotentialStep) { Step<false>(result, self, args, MP_PotentialStep); }
BUILTIN(F_PotentialStepObject) { Step<true>(result, self, args, MP_PotentialStep); }

// Shares one body between the plain and object variants, like Step, with the path in front and the
// other arguments moved up by one. The path is checked before the instance, so a missing path is
// reported even when self is no instance, and the result is then left untouched.
template <bool kObject>
void LinearPath(RValue& result, QBObjectBase* self, RValue* args) {
    CPath* path = PathArgument(args);
    if (!path) return;
    const float x = F(args, 1), y = F(args, 2), size = F(args, 3);
    const int32_t target = kObject ? I(args, 4) : MP_TARGET_ALL;
    const bool checkAll = kObject || Arg_GetBool(args, 4);
    CInstance* instance = SelfInstance(self);
    RValue_SetReal(&result, instance && MP_LinearPath(instance, path, x, y, size, target, checkAll) ? 1 : 0);
}

template <bool kObject>
void PotentialPath(RValue& result, QBObjectBase* self, RValue* args) {
    CPath* path = PathArgument(args);
    if (!path) return;
    // The extra factor takes argument 4, which moves the object or checkall flag to argument 5,
    // one further than in LinearPath.
    const float x = F(args, 1), y = F(args, 2), size = F(args, 3), factor = F(args, 4);
    const int32_t target = kObject ? I(args, 5) : MP_TARGET_ALL;
    const bool checkAll = kObject || Arg_GetBool(args, 5);
    CInstance* instance = SelfInstance(self);
    RValue_SetReal(&result,
                   instance && MP_PotentialPath(instance, path, x, y, size, factor, target, checkAll) ? 1 : 0);
}

BUILTIN(F_LinearPath) { LinearPath<false>(result, self, args); }
BUILTIN(F_LinearPathObject) { LinearPath<true>(result, self, args); }
BUILTIN(F_PotentialPath) { PotentialPath<false>(result, self, args); }
BUILTIN(F_PotentialPathObject) { PotentialPath<true>(result, self, args); }
BUILTIN(F_PotentialSettings) { MP_PotentialSettings(F(args, 0), F(args, 1), F(args, 2), Arg_GetBool(args, 3)); }

BUILTIN(F_ToDSGrid) { MPGrid_ToDSGrid(I(args, 0), I(args, 1)); }
// Without a third argument the function is null and the value of each data grid cell decides:
// nonzero blocks. With one, the function's answer decides.
void F_FromDSGrid(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const int32_t source = I(args, 0), grid = I(args, 1);
    MPGrid_FromDSGrid(source, grid, argc >= 3 ? &args[2] : nullptr);
}

}  // namespace

void MPGrid_RegisterFunctions() {
    struct Entry {
        const char* name;
        BuiltinCallback callback;
        // Must cover the highest argument the callback reads, since the callbacks don't check it
        // themselves: F_Path reads up to index 6, so it is registered with 7.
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
        {"mp_grid_to_ds_grid", F_ToDSGrid, 2},
        {"mp_linear_step", F_LinearStep, 4},
        {"mp_linear_step_object", F_LinearStepObject, 4},
        {"mp_linear_path", F_LinearPath, 5},
        {"mp_linear_path_object", F_LinearPathObject, 5},
        {"mp_potential_settings", F_PotentialSettings, 4},
        {"mp_potential_step", F_PotentialStep, 4},
        {"mp_potential_step_object", F_PotentialStepObject, 4},
        {"mp_potential_path", F_PotentialPath, 6},
        {"mp_potential_path_object", F_PotentialPathObject, 6},
    };
    for (const Entry& e : table) Function_Add(e.name, e.callback, e.argc, true);
}

// Kept apart from the table because this name is installed by replacing a function instead of
// adding one, and no argument count goes with it; F_FromDSGrid looks at argc itself.
void MPGrid_RegisterDSFunctions() { Function_Replace("ds_grid_to_mp_grid", F_FromDSGrid); }
