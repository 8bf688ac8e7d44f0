// The controller's creation: every global and variable at its start value (booleans as booleans),
// the sound library's answer choosing `work`, the statistics keys and the main bus boost.
#include "ControllerTools.h"
#include "Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {
// Engine functions called by name, so the checks read the state through the calls the game's
// scripts would use. `kIsBool` and `kArrayGet` come from the shared header.
txl::Builtin kIsString{"is_string"}, kMapSize{"ds_map_size"}, kMapFind{"ds_map_find_value"},
    kGuiWidth{"display_get_gui_width"}, kGuiHeight{"display_get_gui_height"}, kDisplayWidth{"display_get_width"},
    kDisplayHeight{"display_get_height"}, kMathGetEpsilon{"math_get_epsilon"}, kMapExists{"ds_map_exists"};

// Selects the checks a row gets in the loop below. The stored type matters as well as the value:
// `shakes` and `vibrations` both have 1 in the table, yet the first must be a boolean and the
// second must not.
enum class Kind { Real, Bool, Text };
struct Expected {
    // Held by address, so building the table does not depend on the name objects having been
    // initialised first.
    const txl::VariableName* name;
    bool own;  // a variable of the controller, else a global
    Kind kind;
    // For Bool, zero means false and anything else true. Text rows ignore it, since their value
    // has to be the empty string.
    double number;
};

// `maproom` starts on the first world map (room 46): the design's room 3 holds no map here.
const Expected kStartValues[] = {
    {&v::load_state, false, Kind::Bool, 1},   {&v::file, false, Kind::Real, 0},
    {&v::healthmode, false, Kind::Bool, 1},   {&v::gw, false, Kind::Real, 320},
    {&v::gh, false, Kind::Real, 240},         {&v::performance, false, Kind::Bool, 0},
    {&v::gx, false, Kind::Real, 0},           {&v::gy, false, Kind::Real, 0},
    {&v::screenfreeze, false, Kind::Bool, 1}, {&v::nowplaying, false, Kind::Real, -4},
    {&v::tutorial, false, Kind::Bool, 0},     {&v::vibrations, false, Kind::Real, 1},
    {&v::vib_val, false, Kind::Real, 0},      {&v::vib_dur, false, Kind::Real, 0.07},
    {&v::phone, false, Kind::Bool, 0},        {&v::titleskip, false, Kind::Bool, 0},
    {&v::environment, false, Kind::Real, 1},  {&v::shakes, false, Kind::Bool, 1},
    {&v::music_volume, false, Kind::Real, 1}, {&v::ambient_volume, false, Kind::Real, 1},
    {&v::sound_volume, false, Kind::Real, 1}, {&v::pitch, false, Kind::Real, 1},
    {&v::maproom, false, Kind::Real, 46},     {&v::gamepad, false, Kind::Bool, 0},
    {&v::show_keys, false, Kind::Bool, 1},    {&v::analog, false, Kind::Bool, 1},
    {&v::_levelname, false, Kind::Text, 0},   {&v::graphiclevel, false, Kind::Real, 3},
    {&v::testmode, false, Kind::Bool, 0},     {&v::sfx, false, Kind::Bool, 1},
    {&v::autosave, false, Kind::Bool, 0},     {&v::speedlines, false, Kind::Bool, 1},
    {&v::smartpause, false, Kind::Bool, 1},   {&v::stick, false, Kind::Bool, 0},
    {&v::vibcontrol, false, Kind::Real, 0},   {&v::debugenable, false, Kind::Bool, 0},
    {&v::modelcount, false, Kind::Real, 3},
    {&v::last_room, true, Kind::Real, -4},    {&v::coins, true, Kind::Real, 0},
    {&v::hud_type, true, Kind::Real, 6},      {&v::fmode, true, Kind::Real, 0},
    {&v::fade, true, Kind::Real, 0},          {&v::back, true, Kind::Real, -1},
    {&v::yport, true, Kind::Real, 0},         {&v::message, true, Kind::Text, 0},
    {&v::showfps, true, Kind::Bool, 0},       {&v::givelives, true, Kind::Real, 0},
    {&v::music_fade, true, Kind::Real, 1},    {&v::ambient_fade, true, Kind::Real, 1},
    {&v::gamepad_input, true, Kind::Real, 0}, {&v::gamepad_check, true, Kind::Real, 0},
    {&v::levels, true, Kind::Real, 0},        {&v::luma, true, Kind::Bool, 1},
    {&v::algorithm, true, Kind::Real, 5},     {&v::seed, true, Kind::Real, 1.12},
    {&v::scale, true, Kind::Real, 1},         {&v::steps, true, Kind::Real, 9},
    {&v::wide, true, Kind::Real, 0.25},       {&v::enable, true, Kind::Bool, 1},
    {&v::adapt, true, Kind::Real, 0},         {&v::swimming, true, Kind::Real, 0},
    {&v::s_route, true, Kind::Real, 0},       {&v::s_dest, true, Kind::Real, 0.015625},
    {&v::filter, true, Kind::Real, 0},        {&v::fullscreen, true, Kind::Bool, 0},
    {&v::f_intensity, true, Kind::Real, 30},  {&v::focus, true, Kind::Bool, 1},
};

// Nine distinct keys. The map's size is compared with the literal 9, so a key added here needs
// that number raised too.
const char* const kStatistics[] = {"starcoins",  "papers",    "mushrooms",  "flowers",     "superstars",
                                   "enemykills", "totalhits", "totalcoins", "totalretries"};

// Walks from the engine's main bus to its effects array on each call, so the result is what the
// bus holds at that moment and not a copy kept by the controller.
Value MainBusSlot(int slot) { return txl::Of(txl::BuiltinGlobal(v::audio_bus_main))[v::effects][slot]; }
}  // namespace

