// Layout stage 3: Unicode Devanagari rewritten into the character codes of Krutidev fonts, where
// a vowel sign can stand before its consonant and a conjunct is one character. Quotes and nukta
// letters first, then the short i sign, the reph, the conversion table (longest match first) and
// at last every row's metrics from its font again, since the codes have changed.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Layout.h"
#include "Richtext_Parser.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <algorithm>
#include <cstdint>

using rt::Instance;

namespace {

using rt::Cell;
using rt::Put;

// A Krutidev character's code in the rows: the font files its glyphs this far up.
constexpr int64_t kOffset = 0xFFFF;
// Rows past the text hold this, so the look-aheads find no letter there.
constexpr int64_t kGuard = 0xFFFF;
constexpr int kGuardRows = 4;
constexpr int64_t kNukta = 0x093C, kShortI = 0x093F, kVirama = 0x094D, kRa = 0x0930;
constexpr int64_t kReph = 90, kShortISign = 102;
constexpr int kLastColumn = rt::GLYPH_COLUMNS - 1;
constexpr int kFontFirstColumn = 1, kFontLastColumn = 18;

int64_t NuktaBase(int64_t code) {
    switch (code) {
        case 0x0929: return 0x0928;
        case 0x0931: return 0x0930;
        case 0x0958: return 0x0915;
        case 0x0959: return 0x0916;
        case 0x095A: return 0x0917;
        case 0x095B: return 0x091C;
        case 0x095C: return 0x0921;
        case 0x095D: return 0x0922;
        case 0x095E: return 0x092B;
        case 0x095F: return 0x092F;
        default: return 0;
    }
}

// Keys pack codes 16 bits apart; shifts wrap like the runtime's 64-bit integers.
int64_t Shl(int64_t x, int bits) { return static_cast<int64_t>(static_cast<uint64_t>(x) << bits); }

struct Stage {
    Value glyphs, temp2, words, vbuffPos;
    int n = 0;

    int64_t Code(int row) const { return Cell(glyphs, row, rt::GLYPH_UNICODE).Int64(); }
    void SetCode(int row, int64_t code) const { Put(glyphs, row, rt::GLYPH_UNICODE, double(code)); }
    Value Controls(int row) const { return Cell(glyphs, row, rt::GLYPH_CONTROL_COUNT); }
    void SetControls(int row, const Value& count) const { Put(glyphs, row, rt::GLYPH_CONTROL_COUNT, count); }

