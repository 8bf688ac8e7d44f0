// The Outside Room, Intersect Boundary and view boundary events read the current room and its
// cameras.
#include "Runner_Wiring.h"

#include "Graphics_Support.h"
#include "Matrix.h"
#include "Object_Boundary.h"
#include "Room_Class.h"
#include "Run_Room.h"

void Runner_InstallBoundaryServices() {
    BoundaryServices& s = Boundary_Services();
    s.room = [](BoundaryRoom* out) {
        // Without a current room the result is false and out stays unwritten, so callers must test
        // the result before reading it.
        const CRoom* room = Run_GetCurrentRoom();
        if (!room) return false;
        out->width = room->width;
        out->height = room->height;
        out->viewsEnabled = room->enableViews;
        for (int32_t i = 0; i < BOUNDARY_VIEW_COUNT; ++i) {
            const RoomView& v = room->views[i];
            out->views[i] = BoundaryView{v.visible, v.viewX, v.viewY, v.viewW, v.viewH, v.angle, v.camera};
        }
        return true;
    };
    s.cameraCorners = [](int32_t id, float corners[8]) {
        const CCamera* camera = CameraManager().GetCamera(id);
        if (!camera) return false;
        // Clip-space corners with y up, clockwise from the top left. Each takes two slots of the
        // output, x then y: the third, (1, -1), lands in corners[4] and corners[5]. The inverse
        // view-projection matrix carries them back to room positions, so a rotated camera gives a
        // rotated quad.
        const float clip[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (int32_t i = 0; i < 4; ++i) {
            const float in[3] = {clip[i][0], clip[i][1], 0};
            float at[3];
            Matrix_TransformPoint(camera->GetInverseViewProjMatrix(), in, at);
            corners[i * 2] = at[0];
            corners[i * 2 + 1] = at[1];
        }
        return true;
    };
}
