// Rider carrying as each platform runs it in its End Step, and the platform parent's steering by
// the direction markers under it.
#include "PlatformsWorld.h"

#include <cmath>
#include <string>

using namespace platforms_test;

namespace {
class Carry : public PlatformsWorld {
protected:
    // The host at (98, 99), moved to (100, 100) this step; the parent platform gets the semisolid's
    // picture three cells wide (its children bring their own) and the speed of that move.
    static Value Host(int object) {
        const Value p = Make(98, 99, object);
        if (object == obj::obj_platform) {
            At(p).sprite_index = bi::asset_get_index("spr_semisolid");
            At(p).image_xscale = 3;
        }
        Moved(p, 2, 1);
        if (object == obj::obj_platform) {
            At(p).hspeed = 2;
            At(p).vspeed = 1;
        }
        return p;
    }
};

struct HostCase {
    int object;
    double snap;    // rows over the top the rider's y is set to
    bool sideways;  // goes along with the platform's x move
    bool excludes;  // leaves alone a rider on other one-way ground at the top
};
const HostCase kCarryHosts[] = {
    {obj::obj_platform_path, 15, true, true},
    {obj::obj_platform, 16, true, false},
    {obj::obj_platform_crate, 16, false, false},
    {obj::obj_platform_island, 16, false, false},
};
}  // namespace

// Each host finds the rider 5 rows over its top to 4 into it and carries him only out of cape
// flight and with his feet over its previous y + 5 (104 here); the path platform also leaves a
// rider on other one-way ground alone and is set off by the one it carries.
TEST_F(Carry, EachHostCarriesItsRider) {
    struct Case {
        const char* what;
        double feet, state;
        bool semisolidBeside;
        bool carried;  // for a host that does not exclude
    } const cases[] = {
        {"standing", 98, 0, false, true},
        {"the band's first row", 95, 0, false, true},
        {"over the band", 94, 0, false, false},
        {"a row over the previous y + 5", 103, 0, false, true},
        {"at the previous y + 5", 104, 0, false, false},
        {"in cape flight", 98, 2, false, false},
        {"also on a one-way platform", 98, 0, true, true},
    };
    for (const HostCase& h : kCarryHosts) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + " on " + std::to_string(h.object);
            if (c.semisolidBeside) Make(104, 96, obj::obj_semisolid);
            const Value platform = Host(h.object);
            const Value rider = Player(110, c.feet);
            At(rider)[v::state] = c.state;
            const double y = Real(At(rider).y);
            Perform(platform, kStep, kEndStep);
            const bool carried = c.carried && !(h.excludes && c.semisolidBeside);
            EXPECT_EQ(Real(At(rider).y), carried ? 100 - h.snap : y) << what;
            EXPECT_EQ(Real(At(rider).x), carried && h.sideways ? 112 : 110) << what;
            if (h.object == obj::obj_platform_path)
                EXPECT_TRUE(At(platform)[v::state] == (carried ? "IN_LINE" : "IDLE")) << what;
            Clear({obj::obj_terrain_player, obj::obj_semisolid, h.object});
        }
    }
}

// With a partner (a second player instance), the crate, the island and the Ferris platform read
// the first player and set every player's height, and the Ferris platform every player's x from
// the first's: a partner far off is put on the top with the first, and a partner on the top is
// left alone while the first is in cape flight.
TEST_F(Carry, SomeHostsCarryThroughThePlayerObject) {
    constexpr int kFerrisPlatformSprite = 1119;  // the wheel gives its platforms their picture
    const HostCase hosts[] = {
        {obj::obj_platform_crate, 16, false, false},
        {obj::obj_platform_island, 16, false, false},
        {obj::obj_platform_ferris_platform, 15, true, false},
    };
    struct Case {
        const char* what;
        double firstX, firstFeet, firstState, partnerX, partnerFeet;
        bool carried;
    } const cases[] = {
        {"the first on the top", 110, 98, 0, 300, 40, true},
        {"the partner on the top, the first flying", 300, 40, 2, 110, 98, false},
    };
    for (const HostCase& h : hosts) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + " on " + std::to_string(h.object);
            const Value platform = Host(h.object);
            if (h.object == obj::obj_platform_ferris_platform) At(platform).sprite_index = kFerrisPlatformSprite;
            const Value first = Player(c.firstX, c.firstFeet);
            At(first)[v::state] = c.firstState;
            const Value partner = Player(c.partnerX, c.partnerFeet);
            const double firstY = Real(At(first).y), partnerY = Real(At(partner).y);
            Perform(platform, kStep, kEndStep);
            EXPECT_EQ(Real(At(first).y), c.carried ? 100 - h.snap : firstY) << what;
            EXPECT_EQ(Real(At(partner).y), c.carried ? 100 - h.snap : partnerY) << what;
            const bool along = c.carried && h.sideways;
            EXPECT_EQ(Real(At(first).x), along ? c.firstX + 2 : c.firstX) << what;
            EXPECT_EQ(Real(At(partner).x), along ? c.firstX + 2 : c.partnerX) << what;
            Clear({obj::obj_terrain_player, h.object});
        }
    }
}

