// Putting the game state back: the whole progress for a new game, or only what belongs to one
// visit of a level each time the world map is entered. The maps the globals held before go
// as the globals take new ones.
#include "Names.h"
#include "State_Maps.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

using game_state::FreshMap;
using game_state::HeldAt;

namespace {
// Save and load work on six star-coin maps and refuse a slot when the array is shorter or an entry
// is no live map, so a smaller count here would stop both.
constexpr int kNewStarCoinMaps = 6;
constexpr int kInventorySlots = 13;
}  // namespace

// Sets every global outright, whatever it held, so it also serves as the first set-up. Save and
// load need the maps made here: load copies a slot's entries into them and gives up when one is
// absent.
TXL_SCRIPT(reset_variables) {
    L(1); G[v::world] = 1;
    L(2); G[v::player] = 0;
    // Counters that a slot stores have their new-game value in the load's table as well (3 here, 5
    // for lives, 1 for powerup); a change to one belongs in both places.
    L(3); G[v::pcredits] = 3;
    L(4); G[v::time] = 0;
    L(5); G[v::coins] = 0;
    L(6); G[v::scoins] = 0;
    L(7); G[v::bonus] = 0;
    L(8); G[v::bonusadd] = 0;
    L(9); G[v::bonusgame] = 0;
    L(10); G[v::level] = 0;
    L(11); G[v::whistle] = 0;
    L(12); txl::SetBuiltinGlobal(v::lives, 5);
    L(13); txl::SetBuiltinGlobal(v::health, 4);
    L(14); txl::SetBuiltinGlobal(v::score, 0);
    L(15); G[v::powerup] = 1;
    L(16); G[v::clear] = 0;
    L(17); G[v::targetroom] = -4;
    L(18); G[v::tavrostart] = 0;
    L(19); G[v::checkpoint] = -4;
    L(20); G[v::checkpointroom] = -4;
    L(21); G[v::postchange] = -1;
    L(22); G[v::exit_dir] = 0;
    L(23); G[v::exit_id] = -1;
    L(24); G[v::mount] = 0;
    L(25); G[v::mountcolour] = 0;
    L(26); G[v::savedmount] = 0;
    L(27); G[v::savedmountcolour] = 0;
    L(28); G[v::reserveitem] = 0;
    L(29); G[v::qswitch] = 0;
    L(30); G[v::starman] = 0;
    L(31); G[v::carrieditem] = -4;
    L(32); G[v::carriedsprite] = -4;
    L(33); G[v::onoff_block] = 0;
    L(34); G[v::palaceswitch_y] = 0;
    L(35); G[v::palaceswitch_g] = 0;
    L(36); G[v::palaceswitch_r] = 0;
    L(37); G[v::palaceswitch_b] = 0;
    // The old map is destroyed, so a map number copied from this global before the reset no longer
    // refers to it.
    L(38); G[v::doors] = FreshMap(G[v::doors]);
    L(39); G[v::moons] = FreshMap(G[v::moons]);
    L(40); G[v::dcoins] = FreshMap(G[v::dcoins]);
    // Must be set before the star-coin loop below, which fills levels 0 to 13 from it; the load
    // checks the same range in each map.
    L(41); G[v::levelmax] = 14;
    L(42); G[v::fendro_rescued] = false;
    L(43); G[v::mushrooms] = 0;
    L(44); G[v::flowers] = 0;
    L(45); G[v::stars] = 0;
    L(46); G[v::papers] = 0;
    L(47); G[v::hits] = 0;
    L(48); G[v::retries] = 0;
    L(49); G[v::rank] = 1;
    L(50); G[v::enterid] = -1;
    L(51); G[v::pallow] = true;
    L(52); G[v::totalcoins] = 0;
    L(53); G[v::totalhits] = 0;
    L(54); G[v::totalretries] = 0;
    L(55); G[v::enemykills] = 0;
    L(56); for (int i = 0; i < kNewStarCoinMaps; ++i) {
               // On a first reset the array is missing or too short, HeldAt gives undefined, and
               // FreshMap then only creates.
               L(57); G[v::sc][i] = FreshMap(HeldAt(G[v::sc], i));
               // The bound is read on every pass, as the loop in script code does.
               L(58); for (Value j = 0; j < G[v::levelmax]; ++j) bi::ds_map_add({G[v::sc][i], j, 0});
           }
    L(59); G[v::starcoins] = 0;
    L(60); for (int i = 0; i < 3; ++i) G[v::tcoin][i] = 0;
    L(61); G[v::maxchars] = 4;
    L(62); G[v::beaten] = 0;
    L(63); G[v::worldmap_beaten] = FreshMap(G[v::worldmap_beaten]);
    L(64); G[v::worldmap] = FreshMap(G[v::worldmap]);
    L(65); for (int i = 0; i < kInventorySlots; ++i) G[v::inventory][i] = 0;
    L(66); G[v::cleared_levels] = 0;
    L(67); G[v::gameclear] = 0;
    L(68); G[v::mapplayerx] = 0;
    L(69); G[v::mapplayery] = 0;
    return Value();
}
TXL_SCRIPT_ASSET(reset_variables, reset_variables)

TXL_SCRIPT(variable_global_reset) {
    // Lives, score, powerup, star coins and the world map stay as they are, and so does the moons
    // map, unlike doors and dcoins.
    L(1); G[v::tavrostart] = 0;
    L(2); G[v::time] = 0;
    L(3); G[v::carrieditem] = -4;
    L(4); G[v::carriedsprite] = -4;
    L(5); G[v::qswitch] = 0;
    L(6); G[v::starman] = 0;
    L(7); G[v::onoff_block] = false;
    L(8); G[v::scoins] = 0;
    L(9); G[v::doors] = FreshMap(G[v::doors]);
    L(10); G[v::dcoins] = FreshMap(G[v::dcoins]);
    L(11); G[v::bonusgame] = 0;
    L(12); G[v::postchange] = -1;
    // This clears the controller's own coins variable; the global coins, which a slot stores, keep
    // their value.
    L(13); TXL_WITH(obj::obj_controller) { self[v::coins] = 0; }
    return Value();
}
TXL_SCRIPT_ASSET(variable_global_reset, variable_global_reset)
