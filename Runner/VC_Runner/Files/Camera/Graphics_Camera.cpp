/*
 * Owns the cameras in a table indexed by id and turns their rectangle, angle and scripts into view
 * and projection matrices. Matrix changes go through SetViewMatrix or SetMatrices, which keep the
 * product, the inverses and the 2D flag in step, and Apply then publishes the result to the shared
 * view area and the graphics layer. Update runs a camera's script or moves it after its target,
 * but applies nothing itself. The current room's views name their cameras by id, and RoomStart,
 * RoomEnd and DestroyCamera keep the resolved pointers in viewCameras current. Surface targets
 * enter through the view area calls, where 2D results are cached by rectangle.
 */
#include <cmath>
#include <cstring>

#include "Code_Error.h"
#include "Code_GC.h"
#include "Code_Method.h"
#include "Graphics_Support.h"
#include "Graphics_Surface.h"
#include "Graphics_View.h"
#include "Graphics_ViewCamera.h"
#include "IBuffer.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "RecentResults.h"
#include "Room_Class.h"
#include "Script_Main.h"

// Stays -1 until Camera_CreateDefault runs. This camera fills view slot 0 and is the first choice
// of Camera_SetViewArea.
int32_t g_DefaultCameraId = -1;
int32_t g_ViewCurrent = 0;
// Null until the first call of CameraManager(), which sets it while making the manager.
CCameraManager* g_CameraManagerMade = nullptr;
// Set by RoomStart and cleared by RoomEnd and CameraManager_ForgetRoom; it is not owned here, and
// null means that no room limits the views.
CRoom* g_CameraRoom = nullptr;

namespace {

constexpr float kDegToRadF = 0.017453292f;
constexpr float kFar = 32000.0f;
// Words of one saved camera after its presence word: 1 id, 6 x 16 matrix values, 9 floats and 6
// integers make 112. Serialise and Deserialise both depend on this order.
constexpr int32_t kCameraBlockWords = 112;  // 448 bytes

// What was applied last. Apply fills it from the camera, and StoreAreaAsked may then replace the
// rectangle.
CameraViewArea s_viewArea;
// Stamps the cached views on use, so that the one unused for longest can be found.
int64_t s_frameCount = 0;

Matrix Identity() {
    Matrix m;
    Matrix_Identity(m);
    return m;
}
// The last few inverses made, by the bits of the matrix inverted: surface targets set and reset
// put the same cameras back again and again, and an inverse depends on those bits alone.
Matrix Inverse(const Matrix& m) {
    static RecentResults<Matrix, Matrix, 8> made;
    if (const Matrix* kept = made.Find(m)) return *kept;
    Matrix inverse = m;
    if (!Matrix_Invert(inverse)) Matrix_Identity(inverse);  // a singular matrix has no inverse to keep
    made.Keep(m, inverse);
    return inverse;
}

// Looks along z from eyeZ at the plane z = 0. The turn lies in the up vector alone: angle 0 gives
// (0, 1, 0) and angle 90 gives (-1, 0, 0). The products made here still use the old projection, so
// the builders set the projection afterwards.
void BuildView(CCamera* camera, float cx, float cy, float eyeZ) {
    float a = -camera->angle * kDegToRadF;
    const float eye[3] = {cx, cy, eyeZ};
    const float at[3] = {cx, cy, 0.0f};
    const float up[3] = {std::sin(a), std::cos(a), 0.0f};
    Matrix view;
    Matrix_BuildLookAt(view, eye, at, up);
    camera->SetViewMatrix(view);
}

// Numbers pass whatever script they name, and an object passes only as a method; other kinds, such
// as strings, do not.
bool IsScriptKind(const RValue* value) {
    switch (RValue_Kind(value)) {
        case KIND_NUMBER:
        case KIND_INT32:
        case KIND_INT64:
        case KIND_BOOL: return true;
        case KIND_OBJECT: return value->obj && QBObjectBase_IsMethod(value->obj);
        default: return false;
    }
}

// The follow step on one axis.
float Follow(float view, float size, float border, float speed, float target, float roomSize, bool haveRoom) {
    // The view moves only when the target comes nearer to an edge than the border. With view 0,
    // size 100, border 20 and target 90, 90 + 20 passes 100, so the view goes to 10. Borders that
    // meet in the middle (2 x 50 >= 100) leave no free zone, and the target is centred.
    float next;
    if (2.0f * border >= size) next = target - size / 2.0f;
    else if (view > target - border) next = target - border;
    else if (target + border > view + size) next = target + border - size;
    else next = view;
    // The left limit comes first and the right limit has the last word: a view of 100 in a room of
    // 80 ends at -20.
    next = std::fmax(0.0f, next);
    if (haveRoom && next + size > roomSize) next = roomSize - size;
    // A negative speed sets no limit and 0 holds the view still. From view 0 towards 10, speed 4
    // stops at 4. As this follows the room limits, a view outside the room also returns at this
    // speed.
    if (speed >= 0) {
        if (view > next && view - next > speed) next = view - speed;
        if (next > view && next - view > speed) next = view + speed;
    }
    return next;
}

// Numbers from 100000 up name one instance, lower ones an object, of which the first active
// instance in its list is followed. Destroyed, deactivated or soon to be destroyed instances count
// as none.
CInstance* FollowTarget(int32_t target) {
    constexpr uint32_t kInactive = INSTANCE_DESTROYED | INSTANCE_DEACTIVATED | INSTANCE_DESTROY_PENDING;
    if (target >= 100000) {
        CInstance* instance = Instance_Find(target);
        return instance && !(instance->m_instFlags & kInactive) ? instance : nullptr;
    }
    CObject* object = Object_Find(target);
    if (!object) return nullptr;
    for (InstanceList::Node* n = object->m_instances.First(); n; n = n->next)
        if (n->item && !(n->item->m_instFlags & kInactive)) return n->item;
    return nullptr;
}

void WriteS32(IBuffer* b, int32_t v) {
    RValue r;
    RValue_InitReal(&r, v);
    b->Write(BUFFER_S32, &r);
}
void WriteF32(IBuffer* b, float v) {
    RValue r;
    RValue_InitReal(&r, v);
    b->Write(BUFFER_F32, &r);
}
// A method has no number that could be saved, so it is written as -1, which reads back as no
// script.
int32_t ScriptWord(const RValue* v) { return RValue_Kind(v) == KIND_OBJECT ? -1 : RValue_ToInt32(v); }

// A read of one 4-byte word that fails at the buffer's end instead of reading -3.
bool ReadWord(IBuffer* b, int32_t type, double* out) {
    RValue r;
    RValue_InitUndefined(&r);
    bool ok = b->Read(type, &r) == BUFFER_OK;
    if (ok) *out = RValue_ToReal(&r);
    RValue_Free(&r);
    return ok;
}

// The key is the rectangle and angle, the rest is what Build2D makes of them. A stamp of -1 marks
// an empty entry.
struct CachedCamera {
    int64_t stamp = -1;
    float x = 0, y = 0, w = 0, h = 0, angle = 0;
    Matrix proj, view, viewProj, invProj, invView, invViewProj;
};
// Shared by all cameras: the 2D matrices depend on the rectangle and angle alone, not on whose
// they are.
CachedCamera s_viewCache[16];

}  // namespace

