// Layout stages 4 and 5: glyph rows grouped into words (the units lines wrap by and directions
// order), then whitespace and symbol words given the direction of the words around them.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Layout.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <algorithm>
#include <cmath>

using rt::Instance;

namespace {
using namespace rt;

struct WordWalk {
    Value glyphs, words;
    int count = 0;      // words closed
    int start = 0;      // first glyph of the open word
    int cls = 0;        // the open word's class
    double width = 0;   // running width: negative while a right-to-left word grows

    void Open(int g, int k) {
        Put(words, count, WORD_GLYPH_START, g);
        if (k == BIDI_LINE_BREAK || k == BIDI_CJK) {
            Put(words, count, WORD_GLYPH_BIDI, k);
            Put(words, count, WORD_BIDI, BIDI_L2R);
        } else {
            bi::ds_grid_set_region({words, count, WORD_GLYPH_BIDI, count, WORD_BIDI, k});
        }
        cls = k;
        start = g;
        width = 0;
    }
    // Ends the open word before glyph i.
    void Close(int i) {
        const double w = std::fabs(width);
        if (cls == BIDI_R2L_ARABIC) {
            AddColumn(glyphs, GLYPH_X, start, i - 1, w);
            bi::ds_grid_set_region({glyphs, start, GLYPH_ANIMATION_INDEX, i - 1, GLYPH_ANIMATION_INDEX, start});
            Put(words, count, WORD_BIDI, BIDI_R2L);
        } else if (cls == BIDI_L2R_DEVANAGARI) {
            bi::ds_grid_set_region({glyphs, start, GLYPH_ANIMATION_INDEX, i - 1, GLYPH_ANIMATION_INDEX, start});
        } else if (cls == BIDI_R2L) {
            AddColumn(glyphs, GLYPH_X, start, i - 1, w);
        }
        Put(words, count, WORD_GLYPH_END, i - 1);
        Put(words, count, WORD_WIDTH, w);
        Put(words, count, WORD_HEIGHT, bi::ds_grid_get_max({glyphs, start, GLYPH_FONT_HEIGHT, i - 1, GLYPH_FONT_HEIGHT}));
        ++count;
    }
    // Glyph i's place inside the open word: right-to-left words are laid out from their right end.
    // (Its animation index, its own row, is written for all glyphs at once before the walk.)
    void Step(int i) {
        const double advance = Num(glyphs, i, GLYPH_ADVANCE);
        if (cls < BIDI_R2L) {
            if (width != 0) bi::ds_grid_add({glyphs, i, GLYPH_X, width});
            width += advance;
        } else {
            width -= advance;
            if (width != 0) bi::ds_grid_add({glyphs, i, GLYPH_X, width});
        }
    }
    // A letter after a run of symbols makes the run its own word; right to left, the symbols
    // already placed are placed again from the right.
    void TakeOver(int i, int k) {
        Put(words, count, WORD_GLYPH_BIDI, k);
        Put(words, count, WORD_BIDI, k == BIDI_CJK ? BIDI_L2R : k);
        cls = k;
        if (k < BIDI_R2L) return;
        width = 0;
        for (int u = start; u < i; ++u) {
            const double undo = width;
            width -= Num(glyphs, u, GLYPH_ADVANCE);
            bi::ds_grid_add({glyphs, u, GLYPH_X, undo + width});
        }
    }
};
}  // namespace

