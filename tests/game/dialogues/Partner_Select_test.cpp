// The partner selection: the cursor over the four characters without wrapping, the confirm on
// release refused on the character being played, and the partner out of the block behind the
// player, following it, with its puff and sound, once the game thaws.
#include "DialoguesWorld.h"

#include <algorithm>

using namespace dialogues_test;

namespace {
constexpr int kLeftKey = 37, kRightKey = 39;
constexpr int kPartnerSound = 129, kSmokeSprite = 1314;
constexpr int kTavro = 0, kOskel = 1, kSelva = 3;

class PartnerSelect : public DialoguesWorld {
protected:
    void Tap(int key) {
        IO_PostKeyDown(key, false);
        world.Step(1);
        IO_PostKeyUp(key);
        world.Step(1);
    }
};

// One screen per row: the moves, then a release of the confirm action; a refused confirm is
// followed by a move right and a second one. The partner is the entry under the cursor.
TEST_F(PartnerSelect, ConfirmPicksAPartnerButThePlayedCharacter) {
    struct Case {
        const char* name;
        int player;
        std::vector<int> moves;
        bool refused;       // the first confirm is on the played character
        double facing;      // the player's xscale
        int cursorSounds;   // of the moves
        const char* partner;
        int32_t object;
    } const cases[] = {
        {"Tavro's own entry refused", kTavro, {}, true, 1, 0, "dov_ezero", obj::dov_ezero},
        {"Oskel: nothing locked", kOskel, {kLeftKey}, false, -1, 0, "obj_tavro", obj::obj_tavro},
        {"no wrap past the last", kSelva, {kRightKey, kRightKey, kRightKey, kRightKey}, false, 1, 3, "obj_pavik",
         obj::obj_pavik},
        {"left and back", kOskel, {kRightKey, kRightKey, kLeftKey}, false, 1, 3, "dov_ezero", obj::dov_ezero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G[v::player] = c.player;
        CInstance* player = world.Create(100, 150, "obj_solid");
        txl::Instance{player}[v::xscale] = c.facing;
        const Value screenId = bi::instance_create_depth({0, 0, -16, obj::obj_assistantselect});
        CInstance* screen = Instance_Find(screenId.Int());
        txl::Instance s{screen};
        s[v::xs] = 200;
        s[v::ys] = 120;
        s[v::parent_] = Id(player);
        EXPECT_FALSE(bystander->IsActive());
        WatchSounds();
        for (int key : c.moves) Tap(key);
        const std::vector<double> moved = Played();
        EXPECT_EQ(std::count(moved.begin(), moved.end(), double(kCursorSound)), c.cursorSounds);
        sounds.reset();
        WatchSounds();
        Tap(kConfirmKey);
        if (c.refused) {
            EXPECT_EQ(screen->GetAlarm(0), -1);
            EXPECT_EQ(Played(), std::vector<double>{});
            Tap(kRightKey);
            Tap(kConfirmKey);
        }
        EXPECT_GT(screen->GetAlarm(0), 0);
        sounds.reset();
        WatchSounds();
        while (bi::instance_exists(screenId).Truthy()) world.Step(1);
        const std::vector<double> played = Played();
        sounds.reset();
        EXPECT_EQ(std::count(played.begin(), played.end(), double(kPartnerSound)), 1);
        EXPECT_TRUE(bystander->IsActive());
        ASSERT_EQ(Count(c.object), 1) << c.partner;
        const txl::Instance partner = First(c.object);
        EXPECT_EQ(Value(partner.x).Real(), 200 - 16 * c.facing);
        EXPECT_NEAR(Value(partner.y).Real(), 120, 1) << "made at the block, then one step of its own fall";
        EXPECT_EQ(Value(partner[v::follower]).Real(), double(player->m_id));
        const txl::Instance smoke = First(obj::obj_smoke);
        EXPECT_EQ(Value(smoke.sprite_index).Real(), kSmokeSprite);
        EXPECT_EQ(Value(smoke.depth).Real(), -8);
        EXPECT_EQ(Value(smoke.x).Real(), 200 - 16 * c.facing);
        EXPECT_EQ(Num(controller, v::adapt), 3);
        for (int32_t o : {c.object, int32_t(obj::obj_smoke)}) Destroy(o);
        Destroy(Id(player));
        world.Step(1);
    }
}
}  // namespace

namespace {
// The panel at the view's centre, the cursor over the highlighted icon, the highlighted icon
// walking and the others still, and the played character's icon through the backdrop shader
// (never walking).
TEST_F(PartnerSelect, DrawsTheIconsByCursorAndLock) {
    constexpr int kCursorSprite = 347, kShader = 17;
    const double icons[4] = {864, 1070, 1448, 1208};
    struct Case {
        const char* name;
        int player, choice;
        double frames[4];  // the image each icon is drawn with; anim is set to 5
        int locked;        // -1: none
    } const cases[] = {
        {"Selva's icon locked, the cursor on it", kSelva, 1, {2, 0, 2, 2}, 1},
        {"Selva's icon locked, the cursor beside it", kSelva, 2, {2, 2, 5, 2}, 1},
        {"Oskel: none locked", kOskel, 0, {5, 2, 2, 2}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G[v::player] = c.player;
        const Value screenId = bi::instance_create_depth({0, 0, -16, obj::obj_assistantselect});
        CInstance* screen = Instance_Find(screenId.Int());
        txl::Instance s{screen};
        s[v::choice] = c.choice;
        s[v::anim] = 5;
        s[v::_y] = 0;
        richtext_test::Calls calls(Watched({"draw_sprite", "shader_set", "shader_reset"}));
        world.RunEvent(screen, kDraw, 0);
        // Wherever the camera has put the view.
        const double vx = scr::__view_get({0, 0}).Real(), vy = scr::__view_get({1, 0}).Real(),
                     cx = vx + scr::__view_get({2, 0}).Real() / 2;
        std::vector<double> frames(4, -1);
        int shaded = -1, cursors = 0;
        bool inShader = false;
        for (const auto& e : calls.log) {
            if (e.name == "shader_set" && e.args[0].Real() == kShader) inShader = true;
            if (e.name == "shader_reset") inShader = false;
            if (e.name != "draw_sprite") continue;
            if (e.args[0].Real() == kCursorSprite) {
                ++cursors;
                EXPECT_EQ(e.args[2].Real(), cx + 44 * (c.choice - 2) + 24);
                EXPECT_EQ(e.args[3].Real(), vy + 62);
            }
            for (int i = 0; i < 4; ++i)
                if (e.args[0].Real() == icons[i]) {
                    frames[i] = e.args[1].Real();
                    EXPECT_EQ(e.args[2].Real(), cx + 44 * (i - 2) + 24);
                    EXPECT_EQ(e.args[3].Real(), vy + 86);
                    if (inShader) shaded = i;
                }
        }
        EXPECT_EQ(cursors, 1);
        EXPECT_EQ(frames, std::vector<double>(c.frames, c.frames + 4));
        EXPECT_EQ(shaded, c.locked);
        Destroy(screenId);
        world.Step(1);
        for (int32_t o : {int32_t(obj::obj_tavro), int32_t(obj::dov_ezero), int32_t(obj::zer_adir), int32_t(obj::obj_pavik),
                          int32_t(obj::obj_smoke)})
            Destroy(o);
    }
}
}  // namespace
