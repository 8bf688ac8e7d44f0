// The dialogue texts' event tags as the game controller registers them, run as the typist runs
// them (the dialogue box as self): the speaker's portrait and name, the layout, the scene picture
// behind the box, a sound and the music.
#include "MessageBoxWorld.h"

#include "scripts/richtext/Richtext_Typist.h"

#include <initializer_list>
#include <string>
#include <vector>

using namespace messages_test;

namespace {
constexpr int kAlert = 83;  // any sound of the game stands for an alert and for a music stream

struct Tag {
    const char* name;
    std::vector<const char*> params;
};

class DialogueEvents : public MessageBoxWorld {
protected:
    void SetUp() override {
        MessageBoxWorld::SetUp();
        box = world.Create(0, 0, "obj_dialog_text");
        At(box).depth = -40;
        At(box)[v::textbox_name_alt] = "nobody";
        At(box)[v::textbox_portrait] = -1;
    }
    // The tag reached by a typist drawing in the box: its handler from the typist's registry.
    void Reach(const Tag& tag) {
        const Value handler = bi::ds_map_find_value({scr::__zuduraze_get_typewriter_events_map(), tag.name});
        ASSERT_TRUE(rt::TypistCallable(handler)) << tag.name;
        Value params = bi::array_create(0);
        for (size_t i = 0; i < tag.params.size(); ++i) bi::array_set({params, double(i), tag.params[i]});
        rt::TypistCall(handler, At(box), scr::zuduraze({"a text", Value()}), params, 3);
    }
    std::string Shown() {
        const Value getName = txl::Method(scr::mugshot_get_name.function, txl::Instance());
        return Text(rt::Call(getName, At(box), At(box)[v::textbox_portrait].Get()));
    }
    CInstance* box = nullptr;
};
}  // namespace

// Tags in a text's order, and the box's variables after them; a tag short of parameters plays on.
TEST_F(DialogueEvents, TagsSetTheSpeakerAndTheLayout) {
    const double magician = bi::asset_get_index("spr_mugshot_magician").Real();
    const double knight = bi::asset_get_index("spr_mugshot_kn").Real();
    struct Case {
        const char* name;
        std::vector<Tag> tags;
        // expected
        double portrait, index;
        const char* shown;
        double layout;  // -1: not set
    };
    const std::vector<Case> cases = {
        {"no portrait", {{"name", {"Guard"}}, {"portrait", {"noone", "0"}}}, -1, 0, "Guard", -1},
        {"an empty name", {{"name", {""}}}, -1, 0, "", -1},
        {"a portrait's own name wins", {{"name", {"Audience"}}, {"portrait", {"spr_mugshot_magician", "2"}}},
         magician, 2, "Magician", -1},
        {"a portrait with no name of its own", {{"portrait", {"spr_mugshot_kn", "1"}}, {"name", {"Sir Knut"}}},
         knight, 1, "Sir Knut", -1},
        {"layout 1", {{"layout", {"1"}}}, -1, 0, "nobody", 1},
        {"layout 0", {{"layout", {"0"}}}, -1, 0, "nobody", 0},
        {"a tag short of parameters", {{"portrait", {"spr_mugshot_magician"}}, {"layout", {}}, {"name", {}}},
         magician, 0, "Magician", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        At(box)[v::textbox_name_alt] = "nobody";
        At(box)[v::textbox_portrait] = -1;
        At(box)[v::portrait_index] = 0;
        At(box)[v::textbox_layout_pre] = -1;
        for (const Tag& t : c.tags) Reach(t);
        EXPECT_EQ(Num(box, v::textbox_portrait), c.portrait);
        EXPECT_EQ(Num(box, v::portrait_index), c.index);
        EXPECT_TRUE(bi::is_real(At(box)[v::textbox_layout_pre].Get()).Truthy());
        EXPECT_EQ(Num(box, v::textbox_layout_pre), c.layout);
        EXPECT_EQ(Shown(), c.shown);
    }
}

// The scene picture behind the box at the middle of the view's size, easing in from its offset.
TEST_F(DialogueEvents, SceneTagPutsThePictureBehindTheBox) {
    Reach({"scene", {"spr_scene_3", "135", "0"}});
    ASSERT_EQ(Count(obj::obj_scenemanager_background), 1);
    const txl::Instance scene = First(obj::obj_scenemanager_background);
    EXPECT_EQ(Value(scene.x).Real(), 160);
    EXPECT_EQ(Value(scene.y).Real(), 120);
    EXPECT_EQ(Value(scene.depth).Real(), -39);
    EXPECT_EQ(Value(scene.sprite_index).Real(), bi::asset_get_index("spr_scene_3").Real());
    EXPECT_EQ(scene[v::_x].Get().Real(), 135);
    EXPECT_EQ(scene[v::_y].Get().Real(), 0);
}

// A sound tag restarts its sound; music stops what plays and starts the named music looping at
// half level, a name that holds no music only stops it; panic only stops it.
TEST_F(DialogueEvents, SoundAndMusicTags) {
    G[v::work] = false;
    G[v::msg_test_music] = kAlert;
    {
        richtext_test::Calls calls({{"audio_play_sound", {}}, {"audio_stop_sound", {}}});
        Reach({"sfx", {"snd_83"}});
        Reach({"sfx", {"snd_83"}});
        Reach({"sfx", {"no_such_sound"}});
        std::vector<std::string> order;
        for (const auto& e : calls.log)
            if (e.args[0].Real() == kAlert) order.push_back(e.name);
        EXPECT_EQ(order, (std::vector<std::string>{"audio_stop_sound", "audio_play_sound", "audio_stop_sound",
                                                   "audio_play_sound"}));
        EXPECT_EQ(calls.Of("audio_play_sound").size(), 2u);
    }
    struct Case {
        const char* name;
        Tag tag;
        // expected
        bool playing;
        double fade;
    };
    const Case cases[] = {
        {"music", {"music", {"msg_test_music"}}, true, 0.5},
        {"music of no global", {"music", {"no_such_global"}}, false, 0.5},
        {"panic", {"panic", {}}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        At(controller)[v::music_fade] = 1;
        bi::audio_play_sound({kAlert, 0, false});
        Reach(c.tag);
        EXPECT_EQ(bi::audio_is_playing(kAlert).Truthy(), c.playing);
        EXPECT_EQ(Num(controller, v::music_fade), c.fade);
        bi::audio_stop_all();
    }
}
