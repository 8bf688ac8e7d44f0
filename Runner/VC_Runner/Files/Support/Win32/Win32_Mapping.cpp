// Coordinate mapping between the window, the views of the room and the GUI layer.
#include "Win32_Mapping.h"

#include <cmath>
#include <limits>
#include <utility>

#include "HostSystem.h"
#include "IO_Main.h"
#include "Win32_Window.h"

namespace {

MappingWorld s_world;
DisplaySettings s_display;
ViewPortEntry s_ports[kViewPortSlots];
// Equals the number of s_ports entries marked active, so code that changes that flag must keep the
// count in step.
int32_t s_activeCount = 0;

constexpr float kPi = 3.1415927f;

// Integer part, with the values no integer holds (NaN, out of range) pinned instead of undefined.
int32_t Trunc(double v) {
    // NaN is the one value that differs from itself, and it becomes 0.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// Nearest integer, ties to the even one.
int32_t Nearest(double v) { return Trunc(std::nearbyint(v)); }

struct Sizes {
    double recordW, recordH, clientW, clientH, surfaceW, surfaceH;
};

// A size the engine has not published yet is taken from the window itself.
Sizes CurrentSizes() {
    const HostRect rect = Host()->WindowState().rect;
    Sizes s;
    s.recordW = s_world.recordWidth > 0 ? s_world.recordWidth : rect.w;
    s.recordH = s_world.recordHeight > 0 ? s_world.recordHeight : rect.h;
    s.clientW = s_world.clientWidth > 0 ? s_world.clientWidth : rect.w;
    s.clientH = s_world.clientHeight > 0 ? s_world.clientHeight : rect.h;
    s.surfaceW = s_world.surfaceWidth > 0 ? s_world.surfaceWidth : s.clientW;
    s.surfaceH = s_world.surfaceHeight > 0 ? s_world.surfaceHeight : s.clientH;
    return s;
}

bool Letterboxed() { return s_world.keepAspect && s_world.surfaceInUse; }

// The aspect ratio is worked out in double precision: in single precision 4:3 times a height of
// 600 comes out a hair above 800 and the truncated bars lose a pixel on one side.

// Window pixels to pixels of the application surface, before the port's origin is taken off.
void SurfacePixel(const Sizes& s, LetterboxOffsets off, int32_t wx, int32_t wy, int32_t* px, int32_t* py) {
    // A draw scale of 0 counts as 1 to keep the division defined. With record width 1000, bars of
    // 100 and surface width 640 the factor is 640 / 800 = 0.8, so window x 500 gives 400 * 0.8 =
    // 320.
    const double scaleX = s_world.drawScaleX != 0 ? s_world.drawScaleX : 1.0;
    const double scaleY = s_world.drawScaleY != 0 ? s_world.drawScaleY : 1.0;
    *px = Trunc(double(wx - off.x) * (s.surfaceW / (s.recordW - 2.0 * off.x) / scaleX));
    *py = Trunc(double(wy - off.y) * (s.surfaceH / (s.recordH - 2.0 * off.y) / scaleY));
}

// The slot test has to come first: the port table has 32 slots, but the two view arrays read after
// it hold only 8.
bool Qualifies(int32_t slot) {
    return slot < kRoomViews && s_ports[slot].active && s_world.viewVisible[slot] && s_world.viewSurface[slot] == -1;
}

bool AnyQualifies() {
    for (int32_t slot = 0; slot < kRoomViews; ++slot)
        if (Qualifies(slot)) return true;
    return false;
}

// In camera mode the room point is ignored and the surface pixel is tested against the port. Far
// edges are excluded: a view at 0 of width 320 is hit up to 319, and a neighbour starting at 320
// takes over.
bool Hit(int32_t slot, int32_t wx, int32_t wy, int32_t roomX, int32_t roomY) {
    const ViewPortEntry& e = s_ports[slot];
    if (!s_world.cameraMode)
        return e.viewX <= roomX && roomX < e.viewX + e.viewWidth && e.viewY <= roomY && roomY < e.viewY + e.viewHeight;
    int32_t px = 0, py = 0;
    SurfacePixel(CurrentSizes(), Window_LetterboxOffsets(), wx, wy, &px, &py);
    return e.portX <= px && px < e.portX + e.portWidth && e.portY <= py && py < e.portY + e.portHeight;
}

}  // namespace

MappingWorld& Mapping_World() { return s_world; }
DisplaySettings& Display_Settings() { return s_display; }

void ViewPort_Set(int32_t slot, float portX, float portY, float portWidth, float portHeight, float viewX, float viewY,
                  float viewWidth, float viewHeight, float angle, int32_t surface, int32_t camera) {
    if (slot < 0 || slot >= kViewPortSlots) return;
    ViewPortEntry& e = s_ports[slot];
    // Counted only when the slot was free, so setting a live slot again replaces its entry and
    // leaves the count right.
    if (!e.active) ++s_activeCount;
    // The braces follow the field order of ViewPortEntry, view before port, while the parameters
    // come port first.
    e = {true, viewX, viewY, viewWidth, viewHeight, portX, portY, portWidth, portHeight, angle, surface, camera};
}

void ViewPort_Clear(int32_t slot) {
    if (slot < 0 || slot >= kViewPortSlots || !s_ports[slot].active) return;
    s_ports[slot].active = false;
    --s_activeCount;
}

// Unlike Window_ResetMapping, this also turns the surface flags back on and forgets the surface
// size, so CurrentSizes falls back to the client's.
void ViewPort_Reset() {
    for (ViewPortEntry& e : s_ports) e.active = false;
    s_activeCount = 0;
    s_world.surfaceWanted = true;
    s_world.surfaceInUse = true;
    s_world.surfaceWidth = s_world.surfaceHeight = 0;  // the next game's surface starts at its own size
}

void Window_ResetMapping() {
    for (ViewPortEntry& e : s_ports) e.active = false;
    s_activeCount = 0;
}

int32_t ViewPort_ActiveCount() { return s_activeCount; }

// An inactive slot gives its entry too, with the values it last held, so callers must check active
// themselves.
const ViewPortEntry* ViewPort_Get(int32_t slot) {
    return slot >= 0 && slot < kViewPortSlots ? &s_ports[slot] : nullptr;
}

LetterboxOffsets Window_LetterboxOffsets() {
    LetterboxOffsets off;
    if (!Letterboxed()) return off;
    const Sizes s = CurrentSizes();
    if (s.surfaceH <= 0 || s.surfaceW <= 0) return off;
    const double aspect = s.surfaceW / s.surfaceH;
    // Only one axis gets bars. With a 640x480 surface, an 800x1000 client is taller than 800 /
    // 1.333 = 600, so y is (1000 - 600) / 2 = 200; a 1000x600 client is not taller than 750, so x
    // is (1000 - 800) / 2 = 100.
    if (s.clientH > s.clientW / aspect) off.y = Trunc((s.clientH - (s.surfaceH / s.surfaceW) * s.clientW) * 0.5);
    else off.x = Trunc((s.clientW - aspect * s.clientH) * 0.5);
    return off;
}

void Window_GetDrawArea(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    const Sizes s = CurrentSizes();
    *left = *top = 0;
    *right = Trunc(s.clientW);
    *bottom = Trunc(s.clientH);
    if (!Letterboxed() || s.surfaceH <= 0 || s.surfaceW <= 0) return;
    const double aspect = s.surfaceW / s.surfaceH;
    // The same choice and rounding as in Window_LetterboxOffsets: if only one of them changes,
    // mouse points no longer match the drawn area.
    if (s.clientH > s.clientW / aspect) {
        const double scaled = (s.surfaceH / s.surfaceW) * s.clientW;
        *top = Trunc((s.clientH - scaled) * 0.5);
        *bottom = Trunc(scaled) + *top;
    } else {
        *left = Trunc((s.clientW - aspect * s.clientH) * 0.5);
        *right = Trunc(aspect * s.clientH) + *left;
    }
}

bool Window_ToViewCoordinates(int32_t slot, int32_t wx, int32_t wy, int32_t* roomX, int32_t* roomY) {
    if (slot < 0 || slot >= kViewPortSlots) return false;
    const ViewPortEntry& e = s_ports[slot];
    if (!e.active || e.portWidth == 0 || e.portHeight == 0) return false;
    int32_t px = 0, py = 0;
    SurfacePixel(CurrentSizes(), Window_LetterboxOffsets(), wx, wy, &px, &py);
    px -= Trunc(e.portX);
    py -= Trunc(e.portY);
    if (s_world.cameraMode) {
        float viewProjection[16], m[16];
        // The inverse matrix lands in m. With no camera to ask, the pixel inside the port is the
        // answer and still counts as success.
        if (!s_world.cameraMatrices || !s_world.cameraMatrices(e.camera, viewProjection, m)) {
            *roomX = px;
            *roomY = py;
            return true;
        }
        // Port pixels become the range -1 to 1, so pixel 160 of a port 320 wide gives 0. Depth is
        // taken as 0, so the third matrix row plays no part.
        const double nx = px / double(e.portWidth) * 2 - 1, ny = py / double(e.portHeight) * 2 - 1;
        *roomX = Trunc(m[0] * nx + m[4] * ny + m[12] + 0.5);
        *roomY = Trunc(m[1] * nx + m[5] * ny + m[13] + 0.5);
        return true;
    }
    if (std::fabs(e.angle) < 0.0001f) {
        *roomX = Nearest(e.viewX + px * e.viewWidth / e.portWidth);
        *roomY = Nearest(py * e.viewHeight / e.portHeight + e.viewY);
        return true;
    }
    // The point is scaled to an offset from the view's centre, then turned by the negated angle.
    // At 90 degrees an offset of 10 in x becomes 10 in room y; View_ToWindowCoordinates turns by
    // the positive angle to undo this.
    const float a = -e.angle * kPi / 180.0f;
    const double j = px * e.viewWidth / e.portWidth - e.viewWidth / 2;
    const double k = py * e.viewHeight / e.portHeight - e.viewHeight / 2;
    *roomX = Nearest(std::cos(a) * j + (e.viewX + e.viewWidth / 2) + std::sin(a) * k);
    *roomY = Nearest((e.viewHeight / 2 + e.viewY) - std::sin(a) * j + std::cos(a) * k);
    return true;
}

void View_ToWindowCoordinates(int32_t slot, float x, float y, int32_t* wx, int32_t* wy) {
    *wx = Nearest(x);
    *wy = Nearest(y);
    // From here on an early return leaves the rounded room position as the answer.
    if (slot < 0 || slot >= kViewPortSlots) return;
    const ViewPortEntry& e = s_ports[slot];
    if (!e.active || e.viewWidth == 0 || e.viewHeight == 0) return;
    if (s_world.cameraMode) {
        float m[16], inverse[16];
        if (!s_world.cameraMatrices || !s_world.cameraMatrices(e.camera, m, inverse)) return;
        const double w = m[3] * x + m[7] * y + m[15];
        // Dividing by w gives -1 to 1 across the port, which * 0.5 + 0.5 turns into a fraction of
        // its size; a w of 0 has no such point.
        if (w == 0) return;
        *wx = Trunc(((m[0] * x + m[4] * y + m[12]) / w * 0.5 + 0.5) * e.portWidth + e.portX);
        *wy = Trunc(((m[1] * x + m[5] * y + m[13]) / w * 0.5 + 0.5) * e.portHeight + e.portY);
        return;
    }
    const double gx = (x - e.viewX) * e.portWidth / e.viewWidth, gy = (y - e.viewY) * e.portHeight / e.viewHeight;
    if (std::fabs(e.angle) < 0.01f) {
        *wx = Nearest(e.portX + gx);
        *wy = Nearest(gy + e.portY);
        return;
    }
    const float a = e.angle * kPi / 180.0f;
    const double dx = gx - e.portWidth / 2, dy = gy - e.portHeight / 2;
    *wx = Nearest(std::cos(a) * dx + (e.portWidth / 2 + e.portX) + std::sin(a) * dy);
    *wy = Nearest((e.portHeight / 2 + e.portY) - std::sin(a) * dx + std::cos(a) * dy);
}

void Window_ToRoomCoordinates(int32_t wx, int32_t wy, int32_t* roomX, int32_t* roomY) {
    if (s_world.roomExists && AnyQualifies()) {
        // The highest slot is tried first, so it wins where views overlap.
        for (int32_t slot = kViewPortSlots - 1; slot >= 0; --slot) {
            if (!Qualifies(slot)) continue;
            Window_ToViewCoordinates(slot, wx, wy, roomX, roomY);
            if (Hit(slot, wx, wy, *roomX, *roomY)) return;
        }
        return;  // no hit: the mapping through the lowest qualifying view stands
    }
    const Sizes s = CurrentSizes();
    const LetterboxOffsets off = Window_LetterboxOffsets();
    double sx = 1, sy = 1;
    if (s_world.roomExists) {
        // The room is stretched over the area between the bars: room width 1600, record width 1000
        // and bars of 100 give 1600 / 800 = 2, so window x 500 becomes 800. Without a room only
        // the bars are taken off.
        sx = s_world.roomWidth / (s.recordW - 2.0 * off.x);
        sy = s_world.roomHeight / (s.recordH - 2.0 * off.y);
    }
    *roomX = Trunc((wx - off.x) * sx);
    *roomY = Trunc((wy - off.y) * sy);
}

// Gives -1 without a room or when no view is hit; a qualifying slot whose port has zero size is
// passed over.
int32_t Window_FindViewAt(int32_t wx, int32_t wy) {
    if (!s_world.roomExists) return -1;
    for (int32_t slot = kViewPortSlots - 1; slot >= 0; --slot) {
        if (!Qualifies(slot)) continue;
        int32_t roomX = 0, roomY = 0;
        if (!Window_ToViewCoordinates(slot, wx, wy, &roomX, &roomY)) continue;
        if (Hit(slot, wx, wy, roomX, roomY)) return slot;
    }
    return -1;
}

namespace {

// The device's mouse in client pixels; (0, 0) for a device outside 0-9.
std::pair<int32_t, int32_t> DeviceMouse(int32_t device) {
    int32_t x = 0, y = 0;
    if (device >= 0 && device <= 9) IO_GetDeviceMouse(device, &x, &y);
    return {x, y};
}

std::pair<int32_t, int32_t> ViewMouse(int32_t slot) {
    auto [x, y] = DeviceMouse(0);
    Window_ToViewCoordinates(slot, x, y, &x, &y);
    return {x, y};
}

std::pair<int32_t, int32_t> DeviceMouseRoom(int32_t device) {
    // Checked here as well, since the (0, 0) from DeviceMouse would otherwise be mapped into the
    // room like a real window point.
    if (device < 0 || device > 9) return {0, 0};
    auto [x, y] = DeviceMouse(device);
    if (s_world.roomExists) Window_ToRoomCoordinates(x, y, &x, &y);
    return {x, y};
}

}  // namespace

int32_t Window_GetDeviceMouseX(int32_t device) { return DeviceMouse(device).first; }
int32_t Window_GetDeviceMouseY(int32_t device) { return DeviceMouse(device).second; }
int32_t Window_ViewMouseX(int32_t slot) { return ViewMouse(slot).first; }
int32_t Window_ViewMouseY(int32_t slot) { return ViewMouse(slot).second; }
int32_t Window_DeviceMouseRoomX(int32_t device) { return DeviceMouseRoom(device).first; }
int32_t Window_DeviceMouseRoomY(int32_t device) { return DeviceMouseRoom(device).second; }

void Window_ToGUI(float x, float y, float* guiX, float* guiY) {
    // Row vector times matrix with depth 0: m[12] and m[13] are the shift, and the identity
    // default returns the input unchanged.
    const float* m = s_world.guiTransform;
    *guiX = x * m[0] + y * m[4] + m[12];
    *guiY = x * m[1] + y * m[5] + m[13];
}
