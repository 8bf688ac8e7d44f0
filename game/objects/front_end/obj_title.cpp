// The title screen: an opening (a slow pan down the title room while three images fade in and
// out), the title waiting for Start, and a paged menu of the game, the settings, the keys, help
// and web pages. One instance runs the whole title room.
#include "Front_End_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace front_end;

namespace {
// Rooms are named by index. Alarm_2 picks one of the first two by asking whether the save exists,
// and Alarm_9 goes to the third.
constexpr int kNewGameRoom = 45, kMapRoom = 46, kTutorialRoom = 72;
constexpr int kAndroid = 4;
constexpr int kMinimise = 61472;
constexpr int kNoAmbience = -4;
// The spotlight's radius at which Draw_0 stops drawing it. Step_0 adds 3 while the radius is below
// this, so from -25 it goes ... 296, 299, 302 and rests at 302; test it with < or >=, not for
// equality.
constexpr double kFullyOpen = 300;
constexpr const char* kSaveFile = "ZPLSave1.sav";
constexpr const char* kInfoFile = "ZPLInfo1.ini";
constexpr const char* kNotesFile = "release_notes.txt";
constexpr int kCursorSprite = 394, kLogoSprite = 94, kFirstImageSprite = 615, kImagesSprite = 81;
constexpr int kSubtract = 3, kNormalBlend = 0;
constexpr int kLeftAlign = 0, kCentreAlign = 1, kRightAlign = 2;
constexpr const char* kVersion = "v2025.05.12(May 2025, Issue 12)";
constexpr const char* kCredit = "2025 the Tolvane fan team#The hero and the world belong to their owners";

// Pages of the menu; every change of page names them.
enum Page { kMain, kGame, kOptions, kActionKeys, kDirectionKeys, kGraphics, kAudio, kPad, kHelp, kMoreInfo };
// The type decides both what Yes does and which page No returns to, so a new type needs a branch
// in AnswerBox as well as a question in DrawBox.
enum BoxType { kOverwrite, kExit };

Value KeyName(int slot) { return bi::string(scr::key_to_string(Value(G[v::key][slot]))); }
// The answer comes from the disk on each call, not from a stored flag. G's file name must be set
// first, which Create_0 does before it builds the menu.
bool SaveExists() { return bi::file_exists(G[v::file]).Truthy(); }
Value OnOff(const Value& flag) { return flag == true ? " ON" : " OFF"; }

// The array gets its full length at once, and that length is the page's row count: MoveCursor
// wraps on it and DrawRows loops over it. A row added here therefore needs no count elsewhere, but
// the matching Choose function must know its index.
Value MakePage(std::initializer_list<Value> items) {
    Value page = bi::array_create({int(items.size()), ""});
    int i = 0;
    for (const Value& item : items) bi::array_set({page, i++, item});
    return page;
}
Value Items(txl::Instance owner) { return owner[v::menu][owner[v::page]]; }
Value ItemCount(txl::Instance owner) { return bi::array_length_1d(Items(owner)); }
// The rows are arrays of their own: a write into one changes the menu in place.
void SetItem(txl::Instance owner, int page, int item, const Value& text) {
    bi::array_set({Value(owner[v::menu][page]), item, text});
}

void Select() { scr::audio_stop_play_sound({kSelectSound, 0, false}); }
void PlainSelect() { bi::audio_play_sound({kSelectSound, 0, false}); }
void Confirm() { scr::audio_stop_play_sound({kConfirmSound, 0, false}); }
// The cursor goes back to the top because pages differ in length: row 6 of a key page would lie
// past the end of the four-row main page.
void GoTo(txl::Instance self, int page) {
    self[v::page] = page;
    self[v::current] = 0;
}
void Toggle(const txl::VariableName& flag) { G[flag] = !Value(G[flag]).Truthy(); }
// The box borrows current for its own two choices, so the row the cursor stood on is lost. The
// page stays as it is, and current 0 means that Yes is highlighted first.
void OpenBox(txl::Instance self, int type) {
    self[v::warning] = true;
    self[v::warning_type] = type;
    self[v::current] = 0;
}

// The keys' page: the pad's when a pad is in use, else the options.
int KeyPage() { return G[v::gamepad] == true ? kPad : kOptions; }

void NewGame(txl::Instance self) {
    // Deleting the save is also what sends the player to the right room: when Alarm_2 fires two
    // steps later it finds no file and takes kNewGameRoom.
    L(1); if (SaveExists()) bi::file_delete(G[v::file]);
    L(2); if (bi::file_exists(kInfoFile).Truthy()) bi::file_delete(kInfoFile);
    L(3); scr::reset_variables();
    L(4); Confirm();
    L(5); ext::FMODTXS_Chan_StopChannel(G[v::channel]);
    L(6); self.alarm[2] = 2;
}

void Continue(txl::Instance self) {
    L(1); Confirm();
    L(2); ext::FMODTXS_Chan_StopChannel(G[v::channel]);
    // The save is read before the alarm is set, and the file stays on disk, so Alarm_2 finds it
    // and goes to the map.
    L(3); scr::load(G[v::file]);
    L(4); self.alarm[2] = 2;
}

// Indexed by binding row: 0 to 4 are the first key page from top to bottom, 5 to 9 the second. The
// order must agree with the rows in BuildMenu, the label orders in Relabel and kRowDefault.
const char* const kRowPrompts[kRowCount] = {
    "PRESS NEW 'RUN/SHOOT' KEY...", "PRESS NEW 'JUMP' KEY...",  "PRESS NEW 'SPIN' KEY...",
    "PRESS NEW 'RESERVE' KEY...",   "PRESS NEW 'PAUSE' KEY...", "PRESS NEW 'UP' KEY..",
    "PRESS NEW 'DOWN' KEY...",      "PRESS NEW 'LEFT' KEY...",  "PRESS NEW 'RIGHT' KEY...",
    "PRESS NEW 'SWITCH' KEY..."};

// The prompt freezes the title until the key is taken; three steps after it the menu listens again.
void Rebind(txl::Instance self, int row) {
    // Mode 3 matches neither the menu branch of Step_0 nor the opening, so the key being pressed
    // as a new binding cannot also move the cursor or choose an item. Alarm_3 sets mode 2 again.
    L(1); self[v::mode] = 3;
    L(2); scr::set_keys({row, kRowPrompts[row], kRowDefault[row]});
    L(3); self.alarm[3] = 3;
}

// Applied by the controller after the desktop size comes back when a web page left it changed.
void WindowStep(txl::Instance self) {
    // Inside the block self is the controller, so the window mode changed and the user event run
    // are the controller's, not the title's.
    TXL_WITH(obj::obj_controller) {
        L(1); CycleWindowMode(self);
        L(2); if (G[v::performance] == true) {
                  scr::display_set_size({G[v::mw], G[v::mh]});
                  G[v::performance] = false;
              }
        L(3); bi::event_user(1);
    }
}

// A missing or unreadable file shows an empty page rather than reading a file never opened.
void ReleaseNotes(txl::Instance self) {
    // A depth one lower than the title's puts the page in front of it.
    L(1); const Value viewer = bi::instance_create_depth({0, 0, self.depth - 1, obj::obj_pageview});
    L(2); TXL_WITH(viewer) {
              Value str = "";
              const Value file = bi::file_text_open_read(txl::BuiltinGlobal(v::working_directory) + kNotesFile);
        L(3); if (file >= 0) {
                  while (!bi::file_text_eof(file).Truthy()) {
                      str += bi::file_text_read_string(file) + "\n";
                      // Reading a string stops at the line's end without passing it. This call
                      // moves to the next line; without it the loop would never reach the end of
                      // the file.
                      bi::file_text_readln(file);
                  }
        L(4);     bi::file_text_close(file);
              }
              self[v::text] = str;
              // Here self is the viewer and other is the title, so the viewer is given the id of
              // the instance that opened it.
              self[v::obj] = Value(other.id);
          }
}

// In a window a web item only makes its sound; in full screen the desktop size comes back and the
// window is minimised behind the page.
void WebItem(txl::Instance self, const char* address) {
    L(1); Select();
    L(2); if (!(Value(txl::Of(obj::obj_controller)[v::fullscreen]) == true)) return;
    L(3); scr::display_set_size({G[v::mw], G[v::mh]});
    L(4); TXL_WITH(obj::obj_controller) self[v::focus] = false;
    L(5); bi::url_open(address);
    L(6); scr::window_command_run(kMinimise);
}

void ChooseGame(txl::Instance self, int item) {
    // Without a save there is no Continue row, so each later row has an index one lower: item 2 is
    // Auto Save with a save and Smart Pause without one. The test must be the one BuildMenu used
    // to lay out the page.
    const bool save = SaveExists();
    switch (item) {
    case 0: if (save) { Select(); OpenBox(self, kOverwrite); } else NewGame(self); break;
    case 1: if (save) Continue(self); else { Select(); Toggle(v::autosave); } break;
    case 2: if (save) { Select(); Toggle(v::autosave); } else { PlainSelect(); Toggle(v::smartpause); } break;
    case 3: if (save) { Select(); Toggle(v::smartpause); } else { PlainSelect(); GoTo(self, kMain); } break;
    case 4: PlainSelect(); GoTo(self, kMain); break;
    }
}

void ChooseKeys(txl::Instance self, int page, int item) {
    Select();
    // The first five rows are bindings, offset by 5 on the second page: item 2 there is row 7, the
    // LEFT key, while item 2 on the first page is row 2, SPIN.
    if (item <= 4) Rebind(self, (page == kActionKeys ? 0 : 5) + item);
    else if (item == 5) self.alarm[4] = 1;
    else if (item == 6) GoTo(self, page == kActionKeys ? kDirectionKeys : kActionKeys);
    else if (item == 7) GoTo(self, KeyPage());
}

void ChooseGraphics(txl::Instance self, int item) {
    Select();
    switch (item) {
    case 0: if (txl::BuiltinGlobal(v::os_type) == kAndroid) Toggle(v::phone); else WindowStep(self); break;
    // The flag belongs to the controller, and its user event 1 is run after the change, as
    // WindowStep does after changing the window mode.
    case 1: TXL_WITH(obj::obj_controller) { self[v::vsync] = !Value(self[v::vsync]).Truthy(); bi::event_user(1); } break;
    case 2: TXL_WITH(obj::obj_controller) self[v::showfps] = !Value(self[v::showfps]).Truthy(); break;
    case 3: TXL_WITH(obj::obj_controller) NextGraphicsLevel(); break;
    case 4: GoTo(self, kOptions); break;
    }
}

void ChoosePad(txl::Instance self, int item) {
    if (item == 0) return;  // the pad's name: nothing to choose
    Select();
    if (item == 1) {
        // Turning vibrations on also sets the strength and length values again, so values changed
        // elsewhere do not last through an off and on. Turning them off leaves both alone.
        if (G[v::vibrations] == true) G[v::vibrations] = false;
        else {
            G[v::vibrations] = true;
            G[v::vib_val] = 1;
            G[v::vib_dur] = 0.013333333333333334;
        }
    } else if (item == 2) Toggle(v::analog);
    else if (item == 3) GoTo(self, kActionKeys);
    else if (item == 4) GoTo(self, kOptions);
}

void ChooseHelp(txl::Instance self, int item) {
    // The item is moved onto the numbering of the longer page. Without a save, item 0 is Release
    // Notes and becomes 1, so shown 0, the tutorial, can only come from a page that has that row.
    const int shown = SaveExists() ? item : item + 1;  // without a save the tutorial item is not there
    if (shown == 0) {
        Confirm();
        ext::FMODTXS_Chan_StopChannel(G[v::channel]);
        self.alarm[9] = 2;
        return;
    }
    Select();
    if (shown == 1) ReleaseNotes(self);
    else if (shown == 2) GoTo(self, kMoreInfo);
    else if (shown == 3) GoTo(self, kMain);
}

// The chosen item's action; an item without one (a volume, the pad's name) makes no sound.
void Choose(txl::Instance self) {
    // Both numbers are read before anything runs, since an action may change page and current
    // through GoTo or OpenBox.
    const int page = Value(self[v::page]).Int(), item = Value(self[v::current]).Int();
    switch (page) {
    case kMain:
        Select();
        if (item == 0) GoTo(self, kGame);
        else if (item == 1) GoTo(self, kOptions);
        else if (item == 2) GoTo(self, kHelp);
        else if (item == 3) OpenBox(self, kExit);
        break;
    case kGame: ChooseGame(self, item); break;
    case kOptions:
        Select();
        // With a pad in use the key pages lie one level deeper, behind Button Config on the pad
        // page. KeyPage makes the same test, so Back from the keys returns to the page they were
        // opened from.
        if (item == 0) GoTo(self, G[v::gamepad] == true ? kPad : kActionKeys);
        else if (item == 1) GoTo(self, kGraphics);
        else if (item == 2) GoTo(self, kAudio);
        else if (item == 3) Toggle(v::shakes);
        else if (item == 4) GoTo(self, kMain);
        break;
    case kActionKeys:
    case kDirectionKeys: ChooseKeys(self, page, item); break;
    case kGraphics: ChooseGraphics(self, item); break;
    case kAudio:
        // Rows 0 to 2 are the volumes, which Volumes changes while left or right is held, so
        // choosing them does nothing here.
        if (item == 3) { Select(); Toggle(v::sfx); }
        else if (item == 4) { Select(); GoTo(self, kOptions); }
        break;
    case kPad: ChoosePad(self, item); break;
    case kHelp: ChooseHelp(self, item); break;
    case kMoreInfo:
        if (item == 0) WebItem(self, "https://example.org/tolvane/more-games");
        else if (item == 1) WebItem(self, "https://example.org/fan-games");
        else if (item == 2) WebItem(self, "https://example.org/fan-games/tolvane");
        else if (item == 3) { Select(); GoTo(self, kHelp); }
        break;
    }
}

void MoveCursor(txl::Instance self, int direction) {
    self[v::display] = true;
    self.alarm[0] = 20;
    scr::audio_stop_play_sound({kCursorSound, 0, false});
    // _scl runs from 1 to 1.2 in 30 steps. DrawRows uses it for the row arrived at, and 2.2 minus
    // it for the row just left.
    scr::TweenFire({self, G[v::EaseOutCirc], 0, 0, 0, 30, "_scl", 1, 1.2});
    self[v::_current_show] = false;
    // One step before the growth ends Alarm_7 sets the flag again, and the row changes from plain
    // growing text to the rainbow wheel. Another move before then restarts the wait.
    self.alarm[7] = 29;
    self[v::moves] = direction;
    // The last row comes from the page's own length, so wrapping holds for pages of any size: up
    // from row 0 of an eight-row page gives row 7, and down from row 7 gives row 0.
    const Value last = ItemCount(self) - 1;
    if (direction == 0) {
        if (self[v::current] == 0) self[v::current] = last;
        else self[v::current] -= 1;
    } else {
        if (self[v::current] == last) self[v::current] = 0;
        else self[v::current] += 1;
    }
}

// The test is made before the change, so a volume can end a hair past its end.
void Volumes(txl::Instance self) {
    // The order is that of the audio page's first three rows; the row number is used directly as
    // the index.
    static const txl::VariableName* const kVolumes[3] = {&v::sound_volume, &v::ambient_volume, &v::music_volume};
    const int item = Value(self[v::current]).Int();
    // SFX and Back are rows 3 and 4 and have no volume, so the table must not be read for them.
    if (item < 0 || item > 2) return;
    const txl::VariableName& volume = *kVolumes[item];
    if (scr::input_check(kLeft).Truthy()) {
        // This tests a held key, not a press, so the volume moves by 0.01 a step and the whole
        // range takes about a hundred steps.
        if (G[volume] > 0) G[volume] -= 0.01;
    } else if (scr::input_check(kRight).Truthy()) {
        if (G[volume] < 1) G[volume] += 0.01;
    }
}

void AnswerBox(txl::Instance self) {
    if (scr::input_check_pressed(kUp).Truthy() || scr::input_check_pressed(kDown).Truthy()) {
        scr::audio_stop_play_sound({kCursorSound, 0, false});
        // There are two choices, so up and down do the same thing: each swaps 0 and 1.
        self[v::current] = self[v::current] == 0 ? 1 : 0;
    } else if (scr::input_check_pressed(kJump).Truthy()) {
        if (self[v::current] == 0) {
            if (self[v::warning_type] == kOverwrite) NewGame(self);
            else if (self[v::warning_type] == kExit) bi::game_end();
        } else {
            Select();
            self[v::warning] = false;
            // The page is worked out from the box's type: the overwrite question is asked only
            // from the game page and the exit question only from the main page. The cursor returns
            // to the top row, not to the one that opened the box.
            self[v::page] = self[v::warning_type] == kOverwrite ? kGame : kMain;
            self[v::current] = 0;
        }
    }
}

// Every item that shows a setting or a binding, and the hint under the menu.
void Relabel(txl::Instance self) {
    // Inside the block other is the title, which owns the menu, while GraphicsLabel runs with the
    // controller as self.
    L(1); TXL_WITH(obj::obj_controller) SetItem(other, kGraphics, 3, GraphicsLabel());
    L(2); SetItem(self, kGraphics, 1, Value(txl::Of(obj::obj_controller)[v::vsync]) == true ? "V-Sync: ON" : "V-Sync: OFF");
          SetItem(self, kOptions, 3, Value("Shakes:") + OnOff(G[v::shakes]));
          SetItem(self, kAudio, 3, Value("SFX:") + OnOff(G[v::sfx]));
          SetItem(self, kAudio, 0, VolumeLabel("Sound: ", v::sound_volume));
          SetItem(self, kAudio, 1, VolumeLabel("Ambience: ", v::ambient_volume));
          SetItem(self, kAudio, 2, VolumeLabel("Music: ", v::music_volume));
    L(3); SetItem(self, kPad, 0, "Name: " + bi::string(bi::gamepad_get_description(0)));
          SetItem(self, kPad, 1, Value("Vibrations:") + OnOff(G[v::vibrations]));
          SetItem(self, kPad, 2, Value("Analog Support(in-game):") + OnOff(G[v::analog]));
    // The settings start one row lower when Continue is there: rows 2 and 3 with a save, 1 and 2
    // without. Either way the Back row after them is left untouched.
    L(4); const int first = SaveExists() ? 2 : 1;
          if (first == 2) SetItem(self, kGame, 1, "Continue");
          SetItem(self, kGame, first, Value("Auto Save:") + OnOff(G[v::autosave]));
          SetItem(self, kGame, first + 1, Value("Smart Pause:") + OnOff(G[v::smartpause]));
    L(5); static const char* const kActionLabels[5] = {"Run/Shoot ... [/]", "Jump     ... [/]", "Spin     ... [/]",
                                                       "Reserve   ... [/]", "Pause     ... [/]"};
          static const char* const kDirectionLabels[5] = {"Up        ... [/]", "Down      ... [/]",
                                                          "Left      ... [/]", "Right     ... [/]",
                                                          "Switch     ... [/]"};
          // These orders and the labels above are read with the same i, and row i is also what
          // ChooseKeys passes to Rebind. Reordering one alone would show a key beside the wrong
          // action.
          static const int kActionOrder[5] = {kRunShoot, kJump, kSpin, kReserve, kPause};
          static const int kDirectionOrder[5] = {kUp, kDown, kLeft, kRight, kSwitch};
          for (int i = 0; i < 5; ++i) {
              SetItem(self, kActionKeys, i, kActionLabels[i] + Cts(kActionOrder[i]));
              SetItem(self, kDirectionKeys, i, kDirectionLabels[i] + Cts(kDirectionOrder[i]));
          }
    L(6); if (txl::BuiltinGlobal(v::os_type) == kAndroid)
              SetItem(self, kGraphics, 0, Value("Virtual Buttons:") + OnOff(G[v::phone]));
          else
              SetItem(self, kGraphics, 0, "Set Window Size");
    // The hint is rebuilt from the current bindings on every step, so a key changed by the player
    // shows at once.
    L(7); const Value move = Cts(kUp) + "/" + Cts(kDown) + "/" + Cts(kReserve) + " Move ";
          if (self[v::page] == kAudio && (self[v::current] == 0 || self[v::current] == 1))
              self[v::info] = Cts(kLeft) + " Decrease " + Cts(kRight) + " Increase " + Cts(kUp) + "," + Cts(kDown) +
                              "/" + Cts(kReserve) + " Move ";
          else if (self[v::page] == kPad && self[v::current] == 0)
              self[v::info] = move;
          else
              self[v::info] = move + Cts(kPause) + "/" + Cts(kJump) + "/" + Cts(kSpin) + " Select";
}

// Called once, from Create_0. Texts that show a setting or a key are only first values: Relabel
// writes over them in the first Step_0. The order and number of rows do last, and the Choose
// functions depend on them.
void BuildMenu(txl::Instance self) {
    L(1); self[v::menu][kMain] = MakePage({"Start Game", "Options", "Help", "Exit"});
    L(2); self[v::menu][kGame] = SaveExists()
                                     ? MakePage({"New Game", "Continue", "Auto Save: ON", "Smart Pause: ON", "Back"})
                                     : MakePage({"New Game", "Auto Save: ON", "Smart Pause: ON", "Back"});
    L(3); self[v::menu][kOptions] =
              MakePage({"Input Config", "Graphics Options", "Audio Options", "Shakes : ON", "Back"});
    L(4); self[v::menu][kActionKeys] =
              MakePage({"Run/Shoot: " + KeyName(kRunShoot), "Jump: " + KeyName(kJump), "Spin: " + KeyName(kSpin),
                        "Reserve   : " + KeyName(kReserve), "Pause     : " + KeyName(kPause),
                        "Reset Keys to Default", "Next Page", "Back"});
    L(5); self[v::menu][kDirectionKeys] =
              MakePage({"Up        : " + KeyName(kUp), "Down      : " + KeyName(kDown),
                        "Left      : " + KeyName(kLeft), "Right     : " + KeyName(kRight),
                        "Switch     : " + KeyName(kSwitch), "Reset Keys to Default", "Previous Page", "Back"});
    L(6); self[v::menu][kGraphics] = MakePage({"Set Window Size", "V-Sync: ON", "Show FPS", "Graphics: Boring", "Back"});
    L(7); self[v::menu][kAudio] =
              MakePage({"Sound Volume: 100", "Ambience Volume: 100", "Music Volume: 100", "SFX: ON", "Back"});
    L(8); self[v::menu][kPad] =
              MakePage({"Controller Name", "Vibrations: ON", "Analog Support: ON", "Button Config", "Back"});
    L(9); self[v::menu][kHelp] = SaveExists() ? MakePage({"Replay Tutorial", "Release Notes", "More Info", "Back"})
                                              : MakePage({"Release Notes", "More Info", "Back"});
    L(10); self[v::menu][kMoreInfo] = MakePage(
               {"More Games", "Visit the Fan Game Community", "Learn More about this Game", "Back"});
}

Value StartHint() {
    return Cts(kUp) + "/" + Cts(kDown) + " Move " + Cts(kPause) + "/" + Cts(kJump) + "/" + Cts(kSpin) + " Select";
}

// The property is given by name as a string, so renaming the instance variable means changing the
// callers too. The fade lasts 25 steps after the delay, and the delay is in steps as well.
void Fade(txl::Instance self, double delay, const char* property, double from, double to) {
    scr::TweenFire({self, G[v::EaseLinear], 0, 0, delay, 25, property, from, to});
}
// ---- Drawing ------------------------------------------------------------------------------------

struct View {
    Value x, y, w, h;
};

// A black view with a round hole of radius `scale` at its centre: the circle takes the surface's
// alpha away. A lost surface costs one frame and comes back at the view's size.
void Spotlight(txl::Instance self, const View& vw) {
    // A surface can vanish at any time, for instance when the display changes, so it is tested on
    // each draw before it is used as a target.
    L(1); if (!bi::surface_exists(self[v::spotlight]).Truthy()) {
              self[v::spotlight] = bi::surface_create({vw.w, vw.h});
              return;
          }
    // On the surface coordinates start at its own corner, hence 0, 0 here and the half sizes for
    // the circle; the view's position is added only when the surface is drawn to the screen.
    L(2); bi::surface_set_target(self[v::spotlight]);
          bi::draw_set_colour(kBlack);
          bi::draw_rectangle({0, 0, vw.w, vw.h, false});
    // The radius starts below zero, so the first eight steps, -22 up to -1, show plain black. The
    // ninth gives 2 and the hole begins to open.
    L(3); if (self[v::scale] > 0.01) {
              scr::draw_set_blend_mode(kSubtract);
              bi::draw_set_circle_precision(64);
              bi::draw_circle({vw.w / 2, vw.h / 2, self[v::scale], false});
              scr::draw_set_blend_mode(kNormalBlend);
          }
    // The blend mode, colour and target are shared drawing state. Left as they were, later drawing
    // would go onto the surface or be subtracted instead of reaching the screen normally.
    L(4); bi::draw_set_colour(kWhite);
          bi::surface_reset_target();
          bi::draw_surface({self[v::spotlight], vw.x, vw.y});
}

// Left edge and page offset of the rows: the key pages stand higher and further left.
void RowPlace(int page, Value& left, Value& offset) {
    // With rows 16 apart, the eight rows of a key page run from gh / 2 - 32 to gh / 2 + 80.
    // Without the offset of -24 in place of 8 the last would stand 32 pixels lower.
    const Value half = G[v::gw] / 2;
    offset = 8;
    switch (page) {
    case kOptions: case kAudio: case kHelp: left = half - 58; break;
    case kActionKeys: case kDirectionKeys: left = half - 88; offset = -24; break;
    case kGraphics: case kMoreInfo: left = half - 78; break;
    case kPad: left = half - 108; break;
    default: left = half - 38; break;
    }
}

// The highlighted row grows while the row just left shrinks back; a wrap leaves none shrinking.
void DrawRows(txl::Instance self, const View& vw) {
    const Value gh = G[v::gh];
    Value left, offset;
    RowPlace(Value(self[v::page]).Int(), left, offset);
    const Value current = self[v::current];
    // shown and still are opposites: still is true while the cursor's growth runs, shown after it.
    // Only during still is the row just left given a scale.
    const bool shown = self[v::_current_show] == true, still = self[v::_current_show] == false;
    for (int i = 0; ItemCount(self) > i; ++i) {
        // Pages of more than four rows are set closer: 16 pixels a row instead of 20.
        L(1); const Value step = (ItemCount(self) > 4 ? Value(16) : Value(20)) + self[v::_kern];
              const Value x = vw.x + left, y = vw.y + gh / 2 - 8 + offset + step * i;
              const Value text = bi::string_hash_to_newline(bi::array_get({Items(self), i}));
        L(2); Value scale;
              // The scale stays undefined for rows not in motion, which sends them to the plain
              // text below. For a move, halfway through both rows stand at 1.1, and at the end the
              // new one is at 1.2 and the old one at 1.
              if (current == i) scale = self[v::_scl];
              else if (current - 1 == i && still && self[v::moves] == 1) scale = 2.2 - self[v::_scl];
              else if (current + 1 == i && still && self[v::moves] == 0) scale = 2.2 - self[v::_scl];
        L(3); Value shadow, main;
              if (scale.IsUndefined()) {
                  shadow = "[alpha,0.75]" + text + "[alpha,1]";
                  main = "[c_white]" + text;
              } else if (current == i && shown) {
                  const Value n = bi::string(scale);
                  shadow = "[alpha,0.75][scale," + n + "][rainbow][wheel]" + text + "[/wheel][/rainbow][alpha,1][/scale]";
                  main = "[c_white][scale," + n + "][rainbow][wheel]" + text + "[/wheel][/rainbow][/scale]";
              } else {
                  const Value n = bi::string(scale);
                  shadow = "[alpha,0.75][scale," + n + "]" + text + "[alpha,1][/scale]";
                  main = "[c_white][scale," + n + "]" + text + "[/scale]";
              }
        // The shadow must be drawn before the text, as the one pixel offset would otherwise put it
        // on top.
        L(4); bi::draw_set_colour(kBlack);
              scr::draw_text_zuduraze({x + 1, y + 1, shadow, Value()});
              bi::draw_set_colour(kWhite);
              scr::draw_text_zuduraze({x, y, main, Value()});
        L(5); if (current == i)
                  bi::draw_sprite_ext({kCursorSprite, self[v::anim], vw.x + left, vw.y + gh / 2 + 2 + offset + step * i, 1, 1,
                                       0, kWhite, 1});
    }
}

// The box hides everything under it; type 2 (or any other) shows the choices alone.
void DrawBox(txl::Instance self, const View& vw) {
    const Value gw = G[v::gw], gh = G[v::gh];
    L(1); bi::draw_rectangle_color({vw.x, vw.y, vw.x + gw, vw.y + gh, kBlack, kBlack, kBlack, kBlack, false});
    L(2); Value question;
          if (self[v::warning_type] == kOverwrite)
              question = Value("[fnt_uimain][fa_center]Seems that you are gonna start fresh...") + "\n" + "Is it true?[fa_center]";
          else if (self[v::warning_type] == kExit)
              question = "[fnt_uimain][fa_center]Are you sure you're gonna exit?[fa_center]";
          // The question is left undefined for an unknown type, and an undefined value must not be
          // drawn as text.
          if (!question.IsUndefined()) scr::draw_text_zuduraze({vw.x + gw / 2, vw.y + gh / 2 - 36, question, Value()});
    L(3); for (int j = 0; j < 2; ++j) {
              const Value option = self[v::option][j];
              // j is compared with current, so choice 0, Yes, is the upper line and the other
              // stands 18 pixels below it.
              const Value text = self[v::current] == j
                                     ? "[fnt_uimain][fa_center][wheel][rainbow]" + option + "[/rainbow][/wheel][fa_center]"
                                     : "[fnt_uimain][fa_center]" + option + "[fa_center]";
              scr::draw_text_zuduraze({vw.x + gw / 2, vw.y + gh / 2 + 4 + 18 * j, text, Value()});
          }
}

void DrawHint(txl::Instance self, const View& vw) {
    const Value gw = G[v::gw], gh = G[v::gh];
    L(1); bi::draw_rectangle_color({vw.x, vw.y + gh - 20, vw.x + gw, vw.y + gh, kBlack, kBlack, kBlack, kBlack, false});
    L(2); bi::draw_set_colour(kWhite);
          // Right alignment makes the hint end two pixels inside the view whatever its length.
          // Left is restored after it because the menu rows count on it.
          bi::draw_set_halign(kRightAlign);
          scr::draw_text_zuduraze({vw.x + gw - 2, vw.y + gh - 18, self[v::info], Value()});
          bi::draw_set_halign(kLeftAlign);
}

void DrawTitle(txl::Instance self, const View& vw) {
    const Value gw = G[v::gw], gh = G[v::gh];
    L(1); bi::draw_rectangle_color({vw.x, vw.y, vw.x + gw, vw.y + 20, kBlack, kBlack, kBlack, kBlack, false});
          bi::draw_set_font(G[v::font]);
          bi::draw_set_colour(kWhite);
          scr::draw_text_colour_shadowed({vw.x + 2, vw.y + 2, kVersion, kBlack, kWhite, 1, 1, 0.75, 1});
    // Modes 2 and 3 both show the rows, so the menu stays visible behind a key prompt. In mode 1
    // the start prompt waits until the spotlight's radius is 100 and then follows the blink.
    L(2); if (self[v::mode] > 1) {
              DrawRows(self, vw);
              if (self[v::warning] == true) DrawBox(self, vw);
              else DrawHint(self, vw);
          } else if (self[v::scale] >= 100 && self[v::display] == true) {
              bi::draw_set_halign(kCentreAlign);
              scr::draw_text_zuduraze_shadowed({vw.x + gw / 2, vw.y + gh / 2 + 16,
                                                "[fnt_uimain]PRESS " + Cts(kPause) + "/" + Cts(kJump), "c_black",
                                                "c_white", 1, 1, 0.5, 1});
              bi::draw_set_halign(kLeftAlign);
          }
    L(3); const Value credit = bi::make_colour_rgb({0, 216, 248});
          bi::draw_set_halign(kCentreAlign);
          bi::draw_set_colour(credit);
          // The credit is dropped only in mode 2, so it comes back while a key prompt is up.
          if (self[v::mode] != 2)
              scr::draw_text_colour_shadowed({vw.x + vw.w / 2, vw.y + vw.h - 40, kCredit, kBlack, credit, 1, 1, 0.75, 1});
    L(4); bi::draw_set_colour(kWhite);
          bi::draw_set_halign(kLeftAlign);
    // The logo is drawn last and would otherwise cover the black box, so it is left out while a
    // question is open.
    L(5); if (self[v::warning] == false)
              scr::draw_background_ext({kLogoSprite, G[v::gx] + gw / 2, G[v::gy] + 24 + self[v::y4], 1, 1, 0, kWhite,
                                        self[v::a4]});
}

// All three images are drawn on every frame; the ones whose alpha is 0 simply do not show. Their
// alphas are moved by the tweens started in Alarm_6 and Alarm_8.
void DrawOpening(txl::Instance self) {
    const Value gx = G[v::gx], gy = G[v::gy];
    L(1); scr::draw_background_ext({kFirstImageSprite, gx, gy, 1, 1, 0, kWhite, self[v::a]});
    L(2); bi::draw_sprite_ext({kImagesSprite, 1, gx, gy, 1, 1, 0, kWhite, self[v::alpha2]});
    L(3); bi::draw_sprite_ext({kImagesSprite, 2, gx, gy, 1, 1, 0, kWhite, self[v::a3]});
}
}  // namespace

