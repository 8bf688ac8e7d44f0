/*
 * Splits, measures and draws text with the current font and alignment, and lays out text blocks.
 * The draw and measuring calls that take a string go through Prepare, which decodes it to 32-bit
 * codes and cuts it into zero-terminated lines inside one buffer; the lines then go to the font,
 * once per pass when drawn. Text_LayoutBlock does its own splitting and gives each line a place,
 * which Text_DrawLinesWithEffects uses without looking at the alignment kept here. Lines point
 * into their list's buffer, so they hold only until that list is cleared or filled again.
 */
#include "Graphics_Text.h"

#include "Font_Sdf.h"

#include <cmath>
#include <string>

#include "Console.h"
#include "Font_Class.h"
#include "Font_Main.h"
#include "Graphics_DrawState.h"

namespace {

// Index of the chosen font, -1 for none; Text_SelectFont takes the default font when Font_Get
// finds nothing for it.
int32_t s_font = -1;
// 0 is left or top, 1 centre or middle, 2 right or bottom. The setters turn other values into 0,
// so the draw code need not check the range.
int32_t s_halign = 0, s_valign = 0;
CFontTX* s_drawFont = nullptr;

constexpr uint32_t CR = 13, LF = 10;

void Decode(const char* text, TStringList* list) {
    list->Clear();
    Font_DecodeUTF8Into(text, list->buffer);
}

}  // namespace

// An unknown index is no error: the choice falls back to -1, and Text_GetFont then returns -1
// rather than the index asked for.
void Text_SetFont(int32_t index) {
    if (Font_Exists(index)) {
        s_font = index;
    } else {
        Text_DefaultFont();
        s_font = -1;
    }
}
int32_t Text_GetFont() { return s_font; }
void Text_SetHAlign(int32_t k) { s_halign = k == 1 || k == 2 ? k : 0; }
void Text_SetVAlign(int32_t k) { s_valign = k == 1 || k == 2 ? k : 0; }
int32_t Text_GetHAlign() { return s_halign; }
int32_t Text_GetVAlign() { return s_valign; }

void Text_Reset() {
    s_font = -1;
    s_halign = s_valign = 0;
    Draw_State().colour = Draw_State().defaultColour;
    Draw_State().alpha = 255;
    // Forces the top byte to 255 whatever the default colour held there; the draw calls mask that
    // byte off again and pass the alpha on its own.
    Draw_State().colour |= 0xFF000000u;
}

void Draw_ResetState() {
    s_drawFont = nullptr;
    Text_Reset();
}

// Looks the font up anew at each call, so an index that Font_Get no longer finds gives the default
// font and not an old pointer.
CFontTX* Text_SelectFont() {
    CFontTX* f = Font_Get(s_font);
    s_drawFont = f ? f : Text_DefaultFont();
    return s_drawFont;
}

// Zero counts as whitespace, so the end of the text also ends a word. The no-break spaces 0xA0 and
// 0x2007 are not in the set, so wrapping does not break a line at them.
bool Text_IsWhitespace(uint32_t c) {
    return c == 0 || (c >= 9 && c <= 13) || c == 32 || c == 0x85 || c == 0x1680 || c == 0x180E ||
           (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200D) || c == 0x2028 || c == 0x2029 ||
           c == 0x205F || c == 0x3000;
}

size_t UTF32_Length(const uint32_t* codes) {
    size_t n = 0;
    while (codes && codes[n]) ++n;
    return n;
}

