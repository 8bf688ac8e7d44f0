// The path built-ins. Path arguments are references of the path type or plain numbers; most are
// bounded by the slot count, and an empty slot inside the range answers as each built-in says.
#include <cstring>

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Object.h"
#include "Object_Class.h"
#include "Path_Class.h"
#include "Path_Main.h"

namespace {

// The callback signature leaves the second object and the argument count unnamed, so a body cannot
// look at either. Bodies read arguments by fixed position, and the argc given at registration has
// to be one more than the highest position read: path_insert_point reads up to args[4] and is
// registered with 5.
#define BUILTIN(name) \
    void name([[maybe_unused]] RValue& result, [[maybe_unused]] QBObjectBase* self, QBObjectBase*, int, \
              [[maybe_unused]] RValue* args)

// The limit is read at the time of the call, so a path added a moment ago is already in range.
// Path_Count includes empty slots, which means an index that passes the bound can still have no
// path behind it, and callers have to test for that separately.
int32_t Bounded(RValue* args, int n) { return Arg_GetRefIndex(args, n, REF_PATH, Path_Count(), nullptr, false, false); }
// Gives null both for an empty slot and for an index outside the table, because Path_Get checks
// the range again. The table keeps ownership, so the pointer must not be used after the path is
// deleted.
CPath* BoundedPath(RValue* args, int n) { return Path_Get(Bounded(args, n)); }

BUILTIN(F_PathAdd) { RValue_SetReal(&result, Path_Add()); }

// The missing source is caught here so that it gets a report; Path_Duplicate itself would only
// return -1 without a word.
BUILTIN(F_PathDuplicate) {
    const int32_t index = Bounded(args, 0);
    if (!Path_Exists(index)) {
        Error_Report("Trying to duplicate non-existing path.");
        RValue_SetReal(&result, 0);
        return;
    }
    RValue_SetReal(&result, Path_Duplicate(index));
}

// Only the source has to hold a path. An empty target slot inside the table is filled by
// Path_Assign, so no existence test is made on it here.
BUILTIN(F_PathAssign) {
    const int32_t target = Bounded(args, 0);
    const int32_t source = Bounded(args, 1);
    if (!Path_Assign(target, source)) Error_Report("Error assigning a path.");
}

// Both arguments are converted before either slot is tested, so the second reference is still
// checked when the first path is missing.
BUILTIN(F_PathAppend) {
    CPath* path = BoundedPath(args, 0);
    const int32_t other = Bounded(args, 1);
    if (!path) {
        Error_Report("Appending to non-existing path.");
        return;
    }
    const CPath* source = Path_Get(other);
    if (!source) {
        Error_Report("Appending a non-existing path.");
        return;
    }
    path->Append(source);
}

// Deleting empties the slot without moving its neighbours, so the indexes of other paths stay
// valid.
BUILTIN(F_PathDelete) {
    const int32_t index = Bounded(args, 0);
    if (!Path_Exists(index)) {
        Error_Report("Trying to delete non-existing path.");
        RValue_SetReal(&result, 0);
        return;
    }
    RValue_SetReal(&result, Path_Delete(index) ? 1 : 0);
}

// Reads the reference without the slot bound, since an index outside the table is a fair question
// here: with three slots, index 7 simply answers 0.
BUILTIN(F_PathExists) {
    RValue_SetReal(&result, Path_Exists(int32_t(Arg_GetRef(args, 0, REF_PATH, true))) ? 1 : 0);
}

// Also unbounded; Path_GetName turns an index without a path into the text "<undefined>".
BUILTIN(F_PathGetName) {
    RValue_InitString(&result, Path_GetName(int32_t(Arg_GetRef(args, 0, REF_PATH, false))));
}

// A query of the path in argument 0: its answer, or `missing` for an empty slot.
template <class F>
void Query(RValue& result, RValue* args, double missing, F answer) {
    // The answer callback runs only when there is a path, so the later arguments of a query are
    // not converted for an empty slot. The conditional takes the type double from `missing`, which
    // widens the float and int answers of the callbacks.
    const CPath* path = BoundedPath(args, 0);
    RValue_SetReal(&result, path ? answer(*path) : missing);
}

BUILTIN(F_PathGetLength) { Query(result, args, -1, [](const CPath& p) { return p.GetLength(); }); }
BUILTIN(F_PathGetKind) { Query(result, args, -1, [](const CPath& p) { return p.GetKind(); }); }
// Uses 0 for an empty slot where the other queries use -1, so the result stays a plain yes or no.
BUILTIN(F_PathGetClosed) { Query(result, args, 0, [](const CPath& p) { return p.IsClosed() ? 1 : 0; }); }
BUILTIN(F_PathGetPrecision) { Query(result, args, -1, [](const CPath& p) { return p.GetPrecision(); }); }
BUILTIN(F_PathGetNumber) { Query(result, args, -1, [](const CPath& p) { return p.GetNumber(); }); }
// There are two fallbacks: an empty slot gives -1, while a point index outside an existing path
// gives the 0 of GetPoint. A real coordinate may also be -1, so the value alone does not prove
// that the path is missing.
BUILTIN(F_PathGetPointX) {
    Query(result, args, -1, [&](const CPath& p) { return p.GetPoint(Arg_GetInt32(args, 1)).x; });
}
BUILTIN(F_PathGetPointY) {
    Query(result, args, -1, [&](const CPath& p) { return p.GetPoint(Arg_GetInt32(args, 1)).y; });
}
// A point index out of range reads as speed 1 here, not 0 as for the coordinates.
BUILTIN(F_PathGetPointSpeed) {
    Query(result, args, -1, [&](const CPath& p) { return p.GetPoint(Arg_GetInt32(args, 1)).speed; });
}
BUILTIN(F_PathGetX) {
    Query(result, args, -1, [&](const CPath& p) { return Path_GetX(&p, Arg_GetFloat(args, 1)); });
}
BUILTIN(F_PathGetY) {
    Query(result, args, -1, [&](const CPath& p) { return Path_GetY(&p, Arg_GetFloat(args, 1)); });
}
// GetSpeed works out the whole position at t and keeps its speed, so it costs as much as a
// GetPosition call.
BUILTIN(F_PathGetSpeed) {
    Query(result, args, -1, [&](const CPath& p) { return p.GetSpeed(Arg_GetFloat(args, 1)); });
}

// An edit of the path in argument 0; an empty slot does nothing.
template <class F>
void Edit(RValue* args, F change) {
    // The changes go through CPath's own methods, which keep the computed polyline in step with
    // the points. No edit writes to result, and the remaining arguments are converted only inside
    // the callback, so an empty slot leaves them unread.
    if (CPath* path = BoundedPath(args, 0)) change(*path);
}

BUILTIN(F_PathSetKind) {
    Edit(args, [&](CPath& p) { p.SetKind(Arg_GetInt32(args, 1)); });
}
BUILTIN(F_PathSetClosed) {
    Edit(args, [&](CPath& p) { p.SetClosed(Arg_GetBool(args, 1)); });
}
BUILTIN(F_PathSetPrecision) {
    Edit(args, [&](CPath& p) { p.SetPrecision(Arg_GetInt32(args, 1)); });
}
// The number returned by AddPoint is dropped. C++ does not fix the order in which the three
// conversions run, so none may depend on another.
BUILTIN(F_PathAddPoint) {
    Edit(args, [&](CPath& p) { p.AddPoint(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3)); });
}
// The point index comes first, which moves x, y and speed one place along compared with
// path_add_point.
BUILTIN(F_PathInsertPoint) {
    Edit(args, [&](CPath& p) {
        p.InsertPoint(Arg_GetInt32(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4));
    });
}
BUILTIN(F_PathChangePoint) {
    Edit(args, [&](CPath& p) {
        p.ChangePoint(Arg_GetInt32(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4));
    });
}
BUILTIN(F_PathDeletePoint) {
    Edit(args, [&](CPath& p) { p.DeletePoint(Arg_GetInt32(args, 1)); });
}
BUILTIN(F_PathClearPoints) {
    Edit(args, [](CPath& p) { p.Clear(); });
}
BUILTIN(F_PathReverse) {
    Edit(args, [](CPath& p) { p.Reverse(); });
}
BUILTIN(F_PathMirror) {
    Edit(args, [](CPath& p) { p.Mirror(); });
}
BUILTIN(F_PathFlip) {
    Edit(args, [](CPath& p) { p.Flip(); });
}
BUILTIN(F_PathRotate) {
    Edit(args, [&](CPath& p) { p.Rotate(Arg_GetFloat(args, 1)); });
}
BUILTIN(F_PathRescale) {
    Edit(args, [&](CPath& p) { p.Scale(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2)); });
}
BUILTIN(F_PathShift) {
    Edit(args, [&](CPath& p) { p.Shift(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2)); });
}

