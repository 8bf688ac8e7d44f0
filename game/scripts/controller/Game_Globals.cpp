// The game-state globals at their start values: run when the controller is created and again
// whenever the game goes back to its beginning (reset key, credits, game over).
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "scripts/helpers_save/State_Maps.h"
#include "Facade.h"

using game_state::FreshMap;
using game_state::HeldAt;

namespace {
constexpr double kStarCoinsPerLevel[14] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 5, 5, 4};
constexpr int kPaletteShader = 26;  // the palette-swap shader's asset index
constexpr int kFirstLevelMusic = 1;  // any sound: the level controller replaces it by a name
}  // namespace

TXL_SCRIPT(init_globals) {
    L(1); G[v::Pal_Shader] = kPaletteShader;
    L(2); scr::pal_swap_init_system(G[v::Pal_Shader]);
    L(3); G[v::levelmusic] = kFirstLevelMusic;
    L(4); G[v::stream] = -4;
    L(5); G[v::world] = 1;
    L(6); G[v::players] = bi::array_create(4);
          G[v::players][0] = 0; G[v::players][1] = 3; G[v::players][2] = 2; G[v::players][3] = 4;
    L(7); G[v::player] = 0;
    L(8); G[v::player_lock] = false;
    L(9); G[v::pcredits] = 3;
    L(10); G[v::time] = 0;
    L(11); G[v::coins] = 0;
    L(12); G[v::scoins] = 0;
    L(13); G[v::bonus] = 0;
    L(14); G[v::bonusadd] = 0;
    L(15); G[v::bonusgame] = 0;
    L(16); G[v::level] = 0;
    L(17); G[v::whistle] = 0;
    L(18); txl::SetBuiltinGlobal(v::lives, 5);
    L(19); txl::SetBuiltinGlobal(v::health, 4);
    L(20); txl::SetBuiltinGlobal(v::score, 0);
    L(21); G[v::powerup] = 1;
    L(22); G[v::clear] = 0;
    L(23); G[v::targetroom] = -4;
    L(24); if (bi::file_exists("prefreeze.png")) bi::file_delete("prefreeze.png");
    L(25); G[v::prefreeze] = -1;
    L(26); G[v::tavrostart] = 0;
    L(27); G[v::checkpoint] = -4;
    L(28); G[v::checkpointroom] = -4;
    L(29); G[v::postchange] = -1;
    L(30); G[v::exit_dir] = 0;
    L(31); G[v::exit_id] = -1;
    L(32); G[v::mount] = 0;
    L(33); G[v::mountcolour] = 0;
    L(34); G[v::savedmount] = 0;
    L(35); G[v::savedmountcolour] = 0;
    L(36); G[v::reserveitem] = 0;
    L(37); G[v::carrieditem] = -4;
    L(38); G[v::carriedsprite] = -4;
    L(39); G[v::onoff_block] = 0;
    L(40); G[v::palaceswitch_y] = 0;
    L(41); G[v::palaceswitch_g] = 0;
    L(42); G[v::palaceswitch_r] = 0;
    L(43); G[v::palaceswitch_b] = 0;
    L(44); G[v::doors] = FreshMap(G[v::doors]);
    L(45); G[v::moons] = FreshMap(G[v::moons]);
    L(46); G[v::dcoins] = FreshMap(G[v::dcoins]);
    L(47); G[v::levelmax] = 14;
    L(48); G[v::fendro_rescued] = false;
    L(49); G[v::mushrooms] = 0;
    L(50); G[v::flowers] = 0;
    L(51); G[v::stars] = 0;
    L(52); G[v::papers] = 0;
    L(53); G[v::hits] = 0;
    L(54); G[v::retries] = 0;
    L(55); G[v::rank] = 1;
    L(56); G[v::enterid] = -1;
    L(57); G[v::pallow] = true;
    L(58); G[v::totalcoins] = 0;
    L(59); G[v::totalhits] = 0;
    L(60); G[v::totalretries] = 0;
    L(61); G[v::enemykills] = 0;
    L(62); for (int k = 0; k < 6; ++k) {
               L(63); G[v::sc][k] = FreshMap(HeldAt(G[v::sc], k));
               // The bound is read on every pass, as the loop in script code does.
               L(64); for (Value j = 0; j < G[v::levelmax]; ++j) bi::ds_map_add({G[v::sc][k], j, 0});
           }
    L(65); G[v::starcoins] = 0;
    L(66); for (int k = 0; k < 3; ++k) G[v::tcoin][k] = 0;
    L(67); for (int k = 0; k < 14; ++k) G[v::maxscoin][k] = kStarCoinsPerLevel[k];
    L(68); G[v::beaten] = 0;
    L(69); G[v::worldmap_beaten] = FreshMap(G[v::worldmap_beaten]);
    L(70); G[v::worldmap] = FreshMap(G[v::worldmap]);
    L(71); G[v::cleared_levels] = 0;
    L(72); G[v::notebook] = bi::array_create(0);
    L(73); G[v::roomtype] = 0;
    return Value();
}
TXL_SCRIPT_ASSET(init_globals, init_globals)

// The game-wide constants are substituted where they are used: the asset's function does nothing.
TXL_SCRIPT(macros) { return Value(); }
TXL_SCRIPT_ASSET(macros, macros)
