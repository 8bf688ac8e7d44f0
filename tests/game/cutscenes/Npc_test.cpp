// The talking villagers: who counts as next to them, when up opens a box and which, where the box
// goes and what it is given, which way they face, when the indicator shows, and the spin attack
// they ignore.
#include "NpcWorld.h"

namespace {

using namespace npc_test;

class Npc : public NpcWorld {};

// Next to it: the player's box within 32 pixels of the villager's left or right edge (columns
// 152..167 widened to 120..199) and overlapping its rows (144..159). Both kinds find the same.
TEST_F(Npc, ReachIs32PixelsToEitherSideWithinItsHeight) {
    struct Case {
        const char* name;
        double x, y;
        bool found;
    } const cases[] = {
        {"touching on the right", 175, 144, true},  {"right edge of the reach", 207, 144, true},
        {"one past on the right", 208, 144, false}, {"left edge of the reach", 113, 144, true},
        {"one past on the left", 112, 144, false},  {"rows overlap by one at the top", 160, 129, true},
        {"just above", 160, 128, false},            {"just below", 160, 160, false},
    };
    CInstance* npc = MakeNpc("obj_npc_new");
    CInstance* old = MakeNpc("obj_npc", 160);
    txl::Instance{old}[v::varmsg] = "Hello.";
    world.Step(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* player = Player(c.x, c.y);
        world.Step(1);
        for (CInstance* who : {npc, old}) {
            const Value found = txl::Instance{who}[v::player];
            EXPECT_EQ(found.Real(), c.found ? Id(player) : -4);
        }
        Clear({player});
    }
}

// Up opens a box only with a player next to it who is neither flying with the cape (2) nor
// climbing (3), and for the older villager only once it has a message of its own. A press in the
// very step the player arrives counts. The conversation villager restarts its sound, the older
// one plays it over; both play it once here.
TEST_F(Npc, UpOpensTheBoxOfItsKind) {
    struct Case {
        const char* name;
        const char* npc;
        const char* message;  // obj_npc's varmsg, nullptr: left as it is
        double x, state;
        bool press, arrives;
        const char* box;  // nullptr: none
    } const cases[] = {
        {"conversation, up pressed", "obj_npc_new", nullptr, 180, 0, true, false, "obj_dialog_text"},
        {"conversation, arrives with the press", "obj_npc_new", nullptr, 180, 0, true, true, "obj_dialog_text"},
        {"conversation, no press", "obj_npc_new", nullptr, 180, 0, false, false, nullptr},
        {"conversation, out of reach", "obj_npc_new", nullptr, 240, 0, true, false, nullptr},
        {"conversation, cape flight", "obj_npc_new", nullptr, 180, 2, true, false, nullptr},
        {"conversation, climbing", "obj_npc_new", nullptr, 180, 3, true, false, nullptr},
        {"conversation, another state", "obj_npc_new", nullptr, 180, 1, true, false, "obj_dialog_text"},
        {"message, up pressed", "obj_npc", "Hello.", 180, 0, true, false, "obj_dialog"},
        {"message, arrives with the press", "obj_npc", "Hello.", 180, 0, true, true, "obj_dialog"},
        {"message, the default text", "obj_npc", nullptr, 180, 0, true, false, nullptr},
        {"message, cape flight", "obj_npc", "Hello.", 180, 2, true, false, nullptr},
        {"message, climbing", "obj_npc", "Hello.", 180, 3, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* npc = MakeNpc(c.npc);
        if (c.message) txl::Instance{npc}[v::varmsg] = c.message;
        CInstance* player = Player(c.arrives ? 20 : c.x, 144, c.state);
        world.Step(1);
        if (c.arrives) {
            EXPECT_EQ(Num(npc, v::player), -4);
            txl::Instance{player}.x = c.x;
        }
        Watch({"audio_play_sound"});
        if (c.press) Press();
        else world.Step(1);
        const int32_t kinds[] = {obj::obj_dialog_text, obj::obj_dialog};
        for (int32_t kind : kinds) {
            const bool expected = c.box && world.ObjectIndex(c.box) == kind;
            EXPECT_EQ(Count(kind), expected ? 1 : 0) << kind;
        }
        EXPECT_EQ(Played(), c.box ? std::vector<double>{kTalkSound} : std::vector<double>{});
        Clear({npc, player});
    }
}

// The conversation villager's box: always low in the view of view_current, given its side, its
// conversation, its flags and its ending; the older one's box keeps clear of the player (low
// while the player is above the view's middle, 176 pixels up otherwise) and takes its message and
// portrait. A room without code gives the conversation villager's placeholder. The player stands
// next to the villager (rows 144..159); the view's height decides the half it is in.
TEST_F(Npc, TheBoxIsPlacedAndFilledFromTheVillager) {
    struct Case {
        const char* name;
        const char* npc;
        double viewX, viewY;
        double boxX, boxY;
        bool roomCode;
    } const cases[] = {
        {"conversation, view at the origin", "obj_npc_new", 0, 0, 44, 176, true},
        {"conversation, player in the upper half", "obj_npc_new", 0, 40, 44, 216, true},
        {"conversation, view moved", "obj_npc_new", 48, 24, 92, 200, true},
        {"conversation, placeholder", "obj_npc_new", 0, 0, 44, 176, false},
        {"message, player in the lower half", "obj_npc", 0, 0, 44, 64, true},
        {"message, player at the middle", "obj_npc", 48, 24, 92, 88, true},
        {"message, player just above the middle", "obj_npc", 48, 25, 92, 201, true},
        {"message, player in the upper half", "obj_npc", 0, 40, 44, 216, true},
    };
    const Value camera = bi::view_get_camera(0);
    const double timeline = bi::asset_get_index("tml_hotel_process").Real();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bi::camera_set_view_pos({camera, c.viewX, c.viewY});
        CInstance* npc = MakeNpc(c.npc);
        CInstance* player = Player(180, 144);
        txl::Instance n{npc};
        const bool conversation = std::string(c.npc) == "obj_npc_new";
        if (c.roomCode && conversation) {
            n[v::textbox_conversation] = bi::array_create(0);
            n[v::textbox_conversation][0] = "First.";
            n[v::textbox_conversation][1] = "Second.";
            n[v::textbox_conversation][2] = "Third.";
            n[v::change] = bi::array_create(0);
            n[v::change][0] = true;
            n[v::change][1] = false;
            n[v::layout_start] = 1;
            n[v::ending] = timeline;
        } else if (!conversation) {
            n[v::varmsg] = "Hello there.";
            n[v::mugshot] = bi::asset_get_index("spr_mugshot_voroza");
        }
        world.Step(1);
        Press();
        const int32_t kind = conversation ? obj::obj_dialog_text : obj::obj_dialog;
        ASSERT_EQ(Count(kind), 1);
        txl::Instance box = First(kind);
        CInstance* b = box.AsInstance();
        EXPECT_EQ(box.x.Real(), c.boxX);
        EXPECT_EQ(box.y.Real(), c.boxY);
        if (conversation) {
            const Value entries = box[v::textbox_conversation], change = box[v::change];
            std::vector<std::string> texts;
            for (int i = 0; i < bi::array_length(entries).Int(); ++i) texts.push_back(Text(bi::array_get({entries, i})));
            if (c.roomCode) {
                EXPECT_EQ(texts, (std::vector<std::string>{"First.", "Second.", "Third."}));
                ASSERT_EQ(bi::array_length(change).Real(), 2);
                EXPECT_TRUE(bi::array_get({change, 0}).Truthy());
                EXPECT_FALSE(bi::array_get({change, 1}).Truthy());
                EXPECT_EQ(Num(b, v::textbox_layout), 1);
                EXPECT_EQ(Num(b, v::textbox_layout_pre), 1);
                EXPECT_EQ(Num(b, v::ending), timeline);
            } else {
                EXPECT_EQ(texts, (std::vector<std::string>{kNoMessage, "exit"}));
                EXPECT_EQ(bi::array_length(change).Real(), 0);
                EXPECT_EQ(Num(b, v::textbox_layout), 0);
                EXPECT_EQ(Num(b, v::ending), -4);
            }
        } else {
            EXPECT_EQ(Text(box[v::varmsg]), "Hello there.");
            EXPECT_EQ(Num(b, v::mugshot), bi::asset_get_index("spr_mugshot_voroza").Real());
        }
        Clear({npc, player});
    }
    bi::camera_set_view_pos({camera, 0, 0});
}

// Facing the first player: right when it stands at or right of the villager's x, left otherwise
// and with no player at all.
TEST_F(Npc, FacesThePlayer) {
    struct Case {
        const char* name;
        std::optional<double> playerX;
        double xscale;
    } const cases[] = {
        {"no player", std::nullopt, -1}, {"right of it", 200, 1},     {"exactly at its x", kNpcX, 1},
        {"one to the left", 159, -1},    {"far left, out of reach", 20, -1},
    };
    for (const char* object : {"obj_npc_new", "obj_npc"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(object) + ", " + c.name);
            CInstance* npc = MakeNpc(object);
            CInstance* player = c.playerX ? Player(*c.playerX, 20) : nullptr;
            world.Step(1);
            EXPECT_EQ(Num(npc, v::xscale), c.xscale);
            Clear(player ? std::initializer_list<CInstance*>{npc, player} : std::initializer_list<CInstance*>{npc});
        }
    }
}

