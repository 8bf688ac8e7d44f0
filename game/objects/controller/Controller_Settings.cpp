// The settings file "config.dat": Game Start reads every entry once, Game End writes them back and
// shuts the audio and display mode down, user event 6 writes them on demand. Values read back are
// brought into their ranges: a corrupt or hand-edited file must never give a zero or negative
// window, a huge gain or a binding no key can press.
#include <cmath>

#include "Names.h"
#include "Facade.h"

namespace {
constexpr const char* kSettingsFile = "config.dat";
constexpr int kChannelEffect = 3;  // the sound library numbers its low-pass 3

enum class Bound { Global, Own, Key, Button };
// How a value read from the file is kept in range.
enum class Range { Any, Volume, Size, Graphics, KeyCode, PadCode };
enum class Writers { Both, GameEndOnly, Never };

struct Setting {
    const char* section;
    const char* key;
    Bound bound;
    const txl::VariableName* name;  // Global and Own
    int element;                    // Key and Button
    double byDefault;
    Range range;
    Writers writers;
};

// In the order Game Start reads them.
const Setting kSettings[] = {
    {"Display", "fullscreen", Bound::Own, &v::fullscreen, 0, 0, Range::Any, Writers::Both},
    {"Display", "size", Bound::Own, &v::filter, 0, 0, Range::Size, Writers::Both},
    {"Display", "vsync", Bound::Own, &v::vsync, 0, 0, Range::Any, Writers::Both},
    {"Display", "graphics", Bound::Global, &v::graphiclevel, 0, 3, Range::Graphics, Writers::Both},
    {"Display", "shakes", Bound::Global, &v::shakes, 0, 1, Range::Any, Writers::Both},
    {"Audio", "music", Bound::Global, &v::music_volume, 0, 1, Range::Volume, Writers::Both},
    {"Audio", "sound", Bound::Global, &v::sound_volume, 0, 1, Range::Volume, Writers::Both},
    {"Audio", "ambience", Bound::Global, &v::ambient_volume, 0, 1, Range::Volume, Writers::Both},
    {"Audio", "sfx", Bound::Global, &v::sfx, 0, 1, Range::Any, Writers::Both},
    {"Input", "vibrations", Bound::Global, &v::vibrations, 0, 1, Range::Any, Writers::Both},
    {"Input", "analog", Bound::Global, &v::analog, 0, 1, Range::Any, Writers::Both},
    {"File", "autosave", Bound::Global, &v::autosave, 0, 0, Range::Any, Writers::Both},
    {"File", "smartpause", Bound::Global, &v::smartpause, 0, 1, Range::Any, Writers::GameEndOnly},
    {"Debug", "overlay", Bound::Global, &v::debugenable, 0, 0, Range::Any, Writers::Never},
    {"Keyboard", "up", Bound::Key, nullptr, 0, 38, Range::KeyCode, Writers::Both},
    {"Keyboard", "down", Bound::Key, nullptr, 1, 40, Range::KeyCode, Writers::Both},
    {"Keyboard", "left", Bound::Key, nullptr, 2, 37, Range::KeyCode, Writers::Both},
    {"Keyboard", "right", Bound::Key, nullptr, 3, 39, Range::KeyCode, Writers::Both},
    {"Keyboard", "action0", Bound::Key, nullptr, 4, 32, Range::KeyCode, Writers::Both},
    {"Keyboard", "action1", Bound::Key, nullptr, 5, 88, Range::KeyCode, Writers::Both},
    {"Keyboard", "action2", Bound::Key, nullptr, 6, 16, Range::KeyCode, Writers::Both},
    {"Keyboard", "action3", Bound::Key, nullptr, 7, 90, Range::KeyCode, Writers::Both},
    {"Keyboard", "select", Bound::Key, nullptr, 8, 8, Range::KeyCode, Writers::Both},
    {"Keyboard", "start", Bound::Key, nullptr, 9, 13, Range::KeyCode, Writers::Both},
    {"Gamepad", "up", Bound::Button, nullptr, 0, 32781, Range::PadCode, Writers::Both},
    {"Gamepad", "down", Bound::Button, nullptr, 1, 32782, Range::PadCode, Writers::Both},
    {"Gamepad", "left", Bound::Button, nullptr, 2, 32783, Range::PadCode, Writers::Both},
    {"Gamepad", "right", Bound::Button, nullptr, 3, 32784, Range::PadCode, Writers::Both},
    {"Gamepad", "action0", Bound::Button, nullptr, 4, 32769, Range::PadCode, Writers::Both},
    {"Gamepad", "action1", Bound::Button, nullptr, 5, 32771, Range::PadCode, Writers::Both},
    {"Gamepad", "action2", Bound::Button, nullptr, 6, 32770, Range::PadCode, Writers::Both},
    {"Gamepad", "action3", Bound::Button, nullptr, 7, 32772, Range::PadCode, Writers::Both},
    {"Gamepad", "select", Bound::Button, nullptr, 8, 32777, Range::PadCode, Writers::Both},
    {"Gamepad", "start", Bound::Button, nullptr, 9, 32778, Range::PadCode, Writers::Both},
};

// The music streams Game End unloads from the sound library; the rest go with the process.
const txl::VariableName* const kUnloaded[] = {
    &v::sound_athletic, &v::sound_calm,    &v::sound_castle, &v::sound_celestial, &v::sound_confuse,
    &v::sound_dance,    &v::sound_discussion, &v::sound_euro, &v::sound_icecave,   &v::sound_m1,
    &v::sound_magic,    &v::sound_map,     &v::sound_maso,   &v::sound_mii,       &v::sound_sky,
    &v::sound_sky2,     &v::sound_slide,   &v::sound_special, &v::sound_starman,  &v::sound_strange,
    &v::sound_title,    &v::sound_title_alt, &v::sound_under, &v::sound_underwater};

// The window is 320 x 240 times (size + 1): 0 and 1 are the offered sizes, anything else (a
// negative or huge scale, not a number) is the 1x window. Key codes are the keyboard's 1 to 255,
// pad codes the buttons and the two axes.
double InRange(const Setting& s, double value) {
    if (!std::isfinite(value)) return s.byDefault;
    switch (s.range) {
        case Range::Any: return value;
        case Range::Volume: return std::fmin(std::fmax(value, 0.0), 1.0);
        case Range::Size: return value >= 0 && value <= 1 ? value : 0;
        case Range::Graphics: return std::fmin(std::fmax(value, 0.0), 4.0);
        case Range::KeyCode: return value >= 1 && value <= 255 ? value : s.byDefault;
        case Range::PadCode: return value >= 32769 && value <= 32786 ? value : s.byDefault;
    }
    return value;
}

Value Read(txl::Instance self, const Setting& s) {
    switch (s.bound) {
        case Bound::Global: return G[*s.name];
        case Bound::Own: return self[*s.name];
        case Bound::Key: return G[v::key][s.element];
        case Bound::Button: return G[v::button][s.element];
    }
    return Value();
}

void Store(txl::Instance self, const Setting& s, const Value& value) {
    switch (s.bound) {
        case Bound::Global: G[*s.name] = value; break;
        case Bound::Own: self[*s.name] = value; break;
        case Bound::Key: G[v::key][s.element] = value; break;
        case Bound::Button: G[v::button][s.element] = value; break;
    }
}

void Save(txl::Instance self, bool gameEnd) {
    L(1); bi::ini_open(kSettingsFile);
    L(2); for (const Setting& s : kSettings) {
              if (s.writers == Writers::Never || (s.writers == Writers::GameEndOnly && !gameEnd)) continue;
              bi::ini_write_real({s.section, s.key, bi::real(Read(self, s))});
          }
    L(3); bi::ini_close();
    L(4); bi::show_debug_message("Saved settings successfully!!");
}
}  // namespace

