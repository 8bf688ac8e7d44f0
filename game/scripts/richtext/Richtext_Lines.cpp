// Layout stage 6: words placed on lines against the wrap width (a word wider than it cut into
// chunks), and in fit-to-box mode the search for the largest scale at which the text fits.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Layout.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using rt::Instance;

namespace rt {

// Places words on lines within the model's box and, when the element asks for it, repeats that at
// other scales to search for one that fits. The script loads grids and limits into one pass
// object, FitToBox calls Run once per scale, and Run walks the words, opening rows with LineStart,
// closing them with LineClose and cutting overlong words with Split. Passes write the same line
// grid, so the last pass run has to be the layout that is kept. Left offsets, hanging whitespace
// and the model's width are settled once, after the search.
double FitToBox(bool fitting, double startScale, double maxScale, const std::function<PassResult(double)>& pass) {
    double scale = startScale;
    bool hasFitted = false, hasFailed = false;
    double fitted = 0, failed = 0;
    for (int passes = 1; passes <= 7; ++passes) {
        const PassResult result = pass(scale);
        if (!fitting) break;
        // A text whose bottom reaches the box's height does not fit.
        if (AtLeast(result.textBottom, result.wrapHeight) || result.overflow) {
            hasFailed = true;
            failed = scale;
        } else {
            if (AtLeast(scale, maxScale)) break;
            hasFitted = true;
            fitted = scale;
        }
        // Six passes choose the scale and a seventh only lays the text out again. From 1 with a
        // cap of 4: 1 fits, 2 fails, 1.5 fits, 1.75 fails, 1.625 fits, 1.6875 fails, so the
        // seventh runs at 1.625. If the sixth fitted, its rows are already right. If nothing
        // fitted, the smallest scale tried stands.
        if (passes >= 6) {
            if (hasFitted && Same(scale, fitted)) break;
            scale = hasFitted ? fitted : failed;
        } else if (!hasFitted) {
            scale *= 0.5;
        } else if (hasFailed) {
            scale = fitted + 0.5 * (failed - fitted);
        } else {
            scale = std::min(maxScale, 2 * scale);
        }
    }
    return scale;
}

}  // namespace rt

namespace {
using namespace rt;

// Even when halving it gives its whole number halved: a value with a fraction counts as odd.
bool Even(double v) {
    const int64_t n = static_cast<int64_t>(v);
    return v / 2 == static_cast<double>(n / 2);
}

// The script sets grids and limits once for all passes; Run resets the counters and positions.
// Lengths are unscaled, because Run receives the box divided by the scale.
struct LinePass {
    Value glyphs, words, lines, controls, temp;
    Instance state, model;
    double lineMin = 0, lineMax = 0, spacingAdd = 0, spacingMultiply = 0;
    bool fitting = false;
    int startWords = 0;  // words before any split
    double wrapWidth = 0;

    // One pass's state.
    int lineCount = 0, controlIndex = 0, lineFirst = 0, wordIndex = 0, wordCount = 0;
    double runningX = 0, lineTop = 0, textBottom = 0, indent = 0, pending = 0;
    Value alignment = 0;
    bool overflow = false, endedEarly = false;
    bool usesLeft = false, usesCentre = false, usesRight = false;  // over all passes

    bool RightToLeft(int word) { return Row(words, word, WORD_BIDI) >= BIDI_R2L; }

    // The row's width is runningX as it stands, so adding a word's width before or after this call
    // decides whether it counts on this row.
    void LineClose(int last) {
        const double content = bi::ds_grid_get_max({words, lineFirst, WORD_HEIGHT, last, WORD_HEIGHT}).Real();
        double height = content;
        // Clamped to a limit of the content's parity, so a line's middle stays on a whole pixel.
        if (Less(content, lineMin)) {
            // With a minimum of 20, content 15 high gives 21 and content 16 gives 20; with a
            // maximum of 20, content 25 gives 19.
            height = Even(lineMin) == Even(content) ? lineMin : lineMin + 1;
        } else if (Greater(content, lineMax)) {
            height = Even(lineMax) == Even(content) ? lineMax : lineMax - 1;
        }
        Widen(lines, lineCount + 1);
        Put(lines, lineCount, LINE_WORD_END, last);
        Put(lines, lineCount, LINE_WIDTH, runningX);
        Put(lines, lineCount, LINE_HEIGHT, height);
        ++lineCount;
        // A page break sets lineTop back to 0, so the last line need not be the lowest and the
        // maximum is kept.
        textBottom = std::max(textBottom, lineTop + height);
        lineTop += spacingAdd + height * spacingMultiply;
    }

