// The end-to-end test game: one object per case, each written through the façade as game
// objects are. A test places an instance of the objects it needs in the game's only room.
#include <cstdint>
#include <cstdio>

#define TXL_NAMES_DEFINE  // the one file that defines this game's names
#include "E2eNames.h"
#include "PNG_Write.h"

// global.x written at creation, read back in every step.
TXL_EVENT(obj_e2e_globals, Create_0) {
    L(1); G[v::x] = 1;
}

TXL_EVENT(obj_e2e_globals, Step_0) {
    L(1); bi::show_debug_message(Value("global.x is ") + bi::string(G[v::x]));
}

// The instance's id as script code sees it, as a number, as text, and as the owner of v.
TXL_EVENT(obj_e2e_ids, Create_0) {
    L(1); self[v::v] = 42;
}

TXL_EVENT(obj_e2e_ids, Step_0) {
    L(1); Value id = self;
    L(2); bi::show_debug_message(Value("real(id) = ") + bi::string(bi::real(id)));
    L(3); bi::show_debug_message(Value("string(id) = ") + bi::string(id));
    L(4); bi::show_debug_message(Value("variable_instance_get(id, \"v\") = ") + bi::string(bi::variable_instance_get({id, "v"})));
}

// A string += a number is a runtime error that nothing catches: the report ends the game.
TXL_EVENT(obj_e2e_error, Step_0) {
    L(1); Value label = "score: ";
    L(2); Value points = 5;
    L(3); label += points;
    L(4); bi::show_debug_message("not reached");
}

// A 2 x 2 image saved by name: the name resolves into the save area.
TXL_EVENT(obj_e2e_png, Create_0) {
    static const unsigned char kPixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    L(1); write_png_file("shot.png", kPixels, 2, 2);
}

// The same error in code that runs as a global script, before the first room.
TXL_EVENT(obj_e2e_start_error, Create_0) {
    L(1); Value label = "start: ";
    L(2); label += 7;
    L(3); bi::show_debug_message("not reached");
}

// The command line as scripts read it: the count, then each token between brackets.
TXL_EVENT(obj_e2e_params, Create_0) {
    L(1); bi::show_debug_message(Value("parameter_count = ") + bi::string(bi::parameter_count()));
    L(2); for (Value i = 0; i <= bi::parameter_count(); i += 1)
              bi::show_debug_message(Value("parameter [") + bi::parameter_string(i) + Value("]"));
}

// The display-mode extension, named by the game's extension packages: a test-only change of a
// listed mode, a mode the display does not have, and a real change.
TXL_EVENT(obj_e2e_vidmode, Create_0) {
    L(1); Value test = bi::display_set_all({640, 480, 0, 0, 2});
    L(2); Value unknown = bi::display_set_all({123, 45, 0, 0, 0});
    L(3); Value change = bi::display_set_all({1280, 720, 60, 32, 4});
    L(4); bi::show_debug_message(Value("display_set_all: ") + bi::string(test) + Value(" ") + bi::string(unknown) +
                                 Value(" ") + bi::string(change));
}

// The audio engine as a game sees it: a play at creation, the system status event and the
// playback-ended event of the short sound.
TXL_EVENT(obj_e2e_audio, Create_0) {
    L(1); Value played = bi::audio_play_sound({0, 0, false});
    L(2); bi::show_debug_message(Value("audio_play_sound = ") + bi::string(played));
    L(3); bi::show_debug_message(Value("audio_get_name = ") + bi::audio_get_name(0));
}

TXL_EVENT(obj_e2e_audio, Other_75) {
    L(1); bi::show_debug_message("audio system status event");
}

TXL_EVENT(obj_e2e_audio, Other_80) {
    L(1); bi::show_debug_message("audio playback ended event");
}

// Seeded at creation as the game seeds itself; each step draws a number and shows it, and each
// frame a square lands where the draws put it, so a frame's picture follows the generator.
TXL_EVENT(obj_e2e_random, Create_0) {
    L(1); bi::randomize();
}

TXL_EVENT(obj_e2e_random, Step_0) {
    L(1); self.x = bi::irandom(600);
    L(2); self.y = bi::irandom(440);
    L(3); bi::show_debug_message(Value("drawn ") + bi::string(self.x) + Value(" ") + bi::string(self.y));
}

