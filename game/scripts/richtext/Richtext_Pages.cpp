// Layout stages 7, 8 and 10: lines put on pages, every glyph given its place on its page, and
// the flags that say on which side of the box each padding goes.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Layout.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using rt::Instance;

namespace {
using namespace rt;

// int(v) div 2, as script code truncates; a value with no integer stays as it is halved.
double HalfTruncated(double v) {
    // Infinity and NaN have no int64 value, so they must return before the cast. Halving leaves
    // them infinite or NaN.
    if (!std::isfinite(v)) return v / 2;
    // Both the cast and the integer division drop the fraction towards zero: 7.9 becomes 7, then
    // 3, and -7.9 becomes -7, then -3.
    return static_cast<double>(static_cast<int64_t>(v) / 2);
}
}  // namespace

// Order of no meaning: sorting by it shuffles.
TXL_SCRIPT(__zuduraze_random_order) { return bi::choose({-1, 1}); }

// Walks the lines once, giving each its Y within its page. A page stays open until a line does not
// fit or asks for a break. The close lambda then fills in the page's ranges, size and reveal
// order. Stage 8 reads the line ranges and vertical bounds written here.
TXL_SCRIPT(__zuduraze_gen_7_build_pages) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_gen_7_build_pages);
    L(1); if (statics[v::_generator_state].Get().IsUndefined()) {
        statics[v::_generator_state] = scr::__zuduraze_get_generator_state();
        statics[v::_animation_randomize_array] = bi::array_create(0);
    }
    Instance state = rt::Obj(statics[v::_generator_state]);
    const Value glyphs = state[v::__glyph_grid], words = state[v::__word_grid], lines = state[v::__line_grid];
    Instance element = rt::Obj(state[v::__element]);
    const int lineCount = Value(state[v::__line_count]).Int();
    const double spacingAdd = Value(state[v::__line_spacing_add]).Real();
    const double spacingMultiply = Value(state[v::__line_spacing_multiply]).Real();
    const bool randomize = Value(element[v::__randomize_animation]).Truthy();
    // The limit is divided by the fit scale because line heights are compared with it unscaled: a
    // limit of 300 at scale 0.5 lets 600 units of lines onto a page.
    const double pageHeight = Value(element[v::__wrap_no_pages]).Truthy()
                                  ? kNoLimit
                                  : Value(state[v::__model_max_height]).Real() / Value(self[v::__fit_scale]).Real();
    const Value valign = self[v::__valign];
    // Goes from line to its first word to that word's first glyph, so the line must exist; callers
    // check or loop within lineCount.
    auto firstGlyphOf = [&](int line) { return Row(words, Row(lines, line, LINE_WORD_START), WORD_GLYPH_START); };

    // pageBottom is the bottom of the last line placed, without spacing after it. lineTop is where
    // the next line would go, spacing included. Keeping them apart stops trailing spacing from
    // counting towards a page's height.
    double tallest = 0, pageBottom = 0, lineTop = 0;
    int pageFirst = 0;
    // Finishes a page whose last line is given. It reads pageFirst, pageBottom and the page's
    // __glyph_start, so it has to run before any of these move on to the next page.
    auto close = [&](Instance page, int last) {
        tallest = std::max(tallest, pageBottom);
        page[v::__line_end] = last;
        page[v::__line_count] = 1 + last - pageFirst;
        const int glyphStart = Value(page[v::__glyph_start]).Int();
        // A text with no line leaves its one page empty.
        const int glyphEnd = last >= 0 ? Row(words, Row(lines, last, LINE_WORD_END), WORD_GLYPH_END) : glyphStart - 1;
        page[v::__glyph_end] = glyphEnd;
        page[v::__glyph_count] = 1 + glyphEnd - glyphStart;
        page[v::__width] = last >= pageFirst ? bi::ds_grid_get_max({lines, pageFirst, LINE_WIDTH, last, LINE_WIDTH}) : Value(0);
        page[v::__height] = pageBottom;
        // A centred page spans equal whole distances around zero: a bottom of 101.5 is cut to 101
        // and halved to 50, giving -50 to 50. __height keeps the full 101.5. Stage 8 adds __min_y
        // to the glyphs' Y, which is what moves the text.
        if (valign == 1) {
            const double half = HalfTruncated(std::trunc(pageBottom));
            page[v::__min_y] = -half;
            page[v::__max_y] = half;
        } else if (valign == 2) {
            page[v::__min_y] = -pageBottom;
            page[v::__max_y] = 0;
        } else {
            page[v::__min_y] = 0;
            page[v::__max_y] = pageBottom;
        }
        // An empty page has to leave here, because glyphEnd is then one below glyphStart and may
        // be -1, which is no row to read an index from.
        if (glyphEnd < glyphStart) {
            page[v::__character_count] = 0;
            return;
        }
        // Characters are counted from the animation indices of the page's first and last glyphs,
        // not from the number of rows: indices 40 to 64 give 25.
        const double first = Num(glyphs, glyphStart, GLYPH_ANIMATION_INDEX);
        const double count = 1 + Num(glyphs, glyphEnd, GLYPH_ANIMATION_INDEX) - first;
        page[v::__character_count] = count;
        if (randomize) {
            // The array is kept in the statics between calls, so it is resized and refilled with 0
            // to count - 1 for each page before it is shuffled. The shuffled numbers then replace
            // the indices of rows from glyphStart on.
            const Value order = statics[v::_animation_randomize_array];
            bi::array_resize({order, count});
            for (int i = 0; i < count; ++i) bi::array_set({order, i, i});
            bi::array_sort({order, rt::MethodUnbound(&txl_Script___zuduraze_random_order)});
            for (int i = 0; i < count; ++i) Put(glyphs, glyphStart + i, GLYPH_ANIMATION_INDEX, bi::array_get({order, i}));
        } else {
            // Moves the indices so that each page's reveal starts from 0: a page running from 40
            // to 64 becomes 0 to 24.
            AddColumn(glyphs, GLYPH_ANIMATION_INDEX, glyphStart, glyphEnd, -first);
        }
    };

    L(2); Instance page = rt::Obj(rt::CallMember(self, v::__new_page));
    page[v::__line_start] = 0;
    page[v::__glyph_start] = lineCount > 0 ? firstGlyphOf(0) : 0;
    L(3); for (int line = 0; line < lineCount; ++line) {
        const double h = Num(lines, line, LINE_HEIGHT);
        const bool pageBreak = Cell(lines, line, LINE_PAGE_BREAK).Truthy();
        // A line goes on the open page while its bottom stays strictly above the page's.
        if (!pageBreak && (Less(lineTop + h, pageHeight) || pageFirst >= line)) {
            Put(lines, line, LINE_Y, lineTop);
            pageBottom = lineTop + h;
            // A line of height 20 with multiplier 1.5 and 4 added puts the next one 34 below this
            // one's top.
            lineTop += spacingAdd + h * spacingMultiply;
            continue;
        }
        // The old page is closed while pageFirst and pageBottom still describe it; they are reset
        // below for the new one.
        close(page, line - 1);
        page = rt::Obj(rt::CallMember(self, v::__new_page));
        page[v::__line_start] = line;
        page[v::__glyph_start] = firstGlyphOf(line);
        pageFirst = line;
        // The line that opened the page is placed at its top without a height test, so a line
        // taller than the page still gets placed and the loop moves on.
        Put(lines, line, LINE_Y, 0);
        pageBottom = h;
        lineTop = spacingAdd + h * spacingMultiply;
    }
    // The loop closes a page only when another follows, so the last one is closed here. With no
    // lines the call gets -1 and records zero lines and zero glyphs.
    L(4); close(page, lineCount - 1);
    L(5); self[v::__height] = tallest;
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_gen_7_build_pages, __zuduraze_gen_7_build_pages)