// The kind tag is tested before the static_cast because self may be another sort of object, and
// the cast itself checks nothing. A null return has already been reported under the given built-in
// name, so callers just leave.
CInstance* SelfInstance(QBObjectBase* self, const char* name) {
    if (self && self->m_kind == OBJECT_KIND_INSTANCE) return static_cast<CInstance*>(self);
    Error_Report("%s :: function cannot be called from outside the scope of an instance", name);
    return nullptr;
}

// The instance is checked before any argument is read, so a call from outside an instance ends
// with that one report.
BUILTIN(F_PathStart) {
    CInstance* instance = SelfInstance(self, "path_start");
    if (!instance) return;
    const int32_t path = Bounded(args, 0);
    const float speed = Arg_GetFloat(args, 1);
    const int32_t endAction = Arg_GetInt32(args, 2);
    // The script's flag means absolute, while StartPath takes the opposite sense, hence the
    // negation in the call below.
    const bool absolute = Arg_GetBool(args, 3);
    // A refused index (errors trapped) must not reach the instance as a path to follow.
    instance->StartPath(Path_Exists(path) ? path : -1, speed, 1, 0, !absolute, endAction);
}

// Stopping is a StartPath with index -1, the same value path_start passes when its path does not
// exist.
BUILTIN(F_PathEnd) {
    if (CInstance* instance = SelfInstance(self, "path_end")) instance->StartPath(-1, 0, 1, 0, true, 0);
}

