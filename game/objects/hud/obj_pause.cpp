// The pause menu of a running level: the game frozen behind its last frame, audio and the level's
// reverb and wind effect held, the music faded out; four entries and a panel of three pages
// (overview, character switch, backpack). A close request fades it out and the resumption alarm
// gives everything back.
#include "Hud_Shared.h"
#include "Facade_Struct.h"
#include "Names.h"
#include "Facade.h"

using namespace hud;

namespace {
constexpr int kOpenSound = 94, kCursorSound = 101, kChooseSound = 36, kMushroomSound = 97, kReserveSound = 98,
              kNotebookSound = 49;
constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kConfirm = 4, kFocus = 5, kSelect = 8, kStart = 9;
constexpr int kEnterKey = 13, kAltKey = 18;
constexpr int kKeyPressEvent = 9, kAmbienceFade = 7;
constexpr int kReverbEffect = 5;
constexpr int kTitleRoom = 2;
constexpr int kSwapSmoke = 1313, kSwapGuard = 90;
// Each count is one more than the tween it waits for: 30-step tweens move and fade the panel,
// 15-step ones slide a page. The 60-step spacing tweens are cut short when the menu goes.
constexpr int kCloseSteps = 31, kSlideSteps = 16;
constexpr int kFullHealth = 4, kFlowerReserve = 2, kStarReserve = 4;
constexpr const char* kWindLayer = "Ef_Blow";
constexpr int kGray = 8421504;
constexpr int kPanel = 583, kArrowLeft = 391, kArrowRight = 393;
constexpr int kFrozenShader = 17, kTitleFont = 2, kEntryFont = 5;
constexpr int kTintSource = 3, kTintDest = 9;

void Sound(int sound) { scr::audio_stop_play_sound({sound, 0, false}); }
Value S(int action) { return scr::controls_to_string({action, 0}); }
Value RoomSpeed() { return txl::BuiltinGlobal(v::room_speed); }
// Chooses between the two layouts, the two kinds of prompt and whether focus can move to the
// panel, so these must agree on this one test.
bool InLevel() { return G[v::tutorial] == false && G[v::level] != -1; }
bool GameImageExists() { return bi::surface_exists(txl::BuiltinGlobal(v::application_surface)).Truthy(); }

// The level's star coins; a table that is not there yet, or a level outside it, has none.
Value LevelStarCoins() {
    const Value table = G[v::maxscoin], level = G[v::level];
    // The type checks come first so that the range test compares numbers. With a table of 3 rows,
    // levels 0 to 2 pass, while -1 and 3 give 0.
    if (!bi::is_array(table).Truthy() || !bi::is_numeric(level).Truthy() || level < 0 ||
        !(level < bi::array_length_1d(table)))
        return 0;
    return StarCoinCount();
}

void WindEffect(bool on) {
    const Value layer = bi::layer_get_id(kWindLayer);
    // A room without this layer is left alone, so callers need not check for it.
    if (bi::layer_exists(layer).Truthy()) bi::layer_enable_fx({layer, on});
}

// The tween runs on the controller, not on the menu, because the fade back in starts when the menu
// has already been destroyed. The controller must be active when this is called.
void MusicFade(double from, double to) {
    txl::Instance self{nullptr};
    TXL_WITH(obj::obj_controller)
        scr::TweenFire({self, G[v::EaseLinear], 0, 0, 0, RoomSpeed(), "music_fade", from, to});
}

// The five tweens that open (forward) or close the menu.
void Slide(txl::Instance self, bool opening) {
    // Closing plays the same rows backwards from the fixed open values, not from the current ones.
    // The closed values must match what Create_0 sets, for example _y 32 and vsep 8.
    struct Tween {
        const char* property;
        double closed, open;
        int steps;
        const txl::VariableName& ease;
    } const tweens[] = {{"_y", 32, 0, 30, v::EaseOutQuint},
                        {"alpham", 0, 1, 30, v::EaseOutQuint},
                        {"sep", 15, 0, 60, v::EaseOutQuint},
                        {"vsep", 8, 12, 60, v::EaseOutQuint},
                        {"_y2", 0, 20, 15, v::EaseOutCirc}};
    for (const Tween& t : tweens)
        scr::TweenFire({self, G[t.ease], 0, 0, 0, t.steps, t.property, opening ? t.closed : t.open,
                        opening ? t.open : t.closed});
}

// The panel content's slide: out (to `offset`, faded) or in (from `offset`).
void PageSlide(txl::Instance self, double from, double to, double alphaFrom, double alphaTo,
               const txl::VariableName& ease) {
    // This moves _x and alphap and leaves alpham to Slide, so a page can change while the menu
    // itself stays fully visible; Alpha multiplies the two.
    scr::TweenFire({self, G[ease], 0, 0, 0, 15, "_x", from, to});
    scr::TweenFire({self, G[ease], 0, 0, 0, 15, "alphap", alphaFrom, alphaTo});
}

// Page 1 reads list 0 and page 2 reads list 1. Page 0 has no list and would give index -1, so
// callers test for a page above 0 first.
Value PanelList(txl::Instance self) { return self[v::pmenu][self[v::page] - 1]; }
Value ListLength(const Value& list) { return bi::is_array(list).Truthy() ? bi::array_length_1d(list) : Value(0); }
// The cursor one place back or on, round the ends.
Value Wrapped(const Value& at, const Value& length, bool forward) {
    // With 4 places, forward from 3 gives 0 and back from 0 gives 3.
    if (forward) return at == length - 1 ? Value(0) : at + 1;
    return at == 0 ? length - 1 : at - 1;
}

// Writes into the array already held in pmenu[1], so Create_0 has to store that array before the
// first call. Step_0 calls it again each step to keep the counts current.
void BackpackLabels(txl::Instance self) {
    const Value list = self[v::pmenu][1];
    bi::array_set({list, 0, Value("[spr_mushroom,0]x") + bi::string(G[v::mushrooms])});
    bi::array_set({list, 1, Value("[spr_fireflower,0,0.15]x") + bi::string(G[v::flowers])});
    bi::array_set({list, 2, Value("[spr_star,0,0.15]x") + bi::string(G[v::stars])});
    bi::array_set({list, 3, Value("[spr_hud_papers]x") + bi::string(G[v::papers])});
}

// The key names are looked up on each call, and Step_0 calls this each step, so the text follows
// the focus and the current controls.
void Prompt(txl::Instance self) {
    if (!InLevel())
        self[v::info] = S(kUp) + "/" + S(kDown) + " Move " + S(kConfirm) + " Select";
    else if (self[v::choice] == 0)
        self[v::info] = S(kFocus) + " Switch " + S(kUp) + "/" + S(kDown) + " Move " + S(kConfirm) + " Select";
    else if (self[v::choice] == 1)
        self[v::info] = S(kFocus) + " Switch " + S(kLeft) + "," + S(kRight) + "," + S(kUp) + "," + S(kDown) + " Move " +
                        S(kConfirm) + " Select";
}

Value Entry(const char* text) {
    const Value entry = txl::NewStruct();
    txl::Instance e = txl::AsInstance(entry);
    e[v::text] = text;
    e[v::enabled] = true;
    return entry;
}
txl::Instance MenuEntry(txl::Instance self, const Value& i) { return txl::AsInstance(bi::array_get({self[v::menu], i})); }
bool Offered(txl::Instance self, const Value& i) { return MenuEntry(self, i)[v::enabled] == true; }
// The main cursor one entry back or on, round the ends, past the entries not on offer (the
// tutorial's "Go to Map", which is not shown); where none is, it stays.
Value NextOffered(txl::Instance self, bool forward) {
    // Tries at most one full round, the starting entry last, so it ends even if nothing is on
    // offer. With entry 1 disabled, down from 0 passes over 1 and lands on 2.
    const Value length = bi::array_length_1d(self[v::menu]);
    Value at = self[v::current];
    for (int n = 0; Value(n) < length; ++n) {
        at = Wrapped(at, length, forward);
        if (Offered(self, at)) return at;
    }
    return self[v::current];
}

// Runs the menu's own Enter event, so the Resume entry, the start button and the key itself share
// one way of closing, including its test for the Alt key.
void CloseRequest() { bi::event_perform({kKeyPressEvent, kEnterKey}); }

// Leaving the level by a room change: everything runs again, the ambience fades out.
void Leave() {
    // Undoes the deactivation made in Create_0. A room change does not go through Alarm_1, which
    // does this when the level resumes.
    bi::instance_activate_all();
    Sound(kChooseSound);
}
void FadeAmbience() {
    txl::Instance self{nullptr};
    TXL_WITH(obj::obj_controller) {
        // Inside the block self is the controller, so both the variable and the user event belong
        // to it and not to the menu.
        self[v::adapt] = 1;
        bi::event_user(kAmbienceFade);
    }
}

// The numbers follow the order of the texts in Create_0, and Step_0 disables entry 1 by the same
// numbering. Reordering the entries means changing all three places.
void ConfirmEntry(txl::Instance self) {
    const Value current = self[v::current];
    if (current == 0) {
        CloseRequest();
        Sound(kOpenSound);
    } else if (current == 1) {
        Leave();
        // Going back to the map counts as a retry in both counters; going to the title does not.
        G[v::retries] += 1;
        G[v::totalretries] += 1;
        FadeAmbience();
        scr::wmap_return();
    } else if (current == 2) {
        Leave();
        G[v::titleskip] = true;
        FadeAmbience();
        // The room changes at the end of the step, not here, and the Room End event then frees the
        // frozen frame and the tint surface.
        bi::room_goto(kTitleRoom);
    } else if (current == 3) {
        Sound(kChooseSound);
        // A smaller depth draws in front, so the exit menu appears over this one, which stays in
        // place behind it.
        bi::instance_create_depth({0, 0, self.depth - 1, obj::obj_exitmenu});
    }
}

// Only records and pays for the choice; the player instance is replaced in Destroy_0 when the menu
// goes. With 3 credits a switch leaves 2 and clears pallow, which also blocks a second switch and
// stops the cursor on this page.
void SwitchCharacter(txl::Instance self) {
    if (!(G[v::pallow] == true && G[v::pcredits] > 0)) return;
    // nos was taken when the menu opened, because the players are deactivated while it is up and
    // could not be found now.
    if (!(G[v::player_lock] == false && self[v::nos] == 1)) return;
    const Value chosen = bi::array_get({G[v::players], self[v::option]});
    // Choosing the character already in play costs no credit and leaves pallow set.
    if (G[v::player] == chosen) return;
    G[v::player] = chosen;
    G[v::pcredits] -= 1;
    G[v::pallow] = false;
    Sound(kChooseSound);
    if (self[v::changed] == false) self[v::changed] = true;
}

void UseItem(txl::Instance self) {
    const Value option = self[v::option];
    if (option == 0) {
        // A mushroom is spent only if it can heal: health 3 becomes 4, while at 4 nothing is
        // taken.
        if (txl::BuiltinGlobal(v::health) < kFullHealth && G[v::mushrooms] > 0) {
            txl::SetBuiltinGlobal(v::health, txl::BuiltinGlobal(v::health) + 1);
            G[v::mushrooms] -= 1;
            Sound(kMushroomSound);
        }
    } else if (option == 1 || option == 2) {
        // One branch serves both items: option 1 takes from the flowers and option 2 from the
        // stars.
        const txl::VariableName& count = option == 1 ? v::flowers : v::stars;
        // The reserve holds one item, so it must be empty. With 2 stars and reserve 0, using one
        // leaves 1 star and reserve 4; a second use then does nothing.
        if (G[count] > 0 && G[v::reserveitem] == 0) {
            G[v::reserveitem] = option == 1 ? kFlowerReserve : kStarReserve;
            G[count] -= 1;
            Sound(kReserveSound);
        }
    } else if (option == 3) {
        if (G[v::papers] > 0) {
            const Value notepad = bi::instance_create_depth({0, 0, self.depth - 1, obj::obj_notepad});
            // The notepad gets this menu's id as its parent. Opening it does not lower the paper
            // count.
            txl::Of(notepad)[v::parent] = self.id;
            Sound(kNotebookSound);
        }
    }
}

// ---- Drawing ----------------------------------------------------------------------------------

Value Alpha(txl::Instance self) { return self[v::alpham] * self[v::alphap]; }
// The walking character as an inline sprite; a character and form with no walk show nothing.
Value Walker() {
    const Value walk = scr::player_walk_global_string();
    return bi::is_string(walk).Truthy() ? Value("[") + walk + "]" : Value("");
}
void PanelText(txl::Instance self, const Value& x, const Value& y, const Value& text, const char* colour) {
    // The shadow has half the text's opacity, so halfway through a page fade the text is at 0.5
    // and its shadow at 0.25.
    const Value a = Alpha(self);
    scr::draw_text_zuduraze_shadowed({x, y, text, "c_black", colour, 1, 1, a * 0.5, a});
}

// The refusals follow the order in which they are tested: a locked or absent player first, then a
// switch already used up. Either one replaces the row of icons.
void CharacterPage(txl::Instance self, const Value& pc, const Value& pl, const Value& gy) {
    PanelText(self, pc, gy + 24 + self[v::_y], "[fnt_uimain][fa_center]Your Character:[fa_left]\n", "c_white");
    // The heading is repeated at alpha 0 to take up a line without showing, which puts the walker
    // and the credits on the line below it, aligned to the left edge.
    PanelText(self, pl, gy + 8 + self[v::_y],
              Value("[fnt_uimain][alpha,0][fa_center]Your Character:[fa_left][alpha,1]\n") + Walker() +
                  "   [spr_hud_pcredits]x" + bi::string(G[v::pcredits]),
              "c_white");
    const Value y = gy + 72 + self[v::_y];
    if (!(G[v::player_lock] == false && self[v::nos] == 1)) {
        PanelText(self, pc, y, "[fa_center]Cannot switch\n characters at\n this time.[fa_left]", "c_gray");
        return;
    }
    if (G[v::pallow] != true) {
        PanelText(self, pc, y, "[fa_center]You can only\n switch characters\n at once.[fa_left]", "c_gray");
        return;
    }
    const Value list = self[v::pmenu][0], option = self[v::option];
    for (int i = 0; Value(i) < ListLength(list); ++i) {
        // Icons stand 24 pixels apart, so the fourth is at pl + 80. Their order is that of
        // G[players], because the cursor's index picks from both.
        const Value x = pl + 8 + 24 * i, icon = bi::array_get({list, i});
        const Value prompt = Value("Switch\n[spr_hud_pcredits]x1[fa_left]");
        if (option != i) {
            PanelText(self, x, y, icon, "c_white");
        } else if (option > 1) {
            PanelText(self, x, y, icon, "c_white");
            PanelText(self, x + 16, y, Value("[alpha,0]") + icon + "[alpha,1]\n[fa_right]" + S(kConfirm) + prompt,
                      "c_white");
        } else {
            PanelText(self, x, y, icon + "\n" + S(kConfirm) + prompt, "c_white");
        }
    }
}

void BackpackPage(txl::Instance self, const Value& pc, const Value& pl, const Value& gy) {
    PanelText(self, pc, gy + 24 + self[v::_y], "[fnt_uimain][fa_center]Your Backpack:[fa_left]\n", "c_white");
    const Value list = self[v::pmenu][1], option = self[v::option];
    for (int i = 0; Value(i) < ListLength(list); ++i) {
        Value text = bi::array_get({list, i});
        // Only the highlighted row gets a suffix, and the red ones name the cases in which UseItem
        // refuses: full health, or a reserve that is already taken.
        if (option == i) {
            if (option == 0 && txl::BuiltinGlobal(v::health) == kFullHealth)
                text = text + " [c_red] Health Full[c_white]";
            else if ((option == 1 || option == 2) && G[v::reserveitem] != 0)
                text = text + " [c_red] Unavailable[c_white]";
            else if (option == 3)
                text = text + " " + S(kConfirm) + " Open";
            else
                text = text + " " + S(kConfirm) + " Use";
        }
        // Rows are 20 pixels apart, so the fourth lies at gy + 108 once _y has reached 0.
        PanelText(self, pl, gy + 48 + 20 * i + self[v::_y], text, "c_white");
    }
}

// One main entry at (x, y): waving when highlighted, grey when disabled (the compact layout draws
// no disabled entry).
void MainEntry(txl::Instance self, const Value& i, const Value& x, const Value& y, bool highlighted) {
    txl::Instance entry = MenuEntry(self, i);
    const Value text = bi::string(entry[v::text]);
    // Uses alpham alone, so the main entries stay put and visible while a panel page slides and
    // fades.
    const Value alpha = self[v::alpham];
    if (entry[v::enabled] == true) {
        bi::draw_set_colour(kWhite);
        if (highlighted) {
            // The black copy one pixel down and right, at half opacity, is the shadow; the
            // coloured text goes over it and so must come second.
            scr::draw_text_zuduraze({x + 1, y + 1,
                                     Value("[c_black][alpha,") + bi::string(alpha * 0.5) + "][rainbow][wheel]" + text +
                                         "[/wheel][/rainbow][alpha,1]",
                                     Value()});
            scr::draw_text_zuduraze(
                {x, y, Value("[c_white][alpha,") + bi::string(alpha) + "][rainbow][wheel]" + text + "[/wheel][/rainbow]",
                 Value()});
        } else {
            scr::draw_text_colour_shadowed({x, y, text, kBlack, kWhite, 1, 1, alpha * 0.5, alpha});
        }
        return;
    }
    // Enabled entries have returned above, so the rest handles disabled ones.
    bi::draw_set_colour(kGray);
    if (!highlighted)
        bi::draw_text_colour({x, y, text, kGray, kGray, kGray, kGray, alpha});
    else
        scr::draw_text_zuduraze(
            {x, y, Value("[rainbow][wheel][alpha,") + bi::string(alpha) + "]" + text + "[/wheel][/rainbow]", Value()});
}

void LevelLayout(txl::Instance self, const Value& gx, const Value& gy, const Value& gw, const Value& gh) {
    bi::draw_set_valign(kAlignMiddle);
    bi::draw_set_halign(kAlignCentre);
    bi::draw_set_colour(kWhite);
    bi::draw_sprite_ext({kPanel, 0, gx + gw / 2 + self[v::_x], gy + 80 + self[v::_y], 1, 1, 0, kWhite, Alpha(self)});
    bi::draw_set_valign(kAlignTop);
    bi::draw_set_halign(kAlignLeft);
    const Value pw = bi::sprite_get_width(kPanel);
    const Value pc = gx + self[v::_x] + gw / 2;
    // The text starts 8 pixels inside the panel: for a panel 160 wide that is 72 left of its
    // centre. Both pc and pl include _x, so the text slides along with the panel.
    const Value pl = pc - (pw / 2 - 8);
    const Value page = self[v::page];
    if (page == 0)
        PanelText(self, pl, gy + 24 + self[v::_y],
                  Value("[fnt_uimain]") + Walker() + "x" + bi::string(txl::BuiltinGlobal(v::lives)) +
                      "\n[spr_coin,0,0.15]x" + bi::string(G[v::coins]) + "\n[spr_starcoin_map,0,1]x" +
                      bi::string(G[v::starcoins]) + "\nLevel Completion:\n" + self[v::str_text],
                  "c_white");
    else if (page == 1)
        CharacterPage(self, pc, pl, gy);
    else if (page == 2)
        BackpackPage(self, pc, pl, gy);
    bi::draw_set_valign(kAlignMiddle);
    bi::draw_set_halign(kAlignCentre);
    const Value n = bi::array_length_1d(self[v::menu]);
    // Open, with vsep at 12, the four entries sit 80, 68, 56 and 44 pixels above the bottom. None
    // is highlighted while the panel has the focus.
    for (int i = 0; Value(i) < n; ++i)
        MainEntry(self, i, gx + gw / 2, gy + gh - 80 + self[v::vsep] * i,
                  self[v::current] == i && self[v::choice] == 0);
    // The arrows mark that the panel has the focus. They leave out _x and so stand still while a
    // page slides between them.
    if (self[v::choice] == 1) {
        bi::draw_sprite({kArrowLeft, self[v::anim] / 2, gx + gw / 2 - 80, gy + 72 + self[v::_y]});
        bi::draw_sprite({kArrowRight, self[v::anim] / 2, gx + gw / 2 + 80, gy + 72 + self[v::_y]});
    }
    // The bar grows from the bottom edge with _y2. Open, at 20, the prompt is 8 pixels above the
    // edge; closed, at 0, it is 12 below it and out of view.
    bi::draw_rectangle_color({gx, gy + gh - self[v::_y2], gx + gw, gy + gh, 0, 0, 0, 0, false});
    scr::draw_text_zuduraze_shadowed({gx + gw - 2, gy + gh - (self[v::_y2] - 12),
                                      Value("[fa_right][fnt_uimain]") + self[v::info] + "[fa_left]", kBlack, kWhite, 1,
                                      1, 0.5, 1});
}

void CompactLayout(txl::Instance self, const Value& gx, const Value& gy, const Value& gw, const Value& gh) {
    const Value title = bi::string(self[v::pause_text]);
    bi::draw_set_font(kTitleFont);
    // This alpha is global drawing state, so it is put back to 1 after the title; otherwise the
    // entries, which carry their own alpha, would fade twice.
    bi::draw_set_alpha(self[v::alpham]);
    bi::draw_set_colour(kBlack);
    scr::draw_text_spaced({gx + gw / 2 - 4 + 1, gy + gh / 2 - 32 + 1, title, self[v::sep], 1});
    bi::draw_set_colour(kWhite);
    scr::draw_text_spaced({gx + gw / 2 - 4, gy + gh / 2 - 32, title, self[v::sep], 1});
    bi::draw_set_alpha(1);
    // Only the entries on offer, closed up, as many of their lines apart as the levels' entries
    // are of theirs: the entry font's lines are taller than the levels' text font's.
    bi::draw_set_font(G[v::font]);
    const Value levelLine = bi::string_height("M");
    bi::draw_set_font(kEntryFont);
    // With vsep 12, a level line of 8 and an entry line of 16, the pitch is 24. The guard avoids
    // dividing by zero. Heights are measured in the current font, hence the two font changes; the
    // second font stays set for the entries.
    const Value pitch = levelLine > 0 ? self[v::vsep] * bi::string_height("M") / levelLine : Value(self[v::vsep]);
    bi::draw_set_valign(kAlignMiddle);
    bi::draw_set_halign(kAlignCentre);
    const Value n = bi::array_length_1d(self[v::menu]);
    // Rows count the entries drawn, not their indexes: with entry 1 disabled, entries 0, 2 and 3
    // take rows 0, 1 and 2.
    int row = 0;
    for (int i = 0; Value(i) < n; ++i) {
        if (!Offered(self, i)) continue;
        // The focus need not be tested here, because it cannot leave the entries outside a level.
        MainEntry(self, i, gx + gw / 2, gy + gh / 2 + 8 + pitch * row, self[v::current] == i);
        ++row;
    }
}

void FrozenFrame(txl::Instance self, bool shaded) {
    const Value vx = scr::__view_get({kViewX, 0}), vy = scr::__view_get({kViewY, 0});
    if (!shaded) {
        scr::draw_background({self[v::back], vx, vy});
        return;
    }
    // With blending off the frame's pixels replace what is there, whatever alpha they hold.
    // Blending and shader must both be restored, or the menu drawn next would be affected.
    scr::draw_enable_alphablend(false);
    bi::shader_set(kFrozenShader);
    scr::draw_background({self[v::back], vx, vy});
    bi::shader_reset();
    scr::draw_enable_alphablend(true);
}

// The frozen frame and the tint surface, however the pause ends.
void FreeImages(txl::Instance self) {
    // The checks make a repeated call do nothing, which matters because Alarm_1 deletes the frame
    // before Destroy_0 calls this.
    if (scr::background_exists(self[v::back]).Truthy()) scr::background_delete(self[v::back]);
    if (bi::surface_exists(self[v::surf]).Truthy()) bi::surface_free(self[v::surf]);
}
}  // namespace

