// The level start card: a random tip of the room's kind (map tips on the world map), the bindings
// of its creation, the fade-in and the show, and the hand-over that lets the held room run again.
#include "MessagesWorld.h"

#include <set>

using namespace messages_test;

namespace {
constexpr int kBackdropFrames = 4;
constexpr int kCalm = 83;  // any sound of the game stands for the calm music
constexpr int kFirstTipDown = 1;

class StartCard : public MessagesWorld {
protected:
    void TearDown() override { bi::audio_stop_all(); }
    CInstance* Card() { return world.Create(0, 0, "obj_tavrostart"); }
    static txl::Instance At(CInstance* i) { return txl::Instance(i); }
    // The steps until the card is gone, its show included (at most `limit`).
    int StepsToEnd(int limit = 400) {
        int steps = 0;
        while (Count(obj::obj_tavrostart) > 0 && steps < limit) {
            world.Step(1);
            ++steps;
        }
        return steps;
    }
};
}  // namespace

// Over many seeds every tip of the room's list comes up, one seed always gives the same tip, and
// the backdrop's last frame is never chosen.
TEST_F(StartCard, ChoosesAnyTipOfTheRoomsListAndNeverTheLastBackdrop) {
    struct Case {
        const char* name;
        int room;
        size_t tips;
    };
    for (const Case& c : {Case{"a level room", 0, 9}, Case{"the world map", kMapRoom, 3}}) {
        SCOPED_TRACE(c.name);
        if (Room() != c.room) Go(c.room);
        std::set<int> shown, frames;
        for (int seed = 0; seed < 200; ++seed) {
            bi::random_set_seed(seed);
            CInstance* card = Card();
            ASSERT_EQ(bi::array_length(At(card)[v::tips]).Real(), c.tips);
            const double choice = At(card)[v::choice].Get().Real();
            shown.insert(int(choice));
            frames.insert(int(At(card)[v::anim].Get().Real()));
            bi::random_set_seed(seed);
            CInstance* again = Card();
            EXPECT_EQ(At(again)[v::choice].Get().Real(), choice);
            bi::instance_destroy(Id(card));
            bi::instance_destroy(Id(again));
        }
        EXPECT_EQ(shown.size(), c.tips);
        EXPECT_EQ(*shown.begin(), 0);
        EXPECT_EQ(frames.size(), size_t(kBackdropFrames - 1));
        EXPECT_LT(*frames.rbegin(), kBackdropFrames - 1);
    }
}

// A tip names the controls bound when the card came up, and keeps them while it is shown.
TEST_F(StartCard, TipsNameTheBindingsOfTheirCreation) {
    G[v::key][kFirstTipDown] = 83;  // S
    const std::string bound = Text(scr::controls_to_string({kFirstTipDown, 0}));
    CInstance* card = Card();
    G[v::key][kFirstTipDown] = 81;  // Q
    const std::string rebound = Text(scr::controls_to_string({kFirstTipDown, 0}));
    ASSERT_NE(bound, rebound);
    const std::string first = Text(At(card)[v::tips][0]);
    EXPECT_EQ(first.rfind("In order to pass through short gaps easily, just press " + bound + " , ", 0), 0u) << first;
    world.Step(40);
    EXPECT_EQ(Text(At(card)[v::tips][0]), first);
    EXPECT_EQ(first.find(rebound + " , "), std::string::npos);
    const std::string controls = Text(At(card)[v::tips][4]);
    EXPECT_EQ(controls.rfind("Basic Controls:\n", 0), 0u);
    EXPECT_NE(controls.find(" to pause."), std::string::npos);
}

// Invisible for 30 steps; the backdrop, heading and tip stay clear until step 22 and are opaque
// from step 52 to the end, 150 to 390 steps after the card came up (an alarm set in an earlier
// alarm of the same step counts down in that step too, so the show ends a step sooner).
TEST_F(StartCard, FadesInAndEndsAfterARandomShow) {
    std::set<int> ends;
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(seed);
        bi::random_set_seed(seed);
        CInstance* card = Card();
        const auto alpha = [&] { return At(card)[v::alpha].Get().Real(); };
        EXPECT_FALSE(Value(At(card).visible).Truthy());
        world.Step(22);
        EXPECT_EQ(alpha(), 0);
        world.Step(8);
        EXPECT_GT(alpha(), 0);
        EXPECT_LT(alpha(), 1);
        EXPECT_TRUE(Value(At(card).visible).Truthy());
        const double show = card->GetAlarm(1);
        EXPECT_GE(show, 119);  // one step of the show has run: it was set in the alarm pass
        EXPECT_LT(show, 360);
        world.Step(22);
        EXPECT_EQ(alpha(), 1);
        world.Step(int(show) - 23);
        ASSERT_EQ(Count(obj::obj_tavrostart), 1);
        EXPECT_EQ(alpha(), 1);
        world.Step(1);
        EXPECT_EQ(Count(obj::obj_tavrostart), 0);
        ends.insert(31 + int(show));
    }
    EXPECT_GT(ends.size(), 1u);
}