TXL_SCRIPT(__zuduraze_gen_8_position_glyphs) {
    // Needs the page records and line Y values of stage 7. For each line it sets the glyphs'
    // height, works out a starting X from the alignment, then moves X along word by word in visual
    // order, widening the page and model bounds as it goes.
    Instance statics = rt::Statics(&txl_Script___zuduraze_gen_8_position_glyphs);
    L(1); if (statics[v::_generator_state].Get().IsUndefined()) statics[v::_generator_state] = scr::__zuduraze_get_generator_state();
    Instance state = rt::Obj(statics[v::_generator_state]);
    const Value glyphs = state[v::__glyph_grid], words = state[v::__word_grid];
    const Value lines = state[v::__line_grid], temp = state[v::__temp_grid];
    const int lineCount = Value(state[v::__line_count]).Int(), glyphCount = Value(state[v::__glyph_count]).Int();
    const bool rightToLeft = Value(state[v::__overall_bidi]).Int() >= BIDI_R2L;
    const double maxWidth = Value(state[v::__model_max_width]).Real();
    const int pages = Value(self[v::__pages]).Int();
    const Value pagesArray = self[v::__pages_array];
    const double modelWidth = Value(self[v::__width]).Real(), fitScale = Value(self[v::__fit_scale]).Real();

    // Copy of the word columns needed for placing. Its width can be set to 0 after the copy, so it
    // must be kept in step with the word grid.
    struct WordPlace {
        int bidi, start, end;
        double width;
    };
    // Neighbouring words of one direction. The indices count from the start of the line's vector,
    // not from the word grid's first row.
    struct Run {
        int first, last, bidi;
    };
    std::vector<WordPlace> line;
    std::vector<Run> runs;
    L(2); bi::ds_grid_clear({temp, 0});
    // Must come before the line numbers are added below: index 7 on the page's third line becomes
    // 7000, then 7002. Sorting by the key keeps the reveal order first and the line second.
    if (glyphCount > 0)
        bi::ds_grid_multiply_region({glyphs, 0, GLYPH_ANIMATION_INDEX, glyphCount - 1, GLYPH_ANIMATION_INDEX, 1000});
    // The bounds start inside out, so the first line placed replaces all four.
    double minX = kNoLimit, minY = kNoLimit, maxX = -kNoLimit, maxY = -kNoLimit;

    L(3); for (int p = 0; p < pages; ++p) {
        Instance page = rt::Obj(bi::array_get({pagesArray, p}));
        // The width that lines are aligned within, in the glyphs' unscaled units. With no maximum
        // width the model's own width is used, which was read before the loop because it is
        // overwritten at the end.
        const double W = (std::isinf(maxWidth) ? modelWidth : maxWidth) / fitScale;
        const int lineStart = Value(page[v::__line_start]).Int(), lineEnd = Value(page[v::__line_end]).Int();
        const double pageMinY = Value(page[v::__min_y]).Real();
        double pageMinX = kNoLimit, pageMaxX = -kNoLimit;
        for (int i = lineStart; i <= lineEnd; ++i) {
            const double lx = Num(lines, i, LINE_X), ly = Num(lines, i, LINE_Y), lh = Num(lines, i, LINE_HEIGHT);
            const int ws = Row(lines, i, LINE_WORD_START), we = Row(lines, i, LINE_WORD_END);
            double width = Num(lines, i, LINE_WIDTH);
            int align = Row(lines, i, LINE_HALIGN);
            const int g0 = Row(words, ws, WORD_GLYPH_START), g1 = Row(words, we, WORD_GLYPH_END), n = g1 - g0 + 1;

            // Reveal key × 1000 + line on the page.
            AddColumn(glyphs, GLYPH_ANIMATION_INDEX, g0, g1, i - lineStart);
            // Each glyph centred in its line's height.
            if (n > 0) {
                // Adds ly + lh / 2 - fontHeight / 2 to each glyph's Y by way of the temporary
                // grid, which must have n columns first. A line at 40 of height 30 with a glyph of
                // font height 20 gives 40 + 15 - 10 = 45.
                Widen(temp, n);
                bi::ds_grid_set_grid_region({temp, glyphs, g0, GLYPH_FONT_HEIGHT, g1, GLYPH_FONT_HEIGHT, 0, 0});
                bi::ds_grid_multiply_region({temp, 0, 0, n - 1, 0, -0.5});
                bi::ds_grid_add_region({temp, 0, 0, n - 1, 0, 0.5 * lh + ly});
                bi::ds_grid_add_grid_region({glyphs, temp, 0, 0, n - 1, 0, g0, GLYPH_Y});
            }
            if (!Same(pageMinY, 0)) AddColumn(glyphs, GLYPH_Y, g0, g1, pageMinY);

            // The line's words as the placing reads them, and its runs of words of one direction.
            const int k = we - ws + 1;
            line.resize(k > 0 ? k : 0);
            runs.clear();
            for (int j = 0; j < k; ++j) {
                WordPlace& word = line[j];
                word.bidi = Row(words, ws + j, WORD_BIDI);
                word.start = Row(words, ws + j, WORD_GLYPH_START);
                word.end = Row(words, ws + j, WORD_GLYPH_END);
                word.width = Num(words, ws + j, WORD_WIDTH);
                // The j == 0 test comes first because runs is still empty then and back() would
                // not be valid. Directions L L R R L give the runs 0-1, 2-3 and 4-4.
                if (j == 0 || word.bidi != runs.back().bidi) runs.push_back({j, j, word.bidi});
                runs.back().last = j;
            }

            // The text's last line is never justified.
            if (align == 6 && i >= lineCount - 1) align = 3;
            double gap = 0;
            // A space after the last word does not count towards where an aligned line sits.
            if (align != 0 && align != 3 && we >= 1 && Row(words, we, WORD_GLYPH_BIDI) == BIDI_WHITESPACE &&
                Row(words, we - 1, WORD_GLYPH_BIDI) != BIDI_WHITESPACE) {
                // Only one trailing space word is dropped, and only if the word before it is not a
                // space. The width has to go from the line total, the word grid, the copy in line
                // and the glyph itself, or the later steps would disagree about it.
                width -= Num(words, we, WORD_WIDTH);
                Put(words, we, WORD_WIDTH, 0);
                if (k > 0) line[k - 1].width = 0;
                const int first = Row(words, we, WORD_GLYPH_START);
                Put(glyphs, first, GLYPH_WIDTH, 0);
                Put(glyphs, first, GLYPH_ADVANCE, 0);
            }
            double x = rightToLeft ? -lx : lx;
            switch (align) {
                case 0:
                case 3:
                    // In right-to-left text these lines sit against the right edge: with W 300 and
                    // a width of 120, x moves by 180.
                    if (rightToLeft) x += W - width;
                    break;
                // Cases 1 and 2 anchor on zero, so a width of 121 starts at -60 or -121. Cases 4
                // and 5 centre or right-align within W instead.
                case 1: x -= HalfTruncated(width); break;
                case 2: x -= width; break;
                case 4: x += HalfTruncated(W - width); break;
                case 5: x += W - width; break;
                case 6:
                    // The spare width is shared between the words: W 300, width 270 and four words
                    // give three gaps of 10. A single word has no gap to divide by, and a page's
                    // last line is left unstretched.
                    if (i != lineEnd && we - ws + 1 > 1) gap = (W - width) / (we - ws);
                    break;
                default: break;
            }
            pageMinX = std::min(pageMinX, x);
            pageMaxX = std::max(pageMaxX, x + width);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x + width);

            // Runs in the text's order, words in their run's.
            for (size_t r = 0; r < runs.size(); ++r) {
                // Two levels of order are reversed separately. For words 0-1 left-to-right and 2-3
                // right-to-left, left-to-right text places 0, 1, 3, 2 and right-to-left text
                // places 3, 2, 0, 1.
                const Run& run = runs[rightToLeft ? runs.size() - 1 - r : r];
                const bool backwards = run.bidi >= BIDI_R2L;
                for (int j = 0; j <= run.last - run.first; ++j) {
                    const WordPlace& word = line[backwards ? run.last - j : run.first + j];
                    // The offset is added, not assigned, so any X the glyphs already hold within
                    // their word is kept.
                    if (x != 0) AddColumn(glyphs, GLYPH_X, word.start, word.end, x);
                    x += word.width + gap;
                }
            }
        }
        // A page with no lines still has infinite bounds here; both its sides become 0.
        if (std::isinf(pageMinX)) pageMinX = 0;
        page[v::__min_x] = pageMinX;
        page[v::__max_x] = std::max(pageMinX, pageMaxX);
        minY = std::min(minY, pageMinY);
        maxY = std::max(maxY, Value(page[v::__max_y]).Real());
    }
    L(4); if (std::isinf(minX)) minX = 0;
    self[v::__min_x] = minX;
    self[v::__min_y] = minY;
    self[v::__max_x] = std::max(minX, maxX);
    self[v::__max_y] = maxY;
    // The size counts both edges, so bounds of 0 and 120 give 121. This replaces the __width read
    // at the start of the stage, and the __height set by stage 7.
    self[v::__width] = 1 + std::max(minX, maxX) - minX;
    self[v::__height] = 1 + maxY - minY;
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_gen_8_position_glyphs, __zuduraze_gen_8_position_glyphs)

