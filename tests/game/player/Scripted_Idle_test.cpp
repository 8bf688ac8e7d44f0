// The idle figure: its still small-form pose picked on its first step from the character the
// placer gave, and the player it brings back when destroyed, with the partner to follow.
#include "Code_String.h"
#include "PlayerWorld.h"

#include <string>

using namespace player_test;

namespace {
inline txl::Builtin kPoseName{"sprite_get_name"};
std::string Name(const Value& sprite) {
    const Value s = bi::string(kPoseName(sprite));
    const char* t = RValue_GetString(s.Raw());
    return t ? t : "";
}

class IdleFigure : public PlayerWorld {
protected:
    void TearDown() override {
        Done();
        G[v::powerup] = 0;
        PlayerWorld::TearDown();
    }
    // Figures leaving make players: those go after them.
    static void Done() { Clear({obj::obj_player_idle, obj::obj_playerparent, obj::obj_camera, obj::obj_cape}); }
    CInstance* Figure(double x, double y, double character) {
        CInstance* f = world.Create(float(x), float(y), "obj_player_idle");
        At(f)[player::kChar] = character;
        return f;
    }
};

// The pose after one step, in the small form whatever form the game is in; a character outside 0
// to 4 keeps the sprite it had. Still frames.
TEST_F(IdleFigure, ShowsTheSmallIdlePose) {
    struct Case {
        double character, powerup;
        const char* sprite;  // nullptr: unchanged
    } cases[] = {{0, 0, "spr_tavro_small_idle"}, {1, 2, "spr_oskel_small_idle"}, {2, 3, "spr_bramb_small_idle"},
                 {4, 1, "spr_selva_small_idle"}, {5, 0, nullptr}, {-1, 0, nullptr}, {1.5, 0, nullptr}};
    for (const Case& c : cases) {
        G[v::powerup] = c.powerup;
        CInstance* f = Figure(50, 60, c.character);
        const Value before = At(f).sprite_index;
        world.Step(1);
        const std::string what = std::to_string(c.character);
        if (c.sprite)
            EXPECT_EQ(Name(At(f).sprite_index), c.sprite) << what;
        else
            EXPECT_EQ(At(f).sprite_index.Real(), before.Real()) << what;
        EXPECT_EQ(At(f).image_speed.Real(), 0) << what;
        EXPECT_EQ(G[v::powerup].Get().Real(), c.powerup) << what;
        Done();
    }
}

// Destroyed, before or after its first step: the player of the character it holds then, at its
// exact position, with the partner as follower when one was given; none for a character outside
// 0 to 4. A character changed after the pose was picked changes the player, not the pose.
TEST_F(IdleFigure, DestroyedBringsThePlayerBack) {
    struct Case {
        const char* what;
        int steps;
        double character, later;  // later: the character set after the steps
        bool partner;
        int32_t object;  // -1: no player
    } cases[] = {
        {"the hero", 1, 0, 0, false, obj::obj_tavro},
        {"before its first step", 0, 1, 1, false, obj::obj_oskel},
        {"with a partner", 1, 0, 0, true, obj::obj_tavro},
        {"character changed later", 1, 0, 1, false, obj::obj_oskel},
        {"no such character", 1, 7, 7, false, -1},
    };
    for (const Case& c : cases) {
        CInstance* f = Figure(123.5, 77.25, c.character);
        CInstance* partner = c.partner ? world.Create(10, 10, "obj_player_idle") : nullptr;
        if (partner) At(f)[v::_parent] = Id(partner);
        world.Step(c.steps);
        const Value pose = At(f).sprite_index;
        At(f)[player::kChar] = c.later;
        bi::instance_destroy(Id(f));
        if (c.steps > 0 && c.character <= 1) EXPECT_EQ(Name(pose), c.character == 0 ? "spr_tavro_small_idle" : "spr_oskel_small_idle") << c.what;
        if (c.object < 0) {
            EXPECT_EQ(bi::instance_number(obj::obj_playerparent).Real(), 0) << c.what;
        } else {
            ASSERT_EQ(bi::instance_number(c.object).Real(), 1) << c.what;
            txl::Instance p = txl::Of(Value(c.object));
            EXPECT_EQ(p.x.Real(), 123.5) << c.what;
            EXPECT_EQ(p.y.Real(), 77.25) << c.what;
            EXPECT_EQ(Value(p[v::follower]).Real(), partner ? Id(partner).Real() : -4) << c.what;
        }
        Done();
    }
}
}  // namespace
