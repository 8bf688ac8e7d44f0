// The EXTN chunk as the writer makes it and the loader reads it back, option values, the lookups
// by name, and hostile chunks: a bad chunk fails the load with a reason, never reads outside.
#include <gtest/gtest.h>

#include <functional>

#include "Code_Object.h"

#include "ExtensionTestSupport.h"

using namespace exttest;
using datafile::ExtensionFile;
using datafile::ExtensionFunction;
using datafile::ExtensionOption;
using datafile::ExtensionPackage;

namespace {

// Builds one package record whose texts all derive from the name, so two packages in a chunk can
// be told apart. Several tests depend on the exact counts and positions set here: two files, seven
// option slots, function id 3.
ExtensionPackage Package(const std::string& name) {
    ExtensionPackage p;
    p.name = name;
    p.version = name + "-1.2";
    ExtensionFile f;
    f.file_name = name + ".dll";
    f.init_name = name + "_init";
    ExtensionFunction fn;
    fn.name = name + "_call";
    fn.external_name = "ext_" + name;
    fn.id = 3;
    fn.arg_kinds = {1, 2};
    fn.return_kind = 1;
    f.functions.push_back(fn);
    p.files.push_back(f);
    p.files.push_back(std::nullopt);  // a default, empty file
    // Order matters to the tests: "title" sits at index 4, "flag" appears at 0 and again at 5 with
    // the opposite value, and the empty slot at 6 still counts, giving seven.
    p.options = {ExtensionOption{"flag", "True", 0}, ExtensionOption{"lower", "true", 0},
                 ExtensionOption{"speed", "2.5", 1}, ExtensionOption{"junk", "abc", 1},
                 ExtensionOption{"title", "hello", 2}, ExtensionOption{"flag", "False", 0}, std::nullopt};
    return p;
}

class ExtensionChunk : public testing::Test {
protected:
    // Loaded packages are global state that outlives the fixture, so each test has to drop its
    // own.
    void TearDown() override { Extension_ClearPackages(); }
};

TEST_F(ExtensionChunk, PackagesFilesAndFunctionsReadBackAsWritten) {
    std::string error;
    // "alpha" is stored at 0 and 3 around an empty slot at 1, which lets the lookups below show
    // both that they step over null and that the lower index wins.
    ASSERT_TRUE(LoadChunk(ChunkFile({Package("alpha"), std::nullopt, Package("beta"), Package("alpha")}), &error)) << error;
    auto& packages = Extension_Packages();
    ASSERT_EQ(packages.size(), 4u);  // the empty slot counts
    EXPECT_EQ(packages[1], nullptr);
    const CExtensionPackage& a = *packages[0];
    EXPECT_EQ(a.name, "alpha");
    EXPECT_EQ(a.folder, "extensions");
    ASSERT_EQ(a.files.size(), 2u);
    EXPECT_EQ(a.files[0]->fileName, "alpha.dll");
    EXPECT_EQ(a.files[0]->initName, "alpha_init");
    EXPECT_TRUE(a.files[1]->fileName.empty());
    const CExtensionFunction& f = *a.files[0]->functions[0];
    EXPECT_EQ(f.externalName, "ext_alpha");
    EXPECT_EQ(f.argCount, 2);
    EXPECT_EQ(f.ArgKind(0), 1);
    EXPECT_EQ(f.ArgKind(1), 2);
    // Only two kinds are declared, so index 40 is past the list; the accessor answers 2 there
    // instead of failing.
    EXPECT_EQ(f.ArgKind(40), 2);
    EXPECT_EQ(f.returnKind, 1);
    EXPECT_EQ(a.options.size(), 7u);

    // Lookups skip the empty slot and find the lowest index.
    EXPECT_EQ(Extension_FindPackageByName("alpha"), 0);
    EXPECT_EQ(Extension_FindPackageByName("beta"), 2);
    EXPECT_EQ(Extension_FindPackageByName(""), -1);
    // The result is the id stored in the function's record, 3 from Package, not its position in
    // the list, which is 0.
    EXPECT_EQ(Extension_FindFunctionId("beta_call"), 3);
    EXPECT_EQ(Extension_FindFunctionId("nothing"), -1);
}

TEST_F(ExtensionChunk, OptionValuesConvertByTheirType) {
    ASSERT_TRUE(LoadChunk(ChunkFile({Package("alpha")})));
    struct Case {
        const char* option;
        uint32_t kind;
        double number;
        const char* text;
    } cases[] = {
        {"flag", KIND_BOOL, 1, nullptr},    {"lower", KIND_BOOL, 0, nullptr},   // only "True" is true
        {"speed", KIND_NUMBER, 2.5, nullptr}, {"junk", KIND_NUMBER, 0, nullptr},  // not a number: 0
        {"title", KIND_STRING, 0, "hello"},  {"missing", KIND_UNDEFINED, 0, nullptr},
    };
    for (const Case& c : cases) {
        Val v;
        Extension_GetOptionValue(0, c.option, &v.v);
        EXPECT_EQ(RValue_Kind(&v.v), c.kind) << c.option;
        // Text rows compare the string, bool and number rows compare the real field (a bool is
        // held there as 1 or 0), and the undefined row has no value to compare beyond its kind.
        if (c.text) {
            EXPECT_EQ(v.Text(), c.text) << c.option;
        } else if (c.kind != KIND_UNDEFINED) {
            EXPECT_EQ(v.v.real, c.number) << c.option;
        }
    }
    Val count, version, bad, names;
    Extension_GetOptionCount(0, &count.v);
    EXPECT_EQ(count.v.real, 7);
    Extension_GetVersion(0, &version.v);
    EXPECT_EQ(version.Text(), "alpha-1.2");
    // One package is loaded, so index 5 is out of range and must give undefined.
    Extension_GetVersion(5, &bad.v);
    EXPECT_EQ(RValue_Kind(&bad.v), KIND_UNDEFINED);
    Extension_GetOptionNames(0, &names.v);
    ASSERT_EQ(RValue_Kind(&names.v), KIND_ARRAY);
    // The name array keeps one entry per option slot, repeats and the empty slot included, so its
    // indexes match the option list: 4 is "title" in both.
    EXPECT_EQ(names.v.arr->length, 7);
    EXPECT_STREQ(names.v.arr->items[4].str->text, "title");

    // The struct holds one member per name; a repeated name keeps the first option's value.
    Val all;
    Extension_GetOptions(0, &all.v);
    ASSERT_EQ(RValue_Kind(&all.v), KIND_OBJECT);
    RValue* flag = QBObjectBase_FindMemberByName(all.v.obj, "flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->real, 1);
}

TEST_F(ExtensionChunk, MoreThanSixteenArgumentKindsKeepTheirCount) {
    ExtensionPackage p = Package("wide");
    p.files[0]->functions[0].arg_kinds.assign(20, 1);
    ASSERT_TRUE(LoadChunk(ChunkFile({p})));
    const CExtensionFunction& f = *Extension_Packages()[0]->files[0]->functions[0];
    // The count stays at the declared 20 although only the first 16 kinds can be read back: index
    // 15 still gives the stored 1, while 16 gives 2, the same answer as for an index past the
    // list.
    EXPECT_EQ(f.argCount, 20);
    EXPECT_EQ(f.ArgKind(15), 1);
    EXPECT_EQ(f.ArgKind(16), 2);
}

// Mutations of a good file: every one either loads or fails with a reason; none reads outside.
TEST_F(ExtensionChunk, HostileChunksFailWithAReason) {
    const std::vector<uint8_t> good = ChunkFile({Package("alpha"), Package("beta")});
    // Offset of the chunk's data. The word just before it is the chunk's size, the first word in
    // it is the package count, and the package offsets follow from payload + 4.
    const uint32_t payload = datafile::mutate::find_chunk(good, "EXTN");
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> mutate;
    } cases[] = {
        {"huge package count", [&](auto& f) { datafile::mutate::set_u32(f, payload, 0xFFFFFFFF); }},
        {"package offset past the end", [&](auto& f) { datafile::mutate::set_u32(f, payload + 4, 0x7FFFFFF0); }},
        {"text offset past the end",
         [&](auto& f) {
             const uint32_t record = datafile::mutate::get_u32(f, payload + 4);
             // Measured from the file's own size, so the offset stays 100 bytes past the end even
             // if the fixture grows.
             datafile::mutate::set_u32(f, record + 4, uint32_t(f.size() + 100));
         }},
        {"file list count huge",
         [&](auto& f) {
             const uint32_t record = datafile::mutate::get_u32(f, payload + 4);
             // Two steps: the word at record + 16 is the offset of the file list, and the count is
             // the first word of that list. At four bytes an entry, 0x40000000 entries come to
             // 2^32 bytes, which wraps to 0 in 32-bit arithmetic.
             datafile::mutate::set_u32(f, datafile::mutate::get_u32(f, record + 16), 0x40000000);
         }},
        {"truncated", [&](auto& f) { f.resize(payload + 12); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = good;
        c.mutate(file);
        std::string error;
        // The size comes from the untouched file and is capped at the bytes that remain, so the
        // loader is never told of more than the buffer holds. In the truncated case 12 bytes are
        // left: the count and two offsets, with nothing behind them.
        const uint32_t size = std::min<uint32_t>(datafile::mutate::get_u32(good, payload - 4), uint32_t(file.size() - payload));
        EXPECT_FALSE(Extension_LoadChunk(file.data(), file.size(), payload, size, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // A failed load must leave no packages at all, not the ones read before the bad record.
        EXPECT_TRUE(Extension_Packages().empty()) << c.what;
    }
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        std::vector<uint8_t> file = good;
        datafile::mutate::scramble(file, seed);
        // Scrambling can shorten the file. Below payload the subtraction in the size would wrap to
        // a huge value, so such a file is skipped.
        if (file.size() < payload) continue;
        std::string error;
        const uint32_t size = std::min<uint32_t>(datafile::mutate::get_u32(good, payload - 4), uint32_t(file.size() - payload));
        // A load that succeeds is accepted, since changed bytes can still form a valid chunk. The
        // seed is printed on failure to identify the case.
        if (!Extension_LoadChunk(file.data(), file.size(), payload, size, &error)) {
            EXPECT_FALSE(error.empty()) << seed;
        }
    }
}

}  // namespace
