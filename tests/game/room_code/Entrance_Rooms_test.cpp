// The entrance rooms and the credits as their code leaves them: the music section of each
// entrance, its walk through the door, the ghost house's weather, the animated background, and
// the credits' shifted layers and mirrored decorations.
#include "RoomCodeWorld.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace room_code_test;

namespace {
class EntranceRooms : public RoomCodeWorld {
protected:
    // Entered, a room is held still by the game controller's screen transition; the first step it
    // runs again is the 30th after the one it was entered in.
    static constexpr int kHeld = 30;
};
constexpr int kCreditsDecoration = 5;  // entries 1 to 4 of rm_credits, in order
constexpr int kBehindTheDoors = 40;
constexpr int kBackgroundImage = 2, kBackgroundX = 3;  // properties of a compatibility background slot

double BackgroundOf(int slot) { return scr::__background_get({kBackgroundImage, slot}).Real(); }
}  // namespace

// Each entrance: its section, no time of its own, and one step after Room Start the music stops
// when the section changed, plays on when it is the one already playing; one step after the room
// starts the door-walking double stands at the scene, told the entrance's door and room 40, and
// the camera follows the scene.
TEST_F(EntranceRooms, EntrancesSetTheirSectionAndTheirDoor) {
    const struct {
        const char* room;
        const char* section;
        double doortype;
    } rooms[] = {{"rm_castle_entrance", "Castle", 0}, {"rm_ghosthouse_entrance", "GhostHouse", 1},
                 {"rm_nofendro_entrance", "Athletic", 2}};
    for (const auto& r : rooms) {
        for (const bool sameSection : {false, true}) {
            SCOPED_TRACE(std::string(r.room) + (sameSection ? ", same section" : ", another section"));
            G[v::levelmusic] = sameSection ? r.section : "Overworld";
            G[v::is_playing] = true;
            G[v::time] = 0;
            Enter(r.room);
            ASSERT_EQ(Count(obj::obj_levelcontrol), 1);
            const txl::Instance level = txl::Of(obj::obj_levelcontrol);
            EXPECT_EQ(Text(level[v::inisection]), r.section);
            EXPECT_EQ(level[v::leveltime].Get().Real(), 0);
            EXPECT_TRUE(G[v::levelmusic].Get() == Value(r.section));
            EXPECT_EQ(G[v::time].Get().Real(), 0);
            EXPECT_TRUE(G[v::is_playing].Get() == true);  // not before the step after Room Start
            ASSERT_EQ(Count(obj::obj_nofendro_cutscene), 1);
            const txl::Instance scene = txl::Of(obj::obj_nofendro_cutscene);
            EXPECT_EQ(Kind(scene[v::destination]), "ref");
            EXPECT_EQ(scene[v::destination].Get().Real(), kBehindTheDoors);
            EXPECT_EQ(scene[v::doortype].Get().Real(), r.doortype);
            ASSERT_EQ(Count(obj::obj_camera), 1);
            EXPECT_TRUE(txl::Of(obj::obj_camera)[v::follow].Get() == scene.id);
            // The first step the room runs rings both one-step alarms.
            int ran = 0;
            while (Count(obj::obj_player_fortress) == 0 && ran < 60) {
                EXPECT_TRUE(G[v::is_playing].Get() == true) << ran;
                world.Step(1);
                ++ran;
            }
            EXPECT_EQ(ran, kHeld);
            EXPECT_EQ(G[v::is_playing].Get() == true, sameSection);
            ASSERT_EQ(Count(obj::obj_player_fortress), 1);
            const txl::Instance walker = txl::Of(obj::obj_player_fortress);
            EXPECT_EQ(walker.xstart.Real(), scene.x.Real());
            EXPECT_EQ(walker.ystart.Real(), scene.y.Real());
            EXPECT_EQ(walker[v::destination].Get().Real(), kBehindTheDoors);
            EXPECT_EQ(walker[v::doortype].Get().Real(), r.doortype);
            Enter("rm_rc_order");
        }
    }
}

// Each entrance's walker comes to the door on the room's ground, his feet at the door's foot: in
// the ghost house's and the no-mount entrance the ground lay a row under it, so the door stood 16
// pixels above the ground he walked on.
TEST_F(EntranceRooms, TheWalkerStandsOnTheGroundAtTheDoorsFoot) {
    constexpr double kAtTheDoor = 7;
    for (const char* room : {"rm_castle_entrance", "rm_ghosthouse_entrance", "rm_nofendro_entrance"}) {
        SCOPED_TRACE(room);
        Enter(room);
        int steps = 0;
        for (; steps < 200 && Count(obj::obj_player_fortress) == 0; ++steps) world.Step(1);
        ASSERT_EQ(Count(obj::obj_player_fortress), 1);
        const txl::Instance walker = txl::Of(obj::obj_player_fortress), door = txl::Of(obj::obj_castledoor);
        for (steps = 0; steps < 1200 && !(walker[v::enterstate] == kAtTheDoor); ++steps) world.Step(1);
        ASSERT_TRUE(walker[v::enterstate] == kAtTheDoor);
        const double feet = walker.bbox_bottom.Real() + 1;
        EXPECT_EQ(feet, door.y.Real());
        EXPECT_TRUE(bi::instance_exists(bi::collision_point({walker.x, feet, obj::obj_solid, false, true})).Truthy())
            << "ground under his feet";
        Enter("rm_rc_order");
    }
}