// The end of the card lets the held room run again and fades the screen in anew, then hands the
// level over: its opening conversation 29 steps later if it has one, else its name card; the shop
// and a nameless level get neither, and only the shop starts the calm music.
TEST_F(StartCard, HandsTheRoomBackAndOverToTheLevel) {
    struct Case {
        const char* name;
        int room;
        const char* levelname;
        bool conversation;
        // expected
        double conversationAlarm, nameCards;
        bool calm;
    };
    const Case cases[] = {
        {"a level with a conversation", 0, "Grassland 1", true, 29, 0, false},
        {"a level without one", 0, "Grassland 1", false, -1, 1, false},
        {"a nameless level", 0, "", true, -1, 0, false},
        {"a nameless level, no conversation", 0, "", false, -1, 0, false},
        {"the shop", kShopRoom, "Grassland 1", true, -1, 0, true},
        {"the shop, no conversation", kShopRoom, "Grassland 1", false, -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (Room() != c.room) Go(c.room);
        G[v::_levelname] = c.levelname;
        const Value solid = Id(world.Create(100, 200, "obj_solid"));
        CInstance* conversation = c.conversation ? world.Create(0, 0, "obj_dialogstart") : nullptr;
        if (conversation) conversation->SetAlarm(0, -1);
        CInstance* card = Card();
        HoldRoomStill();
        world.Step(40);
        ASSERT_TRUE(Active(Id(card)));
        EXPECT_FALSE(Active(solid));
        G[v::sound_calm] = kCalm;
        G[v::work] = false;  // the music on the engine's own audio
        world.RunEvent(card, kAlarm, 1);
        EXPECT_EQ(Count(obj::obj_tavrostart), 0);
        EXPECT_TRUE(Active(solid));
        if (conversation) EXPECT_EQ(conversation->GetAlarm(0), c.conversationAlarm);
        EXPECT_EQ(Count(obj::obj_gamestart), c.nameCards);
        if (c.nameCards > 0) EXPECT_EQ(Value(First(obj::obj_gamestart).depth).Real(), -15);
        EXPECT_EQ(bi::audio_is_playing(kCalm).Truthy(), c.calm);
        EXPECT_EQ(Fade(), 0);
        bi::audio_stop_all();
        bi::instance_destroy(solid);
        txl::Instance self{nullptr};
        for (int32_t o : {obj::obj_dialogstart, obj::obj_gamestart}) TXL_WITH(Value(o)) bi::instance_destroy();
        Quiet();
    }
}

// A level room's first entry: the level controller's start brings up the card while the
// controller holds the room still, and the card's end lets the level run.
TEST_F(StartCard, ALevelRoomRunsAgainAfterItsCard) {
    G[v::tavrostart] = 0;
    G[v::postchange] = -1;
    G[v::checkpoint] = -4;
    G[v::mount] = 0;
    G[v::carrieditem] = -4;
    G[v::carriedsprite] = -4;
    const Value floor = Id(world.Create(0, 224, "obj_solid"));
    CInstance* controlling = level_test::QuietLevelController(world, 0, 0);
    const Value level = Id(controlling);
    world.RunEvent(controlling, kOther, kRoomStart);
    ASSERT_EQ(Count(obj::obj_tavrostart), 1);
    HoldRoomStill();
    world.Step(100);
    EXPECT_FALSE(Active(floor));
    EXPECT_FALSE(Active(level));
    EXPECT_LT(StepsToEnd(), 400);
    EXPECT_TRUE(Active(floor));
    EXPECT_TRUE(Active(level));
    EXPECT_LE(Fade(), 1.0 / 30);  // restarted, one step of it run since
    EXPECT_EQ(world.Log().find("ERROR"), std::string::npos) << world.Log();
}