TXL_EVENT(obj_pause, Create_0) {
    // A game that has drawn no frame yet has no image to read: black, and no frozen frame.
    L(1); self[v::pick] = GameImageExists()
                              ? bi::surface_getpixel({txl::BuiltinGlobal(v::application_surface),
                                                      bi::random_range({0, G[v::gw]}), bi::random_range({0, G[v::gh]})})
                              : Value(kBlack);
          // Caps the brightness of the picked pixel while its hue and saturation stay: 200 becomes
          // 128, 60 stays 60.
          self[v::val] = bi::clamp({bi::color_get_value(self[v::pick]), 0, 128});
          self[v::_col] = bi::make_color_hsv(
              {bi::color_get_hue(self[v::pick]), bi::color_get_saturation(self[v::pick]), self[v::val]});
    // Marks the surface as missing; Draw_0 creates it.
    L(2); self[v::surf] = -1;
          self[v::_y] = 32;
          self[v::_y2] = 0;
          self[v::_x] = 0;
          self[v::alpham] = 0;
          self[v::alphap] = 1;
          self[v::sep] = 15;
          self[v::vsep] = 8;
          self[v::page] = 0;
          self[v::choice] = 0;
          self[v::quit] = false;
          self[v::anim] = 0;
          self[v::option] = 0;
          self[v::dir] = 0;
          self[v::changed] = false;
    // Must come before everything is deactivated, since a deactivated player no longer counts as
    // existing.
    L(3); self[v::nos] = bi::instance_exists(obj::obj_playerparent).Truthy() ? 1 : 0;
    L(4); const Value characters = bi::array_create(4), items = bi::array_create(4);
          for (int i = 0; i < 4; ++i)
              bi::array_set({characters, i, Value("[spr_player_idle,") + bi::string(i) + "]"});
          self[v::pmenu][0] = characters;
          self[v::pmenu][1] = items;
          BackpackLabels(self);
    L(5); self[v::info] = "";
          Prompt(self);
    L(6); self.alarm[0] = 2;
    // Comes before the opening sound, which would otherwise be paused along with the rest.
    L(7); bi::audio_pause_all();
    // The level's reverb settings are kept in the menu until Alarm_1 hands them back. Like the
    // player test, this needs the level control still active.
    L(8); if (bi::instance_exists(obj::obj_levelcontrol).Truthy()) {
              txl::Instance level = txl::Of(obj::obj_levelcontrol);
              self[v::reverb] = level[v::reverb];
              self[v::revsize] = level[v::r_size];
              self[v::revmix] = level[v::r_mix];
              level[v::reverb] = false;
          } else {
              self[v::reverb] = 0;
              self[v::revsize] = 0;
              self[v::revmix] = 0;
          }
    L(9); txl::Of(txl::BuiltinGlobal(v::audio_bus_main))[v::effects][0] = Value();
    L(10); Sound(kOpenSound);
    L(11); WindEffect(false);
    // j runs from 0 to 99, so the other title turns up about once in a hundred pauses.
    L(12); self[v::j] = bi::floor(bi::random_range({0, 100}));
           self[v::pause_text] = self[v::j] > 98 ? "Space for Rent!" : "Paused";
    L(13); self[v::back] = GameImageExists() ? scr::background_create_from_surface(
                                                   {txl::BuiltinGlobal(v::application_surface), 0, 0, G[v::gw], G[v::gh], 0, 0})
                                             : Value(-1);
    // The true argument spares the menu itself.
    L(14); bi::instance_deactivate_all(true);
    // The controller must be active again before MusicFade, whose loop visits active instances
    // only.
    L(15); for (int object : {obj::obj_controller, obj::obj_hud, obj::obj_camera, obj::obj_touchparent,
                              obj::obj_SharedTweener})
               bi::instance_activate_object(object);
    L(16); MusicFade(1, 0);
    // The same length as the music fade, so the channel is paused just as the volume reaches 0.
    L(17); self.alarm[3] = RoomSpeed();
    L(18); self[v::current] = 0;
           const char* const texts[] = {"Resume", "Go to Map", "Go to Title", "Exit"};
           for (int i = 0; i < 4; ++i) self[v::menu][i] = Entry(texts[i]);
    // Holds one icon per star coin, built once on opening; outside a level it stays empty.
    L(19); self[v::str_text] = "";
           if (InLevel())
               for (int i = 0; Value(i) < LevelStarCoins(); ++i)
                   self[v::str_text] += Value("[spr_starcoin_menu,") + bi::string(StarCoinRecord(i)) + "]";
}

