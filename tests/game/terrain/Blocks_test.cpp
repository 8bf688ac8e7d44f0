// What the blocks and belts draw, read back from the surfaces: a solid block restamps every
// explosion while one overlaps it, a one-way platform adds a black stamp a frame and never clears
// again; blocks of no size keep no surface; a block's surface goes with it; a belt's end pieces and
// tiled middle.
#include "Drawn_Pixels.h"
#include "Facade_Collision.h"
#include "TerrainWorld.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace terrain_test;

namespace {
struct Pixel {
    int r, g, b, a;
};

class Drawing : public TerrainWorldOf<PixelGameWorld> {
protected:
    void SetUp() override {
        TerrainWorldOf::SetUp();
        G[v::pitch] = 1;  // the explosions' sound plays at the controller's pitch
    }
    // A visible block 32 pixels square at (100, 100).
    CInstance* Block(const char* object, double xscale = 2, double yscale = 2) {
        CInstance* b = Make(object, 100, 100, xscale, yscale);
        At(b).visible = true;
        return b;
    }
    static Pixel Read(const Value& surface, int x, int y) {
        const uint32_t word = uint32_t(bi::surface_getpixel_ext({surface, x, y}).Real());
        return {int(word & 255), int(word >> 8 & 255), int(word >> 16 & 255), int(word >> 24)};
    }
    static int SurfacesAlive() {
        int n = 0;
        for (int id = 0; id < 64; ++id) n += bi::surface_exists(id).Truthy();
        return n;
    }
};
}  // namespace

// Both start with nothing to draw; only the one-way platform has `pass`.
TEST_F(Drawing, BlocksStartBlank) {
    for (const char* object : {"obj_solid", "obj_semisolid"}) {
        CInstance* b = Make(object, 0, 0);
        EXPECT_EQ(Value(At(b)[v::surf]).Real(), -1) << object;
        EXPECT_FALSE(Value(At(b)[v::draw]).Truthy()) << object;
        EXPECT_FALSE(Value(At(b)[v::blow]).Truthy()) << object;
        EXPECT_EQ(bi::variable_instance_exists({Id(b), "pass"}).Truthy(), std::string(object) == "obj_semisolid")
            << object;
        bi::instance_destroy(Id(b));
    }
}

// The scorch stamp is 32 square, centred on the explosion; its inside shows 6 pixels in from the
// centre. An explosion at (120, 120) stamps surface columns and rows 4..35, one at (104, 104)
// -12..19; one at (86, 116), which touches nothing, reaches columns 0..1 of rows 0..31.
TEST_F(Drawing, ASolidBlockRestampsEveryExplosionWhileOneOverlapsIt) {
    CInstance* b = Block("obj_solid");
    world.Step(1);
    const Value surf = At(b)[v::surf];
    EXPECT_TRUE(bi::surface_exists(surf).Truthy());  // made at the first frame, explosion or not
    EXPECT_FALSE(Value(At(b)[v::blow]).Truthy());
    CInstance* near = world.Create(120, 120, "obj_explosion");
    world.Create(86, 116, "obj_explosion");
    world.Step(1);
    EXPECT_TRUE(Value(At(b)[v::blow]).Truthy());
    EXPECT_EQ(Read(surf, 26, 26).a, 255);
    EXPECT_EQ(Read(surf, 26, 26).r, 0x20);  // the stamp in its own colours
    EXPECT_EQ(Read(surf, 0, 20).a, 255);    // every explosion of the room is stamped
    EXPECT_EQ(Read(surf, 2, 30).a, 0);
    // Still overlapping, elsewhere: the surface is cleared and stamped afresh.
    At(near).x = 104;
    At(near).y = 104;
    world.Step(1);
    EXPECT_EQ(Read(surf, 26, 26).a, 0);
    EXPECT_EQ(Read(surf, 10, 10).a, 255);
    EXPECT_EQ(Read(surf, 0, 20).a, 255);
    // No explosion overlaps any more: the last picture stays.
    Clear({obj::obj_explosion});
    world.Step(2);
    EXPECT_EQ(Read(surf, 10, 10).a, 255);
    EXPECT_EQ(Read(surf, 0, 20).a, 255);
}

