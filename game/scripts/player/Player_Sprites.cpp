// The player's looks: the pose sprite of an action for the caller's character and form, the
// growing and shrinking sprites, the palette the player draws through, and the world-map poses.
// Sprites are found by name: spr_<character>_<form>_<action>, spr_map_<character>_<pose>.
#include "Player_Constants.h"
#include "scripts/Script_Asset.h"

#include <string>

using namespace player;

namespace {
// The character words by number, small and big: character 4 has no small sprites of its own and
// wears character 3's.
constexpr const char* kSmallWords[] = {"tavro", "oskel", "bramb", "selva", "selva"};
constexpr const char* kBigWords[] = {"tavro", "oskel", "bramb", "selva", "pavik"};

// The number 0 to 4 a character value equals, or -1 (another number, a text, nothing).
int CharacterOf(const Value& c) {
    if (!bi::is_numeric(c).Truthy()) return -1;
    for (int n = 0; n < 5; ++n)
        if (c == n) return n;
    return -1;
}

Value SpriteNamed(const std::string& name) { return bi::asset_get_index(Value(name.c_str())); }

// The name of the action's pose for the character in the form of global.powerup ("" for none).
std::string PoseName(const Value& character, const char* action) {
    const int n = CharacterOf(character);
    if (n < 0) return "";
    const bool small = G[v::powerup] == 0;
    return std::string("spr_") + (small ? kSmallWords : kBigWords)[n] + (small ? "_small_" : "_big_") + action;
}

Value Pose(const Value& character, const char* action) {
    const std::string name = PoseName(character, action);
    return name.empty() ? Value() : SpriteNamed(name);
}

// The pose of the action for one character whatever char is, by form only.
Value FormPose(const char* character, const char* action) {
    return SpriteNamed(std::string("spr_") + character + (G[v::powerup] == 0 ? "_small_" : "_big_") + action);
}

// A world-map pose of global.player's character, or undefined for a character outside 0 to 4.
Value MapPose(const std::string& pose) {
    const int n = CharacterOf(G[v::player]);
    if (n < 0) return Value();
    return SpriteNamed(std::string("spr_map_") + kBigWords[n] + "_" + pose);
}

// The pose word on foot (mount 0) or riding (mount 1); "" for any other mount.
std::string Mounted(const std::string& pose, const std::string& riding) {
    if (G[v::mount] == 0) return pose;
    if (G[v::mount] == 1) return riding;
    return "";
}
}  // namespace

