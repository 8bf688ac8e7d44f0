// What the mount draws, read from the calls that reach the drawing built-ins: itself in its own
// colours (the palette set around it alone), its rider on it for the player and each stand-in,
// and the wings a shell gives.
#include "MountWorld.h"
#include "richtext/Richtext_Calls.h"

using namespace mount_test;

namespace {
constexpr double kRide = -100;  // the rider's riding sprite, as the mount picked it
constexpr double kMount = -101; // the mount's own sprite
constexpr double kWings = 638;
constexpr double kX = 100, kY = 102;  // the mount's origin rounded: (100.4, 101.6)

struct Drawn {
    double sprite, frame, x, y, xscale;
    int palette;  // which palette setting it was drawn under (-1: none)
    bool operator==(const Drawn& o) const {
        return sprite == o.sprite && frame == o.frame && x == o.x && y == o.y && xscale == o.xscale && palette == o.palette;
    }
};
std::ostream& operator<<(std::ostream& os, const Drawn& d) {
    return os << "{" << d.sprite << " " << d.frame << " @" << d.x << "," << d.y << " x" << d.xscale << " p" << d.palette << "}";
}
enum RiderKind { kNobody, kPlayer, kWarp, kDoor, kClear };

class MountDraw : public MountWorld {
protected:
    // The mount at (100.4, 101.6), drawn once: its draws in order, and the palette settings made.
    std::vector<Drawn> Draw(CInstance* m, int* settings = nullptr, int* resets = nullptr) {
        richtext_test::Calls calls({{"draw_sprite_ext", {}}, {"shader_set", {}}, {"shader_reset", {}}});
        Perform(m, kDraw, 0);
        std::vector<Drawn> drawn;
        int palette = -1, set = 0, reset = 0;
        for (const richtext_test::Calls::Entry& e : calls.log) {
            if (e.name == "shader_set") palette = set++;
            if (e.name == "shader_reset") palette = -1, ++reset;
            if (e.name != "draw_sprite_ext") continue;
            double sprite = e.args[0].Real();
            if (sprite == Var(m, v::m)) sprite = kRide;
            else if (sprite == Real(At(m).sprite_index)) sprite = kMount;
            drawn.push_back({sprite, e.args[1].Real(), e.args[2].Real(), e.args[3].Real(), e.args[4].Real(), palette});
        }
        if (settings) *settings = set;
        if (resets) *resets = reset;
        return drawn;
    }
    CInstance* Made(double state, RiderKind rider) {
        CInstance* m = Mount(100.4, 101.6);
        At(m)[v::state] = bi::int64(state);
        At(m).sprite_index = 1561;
        At(m).image_index = 1;
        const char* objects[] = {nullptr, "obj_mount_rider", "obj_player_warp", "obj_player_door", "obj_player_clear"};
        if (rider != kNobody) standIn = world.Create(40, 40, objects[rider]);
        return m;
    }
    void TearDown() override {
        Clear({obj::obj_player_warp, obj::obj_player_door, obj::obj_player_clear});
        MountWorld::TearDown();
    }
    CInstance* standIn = nullptr;
};
}  // namespace

