// The shop and hotel greeter: its still pose of the game's character, the calm music looping,
// full health at each room start, and the greeting and farewell boxes of its room with what their
// closing runs. The message box is the game's row with its events still to come.
#include "Code_String.h"
#include "PlayerWorld.h"
#include "richtext/Richtext_Calls.h"

#include <map>
#include <string>

using namespace player_test;

namespace {
inline txl::Builtin kGreeterSprite{"sprite_get_name"};
std::string GreeterText(const Value& v) {
    const Value s = bi::string(v);
    const char* t = RValue_GetString(s.Raw());
    return t ? t : "";
}
constexpr int kRoomStartEvent = 4;
constexpr double kCalm = 1004;

class Greeter : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        G[v::sound_calm] = kCalm;  // the music table's stream, as the controller's start-up opens it
        G[v::font] = bi::asset_get_index("fnt_uimain");  // the text font the message box draws in
    }
    void TearDown() override {
        Clear({obj::obj_player_shop, obj::obj_message_text});
        bi::audio_stop_all();
        G[v::player] = 0;
        G[v::powerup] = 0;
        PlayerWorld::TearDown();
    }
    void Enter(int room) {
        bi::room_goto(room);
        world.Step(1);
        ASSERT_EQ(txl::BuiltinGlobal(v::room).Real(), room);
    }
};

// Standing still in the small idle pose of the game's character, whatever the form; the calm
// music, looping; nothing else until the greeting.
TEST_F(Greeter, StandsWithTheCalmMusic) {
    struct Case {
        double character;
        const char* sprite;
    } cases[] = {{0, "spr_tavro_small_idle"}, {3, "spr_selva_small_idle"}};
    for (const Case& c : cases) {
        G[v::player] = c.character;
        G[v::powerup] = 2;
        richtext_test::Calls calls(std::map<std::string, richtext_test::Calls::Answer>{{"audio_play_sound", {}}});
        CInstance* g = world.Create(100, 100, "obj_player_shop");
        EXPECT_EQ(GreeterText(kGreeterSprite(At(g).sprite_index)), c.sprite);
        EXPECT_EQ(At(g).image_speed.Real(), 0);
        ASSERT_EQ(calls.Of("audio_play_sound").size(), 1u);
        EXPECT_EQ(calls.Of("audio_play_sound")[0][0].Real(), kCalm);
        EXPECT_TRUE(calls.Of("audio_play_sound")[0][2].Truthy());
        EXPECT_EQ(Value(At(g).alarm[0]).Real(), 32);
        Clear({obj::obj_player_shop});
    }
}

// Each room start fills the health to 4, whatever it was.
TEST_F(Greeter, RoomStartFillsHealth) {
    CInstance* g = world.Create(100, 100, "obj_player_shop");
    for (double health : {1.0, 4.0, 9.0}) {
        txl::SetBuiltinGlobal(v::health, health);
        world.RunEvent(g, kOther, kRoomStartEvent);
        EXPECT_EQ(txl::BuiltinGlobal(v::health).Real(), 4) << health;
    }
}

// 32 steps in, the greeting of the room; 32 steps after the menu arms it, the farewell; and in
// any other room no box at all.
TEST_F(Greeter, GreetsAndSaysGoodbyeByRoom) {
    struct Case {
        int room;
        const char* greeting;
        const char* menu;
        const char* farewell;
    } cases[] = {
        {58, "Hi![/page]Spend anything you want. But make use of each item.", "tml_shop", "Come back when you need it!"},
        {74, "Ohhhh... you look so tired,[/page]What kind of room shall I provide you?", "tml_hotel", "Enjoy your journey safely!"},
        {0, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        Enter(c.room);
        Clear({obj::obj_player_shop});  // the room's own greeter: the test's one greets alone
        CInstance* g = world.Create(100, 100, "obj_player_shop");
        world.Step(31);
        EXPECT_EQ(bi::instance_number(obj::obj_message_text).Real(), 0) << c.room;
        world.Step(1);
        if (!c.greeting) {
            EXPECT_EQ(bi::instance_number(obj::obj_message_text).Real(), 0) << c.room;
            At(g).alarm[1] = 1;
            world.Step(1);
            EXPECT_EQ(bi::instance_number(obj::obj_message_text).Real(), 0) << c.room;
            continue;
        }
        ASSERT_EQ(bi::instance_number(obj::obj_message_text).Real(), 1) << c.room;
        txl::Instance box = txl::Of(Value(obj::obj_message_text));
        EXPECT_EQ(GreeterText(box[v::varmsg]), c.greeting);
        EXPECT_EQ(Value(box[v::endaction]).Real(), bi::asset_get_index(c.menu).Real());
        Clear({obj::obj_message_text});
        bi::instance_activate_all();  // the box held the room: the greeter runs on
        At(g).alarm[1] = 32;  // the menu going
        world.Step(32);
        ASSERT_EQ(bi::instance_number(obj::obj_message_text).Real(), 1) << c.room;
        box = txl::Of(Value(obj::obj_message_text));
        EXPECT_EQ(GreeterText(box[v::varmsg]), c.farewell);
        EXPECT_EQ(Value(box[v::endaction]).Real(), bi::asset_get_index("tml_return_map").Real());
        Clear({obj::obj_player_shop, obj::obj_message_text});
    }
}
}  // namespace
