// The end of the tutorial as play drives it: the caged villain on the floor with a 16x16 player
// beside him, the slot's file made and removed here; the rescue double he makes, the walking
// double his second conversation ends with, and the hero who finds the device (object 327, the
// placeholder obj_327) in the room after the tutorial.
#include "StoryWorld.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace story_test;

constexpr const char* kSlotFile = "tutorial_end_slot.sav";
constexpr double kPlayerY = kFloor - 16;  // standing on the floor
constexpr double kVillainDepth = 5;
constexpr int kRescueTalk = 10, kComplaint = 2, kSecondMeeting = 9;
constexpr int kReturnTitleTimeline = 9, kTavroWalkTimeline = 5, kMapTimeline = 4;
const txl::VariableName kDoubleChar{"char"};  // a keyword of C++, so not in the generated list

class TutorialEnd : public StoryWorld {
protected:
    void SetUp() override {
        StoryWorld::SetUp();
        G[v::file] = kSlotFile;
        Unsave();
    }
    void TearDown() override {
        Unsave();
        StoryWorld::TearDown();
    }
    static void Save() { bi::file_text_close(bi::file_text_open_write(kSlotFile)); }
    static void Unsave() {
        if (bi::file_exists(kSlotFile).Truthy()) bi::file_delete(kSlotFile);
    }
    // Room changes are noted, not made: the rooms they lead to are not this world's.
    void WatchLeaving(std::initializer_list<const char*> more = {}) {
        std::map<std::string, richtext_test::Calls::Answer> watched{
            {"room_goto", [](const std::vector<Value>&) { return Value(); }}};
        for (const char* n : more) watched[n] = {};
        calls.emplace(watched);
    }
    std::vector<double> RoomsGone() const {
        std::vector<double> rooms;
        for (const auto& a : calls->Of("room_goto")) rooms.push_back(a[0].Real());
        return rooms;
    }
    Value Villain(double x = kNpcX) {
        CInstance* villain = world.Create(float(x), float(kFloor), "obj_voroza_trapped");
        txl::Instance{villain}.depth = kVillainDepth;
        return Id(villain);
    }
    // Presses through every page of the frozen-screen box until it is gone.
    void TalkThrough() {
        for (int i = 0; i < 400 && Count(obj::obj_dialog_text) > 0; ++i) ReleaseJump();
        ASSERT_EQ(Count(obj::obj_dialog_text), 0);
    }
    // Everything a case made, gone without Destroy events (a rescue's would change the room).
    void Sweep() {
        txl::Instance self{nullptr};
        bi::instance_activate_all();
        for (int32_t o : {obj::obj_voroza_trapped, obj::obj_tavro_tut4_rescue, obj::obj_tavro_tut4_walk,
                          obj::obj_tavro_post_tut, obj::obj_327, obj::obj_lc_player, obj::obj_camera})
            TXL_WITH(Value(o)) bi::instance_destroy({self.id, false});
        Clear();
    }
    static void ExpectEntries(const txl::Instance& box, int n, bool change) {
        const Value entries = box[v::textbox_conversation];
        ASSERT_EQ(bi::array_length(entries).Real(), n);
        const Value flags = box[v::change];
        ASSERT_EQ(bi::array_length(flags).Real(), n);
        for (int i = 0; i < n; ++i) EXPECT_EQ(bi::array_get({flags, i}).Truthy(), change) << i;
        EXPECT_EQ(box[v::textbox_layout].Get().Real(), 0);
        EXPECT_EQ(box[v::textbox_layout_pre].Get().Real(), 0);
        // Low in the view the game controller keeps (a camera on the actor may have moved it).
        EXPECT_EQ(box.xstart.Real(), G[v::gx].Get().Real() + G[v::gw].Get().Real() / 2 - 116);
        EXPECT_EQ(box.ystart.Real(), G[v::gy].Get().Real() + G[v::gh].Get().Real() - 64);
    }
};

// His frame on entering follows the slot's file alone; his picture never animates.
TEST_F(TutorialEnd, VillainShowsTheFreedMouthOnceTheSlotIsSaved) {
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved);
        if (saved) Save();
        const Value villain = Villain();
        EXPECT_EQ(Value(txl::Of(villain).image_index).Real(), saved ? 1 : 0);
        EXPECT_EQ(txl::Of(villain).image_speed.Real(), 0);
        EXPECT_EQ(Real(villain, v::px), 0);
        EXPECT_EQ(Real(villain, v::player), -4);
        world.Step(3);
        EXPECT_EQ(Value(txl::Of(villain).image_index).Real(), saved ? 1 : 0);
        Unsave();
        Sweep();
    }
}

