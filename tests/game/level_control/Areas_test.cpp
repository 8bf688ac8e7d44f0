// The trigger areas: a conversation shown once per game file and remembered through a save, a
// message on every visit, the partner sent off in a puff; each area goes at the first touch.
#include "AreaWorld.h"

using namespace area_test;

namespace {
constexpr double kSlotBoxSound = 84, kLeaveSound = 129, kPuffSprite = 1313;

class Areas : public AreaWorld {
protected:
    void TearDown() override {
        for (const char* name : {"ZPLSave1.sav", "ZPLSave1.sav.new", "ZPLInfo1.ini"})
            if (bi::file_exists(name).Truthy()) bi::file_delete(name);
        AreaWorld::TearDown();
    }
    static Value Stored(double id) { return bi::ds_map_find_value({G[v::worldmap], id}); }
    static bool Recorded(double id) { return bi::ds_map_exists({G[v::worldmap], id}).Truthy(); }
    // The area's conversation, one turn, and a change list the box gets as it stands.
    static void Converse(double area, const char* turn) {
        txl::Instance a = txl::Of(Value(area));
        a[v::textbox_conversation][0] = turn;
        a[v::change][0] = 1;
    }
};
}  // namespace

// One game file across two visits of the room and a save: the first touch shows area A's
// conversation at (gx + 44, gy + 176) and records it; after the save, a fresh game state and the
// load, the room's A is silent while B, never shown, still speaks under its own id; a stored
// value above 0.5 shows again and is then 0, one below stays silent; touched beyond 16 pixels
// outside the view an area shows and records nothing, yet goes, and speaks on the next visit.
TEST_F(Areas, DialogueIsShownOncePerGameFile) {
    Into("rm_la_areas");
    ViewAt(0, 0);
    CInstance* player = Player(56, 168);
    ASSERT_TRUE(Exists(kDialogueA) && Exists(kDialogueB));
    Converse(kDialogueA, "[layout,0]Hello");
    {
        Sounds sounds;
        Touch(Placed(kDialogueA), player);
        EXPECT_EQ(sounds.Of(kSlotBoxSound), 1);
    }
    EXPECT_FALSE(Exists(kDialogueA));
    ASSERT_EQ(Count(obj::obj_dialog_text), 1);
    txl::Instance box = First(obj::obj_dialog_text);
    EXPECT_EQ(Value(box.x).Real(), 44);
    EXPECT_EQ(Value(box.y).Real(), 176);
    EXPECT_EQ(Text(box[v::textbox_conversation][0]), "[layout,0]Hello");
    EXPECT_EQ(Value(box[v::change][0]).Real(), 1);
    EXPECT_TRUE(Recorded(kDialogueA));
    EXPECT_EQ(Stored(kDialogueA).Real(), 0);
    EXPECT_FALSE(Recorded(kDialogueB));
    Clear({obj::obj_dialog_text});

    scr::save("ZPLSave1.sav");
    scr::init_globals();
    EXPECT_FALSE(Recorded(kDialogueA));
    G[v::load_state] = true;
    scr::load("ZPLSave1.sav");
    ASSERT_TRUE(Recorded(kDialogueA));
    EXPECT_EQ(Stored(kDialogueA).Real(), 0);

    Into("rm_la_areas");
    G[v::gw] = 320;
    G[v::gh] = 240;
    ViewAt(0, 0);
    player = Player(56, 168);
    ASSERT_TRUE(Exists(kDialogueA) && Exists(kDialogueB));
    Touch(Placed(kDialogueA), player);
    EXPECT_FALSE(Exists(kDialogueA));
    EXPECT_EQ(Count(obj::obj_dialog_text), 0);
    Touch(Placed(kDialogueB), player);
    EXPECT_EQ(Count(obj::obj_dialog_text), 1);
    EXPECT_EQ(Stored(kDialogueB).Real(), 0);
    Clear({obj::obj_dialog_text});

    struct Case {
        double stored;
        bool shown;
    } cases[] = {{1, true}, {0.75, true}, {0.5, false}, {0.25, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        bi::ds_map_set({G[v::worldmap], kDialogueA, c.stored});
        Into("rm_la_areas");
        ViewAt(0, 0);
        player = Player(56, 168);
        Touch(Placed(kDialogueA), player);
        EXPECT_FALSE(Exists(kDialogueA));
        EXPECT_EQ(Count(obj::obj_dialog_text), c.shown ? 1 : 0);
        EXPECT_EQ(Stored(kDialogueA).Real(), c.shown ? 0 : c.stored);
        Clear({obj::obj_dialog_text});
    }

    // The view 17 pixels past the area's origin (at x 48): not shown, not recorded, still gone.
    bi::ds_map_delete({G[v::worldmap], kDialogueA});
    Into("rm_la_areas");
    ViewAt(65, 0);
    player = Player(56, 168);
    Touch(Placed(kDialogueA), player);
    EXPECT_FALSE(Exists(kDialogueA));
    EXPECT_EQ(Count(obj::obj_dialog_text), 0);
    EXPECT_FALSE(Recorded(kDialogueA));
    Into("rm_la_areas");
    ViewAt(64, 0);  // 16 pixels out: still in
    player = Player(56, 168);
    Touch(Placed(kDialogueA), player);
    ASSERT_EQ(Count(obj::obj_dialog_text), 1);
    EXPECT_EQ(Value(First(obj::obj_dialog_text).x).Real(), 108);
    EXPECT_TRUE(Recorded(kDialogueA));
}

// The message box on every visit, with the area's text, an empty one too; the area goes at the
// touch; beyond 16 pixels outside the view no box. No entry is left behind.
TEST_F(Areas, MessageOnEveryVisit) {
    struct Case {
        const char* text;
        double viewX;
        bool shown;
    } cases[] = {{"Three of them[/page]and the way is open", 0, true}, {"", 0, true}, {"far", 177, false}};
    for (int visit = 0; visit < 2; ++visit) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " " + std::to_string(visit));
            Into("rm_la_areas");
            ViewAt(c.viewX, 0);
            if (*c.text) At(Placed(kMessage))[v::varmsg] = c.text;
            EXPECT_EQ(Text(At(Placed(kMessage))[v::varmsg]), c.text);
            const double entries = bi::ds_map_size(G[v::worldmap]).Real();
            Touch(Placed(kMessage), Player(168, 168));
            EXPECT_FALSE(Exists(kMessage));
            ASSERT_EQ(Count(obj::obj_message_text), c.shown ? 1 : 0);
            if (c.shown) {
                txl::Instance box = First(obj::obj_message_text);
                EXPECT_EQ(Value(box.x).Real(), 0);
                EXPECT_EQ(Value(box.y).Real(), 0);
                EXPECT_EQ(Text(box[v::varmsg]), c.text);
            }
            EXPECT_EQ(bi::ds_map_size(G[v::worldmap]).Real(), entries);
            Clear({obj::obj_message_text, obj::obj_lc_player});
        }
    }
}

