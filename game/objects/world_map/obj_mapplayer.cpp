// The player's figure on a world map: it walks along revealed path pieces from one stop point to
// the next, shows the level under it in the map's heads-up display and, standing, lets the player
// enter that level, change the character and pause the map. Its position outlives the room in
// the progress store.
#include "World_Map_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace world_map;

namespace {
constexpr int kFortress = 1, kPalace = 2, kSecured = 3;
enum Action { kUp, kDown, kLeft, kRight, kAction0, kAction1, kAction2, kAction3, kSelect, kStart };

// A node's kind; one that does not say (the warp pipe) is an ordinary node.
Value PanelType(txl::Instance node) {
    return bi::variable_instance_exists({Value(node), "paneltype"}).Truthy() ? Value(node[v::paneltype]) : Value(0);
}

// A kept place the player can stand on: two numbers within the room. A damaged save's place
// gives way to the player's start on the map.
bool OnTheMap(const Value& x, const Value& y) {
    if (!x.IsNumber() || !y.IsNumber()) return false;
    const double px = x.Real(), py = y.Real();
    return px >= 0 && py >= 0 && px < txl::BuiltinGlobal(v::room_width).Real() &&
           py < txl::BuiltinGlobal(v::room_height).Real();
}

bool Held(int action) { return scr::input_check(action).Truthy(); }
bool Pressed(int action) { return scr::input_check_pressed(action).Truthy(); }

// The pause: toggled at most once per 10 steps, the sound on both toggles.
void TogglePause(txl::Instance self, bool freeze) {
    self[v::wait] = true;
    self[v::freeze] = freeze;
    self.alarm[3] = 10;
    Play(kPauseSound);
}

// The node under the player, the HUD told what it is; the hotel opens what lies around it.
void ShowPanel(txl::Instance self) {
    L(5); self[v::panel] = AtFoot(self, 0, 0, obj::obj_levelpanel, false);
          if (!bi::instance_exists(obj::obj_hud_map).Truthy()) return;
          txl::Instance hud = txl::Of(Value(obj::obj_hud_map));
          const Value panel = self[v::panel];
          if (panel == kNoone) {
              hud[v::levelname] = "";
              hud[v::levelid] = -1;
              return;
          }
          txl::Instance node = txl::Of(panel);
          hud[v::levelname] = bi::string(node[v::levelname]);
          hud[v::levelid] = node[v::levelid];
          if (node[v::character_lock] == -1) {
              hud[v::lock] = 0;
          } else {
              hud[v::lock] = 1;
              G[v::player] = node[v::character_lock];
          }
          if (node.sprite_index == kHotelSprite) bi::event_user(15);
}

bool InputOpen(txl::Instance self) {
    L(6); return !(self[v::status] == "WAIT") && self[v::is_ready] == 0 && bi::instance_exists(obj::obj_controller).Truthy() &&
                 txl::Of(Value(obj::obj_controller))[v::fade] == 1 && !bi::instance_exists(obj::obj_mapopener).Truthy();
}

// The first held direction decides, whether or not a revealed piece lies that way.
void StartWalk(txl::Instance self) {
    for (int action = kUp; action <= kRight; ++action) {
        const Side& way = kSides[action];
        L(7); if (!Held(action)) continue;
              const Value piece = AtFoot(self, way.dx, way.dy, obj::obj_pathparent, false);
              if (!(piece == kNoone) && txl::Of(piece).image_alpha == 1) {
                  self[v::direct] = way.direct;
                  self[v::status] = "WALK";
              }
              return;
    }
}

void Enter(txl::Instance self) {
    const Value panel = self[v::panel];
    L(9); if (panel == kNoone || !(txl::Of(panel)[v::beaten] < 2)) return;
          if (!(self[v::status] == "IDLE" || self[v::status] == "PREIDLE")) return;
          if (!Pressed(kAction0) && !Pressed(kAction2)) return;
    L(10); Play(kEntrySound);
    L(11); self[v::is_ready] = 1;
    L(12); TXL_WITH(Value(obj::obj_mapmanager)) self.alarm[1] = 1;
    L(13); TXL_WITH(panel) {
               bi::event_user(0);
               G[v::_levelname] = self[v::levelname];
               if (!(G[v::enterid] == self.id)) {
                   G[v::retries] = 0;
                   G[v::hits] = 0;
               }
               G[v::enterid] = self.id;
           }
    L(14); txl::Of(panel).alarm[1] = 60;
}

void Stand(txl::Instance self) {
    ShowPanel(self);
    if (!InputOpen(self)) return;
    StartWalk(self);
    L(8); if (Pressed(kSelect) && !(self[v::panel] == kNoone) && txl::Of(self[v::panel])[v::character_lock] == -1) {
              self[v::p_index] += 1;
              G[v::player] = G[v::players][self[v::p_index] % 4];
          }
    Enter(self);
    L(15); if (!(self[v::node] == kNoone) && Pressed(kAction1) && Value(G[v::testmode]).Truthy()) bi::event_user(15);
    L(16); if (Pressed(kStart) && !Value(self[v::wait]).Truthy()) TogglePause(self, true);
}

// True when the walk has arrived on a stop point: the rest of the step does not run.
bool Walk(txl::Instance self) {
    L(17); self[v::step] += self[v::spd];
    while (self[v::step] >= 1) {
        L(18); WalkPixel(self);
        L(19); if (Arrived(self)) {
                   Play(kPauseSound);
                   self[v::status] = "PREIDLE";
                   self.alarm[2] = 20;
                   self[v::step] = 0;
                   return true;
               }
        L(20); self[v::step] -= 1;
    }
    L(21); self[v::spd] = Value(self[v::is_climbing]).Truthy() ? 0.5 : 1;
    return false;
}
}  // namespace

