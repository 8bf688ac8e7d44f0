// Every message box and menu box of the game lies inside the view the player sees, in the rooms
// that open them (the shop and the hotel have no view of their own) and in a level whose view is
// away from the room's origin: each sprite and surface a box draws, as drawn.
#include "MessagesWorld.h"
#include "richtext/Richtext_Calls.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace messages_test;

namespace {

constexpr int kHotelLobby = 74, kHotelCorridor = 73, kTutorialLevel = 15;

struct Rect {
    double left, top, right, bottom;
};

// What the screen shows of the room: view 0's camera, or the room from its origin without one.
Rect Screen() {
    const Value camera = bi::view_get_camera(0);
    if (bi::view_get_visible(0).Truthy() && camera.Real() >= 0) {
        const double x = bi::camera_get_view_x(camera).Real(), y = bi::camera_get_view_y(camera).Real();
        return {x, y, x + bi::camera_get_view_width(camera).Real(), y + bi::camera_get_view_height(camera).Real()};
    }
    return {0, 0, Value(G[v::gw]).Real(), Value(G[v::gh]).Real()};
}

bool Same(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

Rect Spanning(double x0, double y0, double x1, double y1) {
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// A sprite drawn at (x, y) scaled by (xs, ys): its frame around its origin.
Rect SpriteAt(const Value& sprite, double x, double y, double xs, double ys) {
    const double left = x - bi::sprite_get_xoffset(sprite).Real() * xs, top = y - bi::sprite_get_yoffset(sprite).Real() * ys;
    return Spanning(left, top, left + bi::sprite_get_width(sprite).Real() * xs, top + bi::sprite_get_height(sprite).Real() * ys);
}

// The room area of each sprite and surface drawn into the room (draws into a surface of the box's
// own are left out: that surface is checked where it is drawn).
std::vector<std::pair<std::string, Rect>> Drawn(const std::vector<richtext_test::Calls::Entry>& log) {
    std::vector<std::pair<std::string, Rect>> out;
    int target = 0;
    for (const auto& e : log) {
        const std::vector<Value>& a = e.args;
        if (e.name == "surface_set_target") ++target;
        else if (e.name == "surface_reset_target") target = std::max(0, target - 1);
        if (target > 0) continue;
        const std::string what = e.name + " " + (a.empty() ? "" : std::to_string(int(a[0].Real())));
        if (e.name == "draw_sprite" && a.size() >= 4)
            out.push_back({what, SpriteAt(a[0], a[2].Real(), a[3].Real(), 1, 1)});
        else if (e.name == "draw_sprite_ext" && a.size() >= 6)
            out.push_back({what, SpriteAt(a[0], a[2].Real(), a[3].Real(), a[4].Real(), a[5].Real())});
        else if (e.name == "draw_sprite_stretched" && a.size() >= 6)
            out.push_back({what, Spanning(a[2].Real(), a[3].Real(), a[2].Real() + a[4].Real(), a[3].Real() + a[5].Real())});
        else if (e.name == "draw_surface_ext" && a.size() >= 5) {
            const double x = a[1].Real(), y = a[2].Real();
            out.push_back({what, Spanning(x, y, x + bi::surface_get_width(a[0]).Real() * a[3].Real(),
                                          y + bi::surface_get_height(a[0]).Real() * a[4].Real())});
        }
    }
    return out;
}

class BoxPlacement : public MessagesWorld {
protected:
    void TearDown() override {
        bi::audio_stop_all();
        bi::instance_activate_all();
    }
    // The draws of one step.
    std::vector<richtext_test::Calls::Entry> Frame() {
        std::map<std::string, richtext_test::Calls::Answer> watched;
        for (const char* name : {"draw_sprite", "draw_sprite_ext", "draw_sprite_stretched", "draw_surface_ext",
                                 "surface_set_target", "surface_reset_target"})
            watched[name] = {};
        richtext_test::Calls calls(watched);
        world.Step(1);
        return calls.log;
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
            const std::vector<std::pair<std::string, Rect>> room = Drawn(Frame());
            CInstance* box = world.Create(0, 0, b.object);
            if (b.variable) txl::Instance{box}[*b.variable] = b.value;
            world.Step(b.openAfter);
            std::vector<std::pair<std::string, Rect>> drawn = Drawn(Frame());
            std::erase_if(drawn, [&](const auto& d) {
                return std::any_of(room.begin(), room.end(), [&](const auto& r) { return r.first == d.first && Same(r.second, d.second); });
            });
            const Rect screen = Screen();
            EXPECT_FALSE(drawn.empty()) << "the box draws nothing";
            for (const auto& [what, r] : drawn) {
                EXPECT_GE(r.left, screen.left) << what;
                EXPECT_GE(r.top, screen.top) << what;
                EXPECT_LE(r.right, screen.right) << what;
                EXPECT_LE(r.bottom, screen.bottom) << what;
            }
            bi::instance_destroy(Id(box));
            bi::instance_activate_all();
            world.Step(1);
        }
    }
}
