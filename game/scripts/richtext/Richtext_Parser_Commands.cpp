// The parser's built-in command tags: resets, closing forms, scale, alpha, alignment, page and
// direction rows, no-break and zero-width spaces, cycle colours, font styles, surfaces, regions,
// typist sounds and indents. Other names go to the fallback look-ups.
#include "Names.h"
#include "Richtext_Parser.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <cmath>
#include <cstdint>

namespace rt {
namespace {
// These numbers are the values of the command map and the cases of ParserRunCommand. The fa_ and
// pin_ names must stay in unbroken runs, because the alignment written to the parser is worked out
// by subtracting the first of its run. 5 and 9 belong to no command.
enum Command : int {
    kReset = 0,
    kFontEnd,
    kColourEnd,
    kAlphaEnd,
    kScaleEnd,
    kPageBreak = 6,
    kScale,
    kScaleStack,
    kAlpha = 10,
    kFaLeft,
    kFaCenter,
    kFaRight,
    kFaTop,
    kFaMiddle,
    kFaBottom,
    kPinLeft,
    kPinCenter,
    kPinRight,
    kFaJustify,
    kNbsp,
    kCycle,
    kCycleEnd,
    kRegular,
    kBold,
    kItalic,
    kBoldItalic,
    kSurface,
    kRegion,
    kRegionEnd,
    kZwsp,
    kTypistSound,
    kTypistSoundPerChar,
    kR2l,
    kL2r,
    kIndent,
    kIndentEnd
};

// One spelling of a tag and the command it runs; several spellings may share a number.
struct Entry {
    const char* name;
    int command;
};
// ParserRunCommand asks this table before the fallback look-ups, so a name listed here hides a
// font, effect, macro or asset of the same name. Names match exactly, upper and lower case
// included.
constexpr Entry kCatalogue[] = {
    {"", kReset},              {"/", kReset},              {"/font", kFontEnd},        {"/f", kFontEnd},
    {"/colour", kColourEnd},   {"/color", kColourEnd},     {"/c", kColourEnd},         {"/alpha", kAlphaEnd},
    {"/a", kAlphaEnd},         {"/scale", kScaleEnd},      {"/s", kScaleEnd},          {"/page", kPageBreak},
    {"scale", kScale},         {"scaleStack", kScaleStack}, {"alpha", kAlpha},          {"fa_left", kFaLeft},
    {"fa_center", kFaCenter},  {"fa_centre", kFaCenter},   {"fa_right", kFaRight},     {"fa_top", kFaTop},
    {"fa_middle", kFaMiddle},  {"fa_bottom", kFaBottom},   {"pin_left", kPinLeft},     {"pin_center", kPinCenter},
    {"pin_centre", kPinCenter}, {"pin_right", kPinRight},  {"fa_justify", kFaJustify}, {"nbsp", kNbsp},
    {"&nbsp", kNbsp},          {"nbsp;", kNbsp},           {"&nbsp;", kNbsp},          {"cycle", kCycle},
    {"/cycle", kCycleEnd},     {"r", kRegular},            {"/b", kRegular},           {"/i", kRegular},
    {"/bi", kRegular},         {"b", kBold},               {"i", kItalic},             {"bi", kBoldItalic},
    {"surface", kSurface},     {"region", kRegion},        {"/region", kRegionEnd},    {"zwsp", kZwsp},
    {"typistSound", kTypistSound}, {"typistSoundPerChar", kTypistSoundPerChar}, {"r2l", kR2l}, {"l2r", kL2r},
    {"indent", kIndent},       {"/indent", kIndentEnd},
};
// Adding or removing a spelling stops the build until the count here is changed with it.
static_assert(sizeof(kCatalogue) / sizeof(kCatalogue[0]) == 50);

// A number as a 64-bit integer, truncated; what no such integer holds is held at the ends.
int64_t Truncate(double x) {
    // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
    if (std::isnan(x)) return 0;
    // The bound lies a little under 2^63 (about 9.223e18), so whatever passes both tests fits the
    // cast.
    if (x >= 9.2e18) return INT64_MAX;
    if (x <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(x);
}

// The scale run is flushed while stateScale still holds the old scale. Alignments already pending
// are left as they are.
void Reset(Parser& p) {
    p.ScaleFlush();
    if (p.fontName != p.startingFont) {
        p.fontName = p.startingFont;
        // A failed switch is a fatal error that stops the parse, so the remaining state and the
        // two control rows are skipped.
        if (!p.FontSwitch()) return;
    }
    p.stateEffectFlags = 0;
    p.stateScale = p.startingScale;
    // Filling the top byte makes the starting colour opaque: 0x0000FF becomes 0xFF0000FF.
    p.stateColour = Int64Value(p.startingColour.Int64() | kAlphaBits);
    p.EffectRow();
    p.ColourRow();
}

// The plain form multiplies the starting scale, the stacked form the scale in force. With a
// starting scale of 1.5, [scale,2] gives 3 wherever it stands, and a [scaleStack,2] after it gives
// 6.
void Scale(Parser& p, bool stacked) {
    if (p.tagParameterCount <= 1) {
        scr::__zuduraze_trace(stacked ? "Not enough parameters for [scaleStack] tag!" : "Not enough parameters for [scale] tag!");
        return;
    }
    // The flush must precede the assignment, or glyphs before the tag would be counted under the
    // new scale.
    p.ScaleFlush();
    p.stateScale = (stacked ? p.stateScale : p.startingScale) * bi::real(p.Parameter(1));
}

// Up to four colour components, a given one at least 1, each in its own byte (not masked).
void Cycle(Parser& p) {
    // [cycle,10,20] packs to 10 | 20 << 8 = 5130. Components that are not given leave their bytes
    // 0, which the minimum of 1 keeps distinct from a given one.
    uint64_t packed = 0;
    for (int k = 1; k <= 4; ++k) {
        if (p.tagParameterCount <= k) continue;
        const double c = bi::real(p.Parameter(k)).Real();
        // NaN and anything under 1 become 1. A component above 255 runs into the next byte: 300
        // sets the lowest bit of the following one.
        packed |= static_cast<uint64_t>(Truncate(std::isnan(c) || c < 1 ? 1 : c)) << (8 * (k - 1));
    }
    // The map holds a bit number, not a mask; the 64-bit one lets it go past 31.
    p.stateEffectFlags |= int64_t{1} << bi::ds_map_find_value({p.effectsMap, "cycle"}).Int();
    p.EffectRow();
    p.ControlRow(CONTROL_CYCLE, Int64Value(static_cast<int64_t>(packed)));
    Obj(p.model)[v::__has_animation] = true;
}

// The font data's member names another registered font, which then becomes the current one. If the
// member is unset or names an unregistered font, the tag is logged and the current font stays.
void Style(Parser& p, const txl::VariableName& member, const char* notSet, const char* word) {
    const Value style = Obj(p.fontData)[member];
    if (style.IsUndefined()) {
        scr::__zuduraze_trace({notSet, p.fontName, "\""});
        return;
    }
    if (!bi::ds_map_exists({p.fontDataMap, style}).Truthy()) {
        scr::__zuduraze_trace({"Font \"", style, "\" not found (", word, " style for \"", p.fontName, "\")"});
        return;
    }
    p.fontName = style;
    p.FontSwitch();
}

// The caller judges the argument count. The event carries the whole parameter array, tag name
// still at index 0, whereas the fallback removes the name for registered typist events.
void TypistSound(Parser& p, const char* event, bool accepted, const char* message) {
    if (!accepted) {
        scr::__zuduraze_error(message);
        return;
    }
    p.ControlRow(CONTROL_EVENT, ParserEvent(event, p.tagParameters));
}
}  // namespace

Value ParserCommandMap() {
    Value map = bi::ds_map_create();
    for (const Entry& e : kCatalogue) bi::ds_map_set({map, e.name, e.command});
    return map;
}

Value ParserEvent(const Value& name, const Value& data) {
    return New(&txl_Script___zuduraze_class_event, {name, data});
}

// The value passes through a double, exact up to 2^53; a colour word needs only 32 bits.
Value Int64Value(int64_t x) { return bi::int64(double(x)); }

// Index 0 is the tag name and tagParameterCount includes it, so [scale,2] has a count of 2 and its
// argument at 1.
Value Parser::Parameter(int k) const { return bi::array_get({tagParameters, k}); }

void ParserRunCommand(Parser& p) {
    const Value found = bi::ds_map_find_value({p.commandMap, p.tagCommandName});
    if (found.IsUndefined()) {
        ParserFallback(p);
        return;
    }
    switch (found.Int()) {
        case kReset: Reset(p); break;
        case kFontEnd:
            // A font already in force needs no switch.
            if (p.fontName != p.startingFont) {
                p.fontName = p.startingFont;
                p.FontSwitch();
            }
            break;
        case kColourEnd:
            // Only the colour goes back; the alpha set by an earlier tag is kept. 0x80123456 with
            // a starting colour of 0x0000FF gives 0x800000FF.
            p.stateColour = Int64Value((p.stateColour.Int64() & kAlphaBits) | p.startingColour.Int64());
            p.ColourRow();
            break;
        case kAlphaEnd:
            // Closing alpha means fully opaque, with the current colour untouched.
            p.stateColour = Int64Value(p.stateColour.Int64() | kAlphaBits);
            p.ColourRow();
            break;
        case kScaleEnd:
            p.ScaleFlush();
            p.stateScale = p.startingScale;
            break;
        case kPageBreak: p.PlainRow(0, BIDI_LINE_BREAK, 0); break;
        case kScale: Scale(p, false); break;
        case kScaleStack: Scale(p, true); break;
        case kAlpha: {
            // The clamp keeps the product within one byte: 0.5 gives floor(127.5) = 127, so the
            // top byte becomes 0x7F.
            const double a = bi::clamp({bi::real(p.Parameter(1)), 0, 1}).Real();
            p.stateColour = Int64Value((static_cast<int64_t>(std::floor(a * 255)) << 24) | (p.stateColour.Int64() & kColourBits));
            p.ColourRow();
            break;
        }
        // Horizontal alignments share one range: 0 to 2 here, 3 to 5 for the pins, 6 for justify.
        // For pin_right that is 19 - 17 + 3 = 5. The tag only leaves the value pending and writes
        // no row.
        case kFaLeft: case kFaCenter: case kFaRight: p.pendingHalign = found.Int() - kFaLeft; break;
        case kFaTop: case kFaMiddle: case kFaBottom: p.pendingValign = found.Int() - kFaTop; break;
        case kPinLeft: case kPinCenter: case kPinRight: p.pendingHalign = found.Int() - kPinLeft + 3; break;
        case kFaJustify: p.pendingHalign = 6; break;
        case kNbsp: {
            // A count is read only when it is the one argument; it is truncated.
            int64_t n = p.tagParameterCount == 2 ? bi::real(p.Parameter(1)).Int64() : 1;
            // A count no text could need is cut, so the grids stay of a sane size.
            if (n > kExtraGlyphRowLimit) {
                scr::__zuduraze_trace({"Warning! [nbsp] count ", double(n), " cut to ", kExtraGlyphRowLimit});
                n = kExtraGlyphRowLimit;
            }
            // Zero or a negative count adds no row. Each space takes the width of the font in
            // force at the tag.
            for (int64_t i = 0; i < n; ++i) p.PlainRow(160, BIDI_SYMBOL, p.fontSpaceWidth);
            break;
        }
        case kCycle: Cycle(p); break;
        case kCycleEnd:
            // The closing name has its own map, which gives the bit to clear; the undefined data
            // in the control row then ends the colours.
            p.stateEffectFlags &= ~(int64_t{1} << bi::ds_map_find_value({p.effectsSlashMap, "/cycle"}).Int());
            p.EffectRow();
            p.ControlRow(CONTROL_CYCLE, Value());
            break;
        case kRegular: Style(p, v::__style_regular, "Regular style not set for font \"", "regular"); break;
        case kBold: Style(p, v::__style_bold, "Bold style not set for font \"", "bold"); break;
        case kItalic: Style(p, v::__style_italic, "Italic style not set for font \"", "italic"); break;
        case kBoldItalic: Style(p, v::__style_bold_italic, "Bold-Italic style not set for font \"", "bold-italic"); break;
        case kSurface: ParserSurface(p); break;
        case kRegion:
            // The count includes the tag name, so exactly one argument is accepted.
            if (p.tagParameterCount != 2) {
                scr::__zuduraze_error("[region] tags must contain a name e.g. [region,This is a region]");
                return;
            }
            p.ControlRow(CONTROL_REGION, p.Parameter(1));
            break;
        case kRegionEnd: p.ControlRow(CONTROL_REGION, Value()); break;
        // Code 8203 is U+200B: a row of its own in the text that takes no width.
        case kZwsp: p.PlainRow(8203, BIDI_WHITESPACE, 0); break;
        case kTypistSound:
            TypistSound(p, "__zuduraze_typist_sound__", p.tagParameterCount == 5,
                        "[typistSound] tags must use the same arguments as .sound()");
            break;
        // Three or four arguments after the name are accepted here, against exactly four for
        // typistSound.
        case kTypistSoundPerChar:
            TypistSound(p, "__zuduraze_typist_sound_per_char__", p.tagParameterCount == 4 || p.tagParameterCount == 5,
                        "[typistSoundPerChar] tags must use the same arguments as .sound_per_char()");
            break;
        // U+200F and U+200E take no width; they are there for the direction class they bring into
        // the text.
        case kR2l: p.PlainRow(8207, BIDI_R2L, 0); break;
        case kL2r: p.PlainRow(8206, BIDI_L2R, 0); break;
        case kIndent: p.ControlRow(CONTROL_INDENT_START, Value()); break;
        case kIndentEnd: p.ControlRow(CONTROL_INDENT_END, Value()); break;
        default: break;
    }
}

}  // namespace rt