// ---- The proxy ------------------------------------------------------------------------------

Camera_GCProxy::Camera_GCProxy(CCamera* camera) : m_camera(camera) {
    // As a collector root the proxy is reached on its own, and through it the script values of the
    // camera, which is itself no collector object.
    m_kind = OBJECT_KIND_CONTAINER;
    Register();
    GCRoots_Add(this);
}
Camera_GCProxy::~Camera_GCProxy() = default;
bool Camera_GCProxy::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QBObjectBase::Mark(bitmap, bitCount)) return false;
    // Null after Detach: the proxy can outlive its camera and then has nothing to mark.
    if (m_camera) {
        RValue_GCMark(&m_camera->beginScript);
        RValue_GCMark(&m_camera->endScript);
        RValue_GCMark(&m_camera->updateScript);
    }
    return true;
}
// The proxy is not deleted here. It loses its camera and its place among the roots, so marking can
// no longer reach freed script values.
void Camera_GCProxy::Detach() {
    m_camera = nullptr;
    GCRoots_Remove(this);
}

// ---- Cameras ----------------------------------------------------------------------------------

CCamera::CCamera()
    : proj(Identity()), view(Identity()), viewProj(Identity()), invProj(Identity()), invView(Identity()),
      invViewProj(Identity()) {
    // -1 stands for no script; RunScript skips it.
    RValue_InitReal(&beginScript, -1);
    RValue_InitReal(&endScript, -1);
    RValue_InitReal(&updateScript, -1);
}

CCamera::~CCamera() {
    // Detached before the scripts are freed, since the proxy's Mark reads them through the camera.
    if (proxy) proxy->Detach();
    proxy = nullptr;
    RValue_Free(&beginScript);
    RValue_Free(&endScript);
    RValue_Free(&updateScript);
}