    // Opens row lineCount without counting it; LineClose does that. A row opened after the last
    // word and never closed is therefore not part of the layout.
    void LineStart() {
        Widen(lines, lineCount + 1);
        Put(lines, lineCount, LINE_X, indent);
        Put(lines, lineCount, LINE_WORD_START, lineFirst);
        Put(lines, lineCount, LINE_HALIGN, alignment);
        Put(lines, lineCount, LINE_PAGE_BREAK, false);
        // A line opened after the last word has no glyph of its own to look at.
        if (lineFirst < wordCount && !RightToLeft(lineFirst)) {
            const double offset = Num(glyphs, Row(words, lineFirst, WORD_GLYPH_START), GLYPH_LEFT_OFFSET);
            // The script later moves this glyph right by its offset, so a word carried down to
            // this line takes more room: width 30 with offset 2 counts as 32.
            if (Greater(offset, 0)) pending += offset;
        }
        runningX = indent;
    }

    void ApplyControls(int glyph, bool alignmentOnly) {
        // The count serves as an end index: with controlIndex at 1 and a count of 3, rows 1 and 2
        // are applied. The cursor only moves forward within a pass, so words must be visited in
        // order.
        const int upTo = Row(glyphs, glyph, GLYPH_CONTROL_COUNT);
        for (; controlIndex < upTo; ++controlIndex) {
            switch (Row(controls, controlIndex, CONTROL_TYPE)) {
                // Rows take their alignment in LineStart, so a change met within a line shows from
                // the next row opened.
                case CONTROL_HALIGN: alignment = Cell(controls, controlIndex, CONTROL_DATA); break;
                case CONTROL_INDENT_START:
                    if (!alignmentOnly) indent = runningX;
                    break;
                case CONTROL_INDENT_END:
                    if (!alignmentOnly) indent = 0;
                    break;
                default: break;
            }
        }
    }

    // Cuts word w, wider than the wrap width, into chunks that each end before it.
    void Split(int w) {
        // Later chunks overwrite the rows of the following words, so those rows wait in temp until
        // the number of chunks is known. The copied range ends one row past the last word, hence
        // after + 1 rows.
        const int after = wordCount - (w + 1);
        Widen(temp, after + 1);
        bi::ds_grid_set_grid_region({temp, words, w + 1, 0, wordCount, WORD_COLUMNS - 1, 0, 0});
        const Value glyphBidi = Cell(words, w, WORD_GLYPH_BIDI), bidi = Cell(words, w, WORD_BIDI);
        const Value height = Cell(words, w, WORD_HEIGHT);
        const int lastGlyph = Row(words, w, WORD_GLYPH_END);
        auto writeChunk = [&](int first, int last, double width) {
            Put(words, w, WORD_GLYPH_BIDI, glyphBidi);
            Put(words, w, WORD_BIDI, bidi);
            Put(words, w, WORD_GLYPH_START, first);
            Put(words, w, WORD_GLYPH_END, last);
            Put(words, w, WORD_WIDTH, width);
            Put(words, w, WORD_HEIGHT, height);
        };
        double chunkX = runningX;
        int chunkFirst = Row(words, w, WORD_GLYPH_START), glyph = chunkFirst;
        double advance = Num(glyphs, glyph, GLYPH_ADVANCE);
        // If the first glyph does not fit beside the words already on the line, the word moves to
        // a new one. A word that already opens its line stays, as a new line would offer no more
        // room.
        if (AtLeast(runningX + advance, wrapWidth) && w > lineFirst) {
            LineClose(w - 1);
            lineFirst = w;
            LineStart();
            chunkX = runningX;
        }
        // A chunk's first glyph is placed however wide it is.
        runningX += advance;
        for (++glyph; glyph <= lastGlyph; ++glyph) {
            advance = Num(glyphs, glyph, GLYPH_ADVANCE);
            if (AtLeast(runningX + advance, wrapWidth)) {
                // Written before LineClose, which reads this row's height. With wrap width 100, no
                // indent and five glyphs of advance 30, the fourth would reach 120: glyphs 0 to 2
                // become a chunk 90 wide, the other two move left by 90, and the last chunk is 60
                // wide.
                writeChunk(chunkFirst, glyph - 1, runningX - chunkX);
                AddColumn(glyphs, GLYPH_X, glyph, lastGlyph, -(runningX - chunkX));
                LineClose(w);
                lineFirst = w + 1;
                LineStart();
                chunkX = runningX;
                chunkFirst = glyph;
                ++w;
                ++wordCount;
            }
            runningX += advance;
        }
        writeChunk(chunkFirst, glyph - 1, runningX - chunkX);
        bi::ds_grid_set_grid_region({words, temp, 0, 0, after, WORD_COLUMNS - 1, w + 1, 0});
        wordIndex = w;
        // The chunks' advances are already in runningX, so nothing may be left for Run to add.
        pending = 0;
    }

