// The cameras' answers to the surface stack, where cameras place the views: a target set keeps
// the active camera and its view, a target's view goes through the active camera, and a reset
// puts the kept camera back, or its area through the active camera once the kept one is gone.
#include "Game_Load.h"
#include "Graphics_Support.h"
#include "Graphics_Surface.h"

namespace {

bool CameraMode() { return g_GameHeader.modernRuntime; }

void Keep(SurfaceView* kept) {
    if (!CameraMode()) return;
    if (CCamera* camera = CameraManager().GetActiveCamera()) {
        kept->area[0] = camera->viewX;
        kept->area[1] = camera->viewY;
        kept->area[2] = camera->viewW;
        kept->area[3] = camera->viewH;
        kept->area[4] = camera->angle;
        kept->view = camera->view;
        kept->proj = camera->proj;
        kept->camera = camera->id;
    }
}

bool SetArea(float x, float y, float w, float h, float angle) {
    if (!CameraMode()) return false;
    Camera_SetViewArea(x, y, w, h, angle);
    return true;
}

bool Restore(const SurfaceView& kept) {
    if (!CameraMode()) return false;
    CCameraManager& cameras = CameraManager();
    CCamera* saved = kept.camera >= 0 ? cameras.GetCamera(kept.camera) : nullptr;
    if (saved && kept.camera != g_DefaultCameraId) {
        cameras.SetActiveCamera(kept.camera);
        saved->SetMatrices(kept.view, kept.proj);
        saved->Apply();
        return true;
    }
    // The camera is gone (or is the one surfaces use): the kept area through the active camera.
    CCamera* active = cameras.GetActiveCamera();
    if (!active) return false;
    const float* a = kept.area;
    if (kept.camera != -1 && kept.camera != kSurfaceViewCameraGone)
        Camera_SetupViewAreaWith(a[0], a[1], a[2], a[3], a[4], active, kept.view, kept.proj);
    else
        Camera_SetupViewArea(a[0], a[1], a[2], a[3], a[4], active);
    return true;
}

}  // namespace

void Camera_InstallSurfaceViews() {
    SurfaceViewHooks& hooks = Surface_ViewHooks();
    hooks.keep = Keep;
    hooks.setArea = SetArea;
    hooks.restore = Restore;
}