// Reads the stored projection for the product and the flag, so a new projection has to be in place
// before this call.
void CCamera::SetViewMatrix(const Matrix& matrix) {
    view = matrix;
    invView = Inverse(view);
    Matrix_Multiply(viewProj, view, proj);
    invViewProj = Inverse(viewProj);
    const float* p = proj.m;
    const float* v = view.m;
    // 2D means a projection without perspective or mixing of axes, and a view in which x and y do
    // not change the depth. A turn about z passes this test.
    is2D = p[1] == 0 && p[2] == 0 && p[4] == 0 && p[6] == 0 && p[8] == 0 && p[9] == 0 && p[11] == 0 && v[2] == 0 &&
           v[6] == 0;
}

void CCamera::SetProjMatrix(const Matrix& matrix) { SetMatrices(view, matrix); }

// The rectangle, the angle and the dirty flag are left alone. A camera still dirty would lose
// these matrices at its next Apply, which rebuilds them from the rectangle.
void CCamera::SetMatrices(const Matrix& viewMatrix, const Matrix& projMatrix) {
    proj = projMatrix;
    invProj = Inverse(proj);
    SetViewMatrix(viewMatrix);  // the product, its inverse and the flag follow
}

// The eye stands 16000 before the plane z = 0 and the range is 32000 deep, so depths from -16000
// to 16000 are in view.
void CCamera::Build2D(float cx, float cy) {
    BuildView(this, cx, cy, -16000.0f);
    Matrix p;
    Matrix_BuildOrthographic(p, viewW, viewH, 0.0f, kFar);
    SetProjMatrix(p);
    dirty = false;
}

// The eye stands viewW away and the frustum is 1 wide at distance 1, so the plane z = 0 shows the
// rectangle at its own size: 640 x 360 gives a height of -0.5625 at distance 1, and -360 at 640.
// The minus turns y over.
void CCamera::BuildPerspective(float cx, float cy) {
    BuildView(this, cx, cy, -viewW);
    Matrix p;
    Matrix_BuildPerspective(p, 1.0f, -(viewH / viewW), 1.0f, kFar);
    SetProjMatrix(p);
    dirty = false;
}

void CCamera::Rebuild() {
    float cx = viewX + viewW / 2.0f, cy = viewY + viewH / 2.0f;
    // Element 11 carries depth into the perspective divide. Zero means an orthographic projection,
    // so a rebuild keeps the kind the camera had; a new camera, with its identity matrix, becomes
    // 2D.
    if (proj.m[11] == 0.0f) Build2D(cx, cy);
    else BuildPerspective(cx, cy);
}

// Negates the column that yields clip-space y, on a copy: the stored projection and its products
// stay unflipped.
Matrix CCamera::DeviceProjection() const {
    Matrix flipped = proj;
    for (int row = 0; row < 4; ++row) flipped.m[row * 4 + 1] = -flipped.m[row * 4 + 1];
    return flipped;
}

void CCamera::Apply() {
    // Has to come first, as everything below copies the matrices out.
    if (dirty) Rebuild();
    s_viewArea.view = view;
    s_viewArea.proj = proj;
    s_viewArea.invView = invView;
    s_viewArea.invViewProj = invViewProj;
    s_viewArea.x = viewX;
    s_viewArea.y = viewY;
    s_viewArea.w = viewW;
    s_viewArea.h = viewH;
    s_viewArea.angle = angle;
    CRoom* room = g_CameraRoom;
    // The view area is worked out from the unflipped projection; only the matrices set below get
    // the device's version. Without a room its size is passed as 0.
    Graphics_UpdateViewArea(view, proj, &invView, &invViewProj, room ? float(room->width) : 0.0f,
                            room ? float(room->height) : 0.0f);
    const Matrix projection = DeviceProjection();
    Graphics_SetMatrices(nullptr, &view, &projection);  // one pass over the products for both
}

// The answer tells whether a script is set, and Update follows the target only when none is.
// During the call the current event object holds the camera's id, and the former value is put back
// afterwards, so nested runs work.
bool CCamera::RunScript(const RValue* value) {
    int32_t saved = g_CurrentEventObject;
    g_CurrentEventObject = id;
    bool ran = false;
    CInstance* self = CameraManager().scriptInstance;
    RValue result;
    RValue_InitUndefined(&result);
    if (RValue_Kind(value) == KIND_OBJECT) {
        // Only a method can be called; another object was reported when it was stored.
        if (value->obj && QBObjectBase_IsMethod(value->obj)) {
            RValue method;
            RValue_InitUndefined(&method);
            RValue_Copy(&method, value);  // the script may replace the stored value while it runs
            Method_Call(self, self, &result, 0, &method, nullptr);
            RValue_Free(&method);
            ran = true;
        }
    } else {
        int32_t index = RValue_ToInt32(value);
        if (index != -1) {
            ScriptArgs none{0, nullptr};
            // Without a script instance, which RoomStart makes, the script is not performed, yet
            // it still counts as run.
            if (self) Script_Perform(index, self, self, 0, &result, &none);
            ran = true;
        }
    }
    RValue_Free(&result);
    g_CurrentEventObject = saved;
    return ran;
}

