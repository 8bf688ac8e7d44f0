// The follow-up timelines of dialogues, messages and scene cards. Moment 0 of each does the work;
// moment 1 (every timeline but tml_scene1 has one) stops the timeline for a runner that outlives it.
// A moment runs with the instance that runs the timeline as self.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kGameStartDepth = -15, kMenuDepth = -12;
constexpr int kOrbAbove = 32;
constexpr int kHotelRoom = 76, kWorldMapRoom = 46;
constexpr int kScene1Pose = 346, kRescueWalk = 864;
constexpr double kWalkAnimation = 0.3;
constexpr int kRescueWalkFor = 60, kScene1Wakes = 17;
constexpr int kScene1CardOver = 3;
constexpr int kBoxLeftOfCentre = 116, kBoxAboveBottom = 64;

void Stop() { L(1); txl::SetBuiltinGlobal(v::timeline_running, false); }

// A follow-up conversation in a text box at the bottom of the view.
void Converse(std::initializer_list<const char*> entries, int changes) {
    L(1); const Value box = scr::instance_create({G[v::gx] + G[v::gw] / 2 - kBoxLeftOfCentre,
                                                  G[v::gy] + G[v::gh] - kBoxAboveBottom, obj::obj_dialog_text});
    L(2); const Value conversation = bi::array_create(0);
          int n = 0;
          for (const char* entry : entries) bi::array_set({conversation, n++, entry});
          txl::Of(box)[v::textbox_conversation] = conversation;
    L(3); const Value change = bi::array_create(0);
          for (int i = 0; i < changes; ++i) bi::array_set({change, i, true});
          txl::Of(box)[v::change] = change;
}
}  // namespace

#define CUTSCENE_MOMENT(timeline, n) TXL_EVENT_FUNCTION_(timeline##_##n, , "txl_Timeline_" #timeline "_" #n)

CUTSCENE_MOMENT(tml_display, 0) { L(1); bi::instance_create_depth({0, 0, kGameStartDepth, obj::obj_gamestart}); }
CUTSCENE_MOMENT(tml_display, 1) { Stop(); }

// The orb 32 pixels above the character who talked. A room without one gets no orb.
CUTSCENE_MOMENT(tml_finish_level, 0) {
    L(1); const Value npc = bi::instance_nearest({self.x, self.y, obj::obj_npc_new});
          if (npc == -4) return;
          self[v::_x] = txl::Of(npc).x;
          self[v::_y] = txl::Of(npc).y;
          self[v::_depth] = txl::Of(npc).depth;
    L(2); bi::instance_create_depth({self[v::_x], self[v::_y] - kOrbAbove, self[v::_depth] - 1, obj::obj_orb});
}
CUTSCENE_MOMENT(tml_finish_level, 1) { Stop(); }

CUTSCENE_MOMENT(tml_hotel_process, 0) { L(1); bi::room_goto(kHotelRoom); }
CUTSCENE_MOMENT(tml_hotel_process, 1) { Stop(); }

CUTSCENE_MOMENT(tml_hotel, 0) { L(1); bi::instance_create_depth({self.x, self.y, kMenuDepth, obj::obj_hotelmanager}); }
CUTSCENE_MOMENT(tml_hotel, 1) { Stop(); }

// The room changes after this step's timeline phase; the music stops now.
CUTSCENE_MOMENT(tml_map, 0) {
    L(1); bi::show_debug_message("Test");
    L(2); bi::room_goto(kWorldMapRoom);
    L(3); scr::music_stop();
}
CUTSCENE_MOMENT(tml_map, 1) { Stop(); }

CUTSCENE_MOMENT(tml_tavro_walk, 0) {
    L(1); TXL_WITH(Value(obj::obj_tavro_tut4_rescue)) {
              self.image_xscale = 1;
              self.sprite_index = kRescueWalk;
              self.image_speed = kWalkAnimation;
              self.hspeed = 1;
              self.alarm[3] = kRescueWalkFor;
          }
}
CUTSCENE_MOMENT(tml_tavro_walk, 1) { Stop(); }

CUTSCENE_MOMENT(tml_msg_scene1, 0) {
    L(1); Converse({"[portrait,spr_mugshot_player3,2][layout,0]I stilllll can't understand this text...[layout,1]",
                    "[portrait,spr_mugshot_player1,7][layout,1]This?[/page][portrait,spr_mugshot_player1,2]This text "
                    "seems so familiar.\nIt even got printed on one of my textbooks.[layout,0]",
                    "[portrait,spr_mugshot_tavro,5][layout,0]I don't know how does the government recognise this "
                    "text as a language?[layout,1]",
                    "[portrait,spr_mugshot_player1,8][layout,1]Hmmmm...[/page]This is all the company and the "
                    "government's job...[layout,0]",
                    "[portrait,spr_mugshot_player3,3][layout,0]I have to read this for 5 more pages..."},
                   4);  // no change of speaker after the last entry
}
CUTSCENE_MOMENT(tml_msg_scene1, 1) { Stop(); }

CUTSCENE_MOMENT(tml_msg_scene2, 0) {
    L(1); Converse({"[portrait,spr_mugshot_player1,10][layout,0]Guys, let's ignore this...[/page]They played us "
                    "all...[layout,1]",
                    "[portrait,spr_mugshot_player3,2][layout,1]This?[/page]But, how do we know if we didn't read "
                    "these text?[/page][portrait,spr_mugshot_player3,10]I need this piece of text for my "
                    "exam...[layout,0]"},
                   2);
}
CUTSCENE_MOMENT(tml_msg_scene2, 1) { Stop(); }

CUTSCENE_MOMENT(tml_return_map, 0) { L(1); scr::wmap_return(); }
CUTSCENE_MOMENT(tml_return_map, 1) { Stop(); }

// One walking double for each caged villain, where the villain stands.
CUTSCENE_MOMENT(tml_return_title, 0) {
    L(1); TXL_WITH(Value(obj::obj_voroza_trapped))
              bi::instance_create_depth({self[v::px], self[v::py], self.depth - 1, obj::obj_tavro_tut4_walk});
}
CUTSCENE_MOMENT(tml_return_title, 1) { Stop(); }

// Activated first, so an actor the card froze still takes its pose.
CUTSCENE_MOMENT(tml_scene1, 0) {
    L(1); bi::instance_activate_object(obj::obj_char_1_s1);
    L(2); if (bi::instance_exists(obj::obj_char_1_s1).Truthy()) TXL_WITH(Value(obj::obj_char_1_s1)) {
              self[v::state] = kScene1CardOver;
              self.sprite_index = kScene1Pose;
              self.alarm[3] = kScene1Wakes;
          }
}

CUTSCENE_MOMENT(tml_shop, 0) { L(1); bi::instance_create_depth({self.x, self.y, kMenuDepth, obj::obj_shopmanager}); }
CUTSCENE_MOMENT(tml_shop, 1) { Stop(); }