// Up next to him: with the slot saved the player is taken out and he holds his nine-entry talk;
// met first, the rescue double takes the player's place in front of him. No talk sound either way.
TEST_F(TutorialEnd, UpNextToTheVillainDependsOnTheSlotFile) {
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved);
        if (saved) Save();
        const Value villain = Villain();
        const Value player = Id(Player(kNpcX - 20, kPlayerY));
        world.Step(2);
        const double playerX = txl::Of(player).x.Real(), playerY = txl::Of(player).y.Real();
        Watch({"audio_play_sound"});
        Press();
        EXPECT_FALSE(Alive(player));
        for (const auto& played : calls->Of("audio_play_sound")) EXPECT_FALSE(played[0] == kTalkSound);
        if (saved) {
            EXPECT_EQ(Count(obj::obj_tavro_tut4_rescue), 0);
            ASSERT_EQ(Count(obj::obj_dialog_text), 1);
            const txl::Instance box = First(obj::obj_dialog_text);
            ExpectEntries(box, kSecondMeeting, true);
            EXPECT_EQ(box[v::ending].Get().Real(), kReturnTitleTimeline);
            EXPECT_EQ(Text(bi::array_get({box[v::textbox_conversation], 8})),
                      "[portrait,spr_mugshot_voroza,0][layout,0]Will YOU save me[/page]OR[/page]Kill me?[/page]You "
                      "have only two options. But don't leave me alone!!![layout,1]");
            bi::instance_activate_all();  // the box froze him
            EXPECT_EQ(Real(villain, v::px), playerX);
            EXPECT_EQ(Real(villain, v::py), playerY);
        } else {
            EXPECT_EQ(Count(obj::obj_dialog_text), 0);
            ASSERT_EQ(Count(obj::obj_tavro_tut4_rescue), 1);
            const txl::Instance rescue = First(obj::obj_tavro_tut4_rescue);
            EXPECT_EQ(rescue.xstart.Real(), playerX);
            EXPECT_EQ(rescue.ystart.Real(), playerY);
            EXPECT_EQ(rescue.depth.Real(), kVillainDepth - 1);
        }
        Unsave();
        Sweep();
    }
}

// The second meeting played out: after the last page the box's timeline puts the walking double
// where the player stood, in front of the villain; he walks right and the room's edge leads to
// the title, the music stopped. A camera already there follows him.
TEST_F(TutorialEnd, SecondMeetingEndsWithTheWalkToTheTitle) {
    Save();
    const Value camera = Id(world.Create(0, 0, "obj_camera"));
    const Value villain = Villain(250);
    const Value player = Id(Player(230, kPlayerY));
    world.Step(2);
    const double playerX = txl::Of(player).x.Real(), playerY = txl::Of(player).y.Real();
    Press();
    TalkThrough();
    if (HasFatalFailure()) return;
    world.Step(1);
    ASSERT_EQ(Count(obj::obj_tavro_tut4_walk), 1);
    txl::Instance walk = First(obj::obj_tavro_tut4_walk);
    EXPECT_EQ(walk.xstart.Real(), playerX);
    EXPECT_EQ(walk.ystart.Real(), playerY);
    EXPECT_EQ(walk.depth.Real(), kVillainDepth - 1);
    EXPECT_EQ(walk.hspeed.Real(), 0.5);
    EXPECT_FLOAT_EQ(float(walk.image_speed.Real()), 0.15f);
    EXPECT_TRUE(Own(camera, "follow") == walk.id);
    const double walked = walk.x.Real();
    world.Step(10);
    EXPECT_EQ(walk.x.Real() - walked, 5);
    // Near the right edge of this world's room (1024 wide), as his walk would bring him there.
    walk.x = 1000;
    G[v::is_playing] = true;
    WatchLeaving();
    int steps = 0;
    while (RoomsGone().empty() && steps < 400) {
        world.Step(1);
        ++steps;
    }
    ASSERT_EQ(RoomsGone(), std::vector<double>{2});
    EXPECT_GE(walk.bbox_right.Real(), 1024);  // at the room's edge, not before
    EXPECT_LE(walk.bbox_right.Real(), 1025);
    EXPECT_TRUE(G[v::is_playing].Get() == false);
    EXPECT_TRUE(Alive(villain));
    Sweep();
}

// With no camera in the room nothing follows the walking double, and he makes none.
TEST_F(TutorialEnd, WalkingDoubleMakesNoCamera) {
    world.Create(100, 100, "obj_tavro_tut4_walk");
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_camera), 0);
    Sweep();
}

