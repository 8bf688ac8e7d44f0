// The page viewer: the game frozen under it but for the services, scrolling by held keys within
// half the view's width (without limits on the title room), and the end 31 steps after the last
// close, the creator (on the title room every instance) running again and the screenshot freed.
#include "MessagesWorld.h"

#include "IO_Main.h"

#include <initializer_list>

using namespace messages_test;

namespace {
constexpr int kUp = 0, kDown = 1, kRun = 5;
constexpr int kTitleRoom = 2;
constexpr int kCloseSteps = 31;

class Pageview : public MessagesWorld {
protected:
    void TearDown() override { Hold({}); }
    // Exactly these actions held for the next steps.
    static void Hold(std::initializer_list<int> held) {
        for (int a : {kUp, kDown, kRun}) {
            bool down = false;
            for (int h : held) down = down || h == a;
            if (down && !IO_KeyDown(kKeys[a])) IO_PostKeyDown(kKeys[a], false);
            if (!down && IO_KeyDown(kKeys[a])) IO_PostKeyUp(kKeys[a]);
        }
    }
    void PressRun() {
        Hold({kRun});
        world.Step(1);
        Hold({});
    }
    // A viewer made by a creator, which sets itself as the viewer's `obj` right after.
    CInstance* Open(CInstance* creator) {
        CInstance* viewer = world.Create(0, 0, "obj_pageview");
        txl::Instance{viewer}[v::obj] = Id(creator);
        txl::Instance{viewer}[v::text] = "A page.";
        return viewer;
    }
    static double Scroll(CInstance* viewer) { return txl::Instance{viewer}[v::scroll_y].Get().Real(); }
};
}  // namespace

// Only the viewer and the services run while it is open; the end reactivates its creator (on the
// title room every instance), frees the screenshot and removes the viewer, 31 steps after the
// last press, a press in the first three steps and a press while closing included.
TEST_F(Pageview, FreezesTheGameAndEndsAfterTheLastClose) {
    struct Case {
        const char* name;
        int room;
        int firstPressAt, secondPressAfter;  // 0: none
        // expected
        double scroll;
        bool bystanderBack;
    };
    const Case cases[] = {
        {"a level, one press", 0, 40, 0, 160, false},
        {"a level, a press while closing", 0, 40, 12, 160, false},
        {"a level, a press before the opening", 0, 1, 0, 160, false},
        {"the title room", kTitleRoom, 40, 0, 1024, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (Room() != c.room) Go(c.room);
        CInstance* creatorMade = world.Create(0, 0, "obj_solid");
        const Value creator = Id(creatorMade), bystander = Id(world.Create(64, 0, "obj_solid"));
        CInstance* viewer = Open(creatorMade);
        const double back = txl::Instance{viewer}[v::back].Get().Real();
        EXPECT_TRUE(bi::sprite_exists(back).Truthy());
        EXPECT_EQ(Scroll(viewer), c.scroll);
        EXPECT_FALSE(Active(creator));
        EXPECT_FALSE(Active(bystander));
        EXPECT_TRUE(Active(Id(controller)));
        world.Step(c.firstPressAt - 1);
        PressRun();
        if (c.secondPressAfter > 0) {
            world.Step(c.secondPressAfter - 1);
            PressRun();
        }
        world.Step(kCloseSteps - 1);
        ASSERT_EQ(Count(obj::obj_pageview), 1);
        EXPECT_FALSE(Active(creator));
        world.Step(1);
        EXPECT_EQ(Count(obj::obj_pageview), 0);
        EXPECT_TRUE(Active(creator));
        EXPECT_EQ(Active(bystander), c.bystanderBack);
        EXPECT_FALSE(bi::sprite_exists(back).Truthy());
        bi::instance_activate_all();
        bi::instance_destroy(creator);
        bi::instance_destroy(bystander);
    }
}

// Two pixels a held step, Up towards the beginning; both held do nothing; outside the title room
// the page stays within half the view's width either way.
TEST_F(Pageview, ScrollsByHeldKeysWithinHalfTheViewWidth) {
    struct Case {
        const char* name;
        int room;
        std::initializer_list<int> held;
        int steps;
        // expected
        double scroll;
    };
    const Case cases[] = {
        {"down a little", 0, {kDown}, 10, 140},
        {"down to the limit", 0, {kDown}, 200, -160},
        {"up at the limit", 0, {kUp}, 10, 160},
        {"both", 0, {kUp, kDown}, 10, 160},
        {"the title room, up", kTitleRoom, {kUp}, 200, 1424},
        {"the title room, down", kTitleRoom, {kDown}, 200, 624},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (Room() != c.room) Go(c.room);
        CInstance* viewer = Open(controller);
        world.Step(1);  // keys posted before a world's first step are not seen
        Hold(c.held);
        world.Step(c.steps);
        Hold({});
        world.Step(1);
        EXPECT_EQ(Scroll(viewer), c.scroll);
        bi::sprite_delete(txl::Instance{viewer}[v::back].Get());
        bi::instance_destroy(Id(viewer));
        bi::instance_activate_all();
    }
}
