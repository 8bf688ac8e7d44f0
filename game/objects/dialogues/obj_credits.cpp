// The credits roll: the opening picture and title faded in and out, the names scrolled up over the
// two drifting background layers, the closing picture with its blinking prompt, and a key back to
// a fresh title screen. The music is the stream the music settings file names for the credits.
#include "Dialogue_Box.h"

#include <algorithm>

using namespace dialogues;

namespace {
constexpr int kOpeningSprite = 94, kClosingSprite = 92;
constexpr int kTitleRoom = 2;
constexpr int kMusicAt = 32, kOpeningAt = 120, kHold = 240, kPromptAt = 60, kBlink = 30;
constexpr double kFade = 0.025, kScroll = 0.4, kShortestScroll = 2112;
constexpr double kDriftBack = 0.5, kDriftFront = 1;
constexpr int kPixelate = 60;
constexpr int kLayerX = 3;
constexpr const char* kMusicFile = "QRVMusic.ini";
constexpr const char* kTitleLine = "MADE WITH THE TOLVANE RUNNER";
constexpr const char* kLastLine = "THANK YOU FOR PLAYING!";  // the text's last row

// One line per row; every row after the first begins a new line with "#".
constexpr const char* kCredits =
    "CREATED BY#\r\n#THE TOLVANE TEAM\r\n#\r\n#\r\n"
    "#- PROGRAMMERS -\r\n#\r\n#ODA MARREN\r\n#ILSE VANTOR\r\n#PETR KOVALE\r\n#SANNE DRUEL\r\n#MILO ASHTER\r\n#\r\n#\r\n"
    "#- DEVELOPED WITH -\r\n#\r\n#THE TOLVANE RUNNER\r\n#\r\n#\r\n"
    "#- SPRITES -\r\n#\r\n#RENA OSKAR\r\n#TOMAS VELL\r\n#KIRA ULDEN\r\n#JONAH PREST\r\n#ELLA MORVIN\r\n"
    "#BRAM HESKE\r\n#NINA CALDER\r\n#OTTO RAIMES\r\n#LUCA FENN\r\n#MIRA TOLLE\r\n#AREK DOVIN\r\n#\r\n#\r\n"
    "#- AUDIO -\r\n#\r\n#SOLVEIG ARN\r\n#DARIO PELT\r\n#HANNA ROSK\r\n#IVO MERRICK\r\n#LENA BRASK\r\n"
    "#FELIX ORRIN\r\n#GRETA LUND\r\n#YANNIK SORL\r\n#PIA HOLDEN\r\n#KARL WEMBE\r\n#\r\n#\r\n"
    "#- SCRIPTS -\r\n#\r\n#NOEL STRAND\r\n#VERA QUILL\r\n#ANTON BELK\r\n#RUTH KESSEL\r\n#EMIL DARROW\r\n"
    "#SIRI PALM\r\n#JORIS HAAK\r\n#TILDA MORE\r\n#CASPER VIK\r\n#ALMA RENDT\r\n#\r\n#\r\n"
    "#- TESTERS -\r\n#\r\n#BENO ARLE\r\n#CORA DUNN\r\n#EDDA FALK\r\n#GIDEON HALE\r\n#IRIS JANSE\r\n"
    "#KOEN LAAR\r\n#MAJA NORD\r\n#OLE PIRN\r\n#QUINN ROSS\r\n#SELMA TARN\r\n#UDO VENN\r\n#WILMA YSE\r\n"
    "#XANDER ZOLL\r\n#ASTRID BOLT\r\n#DIRK CRANE\r\n#\r\n#\r\n"
    "#- SPECIAL THANKS -\r\n#\r\n"
    "#EVERYONE WHO PLAYED THE EARLY BUILDS\r\n#EVERYONE WHO SENT A BUG REPORT\r\n"
    "#EVERYONE WHO DREW FAN ART\r\n#EVERYONE WHO SHARED A VIDEO\r\n#\r\n"
    "#OUR FRIENDS\r\n#OUR FAMILIES\r\n#OUR PETS\r\n#\r\n"
    "#THE FORUM REGULARS\r\n#AND\r\n#THE QUIET READERS\r\n#WHO KEPT US GOING\r\n#\r\n"
    "#AND OF COURSE...\r\n#YOU\r\n#AND\r\n#EVERYONE YOU TOLD ABOUT US\r\n"
    "#\r\n#\r\n#\r\n#\r\n#\r\n#\r\n"
    "#THIS IS A FREE FAN-MADE GAME.\r\n#IT IS NOT FOR SALE.\r\n#ALL CHARACTERS ARE FICTIONAL.\r\n"
    "#\r\n#\r\n#\r\n#\r\n#\r\n#\r\n"
    "#THANK YOU FOR PLAYING!";

void Drift(int slot, double by) {
    scr::__background_set({kLayerX, slot, scr::__background_get({kLayerX, slot}) + by});
}

Value ViewOf(int what) { return scr::__view_get({what, txl::BuiltinGlobal(v::view_current)}); }

// The text's top starts at the view's bottom, so a fixed scroll of 2112 left the last lines of a
// text taller than that below the view. The roll scrolls on until the last line's top has passed
// the view's middle, measured in the font the roll draws with (the draw font is put back).
double ScrollEnd(txl::Instance self) {
    const Value font = bi::draw_get_font();
    bi::draw_set_font(G[v::font]);
    const Value text = bi::string_hash_to_newline(bi::string(self[v::text]));
    const Value lastLine = bi::string_height(text) - bi::string_height(kLastLine);
    bi::draw_set_font(font);
    return std::max(kShortestScroll, (lastLine + ViewOf(3) / 2).Real());
}
}  // namespace

