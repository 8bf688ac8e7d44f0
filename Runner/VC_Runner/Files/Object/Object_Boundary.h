// The Other events that depend on where an instance's box lies against the room and the views:
// Outside Room, Intersect Boundary, Outside View k and Boundary View k.
#pragma once

#include "Needs.h"

#include <cstdint>

struct CInstance;

constexpr int32_t BOUNDARY_VIEW_COUNT = 8;

// The instance's sprite or mask names an existing sprite: its box counts, else its position.
bool Instance_HasShape(const CInstance* instance);

struct BoundaryView {
    bool visible = false;
    float x = 0, y = 0, width = 0, height = 0, angle = 0;
    int32_t camera = -1;
};

struct BoundaryRoom {
    int32_t width = 0, height = 0;
    bool viewsEnabled = false;
    BoundaryView views[BOUNDARY_VIEW_COUNT];
};

// What the boundary check asks of rooms and cameras; room answers false while no room runs.
#define BOUNDARY_SERVICES(NEED, OBSERVER)                                                          \
    NEED(bool, room, (BoundaryRoom* out))                                                          \
    /* Layer-based rooms: the clip-space corners (-1, 1), (1, 1), (1, -1), (-1, -1) through the */ \
    /* camera's inverse view-projection, as x, y pairs; false when the camera is missing. */       \
    NEED(bool, cameraCorners, (int32_t camera, float corners[8]))
struct BoundaryServices {
    BOUNDARY_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
BoundaryServices& Boundary_Services();

// The view's integer bounds, its corners and whether it is rotated (edges matter then).
struct BoundaryViewShape {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    float corners[8] = {};
    bool rotated = false;
};
BoundaryViewShape Boundary_ViewShape(const BoundaryView& view, bool layerRooms);

// Once per step after motion: the five boundary passes.
void Run_CheckBoundaries();