TXL_EVENT(obj_e2e_random, Draw_0) {
    L(1); bi::draw_rectangle({self.x, self.y, self.x + 30, self.y + 30, false});
}

// The address the test names in the environment, fetched at creation; the answer's event shows
// its status, the HTTP status and the body, and ends the game.
TXL_EVENT(obj_e2e_http, Create_0) {
    L(1); self[v::request] = bi::http_get(bi::environment_get_variable("TOLVANE_E2E_URL"));
}

TXL_EVENT(obj_e2e_http, Other_62) {
    L(1); Value answer = txl::BuiltinGlobal(v::async_load);
    L(2); if (bi::ds_map_find_value({answer, "id"}) != self[v::request]) return;
    L(3); bi::show_debug_message(Value("http_get: ") + bi::string(bi::ds_map_find_value({answer, "status"})) + Value(" ") +
                                 bi::string(bi::ds_map_find_value({answer, "http_status"})) + Value(" [") +
                                 bi::ds_map_find_value({answer, "result"}) + Value("]"));
    L(4); bi::game_end();
}

// An address nothing is mapped at (not null, which the undefined-behaviour checks would catch
// first), read through a volatile so that the compiler neither knows nor warns.
volatile uintptr_t g_e2eNowhere = 16;

// Native code that faults in its first step: the crash handler's report must name this event.
TXL_EVENT(obj_e2e_crash, Step_0) {
    L(1); bi::show_debug_message("about to fault");
    std::fflush(stdout);
    *reinterpret_cast<volatile int*>(g_e2eNowhere) = 1;  // the faulting line
    L(2); bi::show_debug_message("not reached");
}

// The desktop's dialogs, one after the other: a name typed into the asynchronous entry (the steps
// go on while it is open), then a file picked in the folder the test names and read, a file
// named in the save picker and written, and the login form, whose answer ends the game.
TXL_EVENT(obj_e2e_dialogs, Create_0) {
    L(1); self[v::steps] = 0;
    L(2); self[v::request] = bi::get_string_async({"Wie heißt du? Name_mit_Strich", "Zoë"});
}

TXL_EVENT(obj_e2e_dialogs, Step_0) {
    L(1); self[v::steps] = self[v::steps] + 1;
}

TXL_EVENT(obj_e2e_dialogs, Other_63) {
    L(1); Value answer = txl::BuiltinGlobal(v::async_load);
    L(2); Value id = bi::ds_map_find_value({answer, "id"});
    L(3); if (id == self[v::request]) {
              bi::show_debug_message(Value("entry: status ") + bi::string(bi::ds_map_find_value({answer, "status"})) +
                                     Value(" [") + bi::ds_map_find_value({answer, "result"}) + Value("] after ") +
                                     bi::string(self[v::steps]) + Value(" steps"));
              Value folder = bi::environment_get_variable("TOLVANE_E2E_FOLDER");
              Value opened = bi::get_open_filename_ext({"Spielstände|*.txt|Alles|*.*", "", folder, "Öffnen"});
              bi::show_debug_message(Value("open: [") + opened + Value("]"));
              Value file = bi::file_text_open_read(opened);
              bi::show_debug_message(Value("read: [") + bi::file_text_read_string(file) + Value("]"));
              bi::file_text_close(file);
              Value saved = bi::get_save_filename_ext({"Texte|*.txt", "", folder, "Speichern"});
              bi::show_debug_message(Value("save: [") + saved + Value("]"));
              Value written = bi::file_text_open_write(saved);
              bi::file_text_write_string({written, "geschrieben"});
              bi::file_text_close(written);
              self[v::login] = bi::get_login_async({"bob", "geheim"});
              return;
          }
    L(4); if (id != self[v::login]) return;
    L(5); bi::show_debug_message(Value("login: status ") + bi::string(bi::ds_map_find_value({answer, "status"})) +
                                 Value(" [") + bi::ds_map_find_value({answer, "username"}) + Value("]"));
    L(6); bi::game_end();
}

// The clip the test names in the environment, opened at creation; the first step shows the
// player's status and ends the game.
TXL_EVENT(obj_e2e_video, Create_0) {
    L(1); bi::video_open(bi::environment_get_variable("TOLVANE_E2E_CLIP"));
}

TXL_EVENT(obj_e2e_video, Step_0) {
    L(1); bi::show_debug_message(Value("video_get_status: ") + bi::string(bi::video_get_status()));
    L(2); bi::game_end();
}