TXL_EVENT(obj_title, Create_0) {
    const Value speed = txl::BuiltinGlobal(v::room_speed);
    // Two entries share this event: the full opening in mode 0, and the direct title in mode 1.
    // Alarm_3 uses the second by setting titleskip and restarting the room.
    const bool skip = G[v::titleskip] == true;
    L(1); ext::FMODTXS_Chan_StopChannel(G[v::channel]);
          scr::music_stop();
    L(2); self[v::display] = 0;
    L(3); self[v::title_display] = skip;
          self[v::a4] = skip ? 1 : 0;
    L(4); if (G[v::titleskip] == false) {
              // The pan below waits speed * 2 steps and lasts speed * 25.42, 27.42 in all, so the
              // title appears as it ends. At 60 steps a second that is about 1645 steps. Both
              // alarms get the same value so that the blink starts with the title.
              const Value opening = speed * 27.42 + 1 / speed;
              self.alarm[5] = opening;
              self.alarm[0] = opening;
          } else {
              self.alarm[0] = 2;
          }
    L(5); self.alarm[1] = 2;
    L(6); self[v::confirmed_selection] = false;
          self[v::spotlight] = bi::surface_create({txl::BuiltinGlobal(v::room_width), txl::BuiltinGlobal(v::room_height)});
          // The negative start is a short wait in full black. Step_0 also ignores the start keys
          // until the radius reaches 0.
          self[v::scale] = -25;
          self[v::warning] = false;
          self[v::warning_type] = kOverwrite;
    L(7); self[v::mode] = skip ? 1 : 0;
    L(8); self[v::page] = kMain;
          self[v::current] = 0;
          self[v::_scl] = 1.2;
          self[v::_current_show] = true;
          self[v::moves] = 0;
          self[v::_kern] = 0;
          self[v::anim] = 0;
    // This must come before BuildMenu, which asks SaveExists how to lay out the game and help
    // pages.
    L(9); G[v::file] = kSaveFile;
    L(10); BuildMenu(self);
    L(11); self[v::option][0] = "Yes";
           self[v::option][1] = "No";
    // A view gh high centred here ends exactly at the room's bottom edge: with a room of 1000 and
    // gh of 240, y is 880 and the view covers 760 to 1000.
    L(12); const Value bottom = txl::BuiltinGlobal(v::room_height) - G[v::gh] / 2;
           if (G[v::titleskip] == false) {
               const Value camera = bi::instance_create_depth({self.x, self.y, self.depth - 1, obj::obj_camera});
               txl::Of(camera)[v::follow] = Value(self.id);
               // The title instance itself is what moves. The camera was told to follow it, and
               // that makes the pan.
               scr::TweenEasyMove({self.x, self.y, self.x, bottom, speed * 2, speed * 25.42, G[v::EaseInOutQuad], 0});
           } else {
               G[v::direct] = false;
               // Here the instance is put at its final place before the camera is created from its
               // position, so there is no pan to see.
               self.y = bottom;
               const Value camera = bi::instance_create_depth({self.x, self.y, self.depth - 1, obj::obj_camera});
               txl::Of(camera)[v::follow] = Value(self.id);
           }
    L(13); self[v::a] = 0;
           self[v::alpha2] = 0;
    L(14); self[v::info] = StartHint();
    L(15); self[v::a3] = 0;
           self[v::y4] = 0;
    L(16); scr::TweenFire({self, G[v::EaseInOutSine], 2, 0, 0, 50, "y4", -2, 2});
    // In units of room_speed steps, the first image fades in at 1.5 and out from 5.5, the second
    // in at 12 and out from 16, the third in at 18 and out from 22. After a skip the alarms still
    // run, but DrawTitle reads none of these alphas.
    L(17); self.alarm[6] = speed * 1.5;
           self.alarm[8] = speed * 12;
}

