// Every dialogue box lies inside the view the player sees, as its creators open it in the rooms
// they open it in: a level's opening conversation, a dialogue area, the villagers and the tutorial
// end's rescue double in a level whose view is away from the room's origin, the follow-up
// timelines there, the story scenes' actors in their rooms, and the hotel arrival after
// a level left its view behind. Each sprite, surface and text the open box draws, as drawn.
#include "Drawn_Boxes.h"
#include "ReplacedNeed.h"
#include "Variable_Instance.h"
#include "SceneWorld.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace scene_test;
using drawn_boxes::Drawn;
using drawn_boxes::Rect;

constexpr int kTutorialLevel = 15, kHotelCorridor = 73, kPostTutorial = 47;
constexpr double kLevelViewX = 640;
constexpr int kOpenSteps = 40;    // past the boxes' 30-step opening and a page of typing
constexpr int kSettleSteps = 30;
constexpr int kLandingSteps = 600, kArrivalSteps = 200;
constexpr int kAlarms = 12;
constexpr double kShadowDrop = 4;  // the dialogue frame's shadow: 4 pixels down and right of it

double Boxes() { return Count(obj::obj_dialog_text) + Count(obj::obj_dialog_scene) + Count(obj::obj_dialog); }

class DialoguePlacement : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        // Each step a 60th of a second, however long the machine takes over it: the tweens and
        // the typing run on the frame's time, and the landing's box opens where its fall is.
        frameTime.Replace([] { return int64_t(16667); });
        bi::random_set_seed(295);  // the landing's shake the same every run
        watch.emplace();  // the booted world's built-ins are the ones watched
    }
    void TearDown() override {
        Leave();
        watch.reset();
        SceneWorld::TearDown();
    }
    // View 0 (and the game controller's view globals with it) at x along the room, as a level's
    // camera leaves it.
    static void MoveView(double x, double y) {
        bi::camera_set_view_pos({bi::view_get_camera(0), x, y});
        G[v::gx] = x;
        G[v::gy] = y;
    }
    // The boxes and the actors gone without their Destroy events (a scene box's would move the
    // story on), every instance running again.
    static void Leave() {
        txl::Instance self{nullptr};
        for (int32_t o : {obj::obj_dialog_text, obj::obj_dialog_scene, obj::obj_dialog, obj::obj_lc_player, obj::obj_npc,
                          obj::obj_npc_new, obj::obj_dialogstart, obj::obj_area_dialogue, obj::obj_gamestart, obj::obj_voroza_trapped, obj::obj_tavro_tut4_rescue, obj::obj_char_1_s1, obj::obj_char2_top_s2,
                          obj::obj_tavro_post_tut, obj::obj_grp_discussion_s1, obj::obj_magician_s2, obj::obj_char_2_s2,
                          obj::obj_char2_s3, obj::obj_tavro_interview_s3, obj::obj_tavro_idle_s4, obj::obj_tavro_fall,
                          obj::obj_tavro_ground, obj::obj_295, obj::obj_camera, obj::obj_tavro_hotel})
            TXL_WITH(Value(o)) bi::instance_destroy({self.id, false});
        bi::instance_activate_all();
    }
    // The draws of one step.
    std::vector<Drawn> Frame() {
        watch->Take();
        world.Step(1);
        return watch->Take();
    }
    NeedFault<InstanceVariable_Services, &InstanceVariableServices::deltaTime> frameTime;
    std::optional<drawn_boxes::Watch> watch;
};

// How a box comes: the room, where view 0 stands when it opens (x -1: where the room leaves it),
// and what its creator does, returning the steps it takes the box to open.
struct Opening {
    const char* name;
    int room;
    double viewX, viewY;
    std::function<int()> open;
};

}  // namespace

