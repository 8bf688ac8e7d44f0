// Arabic letters in the parser: each takes its isolated, initial, medial or final form from the
// letters around it, lam followed by alef becomes one ligature, and a shadda over lam is raised.
#include "Names.h"
#include "Richtext_Scripts.h"
#include "Richtext_Support.h"
#include "Facade.h"

namespace rt {

Value ParserTable(Parser& p, const txl::VariableName& name, const txl::VariableName& member) {
    if (p.statics[name].Get().IsUndefined()) p.statics[name] = Value(Obj(scr::__zuduraze_get_glyph_data())[member]);
    return p.statics[name];
}

bool Holds(const Value& table, int64_t code) { return bi::ds_map_find_value({table, double(code)}).Truthy(); }

int64_t PeekCode(const Parser& p, const Value& position) {
    return scr::__zuduraze_buffer_peek_unicode({p.buffer, position}).Int64();
}

namespace {

constexpr int64_t kLam = 0x0644, kShadda = 0x0651;

// Vowel signs sit on a letter and leave its joining alone.
bool IsVowelSign(int64_t code) { return code >= 0x064B && code <= 0x0652; }
bool IsLam(int64_t code) { return code == kLam || (code >= 0xFEDD && code <= 0xFEE0); }

int64_t LamAlef(int64_t alef) {
    switch (alef) {
        case 0x0622: return 0xFEF5;
        case 0x0623: return 0xFEF7;
        case 0x0625: return 0xFEF9;
        case 0x0627: return 0xFEFB;
        default: return 0;
    }
}

}  // namespace

void ArabicLetter(Parser& p) {
    Obj(p.model)[v::__has_arabic] = true;
    const Value joinPrev = ParserTable(p, v::_arabic_join_prev_map, v::__arabic_join_prev_map);
    const Value joinNext = ParserTable(p, v::_arabic_join_next_map, v::__arabic_join_next_map);

    int64_t write = p.glyphOrd, joinOrd = p.glyphOrd;
    Value peekPosition = bi::buffer_tell(p.buffer);
    int64_t next = PeekCode(p, peekPosition);
    // The alef is read with the lam and gets no row of its own; the lookahead still sees it.
    if (write == kLam) {
        if (const int64_t ligature = LamAlef(next)) {
            write = joinOrd = ligature;
            bi::buffer_seek({p.buffer, kBufferSeekStart, peekPosition + 2});
            next = PeekCode(p, peekPosition);
        }
    }
    while (IsVowelSign(next)) {
        peekPosition = peekPosition + 2;
        next = PeekCode(p, peekPosition);
    }

    const bool nextJoins = Holds(joinPrev, next);
    const Value forms = p.arabicJoinsNext
                            ? ParserTable(p, nextJoins ? v::_arabic_medial_map : v::_arabic_final_map,
                                          nextJoins ? v::__arabic_medial_map : v::__arabic_final_map)
                            : ParserTable(p, nextJoins ? v::_arabic_initial_map : v::_arabic_isolated_map,
                                          nextJoins ? v::__arabic_initial_map : v::__arabic_isolated_map);
    const Value form = bi::ds_map_find_value({forms, double(write)});
    if (!form.IsUndefined()) write = form.Int64();
    if (!IsVowelSign(p.glyphOrd)) p.arabicJoinsNext = Holds(joinNext, joinOrd);

    const int before = p.glyphCount;
    p.GlyphWrite(write);
    // Only a shadda row this letter wrote is moved: without its glyph nothing was written.
    if (p.glyphCount > before && p.glyphPrev == kShadda && IsLam(p.glyphPrevPrev)) {
        const int row = p.glyphCount - 1;
        const Value y = bi::ds_grid_get({p.glyphGrid, row, GLYPH_Y});
        bi::ds_grid_set({p.glyphGrid, row, GLYPH_Y, y - 0.17 * bi::ds_grid_get({p.glyphGrid, row, GLYPH_FONT_HEIGHT})});
    }
}

}  // namespace rt