bool Script_CheckReference(const RValue* value, const char* builtin) {
    if (IsScriptKind(value)) return true;
    Error_Report("%s :: invalid script reference", builtin);
    return false;
}

void CCamera::SetScript(RValue* slot, const RValue* value, const char* builtin) {
    // A bad reference is only reported. The value is stored all the same, and RunScript passes
    // over objects that are no methods.
    Script_CheckReference(value, builtin);
    // Made with the first object stored and kept until the camera goes, so cameras with plain
    // script numbers cost the collector nothing.
    if (RValue_Kind(value) == KIND_OBJECT && !proxy) proxy = new Camera_GCProxy(this);
    // The proxy is the owner while the copy is made, and the pop below has to match this push.
    if (proxy) GC_PushOwnerStack(proxy);
    RValue copy;
    RValue_InitUndefined(&copy);
    RValue_Copy(&copy, value);  // value may be the slot itself
    RValue_Free(slot);
    *slot = copy;
    if (proxy) GC_PopOwnerStackOne();
}

// Takes over what is seen, not how the camera behaves: id, speeds, borders, target, scripts and
// the dirty flag stay its own.
void CCamera::CopyTransforms(const CCamera* other) {
    proj = other->proj;
    view = other->view;
    viewProj = other->viewProj;
    invProj = other->invProj;
    invView = other->invView;
    invViewProj = other->invViewProj;
    viewX = other->viewX;
    viewY = other->viewY;
    viewW = other->viewW;
    viewH = other->viewH;
    angle = other->angle;
    is2D = other->is2D;
}

float Camera_Follow(float view, float size, float border, float speed, float target, float roomSize, bool haveRoom) {
    return Follow(view, size, border, speed, target, roomSize, haveRoom);
}
CInstance* Camera_FollowTarget(int32_t target) { return FollowTarget(target); }

void CCamera::Update() {
    // A script replaces following altogether; the target counts only when no script is set.
    if (!RunScript(&updateScript) && target >= 0) {
        if (CInstance* instance = FollowTarget(target)) {
            float halfW = viewW / 2.0f, halfH = viewH / 2.0f;
            if (instance->m_instFlags & INSTANCE_BBOX_DIRTY) Instance_Services().computeBBox(instance);
            // Whole positions keep the view from shifting by fractions of a unit while the target
            // moves.
            float tx = std::floor(instance->m_x), ty = std::floor(instance->m_y);
            CRoom* room = g_CameraRoom;
            viewX = Follow(viewX, viewW, borderX, speedX, tx, room ? float(room->width) : 0.0f, room != nullptr);
            viewY = Follow(viewY, viewH, borderY, speedY, ty, room ? float(room->height) : 0.0f, room != nullptr);
            float cx = viewX + halfW, cy = viewY + halfH;
            if (proj.m[11] == 0.0f) Build2D(cx, cy);
            else BuildPerspective(cx, cy);
        }
    }
    // Catches changes that left the matrices stale, such as those of the script. After a follow
    // step the flag is already clear, so nothing is built twice.
    if (dirty) Rebuild();
}

// ---- The manager ------------------------------------------------------------------------------

// Never destroyed: cameras may hold collector objects, which outlive no static teardown order.
CCameraManager& CameraManager() {
    static CCameraManager* const manager = g_CameraManagerMade = new CCameraManager();
    return *manager;
}

CCamera* CCameraManager::CreateCamera() {
    auto* camera = new CCamera();
    AddCamera(camera, -1);
    return camera;
}

// The table owns the camera from here on, and its id becomes its slot. A negative slot asks for
// the first free one, and a full table doubles, giving the first slot of the new half.
void CCameraManager::AddCamera(CCamera* camera, int32_t slot) {
    int32_t capacity = Capacity();
    if (slot < 0) {
        slot = -1;
        for (int32_t i = firstSearched < 0 ? 0 : firstSearched; i < capacity; ++i)
            if (!table[size_t(i)]) {
                slot = i;
                break;
            }
        if (slot < 0) {
            table.resize(size_t(capacity) * 2, nullptr);
            slot = capacity;
        }
    } else {
        // Doubles when that is enough, else goes 16 past the slot: at capacity 32, slot 40 gives
        // 64 and slot 100 gives 116. A camera already in the slot is destroyed.
        if (slot >= capacity) table.resize(size_t(slot < capacity * 2 ? capacity * 2 : slot + 16), nullptr);
        if (table[size_t(slot)]) DestroyCamera(slot);
    }
    table[size_t(slot)] = camera;
    camera->id = slot;
    lastFound = slot;
}