// The mount and its wings by state and stand-in: the palette only around the mount's own sprite
// (and the wings beside it in a level pipe), the rider between (0) or before (1) the mount.
TEST_F(MountDraw, TheMountAndItsWingsByCase) {
    const double shell = obj::obj_shell, kicked = obj::obj_shell_kicked;
    struct Case {
        double state;
        RiderKind rider;
        double facing, vspeed;
        bool crouch;
        double colour, holder, sprite;
        bool tongue;
        std::vector<Drawn> mountAndWings;  // the rider's draws left out
    } cases[] = {
        {0, kNobody, -1, 0, false, 3, shell, 1276, false, {{kMount, 1, kX, kY, -1, 0}, {kWings, 0, kX, kY + 4, -1, -1}}},
        {0, kNobody, 1, 0, false, 3, shell, 1276, true, {{kMount, 1, kX, kY, 1, 0}}},
        {2, kNobody, 1, 0, false, 0, shell, 1267, false, {{kMount, 1, kX, kY, 1, 0}, {kWings, 0, kX, kY + 1, 1, -1}}},
        {2, kNobody, 1, 0, false, 0, shell, 1276, false, {{kMount, 1, kX, kY, 1, 0}}},
        {0, kNobody, 1, 0, false, 3, kicked, 1276, false, {{kMount, 1, kX, kY, 1, 0}}},
        {0, kNobody, 1, 0, false, 3, kNoone, kNoone, false, {{kMount, 1, kX, kY, 1, 0}}},
        {1, kPlayer, -1, 0, true, 3, shell, 1276, false, {{kMount, 1, kX, kY, -1, 0}, {kWings, 1.5, kX, kY + 4, -1, -1}}},
        {1, kPlayer, 1, 0, false, 0, shell, 1267, false, {{kMount, 1, kX, kY, 1, 0}, {kWings, 1.5, kX, kY + 1, 1, -1}}},
        {1, kPlayer, 1, 0, false, 3, shell, 1276, true, {{kMount, 1, kX, kY, 1, 0}}},
        {1, kWarp, -1, 0, false, 3, shell, 1276, true,
         {{kWings, 0, kX + 12, kY, 1, 0}, {kWings, 0, kX - 12, kY, -1, 0}, {kMount, 1, kX, kY, -1, 0}}},
        {1, kWarp, 1, 2, false, 3, shell, 1276, false, {{kMount, 1, kX, kY, 1, 1}}},
        {1, kDoor, -1, 0, false, 3, shell, 1276, true, {{kMount, 0, kX, kY + 1, -1, 0}, {kWings, 0, kX, kY + 1, -1, -1}}},
        {1, kClear, 1, 0, false, 3, shell, 1276, false, {{kMount, 1, kX, kY + 1, 1, 0}, {kWings, 0, kX, kY + 1, 1, -1}}},
        {1, kClear, 1, 0, false, 3, shell, 1276, true, {{kMount, 1, kX, kY + 1, 1, 0}}},
        {1, kNobody, 1, 0, false, 3, shell, 1276, false, {}},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(&c - cases);
        CInstance* m = Made(c.state, c.rider);
        At(m)[v::xscale] = c.facing;
        At(m)[v::colour] = c.colour;
        At(m)[v::mouthholder] = c.holder;
        At(m)[v::mouthsprite] = c.sprite;
        At(m)[v::flyanim] = 1.5;
        if (c.rider == kPlayer) {
            At(standIn)[v::xscale] = c.facing;
            At(standIn)[v::crouch] = c.crouch;
        } else if (c.rider != kNobody) {
            At(standIn).image_xscale = c.facing;
            At(standIn).vspeed = c.vspeed;
        }
        if (c.tongue) world.Create(0, 0, "obj_tongue");
        std::vector<Drawn> drawn = Draw(m);
        std::vector<Drawn> mountAndWings;
        for (const Drawn& d : drawn)
            if (d.sprite != kRide) mountAndWings.push_back(d);
        EXPECT_EQ(mountAndWings, c.mountAndWings) << label;
        Clear({obj::obj_tongue, obj::obj_player_warp, obj::obj_player_door, obj::obj_player_clear});
        ClearMount();
    }
}

