// The model text file: its exact text, a save and load round trip, the version check, records read
// across line ends, the shape records, a count larger than the file, and mutated files.
#include "Compat.h"
#include "TextFiles.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace compat_test;
using namespace text_files;

namespace {
// Saves models to text and loads text into models, then compares the lines of the file or the raw
// vertex records in the model's buffers. Lines reads a saved file back through the runtime's own
// text calls, Records decodes one of the model's three vertex groups, and Field builds the number
// format the saved lines are checked against. The load tests write their own text to pin down how
// the reader treats odd headers, short records and wrong counts. The last test feeds it damaged
// copies of a valid file.
txl::Builtin kOpenRead{"file_text_open_read"}, kReadString{"file_text_read_string"}, kReadLn{"file_text_readln"},
    kEof{"file_text_eof"}, kPeekFile{"buffer_peek"}, kTellFile{"buffer_tell"};

std::vector<std::string> Lines(const char* name) {
    std::vector<std::string> lines;
    const Value f = kOpenRead(name);
    while (!kEof(f).Truthy()) {
        lines.push_back(Text(kReadString(f)));
        // Reading a string stops before the line end. Without this call the loop would stay on the
        // first line and never reach the end of the file.
        kReadLn(f);
    }
    kClose(f);
    return lines;
}

// Every record of a group: nine fields (the colour word as a whole number).
std::vector<std::vector<double>> Records(const Value& model, int group) {
    std::vector<std::vector<double>> out;
    const Value data = At(model, group);
    // A group has no buffer until a vertex call needs one, so undefined means no records.
    if (data.IsUndefined()) return out;
    // The buffer's write position marks the end of the data, and peeking does not move it. A
    // record takes 36 bytes, nine fields of four bytes each.
    for (int at = 0; at < kTellFile(data).Int(); at += 36) {
        std::vector<double> r;
        // Field 6, at byte 24 of the record, is read as an unsigned 32-bit integer (type 5) and
        // the other eight as 32-bit floats (type 8). In the second record the colour word is thus
        // at 36 + 24 = 60.
        for (int k = 0; k < 9; ++k) r.push_back(kPeekFile({data, at + 4 * k, k == 6 ? 5 : 8}).Real());
        out.push_back(r);
    }
    return out;
}

std::string Field(double v) {
    char text[64];
    // Pads with spaces on the left to 15 characters and rounds to four decimals: 1.5 becomes nine
    // spaces and 1.5000.
    std::snprintf(text, sizeof text, "%15.4f", v);
    return text;
}
// Nine zero fields of 15 characters, each with a space before it, 144 characters in all. Unlike
// the fields that hold values, these are padded with zeros, so Field(0) would not match them.
const std::string kZeros = " 0000000000.0000 0000000000.0000 0000000000.0000 0000000000.0000 0000000000.0000 "
                           "0000000000.0000 0000000000.0000 0000000000.0000 0000000000.0000";
}  // namespace