// A bought character comes in where each player stands, at its speed, blinking and unhurtable.
TXL_EVENT(obj_pause, Destroy_0) {
    // Alarm_1 reactivates everything before it destroys the menu, so the players can be found
    // again here.
    L(1); if (self[v::changed] == true && bi::instance_exists(obj::obj_playerparent).Truthy()) {
              TXL_WITH(obj::obj_playerparent) {
    L(2);         const Value x = self.x, y = self.y;
                  const Value made = scr::player_create({x, y});
    L(3);         txl::Instance n = txl::Of(made);
                  n.hspeed = self.hspeed;
                  n.vspeed = self.vspeed;
                  n[v::invulnerable] = 1;
                  n.alarm[0] = kSwapGuard;
                  n.alarm[1] = 1;
    // Inside the block self is the old player, so this removes that player and not the menu. The
    // position was saved beforehand for the smoke.
    L(4);         bi::instance_destroy();
    L(5);         const Value smoke = scr::instance_create({x, y, obj::obj_smoke});
                  txl::Of(smoke).sprite_index = kSwapSmoke;
              }
          }
    // After a normal resumption the frame is already gone and the tint surface is what remains.
    L(6); FreeImages(self);
}

TXL_EVENT(obj_pause, Alarm_0) { L(1); Slide(self, true); }

