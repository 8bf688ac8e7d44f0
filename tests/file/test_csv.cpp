// CSV text into grids: quoting, blank lines, widths, and mutated texts.
#include "FileTestSupport.h"

#include "Function_Csv.h"

using namespace filetest;

namespace {

// The grid's cells row by row, "|" between cells and "/" after each row; "-" for a cell that
// kept its initial value; "none" when no grid was made.
std::string GridText(int32_t grid) {
    if (grid < 0) return "none";
    CDS_Grid* g = g_DsGrids.Get(grid);
    std::string out;
    for (int32_t y = 0; y < g->height; ++y) {
        for (int32_t x = 0; x < g->width; ++x) {
            const RValue* cell = g->Cell(x, y);
            out += RValue_Kind(cell) == KIND_STRING ? RValue_GetString(cell) : "-";
            if (x + 1 < g->width) out += "|";
        }
        out += "/";
    }
    return out;
}

std::string Parse(const std::string& text) { return GridText(CSV_ParseToGrid(text.data(), text.size())); }

}  // namespace

TEST_F(FileTest, CsvQuotingRowsAndWidths) {
    struct Case {
        const char* text;
        const char* grid;
    };
    const Case cases[] = {
        {"a,b\r\nc,d", "a|b/c|d/"},
        {"\"x,\ny\"\"z\",2\n", "x,\ny\"z|2/"},          // one cell: comma, line feed, escaped quote
        {"a\n\n\r\nb\n", "a/b/"},                       // blank lines skipped, no trailing row
        {"a,b\nc,d,e\n", "a|b/c|d/"},                   // fields beyond the width are dropped
        {"a,b,c\nd\n", "a|b|c/d|-|-/"},                 // short rows keep the initial value
        {"a\n\"x\"\nb\n", "a/x/b/"},                    // a row of one quoted field
        {"\"\"\n", "/"},                                // an empty quoted field is a row
        {"a,\"b\"c\"d\"\n", "a|bcd/"},
        {"", "none"},
        {"\n\r\n", "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.grid) << c.text;
    EXPECT_EQ(Parse(std::string("a,b\nc", 5) + std::string("\0,d\n", 4)), "a|b/c|-/");  // stops at zero
}

TEST_F(FileTest, LoadCsvReadsTheSaveAreaFirst) {
    WriteBytes(Game("table.csv"), "shipped\n");
    EXPECT_EQ(GridText(CSV_LoadToGrid("table.csv")), "shipped/");
    WriteBytes(SaveArea("table.csv"), "saved,1\n");
    EXPECT_EQ(GridText(CSV_LoadToGrid("table.csv")), "saved|1/");
    EXPECT_EQ(CSV_LoadToGrid("nowhere.csv"), -1);
    WriteBytes(SaveArea("empty.csv"), "");
    EXPECT_EQ(Number(Call("load_csv", {Str("empty.csv")})), -1);
    Val bad;
    EXPECT_NE(ReportOf([&] { bad = Call("load_csv", {Num(3)}); }).find("load_csv - parameter should be a filename"),
              std::string::npos);
    const Val grid = Call("load_csv", {Str("table.csv")});
    EXPECT_EQ(RValue_Kind(&grid.v), KIND_REF);
}

TEST_F(FileTest, CsvTooManyCellsIsRefused) {
    // A short text can describe a huge grid: a wide first row over many rows.
    std::string text(4096, ',');
    text += std::string(8192, '\n');
    for (int i = 0; i < 8192; ++i) text += "x\n";
    EXPECT_EQ(CSV_ParseToGrid(text.data(), text.size()), -1);
}

TEST_F(FileTest, CsvMutatedTextsMakeConsistentGrids) {
    const std::string seeds[] = {"a,\"b,c\"\r\n\"d\"\"e\",f\n\ng,h,i\n", "\"x\ny\",z\n1,2\n\"\"\n"};
    std::mt19937 random(4242);
    for (int i = 0; i < 4000; ++i) {
        const std::string text = Mutate(seeds[i % 2], random, std::string(",\"\r\nab\0", 8));
        const int32_t grid = CSV_ParseToGrid(text.data(), text.size());
        if (grid < 0) continue;
        CDS_Grid* g = g_DsGrids.Get(grid);
        ASSERT_NE(g, nullptr);
        EXPECT_GE(g->width, 1);
        EXPECT_GE(g->height, 1);
        EXPECT_LE(g->height, int32_t(text.size()));
        DS_FreeAllGrids();
    }
}
