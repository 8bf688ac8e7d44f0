// Text drawing and measuring with the current font, and the block layout of text tracks.
#pragma once

#include <cstdint>
#include <vector>

class CFontTX;
struct FontEffectParams;

struct TextLine {
    const uint32_t* text;  // zero-terminated inside the list's buffer
    float x = 0, y = 0;
    float spaceExtra = 0;
    float width = 0;
    bool paragraphEnd = false;
    int32_t spaceCount = 0;
};

struct TStringList {
    std::vector<uint32_t> buffer;
    std::vector<TextLine> lines;
    void Clear() {
        buffer.clear();
        lines.clear();
    }
};

void Text_SetFont(int32_t index);
int32_t Text_GetFont();
void Text_SetHAlign(int32_t k);
void Text_SetVAlign(int32_t k);
int32_t Text_GetHAlign();
int32_t Text_GetVAlign();
void Text_Reset();
// At shutdown: the draw font forgotten, then Text_Reset (font -1, alignment 0, the default
// colour, alpha 255), so that a run started again in this process starts from the same state.
void Draw_ResetState();
CFontTX* Text_SelectFont();

bool Text_IsWhitespace(uint32_t code);
size_t UTF32_Length(const uint32_t* codes);
void Text_SplitLines(const char* text, int32_t width, TStringList* list);

void Text_Draw(float x, float y, const char* text, int32_t separation, int32_t width);
void Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t width, uint32_t c1, uint32_t c2,
                     uint32_t c3, uint32_t c4, float alpha);
void Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                          float yscale, float angle);
void Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                                float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                float alpha);
int32_t Text_Width(const char* text, int32_t width);
int32_t Text_Height(const char* text, int32_t separation, int32_t width);

// Alignment: bits 0-7 horizontal (0 left, 1 centre, 2 right, 3 justified), the rest shifted
// right by 8 vertical (0 top, 1 middle, 2 bottom). Frame sides -1: no size.
void Text_LayoutBlock(const char* text, TStringList* list, int32_t frameWidth, int32_t frameHeight, int32_t align,
                      bool wrap, float charSpacing, float lineSpacing, float paragraphSpacing, float* widest,
                      float* totalHeight);
// Draws laid-out lines (a text block) with the draw font at (x, y) plus each line's place, with the
// character spacing and each line's space extra, through the font's SDF passes. The effects are the
// text track's own (null: the font's), and the shadow offsets are taken from them.
void Text_DrawLinesWithEffects(float x, float y, const TStringList* lines, float charSpacing,
                               const FontEffectParams* effects);