TEST(Compat3dModelFile, SavedTextLineByLine) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    Value m = scr::d3d_model_create();
    ASSERT_TRUE(scr::d3d_model_save({m, "empty.d3d"}).IsUndefined());
    EXPECT_EQ(Lines("empty.d3d"), (std::vector<std::string>{"100", "0"}));

    scr::d3d_model_primitive_begin({m, 4});
    scr::d3d_model_vertex_normal_texture_colour({m, 1.5, -2, 3, 0, 0, 1, 0.25, 0.75, 0x123456, 1});
    scr::d3d_model_vertex({m, 4, 5, 6});
    scr::d3d_model_vertex_colour({m, -7.123456, 8, 9, 0xFF, 0.5});
    scr::d3d_model_primitive_end(m);
    ASSERT_TRUE(scr::d3d_model_save({m, "one.d3d"}).IsUndefined());
    const std::vector<std::string> lines = Lines("one.d3d");
    ASSERT_EQ(lines.size(), 7u);
    // The count covers records, not vertices: a begin, three vertices and an end make 5. The
    // version and count lines bring the file to 7 lines.
    EXPECT_EQ(lines[1], "5");
    // A begin record is kind 0 with the primitive kind, here 4, in its first field and zeros in
    // the other nine.
    EXPECT_EQ(lines[2], "0 " + Field(4) + kZeros);
    EXPECT_EQ(lines[3], "9 " + Field(1.5) + " " + Field(-2) + " " + Field(3) + " " + Field(0) + " " + Field(0) + " " +
                            Field(1) + " " + Field(0.25) + " " + Field(0.75) + " " + Field(0x123456) + " " + Field(1));
    // The draw-colour placeholder goes out as colour 65536 and alpha 0.
    EXPECT_EQ(lines[4].substr(lines[4].size() - 31), Field(65536) + " " + Field(0));
    // Skips the kind digit and its space to reach x, where -7.123456 has been rounded to four
    // decimals.
    EXPECT_EQ(lines[5].substr(2, 15), Field(-7.1235));
    EXPECT_EQ(lines[6], "1" + kZeros + " 0000000000.0000");
    // Each record has a kind digit and ten fields with a space before each: 1 + 10 * 16 = 161
    // characters.
    for (size_t i = 2; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 161u) << i;
    // The data buffer's position is back at its end: later vertices append.
    scr::d3d_model_primitive_begin({m, 4});
    scr::d3d_model_vertex({m, 0, 0, 0});
    // Three records from before the save and one after it. Had the save left the position at the
    // start, the new vertex would have overwritten the first record.
    EXPECT_EQ(Records(m, 2).size(), 4u);
}

TEST(Compat3dModelFile, RoundTripKeepsColoursAndRoundsTheRest) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    Value m = scr::d3d_model_create();
    scr::d3d_model_primitive_begin({m, 1});
    scr::d3d_model_vertex_colour({m, 1, 2, 3, 0xABCDEF, 127.0 / 255});
    scr::d3d_model_primitive_end(m);
    scr::d3d_model_primitive_begin({m, 3});
    for (int i = 0; i < 3; ++i) scr::d3d_model_vertex_normal_colour({m, i, 0, 0, 0, 1, 0, 0xFF, i / 2.0});
    scr::d3d_model_primitive_end(m);
    // The cylinder's vertices carry no colour of their own, so the third group tests how
    // placeholders survive the trip, while the first two groups hold packed colours.
    scr::d3d_model_cylinder({m, 0, 0, 0, 3.14159265, 2, 1, 2, 3, true, 7});
    ASSERT_TRUE(scr::d3d_model_save({m, "all.d3d"}).IsUndefined());
    const std::vector<std::string> lines = Lines("all.d3d");
    size_t vertices = 0;
    for (int g = 0; g < 3; ++g) vertices += Records(m, g).size();
    // Each of the three groups adds a begin and an end record to its vertices, hence the 6.
    EXPECT_EQ(lines[1], std::to_string(vertices + 6));

    Value back = scr::d3d_model_create();
    scr::d3d_model_primitive_begin({back, 4});
    scr::d3d_model_vertex({back, 99, 99, 99});  // cleared by the load
    ASSERT_TRUE(scr::d3d_model_load({back, "all.d3d"}).IsUndefined());
    for (int g = 0; g < 3; ++g) {
        const auto a = Records(m, g), b = Records(back, g);
        ASSERT_EQ(a.size(), b.size()) << g;
        for (size_t r = 0; r < a.size(); ++r) {
            // Field 6 is left out because it holds packed bits, not a measure that can be rounded.
            // It is compared below, colour and alpha apart.
            for (int k : {0, 1, 2, 3, 4, 5, 7, 8})
                EXPECT_EQ(float(b[r][k]), float(std::round(float(a[r][k]) * 1e4) / 1e4)) << g << " " << r << " " << k;
            const uint32_t wa = uint32_t(a[r][6]), wb = uint32_t(b[r][6]);
            EXPECT_EQ(wa & 0xFFFFFF, wb & 0xFFFFFF);
            // Alpha passes through the text with four decimals, so a byte can come back one lower:
            // 127 / 255 is written as 0.4980, and 0.4980 * 255 is 126.99, which packs to 126 once
            // the fraction is dropped.
            const int alphaLoss = int(wa >> 24) - int(wb >> 24);
            EXPECT_TRUE(alphaLoss == 0 || alphaLoss == 1) << std::hex << wa << " " << wb;
        }
    }
    // The draw-colour vertices come back as placeholders.
    EXPECT_EQ(At(back, 15).Real(), At(m, 15).Real());
}

