// On the device: the street after the show, the square of the seer's warning, the interview's
// studio, the magic show's stage (in the second and fourth scenes) and the field after the tutorial
// as a frame of each shows them, their figures as the rooms place them: every figure in the view
// stands on drawn ground (below a side view's feet, all round one seen from above) with its room's
// scenery drawn behind it, and the view is a scene, not a black field with a few figures in it
// (the street's sky, the square, the studio, the stage and the field's sky were black; the
// magician stood in the air).
#include "SceneWorld.h"

#include <algorithm>

namespace scene_sets {

using namespace scene_test;

constexpr double kViewW = 320, kViewH = 240;
constexpr int kAfterTheTutorial = 47;  // the field where the hero finds the device

struct FigureBox {
    double left, top, right, bottom;
};

// A pixel as the game image holds it is dark when no channel reaches an eighth: the rooms' clear
// black, and a backdrop's deepest shade is well above it.
bool Dark(uint32_t bgr) { return std::max({bgr & 0xFF, bgr >> 8 & 0xFF, bgr >> 16 & 0xFF}) < 0x20; }

// An actor the game's room places, made where it stands.
struct Actor {
    const char* object;
    double x, y;
};

// The figures of each room, side views (their origin at their feet) or seen from above.
struct SceneRoom {
    int room;
    std::vector<Actor> actors;
    std::vector<int32_t> figures;
    bool fromAbove;
};

class SceneSets : OnTheHeadlessDevice, public SceneWorld {
protected:
    // The room entered as play enters it, its actors where the game's rooms place them (the
    // tests' world places the story's actors only where the game's table has no row for them in
    // the tests' overlay: the interview's hero); that hero kept from calling up his title card,
    // which would cover the studio.
    void EnterAsPlaced(const SceneRoom& r) {
        bi::room_goto(r.room);
        world.Step(1);
        ASSERT_EQ(txl::BuiltinGlobal(v::room).Real(), r.room);
        for (const Actor& a : r.actors) Make(a.x, a.y, a.object);
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_tavro_interview_s3)) self.alarm[0] = -1;
        ASSERT_GT(StepUntil([this] { return Settled(); }, 100), 0);
        // The controller's fade in, a thirtieth a frame drawn, over (its thirtieth step ends it
        // within the runtime's epsilon).
        ASSERT_GT(StepUntil([this] { return txl::Instance{controller}[v::fade] == 1; }, 100), 0);
        world.Step(1);
    }
    static uint32_t Pixel(double x, double y) {
        return uint32_t(bi::surface_getpixel({txl::BuiltinGlobal(v::application_surface), x, y}).Real());
    }
    static FigureBox BoxOf(const txl::Instance& i) {
        return {Value(i.bbox_left).Real(), Value(i.bbox_top).Real(), Value(i.bbox_right).Real(), Value(i.bbox_bottom).Real()};
    }
};


TEST_F(SceneSets, EveryFigureStandsOnDrawnGroundBeforeItsScenery) {
    const SceneRoom rooms[] = {
        {kScene2B, {{"obj_char_2_s2", 560, 160}, {"obj_417", 200, 152}}, {obj::obj_417, obj::obj_char_2_s2, obj::obj_crowd_walk}, false},
        {kScene2C, {{"obj_char2_top_s2", 160, 200}, {"obj_char3_top_s2", 192, 140}}, {obj::obj_char2_top_s2, obj::obj_char3_top_s2}, true},
        {kScene3B, {}, {obj::obj_tavro_interview_s3}, false},
        {kScene2A, {{"obj_magician_s2", 240, 160}}, {obj::obj_magician_s2}, false},
        {kScene4A, {{"obj_magician_s4", 240, 160}}, {obj::obj_magician_s4, obj::obj_tavro_idle_s4}, false},
        {kAfterTheTutorial, {}, {obj::obj_tavro_post_tut, obj::obj_327}, false},
    };
    for (const SceneRoom& r : rooms) {
        SCOPED_TRACE(r.room);
        EnterAsPlaced(r);
        // The game image is the view, the room's corner at its corner.
        const Value image = txl::BuiltinGlobal(v::application_surface);
        ASSERT_EQ(bi::surface_get_width(image).Real(), kViewW);
        ASSERT_EQ(bi::surface_get_height(image).Real(), kViewH);
        ASSERT_EQ(bi::camera_get_view_x(bi::view_get_camera(0)).Real(), 0);
        ASSERT_EQ(bi::camera_get_view_y(bi::view_get_camera(0)).Real(), 0);
        std::vector<FigureBox> boxes;
        std::vector<std::pair<int32_t, std::pair<double, double>>> feet;  // object, (x, y)
        for (int32_t object : r.figures) {
            txl::Instance self{nullptr};
            TXL_WITH(Value(object)) {
                boxes.push_back(BoxOf(self));
                feet.push_back({object, {self.x.Real(), self.y.Real()}});
            }
        }
        ASSERT_FALSE(boxes.empty());
        // A point another figure covers shows that figure, not the ground.
        const auto open = [&](double x, double y) {
            if (x < 0 || y < 0 || x >= kViewW || y >= kViewH) return false;
            return std::none_of(boxes.begin(), boxes.end(),
                                [&](const FigureBox& b) { return x >= b.left - 1 && x <= b.right + 1 && y >= b.top - 1 && y <= b.bottom + 1; });
        };
        int inView = 0;
        for (size_t k = 0; k < boxes.size(); ++k) {
            const FigureBox& b = boxes[k];
            if (b.right < 0 || b.left >= kViewW) continue;  // walked off the view
            ++inView;
            const double x = feet[k].second.first, y = feet[k].second.second;
            std::vector<std::pair<double, double>> ground, behind;
            if (r.fromAbove) {
                ground = {{b.left - 3, y}, {b.right + 3, y}, {x, b.top - 3}, {x, b.bottom + 3}};
            } else {
                for (double dx : {-4.0, 0.0, 4.0}) ground.push_back({x + dx, b.bottom + 2});
                behind = {{x, b.top - 3}, {b.left - 3, (b.top + b.bottom) / 2}, {b.right + 3, (b.top + b.bottom) / 2}};
            }
            for (const auto& [kind, points] : {std::pair{"the ground under", &ground}, std::pair{"the scenery behind", &behind}})
                for (const auto& [px, py] : *points)
                    if (open(px, py))
                        EXPECT_FALSE(Dark(Pixel(px, py)))
                            << kind << " object " << feet[k].first << " at " << x << "," << y << ": (" << px << "," << py
                            << ") is " << std::hex << Pixel(px, py);
        }
        EXPECT_GT(inView, 0);
        // Every fourth pixel of the view, each way: few of them dark.
        int dark = 0, read = 0;
        for (int y = 0; y < kViewH; y += 4)
            for (int x = 0; x < kViewW; x += 4) dark += Dark(Pixel(x, y)), ++read;
        EXPECT_LT(dark * 20, read) << dark << " of " << read << " dark";
    }
}

}  // namespace scene_sets
