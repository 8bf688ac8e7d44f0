// Writer-made sprite chunks, and sprites with hand-drawn masks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "DataFile_Container.h"
#include "DataFileWriter.h"
#include "SpriteChunk.h"
#include "Sprite_Main.h"

// Writes sprite entries into an in-memory data file and keeps its bytes together with the SPRT
// chunk found in them, ready for the sprite loader.
struct SpriteFile {
    std::vector<uint8_t> bytes;
    DataChunk chunk{};
    DataFileView View() { return {bytes.data(), bytes.size()}; }
};

inline SpriteFile WriteSprites(const std::vector<std::optional<datafile::SpriteEntry>>& sprites, bool layered) {
    datafile::DataFileWriter w;
    datafile::write_sprites(w, sprites, layered);
    SpriteFile f;
    f.bytes = w.finish();
    // Walked only once the bytes sit in f, since the chunk's payload is read from that buffer;
    // without a SPRT chunk it stays zeroed.
    DataFile_WalkChunks(f.bytes.data(), f.bytes.size(), [&](const DataChunk& c) {
        if (c.TagText() == "SPRT") f.chunk = c;
    });
    return f;
}

// A bitmap sprite whose single mask is drawn as text ('#' solid).
inline datafile::SpriteEntry DrawnSprite(const std::string& name, const std::vector<std::string>& rows) {
    datafile::SpriteEntry s;
    s.name = name;
    s.width = int32_t(rows.empty() ? 1 : rows[0].size());
    s.height = int32_t(rows.size());
    // Box edges are inclusive: a row of 8 characters gives right 7, and no rows give width 1,
    // right 0 and bottom -1.
    s.bbox_right = s.width - 1;
    s.bbox_bottom = s.height - 1;
    s.frames.resize(1);
    s.masks.push_back(datafile::sprite_mask(rows, s.width));
    return s;
}
