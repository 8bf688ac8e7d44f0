// Sprite frames that carry text: a sprite font's sheet (one glyph a frame) and key caps (the key's
// name on each frame), rendered with FreeType from the font package, so that what the game draws
// from them can be read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gamedata {

struct Row;

// The text each frame of a sprite row shows: glyphs=TEXT gives one character a frame (UTF-8),
// labels=A|B|... one word a frame. Empty when the row has neither. Frames past the list are blank.
std::vector<std::string> FrameTexts(const Row& r);

// Draws the texts of one sprite into frames of w x h pixels (packed as the texture page is: red in
// the low byte, alpha in the high). A glyph sheet draws each glyph in `ink` with a dark outline on
// a clear frame; a key cap (over = true) draws its name over the frame already in *pixels, in
// black or white, whichever stands out from `ink` (the cap's colour). One pixel size serves all
// frames of the sprite and one baseline, so glyphs of a sheet line up. False with a reason when
// the font file cannot be read.
bool DrawFrameTexts(const std::string& font_file, const std::vector<std::string>& texts, int32_t w, int32_t h,
                    uint32_t ink, bool over, std::vector<std::vector<uint32_t>>* frames, std::string* error);

}  // namespace gamedata