// A one-way platform clears once, then adds a black, 0.85-alpha stamp of the explosion that touches
// it every frame: the stamps darken and none is cleared; explosions that do not touch it leave none.
TEST_F(Drawing, AOneWayPlatformBuildsUpItsScorches) {
    CInstance* b = Block("obj_semisolid");
    CInstance* near = world.Create(120, 120, "obj_explosion");
    world.Create(86, 116, "obj_explosion");
    world.Step(1);
    const Value surf = At(b)[v::surf];
    EXPECT_TRUE(Value(At(b)[v::blow]).Truthy());
    const Pixel first = Read(surf, 26, 26);
    EXPECT_EQ(first.r + first.g + first.b, 0);
    EXPECT_GT(first.a, 0);
    EXPECT_LT(first.a, 255);
    EXPECT_EQ(Read(surf, 0, 20).a, 0);
    world.Step(1);
    const int second = Read(surf, 26, 26).a;
    EXPECT_GT(second, first.a);
    At(near).x = 104;
    At(near).y = 104;
    world.Step(1);
    EXPECT_EQ(Read(surf, 26, 26).a, second);
    EXPECT_GE(Read(surf, 10, 10).a, second);  // the blend's alpha tends to 0.85: stamps darken up to it
    EXPECT_EQ(Read(surf, 0, 20).a, 0);
}

// A mirrored or squashed solid block (under a pixel either way, as a crush zone that is only
// starting to grow) draws nothing at all and makes no surface, even with `draw`.
TEST_F(Drawing, ASolidBlockOfNoSizeDrawsNothing) {
    struct Case {
        double xscale, yscale;
        bool drawn;
    } cases[] = {{-2, 2, false}, {2, -2, false}, {0, 2, false},           {2, 0, false},
                 {-2, -2, false}, {0.0625, 0.0625, true}, {2, 0.03125, false}, {0.03125, 2, false}};
    for (const Case& c : cases) {
        CInstance* b = Block("obj_solid", c.xscale, c.yscale);
        At(b)[v::draw] = true;
        CInstance* e = world.Create(100, 100, "obj_explosion");
        world.Step(1);
        EXPECT_EQ(bi::surface_exists(At(b)[v::surf]).Truthy(), c.drawn) << c.xscale << " x " << c.yscale;
        EXPECT_EQ(Value(At(b)[v::blow]).Truthy(), c.drawn) << c.xscale << " x " << c.yscale;
        bi::instance_destroy(Id(b));
        bi::instance_destroy(Id(e));
    }
}