// Tries the camera found last, then the view cameras, and the table only after both.
CCamera* CCameraManager::GetCamera(int32_t id) {
    if (CCamera* camera = CameraManager_LastFound(*this, id)) return camera;
    for (CCamera* camera : viewCameras)
        if (camera && camera->id == id) return camera;
    const int32_t slot = FindIndex(id);
    return slot < 0 ? nullptr : table[size_t(slot)];
}

int32_t CCameraManager::FindIndex(int32_t id) {
    // A camera lies in the slot of its id (AddCamera gives it that id): no walk of the table,
    // which holds a camera for every view of every room.
    if (uint32_t(id) >= uint32_t(Capacity()) || !table[size_t(id)] || table[size_t(id)]->id != id) return -1;
    // Remembered only on success, so a failed search keeps the earlier hit.
    lastFound = id;
    return id;
}

// An id without a camera leaves no camera active.
void CCameraManager::SetActiveCamera(int32_t id) { active = GetCamera(id); }

// Made on first need and separate from the camera of g_DefaultCameraId. When it is destroyed, the
// next call makes another.
CCamera* CCameraManager::GetDefaultCamera() {
    if (!spare) spare = CreateCamera();
    return spare;
}

void CCameraManager::DestroyCamera(int32_t id) {
    if (id == -1) return;
    int32_t slot = FindIndex(id);
    if (slot < 0) return;
    CCamera* camera = table[size_t(slot)];
    // Each pointer the manager holds to the camera is dropped before the delete.
    if (active == camera) active = nullptr;
    if (spare == camera) spare = nullptr;
    // The view slots never keep a destroyed camera, also while no room is current.
    for (CCamera*& held : viewCameras)
        if (held == camera) held = nullptr;
    // A target taken off later must not put another camera of its id back.
    Surface_StackForgetCamera(id);
    delete camera;  // the proxy is detached and the scripts released
    // Emptied before the refresh below, because FindIndex reads the id of whatever camera the slot
    // holds.
    table[size_t(slot)] = nullptr;
    if (lastFound == slot) lastFound = -1;
    RefreshViewCameras();
}

void CCameraManager::RefreshViewCameras() {
    CRoom* room = g_CameraRoom;
    if (!room) return;
    // Searches the table alone: GetCamera would look through the very slots being refilled here.
    auto byId = [this](int32_t id) -> CCamera* {
        if (id == -1) return nullptr;
        int32_t slot = FindIndex(id);
        return slot < 0 ? nullptr : table[size_t(slot)];
    };
    // Slot 0 is the default camera and room view i lies in slot i + 1. An id without a camera
    // gives null.
    viewCameras[0] = byId(g_DefaultCameraId);
    for (int32_t i = 0; i < ROOM_SLOT_COUNT; ++i) viewCameras[i + 1] = byId(room->views[i].camera);
}

CCamera* CCameraManager::CreateFromRoomView(const RoomView& v) {
    CCamera* camera = CreateCamera();
    camera->viewX = v.viewX;
    camera->viewY = v.viewY;
    camera->viewW = v.viewW;
    camera->viewH = v.viewH;
    camera->speedX = float(v.speedH);
    camera->speedY = float(v.speedV);
    camera->borderX = float(v.borderH);
    camera->borderY = float(v.borderV);
    camera->target = v.object;
    camera->Build2D(camera->viewX + camera->viewW / 2.0f, camera->viewY + camera->viewH / 2.0f);
    return camera;
}

CCamera* CCameraManager::CloneCamera(int32_t id) {
    CCamera* source = GetCamera(id);
    if (!source) return nullptr;
    // This may resize the table, but source stays valid, as the table holds pointers and not the
    // cameras themselves.
    CCamera* camera = CreateCamera();
    camera->viewX = source->viewX;
    camera->viewY = source->viewY;
    camera->viewW = source->viewW;
    camera->viewH = source->viewH;
    camera->speedX = source->speedX;
    camera->speedY = source->speedY;
    camera->borderX = source->borderX;
    camera->borderY = source->borderY;
    camera->angle = source->angle;
    camera->target = source->target;
    // Through the setters, so that a method is held for the collector on the copy's own behalf
    // too.
    camera->SetBeginScript(&source->beginScript);
    camera->SetEndScript(&source->endScript);
    camera->SetUpdateScript(&source->updateScript);
    // The matrices are taken as they are instead of rebuilt, so ones set by hand survive in the
    // copy.
    camera->SetMatrices(source->view, source->proj);
    // Lets RoomEnd destroy the copy, unless the keep flag taken from the source prevents it.
    camera->madeForRoom = true;
    camera->keep = source->keep;
    return camera;
}

