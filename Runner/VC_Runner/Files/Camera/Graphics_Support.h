// Cameras and views. A camera holds a view rectangle in room
// units, an angle, the six matrices built from them, the rules for following an instance and
// three optional scripts; all cameras live in one table for the whole run, named by slot.
#pragma once

#include <cstdint>
#include <vector>

#include "Code_Main.h"
#include "Code_Object.h"
#include "Matrix.h"

struct CRoom;
struct CInstance;
struct RoomView;
class IBuffer;
struct CCamera;

// Keeps the method values stored in a camera reachable for the collector.
struct Camera_GCProxy : QBDeletedWhenFreed {
    explicit Camera_GCProxy(CCamera* camera);
    ~Camera_GCProxy() override;
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    // The camera is gone: the proxy leaves the roots and the collector frees it later.
    void Detach();

    CCamera* m_camera;
};

struct CCamera {
    CCamera();
    ~CCamera();
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    void Apply();
    void Build2D(float centreX, float centreY);
    void BuildPerspective(float centreX, float centreY);
    void Rebuild();
    void SetProjMatrix(const Matrix& matrix);
    void SetViewMatrix(const Matrix& matrix);
    // Both at once, their products and inverses made once.
    void SetMatrices(const Matrix& viewMatrix, const Matrix& projMatrix);
    void Update();
    bool RunScript(const RValue* value);
    void RunBeginScript() { RunScript(&beginScript); }
    void RunEndScript() { RunScript(&endScript); }
    void SetBeginScript(const RValue* value) { SetScript(&beginScript, value, "camera_set_begin_script"); }
    void SetEndScript(const RValue* value) { SetScript(&endScript, value, "camera_set_end_script"); }
    void SetUpdateScript(const RValue* value) { SetScript(&updateScript, value, "camera_set_update_script"); }
    void CopyTransforms(const CCamera* other);
    // The projection as the device takes it (flipped vertically on this platform).
    Matrix DeviceProjection() const;

    float GetViewX() const { return viewX; }
    float GetViewY() const { return viewY; }
    bool IsDirty() const { return dirty; }
    const Matrix& GetInverseViewProjMatrix() const { return invViewProj; }

    Camera_GCProxy* proxy = nullptr;
    Matrix proj, view, viewProj, invProj, invView, invViewProj;
    float viewX = 0, viewY = 0, viewW = 0, viewH = 0;
    float speedX = 0, speedY = 0;
    float borderX = 0, borderY = 0;
    float angle = 0;
    int32_t target = -1;
    int32_t id = -1;
    RValue beginScript, endScript, updateScript;
    bool is2D = true;
    bool dirty = false;
    bool madeForRoom = false;
    bool keep = false;

private:
    void SetScript(RValue* slot, const RValue* value, const char* builtin);
};

// Whether a value may be stored as a camera or layer script; reports "%s :: invalid script
// reference" with the built-in's name when not.
bool Script_CheckReference(const RValue* value, const char* builtin);

constexpr int32_t CAMERA_VIEW_SLOTS = 9;  // the default camera, then views 0 to 7

struct CCameraManager {
    CCamera* active = nullptr;
    CInstance* scriptInstance = nullptr;  // self and other of camera scripts
    CInstance* layerScriptInstance = nullptr;  // self and other of layer scripts given by index
    std::vector<CCamera*> table = std::vector<CCamera*>(1, nullptr);
    CCamera* viewCameras[CAMERA_VIEW_SLOTS] = {};
    int32_t firstSearched = 0;
    int32_t lastFound = -1;
    CCamera* spare = nullptr;

    int32_t Capacity() const { return int32_t(table.size()); }
    CCamera* CreateCamera();
    void AddCamera(CCamera* camera, int32_t slot);
    CCamera* GetCamera(int32_t id);
    int32_t FindIndex(int32_t id);
    CCamera* GetActiveCamera() const { return active; }
    void SetActiveCamera(int32_t id);
    CCamera* GetDefaultCamera();
    void DestroyCamera(int32_t id);
    void RefreshViewCameras();
    CCamera* CreateFromRoomView(const RoomView& view);
    CCamera* CloneCamera(int32_t id);
    void RoomStart(CRoom* room);
    void RoomEnd();
    void Clear();
    void Serialise(IBuffer* buffer) const;
    // Reads a table written by Serialise; a table that does not read whole leaves the live
    // cameras as they were and answers false.
    bool Deserialise(IBuffer* buffer);
};

CCameraManager& CameraManager();
extern int32_t g_DefaultCameraId;

// The cameras' answers to the surface stack (Surface_ViewHooks): what a target set keeps of the
// view and what its reset puts back, where cameras place the views.
void Camera_InstallSurfaceViews();

// The visible area the graphics layer derives from the applied camera.
struct CameraViewArea {
    Matrix view, proj, invView, invViewProj;
    float x = 0, y = 0, w = 0, h = 0, angle = 0;  // the plain rectangle, for view-less draws
};
const CameraViewArea& Camera_CurrentViewArea();

int32_t Camera_CreateDefault();
void Camera_SetViewArea(float x, float y, float w, float h, float angle);
void Camera_SetupViewArea(float x, float y, float w, float h, float angle, CCamera* camera);
// The same set-up given these matrices afterwards and applied once: what the set-up and then the
// camera's SetMatrices and Apply leave.
void Camera_SetupViewAreaWith(float x, float y, float w, float h, float angle, CCamera* camera, const Matrix& view,
                              const Matrix& proj);
// Whether the cache of built 2D cameras holds that rectangle (for tests).
bool Camera_ViewCacheHolds(float x, float y, float w, float h, float angle);
// The frame count that stamps the view cache; one more per frame.
void Camera_SetFrameCount(int64_t frame);
// One axis of following a target (view position, size, border, speed, the target's coordinate),
// kept inside the room when there is one; and the instance an object or instance id follows.
float Camera_Follow(float view, float size, float border, float speed, float target, float roomSize, bool haveRoom);
CInstance* Camera_FollowTarget(int32_t target);

// The view being drawn; 0 outside the draw. The room draw sets it; view_current reads it (-1
// between rooms).
extern int32_t g_ViewCurrent;

// The frame loop's calls.
void CameraManager_Create();  // the table cleared and the default camera made
void CameraManager_InstallRoomServices();  // the cameras of the rooms' views
void CameraManager_KeepCamera(int32_t camera, bool keep);
void CameraManager_DropUnkept();  // room end
void CameraManager_RoomStart(CRoom* room);
CRoom* CameraManager_Room();  // the room whose views the view calls reach; null between rooms
// The current room's view record at index, as the view_... built-ins take it (view 0 for an index
// outside its slots); null between rooms.
RoomView* CameraManager_View(int32_t index);
// The camera that view record's camera id names (GetCamera of -1 between rooms), in one call
// (Graphics_ViewCamera.h has it in line, for code that asks it of each of many instances a step).
CCamera* CameraManager_ViewCamera(int32_t index);
void CameraManager_ForgetRoom();  // the rooms are freed: no views to reach

void InitFunctions_Camera();