    PassResult Run(double wrapW, double wrapH) {
        wrapWidth = wrapW;
        lineCount = 0;
        lineTop = textBottom = 0;
        overflow = endedEarly = false;
        wordCount = startWords;
        if (startWords == 0) return {textBottom, wrapH, overflow};
        alignment = 0;
        controlIndex = 0;
        runningX = indent = 0;
        // Uses up the controls ahead of the first glyph so that the first row opens with its
        // alignment. Skipping their indents loses nothing, as runningX and indent are both 0.
        ApplyControls(0, true);
        wordIndex = lineFirst = 0;
        pending = 0;
        LineStart();
        // Counts the original words, since Split raises wordIndex and wordCount: five words, one
        // of them cut in three, take five steps and end as seven rows.
        for (int step = 0; step < startWords; ++step) {
            pending = Num(words, wordIndex, WORD_WIDTH);
            const int firstGlyph = Row(words, wordIndex, WORD_GLYPH_START);
            ApplyControls(firstGlyph, false);
            if (alignment == 0) usesLeft = true;
            else if (alignment == 1) usesCentre = true;
            else if (alignment == 2) usesRight = true;
            if (Greater(runningX + pending, wrapWidth)) {
                model[v::__wrapped] = true;
                if (AtLeast(pending, wrapWidth)) {
                    overflow = true;
                    // A scale at which a word is too wide has failed, so the pass stops before
                    // Split can change the word and glyph grids that the next pass reads again.
                    if (fitting) {
                        LineClose(wordIndex);
                        endedEarly = true;
                        break;
                    }
                    if (RightToLeft(wordIndex)) {
                        // Never cut: it starts a line of its own (unless it already does) and its
                        // width counts on the row that holds it.
                        if (wordIndex != lineFirst) {
                            LineClose(wordIndex - 1);
                            lineFirst = wordIndex;
                            LineStart();
                        }
                    } else {
                        Split(wordIndex);
                    }
                } else if (Row(words, wordIndex, WORD_GLYPH_BIDI) == BIDI_WHITESPACE) {
                    // Whitespace hangs past the end of its line.
                    runningX += pending;
                    // The space was added first, so this row's width includes the overhang that
                    // the script trims later. Clearing pending below keeps it off the next row.
                    LineClose(wordIndex);
                    lineFirst = wordIndex + 1;
                    LineStart();
                    pending = 0;
                } else if (wordIndex != lineFirst) {
                    // A word that opens its line stays even if the indent pushes it over: with
                    // indent 40, width 70 and a limit of 100, a new line would start at 40 again.
                    LineClose(wordIndex - 1);
                    lineFirst = wordIndex;
                    LineStart();
                }
            } else if (pending == 0) {
                // Line feeds, page breaks and the closing row are words of their own with no width.
                const int64_t code = Cell(glyphs, firstGlyph, GLYPH_UNICODE).Int64();
                if (code == 10 || code == 0) {
                    LineClose(wordIndex);
                    if (code == 0) lineTop = 0;
                    lineFirst = wordIndex + 1;
                    LineStart();
                    // Has to follow LineStart, which writes false. The closing row also has code 0
                    // but is the last word, so it marks no page.
                    if (code == 0 && wordIndex < wordCount - 1) Put(lines, lineCount, LINE_PAGE_BREAK, true);
                }
            }
            runningX += pending;
            ++wordIndex;
        }
        // After a final line feed or page break lineFirst is already past the last word and
        // nothing is left to close. An early end has closed its row itself.
        if (!endedEarly && wordIndex - 1 >= lineFirst) LineClose(wordIndex - 1);
        return {textBottom, wrapH, overflow};
    }
};
}  // namespace