void CCameraManager::RoomStart(CRoom* room) {
    g_CameraRoom = room;
    if (!scriptInstance) {
        // Of no object: it may outlive the object table at shutdown, when the collector frees it.
        scriptInstance = new CInstance(0.0f, 0.0f, 0, -1, false);
        // A root, because the manager's plain pointer would not keep the instance alive for the
        // collector.
        GCRoots_Add(scriptInstance);
    }
    RefreshViewCameras();
}

void CCameraManager::RoomEnd() {
    for (CInstance** held : {&scriptInstance, &layerScriptInstance}) {
        if (!*held) continue;
        // Taken from the roots first. With the collector on the instance is released to it,
        // otherwise it is deleted at once.
        GCRoots_Remove(*held);
        if (GC_IsEnabled()) Instance_Release(*held);
        else Instance_Delete(*held);
        *held = nullptr;
    }
    for (int32_t i = firstSearched < 0 ? 0 : firstSearched; i < Capacity(); ++i) {
        CCamera* camera = table[size_t(i)];
        if (camera && camera->madeForRoom && !camera->keep) DestroyCamera(camera->id);
    }
    // Has to follow the loop: the room is still current there, so each DestroyCamera fills these
    // slots again.
    for (CCamera*& held : viewCameras) held = nullptr;
    g_CameraRoom = nullptr;
}

// Deletes the cameras directly, without the surface stack or the view refresh being involved. The
// table keeps its size, with its slots empty.
void CCameraManager::Clear() {
    for (CCamera*& camera : table) {
        delete camera;
        camera = nullptr;
    }
    for (CCamera*& held : viewCameras) held = nullptr;
    active = nullptr;
    scriptInstance = nullptr;  // forgotten, not destroyed
    layerScriptInstance = nullptr;
    spare = nullptr;
    lastFound = -1;
}

// Writes the slot count, then for each slot a 0, or a 1 and the 112 words of its camera. A table
// of 32 slots with 2 cameras takes 1 + 32 + 224 = 257 words, or 1028 bytes.
void CCameraManager::Serialise(IBuffer* b) const {
    WriteS32(b, Capacity());
    for (const CCamera* c : table) {
        WriteS32(b, c ? 1 : 0);
        if (!c) continue;
        WriteS32(b, c->id);
        for (const Matrix* m : {&c->proj, &c->view, &c->viewProj, &c->invProj, &c->invView, &c->invViewProj})
            for (float f : m->m) WriteF32(b, f);
        // The same order as the fields array in Deserialise; a change here has to be made there
        // too.
        for (float f : {c->viewX, c->viewY, c->viewW, c->viewH, c->speedX, c->speedY, c->borderX, c->borderY, c->angle})
            WriteF32(b, f);
        WriteS32(b, c->target);
        WriteS32(b, ScriptWord(&c->beginScript));
        WriteS32(b, ScriptWord(&c->endScript));
        WriteS32(b, ScriptWord(&c->updateScript));
        WriteS32(b, c->is2D ? 1 : 0);
        WriteS32(b, c->dirty ? 1 : 0);
    }
}