BUILTIN(F_DrawPath) {
    const CPath* path = BoundedPath(args, 0);
    if (!path) {
        Error_Report("Trying to drawn non-existing path.");
        return;
    }
    // In absolute mode the x and y arguments are not read at all, and Draw gets a zero position.
    if (Arg_GetBool(args, 3))
        path->Draw(0, 0, true);
    else
        path->Draw(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), false);
}

// One row of the registration table; argc counts the path argument as well.
struct Entry {
    const char* name;
    BuiltinCallback callback;
    int argc;
};

}  // namespace

void Path_RegisterResourceFunctions() {
    // Static storage keeps the table in place after the function returns, and the names are string
    // literals, so pointers to them stay valid for the whole run.
    static constexpr Entry table[] = {
        {"path_add", F_PathAdd, 0},
        {"path_duplicate", F_PathDuplicate, 1},
        {"path_assign", F_PathAssign, 2},
        {"path_append", F_PathAppend, 2},
        {"path_delete", F_PathDelete, 1},
        {"path_exists", F_PathExists, 1},
        {"path_get_name", F_PathGetName, 1},
        {"path_get_length", F_PathGetLength, 1},
        {"path_get_kind", F_PathGetKind, 1},
        {"path_get_closed", F_PathGetClosed, 1},
        {"path_get_precision", F_PathGetPrecision, 1},
        {"path_get_number", F_PathGetNumber, 1},
        {"path_get_point_x", F_PathGetPointX, 2},
        {"path_get_point_y", F_PathGetPointY, 2},
        {"path_get_point_speed", F_PathGetPointSpeed, 2},
        {"path_get_x", F_PathGetX, 2},
        {"path_get_y", F_PathGetY, 2},
        {"path_get_speed", F_PathGetSpeed, 2},
        {"path_set_kind", F_PathSetKind, 2},
        {"path_set_closed", F_PathSetClosed, 2},
        {"path_set_precision", F_PathSetPrecision, 2},
        {"path_add_point", F_PathAddPoint, 4},
        {"path_insert_point", F_PathInsertPoint, 5},
        {"path_change_point", F_PathChangePoint, 5},
        {"path_delete_point", F_PathDeletePoint, 2},
        {"path_clear_points", F_PathClearPoints, 1},
        {"path_reverse", F_PathReverse, 1},
        {"path_mirror", F_PathMirror, 1},
        {"path_flip", F_PathFlip, 1},
        {"path_rotate", F_PathRotate, 2},
        {"path_rescale", F_PathRescale, 3},
        {"path_shift", F_PathShift, 3},
    };
    for (const Entry& e : table) Function_Add(e.name, e.callback, e.argc, true);
}

// path_start and path_end act on the calling instance instead of a path in argument 0, so path_end
// needs no arguments.
void Path_RegisterInstanceFunctions() {
    Function_Add("path_start", F_PathStart, 4, true);
    Function_Add("path_end", F_PathEnd, 0, true);
}

// The four arguments are path, x, y and the absolute flag.
void Path_RegisterDrawFunctions() { Function_Add("draw_path", F_DrawPath, 4, true); }
