// Until the device start-up lands: there is no device, so starting it succeeds with nothing to
// do, and frames, batches and state stacks are empty.
#include "Graphics_DisplayM.h"
#include "StateManagerM.h"
#include "VertexBuilderM.h"

bool GR_D3D_Init(void*, int32_t, int32_t, uint32_t) { return true; }
void GR_D3D_Shutdown() {}
void GR_D3D_Reset() {}
void Graphics_ApplyPendingWindowSize() {}
void Start_Frame() {}
void End_Frame(bool) {}
void Draw_Clear(uint32_t) {}
// No present waits for a vertical blank here: the frame loop paces itself with sleeps.
DisplayState& Display_State() {
    static DisplayState s_display{0, true, true, 60.0f};
    return s_display;
}

void VertexBuilder_Flush() {}
void Graphics_FreeCaches() {}

void RenderStateManager_InitDefaults() {}
void RenderStateManager_ResetDeviceStates() {}
void RenderStateManager_PushState() {}
void RenderStateManager_PopState() {}
