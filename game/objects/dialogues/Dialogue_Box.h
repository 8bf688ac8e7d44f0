// The dialogue box both dialogue objects are: the conversation handed over by its creator, typed
// out page by page, a change of speaker slid out and back, the closing, the ending timeline and
// the music turned down while it is open. The frozen-screen box adds its snapshot around these.
#pragma once

#include "Names.h"
#include "Facade.h"
#include "scripts/richtext/Richtext_Support.h"

namespace dialogues {

constexpr int kFrameSprite = 400, kPlateSprite = 399, kIndicatorSprite = 390;
constexpr int kCursorSound = 101, kCloseSound = 83;
constexpr int kConfirm = 4;
constexpr int kSlide = 30;           // steps of every slide of the box's parts
constexpr int kCloseSteps = 32;      // from the closing press to Alarm 4
constexpr int kReturnSteps = 31;     // from the new speaker's entry to the end of `wait`
constexpr int kAfterClose = 2;       // Alarm 4 to the end when no ending timeline runs
constexpr double kNone = -4;
constexpr const char* kNoMessage = "No message was set";
constexpr double kPortraitOut = 96, kSpeakerDrop = 16;
constexpr int kMusicDown = 2, kMusicBack = 3;
constexpr int kBoxDepth = -5;
constexpr int kWhite = 0xFFFFFF, kBlack = 0;
constexpr int kNameColour = (76 << 16) | (28 << 8) | 25;  // RGB 25, 28, 76

inline const txl::VariableName kWrap{"wrap"}, kStartingFormat{"starting_format"}, kAlign{"align"},
    kGetWidth{"get_width"}, kBlend{"blend"}, kDraw{"draw"}, kGetPage{"get_page"}, kGetPageCount{"get_page_count"},
    kPage{"page"}, kIn{"in"}, kGetState{"get_state"}, kGetPaused{"get_paused"}, kUnpause{"unpause"},
    kSkip{"skip"};

inline Value Method(const Value& object, const txl::VariableName& name, const txl::Arguments& args) {
    const rt::Instance it = rt::Obj(object);
    return rt::Call(Value(it[name]), it, args);
}
inline Value Method(const Value& object, const txl::VariableName& name, const Value& a) {
    const rt::Instance it = rt::Obj(object);
    return rt::Call(Value(it[name]), it, a);
}
inline Value Method(const Value& object, const txl::VariableName& name) {
    return rt::CallMember(rt::Obj(object), name);
}

inline void Tween(txl::Instance self, const txl::VariableName& ease, const char* property, const Value& from,
                  const Value& to) {
    scr::TweenFire({self, G[ease], 0, false, 0, kSlide, property, from, to});
}

// The key the confirm action is bound to: cleared as a screen closes, so that the closing press
// does not reach the game as well.
inline void ClearConfirmKey() { bi::keyboard_clear(G[v::key][kConfirm]); }

// The controller's music fade: 2 turns it down to half, 3 brings it back.
inline void Music(txl::Instance self, int adapt) {
    TXL_WITH(obj::obj_controller) {
        self[v::adapt] = adapt;
        bi::event_user(3);
    }
}

// The entry being shown; a conversation left empty (or not a list) is one that was never set.
inline Value CurrentEntry(txl::Instance self) {
    const Value conversation = self[v::textbox_conversation], index = self[v::textbox_conversation_index];
    if (!bi::is_array(conversation).Truthy() || !(bi::array_length(conversation) > index))
        return Value(kNoMessage);
    return self[v::textbox_conversation][index.Int()];
}

// The element of the entry being shown, wrapped to the text box.
inline Value CurrentElement(txl::Instance self) {
    const Value element = scr::zuduraze({CurrentEntry(self), Value()});
    return Method(element, kWrap, {self[v::textbox_width], self[v::textbox_height]});
}

// Whether going on from entry i changes the speaker. Every creator gives one flag for each entry
// but the last; a missing flag (the default conversation's empty list) counts as a change, where a
// plain read would stop the game with an index out of bounds.
inline bool ChangesSpeaker(txl::Instance self, const Value& i) {
    const Value change = self[v::change];
    if (!bi::is_array(change).Truthy() || !(bi::array_length(change) > i)) return true;
    return !(Value(self[v::change][i.Int()]) == false);
}

// Create, up to where the frozen-screen box takes its snapshot.
inline void CreateOpening(txl::Instance self) {
    L(1); self[v::ending] = kNone;
          self[v::anim2] = 0;
}

// Create, from the first alarm on.
inline void CreateBox(txl::Instance self) {
    L(2); self.alarm[0] = 1;
    L(3); self[v::textbox_width] = bi::sprite_get_width(kFrameSprite) - 84;
          self[v::textbox_height] = bi::sprite_get_height(kFrameSprite) - 4;
          self[v::width] = bi::sprite_get_width(kFrameSprite);
    L(4); self[v::textbox_conversation] = bi::array_create(0);
          self[v::textbox_conversation][0] = kNoMessage;
          self[v::textbox_conversation][1] = "Done!!";
          self[v::textbox_portrait] = -1;
          self[v::textbox_name] = "";
          self[v::textbox_name_alt] = "";
          self[v::textbox_conversation_index] = 0;
          self[v::textbox_element] = Value();
          self[v::portrait_index] = 0;
          self[v::textbox_layout] = 0;
          self[v::textbox_layout_pre] = 0;
          self[v::change] = bi::array_create(0);
          self[v::wait] = false;
          self[v::w] = 0;
          self[v::h] = 0;
          self[v::_yy] = 0;
          self[v::alpha] = 0;
          self.depth = kBoxDepth;
    L(5); self[v::typist] = scr::zuduraze_typist(Value());
          Method(self[v::typist], kIn, {1, 2});
    L(6); self[v::textbox_element] = CurrentElement(self);
    L(7); const Value height = self[v::textbox_height];
          Tween(self, v::EaseOutCirc, "w", kPortraitOut, 0);
          Tween(self, v::EaseOutCirc, "h", height, 0);
          Tween(self, v::EaseOutCirc, "alpha", 0, 1);
          Tween(self, v::EaseOutCirc, "_yy", height, 0);
}

inline void MusicDown(txl::Instance self) { L(1); Music(self, kMusicDown); }

// The end after the ending timeline's last moment.
inline void EndTimeline(txl::Instance self) {
    L(1); txl::SetBuiltinGlobal(v::timeline_running, false);
          txl::SetBuiltinGlobal(v::timeline_position, 0);
    L(2); Music(self, kMusicBack);
    L(3); bi::instance_destroy();
}

inline void End(txl::Instance self) {
    L(1); Music(self, kMusicBack);
    L(2); bi::instance_destroy();
}

// The parts have left: the next entry comes with the layout its speaker asked for.
inline void NextSpeaker(txl::Instance self) {
    L(1); self[v::textbox_conversation_index] += 1;
    L(2); self[v::textbox_layout] = self[v::textbox_layout_pre];
    L(3); Tween(self, v::EaseOutCirc, "w", kPortraitOut, 0);
          Tween(self, v::EaseOutCirc, "_yy", kSpeakerDrop, 0);
    L(4); self.alarm[5] = kReturnSteps;
}

// Alarm 4 after the thaw: the key the confirm action is bound to is cleared so that the closing
// press does not reach the game, then the ending timeline or the short wait. An ending that names
// no timeline ends as no ending does.
inline void Closed(txl::Instance self) {
    L(2); ClearConfirmKey();
    L(3); const Value ending = self[v::ending];
          if (!(ending == kNone) && bi::timeline_exists(ending).Truthy()) {
              txl::SetBuiltinGlobal(v::timeline_index, ending);
              txl::SetBuiltinGlobal(v::timeline_position, 0);
              txl::SetBuiltinGlobal(v::timeline_running, true);
              self.alarm[1] = bi::timeline_max_moment(ending);
          } else {
    L(4);     self.alarm[2] = kAfterClose;
          }
}

inline void Release(txl::Instance self) { L(1); self[v::wait] = false; }

// The frozen screens' snapshot: the top-left view-sized part of the last frame.
inline void TakeSnapshot(txl::Instance self) {
    self[v::back] = scr::background_create_from_surface(
        {txl::BuiltinGlobal(v::application_surface), 0, 0, G[v::gw], G[v::gh], false, false});
}

// The snapshot freed with the thaw, or with the screen when a room change removes
// it first.
inline void FreeSnapshot(txl::Instance self) {
    if (scr::background_exists(self[v::back]).Truthy()) scr::background_delete(self[v::back]);
}

// The snapshot over the view, opaque.
inline void DrawSnapshot(txl::Instance self) {
    if (scr::background_exists(self[v::back]).Truthy()) {
        scr::draw_enable_alphablend(false);
        scr::draw_background({self[v::back], scr::__view_get({0, 0}), scr::__view_get({1, 0})});
        scr::draw_enable_alphablend(true);
    }
}


// A confirm press: unpause, else finish the page, else the next page, entry or speaker, else close.
inline void Confirm(txl::Instance self) {
    L(1); if (!(scr::input_check_pressed(kConfirm).Truthy() &&
                scr::zuduraze_is_text_element(self[v::textbox_element]).Truthy()))
              return;
          const Value typist = self[v::typist], element = self[v::textbox_element];
    L(2); if (Method(typist, kGetPaused).Truthy()) {
              Method(typist, kUnpause);
    L(3); } else if (Method(typist, kGetState) < 1) {
              Method(typist, kSkip);
          } else {
    L(4);     const Value page = Method(element, kGetPage);
              if (page < Method(element, kGetPageCount) - 1) {
                  Method(element, kPage, Value(page + 1));
                  scr::audio_stop_play_sound({kCursorSound, 0, false});
              } else if (bi::is_array(self[v::textbox_conversation]).Truthy() &&
                         self[v::textbox_conversation_index] < bi::array_length(self[v::textbox_conversation]) - 1) {
                  if (ChangesSpeaker(self, self[v::textbox_conversation_index])) {
                      if (!Value(self[v::wait]).Truthy()) {
                          self[v::wait] = true;
                          Tween(self, v::EaseInCirc, "w", 0, kPortraitOut);
                          Tween(self, v::EaseInCirc, "_yy", 0, kSpeakerDrop);
                          self.alarm[3] = kSlide;
                      }
                  } else {
                      self[v::textbox_conversation_index] += 1;
                  }
                  scr::audio_stop_play_sound({kCursorSound, 0, false});
              } else if (!Value(self[v::wait]).Truthy()) {
                  const Value height = self[v::textbox_height];
                  self[v::wait] = true;
                  Tween(self, v::EaseInCirc, "w", 0, kPortraitOut);
                  Tween(self, v::EaseInCirc, "h", 0, height);
                  Tween(self, v::EaseInCirc, "alpha", 1, 0);
                  Tween(self, v::EaseInCirc, "_yy", 0, height);
                  self.alarm[4] = kCloseSteps;
                  scr::audio_stop_play_sound({kCloseSound, 0, false});
              }
          }
}

// The speaker's name: the portrait's own name, else the one a name tag gave. The portrait names
// come with the typist's event scripts; until they are there the tag's name stands.
inline Value SpeakerName(txl::Instance self) {
    if (bi::variable_global_exists("mugshot_get_name").Truthy())
        return bi::script_execute({G[v::mugshot_get_name], self[v::textbox_portrait]});
    return self[v::textbox_name_alt];
}

inline void RebuildElement(txl::Instance self) { L(1); self[v::textbox_element] = CurrentElement(self); }

// Everything after the element (and the frozen box's snapshot): name plate, frame, text, portrait
// and the continue indicator.
inline void DrawBox(txl::Instance self) {
    const Value x = self.x, y = self.y;
    const bool left = self[v::textbox_layout] == 0;
    const Value alpha = self[v::alpha], h = self[v::h], yy = self[v::_yy], w = self[v::w];
    const Value width = self[v::width], textWidth = self[v::textbox_width], textHeight = self[v::textbox_height];
    L(3); self[v::textbox_name] = SpeakerName(self);
    L(4); const Value name = scr::zuduraze({self[v::textbox_name], Value()});
          Method(name, kStartingFormat, {"fnt_uimain", kWhite});
          Method(name, kAlign, {1, 2});
          const Value plateWidth = Method(name, kGetWidth) + 16;
    L(5); if (!(self[v::textbox_name] == "")) {
              const Value plateX = left ? x + bi::sprite_get_width(kFrameSprite) - 48 : x + 48;
              bi::draw_sprite_ext({kPlateSprite, 0, plateX, y + yy, plateWidth / 64, 1, 0, kWhite, alpha});
              Method(name, kBlend, {kBlack, left ? Value(0.5) : alpha * 0.5});
              Method(name, kDraw, {plateX + 1, y + 3 + yy});
              Method(name, kBlend, {kNameColour, alpha});
              Method(name, kDraw, {plateX, y + 2 + yy});
          }
    // Without the controller (a box on a stage of its own) the frame's first image.
    L(6); Value frame = txl::Of(obj::obj_controller)[v::hud_type];
          if (!frame.IsNumber()) frame = 0;
          bi::draw_sprite_ext({kFrameSprite, frame, x + 4, y + h + 4, 1, 1, 0, kBlack, alpha});
          bi::draw_sprite_ext({kFrameSprite, frame, x, y + h, 1, 1, 0, kWhite, alpha});
    const Value portrait = self[v::textbox_portrait];
    const bool drawn = bi::sprite_exists(portrait).Truthy();
    const bool large = drawn && bi::sprite_get_height(portrait) > 32 && bi::sprite_get_width(portrait) > 32;
    L(7); const Value element = self[v::textbox_element], typist = self[v::typist];
          Method(element, kStartingFormat, {"fnt_uimain", kWhite});
          // The text clears a large portrait standing at the left; beside a small one in the
          // corner, or none, it starts by the left edge as it does in the other layout.
          const Value textX = left && large ? x + 81 : x + textWidth - 141;
          Method(element, kBlend, {kBlack, 0.5});
          Method(element, kDraw, {textX + 1, y + 6 + h, typist});
          Method(element, kBlend, {kWhite, 1});
          Method(element, kDraw, {textX, y + 5 + h, typist});
    L(8); if (drawn) {
              const Value image = self[v::portrait_index];
              if (!large) bi::draw_sprite_ext({portrait, image, x + width - 8, y + 7, 1, 1, 0, kWhite, 1});
              else if (left) bi::draw_sprite_ext({portrait, image, x + 20 - w, y, 1, 1, 0, kWhite, 1});
              else bi::draw_sprite_ext({portrait, image, x + width - 20 + w, y, -1, 1, 0, kWhite, 1});
          }
    L(9); if (Method(typist, kGetState) >= 1 || Method(typist, kGetPaused).Truthy())
              bi::draw_sprite_ext({kIndicatorSprite, self[v::anim2], left ? x + 224 : x - 4, y + textHeight - 16, 1, 1, 0,
                                   kWhite, 1});
}

}  // namespace dialogues