TXL_EVENT(obj_mapplayer, Create_0) {
    L(1); G[v::amb_music] = kNoone;
          // The map the player stands on is the one a level leaves for; nothing else names it,
          // and the controller's start value is a room with no map in it.
          G[v::maproom] = txl::BuiltinGlobal(v::room);
    L(2); const Value worldmap = G[v::worldmap];
          const Value x = bi::ds_map_find_value({worldmap, "playerx"}), y = bi::ds_map_find_value({worldmap, "playery"});
          if (OnTheMap(x, y)) {
              self.x = x;
              self.y = y;
          } else {
              if (bi::ds_map_exists({worldmap, "playerx"}).Truthy())
                  bi::show_debug_message("Save slot value not usable, its new-game value taken: playerx, playery");
              bi::ds_map_replace({worldmap, "playerx", self.x});
              bi::ds_map_replace({worldmap, "playery", self.y});
          }
    L(3); self.image_speed = 0.125;
          self[v::status] = "IDLE";
          self[v::spd] = 1;
          self[v::xorig] = kFoot;
          self[v::yorig] = kFoot;
          self[v::step] = 0;
          self[v::direct] = 270;
          self[v::is_climbing] = 0;
          self[v::is_swimming] = 0;
          self[v::is_ready] = 0;
          self[v::xscale] = 1;
          self[v::p_index] = 0;
          self[v::freeze] = false;
          self[v::wait] = false;
    L(4); scr::variable_global_reset();
    L(5); if (G[v::clear] > 0) {
              self.alarm[0] = 30;
              self[v::status] = "WAIT";
          }
    L(6); const Value camera = scr::instance_create({self.x, self.y, obj::obj_camera});
          txl::Of(camera)[v::follow] = self.id;
}

// Thirty steps after coming back from a cleared level: the path the clear earned, or the node's
// own sequence for a palace or a standing fortress; the level recorded as beaten and the
// checkpoint its node held dropped (and saved, with autosave on). With no node under the player
// there is nothing to read.
TXL_EVENT(obj_mapplayer, Alarm_0) {
    L(1); self[v::check] = AtFoot(self, 0, 0, obj::obj_levelpanel, false);
          const Value check = self[v::check];
          const bool found = !(check == kNoone);
          txl::Instance node = txl::Of(check);
    L(2); if (G[v::clear] == 1) {
              if (found && (PanelType(node) == kPalace || (PanelType(node) == kFortress && !(node[v::beaten] == 2)))) {
                  TXL_WITH(check) {
                      bi::ds_map_replace({G[v::worldmap], self.id, 2});
                      self.alarm[2] = 1;
                  }
                  return;
              }
              if (found) OpenSide(self, node[v::normalexit]);
    L(3); } else if (G[v::clear] == 2) {
              if (found) OpenSide(self, node[v::secretexit]);
    L(4); } else if (G[v::clear] == 3) {
              if (found) OpenSide(self, node[v::secretexit_alt]);
    L(5); } else if (G[v::clear] == 4) {
              bi::event_user(15);
          }
    L(6); G[v::clear] = 0;
    L(7); if (!found || (!bi::instance_exists(obj::obj_mapopener).Truthy() && PanelType(node) == 0)) self[v::status] = "IDLE";
    L(8); if (!found) return;
          if (!(PanelType(node) == kFortress)) bi::ds_map_replace({G[v::worldmap_beaten], check, 1});
    L(9); if (bi::variable_instance_exists({check, "checkpoint"}).Truthy()) node[v::checkpoint] = kNoone;
          // The autosave at the room's start came before the level was recorded as beaten: the
          // slot is written again so that it holds the clear.
          if (Value(G[v::autosave]).Truthy()) scr::save(G[v::file]);
}

TXL_EVENT(obj_mapplayer, Alarm_1) { L(1); self[v::status] = "IDLE"; }

// Twenty steps after an arrival, unless a walk has begun since.
TXL_EVENT(obj_mapplayer, Alarm_2) {
    L(1); if (self[v::status] == "PREIDLE") self[v::status] = "IDLE";
}

TXL_EVENT(obj_mapplayer, Alarm_3) {
    L(1); if (Value(self[v::wait]).Truthy()) self[v::wait] = false;
}