// The rescue, step by step from the double's creation by the villain, for a walk of none, of
// 20 pixels and of less than one. This runner counts an alarm in the step an earlier-numbered
// alarm set it, so alarm 1 (set by alarm 0) rings a step early and alarm 4 (set by alarm 1) too;
// alarm 2, set by alarm 4, waits its whole 60. A walk of less than a pixel waits one step, as
// none does, where an alarm of 0 would never ring.
TEST_F(TutorialEnd, RescueStepByStep) {
    struct Case {
        const char* name;
        double playerX;
        int pose, walk, stand, talk;  // steps after the creation
    } const cases[] = {
        {"where the villain stands", kNpcX, 1, 90, 90 + 31, 90 + 31 + 60},
        {"20 pixels left of him", kNpcX - 20, 20, 20 + 89, 20 + 89 + 31, 20 + 89 + 31 + 60},
        {"half a pixel right of him", kNpcX + 0.5, 1, 90, 90 + 31, 90 + 31 + 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value villain = Villain();
        Player(c.playerX, kPlayerY);
        world.Step(2);
        Press();
        ASSERT_EQ(Count(obj::obj_tavro_tut4_rescue), 1);
        const txl::Instance rescue = First(obj::obj_tavro_tut4_rescue);
        const bool right = c.playerX > kNpcX;
        EXPECT_EQ(rescue.image_xscale.Real(), right ? -1 : 1);
        EXPECT_EQ(rescue.image_speed.Real(), c.playerX == kNpcX ? 0 : 0.25);
        EXPECT_EQ(Value(txl::Of(villain).image_index).Real(), 0);
        int pose = -1, walk = -1, stand = -1, talk = -1;
        for (int step = 1; step <= 400 && talk < 0; ++step) {
            world.Step(1);
            if (pose < 0 && rescue.sprite_index.Real() == 861) {
                pose = step;
                EXPECT_EQ(Value(rescue.image_index).Real(), 3);
                EXPECT_EQ(rescue.image_speed.Real(), 0);
                EXPECT_EQ(Value(txl::Of(villain).image_index).Real(), 1);
                EXPECT_FLOAT_EQ(float(rescue.x.Real()), float(kNpcX));
            }
            if (pose >= 0 && walk < 0 && rescue.sprite_index.Real() == 864) {
                walk = step;
                EXPECT_EQ(rescue.image_speed.Real(), 0.25);
            }
            if (stand < 0 && rescue.sprite_index.Real() == 866) {
                stand = step;
                // Alarm 4 rings a step before the 32-step walk is over: a pixel short.
                EXPECT_FLOAT_EQ(float(rescue.x.Real()), float(kNpcX + 31));
                EXPECT_EQ(rescue.image_xscale.Real(), -1);
                EXPECT_EQ(rescue.image_speed.Real(), 0);
            }
            if (Count(obj::obj_dialog_text) > 0) talk = step;
        }
        EXPECT_EQ(pose, c.pose);
        EXPECT_EQ(walk, c.walk);
        EXPECT_EQ(stand, c.stand);
        ASSERT_EQ(talk, c.talk);
        const txl::Instance box = First(obj::obj_dialog_text);
        ExpectEntries(box, kRescueTalk, true);
        EXPECT_EQ(box[v::ending].Get().Real(), kTavroWalkTimeline);
        EXPECT_EQ(Text(bi::array_get({box[v::textbox_conversation], 6})),
                  "[portrait,spr_mugshot_voroza,0][layout,0]You will encounter both kindness and cruelty from people in "
                  "your life!\nThis is just a small detail that you wouldn't notice at all.[/page]So be careful![layout,1]");
        Sweep();
    }
}

// After the talk he walks right at a pixel a step; 60 steps on the villain calls after him.
TEST_F(TutorialEnd, RescueTalkEndsWithTheWalkAndTheComplaint) {
    Villain();
    Player(kNpcX, kPlayerY);
    world.Step(2);
    Press();
    for (int i = 0; i < 200 && Count(obj::obj_dialog_text) == 0; ++i) world.Step(1);
    TalkThrough();
    if (HasFatalFailure()) return;
    const txl::Instance rescue = First(obj::obj_tavro_tut4_rescue);
    world.Step(1);
    EXPECT_EQ(rescue.sprite_index.Real(), 864);
    EXPECT_EQ(rescue.image_xscale.Real(), 1);
    EXPECT_EQ(rescue.hspeed.Real(), 1);
    const double from = rescue.x.Real();
    int complaint = 0;
    for (int step = 1; step <= 100 && Count(obj::obj_dialog_text) == 0; ++step) {
        world.Step(1);
        complaint = step;
    }
    ASSERT_EQ(Count(obj::obj_dialog_text), 1);
    EXPECT_EQ(complaint, 58);  // alarm 3 rang 59 steps after the moment set it to 60
    EXPECT_EQ(rescue.x.Real() - from, complaint - 1);  // the box froze him in the step it opened
    const txl::Instance box = First(obj::obj_dialog_text);
    ExpectEntries(box, kComplaint, true);
    EXPECT_TRUE(box[v::ending].Get().Real() < 0);
    Sweep();
}

// Leaving the view: the music off, then the title for a saved slot (asked now, not when he was
// made), else the tutorial's star coins banked, the tutorial's purse emptied and room 47.
TEST_F(TutorialEnd, RescueLeavesByTheSlotFileAtThatMoment) {
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved);
        Villain();
        Player(kNpcX, kPlayerY);
        world.Step(2);
        Press();
        const Value rescue = Value(First(obj::obj_tavro_tut4_rescue).id);
        if (saved) Save();
        G[v::starcoins] = 4;
        G[v::tcoin] = bi::array_create({3, 0});
        G[v::tcoin][0] = 1;
        G[v::tcoin][1] = 0;
        G[v::tcoin][2] = 1;
        // Where his walk away has taken him, as the walk's timeline leaves him.
        txl::Of(rescue).x = 296;
        const Value runner = Id(world.Create(0, 0, "obj_solid"));
        Run(runner, "tml_tavro_walk");
        G[v::is_playing] = true;
        WatchLeaving();
        for (int i = 0; i < 60 && Alive(rescue); ++i) world.Step(1);
        ASSERT_FALSE(Alive(rescue));
        EXPECT_EQ(RoomsGone(), std::vector<double>{saved ? 2.0 : 47.0});
        EXPECT_TRUE(G[v::is_playing].Get() == false);
        EXPECT_EQ(G[v::starcoins].Get().Real(), saved ? 4 : 6);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(G[v::tcoin][i].Get().Real(), saved ? (i == 1 ? 0 : 1) : 0) << i;
        Remove(runner);
        Unsave();
        Sweep();
    }
}

