// The parser's built-in command tags: alignment, page and direction rows, no-break and zero-width
// spaces, regions and indents. Other names are left to the lookups of effects, colours, events, macros,
// fonts, sprites and sounds, which are not built yet: such a tag writes nothing.
#include "Names.h"
#include "Richtext_Parser.h"
#include "Richtext_Support.h"
#include "Facade.h"

namespace rt {
namespace {
enum Command : int {
    kPageBreak = 6,
    kFaLeft = 11,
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
    kRegion = 29,
    kRegionEnd,
    kZwsp,
    kR2l = 34,
    kL2r,
    kIndent,
    kIndentEnd
};

struct Entry {
    const char* name;
    int command;
};
constexpr Entry kCatalogue[] = {
    {"/page", kPageBreak},     {"fa_left", kFaLeft},       {"fa_center", kFaCenter},   {"fa_centre", kFaCenter},
    {"fa_right", kFaRight},    {"fa_top", kFaTop},         {"fa_middle", kFaMiddle},   {"fa_bottom", kFaBottom},
    {"pin_left", kPinLeft},    {"pin_center", kPinCenter}, {"pin_centre", kPinCenter}, {"pin_right", kPinRight},
    {"fa_justify", kFaJustify}, {"nbsp", kNbsp},            {"&nbsp", kNbsp},           {"nbsp;", kNbsp},
    {"&nbsp;", kNbsp}, {"region", kRegion},       {"/region", kRegionEnd},    {"zwsp", kZwsp},
    {"r2l", kR2l},             {"l2r", kL2r},              {"indent", kIndent},        {"/indent", kIndentEnd},
};
}  // namespace

Value ParserCommandMap() {
    Value map = bi::ds_map_create();
    for (const Entry& e : kCatalogue) bi::ds_map_set({map, e.name, e.command});
    return map;
}

void ParserRunCommand(Parser& p) {
    const Value found = bi::ds_map_find_value({p.commandMap, p.tagCommandName});
    if (found.IsUndefined()) return;
    switch (found.Int()) {
        case kPageBreak: p.PlainRow(0, BIDI_LINE_BREAK, 0); break;
        case kFaLeft: case kFaCenter: case kFaRight: p.pendingHalign = found.Int() - kFaLeft; break;
        case kFaTop: case kFaMiddle: case kFaBottom: p.pendingValign = found.Int() - kFaTop; break;
        case kPinLeft: case kPinCenter: case kPinRight: p.pendingHalign = found.Int() - kPinLeft + 3; break;
        case kFaJustify: p.pendingHalign = 6; break;
        case kNbsp: {
            // A count is read only when it is the one argument; it is truncated.
            int64_t n = p.tagParameterCount == 2 ? bi::real(bi::array_get({p.tagParameters, 1})).Int64() : 1;
            // A count no text could need is cut, so the grids stay of a sane size.
            if (n > kExtraGlyphRowLimit) {
                scr::__zuduraze_trace({"Warning! [nbsp] count ", double(n), " cut to ", kExtraGlyphRowLimit});
                n = kExtraGlyphRowLimit;
            }
            for (int64_t i = 0; i < n; ++i) p.PlainRow(160, BIDI_SYMBOL, p.fontSpaceWidth);
            break;
        }
        case kRegion:
            if (p.tagParameterCount != 2) {
                scr::__zuduraze_error("[region] tags must contain a name e.g. [region,This is a region]");
                return;
            }
            p.ControlRow(CONTROL_REGION, bi::array_get({p.tagParameters, 1}));
            break;
        case kRegionEnd: p.ControlRow(CONTROL_REGION, Value()); break;
        case kZwsp: p.PlainRow(8203, BIDI_WHITESPACE, 0); break;
        case kR2l: p.PlainRow(8207, BIDI_R2L, 0); break;
        case kL2r: p.PlainRow(8206, BIDI_L2R, 0); break;
        case kIndent: p.ControlRow(CONTROL_INDENT_START, Value()); break;
        case kIndentEnd: p.ControlRow(CONTROL_INDENT_END, Value()); break;
        default: break;
    }
}

}  // namespace rt
