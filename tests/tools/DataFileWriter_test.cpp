/*
 * Checks the bytes made by the data file writer, against a whole expected file or by reading
 * fields back. A test fills chunks, takes marks, links offset slots to them with point, and calls
 * finish for the bytes. Offsets count from the start of the file, and the first chunk's payload
 * stands at 16, after two 8-byte headers. A string reference leads to the text itself, past its
 * length.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "DataFile_Container.h"
#include "DataFileWriter.h"
#include "GameHeader.h"
#include "RoomChunk.h"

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
    // Taken after the 4 bytes of the 7, so the mark stands for 16 + 4 = 20, the value the second
    // chunk must hold.
    datafile::Mark target = a.here();
    a.str("hi");
    auto& b = w.chunk("WXYZ");
    w.point(b.offset_slot(), target);
    b.str("hi");  // the same text is stored once

    // The file header takes 8 bytes, the two chunks 16 each and the strings 8 + 15, together 63,
    // and less 8 that is 55. Both string references are 60, the entry at 56 plus its 4-byte
    // length.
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
    // Takes 12 bytes, the count and two slots, so the first element is expected at list + 12 and
    // the second, one string reference later, at list + 16.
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
    // A missing string is stored as 0, which reads back as null and not as an empty text.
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
    // Copying the bits gives the float without a pointer cast. 50 has an exact binary form, so the
    // comparison needs no tolerance.
    std::memcpy(&speed, &bits, 4);
    EXPECT_EQ(speed, 50.0f);
}

// Room records are 96 bytes with their lists at 40..52; placed instances are 48-byte records.
TEST(DataFileWriter, RoomRecordsWithPlacedInstances) {
    DataFileWriter w;
    datafile::RoomEntry room;
    room.name = "rm_a";
    room.width = 640;
    room.speed = 30;
    room.creation_code = 7;
    room.instances = {datafile::PlacedInstance{}, datafile::PlacedInstance{}};
    room.instances[0].x = -16;
    room.instances[0].object = 2;
    room.instances[0].id = 100009;
    room.instances[1].pre_creation_code = 4;
    datafile::write_rooms(w, {std::nullopt, room});
    std::vector<uint8_t> d = w.finish();
    const size_t payload = 8 + 8;  // the only chunk but the strings
    ASSERT_EQ(u32_at(d, payload), 2u);
    EXPECT_EQ(u32_at(d, payload + 4), 0u);  // an empty room index
    const size_t r = u32_at(d, payload + 8);
    EXPECT_STREQ(DataFile_String(d.data(), d.size(), u32_at(d, r)), "rm_a");
    EXPECT_EQ(u32_at(d, r + 8), 640u);
    EXPECT_EQ(u32_at(d, r + 16), 30u);
    EXPECT_EQ(u32_at(d, r + 32), 7u);
    // Empty lists still get a record of their own, with a count of 0, while a missing room has 0
    // as its offset.
    for (size_t list : {40, 44, 52}) EXPECT_EQ(u32_at(d, u32_at(d, r + list)), 0u) << "list at " << list;
    const size_t placed = u32_at(d, r + 48);
    ASSERT_EQ(u32_at(d, placed), 2u);
    const size_t first = u32_at(d, placed + 4), second = u32_at(d, placed + 8);
    EXPECT_EQ(int32_t(u32_at(d, first)), -16);
    EXPECT_EQ(u32_at(d, first + 8), 2u);
    EXPECT_EQ(u32_at(d, first + 12), 100009u);
    // Nothing above set this field, so its default is -1 and not 0.
    EXPECT_EQ(int32_t(u32_at(d, first + 16)), -1);
    EXPECT_EQ(second - first, 48u);
    // The last 4 of the 48 bytes, so a field missing before it would shift this value.
    EXPECT_EQ(u32_at(d, second + 44), 4u);
}