#define PLAYER_POSE(action)                                   \
    TXL_SCRIPT(player_##action) { L(1); return Pose(self[kChar], #action); } \
    TXL_SCRIPT_ASSET(player_##action, player_##action)

PLAYER_POSE(idle)
PLAYER_POSE(walk)
PLAYER_POSE(run)
PLAYER_POSE(runjump)
PLAYER_POSE(skid)
PLAYER_POSE(crouch)
PLAYER_POSE(climb)
PLAYER_POSE(slide)
PLAYER_POSE(spin)
PLAYER_POSE(swim)
PLAYER_POSE(swim2)
PLAYER_POSE(hold)
PLAYER_POSE(hold2)
PLAYER_POSE(kick)
PLAYER_POSE(clear)
PLAYER_POSE(ride)

// The fire form's shooting pose: -1 in the small, big and cape forms.
TXL_SCRIPT(player_shoot) {
    L(1); const Value form = G[v::powerup];
          if (form == 0 || form == 1 || form == kCapeForm) return -1;
    L(2); return Pose(self[kChar], "shoot");
}
TXL_SCRIPT_ASSET(player_shoot, player_shoot)

// The walk of the game's chosen character, not the caller's.
TXL_SCRIPT(player_walk_global) { L(1); return Pose(G[v::player], "walk"); }
TXL_SCRIPT_ASSET(player_walk_global, player_walk_global)

// The same walk as the inside of a rich-text sprite tag: name, first frame, speed.
TXL_SCRIPT(player_walk_global_string) {
    L(1); const std::string name = PoseName(G[v::player], "walk");
    return name.empty() ? Value() : Value((name + ",0,0.15").c_str());
}
TXL_SCRIPT_ASSET(player_walk_global_string, player_walk_global_string)

TXL_SCRIPT(player_hold3) { L(1); return FormPose("oskel", "hold3"); }
TXL_SCRIPT_ASSET(player_hold3, player_hold3)

TXL_SCRIPT(player_squat) { L(1); return FormPose("bramb", "squat"); }
TXL_SCRIPT_ASSET(player_squat, player_squat)

// The cape flight has one look whatever the form.
TXL_SCRIPT(player_cape) {
    L(1); const int n = CharacterOf(self[kChar]);
    return n < 0 ? Value() : SpriteNamed(std::string("spr_") + kSmallWords[n] + "_cape");
}
TXL_SCRIPT_ASSET(player_cape, player_cape)

// Growing and shrinking: characters 1 to 3 have their own, every other one the hero's.
namespace {
Value Change(const char* change) {
    const int n = CharacterOf(G[v::player]);
    return SpriteNamed(std::string("spr_") + kBigWords[n >= 1 && n <= 3 ? n : 0] + "_" + change);
}
}  // namespace
TXL_SCRIPT(player_grow) { L(1); return Change("grow"); }
TXL_SCRIPT_ASSET(player_grow, player_grow)
TXL_SCRIPT(player_shrink) { L(1); return Change("shrink"); }
TXL_SCRIPT_ASSET(player_shrink, player_shrink)

// Star power draws through the character's star palette at the source's flash step, otherwise
// through its own palette at the form's row; character 4 flashes in character 3's star palette.
// pal and numb stay on the caller; a character outside 0 to 4 keeps the last palette.
TXL_SCRIPT(player_set_palette) {
    L(1); const int n = CharacterOf(self[kChar]);
          if (bi::instance_number(obj::obj_invincibility) > 0) {
              if (n >= 0) self[v::pal] = SpriteNamed(std::string("spr_pal_") + kSmallWords[n] + "_star");
              self[v::numb] = txl::Of(argument[0])[v::isflashing];
          } else {
              if (n >= 0) self[v::pal] = SpriteNamed(std::string("spr_pal_") + kBigWords[n]);
              self[v::numb] = G[v::powerup];
          }
    L(2); return scr::pal_swap_set({self[v::pal], self[v::numb]});
}
TXL_SCRIPT_ASSET(player_set_palette, player_set_palette)

// The world-map player's poses. Climbing has no mount look; choosing a level has no water look
// (the map player shows it by frame).
TXL_SCRIPT(player_map_climb) { L(1); return MapPose("climb"); }
TXL_SCRIPT_ASSET(player_map_climb, player_map_climb)

TXL_SCRIPT(player_map_select) {
    L(1); const std::string pose = Mounted("select", "select_mount");
    return pose.empty() ? Value() : MapPose(pose);
}
TXL_SCRIPT_ASSET(player_map_select, player_map_select)

namespace {
// A walking pose with its water and mount looks.
Value MapWalk(txl::Instance self, const std::string& way) {
    const bool wet = Value(self[v::is_swimming]).Truthy();
    const std::string pose = Mounted(way + (wet ? "_swim" : ""), way + (wet ? "_swim_mount" : "_mount"));
    return pose.empty() ? Value() : MapPose(pose);
}
}  // namespace
TXL_SCRIPT(player_map_side) { L(1); return MapWalk(self, "side"); }
TXL_SCRIPT_ASSET(player_map_side, player_map_side)
TXL_SCRIPT(player_map_up) { L(1); return MapWalk(self, "up"); }
TXL_SCRIPT_ASSET(player_map_up, player_map_up)
TXL_SCRIPT(player_map) { L(1); return MapWalk(self, "front"); }
TXL_SCRIPT_ASSET(player_map, player_map)