TXL_EVENT(obj_mapplayer, Step_0) {
    L(1); self[v::node] = AtFoot(self, 0, 0, obj::obj_node, false);
    L(2); self.image_speed = 0.125;
    L(3); if (Value(self[v::freeze]).Truthy()) {
              if (Pressed(kStart) && !Value(self[v::wait]).Truthy()) TogglePause(self, false);
              return;
          }
    L(4); if (self[v::status] == "IDLE" || self[v::status] == "WAIT" || self[v::status] == "PREIDLE") {
              Stand(self);
          } else if (self[v::status] == "WALK") {
              if (Walk(self)) return;
          }
    L(22); self[v::is_climbing] = !(AtFoot(self, 0, 0, obj::obj_climb, false) == kNoone);
           self[v::is_swimming] = !(AtFoot(self, 0, 0, obj::obj_swim, false) == kNoone);
}

// The pose for the state and the way walked; standing idle always faces the viewer.
TXL_EVENT(obj_mapplayer, Step_2) {
    L(1); if (Value(self[v::is_ready]).Truthy()) {
              self.sprite_index = scr::player_map_select();
              self[v::xscale] = 1;
              self.image_speed = 0;
              self.image_index = self[v::is_swimming];
    L(2); } else if (Value(self[v::is_climbing]).Truthy()) {
              self[v::xscale] = 1;
              self.sprite_index = G[v::mount] == 0 ? scr::player_map_climb() : scr::player_map_up();
    L(3); } else if (self[v::direct] == 270 || self[v::status] == "IDLE") {
              self.sprite_index = scr::player_map();
              self[v::xscale] = 1;
    L(4); } else if (self[v::direct] == 90) {
              self.sprite_index = scr::player_map_up();
              self[v::xscale] = 1;
    L(5); } else {
              self.sprite_index = scr::player_map_side();
              self[v::xscale] = self[v::direct] == 0 ? 1 : -1;
          }
}

// Back on the map: a clear secures the star coins the level's attempt collected, a failed attempt
// loses those not yet half-way secured; a clear resets the counters and saves when autosave is on.
TXL_EVENT(obj_mapplayer, Other_4) {
    L(1); if (G[v::level] == -1) return;
          const Value level = G[v::level];
    L(2); if (G[v::clear] > 0) {
              for (Value i = 0; i < G[v::maxscoin][level]; ++i) {
                  const Value slot = G[v::sc][i];
                  const Value coin = bi::ds_map_find_value({slot, level});
                  if (coin > 0 && coin < kSecured) {
                      bi::ds_map_replace({slot, level, kSecured});
                      G[v::starcoins] += 1;
                  }
              }
              G[v::hits] = 0;
              G[v::retries] = 0;
              if (Value(G[v::autosave]).Truthy()) {
                  scr::save(G[v::file]);
                  TXL_WITH(Value(obj::obj_mapplayer)) self[v::status] = "IDLE";
              }
    L(3); } else {
              for (Value i = 0; i < G[v::maxscoin][level]; ++i) {
                  const Value slot = G[v::sc][i];
                  const Value coin = bi::ds_map_find_value({slot, level});
                  if (coin > 0 && coin < 2) bi::ds_map_replace({slot, level, 0});
              }
          }
}

// Run by a node just before it leaves for its level: where the player comes back.
TXL_EVENT(obj_mapplayer, Other_10) {
    L(1); bi::ds_map_replace({G[v::worldmap], "playerx", self.x});
          bi::ds_map_replace({G[v::worldmap], "playery", self.y});
}

// Every side whose next piece is still hidden gets an opener of its own.
TXL_EVENT(obj_mapplayer, Other_25) {
    for (int code = 1; code <= 4; ++code) {
        L(1); OpenSide(self, code);
    }
}

// Four pixels above the cell unless swimming; mirrored about the cell when walking left.
TXL_EVENT(obj_mapplayer, Draw_0) {
    L(1); if (!(G[v::mount] == 0)) scr::pal_swap_set({kMountPalette, G[v::mountcolour]});
    L(2); const Value dy = bi::round(self.y) - 4 + self[v::is_swimming] * 4;
          if (self[v::xscale] == 1)
              bi::draw_sprite({self.sprite_index, -1, bi::round(self.x), dy});
          else
              bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x) + 16, dy, -1, 1, 0, 0xFFFFFF, 1});
    L(3); scr::pal_swap_reset();
}

// The test keys: a thousand coins (F6) and a life (F7), in test mode only.
TXL_EVENT(obj_mapplayer, KeyRelease_117) {
    L(1); if (Value(G[v::testmode]).Truthy()) G[v::coins] += 1000;
}

TXL_EVENT(obj_mapplayer, KeyRelease_118) {
    L(1); if (Value(G[v::testmode]).Truthy()) txl::SetBuiltinGlobal(v::lives, txl::BuiltinGlobal(v::lives) + 1);
}