// The blink: 30 steps on, 30 off, for the life of the screen.
TXL_EVENT(obj_title, Alarm_0) {
    L(1); self[v::display] = !Value(self[v::display]).Truthy();
    L(2); self.alarm[0] = 30;
}

// A stream that did not load (a copy without its music) leaves the title silent, not stopped.
TXL_EVENT(obj_title, Alarm_1) {
    // A skipped opening has its own stream. Either value may be something other than a number, so
    // the type is tested before the comparison.
    L(1); const Value stream = G[v::titleskip] == true ? G[v::sound_title_alt] : G[v::sound_title];
    L(2); if (bi::is_numeric(stream).Truthy() && stream >= 0) scr::music_play({stream, -1});
}

// Leaving for the game: a continued one goes to the map, a new one (its save deleted) to its start.
TXL_EVENT(obj_title, Alarm_2) {
    L(1); TXL_WITH(obj::obj_controller) self[v::pixelate] = 60;
    // The test is made now, two steps after the choice, so it sees what NewGame or Continue did to
    // the file.
    L(2); if (SaveExists()) bi::room_goto(kMapRoom);
          else bi::room_goto(kNewGameRoom);
}

// Start during the opening skips it by coming back straight to the title; later it opens the menu,
// and after a key prompt it lets the menu listen again.
TXL_EVENT(obj_title, Alarm_3) {
    L(1); if (self[v::mode] == 0) {
              // The flag must be set before the restart, since the new Create_0 reads it to choose
              // mode 1 and leave out the opening.
              G[v::titleskip] = true;
              bi::room_restart();
          } else {
              self[v::confirmed_selection] = true;
              // confirmed_selection is already true after a key prompt, so only the mode changes
              // then.
              self[v::mode] = 2;
          }
}