// Cuts the text into lines by writing zeros over the breaks in the decoded buffer. A negative
// width splits at CR and LF only; otherwise lines also wrap at whitespace. With characters 10 wide
// and a width of 80, "hello world" is scanned up to the "r", goes back to the space and gives
// "hello" and "world". A break at the very end adds no empty line.
void Text_SplitLines(const char* text, int32_t width, TStringList* list) {
    Decode(text, list);
    std::vector<uint32_t>& buf = list->buffer;
    // The terminator is not counted, so an empty text returns here with no lines.
    const int32_t n = int32_t(buf.size()) - 1;
    if (n <= 0) return;
    const bool wrap = width >= 0;
    const int32_t W = wrap ? width : 10000000;
    CFontTX* font = Text_SelectFont();
    // The buffer keeps its size from here on: a line points into it as soon as it is found.
    const auto addLine = [&](int32_t start) { list->lines.push_back(TextLine{buf.data() + start}); };
    // s is the start of the line, b the place the scan has reached, and t the last break or
    // character seen, which tells the second half of a CR LF pair from a break of its own.
    int32_t s = 0, b = 0;
    uint32_t t = buf[0];
    while (s < n) {
        int32_t w = 0;
        if (!wrap) {
            const int32_t from = b;
            while (b < n && buf[size_t(b)] != CR && buf[size_t(b)] != LF) ++b;
            // Only a scan that moved may change t. For "a", CR, LF, "b" the second round stops at
            // once on LF with t still CR, so the pair ends one line, while two LFs in a row give
            // an empty line.
            if (b != from) t = buf[size_t(b)];
        } else {
            while (b < n && w < W && buf[size_t(b)] == 32) w += font->GetShift(32), ++b;
            // The scan stops once the width is reached or passed, so at most the last character
            // added can be too much.
            while (b < n && w < W && buf[size_t(b)] != CR && buf[size_t(b)] != LF) {
                w += font->GetShift(buf[size_t(b)]);
                ++b;
                t = buf[size_t(b)];
            }
        }
        const uint32_t at = buf[size_t(b)];
        if ((t == LF && at == CR) || (t == CR && at == LF)) {
            s = b = b + 1;
            continue;
        }
        if (!wrap) {
            t = at;
            buf[size_t(b)] = 0;
            addLine(s);
            s = b = b + 1;
            continue;
        }
        // The last character went over the width, so it is given back; a line that fits exactly (w
        // equal to W) keeps it.
        if (w > W) --b;
        if (buf[size_t(b)] == CR || buf[size_t(b)] == LF) {
            t = buf[size_t(b)];
            buf[size_t(b)] = 0;
            addLine(s);
            s = b = b + 1;
            continue;
        }
        // Not even one character fits. Going on would never move s, so the rest of the text is
        // dropped and the lines found so far stay.
        if (b <= s) {
            std::string original(text);
            Font_Console()->Output("string \"%s\" with width %d - unable to fit\ncallstack - %s\n", original.c_str(), W, "");
            break;
        }
        // The scan stopped inside a word: go back to the last space of this line. If there is
        // none, the word is not cut but runs on to its end, so such a line can be wider than the
        // width.
        if (b < n && !Text_IsWhitespace(buf[size_t(b)])) {
            int32_t k = b - 1;
            while (k > s && buf[size_t(k)] != 32) --k;
            if (k > s) {
                b = k;
            } else {
                while (b < n && !Text_IsWhitespace(buf[size_t(b)])) ++b;
            }
        }
        // Trailing whitespace is cut off, so it does not count when the line is measured for
        // alignment.
        int32_t cut = b;
        while (cut > s && buf[size_t(cut - 1)] != 0 && Text_IsWhitespace(buf[size_t(cut - 1)])) --cut;
        buf[size_t(cut)] = 0;
        if (b < n + 1) buf[size_t(b)] = 0;
        addLine(s);
        // The character at b was the break itself and belongs to neither line.
        s = b = b + 1;
    }
}

namespace {

// Text is drawn and measured many times a frame: the outermost call splits into lists kept for the
// next one, so a call allocates only for a text longer than any before it. A call made while
// another holds them splits into lists of its own.
thread_local TStringList s_keptLines;
// Set while a Prepared uses the kept lists of this thread; a nested one sees it and takes its own
// list instead.
thread_local bool s_keptLinesHeld = false;

// Holds the lines of one draw or measuring call. The order of the members matters: holdsKept reads
// the flag before the constructor body sets it, and list is bound from holdsKept and own. It
// cannot be copied, since a copy would clear the flag while the first is still in use.
struct Prepared {
    Prepared() {
        if (holdsKept) s_keptLinesHeld = true;
    }
    ~Prepared() {
        if (holdsKept) s_keptLinesHeld = false;
    }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    CFontTX* font = nullptr;
    TStringList own;
    const bool holdsKept = !s_keptLinesHeld;
    TStringList& list = holdsKept ? s_keptLines : own;
    int32_t H = 0, L = 0, n = 0;
};

// Fills in the line height H, the step L from line to line and the line count n. A negative
// separation means the font's line height; 0 is kept and puts all lines on top of each other.
void Prepare(Prepared& p, const char* text, int32_t separation, int32_t width) {
    p.font = Text_SelectFont();
    Text_SplitLines(text, width, &p.list);
    p.H = p.font->GetLineHeight();
    p.L = separation < 0 ? p.H : separation;
    p.n = int32_t(p.list.lines.size());
}

// The shadow pass first when the font's effects ask for one, then the text.
template <typename Draw>
void DrawPasses(CFontTX* font, Draw draw) {
    Font_DrawPasses(font, font->sdfEnabled, font->effects.dropShadowOffsetX, font->effects.dropShadowOffsetY,
                    Font_NeedsShadowPass(font, nullptr), draw);
}

float AlignX(CFontTX* font, const uint32_t* line, float x) {
    if (s_halign == 0) return x;
    const int32_t M = font->MeasureLine(line, 0);
    return s_halign == 1 ? x - float(M / 2) : x - float(M);
}

}  // namespace