// Its own look at its rounded position one pixel low, facing the player; the talk indicator,
// frame by the villager's, 8 left of it and 16 over its top, whenever a player is next to it,
// flying or climbing too, but over the older one only once it has a message.
TEST_F(Npc, DrawsItselfAndTheIndicatorWhenAPlayerIsNear) {
    struct Case {
        const char* name;
        const char* npc;
        const char* message;
        double playerX, state;
        bool indicator;
    } const cases[] = {
        {"conversation, near", "obj_npc_new", nullptr, 180, 0, true},
        {"conversation, near in cape flight", "obj_npc_new", nullptr, 180, 2, true},
        {"conversation, near climbing", "obj_npc_new", nullptr, 180, 3, true},
        {"conversation, far", "obj_npc_new", nullptr, 260, 0, false},
        {"message, near", "obj_npc", "Hello.", 150, 0, true},
        {"message, near climbing", "obj_npc", "Hello.", 150, 3, true},
        {"message, near with the default text", "obj_npc", nullptr, 150, 0, false},
        {"message, far", "obj_npc", "Hello.", 20, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* npc = MakeNpc(c.npc);
        if (c.message) txl::Instance{npc}[v::varmsg] = c.message;
        CInstance* player = Player(c.playerX, 144, c.state);
        world.Step(1);
        txl::Instance n{npc};
        n.x = kNpcX + 0.4;  // drawn at the rounded position
        Watch({"draw_sprite_ext"});
        world.RunEvent(npc, kDraw, 0);
        const std::vector<std::vector<Value>> draws = calls->Of("draw_sprite_ext");
        ASSERT_EQ(draws.size(), c.indicator ? 2u : 1u);
        const double facing = c.playerX >= kNpcX ? 1 : -1;
        const std::vector<double> look = {draws[0][0].Real(), draws[0][1].Real(), draws[0][2].Real(),
                                          draws[0][3].Real(), draws[0][4].Real(), draws[0][5].Real()};
        EXPECT_EQ(look, (std::vector<double>{bi::asset_get_index(kNpcSprite).Real(), -1, kNpcX, kFloor + 1, facing, 1}));
        if (c.indicator) {
            const std::vector<double> indicator = {draws[1][0].Real(), draws[1][1].Real(), draws[1][2].Real(),
                                                   draws[1][3].Real(), draws[1][4].Real()};
            EXPECT_EQ(indicator, (std::vector<double>{kIndicatorSprite, -1, kNpcX - 8, kFloor - 16 - 16, 1}));
        }
        Clear({npc, player});
    }
}

// A spin attack over the villager does not throw it up, as it throws a plain actor.
TEST_F(Npc, IgnoresTheSpinAttack) {
    for (const char* object : {"obj_npc_new", "obj_npc", "obj_physicsparent"}) {
        SCOPED_TRACE(object);
        CInstance* actor = MakeNpc(object);
        world.Step(2);
        world.Create(float(kNpcX - 8), float(kFloor - 16), "obj_spinner");
        world.Step(1);
        const bool thrown = std::string(object) == "obj_physicsparent";
        EXPECT_EQ(txl::Instance{actor}.vspeed.Real() < 0, thrown);
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_spinner)) bi::instance_destroy();
        Clear({actor});
    }
}

}  // namespace