bool CCameraManager::Deserialise(IBuffer* b) {
    int32_t start = b->m_position;
    std::vector<CCamera*> staged;
    // The staged cameras are not in the table yet, so they are deleted here. The position returns
    // to the start and the live cameras are untouched.
    auto fail = [&] {
        for (CCamera* c : staged) delete c;
        b->Seek(BUFFER_SEEK_START, start);
        return false;
    };
    double word;
    if (!ReadWord(b, BUFFER_S32, &word)) return fail();
    int32_t count = int32_t(word);
    // Every entry takes at least one word: a count the buffer cannot hold is corrupt.
    if (count < 0 || int64_t(count) * 4 > int64_t(b->m_size) - b->m_position) return fail();
    // Marks the ids already read, so a repeated one is refused.
    std::vector<bool> taken(size_t(count), false);
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadWord(b, BUFFER_S32, &word)) return fail();
        if (word == 0) continue;
        if (word != 1) return fail();
        double words[kCameraBlockWords];
        for (int32_t k = 0; k < kCameraBlockWords; ++k) {
            // Word 0 and words 106 to 111 are integers; 1 to 105, the matrices and the float
            // fields, are floats.
            int32_t type = k == 0 || k >= 106 ? BUFFER_S32 : BUFFER_F32;
            if (!ReadWord(b, type, &words[k])) return fail();
        }
        int32_t id = int32_t(words[0]);
        // Unique ids below the slot count mean that no staged camera can displace another when
        // they are added.
        if (id < 0 || id >= count || taken[size_t(id)]) return fail();
        taken[size_t(id)] = true;
        auto* c = new CCamera();
        staged.push_back(c);
        c->id = id;
        Matrix* matrices[6] = {&c->proj, &c->view, &c->viewProj, &c->invProj, &c->invView, &c->invViewProj};
        // Six runs of 16 from word 1 on: the last, invViewProj, covers words 81 to 96, and the
        // float fields start at 97.
        for (int32_t m = 0; m < 6; ++m)
            for (int32_t e = 0; e < 16; ++e) matrices[m]->m[e] = float(words[1 + m * 16 + e]);
        float* fields[9] = {&c->viewX, &c->viewY, &c->viewW, &c->viewH, &c->speedX, &c->speedY, &c->borderX, &c->borderY, &c->angle};
        for (int32_t f = 0; f < 9; ++f) *fields[f] = float(words[97 + f]);
        c->target = int32_t(words[106]);
        RValue_SetReal(&c->beginScript, int32_t(words[107]));
        RValue_SetReal(&c->endScript, int32_t(words[108]));
        RValue_SetReal(&c->updateScript, int32_t(words[109]));
        c->is2D = words[110] != 0;
        c->dirty = words[111] != 0;
    }
    // Read whole: now the live table is replaced.
    for (int32_t i = 0; i < Capacity(); ++i)
        if (table[size_t(i)]) DestroyCamera(table[size_t(i)]->id);
    // Added at their saved ids, so ids held elsewhere still name the same cameras; the table grows
    // where needed.
    for (CCamera* c : staged) AddCamera(c, c->id);
    return true;
}

// ---- View areas -------------------------------------------------------------------------------

const CameraViewArea& Camera_CurrentViewArea() { return s_viewArea; }
void Camera_SetFrameCount(int64_t frame) { s_frameCount = frame; }

int32_t Camera_CreateDefault() {
    g_DefaultCameraId = CameraManager().CreateCamera()->id;
    return g_DefaultCameraId;
}

namespace {
// The tolerance applies to each value by itself. A hit within it can differ slightly from what was
// asked, and its own stored rectangle is what the camera receives.
CachedCamera* FindCached(float x, float y, float w, float h, float angle) {
    constexpr float kEpsilon = 0.00001f;
    for (CachedCamera& c : s_viewCache)
        if (c.stamp != -1 && std::fabs(c.h - h) <= kEpsilon && std::fabs(c.w - w) <= kEpsilon &&
            std::fabs(c.x - x) <= kEpsilon && std::fabs(c.y - y) <= kEpsilon && std::fabs(c.angle - angle) <= kEpsilon)
            return &c;
    return nullptr;
}
}  // namespace

// Only asks: the stamp is not renewed, so this does not keep an entry from being replaced.
bool Camera_ViewCacheHolds(float x, float y, float w, float h, float angle) { return FindCached(x, y, w, h, angle); }

namespace {
// The camera made to show the rectangle, nothing of it applied yet: perspective matrices built,
// or the 2D ones taken from the cache (or built and cached). Answers whether it is perspective,
// when the applied area is the rectangle asked for rather than the whole room.
bool MakeViewArea(float x, float y, float w, float h, float angle, CCamera* camera) {
    // The camera's own rectangle and angle stay as they were on this path; only the matrices
    // change.
    if (!camera->is2D) {
        const float eye[3] = {x + w / 2, y + h / 2, -w};
        const float at[3] = {x + w / 2, y + h / 2, 0};
        float a = -angle * kDegToRadF;
        const float up[3] = {std::sin(a), std::cos(a), 0};
        Matrix v, p;
        Matrix_BuildLookAt(v, eye, at, up);
        Matrix_BuildPerspective(p, 1.0f, -(h / w), 1.0f, kFar);
        camera->SetMatrices(v, p);
        return true;
    }
    if (CachedCamera* hit = FindCached(x, y, w, h, angle)) {
        // Renewed on each hit, so views in regular use stay in the cache.
        hit->stamp = s_frameCount;
        camera->proj = hit->proj;
        camera->view = hit->view;
        camera->viewProj = hit->viewProj;
        camera->invProj = hit->invProj;
        camera->invView = hit->invView;
        camera->invViewProj = hit->invViewProj;
        camera->viewX = hit->x;
        camera->viewY = hit->y;
        camera->viewW = hit->w;
        camera->viewH = hit->h;
        camera->angle = hit->angle;
        return false;
    }
    camera->viewX = x;
    camera->viewY = y;
    camera->viewW = w;
    camera->viewH = h;
    camera->angle = angle;
    camera->Build2D(x + w / 2, y + h / 2);
    // An empty entry is used first. Otherwise the smallest stamp goes: of 7, 5 and 9, the entry
    // with 5 is replaced.
    CachedCamera* slot = nullptr;
    for (CachedCamera& c : s_viewCache)
        if (c.stamp == -1) {
            slot = &c;
            break;
        }
    if (!slot) {
        slot = &s_viewCache[0];
        for (CachedCamera& c : s_viewCache)
            if (c.stamp < slot->stamp) slot = &c;
    }
    *slot = CachedCamera{s_frameCount, x, y, w, h, angle, camera->proj, camera->view, camera->viewProj,
                         camera->invProj, camera->invView, camera->invViewProj};
    return false;
}

void StoreAreaAsked(float x, float y, float w, float h, float angle) {
    s_viewArea.x = x;
    s_viewArea.y = y;
    s_viewArea.w = w;
    s_viewArea.h = h;
    s_viewArea.angle = angle;
}
}  // namespace