// The keyboard defaults; the switch key and the pad buttons keep theirs.
TXL_EVENT(obj_title, Alarm_4) {
    L(1); G[v::key][kJump] = 32;
          G[v::key][kRunShoot] = 88;
          G[v::key][kSpin] = 16;
          G[v::key][kReserve] = 8;
          G[v::key][kPause] = 13;
    L(2); G[v::key][kUp] = 38;
          G[v::key][kDown] = 40;
          G[v::key][kLeft] = 37;
          G[v::key][kRight] = 39;
}

TXL_EVENT(obj_title, Alarm_5) {
    L(1); self[v::title_display] = true;
          self[v::mode] = 1;
    L(2); Fade(self, 0, "a4", 0, 1);
}

TXL_EVENT(obj_title, Alarm_6) {
    const Value speed = txl::BuiltinGlobal(v::room_speed);
    L(1); Fade(self, 0, "a", 0, 1);
    // The delay counts from now, as both tweens are started together; the image is at full
    // strength between the end of the first and the start of this one.
    L(2); Fade(self, (speed * 4).Real(), "a", 1, 0);
}

TXL_EVENT(obj_title, Alarm_7) { L(1); self[v::_current_show] = true; }

TXL_EVENT(obj_title, Alarm_8) {
    const double speed = txl::BuiltinGlobal(v::room_speed).Real();
    L(1); Fade(self, 0, "alpha2", 0, 1);
    L(2); Fade(self, speed * 6, "a3", 0, 1);
    L(3); Fade(self, speed * 10, "a3", 1, 0);
    // The fades are not listed in order of time: this one starts at 4, before the third image's at
    // 6, so the second image has gone before the third comes.
    L(4); Fade(self, speed * 4, "alpha2", 1, 0);
}