TEST(ControllerCreation, SetsEveryStartValue) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    // Sampled after boot but before the controller is created, because `mw` and `mh` are compared
    // with these numbers further down.
    const double displayWidth = kDisplayWidth().Real(), displayHeight = kDisplayHeight().Real();
    CInstance* controller = world->Create(0, 0, "obj_controller");
    for (size_t name = 0; name < std::size(kStartValues); ++name) {  // reports name the row
        const Expected& e = kStartValues[name];
        // The row's flag decides where the name is looked up: on the instance or among the
        // globals.
        const Value value = e.own ? world->Get(controller, *e.name) : world->Global(*e.name);
        switch (e.kind) {
            case Kind::Bool:
                // The type is checked apart from the truth value, since a plain number 1 is truthy
                // too.
                EXPECT_TRUE(kIsBool(value).Truthy()) << name;
                EXPECT_EQ(value.Truthy(), e.number != 0) << name;
                break;
            case Kind::Text:
                EXPECT_TRUE(kIsString(value).Truthy()) << name;
                EXPECT_TRUE(value == "") << name;
                break;
            case Kind::Real:
                // Rejects a boolean that would otherwise pass by its numeric value, such as true
                // where 1 is expected.
                EXPECT_FALSE(kIsBool(value).Truthy()) << name;
                // Compares within a few units in the last place, which suits fractions such as
                // 0.07 and 1.12 that have no exact binary form.
                EXPECT_DOUBLE_EQ(value.Real(), e.number) << name;
                break;
        }
    }
    // The display's size as it was before the game changed anything.
    EXPECT_EQ(world->Global(v::mw).Real(), displayWidth);
    EXPECT_EQ(world->Global(v::mh).Real(), displayHeight);
    EXPECT_EQ(kGuiWidth().Real(), 320);
    EXPECT_EQ(kGuiHeight().Real(), 240);
    // The tolerance the engine applies when scripts compare reals. It is an engine setting and not
    // a variable, so it has no row in the table.
    EXPECT_DOUBLE_EQ(kMathGetEpsilon().Real(), 0.000001);
    const Value stick = world->Get(controller, v::leftstick);
    // Fatal on a mismatch, because the loop after it indexes elements 0 to 3 and needs all four to
    // be there.
    ASSERT_EQ(bi::array_length_1d(stick).Int(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(kArrayGet({stick, i}).Real(), 0) << i;
    // Starts unbound; the with-block points it at the controller, which gives access to the
    // built-in instance variables.
    txl::Instance self{nullptr};
    TXL_WITH(Id(controller)) {
        // Lower depths draw in front, so this puts the controller over instances with a greater
        // depth.
        EXPECT_EQ(Value(self.depth).Real(), -99999);
        // Alarms count down once per step. The value 1 can be read here only because no step runs
        // between the creation and this check.
        EXPECT_EQ(Value(self.alarm[7]).Real(), 1);
    }
    // The statistics keys join what init_globals left in the map.
    const Value worldmap = world->Global(v::worldmap);
    // Together with the nine lookups below, this shows that the map holds these keys and no
    // others.
    EXPECT_EQ(kMapSize(worldmap).Int(), 9);
    for (const char* key : kStatistics) {
        // Looked up separately from the value, so an absent key is reported as absent and not just
        // as a wrong number.
        EXPECT_TRUE(kMapExists({worldmap, key}).Truthy()) << key;
        EXPECT_EQ(kMapFind({worldmap, key}).Real(), 0) << key;
    }
    // The boost sits in slot 1 of the main bus, sound library or not.
    EXPECT_TRUE(MainBusSlot(1) == world->Get(controller, v::_ef_gain));
    // Read through the bus slot, so it covers the gain of the effect actually attached there. A
    // gain above 1 amplifies: 2.5 multiplies the amplitude by two and a half.
    EXPECT_DOUBLE_EQ(Value(txl::Of(MainBusSlot(1))[v::gain]).Real(), 2.5);
}

// Without the sound library every call of it answers 0: `work` is false, the two channels and
// effects are 0 (the same number) and the game goes on with the engine's audio.
TEST(ControllerCreation, WithoutTheSoundLibraryWorkIsFalse) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    world->Create(0, 0, "obj_controller");
    EXPECT_TRUE(world->Global(v::work) == false);
    // Pins the type as well, so `work` has to hold a boolean and not the library call's numeric 0
    // copied through.
    EXPECT_TRUE(kIsBool(world->Global(v::work)).Truthy());
    EXPECT_EQ(world->Global(v::channel).Real(), 0);
    EXPECT_EQ(world->Global(v::achannel).Real(), 0);
    EXPECT_EQ(world->Global(v::effect).Real(), 0);
    EXPECT_EQ(world->Global(v::effect_a).Real(), 0);
}

// The library's exact answer makes `work` true; its channels and effects are distinct handles.
TEST(ControllerCreation, TheSoundLibrarysHandshakeMakesWorkTrue) {
    ControllerWorld world(true);
    ASSERT_TRUE(world->Boot()) << world->Log();
    world->Create(0, 0, "obj_controller");
    EXPECT_TRUE(world->Global(v::work) == true);
    // An absent library would leave 0 here, so a non-zero handle shows that the library answered.
    // Comparing the two channels then catches one handle being stored under both names; the
    // effects get the same pair of checks.
    EXPECT_NE(world->Global(v::channel).Real(), 0);
    EXPECT_NE(world->Global(v::channel).Real(), world->Global(v::achannel).Real());
    EXPECT_NE(world->Global(v::effect).Real(), 0);
    EXPECT_NE(world->Global(v::effect).Real(), world->Global(v::effect_a).Real());
}