TEST(Compat3dModelFile, HeaderAndRecordReading) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    Value m = scr::d3d_model_create();
    scr::d3d_model_primitive_begin({m, 2});
    scr::d3d_model_vertex({m, 1, 1, 1});
    const auto before = Records(m, 1);

    // A version beyond 1e-5 of 100, no number, or no file: -1 and the model untouched.
    for (const char* text : {"100.001\r\n0\r\n", "x\r\n0\r\n", ""}) {
        // The same name is written again for each text, so each load sees only the current one.
        WriteText("bad.d3d", text);
        EXPECT_EQ(scr::d3d_model_load({m, "bad.d3d"}).Real(), -1) << text;
        EXPECT_EQ(Records(m, 1), before);
    }
    EXPECT_EQ(scr::d3d_model_load({m, "no such model.d3d"}).Real(), -1);
    EXPECT_EQ(Records(m, 1), before);

    // 100.000001 passes; extra numbers are skipped with their line; a short record takes the rest
    // from the next line and skips what remains of it; unknown kinds are skipped.
    WriteText("ok.d3d",
              "100.000001\r\n4\r\n"
              "0 1 0 0 0 0 0 0 0 0 0 77 88\r\n"
              "2 5 6 7 0 0 0 0\r\n"
              "0 0 0 99 99\r\n"
              "16 1 1 1 1 1 1 1 1 1 1\r\n"
              "1 0 0 0 0 0 0 0 0 0 0\r\n"
              "2 8 9 10 0 0 0 0 0 0 0\r\n");  // beyond the count
    // The count of 4 covers the begin, the point, the unknown kind 16 and the end. The point's
    // line has only seven of its ten values, so it takes three zeros from the next line, and the
    // 99s there are dropped.
    EXPECT_TRUE(scr::d3d_model_load({m, "ok.d3d"}).IsUndefined());
    const auto points = Records(m, 0);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0][0], 5);
    // The end record closed the primitive, so no kind is open. The line vertex added before the
    // load is gone as well, because a load that passes the version check clears the model first.
    EXPECT_EQ(At(m, 12).Real(), 0);
    EXPECT_TRUE(Records(m, 1).empty());

    // A fractional count reads one more record; the shape records rebuild through the model calls.
    WriteText("shapes.d3d",
              "100\r\n2.5\r\n"
              "11 0 0 0 10 20 30 2 3 1 24\r\n"
              "13 0 0 0 1 1 1 1 1 3.4 0\r\n"
              "10 0 0 0 1 1 1 1 1 0 0\r\n");
    ASSERT_TRUE(scr::d3d_model_load({m, "shapes.d3d"}).IsUndefined());
    // The same shapes are built by direct calls, so the comparison needs no vertex coordinates
    // written out. The file's 3.4 steps must give the same ellipsoid as 3.
    Value direct = scr::d3d_model_create();
    scr::d3d_model_cylinder({direct, 0, 0, 0, 10, 20, 30, 2, 3, 1, 24});
    scr::d3d_model_ellipsoid({direct, 0, 0, 0, 1, 1, 1, 1, 1, 3});
    scr::d3d_model_block({direct, 0, 0, 0, 1, 1, 1, 1, 1});
    EXPECT_EQ(Records(m, 2), Records(direct, 2));
    // The closed cylinder gives 24 triangles for each cap and 48 for its side, 288 vertices. The
    // ellipsoid and the block add 36 each, 360 in all.
    EXPECT_EQ(Records(m, 2).size(), size_t(3 * (24 + 48 + 24) + 3 * 2 * 6 + 36));
}

