// The debug-info file gives code records their source text and line table: written by the data
// file writer, read by the loader into each record with that code index, whatever order the
// records and the file come in; damaged files give no table or a table within bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Code_Record.h"
#include "DebugInfoFile.h"
#include "GameChunks.h"
#include "Game_Load.h"
#include "VM_Exec.h"

using namespace datafile;

namespace {

std::vector<DebugCodeInfo> Codes() {
    std::vector<DebugCodeInfo> codes(4);
    codes[0] = {true, "first", "x = 1;\ny = 2;\n", {{0, 1}, {12, 2}, {24, 3}}};
    codes[1].present = false;
    codes[2] = {true, "third", "", {{0, 7}}};
    codes[3] = {true, "fourth", "only text", {}};
    return codes;
}

struct Loaded {
    explicit Loaded(const std::vector<uint8_t>& file) { ok = DebugInfo_Load(file.data(), file.size()); }
    ~Loaded() { DebugInfo_Free(); }
    bool ok = false;
};

}  // namespace

TEST(DebugInfo, RecordsTakeTheirSourceAndLinesFromTheFile) {
    const std::vector<uint8_t> file = write_debug_info(Codes());
    auto before = std::make_unique<CCode>(2, 0);  // made before the file was read
    Loaded loaded(file);
    ASSERT_TRUE(loaded.ok);
    CCode first(0, 0), second(1, 0), fourth(3, 0), outside(9, 0);
    EXPECT_STREQ(first.m_source, "x = 1;\ny = 2;\n");
    struct Case {
        const CCode* code;
        int32_t offset, line;
    };
    const Case cases[] = {{&first, 0, 1},   {&first, 8, 1},   {&first, 12, 2},  {&first, 1000, 3},
                          {before.get(), 0, 7}, {before.get(), 40, 7}, {&second, 0, -1},
                          {&fourth, 0, -1}, {&outside, 0, -1}};
    for (const Case& c : cases) EXPECT_EQ(VM_LineAt(c.code, c.offset), c.line) << c.code->m_index << " at " << c.offset;
    EXPECT_STREQ(second.m_source, "");
    EXPECT_STREQ(fourth.m_source, "only text");
    DebugInfo_Free();
    // The table is the record's own; the text went with the file.
    EXPECT_EQ(VM_LineAt(&first, 12), 2);
    EXPECT_STREQ(first.m_source, "");
    CCode after(0, 0);
    EXPECT_EQ(VM_LineAt(&after, 0), -1);
}

// Thousands of damaged files: each loads or not, and every record then reads its text and lines
// within the file.
TEST(DebugInfo, DamagedFilesNeverReadOutsideThem) {
    const std::vector<uint8_t> good = write_debug_info(Codes());
    const std::vector<std::pair<const char*, std::vector<uint8_t> (*)(std::vector<uint8_t>)>> named = {
        {"huge index count", [](std::vector<uint8_t> f) { mutate::huge_count(f, "DBGI"); return f; }},
        {"huge word count", [](std::vector<uint8_t> f) {
             // The first record follows the tables: A, 4 indices, B, 5 offsets.
             mutate::set_u32(f, mutate::find_chunk(f, "DBGI") + 4 * 11 + 4, 0xFFFFFFFE);
             return f;
         }},
        {"text offset past the end", [](std::vector<uint8_t> f) {
             mutate::set_u32(f, mutate::find_chunk(f, "DBGI") + 4 * 11, uint32_t(f.size() + 16));
             return f;
         }},
    };
    std::vector<std::vector<uint8_t>> files;
    for (const auto& [name, make] : named) files.push_back(make(good));
    for (uint32_t seed = 0; seed < 3000; ++seed) {
        files.push_back(good);
        mutate::scramble(files.back(), seed);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        Loaded loaded(files[i]);
        for (int32_t index = 0; index < 5; ++index) {
            CCode code(index, 0);
            const size_t length = std::strlen(code.m_source);
            EXPECT_LE(length, files[i].size()) << i;
            for (int32_t offset : {-4, 0, 12, 30, 1 << 30}) VM_LineAt(&code, offset);
            if (code.m_lineTable) {
                EXPECT_LE(size_t(code.m_lineTable->m_size), files[i].size()) << i;
            }
        }
    }
    // The named damage: the huge word count gives no table, the stray text none either.
    const std::pair<size_t, const char*> named_checks[] = {{1, "x = 1;\ny = 2;\n"}, {2, ""}};
    for (const auto& [i, source] : named_checks) {
        Loaded loaded(files[i]);
        ASSERT_TRUE(loaded.ok) << named[i].first;
        CCode code(0, 0);
        EXPECT_STREQ(code.m_source, source) << named[i].first;
        EXPECT_EQ(VM_LineAt(&code, 0), i == 1 ? -1 : 1) << named[i].first;
    }
}
