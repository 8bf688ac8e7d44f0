// The dialogue texts' event tags, run by the typist with the dialogue box as self: who speaks
// (portrait, name), the box's layout, music, a sound and a scene picture behind the box; and
// the name the box shows for a portrait.
// A tag may carry fewer parameters than its handler reads (a slip in a text): a missing name
// reads as "" (no asset) and a missing number as 0, so the text plays on.
#include "Names.h"
#include "Facade.h"

namespace {
Value Param(const Value& params, int i) {
    if (!bi::is_array(params).Truthy() || i >= bi::array_length(params).Int()) return Value("");
    return bi::array_get({params, i});
}
Value Number(const Value& params, int i) {
    const Value p = Param(params, i);
    if (bi::is_real(p).Truthy()) return p;
    if (p == "") return Value(0);
    return bi::real(p);
}
Value AssetOf(const Value& params, int i) { return bi::asset_get_index(Param(params, i)); }
}  // namespace

TXL_SCRIPT(dialogue_set_portrait) {
    L(1); self[v::textbox_portrait] = AssetOf(argument[1], 0);
    L(2); self[v::portrait_index] = Number(argument[1], 1);
    return Value();
}

TXL_SCRIPT(dialogue_set_name) {
    L(1); self[v::textbox_name_alt] = Param(argument[1], 0);
    return Value();
}

TXL_SCRIPT(dialogue_set_layout) {
    L(1); self[v::textbox_layout_pre] = Number(argument[1], 0);
    return Value();
}

// A name that holds no global stops the music and starts none.
TXL_SCRIPT(dialogue_change_music) {
    const Value global = Param(argument[1], 0);
    L(1); scr::music_stop();
    L(2); if (bi::variable_global_exists(global).Truthy()) scr::music_play({bi::variable_global_get(global), -1});
    L(3); TXL_WITH(obj::obj_controller) self[v::music_fade] = 0.5;
    return Value();
}

// Behind the box, at the middle of the view's size in room pixels; the picture eases in from
// its offset. A name that is no sprite puts up no picture (drawing it would stop the game).
TXL_SCRIPT(dialogue_create_scene) {
    const Value params = argument[1];
    if (!bi::sprite_exists(AssetOf(params, 0)).Truthy()) return Value();
    L(1); const Value scene = bi::instance_create_depth(
              {G[v::gw] / 2, G[v::gh] / 2, self.depth + 1, obj::obj_scenemanager_background});
    L(2); TXL_WITH(scene) {
              self.sprite_index = AssetOf(params, 0);
              self[v::_x] = Number(params, 1);
              self[v::_y] = Number(params, 2);
          }
    return Value();
}

// The sound starts again rather than layering; a name that is no sound plays nothing.
TXL_SCRIPT(dialogue_play_sound) {
    L(1); const Value sound = AssetOf(argument[1], 0);
          if (sound >= 0) scr::audio_stop_play_sound({sound, 0, false});
    return Value();
}

TXL_SCRIPT(dialogue_stop_music) {
    L(1); scr::music_stop();
    return Value();
}

// A portrait with a name of its own shows that name; any other the one the last name tag gave.
TXL_SCRIPT(mugshot_get_name) {
    const Value portrait = argument[0];
    const struct {
        const char* sprite;
        const char* name;
    } named[] = {{"spr_mugshot_voroza", "Voroza"},        {"spr_mugshot_hybrid", "Dudor"},
                 {"spr_mugshot_interviewer", "Show Host"}, {"spr_mugshot_magician", "Magician"},
                 {"spr_mugshot_tavro", "Tavro"},           {"spr_mugshot_npc", "Villager"},
                 {"spr_mugshot_player1", "Bramb"},         {"spr_mugshot_player2", "Selva"},
                 {"spr_mugshot_player3", "Pavik"}};
    L(1); for (const auto& n : named) {
              const Value sprite = bi::asset_get_index(n.sprite);
              if (sprite >= 0 && portrait == sprite) return Value(n.name);
          }
    L(2); return self[v::textbox_name_alt];
}
