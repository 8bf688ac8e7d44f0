// Whole conversations a villager opens, played press by press: paging, entries of one speaker,
// speaker changes, the closing and the box's end with and without an ending timeline; and the
// seven tags as the box types them.
#include "NpcWorld.h"
#include "objects/dialogues/Dialogue_Box.h"

namespace {

using namespace npc_test;
using dialogues::Method;

class Protocol : public NpcWorld {
protected:
    // A conversation villager with the conversation, the player next to it and up pressed: the
    // frozen-screen box it opened, its opening over.
    CInstance* Talk(const std::vector<const char*>& entries, const std::vector<bool>& change, double layout = 0,
                    const char* ending = nullptr) {
        npc = MakeNpc("obj_npc_new");
        txl::Instance n{npc};
        n[v::textbox_conversation] = bi::array_create(0);
        for (size_t i = 0; i < entries.size(); ++i) bi::array_set({n[v::textbox_conversation], double(i), entries[i]});
        n[v::change] = bi::array_create(0);
        for (size_t i = 0; i < change.size(); ++i) bi::array_set({n[v::change], double(i), bool(change[i])});
        n[v::layout_start] = layout;
        if (ending) n[v::ending] = bi::asset_get_index(ending);
        player = Player(180, 144);
        world.Step(1);
        Press();
        if (!(Count(obj::obj_dialog_text) == 1)) return nullptr;
        CInstance* box = First(obj::obj_dialog_text).AsInstance();
        world.Step(2);
        return box;
    }
    // The page typed to its end.
    void Typed(CInstance* box) {
        Method(Typist(box), dialogues::kSkip);
        for (int i = 0; i < 10 && !(Method(Typist(box), dialogues::kGetState) >= 1); ++i) world.Step(1);
        ASSERT_TRUE(Method(Typist(box), dialogues::kGetState) >= 1);
    }
    static Value Typist(CInstance* box) { return txl::Instance{box}[v::typist]; }
    static double Page(CInstance* box) {
        return Method(txl::Instance{box}[v::textbox_element], dialogues::kGetPage).Real();
    }
    CInstance* npc = nullptr;
    CInstance* player = nullptr;
};

// What happens, beat by beat: read the page to its end and press, press at once, or let steps
// pass; then the entry, page and side shown, `wait`, the sounds of the beat and whether the box
// and the villager are there and running.
enum Op { Read, PressNow, Wait };
struct Beat {
    Op op;
    int steps;  // Wait only
    double index, page, layout;
    bool wait;
    std::vector<double> sounds;
    bool boxThere = true, npcRuns = false;
};

TEST_F(Protocol, ConversationsPlayOutPressByPress) {
    struct Case {
        const char* name;
        std::vector<const char*> entries;
        std::vector<bool> change;
        double layout;
        const char* ending;
        std::vector<Beat> beats;
    } const cases[] = {
        {"one entry, empty change: closes after it",
         {"Only this."}, {}, 0, nullptr,
         {{Read, 0, 0, 0, 0, true, {kCloseSound}},
          {Wait, 31, 0, 0, 0, true, {}},
          {Wait, 1, 0, 0, 0, true, {}, true, true},  // the thaw: the villager runs again
          {Wait, 1, 0, 0, 0, true, {}, true, true},
          {Wait, 1, 0, 0, 0, true, {}, false, true}}},  // two steps after the thaw, gone
        {"change false: the side stays, the closing layout tag has no effect",
         {"[layout,0]Same speaker.[layout,1]", "Still me."}, {false}, 0, nullptr,
         {{Read, 0, 1, 0, 0, false, {kCursorSound}},
          {Read, 0, 1, 0, 0, true, {kCloseSound}}}},
        {"change true: a press meanwhile replays the sound and starts no second change",
         {"[layout,0]Me first.[layout,1]", "[layout,1]Now me."}, {true}, 0, nullptr,
         {{Read, 0, 0, 0, 0, true, {kCursorSound}},
          {Wait, 10, 0, 0, 0, true, {}},
          {PressNow, 0, 0, 0, 0, true, {kCursorSound}},
          {Wait, 18, 0, 0, 0, true, {}},
          {Wait, 1, 1, 0, 1, true, {}},  // 30 steps after the first press, the new speaker's side
          {Wait, 31, 1, 0, 1, false, {}},
          {Read, 0, 1, 0, 1, true, {kCloseSound}}}},
        {"pages first, then the next entry, then the close",
         {"Page one.[/page]Page two.", "Next entry."}, {false}, 1, nullptr,
         {{Read, 0, 0, 1, 1, false, {kCursorSound}},
          {Read, 0, 1, 0, 1, false, {kCursorSound}},
          {Read, 0, 1, 0, 1, true, {kCloseSound}}}},
        {"a press on a half-typed page only completes it",
         {"A long line that takes the typist a good while to type out.", "Next."}, {false}, 0, nullptr,
         {{PressNow, 0, 0, 0, 0, false, {}},
          {Read, 0, 1, 0, 0, false, {kCursorSound}}}},
        {"a press during the closing does nothing",
         {"Goodbye."}, {}, 0, nullptr,
         {{Read, 0, 0, 0, 0, true, {kCloseSound}},
          {Wait, 5, 0, 0, 0, true, {}},
          {PressNow, 0, 0, 0, 0, true, {}},
          {Wait, 25, 0, 0, 0, true, {}},
          {Wait, 1, 0, 0, 0, true, {}, true, true}}},
        {"an ending timeline: the box outlives the thaw by its last moment",
         {"Goodbye."}, {}, 0, "tml_dialogue_probe",
         {{Read, 0, 0, 0, 0, true, {kCloseSound}},
          {Wait, 32, 0, 0, 0, true, {}, true, true},
          {Wait, 119, 0, 0, 0, true, {}, true, true},
          {Wait, 1, 0, 0, 0, true, {}, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* box = Talk(c.entries, c.change, c.layout, c.ending);
        ASSERT_NE(box, nullptr);
        const Value id = Id(box);
        int n = 0;
        for (const Beat& b : c.beats) {
            SCOPED_TRACE("beat " + std::to_string(n++));
            Watch({"audio_play_sound"});
            if (b.op == Read) {
                Typed(box);
                Watch({"audio_play_sound"});
                Press(kConfirmKey);
            } else if (b.op == PressNow) {
                Press(kConfirmKey);
            } else {
                world.Step(b.steps);
            }
            EXPECT_EQ(Played(), b.sounds);
            calls.reset();
            EXPECT_EQ(bi::instance_exists(id).Truthy(), b.boxThere);
            EXPECT_EQ(npc->IsActive(), b.npcRuns);
            if (!b.boxThere) break;
            EXPECT_EQ(Num(box, v::textbox_conversation_index), b.index);
            EXPECT_EQ(Page(box), b.page);
            EXPECT_EQ(Num(box, v::textbox_layout), b.layout);
            EXPECT_EQ(Value(txl::Instance{box}[v::wait]).Truthy(), b.wait);
        }
        Clear({npc, player});
    }
}

// A conversation leaves the villager as it was: once the box has gone, a new press of up opens
// the same conversation again.
TEST_F(Protocol, TalksAgainOnceTheBoxHasGone) {
    CInstance* box = Talk({"Again?"}, {});
    ASSERT_NE(box, nullptr);
    const Value first = Id(box);
    Typed(box);
    Press(kConfirmKey);
    world.Step(34);
    ASSERT_FALSE(bi::instance_exists(first).Truthy());
    ASSERT_EQ(Count(obj::obj_dialog_text), 0);
    EXPECT_TRUE(npc->IsActive());
    Press();
    ASSERT_EQ(Count(obj::obj_dialog_text), 1);
    const txl::Instance again = First(obj::obj_dialog_text);
    EXPECT_NE(Id(again.AsInstance()), first);
    EXPECT_EQ(Text(bi::array_get({again[v::textbox_conversation], 0})), "Again?");
    Clear({npc, player});
}

// The seven tags as the box types its entry: who speaks (portrait, name), the next speaker's side,
// a sound, the music and a scene picture. A portrait no asset is named ("noone" included) leaves
// the speaker without one, a picture no sprite is named puts up none, and the empty name tag
// clears the name.
TEST_F(Protocol, TagsActAsTheyAreTyped) {
    const double voroza = bi::asset_get_index("spr_mugshot_voroza").Real();
    constexpr int kMusic = kCloseSound;  // any sound of the game stands for a music stream
    G[v::sound_slide] = kMusic;          // the global the music tag names
    G[v::work] = false;                  // music on the engine, not the sound library
    struct Case {
        const char* name;
        const char* entry;
        double portrait, frame, layoutPre;
        const char* nameAlt;
        int sounds;  // the tag's sound, restarted: its plays
        bool musicBefore, musicAfter;
        bool scene;
    } const cases[] = {
        {"portrait", "[portrait,spr_mugshot_voroza,2]Hi.", voroza, 2, 0, "", 0, false, false, false},
        {"noone portrait and a name", "[portrait,noone,0][layout,1][name,Audience]Boo!", -1, 0, 1, "Audience", 0, false,
         false, false},
        {"missing portrait", "[portrait,spr_nothing_by_this_name,1]Who?", -1, 1, 0, "", 0, false, false, false},
        {"the empty name tag", "[name,Someone]Me.[name,]", -1, 0, 0, "", 0, false, false, false},
        {"layout", "[layout,1]Over to you.", -1, 0, 1, "", 0, false, false, false},
        {"sfx", "[sfx,snd_83]Ding.", -1, 0, 0, "", 1, false, false, false},
        {"music", "[music,sound_slide]Dance.", -1, 0, 0, "", 1, false, true, false},
        {"panic", "[panic]Quiet!", -1, 0, 0, "", 0, true, false, false},
        {"scene", "[scene,spr_mugshot_voroza,135,0]Look.", -1, 0, 0, "", 0, false, false, true},
        // Drawn, a picture by no sprite's name would stop the game: none is put up.
        {"missing scene picture", "[scene,spr_nothing_by_this_name,135,0]Look.", -1, 0, 0, "", 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bi::audio_stop_all();
        if (c.musicBefore) bi::audio_play_sound({kMusic, 0, false});
        // Watched from before the box opens: a tag at the start is reached by its first drawing.
        Watch({"audio_play_sound"});
        CInstance* box = Talk({c.entry}, {});
        ASSERT_NE(box, nullptr);
        Typed(box);
        int plays = 0;
        for (const auto& a : calls->Of("audio_play_sound"))
            if (a[0].Real() == kMusic) ++plays;
        calls.reset();
        EXPECT_EQ(plays, c.sounds);
        EXPECT_EQ(bi::audio_is_playing(kMusic).Truthy(), c.musicAfter || (c.sounds > 0 && !c.musicBefore));
        txl::Instance b{box};
        EXPECT_EQ(Num(box, v::textbox_portrait), c.portrait);
        EXPECT_EQ(Num(box, v::portrait_index), c.frame);
        EXPECT_EQ(Num(box, v::textbox_layout_pre), c.layoutPre);
        EXPECT_EQ(Text(b[v::textbox_name_alt]), c.nameAlt);
        EXPECT_EQ(Count(obj::obj_scenemanager_background), c.scene ? 1 : 0);
        if (c.scene) {
            const txl::Instance scene = First(obj::obj_scenemanager_background);
            EXPECT_EQ(scene[v::_x].Get().Real(), 135);
            EXPECT_EQ(Value(scene.sprite_index).Real(), voroza);
            EXPECT_EQ(Value(scene.depth).Real(), Value(b.depth).Real() + 1);
            txl::Instance self{nullptr};
            TXL_WITH(Value(obj::obj_scenemanager_background)) bi::instance_destroy();
        }
        Clear({npc, player});
    }
    bi::audio_stop_all();
}

}  // namespace