// The hero after the tutorial: he stops at the device's x (T), it goes at T + 60 with the first
// pose, the second pose at T + 75, and the four-entry talk in the scene box with tml_map after it.
// Alarm 1, set by alarm 0, is counted in the step that set it: the talk comes at T + 109.
TEST_F(TutorialEnd, AfterTheTutorialTheHeroFindsTheDevice) {
    const Value device = Id(world.Create(120, 144, "obj_327"));
    const Value hero = Id(world.Create(100, 144, "obj_tavro_post_tut"));
    ASSERT_EQ(Count(obj::obj_camera), 1);
    EXPECT_TRUE(txl::Of(obj::obj_camera)[v::follow].Get() == hero);
    const txl::Instance h = txl::Of(hero);
    int stop = -1, lift = -1, hold = -1, talk = -1;
    for (int step = 1; step <= 300 && talk < 0; ++step) {
        world.Step(1);
        if (stop < 0 && Real(hero, v::state) == 1) {
            stop = step;
            EXPECT_GE(h.x.Real(), 120);
            EXPECT_EQ(h.hspeed.Real(), 0);
            EXPECT_EQ(h.sprite_index.Real(), 866);
        }
        if (lift < 0 && h.sprite_index.Real() == 871) {
            lift = step;
            EXPECT_FALSE(Alive(device));
        }
        if (hold < 0 && h.sprite_index.Real() == 849) hold = step;
        if (Count(obj::obj_dialog_scene) > 0) talk = step;
    }
    EXPECT_EQ(stop, 41);  // 20 pixels at half a pixel a step, seen by the Step before the next move
    EXPECT_EQ(lift, stop + 60);
    EXPECT_EQ(hold, stop + 75);
    ASSERT_EQ(talk, stop + 109);
    const txl::Instance box = First(obj::obj_dialog_scene);
    ExpectEntries(box, 4, false);
    EXPECT_EQ(box[v::ending].Get().Real(), kMapTimeline);
    EXPECT_EQ(Text(bi::array_get({box[v::textbox_conversation], 3})),
              "[portrait,spr_mugshot_tavro,10][layout,0]Will it help me to save my brother?[layout,0]");
    Sweep();
}

// All three doubles draw their own sprite through the hero's palette and reset it after.
TEST_F(TutorialEnd, DoublesDrawThroughTheHerosPalette) {
    Villain();
    world.Create(250, 144, "obj_327");
    for (const char* double_ : {"obj_tavro_post_tut", "obj_tavro_tut4_rescue", "obj_tavro_tut4_walk"}) {
        SCOPED_TRACE(double_);
        CInstance* d = world.Create(kNpcX, 144, double_);
        Watch({"shader_set", "draw_self", "shader_reset"});
        world.RunEvent(d, kDraw, 0);
        std::vector<std::string> order;
        for (const auto& e : calls->log) order.push_back(e.name);
        EXPECT_EQ(order, (std::vector<std::string>{"shader_set", "draw_self", "shader_reset"}));
        EXPECT_EQ(txl::Instance{d}[kDoubleChar].Get().Real(), 0);
        bi::instance_destroy({Id(d), false});
        calls.reset();
    }
    Sweep();
}

}  // namespace