TXL_EVENT(obj_credits, Create_0) {
    L(1); self.alarm[0] = kMusicAt;
    L(2); self[v::yy] = 0;
    L(3); self[v::alpha] = 0;
    L(4); self[v::ready] = 0;
    L(5); self.alarm[1] = kOpeningAt;
    L(6); self[v::display] = 0;
    L(7); self[v::text] = kCredits;
}

// Without the settings file (or its section) the song is the text "0", which names no stream, and
// the rate is 0, which gives no loop points: the roll then plays no music (or a named song looped
// whole) rather than stopping the game on the loop's division by the rate.
TXL_EVENT(obj_credits, Alarm_0) {
    L(1); bi::ini_open(kMusicFile);
    L(2); self[v::levelmusic] = bi::ini_read_string({"Credits", "song_name", 0});
          self[v::loop_s] = bi::ini_read_real({"Credits", "loop_s", 0});
          self[v::loop_e] = bi::ini_read_real({"Credits", "loop_e", 1});
          self[v::sample_rate] = bi::ini_read_real({"Credits", "sample_rate", 0});
    L(3); bi::ini_close();
    L(4); G[v::stream] = bi::audio_create_stream(self[v::levelmusic]);
    L(5); if (!bi::audio_exists(G[v::stream]).Truthy()) return;
          if (self[v::sample_rate] > 0)
              scr::audio_loop_sound({G[v::stream], self[v::loop_s], self[v::loop_e], self[v::sample_rate], 1});
          else
              bi::audio_play_sound({G[v::stream], 1, true});
}

TXL_EVENT(obj_credits, Alarm_1) { L(1); self[v::ready] = 1; }

TXL_EVENT(obj_credits, Alarm_2) { L(1); self[v::ready] = 3; }

TXL_EVENT(obj_credits, Alarm_3) {
    L(1); self[v::display] = !self[v::display].Get().Truthy();
          self.alarm[3] = kBlink;
}

TXL_EVENT(obj_credits, Step_0) {
    L(1); Drift(0, kDriftBack);
          Drift(1, kDriftFront);
    L(2); if (self[v::ready] == 1) {
              self[v::alpha] += kFade;
              if (self[v::alpha] > 1) {
                  self[v::alpha] = 1;
                  self[v::ready] = 2;
                  self.alarm[2] = kHold;
              }
          } else if (self[v::ready] == 3) {
              self[v::alpha] -= kFade;
              if (self[v::alpha] < 0) {
                  self[v::alpha] = 0;
                  self[v::ready] = 4;
              }
          }
    // The fade-out's last step is already the first of the scroll.
    L(3); if (self[v::ready] == 4) {
              self[v::yy] += kScroll;
              if (self[v::yy] > ScrollEnd(self)) {
                  self[v::alpha] += kFade;
                  if (self[v::alpha] > 1) {
                      self[v::alpha] = 1;
                      self[v::ready] = 5;
                      self.alarm[3] = kPromptAt;
                  }
              }
          }
}

// The text's top is the view's height less the scroll, without the view's y: the credits room's
// view stands at the top.
TXL_EVENT(obj_credits, Draw_0) {
    const Value vx = ViewOf(0), vy = ViewOf(1), vw = ViewOf(2), vh = ViewOf(3);
    const Value alpha = self[v::alpha];
    L(1); bi::draw_set_font(G[v::font]);
          bi::draw_set_alpha(alpha);
          bi::draw_set_halign(1);
    L(2); if (self[v::ready] < 4) {
              scr::draw_background_ext({kOpeningSprite, vx, vy + 48, 1, 1, 0, kWhite, alpha});
              scr::draw_text_colour_shadowed(
                  {vx + vw / 2, vy + 112, kTitleLine, kBlack, kWhite, 1, 1, alpha / 2, alpha});
          }
    L(3); scr::draw_text_colour_shadowed(
              {vx + vw / 2, vh - self[v::yy], bi::string(self[v::text]), kBlack, kWhite, 1, 1, 0.5, 1});
    L(4); if (self[v::ready] >= 4 && alpha > 0) {
              scr::draw_background_ext({kClosingSprite, vx, vy + 48, 1, 1, 0, kWhite, alpha});
              if (self[v::display].Get().Truthy())
                  scr::draw_text_colour_shadowed(
                      {vx + vw / 2, vy + 176, "PRESS ANY KEY!", kBlack, kWhite, 1, 1, alpha / 2, alpha});
          }
}

TXL_EVENT(obj_credits, KeyPress_1) {
    L(1); if (!(self[v::ready] == 5)) return;
          if (bi::audio_exists(G[v::stream]).Truthy()) {
              bi::audio_stop_sound(G[v::stream]);
              bi::audio_destroy_stream(G[v::stream]);
          }
          G[v::stream] = kNone;
    L(2); TXL_WITH(obj::obj_controller) self[v::pixelate] = kPixelate;
    L(3); scr::init_globals();
    L(4); bi::room_goto(kTitleRoom);
}
