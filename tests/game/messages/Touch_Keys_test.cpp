// The on-screen touch keys: made by the controller at each room start but the first, each
// registers a virtual key and lets it go when it ends, so room after room the engine's table
// keeps its free slots.
#include "MessagesWorld.h"
#include "Touch_Point.h"

#include <vector>

using namespace messages_test;

namespace {
constexpr int kSlots = 128, kKeyObjects = 9;
constexpr int kRoomA = 6800, kRoomB = 6801, kWideRoom = 6802;
constexpr int kStart = 9;

class TouchKeys : public MessagesWorld {
protected:
    // The free slots of the virtual-key table, counted by taking them all and letting them go.
    static int FreeSlots() {
        std::vector<double> taken;
        for (Value k = bi::virtual_key_add({0, 0, 1, 1, 65}); !(k == -1); k = bi::virtual_key_add({0, 0, 1, 1, 65}))
            taken.push_back(k.Real());
        for (double k : taken) bi::virtual_key_delete(k);
        return int(taken.size());
    }
};
}  // namespace

// Non-persistent keys are made anew at every room start: without letting their slots go the
// table would be full after 14 rooms.
TEST_F(TouchKeys, RoomAfterRoomTheTableKeepsItsFreeSlots) {
    const int before = FreeSlots();
    ASSERT_EQ(before, kSlots);
    for (int change = 0; change < 20; ++change) {
        SCOPED_TRACE(change);
        Go(change % 2 == 0 ? kRoomA : kRoomB);
        ASSERT_EQ(Count(obj::obj_touchparent), kKeyObjects);
        EXPECT_EQ(FreeSlots(), kSlots - kKeyObjects);
    }
    for (int32_t o : {obj::obj_button_key_up, obj::obj_button_key_start}) EXPECT_GT(First(o)[v::key].Get().Real(), 0);
    Go(0);
    EXPECT_EQ(Count(obj::obj_touchparent), 0);
    EXPECT_EQ(FreeSlots(), kSlots);
}

// The GUI layer takes the size of the room the keys were made in; each key's frame is its place
// in the key sprite's order.
TEST_F(TouchKeys, SizeTheGuiLayerToTheirRoomAndNumberTheirFrames) {
    Go(kWideRoom);
    EXPECT_EQ(bi::display_get_gui_width().Real(), 1000);
    EXPECT_EQ(bi::display_get_gui_height().Real(), 480);
    const int32_t keys[] = {obj::obj_button_key_up,      obj::obj_button_key_down,    obj::obj_button_key_left,
                            obj::obj_button_key_right,   obj::obj_button_key_action0, obj::obj_button_key_action1,
                            obj::obj_button_key_action2, obj::obj_button_key_select,  obj::obj_button_key_start};
    for (int type = 0; type < kKeyObjects; ++type) EXPECT_EQ(First(keys[type])[v::type].Get().Real(), type) << type;
}

// A touch on the start key (32 x 16 from (176, 192)) is the key bound to start: held while the
// finger stays, pressed in its first step and released in the step after it lifts. Off the key,
// 20 px below its top say, no key acts.
TEST_F(TouchKeys, ATouchOnStartActsAsTheStartKey) {
    struct Case {
        const char* name;
        float x, y;
        bool start;
    } const cases[] = {
        {"at its top-left corner", 176, 192, true},
        {"inside, by its far corner", 207, 207, true},
        {"20 px below its top", 180, 212, false},
        {"just right of it", 208, 200, false},
    };
    Go(kRoomA);
    const int startKey = int(Value(G[v::key][kStart]).Real());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchPoint finger(c.x, c.y);
        world.Step(1);
        EXPECT_EQ(scr::input_check_pressed(kStart).Truthy(), c.start);
        for (int key : kKeys)
            if (key != startKey) EXPECT_FALSE(IO_KeyPressed(key)) << key;
        world.Step(1);
        EXPECT_EQ(scr::input_check(kStart).Truthy(), c.start) << "held";
        EXPECT_FALSE(scr::input_check_pressed(kStart).Truthy());
        finger.Lift();
        world.Step(1);
        EXPECT_FALSE(scr::input_check(kStart).Truthy());
        EXPECT_EQ(IO_KeyReleased(startKey), c.start);
        world.Step(1);
    }
}
