// The parser's working state for one text and the procedures the command tags share with it:
// the font switch, the scale run flush, glyph, break and control rows.
#pragma once

#include "Facade.h"
#include "Richtext_Grids.h"

namespace rt {

// Rows a tag may add beyond the text's own: a bound on what one text can ask the grids to hold.
constexpr int kExtraGlyphRowLimit = 1 << 16;
// Macro output may name macros again: expansions of one text and the bytes they splice in are
// bounded, so a macro that keeps expanding ends in the library's error instead of a hang.
constexpr int kMacroExpansionLimit = 1 << 16;
constexpr int64_t kMacroSpliceByteLimit = int64_t{1} << 26;

// A colour word: alpha in the top byte over the colour in the engine's 0xBBGGRR form.
constexpr int64_t kAlphaBits = 0xFF000000LL, kColourBits = 0xFFFFFF;
// A 64-bit integer as a value of the runtime's own 64-bit kind.
Value Int64Value(int64_t x);

struct Parser {
    Value model;  // self of the parse
    txl::Instance statics;  // the parser's static struct: the string buffers swap there
    Value commandMap;
    Value system, effectsMap, effectsSlashMap, coloursStruct, typewriterEventsMap, macrosMap, fontDataMap,
        externalSoundMap;
    Value otherBuffer;
    int64_t bufferLength = 0;  // the text and its closing zeros, in bytes
    int macroExpansions = 0;
    int64_t macroSplicedBytes = 0;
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
    // The counters after a row written at the counter: the row is done.
    void NextRow(int64_t code);
    // A Devanagari letter: its code only, for the Devanagari stage to complete.
    void DevanagariRow(int64_t code);
    void BreakRow();
    void GlyphWrite(int64_t code);
    // Flush, then the starting font again unless it is in force.
    bool StartingFont();
    void ColourRow() { ControlRow(CONTROL_COLOUR, stateColour); }
    void EffectRow() { ControlRow(CONTROL_EFFECT, double(stateEffectFlags)); }
    // Parameter k of the closed tag, as text.
    Value Parameter(int k) const;
};

// The command catalogue: tag name to command number, made once.
Value ParserCommandMap();
// Runs the closed tag in p.tagParameters: a built-in command, else the fallback look-ups.
void ParserRunCommand(Parser& p);
// A name that is no built-in command: effects, colours, typist events, macros, fonts, sprites,
// sounds, sound aliases and colour literals, in that order; anything else is logged.
void ParserFallback(Parser& p);
// The embedded surface row of the "surface" command.
void ParserSurface(Parser& p);
// A new event record for a control row.
Value ParserEvent(const Value& name, const Value& data);

}  // namespace rt