// Game Start: the file's values over the defaults of the controller's creation.
TXL_EVENT(obj_controller, Other_2) {
    L(1); bi::ini_open(kSettingsFile);
    L(2); for (const Setting& s : kSettings) {
              const Value read = bi::real(bi::ini_read_real({s.section, s.key, s.byDefault}));
              Store(self, s, Value(InRange(s, read.Real())));
          }
    L(4); bi::ini_close();
    L(5); self.alarm[5] = 1;
    L(6); ext::FMODTXS_Chan_Add_Effect({G[v::channel], kChannelEffect, 0});
    L(7); self.alarm[4] = 10;
}

// Game End: save, then let go of the streams and give the display its starting size back.
TXL_EVENT(obj_controller, Other_3) {
    Save(self, true);
    L(5); if (G[v::work] == true) {
              for (const txl::VariableName* stream : kUnloaded) ext::FMODTXS_Snd_Unload(G[*stream]);
          } else {
              L(6); bi::audio_destroy_stream(G[v::sound_title]);
                    bi::audio_destroy_stream(G[v::sound_title_alt]);
          }
    L(7); scr::display_set_size({G[v::mw], G[v::mh]});
}

// User event 6: the on-demand save, which leaves "smartpause" as the file has it.
TXL_EVENT(obj_controller, Other_16) { Save(self, false); }
