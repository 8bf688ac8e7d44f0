// The parser's working state for one text and the procedures the command tags share with it:
// the font switch, the scale run flush, glyph, break and control rows.
#pragma once

#include "Facade.h"
#include "Richtext_Grids.h"

namespace rt {

// Rows a tag may add beyond the text's own: a bound on what one text can ask the grids to hold.
constexpr int kExtraGlyphRowLimit = 1 << 16;

struct Parser {
    Value model;  // self of the parse
    Value commandMap;
    Value glyphGrid, wordGrid, controlGrid, vbuffPosGrid;
    Value element, text, buffer;
    Value startingFont, startingColour, startingHalign, startingValign, ignoreCommandTags, startingScale;
    Value overallBidi;

    Value fontName, fontData, fontGlyphDataGrid, fontGlyphsMap, fontKerningMap;
    Value fontSpaceWidth = 0, fontLineHeight = 0;

    Value stateColour, stateHalign, stateScale;
    int scaleStart = 0;
    int64_t stateEffectFlags = 0;
    Value pendingHalign, pendingValign;

    int glyphCount = 0, controlCount = 0;
    int64_t glyphOrd = 0, glyphPrev = 0, glyphPrevPrev = 0;
    bool arabicJoinsNext = false, skipNextBracket = false;

    Value tagStart;  // buffer position after the open tag's "[", undefined outside a tag
    int tagParameterCount = 0;
    Value tagParameters;
    Value tagCommandName = "";

    // False once a fatal error was raised: the parse stops.
    bool FontSwitch();
    void ScaleFlush();
    void ControlRow(int kind, const Value& data);
    // A row the parser or a command makes without the font: code, bidi class, width and advance.
    void PlainRow(int64_t code, int bidi, const Value& width);
    // The same row at the counter, moving nothing.
    void WriteRow(int64_t code, int bidi, const Value& width, const Value& height);
    void BreakRow();
    void GlyphWrite(int64_t code);
};

// The command catalogue: tag name to command number, made once.
Value ParserCommandMap();
// Runs the closed tag in p.tagParameters: a built-in command, or nothing yet for other names.
void ParserRunCommand(Parser& p);

}  // namespace rt