void Camera_SetupViewArea(float x, float y, float w, float h, float angle, CCamera* camera) {
    const bool perspective = MakeViewArea(x, y, w, h, angle, camera);
    camera->Apply();
    if (perspective) Graphics_StoreViewArea(x, y, w, h, angle);  // the rectangle asked for, not the whole room
    // Comes after Apply, which has just stored the camera's own rectangle; for a perspective
    // camera that is not the one asked for.
    StoreAreaAsked(x, y, w, h, angle);
}

void Camera_SetupViewAreaWith(float x, float y, float w, float h, float angle, CCamera* camera, const Matrix& view,
                              const Matrix& proj) {
    // What the rectangle's own application would leave, the matrices and view area, the second
    // one replaces whole: only the camera's dirt is left of it.
    MakeViewArea(x, y, w, h, angle, camera);
    // Clears the flag before the given matrices go in. Otherwise Apply would rebuild from the
    // rectangle and overwrite them.
    if (camera->dirty) camera->Rebuild();
    camera->SetMatrices(view, proj);
    camera->Apply();
}

void Camera_SetViewArea(float x, float y, float w, float h, float angle) {
    CCameraManager& m = CameraManager();
    CCamera* camera = m.GetCamera(g_DefaultCameraId);
    // The default camera can have been destroyed or not made yet; the spare one then takes its
    // part.
    if (!camera) camera = m.GetDefaultCamera();
    Camera_SetupViewArea(x, y, w, h, angle, camera);
    m.active = camera;
}

// ---- The frame loop's calls -------------------------------------------------------------------

void CameraManager_Create() {
    CameraManager().Clear();
    // The stamp alone empties an entry, as the search skips -1 whatever else the entry holds.
    for (CachedCamera& c : s_viewCache) c.stamp = -1;
    Camera_CreateDefault();
}
void CameraManager_InstallRoomServices() {
    // The rooms read give their views cameras. Those live for the whole run: new cameras are
    // looked for past the last of them, and room ends never destroy them.
    RoomCameraServices& rooms = Room_CameraServices();
    rooms.fromView = [](const RoomView& view) {
        CCameraManager& m = CameraManager();
        int32_t id = m.CreateFromRoomView(view)->id;
        m.firstSearched = id;
        return id;
    };
    rooms.clone = [](int32_t id) {
        CCamera* copy = CameraManager().CloneCamera(id);
        return copy ? copy->id : -1;
    };
}
// Spares a camera made for a room from RoomEnd; an unknown id is ignored.
void CameraManager_KeepCamera(int32_t id, bool keep) {
    if (CCamera* camera = CameraManager().GetCamera(id)) camera->keep = keep;
}
// A whole room end: besides destroying cameras it drops the script instances and leaves no room
// current.
void CameraManager_DropUnkept() { CameraManager().RoomEnd(); }
void CameraManager_RoomStart(CRoom* room) { CameraManager().RoomStart(room); }
CRoom* CameraManager_Room() { return g_CameraRoom; }
RoomView* CameraManager_View(int32_t index) {
    if (!g_CameraRoom) return nullptr;
    return &g_CameraRoom->views[CameraManager_ViewSlot(index)];
}
// Without a room the id searched for is -1.
CCamera* CameraManager_ViewCamera(int32_t index) {
    const RoomView* record = CameraManager_View(index);
    return CameraManager().GetCamera(record ? record->camera : -1);
}
// Lets go of the room without ending it: no camera is destroyed and the script instances stay.
void CameraManager_ForgetRoom() {
    g_CameraRoom = nullptr;
    for (CCamera*& held : CameraManager().viewCameras) held = nullptr;
}
