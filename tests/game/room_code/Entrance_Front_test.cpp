// The castle's entrance on the device: the walker stops at the door's foot under the door's arch,
// is seen in the dark doorway once he goes in behind the door, and is hidden by the castle's front
// once past it (the room drew no front: he walked on over the hills beside the door's frame, a
// flat grey block, and the door stood 16 pixels above the ground he walked on).
#include "RoomCodeWorld.h"

#include <algorithm>
#include <cstdlib>

namespace entrance_front {

using namespace room_code_test;

// The doorway from the door's x, 64 wide and 80 high above its foot; its jambs 8 wide either side.
constexpr double kDoorwayWide = 64, kJamb = 8;
constexpr double kBehindTheDoor = 18, kAtTheDoor = 7, kGoingIn = 10;
constexpr double kFrameWide = 80, kFrameHigh = 56, kFrameBottom = 80;  // the door's frame, over the doorway

class EntranceFront : OnTheHeadlessDevice, public RoomCodeWorld {
protected:
    // The game image's pixel showing the room's point (x, y).
    static uint32_t Pixel(double x, double y) {
        const Value camera = bi::view_get_camera(0);
        return uint32_t(bi::surface_getpixel({txl::BuiltinGlobal(v::application_surface), x - bi::camera_get_view_x(camera).Real(),
                                              y - bi::camera_get_view_y(camera).Real()}).Real());
    }
    static double Real(const Value& v) { return v.Real(); }
    // Two pixels apart by more than a tenth in some channel.
    static bool Sharp(uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 0x18) return true;
        return false;
    }
};

TEST_F(EntranceFront, TheWalkerGoesInAtTheDoorsFootAndBehindTheCastlesFront) {
    Enter("rm_castle_entrance");
    int steps = 0;
    for (; steps < 200 && Count(obj::obj_player_fortress) == 0; ++steps) world.Step(1);
    ASSERT_EQ(Count(obj::obj_player_fortress), 1);
    txl::Instance walker = First(obj::obj_player_fortress), door = First(obj::obj_castledoor);
    bool stoodAtTheDoor = false, seenInTheDoorway = false, hiddenPastIt = false;
    for (steps = 0; steps < 1200 && !hiddenPastIt && Count(obj::obj_player_fortress) == 1; ++steps) {
        world.Step(1);
        const double left = Real(walker.bbox_left), right = Real(walker.bbox_right);
        const double x = Real(walker.x), middle = (Real(walker.bbox_top) + Real(walker.bbox_bottom)) / 2;
        if (walker[v::enterstate] == kAtTheDoor && !stoodAtTheDoor) {
            stoodAtTheDoor = true;
            EXPECT_EQ(Real(walker.bbox_bottom) + 1, Real(door.y)) << "his feet against the door's foot";
            // The door's frame over the doorway, inside its rim: stonework and its arch, the
            // colour changing sharply at many places (a flat block with a cross at its origin,
            // under the view's gentle shading, changes at a few).
            int edges = 0;
            const double top = Real(door.y) - kFrameBottom - kFrameHigh, frameLeft = Real(door.x) - kJamb;
            for (double y = top + 1; y < top + kFrameHigh - 1; ++y)
                for (double u = frameLeft + 1; u < frameLeft + kFrameWide - 2; ++u) edges += Sharp(Pixel(u, y), Pixel(u + 1, y));
            EXPECT_GE(edges, 100);
        }
        if (!(walker[v::enterstate] == kGoingIn) || Real(walker.depth) != kBehindTheDoor) continue;
        const double doorway = Real(door.x), doorwayEnd = doorway + kDoorwayWide - 1;
        if (left >= doorway && right <= doorwayEnd) seenInTheDoorway = seenInTheDoorway || Pixel(x, middle) != 0;
        if (left > doorwayEnd + kJamb) {
            // What shows where he is, with him and without him.
            const uint32_t with = Pixel(x, middle);
            walker.visible = false;
            world.Step(1);
            EXPECT_EQ(Pixel(x, middle), with) << std::hex << "at " << x << "," << middle;
            hiddenPastIt = true;
        }
    }
    EXPECT_TRUE(stoodAtTheDoor);
    EXPECT_TRUE(seenInTheDoorway);
    EXPECT_TRUE(hiddenPastIt);
}

}  // namespace entrance_front