// Without a room's code the scene keeps its own door and room: the ghost house's, room 27.
TEST_F(EntranceRooms, SceneWithoutRoomCodeKeepsItsDefaults) {
    Enter("rm_rc_order");
    world.Step(kHeld);
    CInstance* scene = world.Create(64, 176, "obj_nofendro_cutscene");
    EXPECT_EQ(Value(txl::Instance{scene}.alarm[0]).Real(), 1);
    world.Step(1);
    ASSERT_EQ(Count(obj::obj_player_fortress), 1);
    const txl::Instance walker = txl::Of(obj::obj_player_fortress);
    EXPECT_EQ(walker[v::destination].Get().Real(), 27);
    EXPECT_EQ(walker[v::doortype].Get().Real(), 1);
    Enter("rm_rc_order");
}

// The ghost house's fog of style 2 with neither rain nor lightning, at every graphics level.
TEST_F(EntranceRooms, GhostHouseHasFogButNoRainOrLightning) {
    for (const double level : {0.0, 1.0, 2.0, 3.0}) {
        SCOPED_TRACE(level);
        G[v::graphiclevel] = level;
        Enter("rm_ghosthouse_entrance");
        ASSERT_EQ(Count(obj::obj_rainmaker), 1);
        const txl::Instance weather = txl::Of(obj::obj_rainmaker);
        EXPECT_TRUE(weather[v::raining].Get() == false);
        EXPECT_EQ(weather[v::smog].Get().Real(), 2);
        EXPECT_TRUE(weather[v::lightning].Get() == false);
        world.Step(5);
        EXPECT_EQ(Count(obj::obj_rain), 0);
        Enter("rm_rc_order");
    }
}

// The animated background of the no-mount entrance and of the credits: sprite 76, then 77, 76
// and 79 for 7 steps each, round again; 76 shows 14 steps in 28.
TEST_F(EntranceRooms, AnimatedBackgroundCyclesFourPictures) {
    for (const char* room : {"rm_nofendro_entrance", "rm_credits"}) {
        SCOPED_TRACE(room);
        Enter(room);
        ASSERT_EQ(Count(obj::obj_bganimator), 1);
        const Value frames = txl::Of(obj::obj_bganimator)[v::bg_frame];
        ASSERT_EQ(bi::array_length(frames).Real(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Kind(bi::array_get({frames, i})), "ref") << i;
        EXPECT_EQ(BackgroundOf(0), -1);
        world.Step(1);
        EXPECT_EQ(BackgroundOf(0), 76);  // its first picture, a step after the room started
        // The screen transition holds it there; from its next picture on, 28 steps of the cycle.
        for (int step = 0; step < 60 && BackgroundOf(0) == 76; ++step) world.Step(1);
        std::vector<double> shown;
        for (int step = 0; step < 29; ++step) {
            shown.push_back(BackgroundOf(0));
            world.Step(1);
        }
        const std::vector<double> expected = {77, 76, 79, 76, 77};
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], expected[i / 7]) << i;
        EXPECT_EQ(std::count(shown.begin(), shown.begin() + 28, 76.0), 14);
        Enter("rm_rc_order");
    }
}

// The credits: slots 0 and 1 half a pixel and one pixel left of where the room puts them, once;
// the four decorations with their sprites (references), speeds, and mirrored.
TEST_F(EntranceRooms, CreditsShiftTwoLayersOnceAndMirrorTheDecorations) {
    Enter("rm_credits");
    for (const int wait : {0, kHeld + 5}) {  // the same after the room has run a while
        world.Step(wait);
        EXPECT_EQ(scr::__background_get({kBackgroundX, 0}).Real(), -0.5);
        EXPECT_EQ(scr::__background_get({kBackgroundX, 1}).Real(), -1);
    }
    const struct {
        double sprite, speed;
    } decorations[] = {{1070, 0.2}, {1448, 0.15}, {728, 0.15}, {864, 0.15}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const txl::Instance d = AtPlaced(kCreditsDecoration + i);
        EXPECT_EQ(d.sprite_index.Real(), decorations[i].sprite);
        EXPECT_FLOAT_EQ(float(d.image_speed.Real()), float(decorations[i].speed));
        EXPECT_EQ(d.image_xscale.Real(), -1);
    }
    Enter("rm_rc_order");
}