// The blocks' question of explosions where they stand answers as place_meeting does, asked of a
// block: with no explosion at all (at its place, a pixel away, and with its box out of date), with
// one that overlaps it and one that does not, and of the one-way platforms, whose one instance is
// the block's own kind (a descendant) overlapping; asked at its own place by its fields as well,
// and at another instance's place by that one's; asked with no instance as self, the built-in's
// error; and with place_meeting unresolved, which is the call's error.
TEST_F(Drawing, TheExplosionQuestionAnswersAsPlaceMeeting) {
    CInstance* b = Block("obj_solid");
    CInstance* other = Block("obj_solid");
    world.Step(1);
    const auto both = [&](const char* what, double dx, int32_t object, bool expected) {
        bool fast = !expected, call = !expected, own = !expected;
        txl::Instance self{nullptr};
        TXL_WITH(Id(b)) {
            fast = txl::PlaceMeeting(bi::place_meeting, self.x + dx, self.y, object);
            call = bi::place_meeting({self.x + dx, self.y, object}).Truthy();
            own = dx == 0 ? txl::PlaceMeeting(bi::place_meeting, self.x, self.y, object) : expected;
        }
        EXPECT_EQ(fast, expected) << what;
        EXPECT_EQ(call, expected) << what;
        EXPECT_EQ(own, expected) << what << ", by its fields";
    };
    both("no explosion, at its place", 0, obj::obj_explosion, false);
    both("no explosion, a pixel away", 1, obj::obj_explosion, false);
    At(b).image_xscale = 3;  // its box is brought up to date by the query
    both("no explosion, its box out of date", 0, obj::obj_explosion, false);
    both("its own kind, as a descendant", 0, obj::obj_semisolid, true);
    bi::instance_destroy(Id(other));
    both("nothing of its own kind", 0, obj::obj_semisolid, false);
    CInstance* far = world.Create(400, 400, "obj_explosion");
    both("an explosion elsewhere", 0, obj::obj_explosion, false);
    CInstance* near = world.Create(120, 120, "obj_explosion");
    both("an explosion over it", 0, obj::obj_explosion, true);
    // Asked at another's place by its fields: the explosion far off is over that one's place.
    const auto atOthers = [&](CInstance* there, bool expected) {
        bool own = !expected, call = !expected;
        txl::Instance self{nullptr};
        TXL_WITH(Id(there)) TXL_WITH(Id(b)) {
            own = txl::PlaceMeeting(bi::place_meeting, other.x, other.y, obj::obj_explosion);
            call = bi::place_meeting({other.x, other.y, obj::obj_explosion}).Truthy();
        }
        EXPECT_EQ(own, expected) << "at " << there->m_x << "," << there->m_y;
        EXPECT_EQ(call, expected) << "at " << there->m_x << "," << there->m_y;
    };
    bi::instance_destroy(Id(near));
    CInstance* spot = Make("obj_solid", 250, 250);
    atOthers(far, true);
    atOthers(spot, false);
    bi::instance_destroy(Id(spot));
    bi::instance_destroy(Id(far));
    {
        txl::Frame none("test", nullptr, nullptr);
        EXPECT_THROW(bi::place_meeting({100, 100, obj::obj_explosion}), txl::abi::ScriptError);
        EXPECT_THROW(txl::PlaceMeeting(bi::place_meeting, 100, 100, obj::obj_explosion), txl::abi::ScriptError);
    }
    const int32_t id = bi::place_meeting.id;
    bi::place_meeting.id = -1;
    txl::Instance self{nullptr};
    TXL_WITH(Id(b)) { EXPECT_THROW(txl::PlaceMeeting(bi::place_meeting, self.x, self.y, obj::obj_explosion), txl::abi::ScriptError); }
    bi::place_meeting.id = id;
}

// A mirrored one-way platform asks for a surface it cannot have every frame: it keeps -1, says so,
// and the game goes on with nothing allocated.
TEST_F(Drawing, AMirroredOneWayPlatformKeepsNoSurface) {
    world.Step(1);
    const int before = SurfacesAlive();
    CInstance* b = Block("obj_semisolid", -2, 2);
    world.Create(100, 100, "obj_explosion");
    const int64_t frames = world.FramesRun();
    world.Step(3);
    EXPECT_EQ(world.FramesRun(), frames + 3);
    EXPECT_EQ(Value(At(b)[v::surf]).Real(), -1);
    EXPECT_FALSE(Value(At(b)[v::blow]).Truthy());
    EXPECT_EQ(SurfacesAlive(), before);
    EXPECT_NE(world.Log().find("A one-way platform with no width or height keeps no scorch surface"), std::string::npos)
        << world.Log();
}