// The resumption, 31 steps after the last close request.
TXL_EVENT(obj_pause, Alarm_1) {
    L(1); bi::audio_resume_all();
    // Has to precede the reverb and wind steps, as the level control is skipped while it is
    // deactivated.
    L(2); bi::instance_activate_all();
    L(3); if (scr::background_exists(self[v::back]).Truthy()) scr::background_delete(self[v::back]);
    // Create_0 emptied the slot on the main bus, so a new effect is built from the saved mix and
    // size.
    L(4); const Value effect = bi::audio_effect_create(kReverbEffect);
          txl::Of(effect)[v::mix] = self[v::revmix];
          txl::Of(effect)[v::size] = self[v::revsize];
          txl::Of(txl::BuiltinGlobal(v::audio_bus_main))[v::effects][0] = effect;
    // Here self is the level control and other is the menu that kept the value.
    L(5); TXL_WITH(obj::obj_levelcontrol) self[v::reverb] = other[v::reverb];
    L(6); WindEffect(true);
    // Runs Destroy_0, after which the rest of this event still executes.
    L(7); bi::instance_destroy();
    // A menu closed early may go before Alarm_3 has run: at 60 steps a second, a close after 5
    // steps ends it at 36, and the channel was never paused.
    L(8); ext::FMODTXS_Chan_ResumeChannel(G[v::channel]);
    L(9); MusicFade(0, 1);
}