// The player touching a message and a dialogue area in one step: the message box opens and holds
// the room at once, so the dialogue area, held with it, opens its box once the room runs again.
// That box holds the room before the area's own end, so the area outlives it, its conversation
// recorded as shown (a later touch shows nothing and ends it).
TEST_F(Areas, BothBoxesInOneStep) {
    Into("rm_la_areas");
    ViewAt(0, 0);
    At(Placed(kMessage)).x = 48;
    Player(56, 168);
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_message_text), 1);
    EXPECT_FALSE(Exists(kMessage));
    bi::instance_activate_all();
    EXPECT_EQ(Count(obj::obj_dialog_text), 0);
    EXPECT_TRUE(Exists(kDialogueA));
    world.Step(1);
    bi::instance_activate_all();
    EXPECT_EQ(Count(obj::obj_dialog_text), 1);
    ASSERT_TRUE(Recorded(kDialogueA));
    EXPECT_EQ(Stored(kDialogueA).Real(), 0);
}

// With a partner: a puff of the partner sprite where it stood, the leave sound, the partner gone
// and the player's `follower` still its old id. Without one (none, or an id that is gone) the
// area only goes.
TEST_F(Areas, PartnerLeaves) {
    enum Partner { kHere, kNone, kGone };
    for (Partner partner : {kHere, kNone, kGone}) {
        SCOPED_TRACE(int(partner));
        CInstance* player = Player(100, 100);
        CInstance* follower = Make("obj_lc_item", 70, 90);
        const Value followerId = Id(follower);
        At(player)[v::follower] = partner == kNone ? Value(kNoone) : followerId;
        if (partner == kGone) bi::instance_destroy(followerId);
        CInstance* area = Make("obj_area_ass_end", 96, 96);
        Sounds sounds;
        Touch(area, player);
        EXPECT_FALSE(Exists(area));
        EXPECT_EQ(Exists(followerId.Real()), partner == kNone);
        EXPECT_EQ(sounds.Of(kLeaveSound), partner == kHere ? 1 : 0);
        ASSERT_EQ(Count(obj::obj_smoke), partner == kHere ? 1 : 0);
        if (partner == kHere) {
            txl::Instance puff = First(obj::obj_smoke);
            EXPECT_EQ(Value(puff.x).Real(), 70);
            EXPECT_EQ(Value(puff.y).Real(), 90);
            EXPECT_EQ(Value(puff.sprite_index).Real(), kPuffSprite);
            EXPECT_TRUE(At(player)[v::follower].Get() == followerId);
        }
        Clear({obj::obj_smoke, obj::obj_lc_item, obj::obj_lc_player});
    }
}