// The surface goes when the block is destroyed, and when its room ends, the block awake or
// asleep (a death stops every block of the level before the room ends).
TEST_F(Drawing, ABlocksSurfaceGoesWithIt) {
    CInstance* solid = Block("obj_solid");
    CInstance* platform = Block("obj_semisolid");
    CInstance* asleep = Block("obj_solid");
    world.Step(1);
    const Value solidSurface = At(solid)[v::surf], platformSurface = At(platform)[v::surf];
    const Value asleepSurface = At(asleep)[v::surf];
    for (const Value& s : {solidSurface, platformSurface, asleepSurface}) ASSERT_TRUE(bi::surface_exists(s).Truthy());
    bi::instance_destroy(Id(solid));
    EXPECT_FALSE(bi::surface_exists(solidSurface).Truthy());
    EXPECT_TRUE(bi::surface_exists(platformSurface).Truthy());
    bi::instance_deactivate_object(Id(asleep));
    bi::room_goto(1);
    world.Step(1);
    EXPECT_FALSE(bi::surface_exists(platformSurface).Truthy());
    EXPECT_FALSE(bi::surface_exists(asleepSurface).Truthy());
}

// A belt 64 long at (100, 200): left end at 100, right end at 148, the middle tiled between, over
// rows 200..215; nothing outside.
TEST_F(Drawing, ABeltDrawsItsEndsAroundATiledMiddle) {
    CInstance* belt = Make("obj_conveyor", 100, 200, 4, 1);
    const Value surface = bi::surface_create({320, 240});
    bi::surface_set_target(surface);
    bi::draw_clear_alpha({0, 0});
    Run(belt, kOther, kUser1);
    bi::surface_reset_target();
    struct Case {
        int x, y;
        int red;  // -1: nothing drawn
    } cases[] = {{108, 208, 0x40}, {124, 208, 0x50}, {140, 208, 0x50}, {156, 208, 0x40},
                 {99, 208, -1},    {164, 208, -1},   {124, 199, -1},   {124, 216, -1}};
    for (const Case& c : cases) {
        const Pixel p = Read(surface, c.x, c.y);
        if (c.red < 0)
            EXPECT_EQ(p.a, 0) << c.x << "," << c.y;
        else
            EXPECT_EQ(p.r, c.red) << c.x << "," << c.y;
    }
    bi::surface_free(surface);
}

// The Draw event draws the belt as it is, a switch-driven one with the switch emblem over each end
// (through the palette swap when the game has it), and nothing for a toggle neither true nor false:
// its left end square is the end piece drawn by hand there, under the emblem for a switch-driven
// belt, through the swap as the switch's state picks it.
TEST_F(Drawing, ABeltsDrawFollowsItsToggle) {
    const Value leftEnd = bi::asset_get_index("spr_conveyor_left"), emblem = bi::asset_get_index("spr_conveyor_switch"),
                palette = bi::asset_get_index("spr_conveyor_palette");
    struct Case {
        Value toggle;
        int looks;  // 0: the end alone, 1: the emblem over it, -1: nothing drawn
    } cases[] = {{false, 0}, {true, 1}, {0.5, -1}};
    for (const Case& c : cases) {
        CInstance* belt = Make("obj_conveyor", 100, 200, 4, 1);
        At(belt)[v::toggle] = c.toggle;
        const Value frame = At(belt).image_index, state = G[v::onoff_block];
        const std::vector<uint32_t> drawn = drawn::PixelsOf([&] { Run(belt, kDraw, 0); }, 100, 200, 16, 16);
        const auto byHand = [&](bool withEmblem) {
            return drawn::PixelsOf(
                [&] {
                    if (withEmblem) scr::pal_swap_set({palette, state + 1});
                    bi::draw_sprite({leftEnd, frame, 100, 200});
                    if (withEmblem) bi::draw_sprite({emblem, 0, 100, 200});
                    if (withEmblem) scr::pal_swap_reset();
                },
                100, 200, 16, 16);
        };
        if (c.looks < 0) {
            EXPECT_EQ(drawn::Shown(drawn), 0) << c.toggle.Real();
        } else {
            const std::vector<uint32_t> plain = byHand(false), switched = byHand(true);
            ASSERT_GT(drawn::Shown(plain), 0);
            ASSERT_NE(plain, switched);  // the emblem shows
            EXPECT_EQ(drawn, c.looks == 1 ? switched : plain) << c.toggle.Real();
        }
        bi::instance_destroy(Id(belt));
    }
}
