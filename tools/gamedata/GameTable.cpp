/*
 * Reads the asset table's text files into rows, checks them, and gathers the faults into one text
 * of FILE:LINE messages so that a single run shows them together. ParseFile splits a text into
 * rows and has CheckRow try each row by itself; ParseSource adds the layouts' cells, sorts and
 * looks for duplicates; AddOverlay lays a second folder's rows over the first. Parse then makes
 * the checks that need the whole table, such as references, events and parent chains, so they must
 * follow the overlay. CheckCitations and the two checks after it compare a finished table with
 * lists given as text.
 */
#include "GameTable.h"
#include "SpriteText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include "GameChunks.h"
#include "GameHeader.h"
#include "ImageWriter.h"
#include "ObjectChunk.h"
#include "RoomChunk.h"
#include "RoomLayout.h"
#include "SoundVoices.h"
#include "TrackerSongs.h"
#include "ScriptChunk.h"
#include "SoundChunk.h"
#include "SpriteChunk.h"

namespace gamedata {

namespace {

// The keys each kind knows; anything else is a typo that would silently be lost.
const std::map<std::string, std::set<std::string>> kKeys = {
    {"sprites", {"size", "origin", "frames", "bbox", "colour", "mask", "glyphs", "labels", "light", "screen", "page", "art", "under"}},
    {"sounds", {"kind", "length", "pitch", "music", "folder", "rate", "voice", "tune", "loop", "song"}},
    {"objects", {"parent", "sprite", "mask", "depth", "visible", "solid", "persistent", "events", "family"}},
    {"rooms", {"size", "speed", "persistent", "colour", "caption", "view", "layers", "fx", "creation", "backs"}},
    {"instances", {"room", "object", "at", "creation", "precreation", "look", "layer"}},
    {"paths", {"points", "closed", "smooth", "precision"}},
    {"shaders", {"vertex", "pixel"}},
    {"timelines", {"moments"}},
    {"sequences", {"length", "speed", "moments"}},
    {"fonts", {"file", "size", "range"}},
    {"scripts", {"function"}},
    {"globals", {}},
    {"extensions", {"file", "args", "result"}},
    {"effects", {"type", "params"}},
    {"clips", {"file", "size", "frames", "fps", "colour"}},
};

// Which kind a reference key names.
const std::map<std::pair<std::string, std::string>, std::string> kRefs = {
    {{"objects", "parent"}, "objects"}, {{"objects", "sprite"}, "sprites"}, {{"objects", "mask"}, "sprites"},
    {{"instances", "room"}, "rooms"},   {{"instances", "object"}, "objects"},
    {{"instances", "look"}, "sprites"}, {{"sprites", "under"}, "sprites"},
};

// Pairs the word before the first underscore of an event text with the event type's number.
struct EventWord {
    const char* word;
    int32_t type;
};
// ParseEvent takes the first entry whose word is equal, letter case included. The number of
// Collision is also written out as 4 where collisions are treated apart, so the two must stay the
// same.
constexpr EventWord kEventWords[] = {{"Create", 0},    {"Destroy", 1},  {"Alarm", 2},       {"Step", 3},
                                     {"Collision", 4}, {"Keyboard", 5}, {"Mouse", 6},       {"Other", 7},
                                     {"Draw", 8},      {"KeyPress", 9}, {"KeyRelease", 10}, {"CleanUp", 12},
                                     {"Gesture", 13},  {"PreCreate", 14}};

// The parts of a text between separators, as std::getline reads them: none after a final
// separator, an empty one between two. Views into the text, where a stream would copy each.
std::vector<std::string_view> Parts(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    for (size_t at = 0; at < text.size();) {
        // Without another separator find gives npos, which min turns into the text's end; the step
        // past it then ends the loop. "a,,b," gives "a", "" and "b".
        const size_t end = std::min(text.find(sep, at), text.size());
        parts.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// The words of a line: the runs between white space, as a stream reads them.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    // The cast matters: isspace is undefined for a negative char, which a byte above 127 can be.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    for (size_t at = 0; at < line.size();) {
        if (space(line[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < line.size() && !space(line[end])) ++end;
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// Reads a whole decimal text within lo..hi, and writes *out only on success, so a caller's default
// survives a bad text. Since the result is narrowed to 32 bits, lo and hi must lie within that
// range.
bool ParseInt(std::string_view text, int64_t lo, int64_t hi, int32_t* out) {
    if (text.empty() || text.size() > 12) return false;
    // A view has no terminator, so the text is copied into a zeroed buffer one longer than the
    // longest text let through. Twelve characters are also too few to overflow a long long.
    char digits[13] = {};
    text.copy(digits, text.size());
    char* end = nullptr;
    const long long v = std::strtoll(digits, &end, 10);
    // Any character left over refuses the text, as in "12a"; so does a lone "-", where strtoll
    // reads nothing and leaves end at the start.
    if (*end != '\0' || v < lo || v > hi) return false;
    *out = int32_t(v);
    return true;
}

// "a,b,c" (or "AxB" with sep 'x') into exactly n integers.
bool ParseInts(const std::string& text, char sep, size_t n, std::vector<int32_t>* out) {
    // On failure the list may hold the numbers read so far, so it counts only after a true result.
    // One final separator goes unnoticed: "3,4," still has two parts, while "3,,4" fails on its
    // empty one.
    out->clear();
    for (std::string_view part : Parts(text, sep)) {
        int32_t v = 0;
        if (!ParseInt(part, -1000000, 1000000, &v)) return false;
        out->push_back(v);
    }
    return out->size() == n;
}

bool ParseNumber(const std::string& text, double lo, double hi, double* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod also reads "nan" and "inf". The isfinite test is needed for the first, because a NaN
    // compares false with both bounds and would pass the range test.
    if (*end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// The digits are read as one hexadecimal number, so "#FF8000" gives 0xFF8000.
bool ParseColour(const std::string& text, uint32_t* rgb) {
    if (text.size() != 7 || text[0] != '#') return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
    if (*end != '\0') return false;
    *rgb = uint32_t(v);
    return true;
}

// Letters, digits and underscores, with no digit first. That last rule lets ParseEvent try a
// collision's text as a number before it looks for an object of that name.
bool IsName(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// A check adds its fault here and carries on. No text at the end means that the table passed, so
// whatever is added makes Parse return false.
struct Errors {
    std::string text;
    void add(const Row& r, const std::string& why) { text += r.file + ":" + std::to_string(r.line) + ": " + why + "\n"; }
};

// There must be something before the extension and no leading dot. A slash is not looked for here;
// CheckRow tests for it separately.
bool IsOggName(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0 && name[0] != '.';
}

// The keys the row checks read. One walk over the row finds the values of all of them: a search
// of the row per check would be forty searches a row, most of the table's reading time.
enum Checked {
    // The order must be that of kCheckedKeys below, since each value is used as the position of
    // its key there. kCheckedCount has to stay last: it gives the size of both arrays.
    kSize, kRange, kOrigin, kBbox, kAt, kFrames, kDepth, kFile, kMusic, kLength, kRate, kFolder, kPitch,
    kColour, kGlyphs, kLabels, kLight, kScreen, kPage, kMask, kKind, kVisible, kSolid, kPersistent,
    kCreation, kPrecreation, kFamily, kClosed, kSmooth, kPrecision, kPoints, kMoments, kSpeed, kView,
    kLayers, kFx, kCheckedCount
};
// A key added to the enum but not here leaves a null pointer at the end, which the compiler
// accepts and the building of the slot map cannot take.
constexpr const char* kCheckedKeys[kCheckedCount] = {
    "size", "range", "origin", "bbox", "at", "frames", "depth", "file", "music", "length", "rate", "folder", "pitch",
    "colour", "glyphs", "labels", "light", "screen", "page", "mask", "kind", "visible", "solid", "persistent",
    "creation", "precreation", "family", "closed", "smooth", "precision", "points", "moments", "speed", "view",
    "layers", "fx"};

// Holds pointers to the values inside the row's props, not copies, so the row must outlive it and
// keep its props unchanged meanwhile.
struct RowValues {
    explicit RowValues(const Row& r) {
        // Built on the first row and shared by the later ones.
        static const std::map<std::string_view, Checked> kSlots = [] {
            std::map<std::string_view, Checked> slots;
            for (int k = 0; k < kCheckedCount; ++k) slots.emplace(kCheckedKeys[k], Checked(k));
            return slots;
        }();
        for (const auto& [key, value] : r.props)
            if (auto it = kSlots.find(key); it != kSlots.end()) slot[it->second] = &value;
    }
    bool has(Checked k) const { return slot[k] != nullptr; }
    // A key that the row lacks reads as an empty text; has() tells it from a key given with
    // nothing after the "=".
    const std::string& get(Checked k) const {
        static const std::string kNone;
        return slot[k] ? *slot[k] : kNone;
    }
    const std::string* slot[kCheckedCount] = {};
};

// The checks of one row that need nothing but the row.
void CheckRow(const std::string& kind, const Row& r, Errors& e) {
    // at() throws for a kind without an entry, so each kind of kKinds needs one in kKeys, even an
    // empty one as globals has.
    const std::set<std::string>& keys = kKeys.at(kind);
    for (const auto& [key, value] : r.props)
        if (!keys.count(key)) e.add(r, "unknown key '" + key + "'");
    if (r.props.empty()) return;  // most rows: a bare index and name, nothing to check
    const RowValues row(r);
    const bool fonts = kind == "fonts", sprites = kind == "sprites", sounds = kind == "sounds",
               sequences = kind == "sequences";
    // These only receive what the parsers write. The checks ask whether a value can be read and
    // then drop it; whoever needs the value parses the row's text again.
    std::vector<int32_t> v;
    int32_t n = 0;
    double d = 0;
    uint32_t c = 0;
    // The value is parsed only when the row has the key: most rows have two or three of the
    // forty keys.
    auto check = [&](Checked key, auto ok, const char* what) {
        if (row.has(key) && !ok(row.get(key))) e.add(r, std::string(kCheckedKeys[key]) + " is not " + what);
    };
    using Text = const std::string&;
    // size means two things: width and height for most kinds, a single point size for fonts. The
    // fonts' own check is further down, so that a font is not held to this form.
    if (!fonts) check(kSize, [&](Text t) { return ParseInts(t, 'x', 2, &v) && v[0] > 0 && v[1] > 0 && v[0] <= 8192 && v[1] <= 8192; },
          "WIDTHxHEIGHT (1 to 8192)");
    // The order of the tests counts: v[0] and v[1] exist only once ParseInts has returned true for
    // exactly two numbers.
    check(kRange, [&](Text t) { return ParseInts(t, ',', 2, &v) && v[0] >= 32 && v[0] <= v[1] && v[1] <= 0xFFFF; },
          "FIRST,LAST (32 to 65535)");
    check(kOrigin, [&](Text t) { return ParseInts(t, ',', 2, &v); }, "X,Y");
    check(kBbox, [&](Text t) { return ParseInts(t, ',', 4, &v) && v[0] <= v[2] && v[1] <= v[3]; }, "LEFT,TOP,RIGHT,BOTTOM");
    check(kAt, [&](Text t) { return ParseInts(t, ',', 2, &v); }, "X,Y");
    check(kFrames, [&](Text t) { return ParseInt(t, 1, 256, &n); }, "a frame count (1 to 256)");
    check(kDepth, [&](Text t) { return ParseInt(t, -1000000000, 1000000000, &n); }, "a whole number");
    if (fonts) check(kSize, [&](Text t) { return ParseInt(t, 4, 128, &n); }, "a point size (4 to 128)");
    if (row.has(kFile) && (row.get(kFile).find('/') != std::string::npos || row.get(kFile).empty()))
        e.add(r, "file is not a plain file name");
    // A music file is as long as the track it stands in for.
    if (sounds && row.has(kMusic))
        check(kLength, [&](Text t) { return ParseNumber(t, 0.001, 600, &d); }, "a length in seconds (up to 600)");
    else if (!sequences)
        check(kLength, [&](Text t) { return ParseNumber(t, 0.001, 60, &d); }, "a length in seconds (up to 60)");
    check(kRate, [&](Text t) { return ParseInt(t, 8000, 48000, &n); }, "a sample rate (8000 to 48000)");
    if (row.has(kMusic) && (row.get(kMusic).find('/') != std::string::npos ||
                            !(IsOggName(row.get(kMusic)) || IsTrackerModuleName(row.get(kMusic)))))
        e.add(r, "music is not a plain .ogg file name, nor a tracker module's (.mod, .xm, .it)");
    if (row.has(kFolder) && (!row.has(kMusic) || (row.get(kFolder) != "Music" && row.get(kFolder) != "Ambience")))
        e.add(r, "folder is not Music or Ambience (of a music row)");
    check(kPitch, [&](Text t) { return ParseNumber(t, 20, 20000, &d); }, "a pitch in Hz (20 to 20000)");
    check(kColour, [&](Text t) { return ParseColour(t, &c); }, "#RRGGBB");
    // Each glyph or label takes a frame, and a row without frames= counts as having one: three
    // labels need frames=3 or more.
    if (sprites && (row.has(kGlyphs) || row.has(kLabels))) {
        const size_t texts = FrameTexts(r).size();
        if (row.has(kGlyphs) && row.has(kLabels)) e.add(r, "glyphs and labels are one or the other");
        else if (row.get(row.has(kGlyphs) ? kGlyphs : kLabels).empty()) e.add(r, "glyphs or labels is empty");
        else if (texts > size_t(row.has(kFrames) ? std::max(1, std::atoi(row.get(kFrames).c_str())) : 1))
            e.add(r, "has more glyphs or labels than frames");
    }
    if (sprites) {
        check(kLight, [](Text t) { return t == "flat" || t == "radial" || t == "rise" || t == "mist" || t == "flash"; },
              "flat, radial, rise, mist or flash");
        check(kScreen, [](Text t) { return t == "vignette" || t == "lookup" || t == "fade"; }, "vignette, lookup or fade");
        check(kPage, [](Text t) { return t == "alone"; }, "alone");
        // MaskShapeOf gives None for a word it does not know, so a shape added there is accepted
        // here at once, and only the message needs the new word.
        check(kMask, [](Text t) { return MaskShapeOf(t) != MaskShape::None; },
              "a mask shape (rise_r, rise_l, hang_r, hang_l, ellipse, ring, line_r or line_l)");
    }
    check(kKind, [](Text t) { return t == "tone" || t == "noise"; }, "tone or noise");
    const auto flag = [](Text t) { return t == "0" || t == "1"; };
    for (Checked k : {kVisible, kSolid, kPersistent}) check(k, flag, "0 or 1");
    for (Checked k : {kCreation, kPrecreation})
        if (row.has(k) && !IsName(row.get(k))) e.add(r, std::string(kCheckedKeys[k]) + " is not a function name");
    if (row.has(kFamily) && !IsName(row.get(kFamily))) e.add(r, "family is not a name");
    for (Checked k : {kClosed, kSmooth}) check(k, flag, "0 or 1");
    check(kPrecision, [&](Text t) { return ParseInt(t, 1, 8, &n); }, "a precision (1 to 8)");
    std::vector<PathPoint> points;
    check(kPoints, [&](Text t) { return ParsePathPoints(t, &points); }, "X,Y[,SPEED];... (1 to 1000 points)");
    std::vector<int32_t> moments;
    // A sequence's moments carry a function each, where another kind's are bare steps, so the same
    // key goes through two parsers.
    if (sequences) {
        std::vector<SequenceMoment> calls;
        check(kMoments, [&](Text t) { return ParseSequenceMoments(t, &calls); }, "STEP:FUNCTION,... (ascending, 0 to 1000000)");
        // For a sequence, length counts frames. The checks in seconds above leave this kind out,
        // or a length of 120 would be refused as more than 60.
        check(kLength, [&](Text t) { return ParseInt(t, 1, 1000000, &n); }, "a length in frames (1 to 1000000)");
        check(kSpeed, [&](Text t) { return ParseInt(t, 1, 1000, &n); }, "frames per second (1 to 1000)");
    } else {
        check(kMoments, [&](Text t) { return ParseMoments(t, &moments); }, "STEP,STEP,... (ascending, 0 to 1000000)");
        check(kSpeed, [&](Text t) { return ParseInt(t, 1, 1000, &n); }, "a room speed (1 to 1000)");
    }
    // ParseInts empties v before each try, so v holds the numbers of the form that fitted. Width
    // and height are tested last, when there are at least four numbers.
    check(kView, [&](Text t) { return (ParseInts(t, ',', 4, &v) || ParseInts(t, ',', 8, &v)) && v[2] > 0 && v[3] > 0; },
          "X,Y,W,H[,PORT_X,PORT_Y,PORT_W,PORT_H]");
    // Filled by the layers= check and read by the fx= check below, so the two must keep this
    // order. Without layers= it stays empty and any effect is refused.
    std::vector<LayerRef> layers;
    check(kLayers, [&](Text t) { return ParseLayers(t, &layers); },
          "NAME:KIND[:DEPTH],... (kind background, assets, effect or instances; names unique)");
    std::vector<LayerEffectRef> effects;
    check(kFx, [&](Text t) {
        if (!ParseLayerEffects(t, &effects)) return false;
        for (const LayerEffectRef& fx : effects)
            if (std::none_of(layers.begin(), layers.end(), [&](const LayerRef& l) { return l.name == fx.layer; })) return false;
        return true;
    }, "LAYER:EFFECT[:NAME=VALUE;...],... (layers of layers=; a value a number, #AABBGGRR or @SPRITE)");
}

}  // namespace

// An unknown or empty word gives None, for which MaskSolid finds no pixel solid.
MaskShape MaskShapeOf(const std::string& text) {
    static const std::map<std::string, MaskShape> kShapes = {{"rise_r", MaskShape::RiseRight}, {"rise_l", MaskShape::RiseLeft},
                                                             {"hang_r", MaskShape::HangRight}, {"hang_l", MaskShape::HangLeft},
                                                             {"ellipse", MaskShape::Ellipse}, {"ring", MaskShape::Ring},
                                                             {"line_r", MaskShape::LineRight},
                                                             {"line_l", MaskShape::LineLeft}};
    auto it = kShapes.find(text);
    return it == kShapes.end() ? MaskShape::None : it->second;
}

// Reads "LAYER:SPRITE[:stretch],...": "far:spr_sky:stretch" gives layer far, sprite spr_sky,
// stretched. It looks at the form alone; whether the layer and the sprite exist is tested in
// Parse.
bool ParseBackdrops(const std::string& text, std::vector<RoomBackdrop>* out) {
    out->clear();
    std::istringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        RoomBackdrop b;
        // Without a first colon the second search starts again at 0, which does no harm because
        // the next line returns before its result is used.
        const size_t first = item.find(':'), second = item.find(':', first + 1);
        if (first == std::string::npos || first == 0) return false;
        b.layer = item.substr(0, first);
        b.sprite = item.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (b.sprite.empty()) return false;
        if (second != std::string::npos) {
            // The third part must be exactly this word, so a fourth part, which would still be
            // attached to it, fails too.
            if (item.substr(second + 1) != "stretch") return false;
            b.stretch = true;
        }
        out->push_back(b);
    }
    return !out->empty();
}

// Tells whether the pixel in column u and row v, counted from the top left, is solid in a mask of
// w by h pixels.
bool MaskSolid(MaskShape shape, int32_t u, int32_t v, int32_t w, int32_t h) {
    // Pixels outside count as empty, which Ring relies on when it asks for neighbours over the
    // edge. The test also makes w and h positive before the divisions below.
    if (u < 0 || v < 0 || u >= w || h <= 0 || v >= h) return false;
    // The slope's surface over column u: (u + 1) * h / w rows high (rounded down), the last column whole.
    auto rises = [&](int32_t column, int32_t row) { return int64_t(h - row) * w <= int64_t(column + 1) * h; };
    // One formula serves the four slopes: the left ones mirror the column, the hanging ones the
    // row, and HangRight mirrors both. With w = h = 4, RiseRight has in column 0 only row 3 solid
    // (1 * 4 <= 1 * 4) and in column 3 all four rows.
    switch (shape) {
        case MaskShape::RiseRight: return rises(u, v);
        case MaskShape::RiseLeft: return rises(w - 1 - u, v);
        case MaskShape::HangRight: return rises(w - 1 - u, h - 1 - v);
        case MaskShape::HangLeft: return rises(u, h - 1 - v);
        case MaskShape::Ellipse: {
            // The pixel's centre is scaled to -1..1 on both axes, so one circle test fits any
            // width and height. With w = 4 the columns lie at -0.75, -0.25, 0.25 and 0.75.
            const double x = (u + 0.5) / w * 2 - 1, y = (v + 0.5) / h * 2 - 1;
            return x * x + y * y <= 1.0;
        }
        // The ellipse's pixels beside one outside it: a line a follower can trace all round.
        case MaskShape::Ring:
            // A neighbour outside the mask is not solid, so ellipse pixels on the mask's border
            // belong to the ring.
            return MaskSolid(MaskShape::Ellipse, u, v, w, h) &&
                   (!MaskSolid(MaskShape::Ellipse, u - 1, v, w, h) || !MaskSolid(MaskShape::Ellipse, u + 1, v, w, h) ||
                    !MaskSolid(MaskShape::Ellipse, u, v - 1, w, h) || !MaskSolid(MaskShape::Ellipse, u, v + 1, w, h));
        // One pixel in each column. With w = h = 4 it runs from row 3 in column 0 up to row 0 in
        // column 3; LineLeft runs down from row 0 to row 3.
        case MaskShape::LineRight: return v == h - 1 - int64_t(u) * h / w;
        case MaskShape::LineLeft: return v == int64_t(u) * h / w;
        case MaskShape::None: break;
    }
    return false;
}

namespace {

// Appends one row for each line with a readable index and name. A line without them is reported
// and dropped, but a row with faulty keys is still added, so that later checks do not report it as
// missing as well.
void ParseFile(const std::string& kind, const std::string& file, const std::string& text, std::vector<Row>* rows, Errors& e) {
    int32_t number = 0;
    for (std::string_view line : Parts(text, '\n')) {
        // Counted before anything is skipped, so blank and comment lines keep the reported numbers
        // equal to the file's.
        ++number;
        // A comment starts with a word that starts with '#' (a colour's '#' is inside its word).
        for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1))
            if (at == 0 || std::isspace(static_cast<unsigned char>(line[at - 1]))) {
                // The cut comes before the split into words, so "5 spr_a colour=#FF0000 # red"
                // keeps its colour and loses just the last two words.
                line = line.substr(0, at);
                break;
            }
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) continue;
        Row r;
        r.file = file;
        r.line = number;
        if (!ParseInt(words[0], 0, 65535, &r.index)) {
            e.add(r, "'" + std::string(words[0]) + "' is not an index");
            continue;
        }
        // The name is stored inside the test, since IsName takes a string and the words are views
        // into the line.
        if (words.size() < 2 || !IsName(r.name = words[1])) {
            e.add(r, "the row has no name");
            continue;
        }
        for (size_t w = 2; w < words.size(); ++w) {
            const std::string_view word = words[w];
            const size_t eq = word.find('=');
            // A word that starts with "=" has no key. Only the first "=" splits, so a value may
            // hold more of them, as the parameters of fx= do.
            if (eq == std::string::npos || eq == 0) {
                e.add(r, "'" + std::string(word) + "' is not key=value");
                continue;
            }
            // emplace leaves the first value in place when the key is given again; the second is
            // only reported.
            if (!r.props.emplace(word.substr(0, eq), word.substr(eq + 1)).second)
                e.add(r, "key '" + std::string(word.substr(0, eq)) + "' given twice");
        }
        CheckRow(kind, r, e);
        rows->push_back(std::move(r));
    }
}

using Kinds = std::map<std::string, std::vector<Row>>;

// Stable; each row is moved once, to its place (a sort of the rows themselves moves each many times).
void SortByIndex(std::vector<Row>& rows) {
    const auto before = [](const Row& a, const Row& b) { return a.index < b.index; };
    // Files already in order, the usual gain here, cost one pass and no moves.
    if (std::is_sorted(rows.begin(), rows.end(), before)) return;
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts positions instead of rows. Being stable, it leaves rows of equal index in reading
    // order, so the duplicate check names the later one as the fault.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rows[a].index < rows[b].index; });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (size_t i : order) sorted.push_back(std::move(rows[i]));
    rows.swap(sorted);
}

// Every kind's rows of one folder's files (named prefix + kind + ".txt" in reports), in index
// order, each kind's indices and names unique.
Kinds ParseSource(const std::map<std::string, std::string>& texts, const std::string& prefix, Errors& e) {
    Kinds kinds;
    for (const char* kind : kKinds) {
        // This makes an entry for each kind even when its text is absent, so an absent file simply
        // means no rows.
        std::vector<Row>& rows = kinds[kind];
        auto it = texts.find(kind);
        if (it != texts.end()) ParseFile(kind, prefix + kind + ".txt", it->second, &rows, e);
        // The layouts' cells are placed instances beside the listed ones, in the same index space.
        auto layouts = texts.find("layouts");
        if (std::string(kind) == "instances" && layouts != texts.end()) {
            std::string faults;
            // Its faults already come as finished lines, so they are joined to the text directly
            // and not through add.
            ParseLayouts(prefix + "layouts.txt", layouts->second, &rows, &faults);
            e.text += faults;
        }
        SortByIndex(rows);
        // Filled after the sort, because these pointers lead into the rows and sorting would put
        // other rows behind them.
        std::map<int32_t, const Row*> indices;
        std::map<std::string, const Row*> names;
        for (const Row& r : rows) {
            // The failed emplace leaves the earlier row in the map, which is how the message can
            // name it.
            if (!indices.emplace(r.index, &r).second)
                e.add(r, std::string(kind) + " index " + std::to_string(r.index) + " is also " + indices[r.index]->name);
            if (!names.emplace(r.name, &r).second) e.add(r, "name " + r.name + " is used twice");
        }
    }
    return kinds;
}

// The overlay's rows join the game's. A row at an index the game's kind has replaces that row and
// keeps its name (an object its parent and events too: what is tested of a real object is its own
// code); a replaced room leaves the game's instances placed in it behind. Any other row is added,
// under a name the game's kind does not use.
void AddOverlay(Kinds& game, Kinds& overlay, Errors& e) {
    // Filled while the rooms are handled and read when the instances' turn comes, so kKinds must
    // list rooms before instances.
    std::set<std::string> replacedRooms;
    for (const char* kind : kKinds) {
        std::vector<Row>& rows = game[kind];
        if (std::string(kind) == "instances")
            std::erase_if(rows, [&](const Row& r) { return replacedRooms.count(r.get("room")) != 0; });
        // Built after the instances of replaced rooms are gone, so an overlay instance may use one
        // of their indices or names and counts as added.
        std::map<int32_t, Row*> byIndex;
        std::map<std::string, const Row*> byName;
        for (Row& r : rows) {
            byIndex[r.index] = &r;
            byName[r.name] = &r;
        }
        // New rows wait here until the loop is over: adding them to rows at once could move its
        // storage and leave both maps pointing nowhere.
        std::vector<Row> added;
        for (Row& r : overlay[kind]) {
            auto same = byIndex.find(r.index);
            if (same == byIndex.end()) {
                auto clash = byName.find(r.name);
                if (clash != byName.end())
                    e.add(r, "name " + r.name + " is also " + kind + " index " + std::to_string(clash->second->index) + " of the game");
                added.push_back(std::move(r));
                continue;
            }
            Row& replaced = *same->second;
            // The text is put together before the row is overwritten, while the old name can still
            // be read.
            const std::string what = std::string(kind) + " index " + std::to_string(r.index) + " (" + replaced.name + ")";
            // A replaced object stays in the game's family (its pending events are counted there).
            if (std::string(kind) == "objects" && !r.has("family") && replaced.has("family"))
                r.props["family"] = replaced.get("family");
            // A changed name or parent is only reported; the row is replaced all the same. That is
            // enough, since any report makes the whole parse fail.
            if (replaced.name != r.name) e.add(r, "replaces " + what + " under another name");
            else if (std::string(kind) == "objects" &&
                     (replaced.get("parent", "-") != r.get("parent", "-") || replaced.get("events") != r.get("events")))
                e.add(r, "replaces " + what + " with another parent or other events");
            // The old name is noted, as that is what the game's instances give in room=. The
            // overlay's own instances of that room join later and are kept.
            if (std::string(kind) == "rooms") replacedRooms.insert(replaced.name);
            replaced = std::move(r);
        }
        for (Row& r : added) rows.push_back(std::move(r));
        SortByIndex(rows);
    }
}

// Every event word with its subevent, the object names of collisions resolved.
void CheckEvents(const Table& t, Errors& e) {
    for (const Row& o : t.rows("objects")) {
        // Compares what the words mean, not how they are spelled: a collision given once by name
        // and once by that object's index is the same pair and is reported.
        std::set<std::pair<int32_t, int32_t>> seen;
        for (std::string_view part : Parts(o.get("events"), ',')) {
            const std::string word(part);
            EventRef ev;
            if (!ParseEvent(t, o.name, word, &ev)) e.add(o, "'" + word + "' is not an event");
            else if (!seen.emplace(ev.type, ev.subevent).second) e.add(o, "event '" + word + "' listed twice");
        }
    }
}

// The parent chain of every object ends.
void CheckParents(const Table& t, Errors& e) {
    const std::vector<Row>& objects = t.rows("objects");
    // A parent's row as a search of the rows finds it: the first of its name, then the first at
    // that row's index.
    std::map<std::string_view, int32_t> indexOf;
    // Going by index in a second map keeps each step of a climb to two lookups, where a search of
    // all rows would be repeated for each ancestor.
    std::map<int32_t, const Row*> rowAt;
    for (const Row& r : objects) {
        indexOf.emplace(r.name, r.index);
        rowAt.emplace(r.index, &r);
    }
    for (const Row& o : objects) {
        const Row* at = &o;
        for (size_t steps = 0; at && at->has("parent") && at->get("parent") != "-"; ++steps) {
            // Without a loop a chain has fewer steps than there are objects, so more than that
            // many prove that it came back to a row. An object that merely descends from a loop is
            // reported too.
            if (steps > objects.size()) {
                e.add(o, "the parent chain loops");
                break;
            }
            auto parent = indexOf.find(at->get("parent"));
            // An unknown parent becomes -1, an index ParseInt never lets a row have, so the climb
            // ends there. The missing name itself is reported by the reference check in Parse.
            auto row = rowAt.find(parent == indexOf.end() ? -1 : parent->second);
            at = row == rowAt.end() ? nullptr : row->second;
        }
    }
}

// A name the table gives a cited number until its name is known (obj_1313) is no name yet.
bool IsPlaceholderName(const std::string& name) {
    // The length test keeps a bare "obj_" from counting, since all_of is true for no characters.
    return name.size() > 4 && name.compare(0, 4, "obj_") == 0 &&
           std::all_of(name.begin() + 4, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The object order: names compared without letter case, "_" below every other character and below
// the end of a name, so an extension by "_" comes before its prefix and one by any other character
// after it (obj_player_warp, obj_player, obj_playerblock). The step events run in index order, and
// objects made in pairs rely on it (the bolt lift's top holds the player where the lift put him),
// so the indices of a prefix pair follow it. The pairs the order list names wait for their
// indices; a listed pair in order or no longer in the table is a fault of the list.
bool ExtensionComesFirst(const std::string& prefix, const std::string& extension) {
    // The extension must begin with the prefix; the character looked at is the first one beyond
    // it. For obj_player it is "_" in obj_player_warp and "b" in obj_playerblock.
    return extension[prefix.size()] == '_';
}
std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
// Finds each pair of names where one begins with the other, compares the order of their indices,
// and strikes the pair from the waiting list. What is left on the list at the end matched no pair.
void CheckObjectOrder(const Table& t, const std::string& waiting, Errors& e) {
    std::set<std::pair<std::string, std::string>> listed;
    std::istringstream in(waiting);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string_view> words = Words(line);
        auto comment = std::find_if(words.begin(), words.end(), [](std::string_view w) { return w.starts_with('#'); });
        words.erase(comment, words.end());
        // The first word of a line is the shorter name and each further word an extension of it,
        // so "obj_a obj_a_b obj_ac" lists two pairs. Names must be spelled as in the table, since
        // only the comparison of prefixes ignores case.
        for (size_t w = 1; w < words.size(); ++w) listed.emplace(words[0], words[w]);
    }
    std::vector<std::pair<std::string, const Row*>> byName;  // lower-case names
    for (const Row& r : t.rows("objects"))
        if (!IsPlaceholderName(r.name)) byName.emplace_back(Lower(r.name), &r);
    // Sorting brings the extensions of a name together right behind it, so the inner loop can stop
    // at the first name that does not begin with it.
    std::sort(byName.begin(), byName.end());
    // The names a name is a prefix of follow it in plain name order.
    for (size_t i = 0; i < byName.size(); ++i) {
        const auto& [shortName, shorter] = byName[i];
        for (size_t j = i + 1; j < byName.size() && byName[j].first.starts_with(shortName); ++j) {
            const Row& longer = *byName[j].second;
            const bool first = ExtensionComesFirst(shortName, byName[j].first);
            const bool inOrder = first ? longer.index < shorter->index : shorter->index < longer.index;
            // Erased whether or not the pair is in order, so that a listed pair that was found is
            // not reported again as unknown below.
            const bool waits = listed.erase({shorter->name, longer.name}) != 0;
            if (!inOrder && !waits)
                e.add(longer, "object " + longer.name + " (" + std::to_string(longer.index) + ") comes " +
                                  (first ? "after " : "before ") + shorter->name + " (" + std::to_string(shorter->index) +
                                  "): an extension by _ comes before its prefix, any other after it");
            else if (inOrder && waits)
                e.add(longer, "objects " + shorter->name + " and " + longer.name + " are in order: the order list need not name them");
        }
    }
    for (const auto& [shorter, longer] : listed)
        e.add(Row{"object_order.txt", 0, 0, shorter, {}}, "the order list names " + shorter + " and " + longer + ", not a prefix pair of the table");
}

}  // namespace

// Reads "X,Y[,SPEED];...", with 100 as the speed where none is given: "0,0;50,20,30" gives (0, 0)
// at 100 and (50, 20) at 30.
bool ParsePathPoints(const std::string& text, std::vector<PathPoint>* out) {
    out->clear();
    std::stringstream in(text);
    std::string point;
    while (std::getline(in, point, ';')) {
        std::stringstream fields(point);
        std::string field;
        std::vector<double> v;
        double d = 0;
        while (std::getline(fields, field, ',')) {
            if (!ParseNumber(field, -1e6, 1e6, &d)) return false;
            v.push_back(d);
        }
        // An empty point between two semicolons has no fields and is refused here; a semicolon
        // after the last point makes no further point.
        if (v.size() != 2 && v.size() != 3) return false;
        out->push_back({float(v[0]), float(v[1]), v.size() == 3 ? float(v[2]) : 100.0f});
    }
    // The upper limit is tested after reading, so out may hold more than 1000 points when the
    // result is false.
    return !out->empty() && out->size() <= 1000;
}

// Reads "NAME:KIND[:DEPTH],...". On false, out may hold the layers before the bad one, so the
// result must be looked at where that matters.
bool ParseLayers(const std::string& text, std::vector<LayerRef>* out) {
    out->clear();
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        std::stringstream fields(item);
        std::string name, kind, depth;
        std::getline(fields, name, ':');
        std::getline(fields, kind, ':');
        // The depth by default goes by the place in the list, 100 for the first layer, 200 for the
        // second, and holds when no depth is given. Giving one layer a depth does not shift the
        // others.
        LayerRef l{name, kind, 100 * int32_t(out->size() + 1)};
        if (std::getline(fields, depth, ':') && !ParseInt(depth, -1000000000, 1000000000, &l.depth)) return false;
        // After the depth nothing may follow: in "a:assets:5:x" reading stops at the third colon,
        // x is still there, and the item is refused.
        if (!fields.eof() && fields.peek() != EOF) return false;
        // "Instances" may not be listed. CheckRoomCode accordingly accepts that name in a room's
        // code without looking for it among the layers.
        if (!IsName(name) || name == "Instances" || (kind != "background" && kind != "assets" && kind != "effect" && kind != "instances"))
            return false;
        for (const LayerRef& other : *out)
            if (other.name == name) return false;
        out->push_back(l);
    }
    return !out->empty();
}

// Reads "LAYER:EFFECT[:NAME=VALUE;...],...". Commas part the items and semicolons the parameters,
// so a value can hold neither. A layer takes one effect; a second one for it is refused.
bool ParseLayerEffects(const std::string& text, std::vector<LayerEffectRef>* out) {
    out->clear();
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        LayerEffectRef fx;
        const size_t first = item.find(':');
        if (first == std::string::npos) return false;
        const size_t second = item.find(':', first + 1);
        fx.layer = item.substr(0, first);
        fx.effect = item.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (!IsName(fx.layer) || !IsName(fx.effect)) return false;
        for (const LayerEffectRef& other : *out)
            if (other.layer == fx.layer) return false;
        if (second != std::string::npos) {
            std::stringstream params(item.substr(second + 1));
            std::string param;
            while (std::getline(params, param, ';')) {
                const size_t eq = param.find('=');
                // An empty value is refused here, which is why the tests below may look at its
                // first character.
                if (eq == std::string::npos || eq + 1 >= param.size()) return false;
                // Starts as kind 0, a plain number; the first character of the value turns it into
                // 1 for a colour or 2 for a sprite.
                LayerEffectRef::Param p{0, param.substr(0, eq), param.substr(eq + 1)};
                if (!IsName(p.name)) return false;
                char* end = nullptr;
                if (p.value[0] == '#') {
                    p.kind = 1;
                    // Nine characters are the "#" and eight hexadecimal digits. The value is
                    // stored as text with its "#"; the conversion serves only to see that all of
                    // it is read.
                    if (p.value.size() != 9 || (std::strtoul(p.value.c_str() + 1, &end, 16), *end != '\0')) return false;
                } else if (p.value[0] == '@') {
                    p.kind = 2;
                    // The stored value is the bare sprite name. A lone "@" becomes empty, which
                    // IsName refuses.
                    p.value.erase(0, 1);
                    if (!IsName(p.value)) return false;
                } else if (std::strtod(p.value.c_str(), &end), *end != '\0') {
                    return false;
                }
                fx.params.push_back(std::move(p));
            }
        }
        out->push_back(std::move(fx));
    }
    return !out->empty();
}

// Reads "STEP:FUNCTION,...", such as "0:scr_a,30:scr_b". Steps must rise strictly, so two
// functions cannot share a step. Whether a function is declared is checked in Parse, once the
// scripts are known.
bool ParseSequenceMoments(const std::string& text, std::vector<SequenceMoment>* out) {
    out->clear();
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        const size_t colon = item.find(':');
        SequenceMoment m;
        if (colon == std::string::npos || !ParseInt(item.substr(0, colon), 0, 1000000, &m.step) ||
            (!out->empty() && m.step <= out->back().step))
            return false;
        m.function = item.substr(colon + 1);
        if (!IsName(m.function)) return false;
        out->push_back(m);
    }
    return !out->empty();
}

// The same strict order as for sequences, without functions: "0,10,10" is refused. An empty text
// is refused too, so a row with no moments has to leave the key out.
bool ParseMoments(const std::string& text, std::vector<int32_t>* out) {
    out->clear();
    std::stringstream in(text);
    std::string part;
    int32_t step = 0;
    while (std::getline(in, part, ',')) {
        if (!ParseInt(part, 0, 1000000, &step) || (!out->empty() && step <= out->back())) return false;
        out->push_back(step);
    }
    return !out->empty();
}

// The reference stays good as long as the row's value does; for an absent key it is a shared empty
// text.
const std::string& Row::get(std::string_view key) const {
    static const std::string kNone;
    auto it = props.find(key);
    return it == props.end() ? kNone : it->second;
}
// Returns a copy, because the fallback is often a temporary made for the call. A key that is there
// but empty gives the empty text, not the fallback.
std::string Row::get(std::string_view key, const std::string& fallback) const {
    auto it = props.find(key);
    return it == props.end() ? fallback : it->second;
}

// An unknown kind reads as no rows, and the lookup does not add it to the table.
const std::vector<Row>& Table::rows(const std::string& kind) const {
    static const std::vector<Row> kNone;
    auto it = kinds.find(kind);
    return it == kinds.end() ? kNone : it->second;
}

// Walks the rows in order and gives the index of the first with that name, or -1, which callers
// test as below zero. The result is the row's own index, not its place in the vector.
int32_t Table::find(const std::string& kind, const std::string& name) const {
    for (const Row& r : rows(kind))
        if (r.name == name) return r.index;
    return -1;
}

// Turns a word such as Step_0 or Collision_obj_wall into its type, subevent and function name. On
// false, *out may already hold the type, so it must not be used.
bool ParseEvent(const Table& table, const std::string& object, const std::string& text, EventRef* out) {
    // Splits at the first underscore, because event words have none while the names of objects
    // may: Collision_obj_wall gives "Collision" and "obj_wall".
    const size_t underscore = text.find('_');
    if (underscore == std::string::npos) return false;
    const std::string word = text.substr(0, underscore), sub = text.substr(underscore + 1);
    for (const EventWord& w : kEventWords) {
        if (word != w.word) continue;
        out->type = w.type;
        if (!ParseInt(sub, 0, 0x7FFFFFFF, &out->subevent)) {
            // A collision names the other object.
            if (w.type != 4 || (out->subevent = table.find("objects", sub)) < 0) return false;
        }
        // The function name uses the resolved number: if obj_wall has index 12, Collision_obj_wall
        // on obj_a gives txl_Object_obj_a_Collision_12, the same as Collision_12 would.
        out->function = "txl_Object_" + object + "_" + word + "_" + std::to_string(out->subevent);
        return true;
    }
    return false;
}

// Words that are not events are left out without a report. CheckEvents has named them before, so
// for a table that passed the list is complete.
std::vector<EventRef> ObjectEvents(const Table& table, const Row& object) {
    std::vector<EventRef> events;
    EventRef ev;
    for (std::string_view word : Parts(object.get("events"), ','))
        if (ParseEvent(table, object.name, std::string(word), &ev)) events.push_back(ev);
    return events;
}

namespace {

// Whether the room's `layers=` names an instances layer of that name.
bool HasInstanceLayer(const Table& table, const std::string& room, const std::string& name) {
    // A room the table lacks gives -1, which matches no row, so the answer is false.
    const int32_t index = table.find("rooms", room);
    for (const Row& r : table.rows("rooms")) {
        if (r.index != index) continue;
        std::vector<LayerRef> layers;
        if (!ParseLayers(r.get("layers"), &layers)) return false;
        for (const LayerRef& l : layers)
            if (l.name == name && l.kind == "instances") return true;
    }
    return false;
}

// Fills the table and then checks it as a whole. The table is left filled when the result is
// false, and error may be null.
bool Parse(const std::map<std::string, std::string>& texts, const std::map<std::string, std::string>& overlay,
           const std::string& overlayPrefix, Table* table, std::string* error) {
    Errors e;
    // Sorting and the overlay come first: the checks below search the finished rows, so an overlay
    // row may refer to the game's rows and the other way round.
    table->kinds = ParseSource(texts, "", e);
    if (!overlay.empty()) {
        Kinds added = ParseSource(overlay, overlayPrefix, e);
        AddOverlay(table->kinds, added, e);
    }
    for (const auto& [where, kind] : kRefs)
        for (const Row& r : table->rows(where.first))
            if (r.has(where.second) && r.get(where.second) != "-" && table->find(kind, r.get(where.second)) < 0)
                e.add(r, where.second + " " + r.get(where.second) + " is not in " + kind + ".txt");
    for (const Row& r : table->rows("sounds"))
        if (r.has("voice")) {
            // Voices, songs and tunes are compared with the lists the sound code gives, so a new
            // one becomes valid here without a change.
            const std::vector<std::string>& voices = SoundVoiceNames();
            if (std::find(voices.begin(), voices.end(), r.get("voice")) == voices.end()) e.add(r, "voice " + r.get("voice") + " is not a voice");
        }
    // A tracker module is one of the songs, and only a module is.
    for (const Row& r : table->rows("sounds")) {
        // A row without music= gives an empty name. A module without song= is caught by the
        // search, which then looks for an empty song name.
        const bool module = IsTrackerModuleName(r.get("music"));
        const std::vector<std::string>& songs = TrackerSongNames();
        if (module && std::find(songs.begin(), songs.end(), r.get("song")) == songs.end())
            e.add(r, "a tracker module's song= is not one of the songs (tools/gamedata/TrackerSongs.cpp)");
        if (!module && r.has("song")) e.add(r, "song= is a tracker module's (music=NAME.mod, .xm or .it)");
        if (module && r.has("tune")) e.add(r, "a tracker module has a song=, not a tune=");
    }
    for (const Row& r : table->rows("sounds"))
        if (r.has("tune")) {
            const std::vector<std::string>& tunes = TuneNames();
            if (std::find(tunes.begin(), tunes.end(), r.get("tune")) == tunes.end()) e.add(r, "tune " + r.get("tune") + " is not a theme");
            if (!r.has("music")) e.add(r, "a tune is a music row's (music=)");
            std::vector<int32_t> loop;
            // Once a part fails, whole stays false and the rest is not parsed, but each part is
            // still counted, so the test of the size sees them all.
            bool whole = true;
            for (std::string_view part : Parts(r.get("loop"), ',')) {
                int32_t v = 0;
                whole = whole && ParseInt(part, 0, 1000000000, &v);
                loop.push_back(v);
            }
            // With length=2 the start must lie below 2 * 44100 = 88200, and the end, if given,
            // after the start. A loop without length= always fails, since the length then counts
            // as 0.
            if (r.has("loop") && (!whole || loop.empty() || loop.size() > 2 ||
                                  loop[0] < 0 || loop[0] >= std::atof(r.get("length", "0").c_str()) * 44100 ||
                                  (loop.size() == 2 && loop[1] <= loop[0])))
                e.add(r, "loop= is START[,END], the loop's start (inside the track) and end in 44.1 kHz samples");
        }
    // A room's backdrops: background layers of its own, each a sprite of the table.
    for (const Row& r : table->rows("rooms")) {
        if (!r.has("backs")) continue;
        std::vector<LayerRef> layers;
        // The result is not needed: a bad layers= was reported by CheckRow. Layers read before the
        // fault still count in the search below.
        ParseLayers(r.get("layers"), &layers);
        std::vector<RoomBackdrop> backs;
        if (!ParseBackdrops(r.get("backs"), &backs)) {
            e.add(r, "backs= is LAYER:SPRITE[:stretch],...");
            continue;
        }
        for (const RoomBackdrop& b : backs) {
            if (std::none_of(layers.begin(), layers.end(), [&](const LayerRef& l) { return l.name == b.layer && l.kind == "background"; }))
                e.add(r, "backs= names " + b.layer + ", not a background layer of layers=");
            if (table->find("sprites", b.sprite) < 0) e.add(r, "backs= sprite " + b.sprite + " is not in sprites.txt");
        }
    }
    for (const Row& r : table->rows("instances")) {
        // Both keys are asked for here and not in CheckRow, which tests only keys that are present
        // and leaves a row without any at once.
        if (!r.has("room") || !r.has("object")) e.add(r, "an instance needs room= and object=");
        if (r.has("layer") && !HasInstanceLayer(*table, r.get("room"), r.get("layer")))
            e.add(r, "layer " + r.get("layer") + " is not an instances layer of room " + r.get("room"));
    }
    // A sequence's moment calls a script function: one a script asset declares.
    std::set<std::string> functions;
    for (const Row& r : table->rows("scripts"))
        if (DeclaresFunction(r)) functions.insert(r.get("function", r.name));
    for (const Row& r : table->rows("sequences")) {
        std::vector<SequenceMoment> calls;
        if (ParseSequenceMoments(r.get("moments"), &calls))
            for (const SequenceMoment& m : calls)
                if (!functions.count(m.function)) e.add(r, "moment function " + m.function + " is not declared in scripts.txt");
    }
    CheckEvents(*table, e);
    CheckParents(*table, e);
    auto order = texts.find("object_order");
    auto overlayOrder = overlay.find("object_order");
    // The line break between the two texts keeps the last line of the first from running into the
    // first line of the second. Both lists apply to the joined table, so an overlay can let its
    // own pairs wait.
    CheckObjectOrder(*table, (order == texts.end() ? "" : order->second) + "\n" +
                                 (overlayOrder == overlay.end() ? "" : overlayOrder->second), e);
    if (error) *error = e.text;
    // The result rests on the gathered text alone, so it is right even when the caller passes no
    // error.
    return e.text.empty();
}

// Reads one file for each kind, and the two extra texts that are no kinds. The map's keys are the
// bare names, which ParseSource and Parse look for.
std::map<std::string, std::string> ReadTexts(const std::string& dir) {
    std::map<std::string, std::string> texts;
    std::vector<std::string> files(std::begin(kKinds), std::end(kKinds));
    files.push_back("layouts");
    files.push_back("object_order");
    for (const std::string& kind : files) {
        std::ifstream f(dir + "/" + kind + ".txt", std::ios::binary);
        // A file that cannot be opened is skipped, which later reads as a kind without rows and
        // not as a fault.
        if (!f) continue;
        std::ostringstream s;
        s << f.rdbuf();
        texts[kind] = s.str();
    }
    return texts;
}

}  // namespace

bool ParseTable(const std::map<std::string, std::string>& texts, Table* table, std::string* error) {
    return Parse(texts, {}, {}, table, error);
}

// The overlay's faults are reported under "overlay/", since texts given directly have no folder to
// name.
bool ParseTable(const std::map<std::string, std::string>& texts, const std::map<std::string, std::string>& overlay,
                Table* table, std::string* error) {
    return Parse(texts, overlay, "overlay/", table, error);
}

// Checks lines of "KIND NUMBER NAME CITER" against the table and against each other. A "-" stands
// for a number or a name the citer does not give, but not for both.
bool CheckCitations(const Table& table, const std::string& citations, std::string* error) {
    std::string faults;
    std::map<std::pair<std::string, int32_t>, std::string> nameOf;   // (kind, number) -> cited name
    std::map<std::pair<std::string, std::string>, int32_t> numberOf;  // (kind, name) -> cited number
    std::istringstream in(citations);
    std::string line;
    for (int32_t number = 1; std::getline(in, line); ++number) {
        const std::string where = "citations.txt:" + std::to_string(number) + ": ";
        std::istringstream words(line);
        std::string kind, index, name, citer;
        if (!(words >> kind) || kind[0] == '#') continue;
        int32_t n = 0;
        // Kinds are cited in the singular, so "object" becomes "objects" and must then be one of
        // the known kinds.
        const bool read = bool(words >> index >> name >> citer) && kKeys.count(kind + "s");
        const bool named = read && index == "-";  // a name cited without a number
        // The range is wider than a row's index may be, so a citation of 70000 is reported as not
        // in the table and not as unreadable.
        if (!read || (named ? name == "-" : !ParseInt(index, 0, 999999, &n))) {
            faults += where + "not a citation\n";
            continue;
        }
        const std::string table_kind = kind + "s";
        if (named) {
            if (table.find(table_kind, name) < 0)
                faults += where + kind + " " + name + " (cited by " + citer + ") is not in " + table_kind + ".txt\n";
            continue;
        }
        auto row = std::find_if(table.rows(table_kind).begin(), table.rows(table_kind).end(),
                                [&](const Row& r) { return r.index == n; });
        if (row == table.rows(table_kind).end()) {
            faults += where + kind + " " + index + " (cited by " + citer + ") is not in " + table_kind + ".txt\n";
            continue;
        }
        if (name == "-") continue;
        if (row->name != name) faults += where + kind + " " + index + " is " + name + " but the table names it " + row->name + "\n";
        // emplace keeps the first name cited for a number, and later ones are compared with that
        // one. The map below does the same from name to number, which finds one name cited under
        // two numbers.
        auto [byNumber, newNumber] = nameOf.emplace(std::make_pair(kind, n), name);
        if (!newNumber && byNumber->second != name)
            faults += where + kind + " " + index + " is cited as both " + byNumber->second + " and " + name + "\n";
        auto [byName, newName] = numberOf.emplace(std::make_pair(kind, name), n);
        if (!newName && byName->second != n)
            faults += where + name + " is cited as both " + kind + " " + std::to_string(byName->second) + " and " + index + "\n";
    }
    if (error) *error = faults;
    return faults.empty();
}

// Checks lines of "NAME FAMILY PARENT EVENTS [KEY=VALUE,...]". Only what a line states is
// compared: a "-" for parent or events skips that check, and events the row has beyond the listed
// ones are no fault.
bool CheckObjectList(const Table& table, const std::string& list, std::string* error) {
    std::string faults;
    std::map<std::string, const Row*> rows;
    for (const Row& r : table.rows("objects")) rows[r.name] = &r;
    std::istringstream in(list);
    std::string line;
    for (int32_t number = 1; std::getline(in, line); ++number) {
        const std::string where = "game_objects.txt:" + std::to_string(number) + ": ";
        std::istringstream words(line);
        std::string name, family, parent, events, stated, more;
        if (!(words >> name) || name[0] == '#') continue;
        words >> family >> parent >> events;
        std::vector<std::pair<std::string, std::string>> props;  // key=value,... the texts state
        // The stream has failed if one of the first four words is missing, so this must be asked
        // before the optional fifth is tried, which may fail without harm.
        bool good = bool(words) && IsName(name);
        if (good && (words >> stated)) {
            std::istringstream list(stated);
            for (std::string kv; std::getline(list, kv, ',');) {
                const size_t eq = kv.find('=');
                good = good && eq != std::string::npos && eq > 0 && eq + 1 < kv.size();
                if (good) props.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
            }
        }
        // A sixth word is a fault. Without a fifth the stream has already failed, so nothing more
        // is read here.
        if (!good || (words >> more)) {
            faults += where + "not an object line\n";
            continue;
        }
        auto row = rows.find(name);
        if (row == rows.end()) {
            faults += where + name + " is not in objects.txt\n";
            continue;
        }
        if (parent != "-" && row->second->get("parent", "-") != parent)
            faults += where + name + " has parent " + row->second->get("parent", "-") + ", the texts " + parent + "\n";
        // A stated visibility or persistence the row contradicts (a sprite is listed by index).
        for (const auto& [key, value] : props)
            if (key != "sprite" && row->second->has(key) && row->second->get(key) != value)
                faults += where + name + " gives " + key + "=" + row->second->get(key) + ", the texts " + value + "\n";
        if (events == "-") continue;
        // Events are compared as written, so a collision must be spelled the same way, by name or
        // by index, in both places.
        std::set<std::string> have;
        std::istringstream listed(row->second->get("events"));
        for (std::string e; std::getline(listed, e, ',');) have.insert(e);
        std::istringstream wanted(events);
        for (std::string e; std::getline(wanted, e, ',');)
            if (!have.count(e)) faults += where + name + " does not list its event " + e + "\n";
    }
    if (error) *error = faults;
    return faults.empty();
}

// Checks lines of "ROOM ENTRY KIND FUNCTION RECEIVER": a room's own code against its row, the
// layer names its code uses against layers=, and the code of instances against those placed in the
// room.
bool CheckRoomCode(const Table& table, const std::string& list, std::string* error) {
    std::string faults;
    std::set<std::pair<std::string, std::string>> placed;  // (room, function) of the instances' code
    for (const Row& r : table.rows("instances"))
        for (const char* code : {"creation", "precreation"})
            if (r.has(code)) placed.emplace(r.get("room"), r.get(code));
    std::istringstream in(list);
    std::string line;
    for (int32_t number = 1; std::getline(in, line); ++number) {
        const std::string where = "room_code.txt:" + std::to_string(number) + ": ";
        std::istringstream words(line);
        std::string room, entry, kind, function, receiver, more;
        if (!(words >> room) || room[0] == '#') continue;
        // The entry must be "-" for the kinds room and layers and something else for the instance
        // kinds. For layers the fourth word is a list of names with commas, so it is not tested as
        // one name.
        if (!(words >> entry >> kind >> function >> receiver) || (words >> more) || !IsName(room) ||
            (kind != "room" && kind != "layers" && kind != "creation" && kind != "precreation") ||
            (kind != "layers" && !IsName(function)) || ((kind == "room" || kind == "layers") != (entry == "-"))) {
            faults += where + "not a room code line\n";
            continue;
        }
        const int32_t at = table.find("rooms", room);
        if (at < 0) {
            faults += where + room + " is not in rooms.txt\n";
        } else if (kind == "room" || kind == "layers") {
            // find has just given this index, so the search ends at a row and the result may be
            // read.
            const Row& row = *std::find_if(table.rows("rooms").begin(), table.rows("rooms").end(),
                                           [&](const Row& r) { return r.index == at; });
            std::vector<LayerRef> layers;
            ParseLayers(row.get("layers"), &layers);
            std::istringstream names(function);  // for layers: the names its code looks up
            for (std::string name; kind == "layers" && std::getline(names, name, ',');)
                if (name != "Instances" && std::none_of(layers.begin(), layers.end(), [&](const LayerRef& l) { return l.name == name; }))
                    faults += where + room + " has no layer " + name + "\n";
            if (kind == "room" && row.get("creation") != function)
                faults += where + room + " does not give its creation code " + function + "\n";
        } else if (!placed.count({room, function})) {
            // Reached when no instance placed in that room gives the function; the set was filled
            // from all instances beforehand, so each line costs one lookup.
            faults += where + "no instance of " + room + " holds its " + kind + " code " + function + "\n";
        }
    }
    if (error) *error = faults;
    return faults.empty();
}

bool ReadTable(const std::string& dir, Table* table, std::string* error) { return ReadTable(dir, {}, table, error); }

bool ReadTable(const std::string& dir, const std::string& overlay, Table* table, std::string* error) {
    // An overlay that was asked for must exist. Without this test a mistyped folder would give no
    // texts, and the game's table alone would pass as if the overlay were in it.
    if (!overlay.empty() && !std::filesystem::is_directory(overlay)) {
        if (error) *error = overlay + ": the overlay folder is not there\n";
        return false;
    }
    // The folder goes before the file names in the overlay's faults. Without an overlay its map is
    // empty and Parse never uses the prefix.
    return Parse(ReadTexts(dir), overlay.empty() ? std::map<std::string, std::string>{} : ReadTexts(overlay), overlay + "/",
                 table, error);
}

}  // namespace gamedata