// The page change, once the old page has slid out.
TXL_EVENT(obj_pause, Alarm_2) {
    // Left goes 0, 2, 1, 0 and right goes 0, 1, 2, 0. The new page enters from the side opposite
    // to the one the old page left by, so the motion keeps one direction.
    L(1); if (self[v::dir] == 0) {
              PageSlide(self, -8, 0, 0, 1, v::EaseOutQuint);
              self[v::page] = self[v::page] == 0 ? Value(2) : self[v::page] - 1;
          } else if (self[v::dir] == 1) {
              PageSlide(self, 8, 0, 0, 1, v::EaseOutQuint);
              self[v::page] = self[v::page] == 2 ? Value(0) : self[v::page] + 1;
          }
}

// The music has faded out: it stops where it is while the ambience plays on.
TXL_EVENT(obj_pause, Alarm_3) {
    L(1); ext::FMODTXS_Chan_PauseChannel(G[v::channel]);
          ext::FMODTXS_Chan_ResumeChannel(G[v::achannel]);
}

TXL_EVENT(obj_pause, Step_0) {
    L(1); if (G[v::tutorial] == true) MenuEntry(self, 1)[v::enabled] = false;
    L(2); if (self[v::choice] == 0) {
              if (scr::input_check_released(kUp).Truthy()) {
                  Sound(kCursorSound);
                  self[v::current] = NextOffered(self, false);
              } else if (scr::input_check_released(kDown).Truthy() || scr::input_check_pressed(kSelect).Truthy()) {
                  Sound(kCursorSound);
                  self[v::current] = NextOffered(self, true);
              } else if (scr::input_check_pressed(kConfirm).Truthy() && Offered(self, self[v::current])) {
                  ConfirmEntry(self);
              }
          } else if (self[v::choice] == 1) {
    L(3);     if (self[v::page] > 0) {
                  // The character row can be walked only while a switch is still allowed; the
                  // backpack always can.
                  const bool moves = (self[v::page] == 1 && G[v::pallow] == true) || self[v::page] == 2;
                  if (scr::input_check_released(kUp).Truthy()) {
                      if (moves) {
                          Sound(kCursorSound);
                          self[v::option] = Wrapped(self[v::option], ListLength(PanelList(self)), false);
                      }
                  } else if (scr::input_check_released(kDown).Truthy()) {
                      if (moves) {
                          Sound(kCursorSound);
                          self[v::option] = Wrapped(self[v::option], ListLength(PanelList(self)), true);
                      }
                  } else if (scr::input_check_released(kConfirm).Truthy()) {
                      if (self[v::page] == 1) SwitchCharacter(self);
                      else if (self[v::page] == 2) UseItem(self);
                  }
              }
              const bool left = scr::input_check_released(kLeft).Truthy();
              if (left || scr::input_check_released(kRight).Truthy()) {
                  Sound(kCursorSound);
                  // Each page has its own list, so the cursor goes back to its start.
                  self[v::option] = 0;
                  self[v::dir] = left ? 0 : 1;
                  PageSlide(self, 0, left ? 8 : -8, 1, 0, v::EaseInQuint);
                  // The page number changes in Alarm_2 once the slide out is over. Another press
                  // before then restarts the count, so two presses 10 steps apart turn one page,
                  // 26 steps after the first.
                  self.alarm[2] = kSlideSteps;
              }
          }
    L(4); if (scr::input_check_pressed(kStart).Truthy()) {
              CloseRequest();
              Sound(kOpenSound);
          } else if (scr::input_check_pressed(kFocus).Truthy()) {
              // Focus stays put outside a level, where there is no panel, and once closing has
              // begun.
              if (InLevel() && self[v::quit] == false) {
                  Sound(kCursorSound);
                  self[v::choice] = self[v::choice] == 0 ? 1 : 0;
              }
          }
    // The arrows are drawn at half this value, so they advance one frame every 4 steps.
    L(5); self[v::anim] += 0.5;
    // Comes after the input, so an item used in this step already shows its lower count.
    L(6); BackpackLabels(self);
    L(7); Prompt(self);
}