    // The grids sized to the text keep room for the rows this stage adds.
    void Room(int rows) const {
        for (const Value* grid : {&glyphs, &temp2, &words, &vbuffPos}) rt::Widen(*grid, rows);
    }
    void ToScratch(int first, int last) const {
        bi::ds_grid_set_grid_region({temp2, glyphs, first, 0, last, kLastColumn, first, 0});
    }
    void FromScratch(int first, int last, int to) const {
        bi::ds_grid_set_grid_region({glyphs, temp2, first, 0, last, kLastColumn, to, 0});
    }
    // Rows first..last moved to start at `to`; the rows left behind keep what they held.
    void Move(int first, int last, int to) const {
        if (first > last) return;
        Room(std::max(last, to + last - first) + 1);
        ToScratch(first, last);
        FromScratch(first, last, to);
    }
};

void QuotesAndNuktas(Stage& s) {
    bool single = false, dbl = false;
    const int count = s.n;
    int i = 0;
    for (int step = 0; step < count; ++step, ++i) {
        const int64_t code = s.Code(i);
        if (code == '\'') {
            single = !single;
            s.SetCode(i, kOffset + (single ? 94 : 42));
        } else if (code == '"') {
            dbl = !dbl;
            s.SetCode(i, kOffset + (dbl ? 223 : 222));
        } else if (const int64_t base = NuktaBase(code)) {
            s.SetCode(i, base);
            s.Move(i + 1, s.n + kGuardRows - 1, i + 2);
            ++i;
            ++s.n;
            s.SetCode(i, kNukta);
            s.SetControls(i, s.Controls(i - 1));
        }
    }
}

// The short i sign is written before its consonant (and the consonant's nukta or half forms).
void ShortI(Stage& s) {
    for (int i = 1; i < s.n; ++i) {
        if (s.Code(i) != kShortI) continue;
        int j = i - 1;
        while (j >= 0) {
            const int64_t code = s.Code(j);
            if (code == kVirama) j -= 2;
            else if (code == kNukta) j -= 1;
            else break;
        }
        // A virama or nukta at the text's start: the sign goes to row 0, never before it.
        j = std::max(j, 0);
        s.Move(j, i - 1, j + 1);
        s.SetCode(j, kOffset + kShortISign);
        s.SetControls(j, s.Controls(j + 1));
    }
}

// RA with virama is written after the consonant it stands on and that consonant's signs.
void Reph(Stage& s, const Value& matras) {
    for (int i = 0; i < s.n; ++i) {
        if (s.Code(i) != kRa || s.Code(i + 1) != kVirama) continue;
        int last = i + 2;
        while (last + 1 < s.n + kGuardRows && bi::ds_map_exists({matras, double(s.Code(last + 1))}).Truthy()) ++last;
        const int signs = last - i - 1;
        const int end = s.n + kGuardRows - 1;
        s.ToScratch(i + 2, end);
        s.FromScratch(i + 2, last, i);
        s.SetCode(i + signs, kOffset + kReph);
        s.SetControls(i + signs, s.Controls(i + signs - 1));
        if (last + 1 <= end) s.FromScratch(last + 1, end, last);
        --s.n;
    }
}

// Sequences of one to four codes replaced through the table, the longest match first.
bool ConversionTable(Stage& s, const Value& table) {
    auto low = [&](int row) { return s.Code(row) & 0xFFFF; };
    int64_t k1 = 0, k2 = Shl(low(0), 16), k3 = Shl(low(1), 32) | k2, k4 = Shl(s.Code(2), 48) | k3;
    for (int i = 0; i < s.n; ++i) {
        k1 = k2 >> 16;
        k2 = k3 >> 16;
        k3 = (k4 >> 16) & 0x7FFFFFFFFFFF;
        k4 = Shl(s.Code(i + 3), 48) | k3;

        Value found;
        int matched = 0;
        for (const auto& [key, length] : {std::pair{k4, 4}, std::pair{k3, 3}, std::pair{k2, 2}, std::pair{k1, 1}}) {
            found = bi::ds_map_find_value({table, rt::Int64Value(key)});
            if (!found.IsUndefined()) {
                matched = length;
                break;
            }
        }
        if (!matched) continue;

        const int m = bi::is_array(found).Truthy() ? bi::array_length(found).Int() : 0;
        auto character = [&](int k) { return kOffset + bi::array_get({found, k}).Int64(); };
        if (m - matched > 2) {
            scr::__zuduraze_error("Devanagari substring insertion length > 2. Please report this error");
            return false;
        }
        for (int h = 0; h < std::min(matched, m); ++h) s.SetCode(i + h, character(h));
        if (matched > m) s.Move(i + matched, s.n, i + m);
        if (matched < m) {
            const int at = i + matched;
            s.Move(at, s.n, at + (m - matched));
            const Value controls = s.Controls(at - 1);
            for (int k = 0; k < m - matched; ++k) {
                s.SetCode(at + k, character(matched + k));
                s.SetControls(at + k, controls);
            }
        }
        i += m - 1;
        s.n += m - matched;
        k2 = Shl(low(i + 1), 16);
        k3 = Shl(low(i + 2), 32) | k2;
        k4 = Shl(s.Code(i + 3), 48) | k3;
    }
    return true;
}

void MissingGlyph(int64_t code, const Value& fontName) {
    scr::__zuduraze_trace({"Couldn't find glyph data for character code ", bi::string(double(code)), " (",
                           bi::chr(double(code)), ") in font \"", bi::string(fontName), "\""});
}

// Every row takes its metrics from the font in force at it, as the parser's glyph write does.
void Metrics(const Stage& s, const Value& controlGrid, int controlCount) {
    int control = 0;
    Value fontName, fontGrid, fontGlyphs;
    for (int i = 0; i < s.n; ++i) {
        // Control rows past this build's count are left from earlier builds.
        const int upTo = std::min(s.Controls(i).Int(), controlCount);
        for (; control < upTo; ++control) {
            if (Cell(controlGrid, control, rt::CONTROL_TYPE).Int() != rt::CONTROL_FONT) continue;
            fontName = Cell(controlGrid, control, rt::CONTROL_DATA);
            Instance record = rt::Obj(scr::__zuduraze_get_font_data(fontName));
            fontGrid = record[v::__glyph_data_grid];
            fontGlyphs = record[v::__glyphs_map];
        }
        const int64_t code = s.Code(i);
        if (code == kGuard) {
            scr::__zuduraze_trace("Warning! Devanagari parser extended beyond the end of the available characters");
            continue;
        }
        if (code < 32 || fontGlyphs.IsUndefined()) continue;
        Value g = bi::ds_map_find_value({fontGlyphs, double(code)});
        if (g.IsUndefined()) {
            MissingGlyph(code, fontName);
            g = bi::ds_map_find_value({fontGlyphs, 63});
            if (g.IsUndefined()) {
                MissingGlyph(63, fontName);
                continue;
            }
        }
        // A whitespace glyph keeps the row the parser wrote.
        if (Cell(fontGrid, g.Int(), 2).Int() != rt::BIDI_WHITESPACE)
            bi::ds_grid_set_grid_region({s.glyphs, fontGrid, g, kFontFirstColumn, g, kFontLastColumn, i, 0});
    }
}

}  // namespace

