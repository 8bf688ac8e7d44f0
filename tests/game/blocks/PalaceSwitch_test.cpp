// The palace switch: who presses it, what each colour records and says, and the level's end; the
// character block's next character and the mount block's call.
#include "Blocks6World.h"
#include "Code_String.h"
#include "level_control/QuietController.h"

#include <string>

using namespace blocks_test;

namespace {
class Palace : public Blocks6World {
protected:
    void SetUp() override {
        Blocks6World::SetUp();
        for (txl::VariableName* flag : kFlags) G[*flag] = 0;
    }
    static constexpr txl::VariableName* kFlags[] = {&v::palaceswitch_y, &v::palaceswitch_g, &v::palaceswitch_r,
                                                    &v::palaceswitch_b};
    static double Asset(const char* name) { return bi::asset_get_index(name).Real(); }
    // A puppet of that movement state with its bottom row on row `feet`.
    CInstance* Walker(double x, double feet, double state) {
        CInstance* p = Player(x, feet);
        At(p)[v::state] = state;
        return p;
    }
};
constexpr int kImpactSound = 1035, kMessageSound = 84, kSwitchPressSound = 122, kPuffSprite = 1313;
constexpr int kCallSound = 1018, kRefusalSound = 1019;
}  // namespace

// Each colour's switch sets its own flag and, three steps after the press, the message box names
// its blocks and goes back to the map when closed; a switch of no colour sets nothing and leaves
// the box its own text. The press: the sounds, the shake, the solid gone, the level controller's
// music and timers stopped, the level cleared, the flat frame.
TEST_F(Palace, EachColourRecordsItsFlagAndSaysItsBlocks) {
    struct Case {
        const char* sprite;
        int flag;  // index into kFlags, -1 none
        const char* text;
    } cases[] = {
        {"spr_palaceswitch_y", 0, "The power of switch you pressed will turn [spr_area_y,1] into [spr_area_y,0]"},
        {"spr_palaceswitch_g", 1, "The power of switch you pressed will turn [spr_area_g,1] into [spr_area_g,0]"},
        {"spr_palaceswitch_r", 2, "The power of switch you pressed will turn [spr_area_r,1] into [spr_area_r,0]"},
        {"spr_palaceswitch_b", 3, "The power of switch you pressed will turn [spr_area_b,1] into [spr_area_b,0]"},
        {"spr_solid", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        for (txl::VariableName* flag : kFlags) G[*flag] = 0;
        G[v::clear] = 0;
        level_test::LevelStepGlobals();
        CInstance* control = level_test::QuietLevelController(world, 0, 0);
        for (int a : {2, 3, 4}) At(control).alarm[a] = 50;
        CInstance* s = Make("obj_palaceswitch", 64, 100);
        At(s).sprite_index = Asset(c.sprite);
        const Value solid = At(s)[v::mysolid];
        ASSERT_TRUE(bi::instance_exists(solid).Truthy());
        EXPECT_EQ(Value(txl::Of(solid).object_index).Real(), obj::obj_solid);
        EXPECT_EQ(Place(txl::Of(solid)), (std::vector<double>{64, 100}));
        EXPECT_EQ(std::vector<double>({txl::Of(solid).image_xscale.Real(), txl::Of(solid).image_yscale.Real()}),
                  (std::vector<double>{2, 2}));
        Walker(80, 99, 0);
        world.Step(1);
        EXPECT_EQ(Num(s, v::ready), 1);
        EXPECT_FALSE(bi::instance_exists(solid).Truthy());
        for (int k = 0; k < 4; ++k) EXPECT_EQ(G[*kFlags[k]].Get().Real(), k == c.flag ? 1 : 0) << k;
        EXPECT_EQ(G[v::clear].Get().Real(), 1);
        EXPECT_EQ(Value(At(control).alarm[1]).Real(), 1);
        for (int a : {2, 3, 4}) EXPECT_EQ(Value(At(control).alarm[a]).Real(), -1) << a;
        EXPECT_TRUE(Playing(kImpactSound));
        EXPECT_TRUE(Playing(kMessageSound));
        EXPECT_EQ(Count(obj::obj_message_text), 0);
        world.Step(2);
        EXPECT_EQ(Count(obj::obj_message_text), 0);
        world.Step(1);
        ASSERT_EQ(Count(obj::obj_message_text), 1);
        txl::Instance box = First(obj::obj_message_text);
        EXPECT_EQ(box[v::switchmsg].Get().Real(), 1);
        EXPECT_EQ(box[v::endaction].Get().Real(), Asset("tml_return_map"));
        if (c.text) {
            EXPECT_EQ(std::string(RValue_GetString(box[v::varmsg].Get().Raw())), c.text);
        } else {
            // No colour gives no text: the box keeps its own.
            EXPECT_EQ(std::string(RValue_GetString(box[v::varmsg].Get().Raw())), "Nothing's there");
        }
        // Pressed once: the flat frame drawn, no second press.
        richtext_test::Calls calls(Watched({"draw_sprite_ext"}));
        world.RunEvent(s, 8, 0);
        ASSERT_EQ(calls.Of("draw_sprite_ext").size(), 1u);
        EXPECT_EQ(calls.Of("draw_sprite_ext")[0][1].Real(), 1);
        Clear({obj::obj_palaceswitch, obj::obj_message_text, obj::obj_levelcontrol, obj::obj_playerparent});
        bi::audio_stop_all();
    }
}

// Who presses: a player running or walking (states 0 and 1) with its feet in the strip from 5
// above to 4 below the switch's top; not one flying or climbing, nor one above the strip. With
// the mount ridden its colour is kept for the map a step after the press.
TEST_F(Palace, PressedByAPlayerOnItsTop) {
    struct Case {
        double feet, state, mount;
        bool pressed;
    } cases[] = {{99, 0, 0, true}, {99, 1, 0, true}, {99, 2, 0, false}, {99, 3, 0, false}, {95, 0, 0, true},
                 {94, 0, 0, false}, {99, 1, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "feet " << c.feet << " state " << c.state << " mount " << c.mount);
        G[v::clear] = 0;
        G[v::mount] = c.mount;
        G[v::mountcolour] = 0;
        CInstance* mount = Make("obj_fendro", 200, 50);
        At(mount)[v::colour] = 3;
        CInstance* s = Make("obj_palaceswitch", 64, 100);
        Walker(80, c.feet, c.state);
        world.Step(1);
        EXPECT_EQ(Num(s, v::ready), c.pressed ? 1 : 0);
        EXPECT_EQ(G[v::clear].Get().Real(), c.pressed ? 1 : 0);
        EXPECT_EQ(G[v::mountcolour].Get().Real(), 0);
        world.Step(1);
        EXPECT_EQ(G[v::mountcolour].Get().Real(), c.pressed && c.mount == 1 ? 3 : 0);
        Clear({obj::obj_palaceswitch, obj::obj_message_text, obj::obj_playerparent, obj::obj_fendro, obj::obj_solid});
    }
    G[v::mount] = 0;
}

// At the end of each bump the next character (4 wraps to 0) takes the player's place with its
// speeds, invulnerable and blinking for 90 steps, in a puff of smoke there; with no player the
// character still advances.
TEST_F(Palace, CharacterBlockSwitchesToTheNextCharacter) {
    CInstance* b = Make("obj_playerblock", 64, 100);
    std::vector<double> order;
    for (int k = 0; k < 6; ++k) {
        CInstance* p = Make("obj_lc_player", 72.5, 80.25);
        At(p).hspeed = 1.5;
        At(p).vspeed = -4 + k;
        const Value old = Id(p);
        UserEvent(b, 1);
        order.push_back(G[v::player].Get().Real());
        EXPECT_FALSE(bi::instance_exists(old).Truthy());
        ASSERT_EQ(Count(obj::obj_playerparent), 1);
        txl::Instance next = First(obj::obj_playerparent);
        EXPECT_EQ(Place(next), (std::vector<double>{72.5, 80.25}));
        EXPECT_EQ(std::vector<double>({Value(next.hspeed).Real(), Value(next.vspeed).Real()}),
                  (std::vector<double>{1.5, -4.0 + k}));
        EXPECT_EQ(next[v::invulnerable].Get().Real(), 1);
        EXPECT_EQ(Value(next.alarm[0]).Real(), 90);
        EXPECT_EQ(Value(next.alarm[1]).Real(), 1);
        ASSERT_EQ(Count(obj::obj_smoke), 1);
        EXPECT_EQ(Value(First(obj::obj_smoke).sprite_index).Real(), kPuffSprite);
        EXPECT_EQ(Place(First(obj::obj_smoke)), (std::vector<double>{72.5, 80.25}));
        EXPECT_TRUE(Playing(kSwitchPressSound));
        Clear({obj::obj_playerparent, obj::obj_smoke});
    }
    EXPECT_EQ(order, (std::vector<double>{1, 2, 3, 4, 0, 1}));
    UserEvent(b, 1);
    EXPECT_EQ(G[v::player].Get().Real(), 2);
    EXPECT_EQ(Count(obj::obj_playerparent), 0);
    // Through a real bump: the change comes when the block is back at rest.
    Make("obj_lc_player", 150, 80);
    BumpFromBelow(b);
    EXPECT_EQ(G[v::player].Get().Real(), 2);
    EXPECT_GT(StepsToRest(b), 0);
    EXPECT_EQ(G[v::player].Get().Real(), 3);
}

// A free mount anywhere comes to the middle of the block's top with a puff at the block; a ridden
// mount, or none, only gets the refusal sound.
TEST_F(Palace, MountBlockCallsAFreeMount) {
    struct Case {
        bool mount;
        double state;
        bool called;
    } cases[] = {{true, 0, true}, {true, 1, false}, {false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mount << " " << c.state);
        CInstance* b = Make("obj_yblock", 64, 100);
        CInstance* m = c.mount ? Make("obj_fendro", 250, 30) : nullptr;
        if (m) At(m)[v::state] = c.state;
        UserEvent(b, 1);
        EXPECT_EQ(Playing(kCallSound), c.called);
        EXPECT_EQ(Playing(kRefusalSound), !c.called);
        EXPECT_EQ(Count(obj::obj_smoke), c.called ? 1 : 0);
        if (c.called) {
            EXPECT_EQ(Place(First(obj::obj_smoke)), (std::vector<double>{72, 92}));
            EXPECT_EQ(Value(First(obj::obj_smoke).sprite_index).Real(), kPuffSprite);
        }
        if (m) EXPECT_EQ(Place(At(m)), c.called ? std::vector<double>({72, 84}) : std::vector<double>({250, 30}));
        EXPECT_EQ(Num(b, v::ready), 0);
        Clear({obj::obj_yblock, obj::obj_fendro, obj::obj_smoke});
        bi::audio_stop_all();
    }
}
