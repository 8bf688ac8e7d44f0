#include <gtest/gtest.h>

#include <cstring>

#include "DataFile_Container.h"
#include "DataFileWriter.h"
#include "GameHeader.h"

using datafile::DataFileWriter;

namespace {

uint32_t u32_at(const std::vector<uint8_t>& d, size_t at) {
    uint32_t v = 0;
    EXPECT_TRUE(DataFile_ReadU32(d.data(), d.size(), at, &v)) << "offset " << at;
    return v;
}

}  // namespace

TEST(DataFileWriter, TwoChunksWithPooledStringAndCrossChunkOffset) {
    DataFileWriter w;
    auto& a = w.chunk("ABCD");
    a.u32(7);
    datafile::Mark target = a.here();
    a.str("hi");
    auto& b = w.chunk("WXYZ");
    w.point(b.offset_slot(), target);
    b.str("hi");  // the same text is stored once

    const std::vector<uint8_t> expected = {
        'F', 'O', 'R', 'M', 55, 0, 0, 0,                 // payload size = file size - 8
        'A', 'B', 'C', 'D', 8, 0, 0, 0,                  // chunk 1 at 8, payload at 16
        7, 0, 0, 0, 60, 0, 0, 0,                         // u32 7, string reference -> 60
        'W', 'X', 'Y', 'Z', 8, 0, 0, 0,                  // chunk 2 at 24, payload at 32
        20, 0, 0, 0, 60, 0, 0, 0,                        // absolute offset of the mark, same text
        'S', 'T', 'R', 'G', 15, 0, 0, 0,                 // pooled strings at 40, payload at 48
        1, 0, 0, 0, 56, 0, 0, 0,                         // one entry at 56
        2, 0, 0, 0, 'h', 'i', 0,                         // length, bytes, terminator
    };
    EXPECT_EQ(w.finish(), expected);
    EXPECT_EQ(w.finish(), expected) << "finishing twice gives the same file";
}

TEST(DataFileWriter, ListsAndStringsPlacedFirst) {
    DataFileWriter w;
    w.strings_here();
    auto& c = w.chunk("LIST");
    auto slots = c.list(2);
    datafile::Mark first = c.here();
    c.str("one");
    datafile::Mark second = c.here();
    c.no_str();
    w.point(slots[0], first);
    w.point(slots[1], second);
    std::vector<uint8_t> d = w.finish();

    std::vector<std::string> tags;
    std::vector<uint32_t> offsets;
    ASSERT_EQ(DataFile_WalkChunks(d.data(), d.size(), [&](const DataChunk& ch) {
                  tags.push_back(ch.TagText());
                  offsets.push_back(ch.offset);
              }),
              DataFileStatus::Ok);
    ASSERT_EQ(tags, (std::vector<std::string>{"STRG", "LIST"}));
    const uint32_t list = offsets[1];
    EXPECT_EQ(u32_at(d, list), 2u);
    const uint32_t e0 = u32_at(d, list + 4), e1 = u32_at(d, list + 8);
    EXPECT_EQ(e0, list + 12);
    EXPECT_EQ(e1, list + 16);
    EXPECT_STREQ(DataFile_String(d.data(), d.size(), u32_at(d, e0)), "one");
    EXPECT_EQ(u32_at(d, e1), 0u);
    EXPECT_EQ(DataFile_String(d.data(), d.size(), 0), nullptr);
}

TEST(DataFileWriter, HeaderFieldsAtTheirOffsets) {
    DataFileWriter w;
    datafile::GameHeader h;
    h.version = 14;
    h.game_id = 0xC0FFEE;
    h.window_width = 320;
    h.window_height = 240;
    h.room_order = {3, 1};
    h.game_speed = 50.0f;
    datafile::write_header(w, h);
    std::vector<uint8_t> d = w.finish();
    const size_t g = 16;  // payload of the first chunk
    EXPECT_EQ(d[g + 1], 14);
    EXPECT_STREQ(DataFile_String(d.data(), d.size(), u32_at(d, g + 8)), "Default");
    EXPECT_EQ(u32_at(d, g + 20), 0xC0FFEEu);
    EXPECT_STREQ(DataFile_String(d.data(), d.size(), u32_at(d, g + 40)), "Tolvane");
    EXPECT_EQ(u32_at(d, g + 60), 320u);
    EXPECT_EQ(u32_at(d, g + 64), 240u);
    EXPECT_STREQ(DataFile_String(d.data(), d.size(), u32_at(d, g + 100)), "Tolvane");
    EXPECT_EQ(u32_at(d, g + 128), 2u);
    EXPECT_EQ(u32_at(d, g + 132), 3u);
    EXPECT_EQ(u32_at(d, g + 136), 1u);
    float speed;
    uint32_t bits = u32_at(d, g + 172 + 8);
    std::memcpy(&speed, &bits, 4);
    EXPECT_EQ(speed, 50.0f);
}
