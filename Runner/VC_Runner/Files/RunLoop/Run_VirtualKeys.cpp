// The on-screen keys over the finished frame. A key's rectangle is in GUI coordinates: the GUI
// size (the application surface's while none is set) is scaled onto the part of the window the
// application surface is drawn into.
#include <algorithm>
#include <cstdint>

#include "Debug_Overlay.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_DrawView.h"
#include "IO_Main.h"
#include "Run_Frame.h"
#include "Win32_Mapping.h"

namespace {

struct KeyVertex {
    float x, y, z;
    uint32_t colour;
};
static_assert(sizeof(KeyVertex) == VF_COLOUR);
constexpr uint32_t kKeyColour = 0xFFFFFFFFu;  // opaque white

bool Visible(const IOVirtualKey& key) { return key.flags & kIOVirtualKeyShown; }

// The GUI's extent on one axis: the size set, else the surface's, else the window's.
float GuiExtent(int32_t set, int32_t surface, int32_t window) {
    return float(set > 0 ? set : surface > 0 ? surface : window);
}

}  // namespace

void VirtualKeys_Draw() {
    const IOVirtualKey* keys = IO_VirtualKeys();
    if (std::none_of(keys, keys + kIOVirtualKeyCount, Visible)) return;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    Window_GetDrawArea(&left, &top, &right, &bottom);
    const DisplaySettings& display = Display_Settings();
    const MappingWorld& world = Mapping_World();
    const float sx = float(right - left) / GuiExtent(display.guiWidth, world.surfaceWidth, Display_WindowWidth());
    const float sy = float(bottom - top) / GuiExtent(display.guiHeight, world.surfaceHeight, Display_WindowHeight());
    DebugOverlay_BeginDraw();
    for (int32_t i = 0; i < kIOVirtualKeyCount; ++i) {
        const IOVirtualKey& k = keys[i];
        if (!Visible(k)) continue;
        auto* v = static_cast<KeyVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, nullptr, VF_COLOUR, 6));
        if (!v) continue;
        const float x1 = float(left) + float(k.left) * sx, y1 = float(top) + float(k.top) * sy;
        const float x2 = float(left) + float(k.right) * sx, y2 = float(top) + float(k.bottom) * sy;
        v[0] = {x1, y1, 0, kKeyColour};
        v[1] = {x2, y1, 0, kKeyColour};
        v[2] = {x1, y2, 0, kKeyColour};
        v[3] = {x2, y1, 0, kKeyColour};
        v[4] = {x2, y2, 0, kKeyColour};
        v[5] = {x1, y2, 0, kKeyColour};
    }
    DebugOverlay_EndDraw();
}
