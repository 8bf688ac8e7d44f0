// The camera and view built-ins.
#include <cmath>

#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Function_Args.h"
#include "Graphics_Support.h"
#include "Room_Class.h"

namespace {

using Builtin = void (*)(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);

// The camera named by argument 0, or null (the result already -1).
CCamera* CameraArg(RValue& result, int argc, RValue* args, int want, const char* message) {
    // The answer is -1 before anything can fail, so a caller that gets null back just returns. A
    // built-in with nothing to tell, such as a setter, leaves the -1 in place on success too.
    RValue_SetReal(&result, -1);
    // A negative want turns the exact count check off, and only the test for a missing argument 0
    // is left.
    if (want >= 0 && argc != want) {
        Error_Report("%s", message);
        return nullptr;
    }
    if (argc < 1) return nullptr;
    // An id that names no camera comes back as null without a report from this function; only a
    // wrong count is reported here.
    return CameraManager().GetCamera(RValue_ToInt32(&args[0]));
}

// Declares camera in the enclosing function and may return from it, so it needs result, argc and
// args in scope, a void function and a place as a full statement in the body. The name must be a
// string literal because the message is joined to it: "camera_apply" gives "camera_apply() - wrong
// number of arguments".
#define CAMERA_NAMED(name, want) \
    CCamera* camera = CameraArg(result, argc, args, want, name "() - wrong number of arguments"); \
    if (!camera) return

// The expression is evaluated after CAMERA_NAMED, which is why it can use the local camera. An
// unknown camera answers -1, which a field can also hold: the default follow speed of
// camera_create_view is -1 as well.
#define CAMERA_GETTER(fn, name, expr)                                              \
    void fn(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { \
        CAMERA_NAMED(name, 1);                                                      \
        RValue_SetReal(&result, double(expr));                                      \
    }

// Stores two numbers as floats. The last macro argument tells whether the matrices depend on the
// pair: position and size do, so the camera is marked for a rebuild, while speed and border only
// steer the following of a target and leave the matrices valid.
#define CAMERA_PAIR_SETTER(fn, name, a, b, marks)                                  \
    void fn(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { \
        CAMERA_NAMED(name, 3);                                                      \
        camera->a = float(RValue_ToReal(&args[1]));                                 \
        camera->b = float(RValue_ToReal(&args[2]));                                 \
        if (marks) camera->dirty = true;                                            \
    }

void F_CameraCreate(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue*) {
    RValue_SetReal(&result, -1);
    if (argc != 0) return Error_Report("camera_create() - doesn't take any arguments");
    // The script holds the camera by this id, and the other built-ins look the camera up from it
    // again.
    RValue_SetReal(&result, CameraManager().CreateCamera()->id);
}

// The rectangle is required and the other six arguments are optional by position, so a speed can
// only be given together with an angle and a target. With five arguments the angle is taken, the
// target and both speeds become -1 and both borders 0. Arguments past the tenth are ignored.
void F_CameraCreateView(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (argc < 4) return Error_Report("camera_create_view() - must have at least 4 arguments");
    CCamera* c = CameraManager().CreateCamera();
    c->viewX = float(RValue_ToReal(&args[0]));
    c->viewY = float(RValue_ToReal(&args[1]));
    c->viewW = float(RValue_ToReal(&args[2]));
    c->viewH = float(RValue_ToReal(&args[3]));
    c->angle = argc > 4 ? float(RValue_ToReal(&args[4])) : 0.0f;
    c->target = argc > 5 ? RValue_ToInt32(&args[5]) : -1;
    // A fresh CCamera starts with speed 0, so the -1 default of this built-in has to be written
    // out.
    c->speedX = argc > 6 ? float(RValue_ToReal(&args[6])) : -1.0f;
    c->speedY = argc > 7 ? float(RValue_ToReal(&args[7])) : -1.0f;
    c->borderX = argc > 8 ? float(RValue_ToReal(&args[8])) : 0.0f;
    c->borderY = argc > 9 ? float(RValue_ToReal(&args[9])) : 0.0f;
    // The fields above were written directly, without the dirty mark, so the matrices are made
    // here, after the last field they depend on.
    c->Rebuild();
    RValue_SetReal(&result, c->id);
}

void F_CameraDestroy(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    CAMERA_NAMED("camera_destroy", 1);
    // The pointer must not be used after this call, since the camera it points to has been handed
    // over for destruction.
    CameraManager().DestroyCamera(camera->id);
}

void F_CameraApply(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    CAMERA_NAMED("camera_apply", 1);
    camera->Apply();
}

// Argument 0 is the destination and argument 1 the source. The target and the three scripts are
// not copied, so the destination goes on following its own instance and running its own scripts.
void F_CameraCopyTransforms(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (argc != 2) return Error_Report("camera_copy_transforms() - wrong number of arguments");
    // The destination is looked up and reported first, so with both cameras missing only its
    // message appears if the report returns.
    CCamera* to = CameraManager().GetCamera(RValue_ToInt32(&args[0]));
    if (!to) return Error_Report("camera_copy_transforms() - camera to copy to doesn't exist");
    CCamera* from = CameraManager().GetCamera(RValue_ToInt32(&args[1]));
    if (!from) return Error_Report("camera_copy_transforms() - camera to copy from doesn't exist");
    // Compared after both look-ups, so two different argument values that lead to the same camera
    // count as the same too.
    if (to == from) return Error_Report("camera_copy_transforms() - source and destination cameras are the same");
    to->viewX = from->viewX;
    to->viewY = from->viewY;
    to->viewW = from->viewW;
    to->viewH = from->viewH;
    to->speedX = from->speedX;
    to->speedY = from->speedY;
    to->borderX = from->borderX;
    to->borderY = from->borderY;
    to->angle = from->angle;
    // The matrices are taken over as they stand instead of being rebuilt from the copied
    // rectangle, so one that a script set by hand carries over as well.
    to->SetMatrices(from->view, from->proj);
}

void F_CameraGetActive(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    CCamera* active = CameraManager().GetActiveCamera();
    RValue_SetReal(&result, active ? active->id : -1);
}
void F_CameraGetDefault(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    // The stored id is looked up instead of being returned directly, so an id that no longer names
    // a camera answers -1.
    CCamera* camera = CameraManager().GetCamera(g_DefaultCameraId);
    RValue_SetReal(&result, camera ? camera->id : -1);
}
void F_CameraSetDefault(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc < 1) return;
    // An id without a camera leaves the old default in force, and the result is not written in
    // either case.
    if (CCamera* camera = CameraManager().GetCamera(RValue_ToInt32(&args[0]))) g_DefaultCameraId = camera->id;
}

// The 16 entries of argument 1, or false after the report.
bool MatrixArg(const RValue* value, const char* name, Matrix* out) {
    // The kind is tested first because the array pointer means something only in a value of array
    // kind. An array value with a null pointer gets the same report.
    if (RValue_Kind(value) != KIND_ARRAY || !value->arr) {
        Error_Report("%s() - array invalid (has it been created properly?)", name);
        return false;
    }
    RValueArray* array = value->arr;
    if (RValueArray_Length(array) != 16) {
        Error_Report("%s() - must be 16 entries in array", name);
        return false;
    }
    // The output is written only after both checks have passed, so a false answer leaves it
    // untouched. The index order is the one ReturnMatrix uses.
    for (int32_t i = 0; i < 16; ++i) out->m[i] = float(RValue_ToReal(RValueArray_Item(array, i)));
    return true;
}
void SetMatrix(RValue& result, int argc, RValue* args, const char* name, bool projection) {
    RValue_SetReal(&result, -1);
    if (argc != 2) return Error_Report("%s() - wrong number of arguments", name);
    CCamera* camera = CameraManager().GetCamera(RValue_ToInt32(&args[0]));
    // An unknown camera ends the call quietly, before the array is looked at.
    if (!camera) return;
    Matrix m;
    if (!MatrixArg(&args[1], "camera_set_view_mat", &m)) return;
    // Pending changes to the rectangle go into the matrices first. The matrix that is not being
    // set is then current, and no rebuild is left over to make the matrices from the rectangle
    // again on top of the one given here. After camera_set_view_pos and then camera_set_view_mat,
    // the script's own matrix is the one that stays.
    if (camera->dirty) camera->Rebuild();
    if (projection) camera->SetProjMatrix(m);
    else camera->SetViewMatrix(m);
}
void F_CameraSetViewMat(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    SetMatrix(result, argc, args, "camera_set_view_mat", false);
}
void F_CameraSetProjMat(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    SetMatrix(result, argc, args, "camera_set_proj_mat", true);
}
void ReturnMatrix(RValue& result, const Matrix& m) {
    // The result still holds the -1 that CAMERA_NAMED put there, so it is released before it
    // becomes an array.
    RValue_Free(&result);
    // The array is made inside the result itself, so filling its 16 entries completes the answer
    // and nothing has to be stored afterwards.
    RValueArray* array = FunctionArray_Create(&result, 16, nullptr);
    for (int32_t i = 0; i < 16; ++i) RValue_SetReal(RValueArray_Item(array, i), m.m[i]);
}
void F_CameraGetViewMat(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    CAMERA_NAMED("camera_get_view_mat", 1);
    // The setters for position, size and angle only mark the camera, and the work is done when a
    // matrix is asked for. Setting the position and then the angle before this call costs one
    // rebuild instead of two.
    if (camera->dirty) camera->Rebuild();
    ReturnMatrix(result, camera->view);
}
void F_CameraGetProjMat(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    CAMERA_NAMED("camera_get_proj_mat", 1);
    if (camera->dirty) camera->Rebuild();
    // This is the projection in the device's form, which can differ from camera->proj by a
    // vertical flip.
    ReturnMatrix(result, camera->DeviceProjection());
}

// Makes a setter and getter pair. The name comes without its prefix, so "end_script" reports as
// camera_set_end_script or camera_get_end_script. The slot is the field the getter copies and the
// setter is the method that writes that same field; the two must match. The getter turns the -1 in
// the result into undefined first, so the copy goes into a valid, empty value.
#define CAMERA_SCRIPT(set, get, name, slot, setter)                                         \
    void set(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {         \
        CAMERA_NAMED("camera_set_" name, 2);                                                 \
        camera->setter(&args[1]);                                                            \
    }                                                                                        \
    void get(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {         \
        CAMERA_NAMED("camera_get_" name, 1);                                                 \
        RValue_Free(&result);                                                                \
        RValue_InitUndefined(&result);                                                       \
        RValue_Copy(&result, &camera->slot);                                                 \
    }
CAMERA_SCRIPT(F_CameraSetUpdateScript, F_CameraGetUpdateScript, "update_script", updateScript, SetUpdateScript)
CAMERA_SCRIPT(F_CameraSetBeginScript, F_CameraGetBeginScript, "begin_script", beginScript, SetBeginScript)
CAMERA_SCRIPT(F_CameraSetEndScript, F_CameraGetEndScript, "end_script", endScript, SetEndScript)

CAMERA_PAIR_SETTER(F_CameraSetViewPos, "camera_set_view_pos", viewX, viewY, true)
CAMERA_PAIR_SETTER(F_CameraSetViewSize, "camera_set_view_size", viewW, viewH, true)
CAMERA_PAIR_SETTER(F_CameraSetViewSpeed, "camera_set_view_speed", speedX, speedY, false)
CAMERA_PAIR_SETTER(F_CameraSetViewBorder, "camera_set_view_border", borderX, borderY, false)

void F_CameraSetViewAngle(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    CAMERA_NAMED("camera_set_view_angle", 2);
    camera->angle = float(RValue_ToReal(&args[1]));
    // The angle is part of what the matrices are built from, so they are out of date from here
    // until the next rebuild.
    camera->dirty = true;
}
void F_CameraSetViewTarget(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    CAMERA_NAMED("camera_set_view_target", 2);
    // No dirty mark is needed: the target decides what the camera follows, and the matrices do not
    // contain it.
    camera->target = RValue_ToInt32(&args[1]);
}

// These read the fields that the setters write at once, so unlike the matrix getters they need no
// rebuild first, even on a dirty camera.
CAMERA_GETTER(F_CameraGetViewX, "camera_get_view_x", camera->viewX)
CAMERA_GETTER(F_CameraGetViewY, "camera_get_view_y", camera->viewY)
CAMERA_GETTER(F_CameraGetViewWidth, "camera_get_view_width", camera->viewW)
CAMERA_GETTER(F_CameraGetViewHeight, "camera_get_view_height", camera->viewH)
CAMERA_GETTER(F_CameraGetViewSpeedX, "camera_get_view_speed_x", camera->speedX)
CAMERA_GETTER(F_CameraGetViewSpeedY, "camera_get_view_speed_y", camera->speedY)
CAMERA_GETTER(F_CameraGetViewBorderX, "camera_get_view_border_x", camera->borderX)
CAMERA_GETTER(F_CameraGetViewBorderY, "camera_get_view_border_y", camera->borderY)
CAMERA_GETTER(F_CameraGetViewAngle, "camera_get_view_angle", camera->angle)

void F_CameraGetViewTarget(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    CAMERA_NAMED("camera_get_view_target", 1);
    // A negative target means that nothing is followed and is answered as a plain number, so a
    // script can compare it with -1. Any other target becomes an instance reference.
    if (camera->target < 0) return RValue_SetReal(&result, camera->target);
    // The result holds only the plain number from CAMERA_NAMED, so it can be overwritten without
    // being freed.
    result.kind = KIND_REF;
    result.i64 = Ref_Make(REF_INSTANCE, camera->target);
}

// ---- Views: the current room's view records, as the view_... variables read and write them ----

RoomView* ViewArg(int argc, RValue* args) { return CameraManager_View(argc > 0 ? RValue_ToInt32(&args[0]) : 0); }
// The nearest integer, saturated at the int32 range (NaN: 0).
int32_t Nearest(const RValue* value) {
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    double d = std::nearbyint(RValue_ToReal(value));
    if (!(d == d)) return 0;
    // The limits are tested before the cast because C++ leaves the conversion of an out-of-range
    // double undefined. Both limits are exact as doubles.
    if (d <= -2147483648.0) return INT32_MIN;
    if (d >= 2147483647.0) return INT32_MAX;
    return int32_t(d);
}

// Makes a getter and setter for one whole-number field of a view record. An index outside the
// slots, or no argument at all, reaches view 0. Between rooms there is no record: the getter
// answers -1 and the setter does nothing. Values are rounded, so 639.7 is stored as 640.
#define VIEW_FIELD(get, set, field)                                                             \
    void get(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {            \
        RoomView* view = ViewArg(argc, args);                                                   \
        RValue_SetReal(&result, view ? double(view->field) : -1.0);                             \
    }                                                                                           \
    void set(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {                   \
        RoomView* view = ViewArg(argc, args);                                                   \
        if (view && argc > 1) view->field = Nearest(&args[1]);                                  \
    }
// The camera id is stored as given, without checking here that it names a camera.
VIEW_FIELD(F_ViewGetCamera, F_ViewSetCamera, camera)
VIEW_FIELD(F_ViewGetXport, F_ViewSetXport, portX)
VIEW_FIELD(F_ViewGetYport, F_ViewSetYport, portY)
VIEW_FIELD(F_ViewGetWport, F_ViewSetWport, portW)
VIEW_FIELD(F_ViewGetHport, F_ViewSetHport, portH)

void F_ViewGetVisible(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RoomView* view = ViewArg(argc, args);
    RValue_SetReal(&result, view ? double(view->visible) : -1.0);
}
void F_ViewSetVisible(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RoomView* view = ViewArg(argc, args);
    // The value is rounded before the comparison, so 0.5 becomes 0 and hides the view, while 0.6
    // becomes 1 and shows it. Negative values hide it.
    if (view && argc > 1) view->visible = Nearest(&args[1]) > 0.5;
}
void F_ViewGetSurfaceId(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RoomView* view = ViewArg(argc, args);
    // Between rooms the answer is the plain number -1; with a view it is a surface reference,
    // whatever index is stored.
    if (!view) return RValue_SetReal(&result, -1);
    result.kind = KIND_REF;
    result.i64 = Ref_Make(REF_SURFACE, view->surface);
}
void F_ViewSetSurfaceId(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RoomView* view = ViewArg(argc, args);
    if (!view || argc < 2) return;
    const RValue* v = &args[1];
    // The surface may come as a reference or as a number. Only the index is kept, and the getter
    // packs it into a reference again.
    view->surface = RValue_Kind(v) == KIND_REF ? Ref_Index(v->i64) : Nearest(v);
}

struct Entry {
    const char* name;
    Builtin fn;
    // The count handed over at registration. For camera_create_view it is the four required
    // arguments, although the function reads up to ten.
    int argc;
};
// A built-in defined above becomes known to scripts through its row here, so a new one needs both
// the function and a row.
constexpr Entry kCameraFunctions[] = {
    {"camera_create", F_CameraCreate, 0},
    {"camera_create_view", F_CameraCreateView, 4},
    {"camera_destroy", F_CameraDestroy, 1},
    {"camera_apply", F_CameraApply, 1},
    {"camera_copy_transforms", F_CameraCopyTransforms, 2},
    {"camera_get_active", F_CameraGetActive, 0},
    {"camera_get_default", F_CameraGetDefault, 0},
    {"camera_set_default", F_CameraSetDefault, 1},
    {"camera_set_view_mat", F_CameraSetViewMat, 2},
    {"camera_set_proj_mat", F_CameraSetProjMat, 2},
    {"camera_set_update_script", F_CameraSetUpdateScript, 2},
    {"camera_set_begin_script", F_CameraSetBeginScript, 2},
    {"camera_set_end_script", F_CameraSetEndScript, 2},
    {"camera_set_view_pos", F_CameraSetViewPos, 3},
    {"camera_set_view_size", F_CameraSetViewSize, 3},
    {"camera_set_view_speed", F_CameraSetViewSpeed, 3},
    {"camera_set_view_border", F_CameraSetViewBorder, 3},
    {"camera_set_view_angle", F_CameraSetViewAngle, 2},
    {"camera_set_view_target", F_CameraSetViewTarget, 2},
    {"camera_get_view_mat", F_CameraGetViewMat, 1},
    {"camera_get_proj_mat", F_CameraGetProjMat, 1},
    {"camera_get_update_script", F_CameraGetUpdateScript, 1},
    {"camera_get_begin_script", F_CameraGetBeginScript, 1},
    {"camera_get_end_script", F_CameraGetEndScript, 1},
    {"camera_get_view_x", F_CameraGetViewX, 1},
    {"camera_get_view_y", F_CameraGetViewY, 1},
    {"camera_get_view_width", F_CameraGetViewWidth, 1},
    {"camera_get_view_height", F_CameraGetViewHeight, 1},
    {"camera_get_view_speed_x", F_CameraGetViewSpeedX, 1},
    {"camera_get_view_speed_y", F_CameraGetViewSpeedY, 1},
    {"camera_get_view_border_x", F_CameraGetViewBorderX, 1},
    {"camera_get_view_border_y", F_CameraGetViewBorderY, 1},
    {"camera_get_view_angle", F_CameraGetViewAngle, 1},
    {"camera_get_view_target", F_CameraGetViewTarget, 1},
    {"view_get_camera", F_ViewGetCamera, 1},
    {"view_get_visible", F_ViewGetVisible, 1},
    {"view_get_xport", F_ViewGetXport, 1},
    {"view_get_yport", F_ViewGetYport, 1},
    {"view_get_wport", F_ViewGetWport, 1},
    {"view_get_hport", F_ViewGetHport, 1},
    {"view_get_surface_id", F_ViewGetSurfaceId, 1},
    {"view_set_camera", F_ViewSetCamera, 2},
    {"view_set_visible", F_ViewSetVisible, 2},
    {"view_set_xport", F_ViewSetXport, 2},
    {"view_set_yport", F_ViewSetYport, 2},
    {"view_set_wport", F_ViewSetWport, 2},
    {"view_set_hport", F_ViewSetHport, 2},
    {"view_set_surface_id", F_ViewSetSurfaceId, 2},
};

}  // namespace

// The one function here with external linkage; the rest sits in the unnamed namespace and is
// reached through the pointers registered in this loop.
void InitFunctions_Camera() {
    for (const Entry& e : kCameraFunctions) Function_Add(e.name, e.fn, e.argc, true);
}