void Text_Draw(float x, float y, const char* text, int32_t separation, int32_t width) {
    Prepared p;
    Prepare(p, text, separation, width);
    // The block is H + L * (n - 1) high. With H 20, L 30 and three lines that is 80, and the
    // middle moves y up by 10 and then 30.
    if (s_valign == 1) {
        y -= float(p.H / 2);
        y -= float(p.L * (p.n - 1) / 2);
    } else if (s_valign == 2) {
        y -= float(p.H);
        y -= float(p.L * (p.n - 1));
    }
    const uint32_t colour = Draw_GetColour() & 0xFFFFFFu;
    const float alpha = Draw_GetAlpha();
    DrawPasses(p.font, [&](float dx, float dy) {
        for (int32_t j = 0; j < p.n; ++j) {
            const uint32_t* line = p.list.lines[size_t(j)].text;
            // An empty line draws nothing but keeps its row, as y comes from j.
            if (!*line) continue;
            p.font->DrawLine(AlignX(p.font, line, x) + dx, y + float(j * p.L) + dy, line, colour, alpha);
        }
    });
}

void Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t width, uint32_t c1, uint32_t c2,
                     uint32_t c3, uint32_t c4, float alpha) {
    Prepared p;
    Prepare(p, text, separation, width);
    // Here each line counts as a full step L: the three lines with L 30 move up by 45 for the
    // middle, where Text_Draw moves them by 40.
    if (s_valign == 1) y -= float(p.L * p.n / 2);
    else if (s_valign == 2) y -= float(p.L * p.n);
    DrawPasses(p.font, [&](float dx, float dy) {
        for (int32_t j = 0; j < p.n; ++j) {
            const uint32_t* line = p.list.lines[size_t(j)].text;
            if (!*line) continue;
            p.font->DrawLineColours(AlignX(p.font, line, x) + dx, y + float(j * p.L) + dy, line, c1, c2, c3, c4, alpha);
        }
    });
}

namespace {

// Shared by both transformed calls; draw gets the font, the start of the line after rotation, its
// codes and the final scales.
template <typename DrawFn>
void DrawTransformedLines(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                          float yscale, float angle, DrawFn draw) {
    Prepared p;
    Prepare(p, text, separation, width);
    const float r = angle * float(M_PI) / 180.0f;
    // The way from one line to the next, turned with the text. At angle 0 it is (0, yscale * L);
    // at 90 it is (yscale * L, 0), so the lines follow each other to the right.
    const float stepX = std::sin(r) * yscale * float(p.L), stepY = std::cos(r) * yscale * float(p.L);
    if (s_valign == 1) x -= float(p.n) * stepX / 2, y -= float(p.n) * stepY / 2;
    else if (s_valign == 2) x -= float(p.n) * stepX, y -= float(p.n) * stepY;
    const float xs = xscale * p.font->scaleX, ys = yscale * p.font->scaleY;
    // The shadow offset turns and scales with the text.
    DrawPasses(p.font, [&](float ox, float oy) {
        const float dx = ox * xscale * std::cos(r) + oy * yscale * std::sin(r);
        const float dy = -ox * xscale * std::sin(r) + oy * yscale * std::cos(r);
        for (int32_t j = 0; j < p.n; ++j) {
            const uint32_t* line = p.list.lines[size_t(j)].text;
            if (!*line) continue;
            float d = 0;
            if (s_halign != 0) {
                const float M = float(p.font->MeasureLine(line, 0));
                d = s_halign == 1 ? -M * xscale / 2 : -M * xscale;
            }
            const float sx = x + float(j) * stepX + dx, sy = y + float(j) * stepY + dy;
            // The alignment offset d runs along the turned baseline, whose direction is (cos,
            // -sin) because y grows downwards.
            draw(p.font, sx + d * std::cos(r), sy - d * std::sin(r), line, xs, ys);
        }
    });
}

}  // namespace

void Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                          float yscale, float angle) {
    const uint32_t colour = Draw_GetColour() & 0xFFFFFFu;
    const float alpha = Draw_GetAlpha();
    DrawTransformedLines(x, y, text, separation, width, xscale, yscale, angle,
                         [&](CFontTX* f, float lx, float ly, const uint32_t* line, float xs, float ys) {
                             f->DrawLineTransformed(lx, ly, line, xs, ys, angle, colour, alpha);
                         });
}

void Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                                float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                float alpha) {
    DrawTransformedLines(x, y, text, separation, width, xscale, yscale, angle,
                         [&](CFontTX* f, float lx, float ly, const uint32_t* line, float xs, float ys) {
                             f->DrawLineTransformedColours(lx, ly, line, xs, ys, angle, c1, c2, c3, c4, alpha);
                         });
}

int32_t Text_Width(const char* text, int32_t width) {
    Prepared p;
    // The separation plays no part in the width, so -1 is passed.
    Prepare(p, text, -1, width);
    int32_t widest = 0;
    for (const TextLine& line : p.list.lines) widest = std::max(widest, p.font->MeasureLine(line.text, 0));
    return widest;
}

int32_t Text_Height(const char* text, int32_t separation, int32_t width) {
    Prepared p;
    Prepare(p, text, separation, width);
    // The last line counts with its own height and not with the step: three lines with H 20 and L
    // 30 give 80.
    return p.n == 0 ? 0 : p.H + p.L * (p.n - 1);
}

void Text_DrawLinesWithEffects(float x, float y, const TStringList* lines, float charSpacing,
                               const FontEffectParams* effects) {
    if (!lines) return;
    CFontTX* font = Text_SelectFont();
    // Null effects are resolved here for the offsets only; the null itself is passed on, and the
    // passes then use the font's own effects.
    const FontEffectParams& p = effects ? *effects : font->effects;
    const uint32_t colour = Draw_GetColour() & 0xFFFFFFu;
    const float alpha = Draw_GetAlpha();
    Font_DrawPasses(
        font, font->sdfEnabled, p.dropShadowOffsetX, p.dropShadowOffsetY, Font_NeedsShadowPass(font, effects),
        [&](float dx, float dy) {
            for (const TextLine& line : lines->lines)
                if (line.text && *line.text)
                    font->DrawLineSpaced(x + dx + line.x, y + dy + line.y, line.text, colour, alpha, charSpacing,
                                         line.spaceExtra);
        },
        effects);
}

// ---- Block layout ----

