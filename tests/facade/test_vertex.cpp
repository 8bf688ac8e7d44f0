// The façade's vertex writer against the element built-ins: the same bytes, counts, warnings and
// errors whichever way the elements are written, in order or not, checked or released.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "Facade_Vertex.h"
#include "VertexBufferTables.h"

namespace {

// The order is a contract twice over: a Kind indexes kBuiltins, and WriteVerticesThroughWriter
// casts it by number to txl::VertexElementWriter. Reordering one list without the others would set
// a writer against the wrong built-in.
enum Kind { Position, Position3D, Colour, ARGB, Texcoord, Normal, Float1, Float2, Float3, Float4, UByte4 };
// Indexed by Kind: Texcoord is 4 and picks "vertex_texcoord".
const char* const kBuiltins[] = {"vertex_position", "vertex_position_3d", "vertex_colour", "vertex_argb",
                                 "vertex_texcoord", "vertex_normal",      "vertex_float1", "vertex_float2",
                                 "vertex_float3",   "vertex_float4",      "vertex_ubyte4"};

// One element write. The values are the built-in's arguments after the buffer, and there must be
// as many as the kind takes (two for Position, four for UByte4), since WriteThroughWriter indexes
// them without a check.
struct Write {
    Kind kind;
    std::vector<Val> values;
};

// The buffer's state before the writes.
enum class Start { Begun, NotBegun, Frozen, FormatDeleted, NumberIndex };

// A change game code may make between two writes of one writer.
enum class Change {
    // Release and Checked touch no buffer: they switch the validation setting that all the element
    // writers share.
    DeleteBuffer, RemakeBuffer, MoreBuffers, End, Freeze, BeginAgain, BeginOtherFormat, DeleteFormat,
    DeleteFormatMakeAnother, Release, Checked, Refill
};

// One run's recipe, played by RunScenario once through the built-ins and once through the writer.
// Several changes may share an index; they are made in the order listed.
struct Scenario {
    const char* name;
    std::vector<const char*> format;  // named adds, or "custom:<type>" for a custom element
    std::vector<Write> writes;
    Start start = Start::Begun;
    bool checked = true;
    std::vector<std::pair<size_t, Change>> changes = {};  // made before the write of that index
    uint32_t size = 0;  // of the buffer made with vertex_create_buffer_ext; 0: vertex_create_buffer
};

// How the writes are made: one at a time, or a vertex's worth (as many as the format has
// elements) or two at once through the writer's whole-vertex write, counted from the first write
// or from the second (so that each group starts inside a vertex). A group never spans a change.
enum class Grouping { None, Vertices, VerticesFromSecond, TwoVertices, TwoVerticesFromSecond };

// What two runs must agree on. The bytes cover the buffer's whole capacity, not just the used
// part, so a stray write past the end shows too. If the buffer is gone at the end, everything but
// the reports stays empty or zero.
struct Outcome {
    std::vector<std::string> reports;  // per write or group: the error, then what the console got
    std::vector<uint8_t> bytes;
    uint32_t used = 0;
    int32_t vertices = 0, writtenMask = 0;
};

// Builds a format from its adds in order. "custom:3" skips the seven characters of the prefix and
// passes 3 as the type, with the texcoord usage.
Val MakeFormat(const std::vector<const char*>& adds) {
    Call("vertex_format_begin");
    for (const char* add : adds) {
        if (std::strncmp(add, "custom:", 7) == 0)
            Call("vertex_format_add_custom", {Num(std::atoi(add + 7)), Num(VU_TEXCOORD)});
        else
            Call(add);
    }
    return Call("vertex_format_end");
}

// Hands one write to the writer's method for its kind, with the values turned into façade values
// first, so that strings, references and undefined reach the writer as they are.
void WriteThroughWriter(txl::VertexWriter& w, const Write& write) {
    std::vector<txl::Value> v;
    for (const Val& value : write.values) v.emplace_back(value.v);
    switch (write.kind) {
        case Position: return w.position(v[0], v[1]);
        case Position3D: return w.position_3d(v[0], v[1], v[2]);
        case Colour: return w.colour(v[0], v[1]);
        case ARGB: return w.argb(v[0]);
        case Texcoord: return w.texcoord(v[0], v[1]);
        case Normal: return w.normal(v[0], v[1], v[2]);
        case Float1: return w.float1(v[0]);
        case Float2: return w.float2(v[0], v[1]);
        case Float3: return w.float3(v[0], v[1], v[2]);
        case Float4: return w.float4(v[0], v[1], v[2], v[3]);
        case UByte4: return w.ubyte4(v[0], v[1], v[2], v[3]);
    }
}

// The writes from `first`, to `end`, as whole vertices of `perVertex` elements.
void WriteVerticesThroughWriter(txl::VertexWriter& w, const std::vector<Write>& writes, size_t first, size_t end,
                                size_t perVertex) {
    // The elements below point into these values, so the lists are filled completely first: a list
    // that grew later would move its values and leave the pointers dangling. They must also
    // outlive the call to vertices.
    std::vector<std::vector<txl::Value>> values;
    for (size_t i = first; i < end; ++i) {
        values.emplace_back();
        for (const Val& value : writes[i].values) values.back().emplace_back(value.v);
    }
    std::vector<txl::VertexElement> elements;
    for (size_t i = first; i < end; ++i) {
        // The cast relies on Kind matching the writer enum number for number. Value slots beyond
        // what the kind takes stay empty.
        txl::VertexElement e{txl::VertexElementWriter(writes[i].kind), {}};
        for (size_t k = 0; k < values[i - first].size(); ++k) e.values[k] = &values[i - first][k];
        elements.push_back(e);
    }
    // The total need not be a multiple of perVertex: the last group of nine writes counted from
    // the second holds two elements, passed with a perVertex of 3.
    w.vertices(perVertex, elements.data(), elements.size());
}

// The writes' groups: [start, end) of each.
std::vector<std::pair<size_t, size_t>> Groups(const Scenario& s, Grouping grouping) {
    // For the three-element format the group size is 1, 3 or 6 writes.
    const size_t n = s.writes.size();
    const size_t size = grouping == Grouping::None                                                          ? 1
                        : grouping == Grouping::Vertices || grouping == Grouping::VerticesFromSecond ? s.format.size()
                                                                                                     : 2 * s.format.size();
    // A change at the group's first write does not count, as it is made before the group starts;
    // one at its end belongs to the next group.
    const auto changedInside = [&](size_t first, size_t end) {
        for (const auto& [at, change] : s.changes)
            if (at > first && at < end) return true;
        return false;
    };
    std::vector<std::pair<size_t, size_t>> groups;
    size_t i = 0;
    const bool fromSecond = grouping == Grouping::VerticesFromSecond || grouping == Grouping::TwoVerticesFromSecond;
    // The lone first write shifts the rest: nine writes in threes become [0,1), [1,4), [4,7),
    // [7,9).
    if (fromSecond && n > 0) groups.push_back({i, i + 1}), ++i;
    while (i < n) {
        const size_t end = std::min(n, i + size);
        // A group that would span a change gives up one write and is tried again from the next.
        // With nine writes in threes and a change before write 4, the groups are [0,3), [3,4),
        // [4,7), [7,9), so the change falls exactly on a group's start.
        if (changedInside(i, end)) {
            groups.push_back({i, i + 1});
            ++i;
        } else {
            groups.push_back({i, end});
            i = end;
        }
    }
    return groups;
}

// Makes the change through the built-ins in both kinds of run. The format is taken by reference
// because two of the changes replace it, and a later BeginAgain must begin the buffer in the new
// one.
void Make(Change c, const Val& vb, Val& format) {
    switch (c) {
        case Change::DeleteBuffer: Call("vertex_delete_buffer", {vb}); return;
        case Change::RemakeBuffer:  // the slot is taken again by a buffer begun in the same format
            Call("vertex_delete_buffer", {vb});
            // The new handle is dropped: the buffer lands in the freed slot, and the old vb is
            // used to begin it.
            Call("vertex_create_buffer");
            Call("vertex_begin", {vb, format});
            return;
        case Change::MoreBuffers:  // the table grows
            for (int i = 0; i < 40; ++i) Call("vertex_create_buffer");
            return;
        case Change::End: Call("vertex_end", {vb}); return;
        case Change::Freeze:
            Call("vertex_end", {vb});
            Call("vertex_freeze", {vb});
            return;
        case Change::BeginAgain: Call("vertex_begin", {vb, format}); return;
        case Change::BeginOtherFormat:
            format = MakeFormat({"vertex_format_add_texcoord", "vertex_format_add_position"});
            Call("vertex_begin", {vb, format});
            return;
        case Change::DeleteFormat: Call("vertex_format_delete", {format}); return;
        case Change::DeleteFormatMakeAnother:
            Call("vertex_format_delete", {format});
            format = MakeFormat({"vertex_format_add_position", "vertex_format_add_colour", "vertex_format_add_texcoord"});
            return;
        // The setting outlives the buffer, so RunScenario sets it again from the scenario before
        // its writes.
        case Change::Release: Buffer_Vertex_SetValidation(false); return;
        case Change::Checked: Buffer_Vertex_SetValidation(true); return;
        case Change::Refill: {  // a byte buffer's copy ends the writing (of a buffer ended once)
            // Forty bytes are two vertices of the 20-byte format these scenarios use.
            const Val bytes = Call("buffer_create", {Num(40), Num(1), Num(1)});
            Call("buffer_fill", {bytes, Num(0), Num(1), Num(7), Num(40)});
            Call("vertex_update_buffer_from_buffer", {vb, Num(0), bytes});
            return;
        }
    }
}

// Plays a scenario on fresh tables and gathers what it left. Both kinds of run share the set-up,
// the changes and the grouping; they differ just in how the elements are written, so a difference
// in the outcome comes from the writer.
Outcome RunScenario(const Scenario& s, bool writer, Grouping grouping = Grouping::None) {
    Outcome out;
    VertexTables_SetUp();
    Val format = MakeFormat(s.format);
    Val vb = s.size ? Call("vertex_create_buffer_ext", {Num(s.size)}) : Call("vertex_create_buffer");
    // The slot number is the low 32 bits of the handle. It is taken now because vb may become a
    // plain number below, and the buffer is looked up by it at the end.
    const int32_t index = int32_t(vb.v.i64 & 0xFFFFFFFF);
    if (s.start != Start::NotBegun) Call("vertex_begin", {vb, format});
    if (s.start == Start::Frozen) {
        Call("vertex_end", {vb});
        Call("vertex_freeze", {vb});
    }
    // Deleted after vertex_begin, so the buffer is left begun in a format that no longer exists.
    if (s.start == Start::FormatDeleted) Call("vertex_format_delete", {format});
    // Comes after the starting calls, so from here on the writes and changes name the buffer by
    // number instead of by handle.
    if (s.start == Start::NumberIndex) vb = Num(index);
    Buffer_Vertex_SetValidation(s.checked);
    {
        // One writer lives through all the groups and the changes between them, so anything it
        // remembers about the buffer or format has to be checked again at the next write. The
        // block ends it before the results are read and the tables torn down.
        txl::VertexWriter w{txl::Value(vb.v)};
        for (const auto& group : Groups(s, grouping)) {
            const size_t first = group.first, end = group.second;
            // A new capture for each group ties the console text to the writes that caused it.
            ConsoleCapture console;
            std::string report = ReportOf([&] {
                // Made inside the reported part, so what a change itself prints or raises is
                // compared as well.
                for (const auto& [at, change] : s.changes)
                    if (at == first) Make(change, vb, format);
                // A group of one goes to the element's own method, so with Grouping::None the
                // whole-vertex write is not used at all.
                if (writer && end - first > 1) return WriteVerticesThroughWriter(w, s.writes, first, end, s.format.size());
                // An error leaves this loop, and the rest of the group is not written; the next
                // group still runs.
                for (size_t i = first; i < end; ++i) {
                    const Write& write = s.writes[i];
                    if (writer) {
                        WriteThroughWriter(w, write);
                        continue;
                    }
                    std::vector<Val> args{vb};
                    args.insert(args.end(), write.values.begin(), write.values.end());
                    Call(kBuiltins[write.kind], args);
                }
            });
            // The bar keeps the two parts apart: "|text" is console output without an error,
            // "text|" an error with nothing printed.
            out.reports.push_back(report + "|" + console.Text());
        }
    }
    const Buffer_Vertex* b = VertexBuffer_Get(index);
    // Looks at the last change alone, so a scenario that ends without its buffer must list
    // DeleteBuffer last. After RemakeBuffer the slot is filled again and the lookup succeeds.
    const bool deleted = !s.changes.empty() && s.changes.back().second == Change::DeleteBuffer;
    EXPECT_EQ(b == nullptr, deleted);
    if (b) {
        // The whole capacity is copied before the tables go, as the data belongs to the buffer.
        if (b->data) out.bytes.assign(b->data, b->data + b->capacity);
        out.used = b->used;
        out.vertices = b->vertexCount;
        out.writtenMask = b->writtenMask;
    }
    VertexTables_TearDown();
    return out;
}

// One vertex of every element kind, the values chosen where conversions differ: fractions a
// float cannot hold, a double past the float range, words at the top of their range, alphas
// outside 0-1, bytes past 255.
std::vector<Write> EveryKind(double x) {
    // The order must match kEveryKind element for element. Changing x from vertex to vertex shows
    // a vertex written in another's place.
    return {{Position3D, {Num(x), Num(0.1), Num(1e40)}},
            {Normal, {Num(-0.0), Num(2097666), Num(1.0 / 3)}},
            {Colour, {Num(0xFFFFFF), Num(1.5)}},
            {ARGB, {Num(4294967295.0)}},
            {Texcoord, {Num(0.7), Num(x / 7)}},
            {Float1, {Num(-x)}},
            {Float2, {Num(1e-50), Num(3.999)}},
            {Float3, {Num(1), Num(2), Num(3)}},
            {Float4, {Num(0.25), Num(-0.25), Num(1e300), Num(-1e300)}},
            {UByte4, {Num(0), Num(255), Num(300), Num(7.9)}}};
}
// Colour is added twice because both the Colour and the ARGB write fill a colour element. The
// sizes are 12, 12, 4, 4, 8, 4, 8, 12, 16 and 4: 84 bytes a vertex, with the first colour at 24
// and the last element at 80.
const std::vector<const char*> kEveryKind = {
    "vertex_format_add_position_3d", "vertex_format_add_normal", "vertex_format_add_colour",
    "vertex_format_add_colour",      "vertex_format_add_texcoord", "custom:1", "custom:2", "custom:3", "custom:4",
    "custom:6"};
// Twenty bytes a vertex: 8 for the position, 4 for the colour, 8 for the texcoord.
const std::vector<const char*> kPosColourTex = {"vertex_format_add_position", "vertex_format_add_colour",
                                                "vertex_format_add_texcoord"};

// Joins runs of writes end to end, keeping their order.
std::vector<Write> Concat(std::vector<std::vector<Write>> runs) {
    std::vector<Write> all;
    for (auto& p : runs) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Builds the list anew at each call. Some names are used more than once, and a lookup by name gets
// the first, so the order of the entries matters to the second test.
std::vector<Scenario> Scenarios() {
    const std::vector<Write> whole = {{Position, {Num(1), Num(2)}}, {Colour, {Num(0x00FF00), Num(0.5)}},
                                      {Texcoord, {Num(0.5), Num(1)}}};
    std::vector<Scenario> s;
    s.push_back({"every kind in order", kEveryKind, Concat({EveryKind(10), EveryKind(20.5), EveryKind(-3)})});
    s.push_back({"every kind released", kEveryKind, Concat({EveryKind(10), EveryKind(20.5)}), Start::Begun, false});
    // The texcoord comes while the position is expected, so two elements are passed over; the
    // vertex that follows is in order.
    s.push_back({"out of order", kPosColourTex,
                 Concat({{{Texcoord, {Num(3), Num(4)}}, {Position, {Num(1), Num(2)}}, {Colour, {Num(0xFF), Num(1)}}},
                         whole})});
    s.push_back({"out of order released", kPosColourTex,
                 {{Colour, {Num(0xFF), Num(1)}}, {Position, {Num(5), Num(6)}}, {Texcoord, {Num(0), Num(1)}}},
                 Start::Begun, false});
    s.push_back({"an element twice", kPosColourTex,
                 Concat({{{Position, {Num(1), Num(2)}}, {Position, {Num(3), Num(4)}}}, whole})});
    // A buffer that grows while whole vertices are written, inside a batch of two (13.5 vertices fit).
    std::vector<Write> many;
    // Forty vertices need 800 bytes against the 270 asked for, so the buffer cannot hold them
    // without growing.
    for (int i = 0; i < 40; ++i) many = Concat({many, whole});
    s.push_back({"a small buffer grown", kPosColourTex, many, Start::Begun, true, {}, 270});
    // Grouped from the second write, a whole vertex in order, written over an element taken.
    s.push_back({"an element, then whole vertices", kPosColourTex,
                 Concat({{{Position, {Num(7), Num(8)}}}, whole, whole})});
    // The format has neither a normal nor a three-part position. The whole vertex after them shows
    // what a failed write leaves for the next one.
    s.push_back({"an element the format lacks", kPosColourTex,
                 Concat({{{Normal, {Num(1), Num(2), Num(3)}}, {Position3D, {Num(1), Num(2), Num(3)}}}, whole})});
    // Covers text, booleans, integers, a reference and undefined where numbers are usual, and
    // colours just outside 32 bits: -1 and 4294967296, one more than the largest word. Whatever
    // the built-ins do with them is the expected answer.
    s.push_back({"values of other kinds", kPosColourTex,
                 {{Position, {Str("12"), Num(2)}},
                  {Position, {Bool(true), I32(7)}},
                  {Position, {RefOf(REF_VERTEX_BUFFER, 5), I64(-3)}},
                  {ARGB, {I64(-1)}},
                  {Colour, {I64(0xFF00FF), Num(1)}},
                  {Texcoord, {Undef(), Num(1)}},
                  {Position, {Num(1), Num(2)}},
                  {Colour, {Num(-1), Num(1)}},
                  {Colour, {Num(4294967296.0), Num(1)}},
                  {Colour, {Num(0xFF), Str("x")}},
                  {Texcoord, {Num(0), Num(1)}}}});
    s.push_back({"not begun", kPosColourTex, whole, Start::NotBegun});
    s.push_back({"frozen", kPosColourTex, whole, Start::Frozen});
    s.push_back({"format deleted", kPosColourTex, whole, Start::FormatDeleted});
    s.push_back({"format deleted released", kPosColourTex, whole, Start::FormatDeleted, false});
    s.push_back({"buffer as a number", kPosColourTex, Concat({whole, whole}), Start::NumberIndex});
    // Changes between the writes of one writer: each is seen at the next write.
    const std::vector<Write> three = Concat({whole, whole, whole});
    // Each of these is tried at two places in the same nine writes.
    const std::pair<Change, const char*> changes[] = {
        {Change::DeleteBuffer, "buffer deleted"},
        {Change::RemakeBuffer, "buffer deleted and its slot taken again"},
        {Change::MoreBuffers, "more buffers made"},
        {Change::End, "ended"},
        {Change::Freeze, "frozen"},
        {Change::BeginAgain, "begun again"},
        {Change::BeginOtherFormat, "begun in another format"},
        {Change::DeleteFormat, "format deleted"},
        {Change::DeleteFormatMakeAnother, "format deleted and another made"},
        {Change::Release, "release writers switched on"},
    };
    for (const auto& [change, name] : changes) {
        // Between vertices, and inside one.
        s.push_back({name, kPosColourTex, three, Start::Begun, true, {{3, change}}});
        // Write 3 is the second vertex's position, so a change before write 4 finds that vertex
        // one element in.
        s.push_back({name, kPosColourTex, three, Start::Begun, true, {{4, change}}});
    }
    // Kept out of the table above because it has to start with the checks off.
    s.push_back({"checked writers switched back on", kPosColourTex, three, Start::Begun, false, {{3, Change::Checked}}});
    // The two changes at 3 end the buffer once and begin it again. The refill then comes after the
    // second vertex, and the last three writes meet a buffer whose writing it has ended.
    s.push_back({"filled from a byte buffer", kPosColourTex, three, Start::Begun, true,
                 {{3, Change::End}, {3, Change::BeginAgain}, {6, Change::Refill}}});
    // Writes 1 and 2 meet a buffer whose format is gone; the one made in its place has the same
    // layout, and the buffer is begun in it before write 3.
    s.push_back({"format deleted, the buffer begun again", kPosColourTex, three, Start::Begun, true,
                 {{1, Change::DeleteFormatMakeAnother}, {3, Change::BeginAgain}}});
    return s;
}

// Compares the writer with the built-ins over each scenario and grouping. No expected values are
// written here: the built-ins' run is the reference.
TEST(FacadeVertexWriter, WritesWhatTheBuiltinsWriteAndReportsWhatTheyReport) {
    const std::pair<Grouping, const char*> groupings[] = {
        {Grouping::None, "element by element"},
        {Grouping::Vertices, "whole vertices"},
        {Grouping::VerticesFromSecond, "whole vertices from the second write"},
        {Grouping::TwoVertices, "two whole vertices at a time"},
        {Grouping::TwoVerticesFromSecond, "two whole vertices at a time from the second write"}};
    for (const auto& [grouping, how] : groupings) {
        SCOPED_TRACE(how);
        for (const Scenario& s : Scenarios()) {
            SCOPED_TRACE(s.name);
            // The built-ins' run is grouped too, although it still writes one element at a time.
            // An error ends its group, so with other groups the two runs would skip different
            // writes and have different numbers of reports.
            const Outcome builtins = RunScenario(s, false, grouping);
            const Outcome writer = RunScenario(s, true, grouping);
            EXPECT_EQ(writer.reports, builtins.reports);
            EXPECT_EQ(writer.bytes, builtins.bytes);
            EXPECT_EQ(writer.used, builtins.used);
            EXPECT_EQ(writer.vertices, builtins.vertices);
            EXPECT_EQ(writer.writtenMask, builtins.writtenMask);
        }
    }
}

// The cases above are not all alike: some write, some warn, some fail.
TEST(FacadeVertexWriter, TheCasesWriteWarnAndFail) {
    // Must outlive the references that find returns into it.
    const std::vector<Scenario> all = Scenarios();
    const auto find = [&](const char* name) -> const Scenario& {
        // The first match wins: "frozen" is the buffer frozen before any write, not the later ones
        // frozen between writes.
        for (const Scenario& s : all)
            if (std::string(s.name) == name) return s;
        // A name that matches nothing fails the test at once.
        throw std::runtime_error(name);
    };
    const Outcome every = RunScenario(find("every kind in order"), true);
    EXPECT_EQ(every.vertices, 3);
    EXPECT_EQ(every.used, 3u * 84u);
    float z;
    // The third part of the first position, at bytes 8 to 11, copied out because a byte array may
    // not be read as a float directly. 1e40 is past the float range, so the expected value goes
    // through the same conversion.
    std::memcpy(&z, every.bytes.data() + 8, 4);
    EXPECT_EQ(z, float(1e40));
    EXPECT_EQ(every.bytes[24 + 3], 0xFF);  // alpha 1.5 clamped
    // The ubyte4 at offset 80 keeps the low byte of the whole part: 300 becomes 300 - 256 = 44,
    // and 7.9 becomes 7.
    EXPECT_EQ(std::vector<uint8_t>(every.bytes.begin() + 80, every.bytes.begin() + 84),
              (std::vector<uint8_t>{0, 255, 44, 7}));

    // Both vertices are complete in spite of the disorder. The first write warns twice, for the
    // position and the colour it passed over, and raises no error, so its report starts with the
    // bar.
    const Outcome disorder = RunScenario(find("out of order"), true);
    EXPECT_EQ(disorder.vertices, 2);
    // One warning for each element left behind.
    const std::string warning =
        "warning - vertex_texcoord - vertex buffer is being filled out of order, should be filled in same order as "
        "format declaration\n";
    EXPECT_EQ(disorder.reports[0], "|" + warning + warning);
    EXPECT_EQ(RunScenario(find("frozen"), true).reports[0], "VERTEX BUILDER: Illegal vertex buffer specified.|");
    EXPECT_EQ(RunScenario(find("an element the format lacks"), true).reports[0],
              "VERTEX BUILDER: Vertex format does not contain selected type.\n\n|");
}

// A plain write made in place does not go through the built-in; an irregular one does.
int g_calls = 0;
// Stands in for a built-in, so it has a built-in's signature. It counts the call and returns 0 but
// writes nothing to the buffer.
void Counting(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue*) {
    ++g_calls;
    RValue_SetReal(&r, 0);
}

// Tells the two routes apart, which the comparison of outcomes cannot do as both leave the same
// bytes.
TEST(FacadeVertexWriter, PlainWritesMakeNoBuiltinCall) {
    VertexTables_SetUp();
    const Val format = MakeFormat(kPosColourTex);
    const Val vb = Call("vertex_create_buffer");
    Call("vertex_begin", {vb, format});
    // Replaced after the buffer is begun and before the writer is made. The count is of texcoord
    // calls alone; position and colour keep their built-ins.
    Function_Replace("vertex_texcoord", Counting);
    g_calls = 0;
    txl::VertexWriter w{txl::Value(vb.v)};
    w.position(1, 2);
    w.colour(0xFF, 1);
    w.texcoord(0, 1);
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(VertexBuffer_Get(int32_t(vb.v.i64 & 0xFFFFFFFF))->vertexCount, 1);
    // A vertex has just been completed, so the format expects a position next.
    w.texcoord(0, 1);  // out of order: the built-in's call
    EXPECT_EQ(g_calls, 1);
    VertexTables_TearDown();
}

}  // namespace

// The runtime's whole-vertex write takes a vertex only when the element writes would have written
// it in order from its start; otherwise it writes nothing and the writer goes element by element.
TEST(FacadeVertexWriter, AWholeVertexIsTakenOnlyInOrderFromItsStart) {
    using W = VertexElementWriter;
    // Packs the writers into one number in the order given, starting from the empty list, so the
    // same writers in another order make another list.
    const auto list = [](std::initializer_list<W> writers) {
        uint64_t l = kVertexWritersNone;
        for (W w : writers) l = VertexWriters_Add(l, w);
        return l;
    };
    const uint64_t inOrder = list({W::Position, W::Colour, W::Texcoord});
    // The expected answer has no default and comes after members that do, so each case spells out
    // all its fields.
    struct Case {
        const char* name;
        uint64_t writers;
        bool elementFirst = false;  // a lone element written before
        bool release = false;
        bool taken;
    };
    // What decides is whether a writer fits its element, not whether it is the element's own:
    // Float2 is accepted for the texcoord and for the position, while Position3D is refused for a
    // two-part position.
    const Case cases[] = {
        {"in order", inOrder, false, false, true},
        {"out of order", list({W::Position, W::Texcoord, W::Colour}), false, false, false},
        {"an element short", list({W::Position, W::Colour}), false, false, false},
        {"an element over", list({W::Position, W::Colour, W::Texcoord, W::Float1}), false, false, false},
        {"another writer of the same size", list({W::Position, W::Colour, W::Float2}), false, false, true},
        {"a float writer of the element's type", list({W::Float2, W::Colour, W::Texcoord}), false, false, true},
        {"a writer the element does not fit", list({W::Position3D, W::Colour, W::Texcoord}), false, false, false},
        {"after a lone element", inOrder, true, false, false},
        {"release writers", inOrder, false, true, false},
        {"no list", 0, false, false, false},
        {"no writer", kVertexWritersNone, false, false, false},
    };
    // One 20-byte vertex holding 1 to 20: no two bytes are alike and none is zero, so a shifted or
    // missing copy shows.
    uint8_t laidOut[20];
    for (size_t i = 0; i < sizeof laidOut; ++i) laidOut[i] = uint8_t(i + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VertexTables_SetUp();
        const Val format = MakeFormat(kPosColourTex);
        const Val vb = Call("vertex_create_buffer");
        Call("vertex_begin", {vb, format});
        const int32_t index = int32_t(vb.v.i64 & 0xFFFFFFFF);
        // Leaves the buffer one element into a vertex, where a whole vertex cannot start.
        if (c.elementFirst) Call("vertex_position", {vb, Num(1), Num(2)});
        Buffer_Vertex_SetValidation(!c.release);
        const Buffer_Vertex* b = VertexBuffer_Get(index);
        // A copy taken after the set-up, the lone element included, so a refusal can be shown to
        // have changed nothing.
        const std::vector<uint8_t> before(b->data, b->data + b->capacity);
        const uint32_t used = b->used;
        // Made once the buffer and the setting are final, and kept for both tries, so the second
        // one meets a list this hold has already seen.
        VertexWriteHold hold(index);
        // The second time the list is known.
        for (int time = 0; time < 2; ++time) EXPECT_EQ(Vertex_WritePlainVertices(hold, c.writers, laidOut, 1), int32_t(c.taken));
        if (c.taken) {
            // Both tries were taken, so there are two vertices and 2 x 20 = 40 bytes, the second
            // directly behind the first.
            EXPECT_EQ(b->vertexCount, 2);
            EXPECT_EQ(b->used, 40u);
            EXPECT_EQ(std::vector<uint8_t>(b->data, b->data + 20), std::vector<uint8_t>(laidOut, laidOut + 20));
            EXPECT_EQ(std::vector<uint8_t>(b->data + 20, b->data + 40), std::vector<uint8_t>(laidOut, laidOut + 20));
            // Another list in the same hold is checked afresh.
            EXPECT_EQ(Vertex_WritePlainVertices(hold, list({W::Texcoord, W::Colour, W::Position}), laidOut, 1), 0);
        } else {
            // Neither try may leave part of a vertex behind, as the writer then writes the same
            // elements one by one from this position.
            EXPECT_EQ(b->used, used);
            EXPECT_EQ(std::vector<uint8_t>(b->data, b->data + b->capacity), before);
        }
        VertexTables_TearDown();
    }
}