// The parent carries through the moving semisolid only while its speed is not 0.
TEST_F(Carry, TheParentCarriesOnlyInMotion) {
    const Value platform = Host(obj::obj_platform);
    At(platform).speed = 0;
    const Value rider = Player(110, 97);
    Perform(platform, kStep, kEndStep);
    EXPECT_EQ(Real(At(rider).y), 82);
    EXPECT_EQ(Real(At(rider).x), 110);
}

// Carried into a wall, the rider goes back one pixel a step, the right side first.
TEST_F(Carry, TheCarriedRiderIsPushedOutOfWalls) {
    struct Case {
        const char* what;
        int wall;
        bool right, left;
        double x;
    } const cases[] = {
        {"a wall on the right", obj::obj_solid, true, false, 111},
        {"a wall on the left", obj::obj_solid, false, true, 113},
        {"walls on both sides", obj::obj_solid, true, true, 111},
        {"a moving wall on the right", obj::obj_solid_moving, true, false, 111},
        {"no wall", obj::obj_solid, false, false, 112},
    };
    for (const Case& c : cases) {
        // The carried rider spans columns 104..119, rows 69..100; the walls stand clear of the
        // rows over the platform's top, where a solid would count as other ground under him.
        if (c.right) Make(120, 72, c.wall);
        if (c.left) Make(88, 72, c.wall);
        const Value platform = Host(obj::obj_platform_path);
        const Value rider = Player(110, 99);
        Perform(platform, kStep, kEndStep);
        EXPECT_EQ(Real(At(rider).x), c.x) << c.what;
        Clear({obj::obj_terrain_player, obj::obj_solid, obj::obj_solid_moving, obj::obj_platform_path});
    }
}

// One marker a step changes the speed by 0.0324, up before down, left and right, over the strip
// of 16 rows from the platform's y.
TEST_F(Carry, MarkersSteerTheParent) {
    struct Case {
        const char* what;
        int first, second;  // markers at (100, markerY); 0: none
        double markerY;
        double hspeed, vspeed;
    } const cases[] = {
        {"up and left: up only", obj::obj_up, obj::obj_left, 100, 0, -0.0324},
        {"down", obj::obj_down, 0, 100, 0, 0.0324},
        {"left and right: left", obj::obj_right, obj::obj_left, 100, -0.0324, 0},
        {"right", obj::obj_right, 0, 100, 0.0324, 0},
        {"the strip's last row", obj::obj_right, 0, 115, 0.0324, 0},
        {"under the strip", obj::obj_right, 0, 116, 0, 0},
        {"over the platform's y", obj::obj_up, 0, 84, 0, 0},
    };
    for (const Case& c : cases) {
        const Value platform = Host(obj::obj_platform);
        At(platform).speed = 0;
        for (int marker : {c.first, c.second})
            if (marker) Make(100, c.markerY, marker);
        Perform(platform, kStep, kEndStep);
        EXPECT_NEAR(Real(At(platform).hspeed), c.hspeed, 1e-6) << c.what;
        EXPECT_NEAR(Real(At(platform).vspeed), c.vspeed, 1e-6) << c.what;
        Clear({obj::obj_platform, obj::obj_up, obj::obj_down, obj::obj_left, obj::obj_right});
    }
}

// Resting on a marker the parent sets off by itself and gains 0.0324 a step without a limit; its
// rider rides from the first step it is in motion at the start of.
TEST_F(Carry, AMarkerSetsTheParentOffAndItsRiderWithIt) {
    Area(0, 100, 320, 16, obj::obj_right);
    const Value platform = Make(100, 100, obj::obj_platform);
    At(platform).sprite_index = bi::asset_get_index("spr_semisolid");
    At(platform).image_xscale = 3;
    const Value rider = Player(110, 99);
    world.Step(1);
    EXPECT_NEAR(Real(At(platform).hspeed), 0.0324, 1e-6);
    EXPECT_EQ(Real(At(rider).x), 110) << "not carried at rest";
    world.Step(1);
    EXPECT_NEAR(Real(At(rider).x), 110 + 0.0324, 1e-5) << "carried by the step's move";
    EXPECT_EQ(Real(At(rider).y), 84);
    world.Step(8);
    EXPECT_NEAR(Real(At(platform).hspeed), 10 * 0.0324, 1e-5);
}