// The rider on the mount by stand-in: frame, place and cape; the player's alpha, frame 3 and the
// stun stars once the level is cleared. kRide is the riding sprite the mount picked.
TEST_F(MountDraw, TheRiderByCase) {
    struct Case {
        RiderKind rider;
        double facing, hspeed, vspeed, licking, mountSprite, ypos, powerup;
        bool crouch;
        double cleared, stun;
        std::vector<Drawn> riderDraws;  // the mount and its wings left out
    } cases[] = {
        {kPlayer, 1, 0, 0, 0, 1561, 0, 0, false, 0, 0, {{kRide, 0, kX - 4, kY - 8, 1, 1}}},
        {kPlayer, -1, 0, 0, 0, 1561, 1, 0, true, 0, 0, {{kRide, 1, kX + 4, kY - 7, -1, 1}}},
        {kPlayer, 1, 0, 0, 1, 1558, 0, 0, true, 0, 0, {{kRide, 0, kX - 4, kY - 8, 1, 1}}},
        {kPlayer, 1, 0, 0, 1, 1557, 0, 0, false, 0, 0, {{kRide, 1, kX - 4, kY - 8, 1, 1}}},
        {kPlayer, 1, 0, 0, 0, 1561, 0, 0, false, 2, 1, {{kRide, 3, kX - 4, kY - 8, 1, 1}, {1255, 2, kX, kY, 1, 1}}},
        {kPlayer, 1, 0, 0, 0, 1561, 0, 0, false, 2, 0, {{kRide, 3, kX - 4, kY - 8, 1, 1}}},
        {kPlayer, 1, 0, 0, 0, 1561, 0, 0, false, 1, 1, {{kRide, 0, kX - 4, kY - 8, 1, 1}}},
        {kWarp, -1, 0, 2, 0, 1560, 1, 3, false, 0, 0, {{314, 1, kX, kY - 8, 1, 0}, {kRide, 2, kX, kY - 8, 1, 0}}},
        {kWarp, -1, 0, 0, 0, 1561, 1, 3, false, 0, 0, {{320, -1, kX + 4, kY - 7, -1, 1}, {kRide, 1, kX + 4, kY - 7, -1, 1}}},
        {kWarp, 1, 0, 0, 0, 1561, 0, 0, false, 0, 0, {{kRide, 1, kX - 4, kY - 8, 1, 1}}},
        {kDoor, 1, 0, 0, 0, 1561, 1, 3, false, 0, 0, {{321, 0, kX - 4, kY - 6, 1, 1}, {kRide, 0, kX - 4, kY - 6, 1, 1}}},
        {kClear, 1, 1, 0, 0, 1561, 0, 3, false, 0, 0, {{320, 2, kX - 4, kY - 8, 1, 1}, {kRide, 0, kX - 4, kY - 8, 1, 1}}},
        {kClear, 1, 0, 0, 0, 1561, 0, 3, false, 0, 0, {{314, 1, kX - 8, kY - 8, 1, 1}, {kRide, 3, kX - 4, kY - 8, 1, 1}}},
        {kClear, -1, 1, -1, 0, 1561, 0, 3, false, 0, 0, {{321, 0, kX + 4, kY - 8, -1, 1}, {kRide, 0, kX + 4, kY - 8, -1, 1}}},
        {kClear, 1, 1, 1, 0, 1561, 0, 3, false, 0, 0, {{316, 2, kX - 4, kY - 8, 1, 1}, {kRide, 0, kX - 4, kY - 8, 1, 1}}},
        {kClear, 1, 0, 0, 0, 1561, 0, 0, false, 0, 0, {{kRide, 3, kX - 4, kY - 8, 1, 1}}},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(&c - cases);
        G[v::powerup] = c.powerup;
        CInstance* m = Made(1, c.rider);
        At(m).sprite_index = c.mountSprite;
        At(m)[v::licking] = c.licking;
        At(m)[v::m_ypos] = c.ypos;
        At(m)[v::anim2] = 2;
        if (c.rider == kPlayer) {
            At(standIn)[v::xscale] = c.facing;
            At(standIn)[v::crouch] = c.crouch;
            At(standIn)[v::cleared] = c.cleared;
            At(standIn)[v::stun] = c.stun;
            At(standIn)[v::stun_anim] = 2;
        } else {
            At(standIn).image_xscale = c.facing;
            At(standIn).hspeed = c.hspeed;
            At(standIn).vspeed = c.vspeed;
        }
        std::vector<Drawn> riderDraws;
        for (const Drawn& d : Draw(m))
            if (d.sprite != kMount && d.sprite != kWings) riderDraws.push_back(d);
        EXPECT_EQ(riderDraws, c.riderDraws) << label;
        Clear({obj::obj_player_warp, obj::obj_player_door, obj::obj_player_clear});
        ClearMount();
    }
}

// The player's alpha carries to the rider; with m_vis off nothing of the rider is drawn, but the
// riding sprite is still picked and the palette still set and reset.
TEST_F(MountDraw, TheRidersAlphaAndItsHiding) {
    CInstance* m = Made(1, kPlayer);
    At(standIn).image_alpha = 0.5;
    {
        richtext_test::Calls calls({{"draw_sprite_ext", {}}, {"shader_set", {}}});
        Perform(m, kDraw, 0);
        ASSERT_EQ(calls.Of("draw_sprite_ext").size(), 2u);
        EXPECT_NEAR(calls.Of("draw_sprite_ext")[1][8].Real(), 0.5, 1e-6);
    }
    At(m)[v::m_vis] = 0;
    At(m)[v::m] = 0;
    int settings = 0, resets = 0;
    const std::vector<Drawn> drawn = Draw(m, &settings, &resets);
    EXPECT_EQ(drawn.size(), 1u);  // the mount alone
    EXPECT_EQ(Var(m, v::m), Real(bi::asset_get_index("spr_tavro_small_ride")));
    EXPECT_EQ(settings, 2);
    EXPECT_EQ(resets, 2);
}
