// The on-screen touch keys: made by the controller at each room start but the first, each
// registers a virtual key and lets it go when it ends, so room after room the engine's table
// keeps its free slots.
#include "MessagesWorld.h"

#include <vector>

using namespace messages_test;

namespace {
constexpr int kSlots = 128, kKeyObjects = 9;
constexpr int kRoomA = 6800, kRoomB = 6801, kWideRoom = 6802;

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