TXL_SCRIPT(__zuduraze_gen_6_build_lines) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_gen_6_build_lines);
    L(1); if (statics[v::_generator_state].Get().IsUndefined()) statics[v::_generator_state] = scr::__zuduraze_get_generator_state();
    LinePass pass;
    pass.state = rt::Obj(statics[v::_generator_state]);
    pass.model = self;
    Instance state = pass.state;
    pass.glyphs = state[v::__glyph_grid];
    pass.words = state[v::__word_grid];
    pass.lines = state[v::__line_grid];
    pass.controls = state[v::__control_grid];
    pass.temp = state[v::__temp_grid];
    pass.startWords = Value(state[v::__word_count]).Int();
    pass.lineMin = Value(state[v::__line_height_min]).Real();
    pass.lineMax = Value(state[v::__line_height_max]).Real();
    pass.spacingAdd = Value(state[v::__line_spacing_add]).Real();
    pass.spacingMultiply = Value(state[v::__line_spacing_multiply]).Real();
    Instance element = rt::Obj(state[v::__element]);
    pass.fitting = Value(element[v::__wrap_no_pages]).Truthy();
    const bool wrapApply = Value(element[v::__wrap_apply]).Truthy();
    const double maxWidth = wrapApply ? Value(state[v::__model_max_width]).Real() : kNoLimit;
    const double maxHeight = wrapApply ? Value(state[v::__model_max_height]).Real() : kNoLimit;

    L(2); const double scale = rt::FitToBox(pass.fitting, Value(self[v::__fit_scale]).Real(),
                                           Value(element[v::__wrap_max_scale]).Real(), [&](double s) {
                                               self[v::__fit_scale] = s;
                                               // The box is scaled, not the glyphs: at scale 0.5 a
                                               // box 200 wide gives a wrap width of 400.
                                               return pass.Run(maxWidth / s, maxHeight / s);
                                           });
    self[v::__fit_scale] = scale;

    // Fixes made once, on the layout kept.
    const Value& glyphs = pass.glyphs;
    const Value& words = pass.words;
    const Value& lines = pass.lines;
    // Waits until the search is over, because doing it in each pass would add the offset
    // repeatedly.
    L(3); for (int line = 0; line < pass.lineCount; ++line) {
        const int word = Row(lines, line, LINE_WORD_START);
        if (pass.RightToLeft(word)) continue;
        const int first = Row(words, word, WORD_GLYPH_START);
        const double offset = Num(glyphs, first, GLYPH_LEFT_OFFSET);
        if (!Greater(offset, 0)) continue;
        AddColumn(glyphs, GLYPH_X, first, Row(words, word, WORD_GLYPH_END), offset);
        Put(words, word, WORD_WIDTH, Num(words, word, WORD_WIDTH) + offset);
    }
    L(4); if (wrapApply) {
        for (int line = 0; line < pass.lineCount; ++line) {
            const int word = Row(lines, line, LINE_WORD_END);
            const double width = Num(lines, line, LINE_WIDTH);
            if (Row(words, word, WORD_GLYPH_BIDI) != BIDI_WHITESPACE || !Greater(width, pass.wrapWidth)) continue;
            // Whitespace hanging past the wrap width is cut back to it.
            const double d = pass.wrapWidth - width;
            Put(lines, line, LINE_WIDTH, pass.wrapWidth);
            Put(words, word, WORD_WIDTH, Num(words, word, WORD_WIDTH) + d);
            const int first = Row(words, word, WORD_GLYPH_START);
            Put(glyphs, first, GLYPH_WIDTH, Num(glyphs, first, GLYPH_WIDTH) + d);
            Put(glyphs, first, GLYPH_ADVANCE, Num(glyphs, first, GLYPH_ADVANCE) + d);
        }
    }
    // No line placed: no width.
    L(5); self[v::__width] =
        pass.lineCount > 0 ? bi::ds_grid_get_max({lines, 0, LINE_WIDTH, pass.lineCount - 1, LINE_WIDTH}) : Value(0);
    L(6); if (pass.usesLeft) state[v::__uses_halign_left] = true;
    if (pass.usesCentre) state[v::__uses_halign_center] = true;
    if (pass.usesRight) state[v::__uses_halign_right] = true;
    // Split may have added rows, so the count is stored anew.
    state[v::__word_count] = pass.wordCount;
    state[v::__line_count] = pass.lineCount;
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_gen_6_build_lines, __zuduraze_gen_6_build_lines)