TEST(Compat3dModelFile, ACountBeyondTheTextStopsAtItsEnd) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    Value m = scr::d3d_model_create();
    // The first value is far beyond any integer type, the second is beyond a signed 32-bit
    // integer, and the third is no finite number. In each case the end of the text has to stop the
    // loop.
    for (const char* count : {"1e300", "4000000000", "inf"}) {
        WriteText("long.d3d", std::string("100\r\n") + count +
                                  "\r\n0 4 0 0 0 0 0 0 0 0 0\r\n2 1 2 3 0 0 0 0 0 0 0\r\n2 4 5 6 0 0 0 0 0 0 0\r\n"
                                  "2 7 8 9 0 0 0 0 0 0 0");
        ASSERT_TRUE(scr::d3d_model_load({m, "long.d3d"}).IsUndefined()) << count;
        const auto tri = Records(m, 2);
        ASSERT_EQ(tri.size(), 3u) << count;
        EXPECT_EQ(tri[2][0], 7);
        // An empty record would read as kind 0 with a zero first field, which begins a primitive
        // of kind 0. The open kind staying at 4 shows that none was read.
        EXPECT_EQ(At(m, 12).Real(), 4) << "no empty records were added after the last";
    }
}

TEST(Compat3dModelFile, MutatedFilesNeverCrashOrHang) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    Value m = scr::d3d_model_create();
    scr::d3d_model_primitive_begin({m, 4});
    for (int i = 0; i < 6; ++i) scr::d3d_model_vertex_colour({m, i, i * 2, i * 3, 0xFF00FF, 0.5});
    scr::d3d_model_primitive_end(m);
    ASSERT_TRUE(scr::d3d_model_save({m, "seed.d3d"}).IsUndefined());
    std::string seed;
    // Lines drops the line ends, so they are put back to make the seed a valid file again.
    for (const std::string& line : Lines("seed.d3d")) seed += line + "\r\n";
    // These records follow the 8 that the saved header counts, so they come into play only in
    // rounds whose mutation changes the count or the way the lines divide into records.
    seed += "11 0 0 0 1 1 1 1 1 1 24\r\n12 0 0 0 1 1 1 1 1 1 3\r\n13 0 0 0 1 1 1 1 1 5 0\r\n"
            "14 0 0 0 1 1 1 1 1 0 0\r\n15 0 0 0 1 1 1 1 1 0 0\r\n5 1 1 1 1 1 9 1 0 0 0\r\n";

    const char* tokens[] = {"nan", "-inf", "inf", "1e308", "-1e308", "abc", "0x7fffffff", "\r\n", "", "-", "1e-320",
                            "4294967296", "65536", "200", "-5"};
    // The fixed seed repeats the same rounds on every run, so the round number in a failure leads
    // back to the same text.
    std::mt19937 rng(57);
    for (int round = 0; round < 150; ++round) {
        WriteText("fuzz.d3d", Mutated(seed, rng, tokens, 40));
        // A new model for each round keeps one damaged text from affecting the next, and
        // destroying it keeps 150 rounds of buffers from piling up.
        Value target = scr::d3d_model_create();
        const std::string error = ErrorOf([&] { scr::d3d_model_load({target, "fuzz.d3d"}); });
        // Refusing the file with -1 is a valid outcome here; only a script error fails the round.
        EXPECT_EQ(error, "") << "round " << round;
        scr::d3d_model_destroy(target);
    }
}
