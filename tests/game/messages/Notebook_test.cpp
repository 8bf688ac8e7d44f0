// The notebook: a label per collected paper from its stored text (an old save's missing text
// included) and "Back" last, Up and Down going round the list, a paper opened in the page viewer,
// and "Back" ending it 32 steps later with its opener running again and its screenshot freed.
#include "MessageBoxWorld.h"

#include <string>
#include <vector>

using namespace messages_test;

namespace {
constexpr int kUpAction = 0, kDownAction = 1;

class Notebook : public MessageBoxWorld {
protected:
    void TearDown() override {
        G[v::papers] = 0;
        MessageBoxWorld::TearDown();
    }
    // The papers collected, in order, as the papers store them (nullptr: a count with no text).
    void Collect(const std::vector<const char*>& texts) {
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::string key = "notebook" + std::to_string(i);
            if (bi::ds_map_exists({G[v::worldmap], key.c_str()}).Truthy()) bi::ds_map_delete({G[v::worldmap], key.c_str()});
            if (texts[i]) bi::ds_map_set({G[v::worldmap], key.c_str(), texts[i]});
        }
        G[v::papers] = double(texts.size());
    }
    // Opened as the backpack opens it: in front of its opener, the opener as its parent.
    CInstance* Open(const Value& parent) {
        CInstance* notebook = world.Create(0, 0, "obj_notepad");
        At(notebook)[v::parent] = parent;
        return notebook;
    }
    // The action's key let go: the notebook acts on the release.
    void Release(int action) {
        IO_PostKeyDown(kKeys[action], false);
        world.Step(1);
        IO_PostKeyUp(kKeys[action]);
        world.Step(1);
    }
    static std::vector<std::string> Menu(CInstance* notebook) {
        std::vector<std::string> entries;
        const Value menu = At(notebook)[v::menu];
        for (int i = 0; i < bi::array_length(menu).Int(); ++i) entries.push_back(Text(bi::array_get({menu, i})));
        return entries;
    }
};
}  // namespace

TEST_F(Notebook, ListsEachPaperByItsFirstTenCharactersAndBackLast) {
    struct Case {
        const char* name;
        std::vector<const char*> texts;
        std::vector<std::string> menu;
    };
    const std::vector<Case> cases = {
        {"no papers", {}, {"Back"}},
        {"short and long", {"Hi", "A long paper of many words"}, {"[spr_hud_papers]Hi...", "[spr_hud_papers]A long pap...", "Back"}},
        {"only the first return goes", {"Day 1\r\nrain\r\n"}, {"[spr_hud_papers]Day 1\nrain...", "Back"}},
        {"a count with no text", {"Kept", nullptr}, {"[spr_hud_papers]Kept...", "[spr_hud_papers]...", "Back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collect(c.texts);
        CInstance* notebook = Open(kNoone);
        const Value id = Id(notebook);
        EXPECT_EQ(Menu(notebook), c.menu);
        EXPECT_EQ(Num(notebook, v::current), 0);
        bi::instance_destroy(id);
        bi::instance_activate_all();
    }
}

// Up on the first entry goes to "Back", Down on "Back" to the first; alone, "Back" stays put.
TEST_F(Notebook, UpAndDownGoRoundTheList) {
    struct Case {
        const char* name;
        int papers;
        std::vector<int> releases;
        double current;
    };
    const std::vector<Case> cases = {
        {"up from the first", 3, {kUpAction}, 3},
        {"down twice", 3, {kDownAction, kDownAction}, 2},
        {"down past Back", 2, {kDownAction, kDownAction, kDownAction}, 0},
        {"only Back", 0, {kUpAction, kDownAction, kDownAction}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collect(std::vector<const char*>(size_t(c.papers), "Paper"));
        CInstance* notebook = Open(kNoone);
        for (int action : c.releases) Release(action);
        EXPECT_EQ(Num(notebook, v::current), c.current);
        bi::instance_destroy(Id(notebook));
        bi::instance_activate_all();
    }
}

// Jump on a paper opens it whole in the page viewer, in front, the notebook held until the viewer
// ends; Jump on "Back" ends the notebook 32 steps later, its opener (if any) running again.
TEST_F(Notebook, OpensAPaperAndEndsOnBack) {
    Collect({"First paper\rwhole text", "Second"});
    struct Case {
        const char* name;
        bool opener;
    };
    for (const Case& c : {Case{"opened by the backpack", true}, Case{"no opener", false}}) {
        SCOPED_TRACE(c.name);
        const Value opener = Id(world.Create(0, 0, "obj_solid")), bystander = Id(world.Create(16, 0, "obj_solid"));
        CInstance* notebook = Open(c.opener ? opener : kNoone);
        const Value id = Id(notebook);
        const double back = Num(notebook, v::back);
        At(notebook).depth = 10;
        EXPECT_FALSE(Active(opener));
        EXPECT_FALSE(Active(bystander));
        EXPECT_TRUE(Active(Id(controller)));
        world.Step(40);
        Release(kJumpAction);
        ASSERT_EQ(Count(obj::obj_pageview), 1);
        const txl::Instance viewer = First(obj::obj_pageview);
        EXPECT_EQ(Text(viewer[v::text]), "First paper\rwhole text");
        EXPECT_EQ(viewer[v::obj].Get().Real(), id);
        EXPECT_EQ(Value(viewer.depth).Real(), 9);
        EXPECT_FALSE(Active(id));
        world.Step(40);
        Release(kRunAction);  // the viewer closes and hands the notebook back
        world.Step(32);
        EXPECT_EQ(Count(obj::obj_pageview), 0);
        ASSERT_TRUE(Active(id));
        Release(kUpAction);  // to "Back"
        Release(kJumpAction);  // chosen on the release, the second of these steps
        world.Step(31);
        EXPECT_TRUE(Active(id));
        EXPECT_FALSE(Active(opener));
        world.Step(1);
        EXPECT_FALSE(Active(id));
        EXPECT_FALSE(bi::sprite_exists(back).Truthy());
        EXPECT_EQ(Active(opener), c.opener);
        bi::instance_activate_all();
        bi::instance_destroy(opener);
        bi::instance_destroy(bystander);
    }
}
