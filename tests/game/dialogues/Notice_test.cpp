// The black screen's clear, and the corner notice: one pass of its sprite at the view's corner,
// and no save notice over one already showing.
#include "DialoguesWorld.h"

#include <cstdio>

using namespace dialogues_test;

namespace notice_test {
constexpr int kSavedSprite = 994;
constexpr int kNoticeDepth = -999999;
constexpr const char* kSaveFile = "notice_test.sav";

class Notice : public DialoguesWorld {
protected:
    void TearDown() override {
        std::remove((std::string(Text(txl::BuiltinGlobal(v::working_directory))) + kSaveFile).c_str());
        std::remove(kSaveFile);
        DialoguesWorld::TearDown();
    }
    static Value Make(const char* sprite) {
        const Value id = bi::instance_create_depth({0, 0, kNoticeDepth, obj::obj_gamepad_notification});
        txl::Of(id).sprite_index = bi::asset_get_index(sprite);
        return id;
    }
};

// A notice lives the steps its frames take at one frame a step, and is drawn at the view's corner
// at its current frame however far the view has moved from the instance.
TEST_F(Notice, PlaysOnceAtTheViewCorner) {
    struct Case {
        const char* sprite;
        int frames;
        double gx, gy;
    } const cases[] = {{"spr_notice_one", 1, 0, 0}, {"spr_notice_three", 3, 480, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        const Value id = Make(c.sprite);
        G[v::gx] = c.gx;
        G[v::gy] = c.gy;
        std::vector<std::vector<Value>> drawn;
        int steps = 0;
        while (bi::instance_exists(id).Truthy() && steps < 100) {
            {
                richtext_test::Calls calls(Watched({"draw_sprite"}));
                world.RunEvent(Instance_Find(id.Int()), kDraw, 0);
                for (const auto& a : calls.Of("draw_sprite")) drawn.push_back(a);
            }
            world.Step(1);
            ++steps;
        }
        EXPECT_EQ(steps, c.frames);
        ASSERT_EQ(drawn.size(), size_t(c.frames));
        for (int f = 0; f < c.frames; ++f) {
            EXPECT_EQ(drawn[f][0].Real(), bi::asset_get_index(c.sprite).Real());
            EXPECT_EQ(std::floor(drawn[f][1].Real()), f);
            EXPECT_EQ(drawn[f][2].Real(), c.gx);
            EXPECT_EQ(drawn[f][3].Real(), c.gy);
        }
    }
}

// A save shows its notice only when none is showing.
TEST_F(Notice, SaveShowsItsNoticeOnlyWhenNoneShows) {
    struct Case {
        const char* name;
        bool showing;
        double sprite;  // of the one notice after the save
    } const cases[] = {{"none showing", false, kSavedSprite}, {"one showing", true, 8751}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.showing) Make("spr_notice_three");
        scr::save(kSaveFile);
        ASSERT_EQ(Count(obj::obj_gamepad_notification), 1);
        EXPECT_EQ(Value(First(obj::obj_gamepad_notification).sprite_index).Real(), c.sprite);
        Destroy(double(bi::instance_find({obj::obj_gamepad_notification, 0}).Real()));
        world.Step(1);
    }
}

// The black screen clears the whole target to black each frame.
TEST_F(Notice, BlackScreenClearsToBlack) {
    CInstance* black = world.Create(0, 0, "obj_blackscreen");
    richtext_test::Calls calls(Watched({"draw_clear"}));
    world.RunEvent(black, kDraw, 0);
    ASSERT_EQ(calls.Of("draw_clear").size(), 1u);
    EXPECT_EQ(calls.Of("draw_clear")[0][0].Real(), 0);
}
}  // namespace notice_test