TXL_SCRIPT(__zuduraze_gen_4_build_words) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_gen_4_build_words);
    L(1); if (statics[v::_generator_state].Get().IsUndefined()) statics[v::_generator_state] = scr::__zuduraze_get_generator_state();
    Instance state = rt::Obj(statics[v::_generator_state]);
    WordWalk walk;
    walk.glyphs = state[v::__glyph_grid];
    walk.words = state[v::__word_grid];
    const int glyphCount = Value(state[v::__glyph_count]).Int();
    const bool perChar = Value(rt::Obj(state[v::__element])[v::__wrap_per_char]).Truthy();

    // Every glyph's animation index is its own row until a word gives its glyphs one between them:
    // copied from a column of row numbers kept for the purpose.
    L(2); Value rows = statics[v::_row_index_grid];
    if (rows.IsUndefined()) {
        rows = bi::ds_grid_create({0, 1});
        statics[v::_row_index_grid] = rows;
    }
    const int numbered = bi::ds_grid_width(rows).Int();
    if (numbered < glyphCount) {
        bi::ds_grid_resize({rows, std::max(glyphCount, 2 * numbered), 1});
        for (int i = numbered; i < bi::ds_grid_width(rows).Int(); ++i) Put(rows, i, 0, i);
    }
    bi::ds_grid_set_grid_region({walk.glyphs, rows, 0, 0, glyphCount - 1, 0, 0, GLYPH_ANIMATION_INDEX});
    L(3); walk.Open(0, Row(walk.glyphs, 0, GLYPH_BIDI));
    walk.Step(0);
    for (int i = 1; i < glyphCount; ++i) {
        const int s = Row(walk.glyphs, i, GLYPH_BIDI), k = walk.cls;
        switch (s) {
            case BIDI_WHITESPACE:
            case BIDI_LINE_BREAK:
                walk.Close(i);
                walk.Open(i, s);
                break;
            case BIDI_SYMBOL:
                // A symbol joins the word before it unless only whitespace or a break is there.
                if (k == BIDI_WHITESPACE || k == BIDI_LINE_BREAK) {
                    walk.Close(i);
                    walk.Open(i, s);
                }
                break;
            case BIDI_CJK:
                if (k == BIDI_SYMBOL) {
                    walk.TakeOver(i, s);
                } else {
                    walk.Close(i);
                    walk.Open(i, s);
                }
                break;
            case BIDI_L2R:
            case BIDI_L2R_DEVANAGARI:
            case BIDI_R2L:
            case BIDI_R2L_ARABIC:
                if (k == BIDI_SYMBOL) {
                    walk.TakeOver(i, s);
                } else if (perChar || s != k) {
                    walk.Close(i);
                    walk.Open(i, s);
                }
                break;
            default: break;
        }
        walk.Step(i);
    }
    // The closing row ends the last word; one uncounted row follows it.
    L(4); walk.Close(glyphCount);
    const int words = walk.count;
    L(5); for (const auto& [column, value] : {std::pair{WORD_GLYPH_BIDI, 1}, {WORD_BIDI, 1}, {WORD_GLYPH_START, glyphCount},
                                             {WORD_GLYPH_END, glyphCount}, {WORD_WIDTH, 0}, {WORD_HEIGHT, 0}})
        Put(walk.words, words, column, value);
    L(6); state[v::__word_count] = words;
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_gen_4_build_words, __zuduraze_gen_4_build_words)

TXL_SCRIPT(__zuduraze_gen_5_finalize_bidi) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_gen_5_finalize_bidi);
    L(1); if (statics[v::_generator_state].Get().IsUndefined()) statics[v::_generator_state] = scr::__zuduraze_get_generator_state();
    // Without right-to-left text every stage reads whitespace and symbols as left to right.
    L(2); if (!Value(self[v::__has_r2l]).Truthy()) return Value();
    Instance state = rt::Obj(statics[v::_generator_state]);
    const Value words = state[v::__word_grid];
    const int count = Value(state[v::__word_count]).Int();
    const int overall = Value(state[v::__overall_bidi]).Int();
    L(3); for (int i = 0; i < count; ++i) {
        if (Row(words, i, WORD_GLYPH_BIDI) > BIDI_SYMBOL) continue;
        // The word before has had its turn already; the one after is as the word stage left it.
        int prev = i > 0 ? Row(words, i - 1, WORD_BIDI) : BIDI_SYMBOL;
        int next = i + 1 < count ? Row(words, i + 1, WORD_BIDI) : BIDI_SYMBOL;
        if (prev <= BIDI_SYMBOL) prev = next;
        if (next <= BIDI_SYMBOL) next = prev;
        int direction = (prev != overall && next != overall) ? prev : overall;
        if (direction <= BIDI_SYMBOL) direction = BIDI_L2R;
        Put(words, i, WORD_BIDI, direction);
    }
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_gen_5_finalize_bidi, __zuduraze_gen_5_finalize_bidi)
