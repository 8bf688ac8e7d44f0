// Every message box and menu box of the game lies inside the view the player sees, in the rooms
// that open them (the shop and the hotel have no view of their own) and in a level whose view is
// away from the room's origin: each sprite, surface and text a box draws, as drawn.
#include "MessagesWorld.h"
#include "Drawn_Boxes.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace messages_test;
using namespace drawn_boxes;

namespace {

constexpr int kHotelLobby = 74, kHotelCorridor = 73, kTutorialLevel = 15;

class BoxPlacement : public MessagesWorld {
protected:
    void TearDown() override {
        bi::audio_stop_all();
        bi::instance_activate_all();
    }
    // The draws of one step.
    std::vector<Drawn> Frame(Watch& watch) {
        watch.Take();
        world.Step(1);
        return watch.Take();
    }
};

// A box as its creator makes it, at the room's origin with its settings right after its Create,
// and the steps until it stands open.
struct Box {
    const char* object;
    const txl::VariableName* variable;
    const char* value;
    int openAfter;
};
const Box kBoxes[] = {
    {"obj_message_text", &v::varmsg, "Hi![/page]Spend anything you want. But make use of each item.", 32},
    {"obj_message", &v::inisection, "NO_MSG", 40},
    {"obj_shopmanager", nullptr, nullptr, 30},
    {"obj_hotelmanager", nullptr, nullptr, 30},
};

}  // namespace

TEST_F(BoxPlacement, EveryBoxIsDrawnInsideTheView) {
    struct Place {
        const char* name;
        int room;
        double viewX;  // -1: the room's own view as it starts
    };
    const Place places[] = {
        {"the shop", kShopRoom, -1},
        {"the hotel's lobby", kHotelLobby, -1},
        {"the hotel's corridor", kHotelCorridor, -1},
        {"a level, its view along the room", kTutorialLevel, 640},
    };
    Watch watch;
    G[v::coins] = 1000;  // enough for every entry: the menus' key hints at their longest
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        Go(place.room);
        if (place.viewX >= 0) {
            bi::camera_set_view_pos({bi::view_get_camera(0), place.viewX, 0});
            G[v::gx] = place.viewX;
        }
        for (const Box& b : kBoxes) {
            SCOPED_TRACE(b.object);
            // What the room draws by itself is left out of the box's draws.
            const std::vector<Drawn> room = Frame(watch);
            CInstance* box = world.Create(0, 0, b.object);
            if (b.variable) txl::Instance{box}[*b.variable] = b.value;
            world.Step(b.openAfter);
            std::vector<Drawn> drawn = Frame(watch);
            std::erase_if(drawn, [&](const Drawn& d) {
                return std::any_of(room.begin(), room.end(), [&](const Drawn& r) { return r.what == d.what && Same(r.box, d.box); });
            });
            const Rect screen = Screen();
            EXPECT_FALSE(drawn.empty()) << "the box draws nothing";
            for (const Drawn& d : drawn)
                EXPECT_TRUE(Inside(d.box, screen)) << d.what << " at " << d.box.left << "," << d.box.top << " to " << d.box.right
                                                   << "," << d.box.bottom << ", the screen " << screen.left << "," << screen.top
                                                   << " to " << screen.right << "," << screen.bottom;
            bi::instance_destroy(Id(box));
            bi::instance_activate_all();
            world.Step(1);
        }
    }
}

// Each good's description and price stay inside the description box the menu draws, the Star's
// long one too, in the shop and the hotel alike.
TEST_F(BoxPlacement, EveryDescriptionStaysInItsBox) {
    constexpr int kDescriptionPanel = 582;
    const std::string panel = "sprite " + std::to_string(kDescriptionPanel);
    Watch watch;
    Go(kShopRoom);
    for (const char* menu : {"obj_shopmanager", "obj_hotelmanager"}) {
        SCOPED_TRACE(menu);
        CInstance* box = world.Create(0, 0, menu);
        world.Step(30);
        const int entries = int(bi::array_length_1d(txl::Instance{box}[v::menu]).Real());
        for (int entry = 0; entry < entries - 1; ++entry) {  // Leave has none
            SCOPED_TRACE(entry);
            txl::Instance{box}[v::current] = entry;
            const std::vector<Drawn> drawn = Frame(watch);
            Rect box = kNothing;
            for (const Drawn& d : drawn)
                if (d.what == panel) box = Joined(box, d.box);
            ASSERT_LT(box.left, box.right) << "the description box is drawn";
            int texts = 0;
            for (const Drawn& d : drawn) {
                if (d.what.rfind("text quads", 0) != 0 || d.box.bottom <= box.top || d.box.top >= box.bottom) continue;
                ++texts;
                EXPECT_TRUE(Inside(d.box, box)) << d.box.left << "," << d.box.top << " to " << d.box.right << ","
                                                << d.box.bottom << ", the box " << box.left << "," << box.top << " to "
                                                << box.right << "," << box.bottom;
            }
            EXPECT_EQ(texts, 2) << "the description and its shadow";
        }
        bi::instance_destroy(Id(box));
        world.Step(1);
    }
}
