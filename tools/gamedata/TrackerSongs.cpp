#include "TrackerSongs.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace gamedata {

namespace {

// ---- Samples ------------------------------------------------------------------------------

// Every sample is played at 8,363 frames a second for its own pitch: one cycle of 16 frames is
// C5 (522.7 Hz), of 32 C4, of 64 C3.
constexpr double kPi = 3.14159265358979323846;
constexpr int kLeadBase = 60, kPadBase = 48, kBassBase = 36;  // C5, C4, C3 as semitones from C0
enum Sample : uint8_t { kLead = 1, kBass, kPad, kKick, kSnare, kHat };
// The voices' volumes: the lead, the bass, the chords, the drums (as the snare's) and the echo.
constexpr int kVoiceVolume[] = {44, 54, 18, 40, 14};

enum class Wave { Square, Pulse, Triangle, Sine };

// One cycle's value at phase 0..1, full scale 1.
double WaveAt(Wave w, double phase) {
    switch (w) {
    case Wave::Square: return phase < 0.5 ? 0.8 : -0.8;
    case Wave::Pulse: return phase < 0.25 ? 0.8 : -0.8;
    case Wave::Triangle: return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    case Wave::Sine: return std::sin(2 * kPi * phase);
    }
    return 0;
}

int8_t ToFrame(double v) { return int8_t(std::lround(std::max(-1.0, std::min(1.0, v)) * 120)); }

// `cycles` cycles of `length` frames falling from full to `sustain` and holding there; the last
// `held` cycles loop, so a note rings at the sustain until the channel's next.
TrackerSample Tone(const char* name, Wave w, int length, int cycles, int held, double sustain, uint8_t volume) {
    TrackerSample s{name, {}, uint32_t((cycles - held) * length), uint32_t(held * length), volume};
    const int falling = cycles - held;
    for (int c = 0; c < cycles; ++c) {
        const double level = c >= falling ? sustain : sustain + (1 - sustain) * std::exp(-4.0 * c / falling);
        for (int f = 0; f < length; ++f) s.data.push_back(ToFrame(level * WaveAt(w, double(f) / length)));
    }
    return s;
}

// The drums: a falling sine (the kick) and noise bursts (a snare with a body, a thin hat), all
// played once. The noise is a fixed sequence, so the files come out the same on every build.
TrackerSample Drum(const char* name, Sample which) {
    TrackerSample s{name, {}, 0, 0, uint8_t(which == kKick ? 60 : which == kSnare ? kVoiceVolume[3] : 22)};
    const int frames = which == kKick ? 1600 : which == kSnare ? 1400 : 600;
    uint32_t noise = 0x2545F491u;
    double phase = 0, last = 0;
    for (int t = 0; t < frames; ++t) {
        noise = noise * 1664525u + 1013904223u;
        const double white = double(noise >> 8) / double(1 << 23) - 1;
        double v = 0;
        if (which == kKick) {
            phase += (45 + 115 * std::exp(-t / 260.0)) / 8363;
            v = std::sin(2 * kPi * phase) * std::exp(-t / 520.0);
        } else if (which == kSnare) {
            v = white * std::exp(-t / 300.0) * 0.8 + std::sin(2 * kPi * 190 * t / 8363.0) * std::exp(-t / 150.0) * 0.4;
        } else {
            v = (white - last) * 0.5 * std::exp(-t / 90.0);  // the noise's differences: its highs
        }
        last = white;
        s.data.push_back(ToFrame(v));
    }
    return s;
}

std::vector<TrackerSample> Samples(Wave lead) {
    return {Tone("lead", lead, 16, 96, 8, 0.45, uint8_t(kVoiceVolume[0])),
            Tone("bass", Wave::Triangle, 64, 48, 4, 0.5, uint8_t(kVoiceVolume[1])),
            Tone("chords", Wave::Square, 32, 8, 8, 1, uint8_t(kVoiceVolume[2])), Drum("kick", kKick),
            Drum("snare", kSnare), Drum("hat", kHat)};
}

// ---- Songs --------------------------------------------------------------------------------

// Four bars (or a phrase of a jingle) as text. Chords: NAME:ROWS (a root, # or b, and "", "m",
// "7", "maj7" or "m7"), the chord voice arpeggiating each over its rows. Melody: NOTE:ROWS (a
// note name, # or b, and its octave; r a rest), a "|" where a bar ends. Drums, where a section
// has its own: k, s, h or . (nothing) with their rows.
struct Section {
    const char* chords;
    const char* melody;
    const char* drums = nullptr;
};

struct Theme {
    const char* name;
    const char* title;
    int speed, tempo, barRows;
    Wave lead;
    const char* bass;   // per chord: degrees 1, 3, 5, 8 (the octave) or r with their rows, repeated
    const char* drums;  // per bar, repeated
    int echoRows;       // the lead again, softer, so many rows later; 0 none
    int fadeRows;       // every voice fades out over the song's last rows; 0 none
    std::vector<Section> sections;
    std::vector<uint8_t> order;
};

const std::vector<Theme>& Themes() {
    static const std::vector<Theme> themes = {
        // The map: an easy walk in F major.
        {"map", "Over the Hills", 6, 112, 16, Wave::Square, "1:4 5:4 8:4 5:4", "k:4 h:4 s:4 h:4", 0, 0,
         {{"F:16 C:16 Dm:16 Bb:16", "A4:4 C5:2 A4:2 G4:4 F4:4 | E4:4 G4:4 C5:8 | D5:4 C5:2 A4:2 F4:4 A4:4 | G4:6 F4:2 D4:8"},
          {"Gm:16 C:16 F:16 Dm:16", "Bb4:4 D5:4 C5:2 Bb4:2 A4:4 | G4:4 E4:4 G4:4 C5:4 | A4:4 F4:4 C5:4 A4:4 | D5:6 E5:2 F5:8"},
          {"Bb:16 C:16 F:16 F:16", "D5:4 F5:4 D5:2 C5:2 Bb4:4 | C5:4 E5:4 G5:4 E5:4 | F5:8 C5:4 A4:4 | F4:12 r:4"}},
         {0, 1, 0, 2}},
        // The goal: a fanfare climbing C, A flat, B flat to C, played once and fading.
        {"complete", "Goal!", 4, 140, 6, Wave::Pulse, "1:6", "", 0, 12,
         {{"C:24 Ab:24 Bb:18 C:30",
           "G4:2 C5:2 E5:2 G5:6 E5:2 G5:10 | Ab4:2 C5:2 Eb5:2 Ab5:6 Eb5:2 Ab5:10 | Bb4:2 D5:2 F5:2 Bb5:6 Bb5:2 Bb5:2 "
           "Bb5:2 | C6:24 r:6",
           "k:6 s:6 k:6 s:6 k:6 s:6 k:6 s:6 k:2 s:2 k:2 s:12 k:24 .:6"}},
         {0}},
        // The star's power: G major at a run.
        {"starman", "Shining Run", 3, 150, 16, Wave::Pulse, "1:2 8:2", "k:2 h:2 s:2 h:2", 0, 0,
         {{"G:16 G:16 C:16 D:16",
           "G5:2 D5:2 G5:2 D5:2 B5:4 A5:4 | G5:2 D5:2 G5:2 D5:2 B5:2 C6:2 B5:2 A5:2 | E5:2 G5:2 C6:4 B5:2 G5:2 E5:4 | "
           "F#5:2 A5:2 D6:4 C6:2 A5:2 F#5:4"},
          {"Em:16 C:16 G:16 D:16",
           "E5:2 G5:2 B5:4 G5:2 B5:2 E6:4 | C6:4 G5:2 E5:2 C5:4 E5:4 | D5:2 G5:2 B5:2 D6:2 B5:2 G5:2 D5:4 | "
           "A5:4 F#5:4 A5:4 D6:4"}},
         {0, 0, 1, 1}},
        // Underground: A minor, plucked and sparse.
        {"underground", "Deep Tunnels", 6, 125, 16, Wave::Triangle, "1:2 r:2 1:2 8:2", "k:4 h:2 h:2 s:4 h:4", 0, 0,
         {{"Am:16 Am:16 F:16 E:16",
           "A4:2 r:2 C5:2 r:2 E5:2 r:2 D#5:2 E5:2 | C5:2 r:2 A4:2 r:8 G#4:2 | F4:2 r:2 A4:2 r:2 C5:2 r:2 B4:2 A4:2 | "
           "G#4:4 B4:4 E4:8"},
          {"Dm:16 Am:16 E:16 E:16",
           "D5:2 r:2 F5:2 r:2 A5:4 G5:2 F5:2 | E5:2 r:2 C5:2 r:2 A4:8 | B4:2 r:2 G#4:2 r:2 E4:2 r:2 G#4:2 B4:2 | E5:8 r:8"}},
         {0, 1, 0, 1}},
        // Athletic: D major, bouncing on dotted steps.
        {"athletic", "High Steps", 5, 130, 16, Wave::Square, "1:2 r:2 5:2 r:2", "k:4 s:4 k:2 k:2 s:4", 0, 0,
         {{"D:16 G:16 A:16 D:16",
           "F#5:3 A5:1 F#5:2 D5:2 E5:2 F#5:2 A5:4 | G5:3 B5:1 G5:2 D5:2 B4:4 D5:4 | "
           "E5:3 C#5:1 A4:2 C#5:2 E5:2 G5:2 F#5:2 E5:2 | D5:6 A4:2 D5:8"},
          {"Bm:16 G:16 E:16 A:16",
           "D5:3 F#5:1 B5:4 A5:2 F#5:2 D5:4 | B4:3 D5:1 G5:4 F#5:2 E5:2 D5:4 | G#5:3 E5:1 B4:4 E5:2 G#5:2 B5:4 | "
           "A5:4 E5:4 C#5:4 A4:4"}},
         {0, 1, 0, 1}},
        // Underwater: a slow waltz in C on seventh chords, its lead echoed.
        {"underwater", "Drifting Down", 8, 110, 12, Wave::Sine, "1:4 5:4 5:4", "h:4 .:8", 3, 0,
         {{"Cmaj7:12 Am7:12 Fmaj7:12 G:12", "E5:6 G5:2 B5:4 | A5:8 G5:2 E5:2 | F5:6 A5:2 C6:4 | B5:8 G5:4"},
          {"Em:12 Am:12 Dm7:12 G:12", "G5:6 B5:2 E5:4 | C6:6 A5:2 E5:4 | F5:6 E5:2 D5:4 | D5:12"},
          {"Fmaj7:12 Em:12 Dm:12 G7:12", "A5:4 C6:4 E6:4 | G5:4 B5:4 E5:4 | F5:4 A5:4 D6:4 | B5:6 A5:2 G5:4"}},
         {0, 1, 0, 2}},
    };
    return themes;
}

// A token NAME:ROWS.
struct Token {
    std::string name;
    int rows = 0;
};

bool Tokens(const char* text, std::vector<Token>* out, int barRows, std::string* error) {
    std::istringstream in(text ? text : "");
    std::string word;
    int at = 0;
    while (in >> word) {
        if (word == "|") {
            if (barRows <= 0 || at % barRows != 0) {
                *error = "a bar line at row " + std::to_string(at);
                return false;
            }
            continue;
        }
        const size_t colon = word.find(':');
        const int rows = colon == std::string::npos ? 0 : std::atoi(word.c_str() + colon + 1);
        if (rows <= 0) {
            *error = "'" + word + "' has no rows";
            return false;
        }
        out->push_back({word.substr(0, colon), rows});
        at += rows;
    }
    return true;
}

// A pitch class with its sharp or flat, from the text's start; -1 for none.
int PitchClass(const std::string& s, size_t* used) {
    static const int kNatural[] = {9, 11, 0, 2, 4, 5, 7};  // A to G
    if (s.empty() || s[0] < 'A' || s[0] > 'G') return -1;
    int pc = kNatural[s[0] - 'A'];
    *used = 1;
    if (s.size() > 1 && (s[1] == '#' || s[1] == 'b')) pc += s[1] == '#' ? 1 : -1, *used = 2;
    return (pc + 12) % 12;
}

// Semitones from C0: "C#5" is 61.
int Note(const std::string& s) {
    size_t used = 0;
    const int pc = PitchClass(s, &used);
    if (pc < 0 || used >= s.size() || s[used] < '0' || s[used] > '9') return -1;
    // B#, Cb cross into the next octave's name; none of the songs uses them.
    return pc + 12 * (s[used] - '0');
}

struct Chord {
    int root = -1;
    int third = 4, top = 7;  // the arpeggio's two steps over the root
};

Chord ChordOf(const std::string& s) {
    Chord c;
    size_t used = 0;
    c.root = PitchClass(s, &used);
    const std::string kind = s.substr(used);
    if (kind == "m") c.third = 3;
    else if (kind == "7") c.top = 10;
    else if (kind == "maj7") c.top = 11;
    else if (kind == "m7") c.third = 3, c.top = 10;
    else if (!kind.empty()) c.root = -1;
    return c;
}

bool Compose(const Theme& t, TrackerSong* song, std::string* error) {
    song->title = t.title;
    song->speed = t.speed;
    song->tempo = t.tempo;
    song->channels = t.echoRows ? 5 : 4;
    song->samples = Samples(t.lead);
    song->order = t.order;
    const int lead = 0, bass = 1, pad = 2, drums = 3, echo = 4;
    static_assert(sizeof kVoiceVolume / sizeof kVoiceVolume[0] == 5);
    for (const Section& section : t.sections) {
        std::vector<Token> chords, melody, bassFigure, drumLine;
        if (!Tokens(section.chords, &chords, 0, error) || !Tokens(section.melody, &melody, t.barRows, error) ||
            !Tokens(t.bass, &bassFigure, 0, error) ||
            !Tokens(section.drums ? section.drums : t.drums, &drumLine, 0, error))
            return false;
        int rows = 0;
        for (const Token& c : chords) rows += c.rows;
        TrackerPattern p;
        p.rows = rows;
        p.cells.assign(size_t(rows * song->channels), TrackerCell{});
        const auto cell = [&](int row, int channel) -> TrackerCell& { return p.cells[size_t(row * song->channels + channel)]; };
        // The melody (and its echo).
        int row = 0;
        for (const Token& m : melody) {
            const int note = m.name == "r" ? 0 : Note(m.name);
            if (note < 0) {
                *error = "'" + m.name + "' is no note";
                return false;
            }
            if (row < rows) cell(row, lead) = note ? TrackerCell{kLead, int8_t(note - kLeadBase)} : TrackerCell{0, 0, 0};
            row += m.rows;
        }
        if (row != rows) {
            *error = "the melody takes " + std::to_string(row) + " rows of " + std::to_string(rows);
            return false;
        }
        for (int r = 0; r + t.echoRows < rows && t.echoRows; ++r)
            if (cell(r, lead).sample || cell(r, lead).volume == 0) {
                cell(r + t.echoRows, echo) = cell(r, lead);
                cell(r + t.echoRows, echo).volume = int8_t(cell(r, lead).sample ? kVoiceVolume[echo] : 0);
            }
        // The chords, and the bass under each.
        row = 0;
        for (const Token& c : chords) {
            const Chord chord = ChordOf(c.name);
            if (chord.root < 0) {
                *error = "'" + c.name + "' is no chord";
                return false;
            }
            const uint8_t steps = uint8_t(chord.third << 4 | chord.top);
            for (int r = 0; r < c.rows; ++r) cell(row + r, pad) = {uint8_t(r ? 0 : kPad), int8_t(chord.root + 48 - kPadBase), -1, steps};
            for (int r = 0, k = 0; r < c.rows; r += bassFigure[k].rows, k = (k + 1) % int(bassFigure.size())) {
                const std::string& degree = bassFigure[k].name;
                const int step = degree == "1" ? 0 : degree == "3" ? chord.third : degree == "5" ? 7 : degree == "8" ? 12 : -1;
                if (degree != "r" && step < 0) {
                    *error = "'" + degree + "' is no degree";
                    return false;
                }
                cell(row + r, bass) = step < 0 ? TrackerCell{0, 0, 0} : TrackerCell{kBass, int8_t(chord.root + 24 + step - kBassBase)};
            }
            row += c.rows;
        }
        // The drums: a section's own line once, or the theme's bar over and over.
        const int span = section.drums ? rows : t.barRows;
        for (int start = 0; start < rows; start += span)
            for (int r = 0, k = 0; r < span && start + r < rows; r += drumLine[k].rows, k = (k + 1) % int(drumLine.size())) {
                const std::string& hit = drumLine[k].name;
                const uint8_t sample = hit == "k" ? kKick : hit == "s" ? kSnare : hit == "h" ? kHat : 0;
                if (!sample && hit != ".") {
                    *error = "'" + hit + "' is no drum";
                    return false;
                }
                if (sample) cell(start + r, drums) = {sample, 0};
            }
        song->patterns.push_back(std::move(p));
    }
    // The fade: each voice's volume steps down from its own over the last rows of the last
    // pattern played, to silence on the last.
    if (t.fadeRows > 0) {
        TrackerPattern& last = song->patterns[song->order.back()];
        for (int r = last.rows - t.fadeRows; r < last.rows; ++r)
            for (int ch = 0; ch < song->channels; ++ch) {
                TrackerCell& c = last.cells[size_t(r * song->channels + ch)];
                if (c.volume != 0) c.volume = int8_t(kVoiceVolume[ch] * (last.rows - 1 - r) / t.fadeRows);
            }
    }
    return true;
}

const Theme* ThemeOf(const std::string& name) {
    for (const Theme& t : Themes())
        if (name == t.name) return &t;
    return nullptr;
}

bool EndsWith(const std::string& s, const char* end) {
    const size_t n = std::char_traits<char>::length(end);
    return s.size() > n && s.compare(s.size() - n, n, end) == 0;
}

}  // namespace

const std::vector<std::string>& TrackerSongNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Theme& t : Themes()) n.push_back(t.name);
        return n;
    }();
    return names;
}

bool ComposeTrackerSong(const std::string& song, TrackerSong* out, std::string* error) {
    const Theme* t = ThemeOf(song);
    if (!t) {
        *error = "no song '" + song + "'";
        return false;
    }
    *out = TrackerSong{};
    if (Compose(*t, out, error)) return true;
    *error = song + ": " + *error;
    return false;
}

bool IsTrackerModuleName(const std::string& fileName) {
    return EndsWith(fileName, ".mod") || EndsWith(fileName, ".xm") || EndsWith(fileName, ".it");
}

bool WriteTrackerSong(const std::string& song, const std::string& fileName, std::vector<uint8_t>* out,
                      std::string* error) {
    TrackerSong s;
    if (!IsTrackerModuleName(fileName)) {
        *error = fileName + " is no .mod, .xm or .it file";
        return false;
    }
    if (!ComposeTrackerSong(song, &s, error)) return false;
    *out = EndsWith(fileName, ".mod") ? WriteMod(s, error) : EndsWith(fileName, ".xm") ? WriteXm(s, error) : WriteIt(s, error);
    return !out->empty();
}

}  // namespace gamedata