void Text_LayoutBlock(const char* text, TStringList* list, int32_t frameWidth, int32_t frameHeight, int32_t align,
                      bool wrap, float charSpacing, float lineSpacing, float paragraphSpacing, float* widestOut,
                      float* totalOut) {
    CFontTX* font = Text_SelectFont();
    Decode(text, list);
    std::vector<uint32_t>& buf = list->buffer;
    struct Paragraph {
        size_t start, length;
    };
    // First the text is cut into paragraphs. CR LF or LF CR counts as one break and both codes
    // become zero; an empty paragraph is kept with length 0, but a break at the very end adds
    // none.
    std::vector<Paragraph> paragraphs;
    const size_t n = buf.size() - 1;
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        if (buf[i] != CR && buf[i] != LF) continue;
        const uint32_t other = buf[i] == CR ? LF : CR;
        buf[i] = 0;
        paragraphs.push_back({start, i - start});
        if (i + 1 < n && buf[i + 1] == other) buf[++i] = 0;
        start = i + 1;
    }
    if (start < n) paragraphs.push_back({start, n - start});

    const float lineHeight = float(font->lineHeight);
    const float spaceWidth = float(font->GetShift(32)) + charSpacing;
    float y = 0, widest = 0;
    std::vector<TextLine>& lines = list->lines;
    // Appends a line at the current y and moves y on. The buffer is never resized after decoding,
    // so the pointer stays good.
    auto add = [&](size_t at, float width, int32_t words) {
        TextLine line{buf.data() + at};
        line.y = y;
        line.width = width;
        line.spaceCount = words;
        lines.push_back(line);
        widest = std::max(widest, width);
        y += lineHeight + lineSpacing;
    };
    for (size_t pi = 0; pi < paragraphs.size(); ++pi) {
        const Paragraph para = paragraphs[pi];
        if (!wrap) {
            add(para.start, float(font->MeasureLine(buf.data() + para.start, int32_t(charSpacing))), 0);
            // Without wrapping the paragraph spacing is added once, after the last line, to match
            // its subtraction from the total below.
            if (pi + 1 == paragraphs.size()) {
                lines.back().paragraphEnd = true;
                y += paragraphSpacing;
            }
            continue;
        }
        size_t p = para.start, end = para.start + para.length;
        while (p < end && buf[p] == 32) ++p;
        // A paragraph that is empty or only spaces makes no line but still takes up its height.
        if (p >= end) {
            y += lineHeight + lineSpacing + paragraphSpacing;
            continue;
        }
        size_t lineStart = p;
        float u = 0;
        int32_t words = 0;
        size_t lastWordEnd = p;
        const size_t linesBefore = lines.size();
        while (p < end) {
            size_t q = p;
            while (q < end && buf[q] != 32) ++q;
            const float H = font->MeasureRun(buf.data() + p, int32_t(q - p), charSpacing);
            if (H + u > float(frameWidth)) {
                if (words > 0) {
                    buf[lastWordEnd] = 0;
                    add(lineStart, u, words);
                    lineStart = p;
                    u = H;
                    words = 1;
                } else {
                    // The line is empty and the word alone is wider than the frame: it gets a line
                    // of its own, uncut.
                    add(p, H, 1);
                    if (q < end) buf[q] = 0;
                    lineStart = q + 1;
                    u = 0;
                    words = 0;
                }
            } else {
                if (words > 0) u += spaceWidth;
                u += H;
                ++words;
            }
            lastWordEnd = q;
            // Several spaces collapse to one: the rest of the paragraph moves left.
            if (q < end) {
                size_t r = q + 1;
                while (r < end && buf[r] == 32) ++r;
                // The space at q stays, since it may yet become the terminator of the line. In
                // "a", three spaces, "b", the "b" moves from index 4 to 2 and end drops from 5 to
                // 3; lines already added lie further left and do not move.
                if (r > q + 1) {
                    const size_t gap = r - (q + 1);
                    std::copy(buf.begin() + long(r), buf.begin() + long(end), buf.begin() + long(q + 1));
                    std::fill(buf.begin() + long(end - gap), buf.begin() + long(end), 0u);
                    end -= gap;
                }
            }
            p = q + 1;
        }
        // What is left after the last break; nothing is, if an overlong word ended the paragraph.
        if (lineStart < end && buf[lineStart] != 0) {
            const size_t restLength = UTF32_Length(buf.data() + lineStart);
            add(lineStart, font->MeasureRun(buf.data() + lineStart, int32_t(restLength), charSpacing), words);
        }
        if (lines.size() > linesBefore) lines.back().paragraphEnd = true;
        y += paragraphSpacing;
    }
    // Takes off the spacing that follows the last line. Two wrapped paragraphs of one line each,
    // line height 20, line spacing 5 and paragraph spacing 10: y is 70 and the total 55.
    const float total = y - lineSpacing - paragraphSpacing;
    if (wrap) {
        const int32_t v = align >> 8;
        const float room = float(frameHeight) - total;
        // The room is negative when the text is taller than the frame; the lines then move up past
        // its top.
        if (room != 0 && (v == 1 || v == 2))
            for (TextLine& line : lines) line.y += v == 1 ? room * 0.5f : room;
    }
    const int32_t h = align & 0xFF;
    if (h != 0) {
        const float reference = wrap ? float(frameWidth) : widest;
        for (TextLine& line : lines) {
            const float d = reference - line.width;
            // Justified text shares the free width among the gaps, one fewer than the words: 30
            // left over with 4 words gives 10 each. The last line of a paragraph keeps its normal
            // spaces.
            if (h == 1) line.x = d * 0.5f;
            else if (h == 2) line.x = d;
            else if (h == 3 && !line.paragraphEnd && line.spaceCount > 1) line.spaceExtra = d / float(line.spaceCount - 1);
        }
    }
    if (widestOut) *widestOut = widest;
    if (totalOut) *totalOut = total;
}