// Room End: leaving by a room change takes the frozen frame and the tint surface with it.
TXL_EVENT(obj_pause, Other_5) { L(1); FreeImages(self); }

TXL_EVENT(obj_pause, Draw_0) {
    // Surfaces can be lost at any time, for example when the window changes, so this is tested on
    // each draw.
    L(1); if (!bi::surface_exists(self[v::surf]).Truthy()) self[v::surf] = bi::surface_create({G[v::gw], G[v::gh]});
    L(2); bi::draw_set_font(G[v::font]);
          bi::draw_set_colour(kWhite);
    L(3); if (scr::background_exists(self[v::back]).Truthy()) FrozenFrame(self, true);
    L(4); bi::surface_set_target(self[v::surf]);
          bi::draw_clear(self[v::_col]);
          bi::surface_reset_target();
    // Until a close request the tint lies over the shaded frame. Afterwards the plain frame is
    // drawn over it, so the level has its own colours back while the menu fades.
    L(5); if (self[v::quit] == false) {
              bi::gpu_set_blendmode_ext({kTintSource, kTintDest});
              bi::draw_surface({self[v::surf], G[v::gx], G[v::gy]});
              // Without this reset the menu would be drawn with the tint's blending.
              scr::draw_set_blend_mode(0);
          } else if (scr::background_exists(self[v::back]).Truthy()) {
              FrozenFrame(self, false);
          }
    L(6); const Value gx = G[v::gx], gy = G[v::gy], gw = G[v::gw], gh = G[v::gh];
          if (InLevel()) LevelLayout(self, gx, gy, gw, gh);
          else CompactLayout(self, gx, gy, gw, gh);
    // Both layouts leave the alignment centred, which would shift whatever is drawn next.
    L(7); bi::draw_set_colour(kWhite);
          bi::draw_set_valign(kAlignTop);
          bi::draw_set_halign(kAlignLeft);
}

// The close request: the menu slides out and the resumption follows 31 steps after the last one.
TXL_EVENT(obj_pause, KeyPress_13) {
    // Enter pressed together with Alt is not taken as a request to close.
    L(1); if (bi::keyboard_check(kAltKey).Truthy()) return;
    L(2); self[v::quit] = true;
          Slide(self, false);
          // Setting the alarm again restarts it: a second request 10 steps after the first puts
          // the resumption at step 41.
          self.alarm[1] = kCloseSteps;
}
