// Gestures: taps, double taps, drags, flicks, pinches and rotations recognised from the fingers
// (mouse button 1 of devices 0-9) and delivered as gesture events (type 13): the instance form
// (subevent = kind) to the instances under the point, the global form (64 + kind) to every
// instance of an object that has it. The event's map is event_data while it runs.
//
// Distances are inches (the display's DPI), times microseconds of the engine clock.
#pragma once

#include "Needs.h"

#include <cstdint>

struct CInstance;

constexpr int32_t kGestureEvent = 13;
constexpr int32_t kGestureGlobalBase = 64;
enum GestureKind : int32_t {
    GESTURE_TAP,
    GESTURE_DOUBLE_TAP,
    GESTURE_DRAG_START,
    GESTURE_DRAGGING,
    GESTURE_DRAG_END,
    GESTURE_FLICK,
    GESTURE_PINCH_START,
    GESTURE_PINCH_IN,
    GESTURE_PINCH_OUT,
    GESTURE_PINCH_END,
    GESTURE_ROTATE_START,
    GESTURE_ROTATING,
    GESTURE_ROTATE_END,
    GESTURE_KIND_COUNT
};

struct GestureSettings {
    int64_t dragTime = 160000;
    float dragDistance = 0.1f;
    float flickSpeed = 2.0f;
    int64_t doubleTapTime = 100000;
    float doubleTapDistance = 0.1f;
    float pinchDistance = 0.1f;
    float pinchAngleTowards = 45.0f;
    float pinchAngleAway = 45.0f;
    float pinchOppositeAngle = 45.0f;
    int64_t rotateTime = 160000;
    float rotateAngle = 5.0f;
    bool tapCount = true;
};
GestureSettings& Gesture_Settings();

// What the recogniser needs of the clock, the display and the room (a DPI that is not positive
// counts as 96).
#define GESTURE_SERVICES(NEED, OBSERVER)                                                 \
    NEED(int64_t, now, ())                                                               \
    NEED(void, dpi, (float* x, float* y))                                                \
    NEED(void, toRoom, (int32_t wx, int32_t wy, int32_t* rx, int32_t* ry))               \
    NEED(bool, toView, (int32_t view, int32_t wx, int32_t wy, int32_t* rx, int32_t* ry)) \
    NEED(void, toGUI, (float x, float y, float* gx, float* gy))                          \
    NEED(int32_t, viewAt, (int32_t wx, int32_t wy))                                      \
    /* The precise point test of the instance's collision mask, in room coordinates. */  \
    NEED(bool, containsPoint, (CInstance* instance, float x, float y))
struct GestureServices {
    GESTURE_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
GestureServices& Gesture_Services();

// Once per frame, first in the mouse-event phase (modern-runtime games only).
void Gesture_Update();
// Destroys every gesture, history and queued event with its map; the next update counts the
// objects with gesture events again.
void Gesture_Shutdown();
// The map of the gesture event running now, -1 outside one (event_data).
int32_t Gesture_EventDataMap();
// Gestures and finger histories alive (tests).
int32_t Gesture_Count();
int32_t Gesture_HistoryCount();

// The 22 setting built-ins (modern-runtime games only).
void InitFunctions_Gesture();