TXL_SCRIPT(__zuduraze_gen_10_set_padding_flags) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_gen_10_set_padding_flags);
    L(1); if (statics[v::_generator_state].Get().IsUndefined()) statics[v::_generator_state] = scr::__zuduraze_get_generator_state();
    Instance state = rt::Obj(statics[v::_generator_state]);
    const bool left = Value(state[v::__uses_halign_left]).Truthy();
    const bool centre = Value(state[v::__uses_halign_center]).Truthy();
    const bool right = Value(state[v::__uses_halign_right]).Truthy();
    // Padding goes on the side away from where the text is anchored.
    L(2); const Value valign = self[v::__valign];
    // Any other value of __valign leaves the top and bottom flags as they were.
    if (valign == 0) {
        self[v::__pad_bbox_t] = false;
        self[v::__pad_bbox_b] = true;
    } else if (valign == 1) {
        self[v::__pad_bbox_t] = true;
        self[v::__pad_bbox_b] = true;
    } else if (valign == 2) {
        self[v::__pad_bbox_t] = true;
        self[v::__pad_bbox_b] = false;
    }
    // Text that mixes left and right, or uses centre, can reach out both ways and is padded on
    // both sides. Left alone pads the right, right alone pads the left, and no flag at all gives
    // the same result as left.
    L(3); const bool both = centre || (left && right);
    self[v::__pad_bbox_l] = both || (right && !left);
    self[v::__pad_bbox_r] = both || !right;
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_gen_10_set_padding_flags, __zuduraze_gen_10_set_padding_flags)
