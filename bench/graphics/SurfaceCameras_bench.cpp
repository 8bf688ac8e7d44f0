// Surface targets with cameras, as a blur's passes change them: in a view's camera an outer
// surface set, an inner one set and reset twice (the surfaces' own camera saved and put back),
// then the outer reset. On the recording device, where only the CPU's work counts. Baseline: the
// view's camera applied and the batch flushed with no target change, what every iteration also
// does.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/Graphics_FunctionsM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Game_Load.h"
#include "Graphics_Support.h"
#include "Graphics_Surface.h"
#include "RecordingDevice.h"

namespace {

struct CameraTargets {
    int32_t outer = -1, inner = -1, view = -1;
    CameraTargets() {
        g_GraphicsBackend = HostBackend::Recording;
        GR_D3D_Init(nullptr, 480, 270, 0);
        RecordingDevice_Log(GR_D3D_Device)->enabled = false;
        g_GameHeader.modernRuntime = true;
        CameraManager_Create();
        CCamera* camera = CameraManager().CreateCamera();
        camera->viewW = 480, camera->viewH = 270;
        camera->Build2D(240, 135);
        view = camera->id;
        Start_Frame();
        outer = Surface_Create(480, 270, -1, kSurfaceFormatRGBA8);
        inner = Surface_Create(512, 512, -1, kSurfaceFormatRGBA8);
    }
    ~CameraTargets() {
        End_Frame(false);
        Surface_FreeAll();
        CameraManager().Clear();
        g_GameHeader.modernRuntime = false;
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    void ApplyView() const {
        CameraManager().SetActiveCamera(view);
        CameraManager().GetActiveCamera()->Apply();
    }
};

void BM_NestedSurfaceTargetsWithCameras(benchmark::State& state) {
    CameraTargets t;
    for (auto _ : state) {
        t.ApplyView();
        Surface_SetTarget(t.outer);
        for (int pass = 0; pass < 2; ++pass) {
            Surface_SetTarget(t.inner);
            Surface_ResetTarget();
        }
        Surface_ResetTarget();
    }
}
BENCHMARK(BM_NestedSurfaceTargetsWithCameras);

void BM_ViewCameraAppliedBaseline(benchmark::State& state) {
    CameraTargets t;
    for (auto _ : state) {
        t.ApplyView();
        VertexBuilder::Flush();
    }
}
BENCHMARK(BM_ViewCameraAppliedBaseline);

}  // namespace