TXL_SCRIPT(__zuduraze_gen_3_devanagari) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_gen_3_devanagari);
    L(1); if (statics[v::_generator_state].Get().IsUndefined()) {
        statics[v::_krutidev_lookup_map] = scr::__zuduraze_get_krutidev_lookup_map();
        statics[v::_krutidev_matra_lookup_map] = scr::__zuduraze_get_krutidev_matra_lookup_map();
        statics[v::_generator_state] = scr::__zuduraze_get_generator_state();
    }
    L(2); if (!Value(self[v::__has_devanagari]).Truthy()) return Value();

    L(3); Instance state = rt::Obj(statics[v::_generator_state]);
    Stage s;
    s.glyphs = state[v::__glyph_grid];
    s.temp2 = state[v::__temp2_grid];
    s.words = state[v::__word_grid];
    s.vbuffPos = state[v::__vbuff_pos_grid];
    const Value controlGrid = state[v::__control_grid];
    s.n = std::max(Value(state[v::__glyph_count]).Int() - 1, 0);
    s.Room(s.n + kGuardRows);
    for (int k = 0; k < kGuardRows; ++k) s.SetCode(s.n + k, kGuard);

    L(4); QuotesAndNuktas(s);
    L(5); ShortI(s);
    L(6); Reph(s, statics[v::_krutidev_matra_lookup_map]);
    L(7); if (!ConversionTable(s, statics[v::_krutidev_lookup_map])) return Value();
    L(8); Metrics(s, controlGrid, Value(state[v::__control_count]).Int());

    // The text ends in a line break row, counted but outside the walk.
    L(9); const int n = s.n;
    s.SetCode(n, 0);
    Put(s.glyphs, n, rt::GLYPH_BIDI, bi::int64(rt::BIDI_LINE_BREAK));
    for (int column = rt::GLYPH_X; column <= rt::GLYPH_ADVANCE; ++column) Put(s.glyphs, n, column, 0);
    s.SetControls(n, n > 0 ? s.Controls(n - 1) : Value(0));
    state[v::__glyph_count] = n + 1;
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_gen_3_devanagari, __zuduraze_gen_3_devanagari)

// The text of a converted glyph grid in the Krutidev font's own characters, up to its end row.
TXL_SCRIPT(__zuduraze_debug_krutidev) {
    L(1); Value grid = argument[0];
    Value text = "";
    const int rows = bi::ds_grid_width(grid).Int();
    L(2); for (int row = 0; row < rows; ++row) {
        double code = Cell(grid, row, rt::GLYPH_UNICODE).Real();
        if (code >= kOffset) code -= kOffset;
        if (!(code > 0)) break;
        text += bi::chr(code);
    }
    return text;
}
TXL_SCRIPT_ASSET(__zuduraze_debug_krutidev, __zuduraze_debug_krutidev)
