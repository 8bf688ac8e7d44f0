// Window, room and GUI coordinates: where each view is drawn in the window this frame, the
// mapping of window points into the room through one view or the view under the point, back
// from the room into the window, the area the application surface covers, and the GUI transform.
#pragma once

#include <cstdint>

constexpr int32_t kViewPortSlots = 32;
constexpr int32_t kRoomViews = 8;

struct ViewPortEntry {
    bool active = false;
    float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;  // the room rectangle shown
    float portX = 0, portY = 0, portWidth = 0, portHeight = 0;  // where it lands on the surface
    float angle = 0;                                            // degrees
    int32_t surface = -1;                                       // -1: the application surface
    int32_t camera = -1;
};

// What the mapping reads of the rest of the engine; the room drawing and the graphics layer keep
// it current. Matrices are row-major, a row vector times the matrix.
struct MappingWorld {
    bool roomExists = false;
    float roomWidth = 0, roomHeight = 0;
    bool viewVisible[kRoomViews] = {};
    int32_t viewSurface[kRoomViews] = {-1, -1, -1, -1, -1, -1, -1, -1};
    bool cameraMode = false;
    // The camera's view-projection matrix and its inverse, rebuilt first when out of date; false
    // when there is no such camera.
    bool (*cameraMatrices)(int32_t camera, float viewProjection[16], float inverse[16]) = nullptr;
    int32_t recordWidth = 0, recordHeight = 0;   // the window record's size
    int32_t clientWidth = 0, clientHeight = 0;   // the client size the graphics layer knows
    int32_t surfaceWidth = 0, surfaceHeight = 0; // the application surface
    bool keepAspect = false;
    bool surfaceInUse = true;
    bool surfaceWanted = true;
    float drawScaleX = 1, drawScaleY = 1;
    float guiTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The display settings the built-ins keep and the room draw reads (GUI size and maximise, the
// application surface's remembered size and automatic drawing).
struct DisplaySettings {
    int32_t guiWidth = -1, guiHeight = -1;
    bool guiMaximise = false;
    float guiOffsetX = -1.0f, guiOffsetY = -1.0f;
    float guiScaleX = 1.0f, guiScaleY = 1.0f;
    int32_t surfaceSavedWidth = -1, surfaceSavedHeight = -1;
    bool surfaceAutoDraw = true;
};
DisplaySettings& Display_Settings();
constexpr float kGuiOffsetNotGiven = 2147483648.0f;
MappingWorld& Mapping_World();

void ViewPort_Set(int32_t slot, float portX, float portY, float portWidth, float portHeight, float viewX, float viewY,
                  float viewWidth, float viewHeight, float angle, int32_t surface, int32_t camera);
void ViewPort_Clear(int32_t slot);
void ViewPort_Reset();
int32_t ViewPort_ActiveCount();
const ViewPortEntry* ViewPort_Get(int32_t slot);  // null outside 0-31

struct LetterboxOffsets {
    int32_t x = 0, y = 0;
};
LetterboxOffsets Window_LetterboxOffsets();
void Window_GetDrawArea(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
// False (outputs untouched) when the slot is out of range, inactive or has no port.
bool Window_ToViewCoordinates(int32_t slot, int32_t wx, int32_t wy, int32_t* roomX, int32_t* roomY);
void View_ToWindowCoordinates(int32_t slot, float x, float y, int32_t* wx, int32_t* wy);
void Window_ToRoomCoordinates(int32_t wx, int32_t wy, int32_t* roomX, int32_t* roomY);
int32_t Window_FindViewAt(int32_t wx, int32_t wy);
// Through a slot that maps nothing these give device 0's client position.
int32_t Window_ViewMouseX(int32_t slot);
int32_t Window_ViewMouseY(int32_t slot);
int32_t Window_DeviceMouseRoomX(int32_t device);
int32_t Window_DeviceMouseRoomY(int32_t device);
int32_t Window_GetDeviceMouseX(int32_t device);
int32_t Window_GetDeviceMouseY(int32_t device);
void Window_ToGUI(float x, float y, float* guiX, float* guiY);
// Window_ResetMapping (Win32_Window.h) empties the table at the game's end.
