#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "DataFile_Container.h"
#include "DataFileWriter.h"

namespace {

std::vector<uint8_t> SmallFile() {
    datafile::DataFileWriter w;
    w.chunk("GEN8").u32(1).str("name");
    w.chunk("EMPT");
    return w.finish();
}

}  // namespace

TEST(DataFileContainer, WalksEveryChunkIncludingEmptyOnes) {
    std::vector<uint8_t> d = SmallFile();
    std::vector<std::string> tags;
    EXPECT_EQ(DataFile_WalkChunks(d.data(), d.size(), [&](const DataChunk& c) { tags.push_back(c.TagText()); }),
              DataFileStatus::Ok);
    EXPECT_EQ(tags, (std::vector<std::string>{"GEN8", "EMPT", "STRG"}));
}

TEST(DataFileContainer, RejectsBadContainers) {
    std::vector<uint8_t> d = SmallFile();
    auto walk = [](std::vector<uint8_t> data) {
        return DataFile_WalkChunks(data.data(), data.size(), [](const DataChunk&) {});
    };
    EXPECT_EQ(walk({'F', 'O', 'R'}), DataFileStatus::TooSmall);
    std::vector<uint8_t> longer = d;
    longer.push_back(0);
    EXPECT_EQ(walk(longer), DataFileStatus::SizeMismatch);
    std::vector<uint8_t> overrun = d;
    overrun[12] = 0xFF;  // first chunk claims more bytes than the file has
    EXPECT_EQ(walk(overrun), DataFileStatus::ChunkOverrun);
    std::vector<uint8_t> torn = {'F', 'O', 'R', 'M', 2, 0, 0, 0, 'A', 'B'};  // half a chunk header
    EXPECT_EQ(walk(torn), DataFileStatus::ChunkOverrun);
}

TEST(DataFileContainer, StringsNeedATerminatorInsideTheFile) {
    const uint8_t d[] = {'x', 'a', 'b', 0, 'c', 'd'};
    EXPECT_STREQ(DataFile_String(d, sizeof d, 1), "ab");
    EXPECT_EQ(DataFile_String(d, sizeof d, 4), nullptr);
    EXPECT_EQ(DataFile_String(d, sizeof d, 6), nullptr);
    EXPECT_EQ(DataFile_String(d, sizeof d, 0), nullptr);
}

// Random corruption of a valid file never reads out of bounds (checked under the sanitizers).
TEST(DataFileContainer, SurvivesRandomCorruption) {
    const std::vector<uint8_t> good = SmallFile();
    std::mt19937 rng(1234);
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> d = good;
        for (int k = 0; k < 4; ++k) d[rng() % d.size()] = static_cast<uint8_t>(rng());
        d.resize(rng() % (d.size() + 1));
        size_t payload_bytes = 0;
        DataFile_WalkChunks(d.data(), d.size(), [&](const DataChunk& c) {
            ASSERT_LE(c.offset + size_t(c.size), d.size());
            payload_bytes += c.size;
        });
        EXPECT_LE(payload_bytes, d.size());
    }
}

// An asset table of offsets, most slots empty: every non-zero slot is visited once, in order,
// whatever the table's length and wherever its runs of empty slots start and end. Slots are
// filled where filled(i) says; an offset's bytes are all non-zero but for one, which moves.
template <typename Filled>
void ExpectEveryFilledSlotVisited(uint32_t count, Filled filled, const std::string& what) {
    datafile::DataFileWriter w;
    datafile::Chunk& table = w.chunk("TABL");
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = filled(i) ? (0x01010101u * (i % 200 + 1)) & ~(0xFFu << 8 * (i % 4)) : 0;
        table.u32(at);
        if (at) expected.emplace_back(i, at);
    }
    const std::vector<uint8_t> file = w.finish();
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& c) {
        if (c.TagText() != "TABL") return;
        DataFile_ForEachOffset(c.payload, count, [&](uint32_t i, uint32_t at) { seen.emplace_back(i, at); });
    });
    ASSERT_EQ(seen, expected) << "count " << count << ", " << what;
}

TEST(DataFileContainer, OffsetTablesVisitEveryFilledSlotInOrder) {
    for (uint32_t count = 0; count <= 9; ++count)
        for (uint32_t filled = 0; filled < (1u << count); ++filled)
            ExpectEveryFilledSlotVisited(count, [filled](uint32_t i) { return filled >> i & 1; },
                                         "filled slots " + std::to_string(filled));
}

// Tables of several cache lines: a lone filled slot at each place, lines full or empty around
// line ends, and scattered fills.
TEST(DataFileContainer, LongOffsetTablesVisitEveryFilledSlotInOrder) {
    for (uint32_t count : {15u, 16u, 17u, 31u, 32u, 33u, 47u, 50u, 64u, 67u}) {
        for (uint32_t lone = 0; lone < count; ++lone)
            ExpectEveryFilledSlotVisited(count, [lone](uint32_t i) { return i == lone; },
                                         "only slot " + std::to_string(lone));
        ExpectEveryFilledSlotVisited(count, [](uint32_t) { return true; }, "every slot");
        ExpectEveryFilledSlotVisited(count, [](uint32_t i) { return i / 16 % 2 == 1; }, "every other line");
        ExpectEveryFilledSlotVisited(count, [](uint32_t i) { return i % 16 == 15 || i % 16 == 0; }, "line ends");
        std::mt19937 random(count);
        for (int round = 0; round < 20; ++round) {
            const uint32_t draw = random();
            const uint32_t in = draw % 4 + 1;  // about one slot in this many filled
            std::mt19937 slots(draw);
            std::vector<bool> fill(count);
            for (uint32_t i = 0; i < count; ++i) fill[i] = slots() % in == 0;
            ExpectEveryFilledSlotVisited(count, [&fill](uint32_t i) { return fill[i]; },
                                         "scattered, draw " + std::to_string(draw));
        }
    }
}

// A run of fields taken in place: a run longer than what is left fails the cursor and every
// read after it, as a field read past the end does.
TEST(DataFileContainer, FieldRunsPastTheRangeFailTheCursor) {
    datafile::DataFileWriter w;
    w.chunk("RUNS").u32(7).u32(0xA1B2C3D4u).u32(9);
    const std::vector<uint8_t> file = w.finish();
    DataChunk runs{};
    DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& c) {
        if (c.TagText() == "RUNS") runs = c;
    });
    const DataFileView view{const_cast<uint8_t*>(file.data()), file.size()};
    DataCursor whole(view, runs);
    const uint8_t* p = whole.Bytes(12);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(DataFile_U32At(p + 4), 0xA1B2C3D4u);
    EXPECT_EQ(DataFile_U16At(p + 4), 0xC3D4u);
    EXPECT_TRUE(whole.Ok());
    EXPECT_EQ(whole.Left(), 0u);

    DataCursor past(view, runs);
    past.U32();
    EXPECT_EQ(past.Bytes(12), nullptr);
    EXPECT_FALSE(past.Ok());
    EXPECT_EQ(past.U32(), 0u);  // stays failed
}