TXL_EVENT(obj_title, Alarm_9) { L(1); bi::room_goto(kTutorialRoom); }

TXL_EVENT(obj_title, Step_0) {
    L(1); G[v::amb_music] = kNoAmbience;
    L(2); if (self[v::scale] < kFullyOpen) self[v::scale] += 3;
    // From -25 at 3 a step the radius first passes 0 on the ninth step, at 2. confirmed_selection
    // closes this branch once the menu is open; otherwise each confirm press in the menu would set
    // Alarm_3 again.
    L(3); if (self[v::scale] >= 0 &&
              (scr::input_check_pressed(kPause).Truthy() || scr::input_check_pressed(kJump).Truthy()) &&
              self[v::confirmed_selection] == false) {
              if (self[v::scale] >= 100) bi::audio_play_sound({kCursorSound, 0, false});
              // The mode changes two steps later, not here, so the press that opens the menu is
              // not also taken by the menu branch below as a choice of its first item.
              self.alarm[3] = 2;
              self[v::scale] = kFullyOpen;
              self[v::display] = true;
              self.alarm[0] = 20;
          }
    // The branches exclude each other, so a press that opens a box is not used in the same step to
    // answer it.
    L(4); if (self[v::mode] == 2 && self[v::warning] == false) {
              if (scr::input_check_pressed(kUp).Truthy()) MoveCursor(self, 0);
              else if (scr::input_check_pressed(kDown).Truthy() || scr::input_check_pressed(kReserve).Truthy())
                  MoveCursor(self, 1);
              else if (scr::input_check_pressed(kPause).Truthy() || scr::input_check_pressed(kJump).Truthy() ||
                       scr::input_check_pressed(kSpin).Truthy())
                  Choose(self);
              // This runs after the cursor has moved, so a held left or right acts on the row now
              // highlighted.
              if (self[v::page] == kAudio) Volumes(self);
          } else if (self[v::warning] == true) {
              L(5); AnswerBox(self);
          }
    // Coming after the input, this puts a setting changed in this step into its row before the
    // frame is drawn.
    L(6); Relabel(self);
    // The cursor sprite's frame number goes up by one every four steps.
    L(7); self[v::anim] += 0.25;
}

// The spotlight surface is the screen's own: it goes with the room.
TXL_EVENT(obj_title, Other_5) {
    // A surface is not freed with the instance that made it. A room restart ends the room too, so
    // skipping the opening also passes here before Create_0 makes a new one.
    L(1); if (bi::surface_exists(self[v::spotlight]).Truthy()) bi::surface_free(self[v::spotlight]);
}

// The spotlight, then the title and its menu, or the opening's images.
TXL_EVENT(obj_title, Draw_0) {
    const View view{scr::__view_get({0, 0}), scr::__view_get({1, 0}), scr::__view_get({2, 0}), scr::__view_get({3, 0})};
    // The black goes down first, so the title, menu and opening images are drawn over it and only
    // the room behind is masked.
    L(1); if (self[v::scale] < kFullyOpen) Spotlight(self, view);
    L(2); if (self[v::title_display] == true) DrawTitle(self, view);
          else DrawOpening(self);
}
