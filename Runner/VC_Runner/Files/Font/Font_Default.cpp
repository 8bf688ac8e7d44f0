// The built-in face text falls back on when no valid font is selected: a monospaced bold face
// of characters 32 to 127 drawn from a 5 x 8 dot table at twice its size, so that text drawn
// before any font is set shows and measures.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DirectX11/Graphics_DisplayM.h"
#include "Font_Class.h"
#include "Font_Main.h"
#include "Graphics_Texture.h"

namespace {

constexpr uint32_t kFirst = 32, kLast = 127;
constexpr int32_t kDotsWide = 5, kDotsHigh = 8, kScale = 2;
constexpr int32_t kGlyphW = kDotsWide * kScale, kGlyphH = kDotsHigh * kScale;
constexpr int32_t kAdvance = kGlyphW + 2, kLineHeight = kGlyphH + 2;
// Cells keep a clear pixel around each glyph: a glyph quad samples one pixel past its edges.
constexpr int32_t kColumns = 16, kCellW = kGlyphW + 2, kCellH = kGlyphH + 2;
constexpr int32_t kRows = int32_t((kLast - kFirst + 1 + kColumns - 1) / kColumns);
constexpr int32_t kTextureW = kColumns * kCellW, kTextureH = kRows * kCellH;

// Characters 32 to 127 in order, each eight rows of five dots, top first; the last row holds
// the descenders.
constexpr const char* kDots[kLast - kFirst + 1] = {
    "........................................",  // space
    "..#....#....#....#....#.........#.......",  // !
    ".#.#..#.#...............................",  // "
    ".#.#..#.#.#####.#.#.#####.#.#..#.#......",  // #
    "..#...#####.#...###...#.#####...#.......",  // $
    "##...##..#...#...#...#...#..##...##.....",  // %
    ".##..#..#.#.#...#...#.#.##..#..##.#.....",  // &
    "..#....#................................",  // '
    "...#...#...#....#....#.....#.....#......",  // (
    ".#.....#.....#....#....#...#...#........",  // )
    ".......#..#.#.#.###.#.#.#..#............",  // *
    ".......#....#..#####..#....#............",  // +
    "...........................#....#...#...",  // ,
    "...............#####....................",  // -
    "................................#.......",  // .
    ".........#...#...#...#...#..............",  // /
    ".###.#...##..###.#.###..##...#.###......",  // 0
    "..#...##....#....#....#....#...###......",  // 1
    ".###.#...#....#...#...#...#...#####.....",  // 2
    "#####...#...#.....#.....##...#.###......",  // 3
    "...#...##..#.#.#..#.#####...#....#......",  // 4
    "######....####.....#....##...#.###......",  // 5
    "..##..#...#....####.#...##...#.###......",  // 6
    "#####....#...#...#...#....#....#........",  // 7
    ".###.#...##...#.###.#...##...#.###......",  // 8
    ".###.#...##...#.####....#...#..##.......",  // 9
    "............#..............#............",  // :
    "............#..............#....#...#...",  // ;
    "...#...#...#...#.....#.....#.....#......",  // <
    "..........#####.....#####...............",  // =
    ".#.....#.....#.....#...#...#...#........",  // >
    ".###.#...#....#...#...#.........#.......",  // ?
    ".###.#...#....#.##.##.#.##.#.#.###......",  // @
    ".###.#...##...#######...##...##...#.....",  // A
    "####.#...##...#####.#...##...#####......",  // B
    ".###.#...##....#....#....#...#.###......",  // C
    "###..#..#.#...##...##...##..#.###.......",  // D
    "######....#....####.#....#....#####.....",  // E
    "######....#....####.#....#....#.........",  // F
    ".###.#...##....#.####...##...#.####.....",  // G
    "#...##...##...#######...##...##...#.....",  // H
    ".###...#....#....#....#....#...###......",  // I
    "..###...#....#....#....#.#..#..##.......",  // J
    "#...##..#.#.#..##...#.#..#..#.#...#.....",  // K
    "#....#....#....#....#....#....#####.....",  // L
    "#...###.###.#.##.#.##...##...##...#.....",  // M
    "#...##...###..##.#.##..###...##...#.....",  // N
    ".###.#...##...##...##...##...#.###......",  // O
    "####.#...##...#####.#....#....#.........",  // P
    ".###.#...##...##...##.#.##..#..##.#.....",  // Q
    "####.#...##...#####.#.#..#..#.#...#.....",  // R
    ".#####....#.....###.....#....#####......",  // S
    "#####..#....#....#....#....#....#.......",  // T
    "#...##...##...##...##...##...#.###......",  // U
    "#...##...##...##...##...#.#.#...#.......",  // V
    "#...##...##...##.#.##.#.##.#.#.#.#......",  // W
    "#...##...#.#.#...#...#.#.#...##...#.....",  // X
    "#...##...#.#.#...#....#....#....#.......",  // Y
    "#####....#...#...#...#...#....#####.....",  // Z
    ".###..#....#....#....#....#....###......",  // [
    ".....#.....#.....#.....#.....#..........",  // backslash
    ".###....#....#....#....#....#..###......",  // ]
    "..#...#.#.#...#.........................",  // ^
    "..............................#####.....",  // _
    ".#.....#................................",  // `
    "...........###.....#.#####...#.####.....",  // a
    "#....#....#.##.##..##...##...#####......",  // b
    "...........###.#....#....#...#.###......",  // c
    "....#....#.##.##..###...##...#.####.....",  // d
    "...........###.#...#######.....###......",  // e
    "..##..#..#.#...###...#....#....#........",  // f
    "...........#####...##...#.####....#.###.",  // g
    "#....#....#.##.##..##...##...##...#.....",  // h
    "..#........##....#....#....#...###......",  // i
    "...#........##....#....#....#.#..#..##..",  // j
    "#....#....#..#.#.#..##...#.#..#..#......",  // k
    ".##....#....#....#....#....#...###......",  // l
    "..........##.#.#.#.##.#.##...##...#.....",  // m
    "..........#.##.##..##...##...##...#.....",  // n
    "...........###.#...##...##...#.###......",  // o
    "..........####.#...##...#####.#....#....",  // p
    "...........#####...##...#.####....#....#",  // q
    "..........#.##.##..##....#....#.........",  // r
    "...........#####.....###.....#####......",  // s
    ".#....#...###...#....#....#..#..##......",  // t
    "..........#...##...##...##..##.##.#.....",  // u
    "..........#...##...##...#.#.#...#.......",  // v
    "..........#...##...##.#.##.#.#.#.#......",  // w
    "..........#...#.#.#...#...#.#.#...#.....",  // x
    "..........#...##...##...#.####....#.###.",  // y
    "..........#####...#...#...#...#####.....",  // z
    "...#...#....#...#.....#....#.....#......",  // {
    "..#....#....#....#....#....#....#.......",  // |
    ".#.....#....#.....#...#....#...#........",  // }
    "...........#...#.#.#...#................",  // ~
    "######...##...##...##...##...######.....",  // 127: a box
};

std::unique_ptr<CFontTX> s_face;
std::vector<FontGlyph> s_faceGlyphs;
GRTexture* s_faceTexture = nullptr;  // the object behind the font's texture id while it is ours

std::vector<uint8_t> FacePixels() {
    std::vector<uint8_t> rgba(size_t(kTextureW) * size_t(kTextureH) * 4, 0);
    for (uint32_t c = kFirst; c <= kLast; ++c) {
        const int32_t index = int32_t(c - kFirst);
        const int32_t left = (index % kColumns) * kCellW + 1, top = (index / kColumns) * kCellH + 1;
        const char* dots = kDots[index];
        for (int32_t y = 0; y < kGlyphH; ++y)
            for (int32_t x = 0; x < kGlyphW; ++x)
                if (dots[(y / kScale) * kDotsWide + x / kScale] == '#') {
                    uint8_t* p = &rgba[(size_t(top + y) * size_t(kTextureW) + size_t(left + x)) * 4];
                    p[0] = p[1] = p[2] = p[3] = 0xFF;
                }
    }
    return rgba;
}

bool FaceTextureIsOurs(const CFontTX& font) {
    const TextureRecord* r = font.textureId >= 0 ? GR_Texture_GetValid(font.textureId) : nullptr;
    return r && s_faceTexture && r->gpuTexture == s_faceTexture;
}

// The texture needs a device; without one the face still measures, and draws once one exists.
void EnsureFaceTexture(CFontTX& font) {
    if (FaceTextureIsOurs(font) || !GR_D3D_Device) return;
    font.textureId = -1;  // an id left from a texture table that was emptied is not ours to free
    const std::vector<uint8_t> rgba = FacePixels();
    font.textureId = GR_Texture_CreateFromPixels(rgba.data(), kTextureW, kTextureH);
    const TextureRecord* r = font.textureId >= 0 ? GR_Texture_GetValid(font.textureId) : nullptr;
    s_faceTexture = r ? r->gpuTexture : nullptr;
}

void BuildFace(CFontTX& font) {
    font.name = "builtin";
    font.size = 11;
    font.bold = true;
    font.italic = false;
    font.first = int32_t(kFirst);
    font.last = int32_t(kLast);
    font.charset = 1;
    font.antialias = 2;
    font.scaleX = font.scaleY = 1;
    font.lineHeight = kLineHeight;
    font.pageWidth = kTextureW;
    font.pageHeight = kTextureH;
    s_faceGlyphs.assign(kLast - kFirst + 1, FontGlyph{});
    font.glyphs.clear();
    for (uint32_t c = kFirst; c <= kLast; ++c) {
        const int32_t index = int32_t(c - kFirst);
        FontGlyph& g = s_faceGlyphs[size_t(index)];
        g.ch = uint16_t(c);
        g.x = int16_t((index % kColumns) * kCellW + 1);
        g.y = int16_t((index / kColumns) * kCellH + 1);
        g.w = c == ' ' ? 0 : int16_t(kGlyphW);  // a space only moves on
        g.h = c == ' ' ? 0 : int16_t(kGlyphH);
        g.shift = int16_t(kAdvance);
        g.offset = 1;
        g.kerningCount = 0;
        font.glyphs.push_back(&g);
    }
}

}  // namespace

CFontTX* Text_DefaultFont() {
    if (!s_face) {
        s_face = std::make_unique<CFontTX>();
        BuildFace(*s_face);
    }
    EnsureFaceTexture(*s_face);
    return s_face.get();
}

void Text_FreeDefaultFont() {
    if (!s_face) return;
    if (!FaceTextureIsOurs(*s_face)) s_face->textureId = -1;  // freeing it would free another's texture
    s_face.reset();
    s_faceGlyphs.clear();
    s_faceTexture = nullptr;
}