TEST_F(DialoguePlacement, EveryBoxIsDrawnInsideTheView) {
    const auto talkTo = [this](const char* object, const char* message) {
        return [=, this] {
            CInstance* npc = MakeNpc(object, kLevelViewX + 160);
            if (message) txl::Instance{npc}[v::varmsg] = message;
            Player(kLevelViewX + 170, kFloor - 16);
            world.Step(1);
            Press();
            return kOpenSteps;
        };
    };
    // What the room does by itself until a box opens.
    const auto byItself = [this](int limit) {
        return [=, this] {
            EXPECT_GT(StepUntil([] { return Boxes() > 0; }, limit), 0) << "no box opened";
            return kOpenSteps;
        };
    };
    // The actor's alarm set to ring in the next step once its room has settled round it (its
    // camera caught up) and a title card it called up has gone with its clip, its other alarms
    // called off, unless it opened a box by itself by then.
    const auto alarm = [this](const char* object, double x, double y, int n) {
        return [=, this] {
            CInstance* actor = world.Create(float(x), float(y), object);
            if (StepUntil([] { return Boxes() > 0; }, kSettleSteps) < 0) {
                txl::Instance self{nullptr};
                for (int32_t card : {obj::obj_scenemanager, obj::obj_videoplayer})
                    TXL_WITH(Value(card)) bi::instance_destroy({self.id, false});
                bi::instance_activate_all();
                for (int a = 0; a < kAlarms; ++a) txl::Instance{actor}.alarm[a] = a == n ? 1 : -1;
            }
            return kOpenSteps;
        };
    };
    // The hero's double of the tutorial's end walks to the caged villain.
    const auto rescue = [=, this](int n) {
        return [=, this] {
            Make(kLevelViewX + 224, kFloor, "obj_voroza_trapped");
            return alarm("obj_tavro_tut4_rescue", kLevelViewX + 96, kFloor, n)();
        };
    };
    const auto timeline = [this](const char* name) {
        return [=, this] {
            Run(Make(kLevelViewX + 16, 16, "obj_lc_player"), name);
            return kOpenSteps;
        };
    };
    // A level's opening conversation, its starter's alarm rung as the level's intro rings it.
    const auto opening = [=, this] {
        const Value starter = Make(kLevelViewX + 16, 16, "obj_dialogstart");
        SetOwn(starter, "varmsg", bi::array_create({1, "[portrait,spr_mugshot_tavro,6][layout,0]Where am I?[layout,0]"}));
        SetOwn(starter, "change", bi::array_create({1, true}));
        txl::Of(starter).alarm[0] = 1;
        return kOpenSteps;
    };
    // A dialogue area the player walks into.
    const auto area = [=, this] {
        const Value at = Make(kLevelViewX + 160, kFloor - 16, "obj_area_dialogue");
        SetOwn(at, "textbox_conversation", bi::array_create({1, "[portrait,spr_mugshot_tavro,6][layout,0]A door![layout,0]"}));
        SetOwn(at, "change", bi::array_create({1, true}));
        Player(kLevelViewX + 160, kFloor - 16);
        return kOpenSteps;
    };
    const Opening openings[] = {
        {"a level's opening conversation", kTutorialLevel, kLevelViewX, 0, opening},
        {"a dialogue area", kTutorialLevel, kLevelViewX, 0, area},
        {"a villager's conversation", kTutorialLevel, kLevelViewX, 0, talkTo("obj_npc_new", nullptr)},
        {"the older villager's message, the player low in the view", kTutorialLevel, kLevelViewX, 0,
         talkTo("obj_npc", "Take this road#and you reach the castle before night.")},
        {"the older villager's message, the player high in the view", kTutorialLevel, kLevelViewX, 40,
         talkTo("obj_npc", "Take this road#and you reach the castle before night.")},
        {"the first follow-up timeline", kTutorialLevel, kLevelViewX, 0, timeline("tml_msg_scene1")},
        {"the second follow-up timeline", kTutorialLevel, kLevelViewX, 0, timeline("tml_msg_scene2")},
        {"the rescue double's thanks", kTutorialLevel, kLevelViewX, 0, rescue(2)},
        {"the rescue double's farewell", kTutorialLevel, kLevelViewX, 0, rescue(3)},
        {"the first scene's opening talk", kScene1A, -1, 0, alarm("obj_char_1_s1", 64, 160, 3)},
        {"the friends' discussion", kScene1B, -1, 0, alarm("obj_grp_discussion_s1", 160, 200, 0)},
        {"the magician's welcome", kScene2A, -1, 0, alarm("obj_magician_s2", 160, 160, 0)},
        {"the friend left alone", kScene2B, -1, 0, alarm("obj_char_2_s2", 160, 200, 1)},
        {"the warning", kScene2C, -1, 0, alarm("obj_char2_top_s2", 160, 200, 1)},
        {"the device after the tutorial", kPostTutorial, -1, 0, alarm("obj_tavro_post_tut", 96, 192, 1)},
        {"the incident", kScene3A, -1, 0, alarm("obj_char2_s3", 160, 200, 0)},
        {"the interview", kScene3B, -1, 0, alarm("obj_tavro_interview_s3", 160, 200, 1)},
        {"the argument at the box", kScene4A, -1, 0, alarm("obj_tavro_idle_s4", 160, 200, 0)},
        {"the chant", kScene4A, -1, 0, alarm("obj_tavro_idle_s4", 160, 200, 4)},
        // The hero falls in from above the view with the camera he makes, lands and complains.
        {"the landing", kLandingRoom, -1, 0,
         [=, this] {
             Make(160, 192, "obj_295");
             Make(160, 32, "obj_tavro_fall");
             return byItself(kLandingSteps)();
         }},
        // The corridor's own figure walks in and sighs.
        {"the hotel arrival after a level", kHotelCorridor, kLevelViewX, 0, byItself(kArrivalSteps)},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.name);
        // The hotel's corridor has no camera of its own: the view globals come in as the level
        // before it left them.
        if (o.room == kHotelCorridor) MoveView(o.viewX, o.viewY);
        Enter(o.room);
        if (o.viewX >= 0 && o.room != kHotelCorridor) MoveView(o.viewX, o.viewY);
        // What the room draws by itself is left out of the box's draws.
        const std::vector<Drawn> room = Frame();
        const int steps = o.open();
        world.Step(steps);
        const double boxes = Boxes();
        EXPECT_EQ(boxes, 1) << "one box opens";
        if (boxes == 0) continue;
        std::vector<Drawn> drawn = Frame();
        std::erase_if(drawn, [&](const Drawn& d) {
            return std::any_of(room.begin(), room.end(), [&](const Drawn& r) { return r.what == d.what && drawn_boxes::Same(r.box, d.box); });
        });
        EXPECT_FALSE(drawn.empty()) << "the box draws nothing";
        const Rect screen = drawn_boxes::Screen();
        // The frame stands on the view's bottom edge: its shadow's last rows fall past it.
        const Rect shadows{screen.left, screen.top, screen.right + kShadowDrop, screen.bottom + kShadowDrop};
        for (const Drawn& d : drawn)
            EXPECT_TRUE(drawn_boxes::Inside(d.box, d.shadow ? shadows : screen))
                << d.what << " at " << d.box.left << "," << d.box.top << " to " << d.box.right << "," << d.box.bottom
                << ", the screen " << screen.left << "," << screen.top << " to " << screen.right << "," << screen.bottom;
        Leave();
    }
}
