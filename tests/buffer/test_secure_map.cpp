// Secure map files: what this machine saves it loads back, a header of another machine or a
// changed header gives -1, and a body that is not JSON gives a map handle of index -1.
#include "BuiltinCalls.h"
#include "Buffer_Digest.h"
#include "Buffer_Main.h"
#include "Function_Buffer.h"
#include "Function_DS.h"
#include "Function_Library.h"
#include "Function_SecureMap.h"
#include "IBuffer.h"
#include "LoadSave.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

// The directory callback below captures nothing and returns a reference, so the path has to live
// outside the fixture. It ends in a slash because file names are appended to it directly.
std::string s_area;

class SecureMapTest : public BuiltinTest {
protected:
    void SetUp() override {
        BuiltinTest::SetUp();
        InitFunctions_DS();
        SecureMap_RegisterFunctions();
        InitFunctions_Buffers();
        // The process id keeps test processes that run at the same time out of each other's files.
        s_area = (std::filesystem::temp_directory_path() / ("tolvane-secure-" + std::to_string(::getpid()))).string() + "/";
        std::filesystem::create_directories(s_area);
        LoadSave_SetDirectories(nullptr, []() -> const std::string& { return s_area; });
    }
    void TearDown() override {
        // The machine id path and the directory callback are reset before the directory they refer
        // to is deleted, so later tests don't inherit them.
        SecureMap_SetMachineIdPath(nullptr);
        LoadSave_SetDirectories(nullptr, nullptr);
        std::filesystem::remove_all(s_area);
        Buffer_FreeAll();
        DS_FreeAll();
        BuiltinTest::TearDown();
    }
    static std::string FileText(const std::string& name) {
        // Binary mode keeps the bytes as they were saved. A file that can't be opened gives an
        // empty string.
        std::ifstream in(s_area + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteText(const std::string& name, const std::string& text) {
        std::ofstream(s_area + name, std::ios::binary) << text;
    }
    static bool IsMapHandle(const Val& v, int32_t index) {
        // Tells a map reference of index -1 apart from the plain number -1, which is how the two
        // kinds of load failure differ.
        return RValue_Kind(&v.v) == KIND_REF && Ref_Type(v.v.i64) == REF_DS_MAP && Ref_Index(v.v.i64) == index;
    }
    static void UseMachineId(const std::string& id) {
        // The stream is a temporary that closes at the end of this statement, so the id is on disk
        // before its path is set. A second call overwrites the same file and so acts as a change
        // of machine.
        std::ofstream(s_area + "machine-id") << id << "\n";
        SecureMap_SetMachineIdPath((s_area + "machine-id").c_str());
    }
};

std::string Base64Of(const std::string& bytes) {
    // Four characters for every started group of three bytes, plus the terminating zero: 4 bytes
    // need 2 * 4 + 1 = 9. The string is then cut back to the text before the zero.
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    Base64_Encode(bytes.data(), int32_t(bytes.size()), out.data(), int32_t(out.size()));
    out.resize(std::strlen(out.c_str()));
    return out;
}

}  // namespace

TEST_F(SecureMapTest, TheHeaderIsEightyHexCharactersThatDependOnTheMachine) {
    UseMachineId("0123456789abcdef0123456789abcdef");
    // Eighty characters and the terminating zero.
    char a[81], again[81], other[81];
    SecureMap_MachineHeader(a);
    SecureMap_MachineHeader(again);
    EXPECT_EQ(std::strlen(a), 80u);
    EXPECT_EQ(std::string(a).find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_STREQ(a, again);
    UseMachineId("fedcba9876543210fedcba9876543210");
    SecureMap_MachineHeader(other);
    // The header is compared as ten fields of eight characters, and each one has to change with
    // the id; a field that ignored the machine would fail here.
    for (int field = 0; field < 10; ++field) EXPECT_NE(std::string(a + 8 * field, 8), std::string(other + 8 * field, 8));
}

TEST_F(SecureMapTest, AMapComesBackOnTheSameMachineOnly) {
    UseMachineId("machine-one");
    Val map = Call("ds_map_create");
    Call("ds_map_add", {map, Str("name"), Str("tolvane")});
    Call("ds_map_add", {map, Str("score"), Num(12.5)});
    Val inner = Call("ds_list_create");
    Call("ds_list_add", {inner, Num(1)});
    Call("ds_map_add_list", {map, Str("list"), inner});
    // Saving answers 0 on success, while a failed load answers -1.
    EXPECT_EQ(Number(Call("ds_map_secure_save", {map, Str("save.dat")})), 0);

    Val back = Call("ds_map_secure_load", {Str("save.dat")});
    ASSERT_EQ(RValue_Kind(&back.v), KIND_REF);
    EXPECT_EQ(Text(Call("ds_map_find_value", {back, Str("name")})), "tolvane");
    EXPECT_EQ(Number(Call("ds_map_find_value", {back, Str("score")})), 12.5);
    EXPECT_TRUE(Call("ds_map_is_list", {back, Str("list")}).v.real != 0);

    // One changed header character, another machine, a missing file: the number -1.
    std::string saved = FileText("save.dat");
    std::string changed = saved;
    // Position 37 lies inside the 80-character header. Choosing between 0 and 1 makes sure the
    // character really changes and is still a hex digit, so the load fails on the value and not on
    // the form.
    changed[37] = changed[37] == '0' ? '1' : '0';
    WriteText("changed.dat", changed);
    EXPECT_EQ(Number(Call("ds_map_secure_load", {Str("changed.dat")})), -1);
    UseMachineId("machine-two");
    // The file is the untouched one that loaded above; only the machine id differs.
    EXPECT_EQ(Number(Call("ds_map_secure_load", {Str("save.dat")})), -1);
    EXPECT_EQ(Number(Call("ds_map_secure_load", {Str("missing.dat")})), -1);
    // Half a header, so there are too few characters to compare, let alone a body.
    WriteText("short.dat", saved.substr(0, 40));
    EXPECT_EQ(Number(Call("ds_map_secure_load", {Str("short.dat")})), -1);
}

TEST_F(SecureMapTest, AnEmptyMapSavesAsTheHeaderAndTheBase64OfItsJson) {
    UseMachineId("machine-one");
    Val map = Call("ds_map_create");
    Call("ds_map_secure_save", {map, Str("empty.dat")});
    char header[81];
    SecureMap_MachineHeader(header);
    // The length 4 takes in the literal's terminating zero, so the encoded body covers the three
    // characters of the JSON and a zero byte.
    EXPECT_EQ(FileText("empty.dat"), std::string(header) + Base64Of(std::string("{ }", 4)));
    Val back = Call("ds_map_secure_load", {Str("empty.dat")});
    EXPECT_EQ(Number(Call("ds_map_size", {back})), 0);
}

TEST_F(SecureMapTest, ABodyThatIsNotJsonGivesAHandleOfIndexMinusOne) {
    UseMachineId("machine-one");
    char header[81];
    SecureMap_MachineHeader(header);
    // The header is valid, so the load gets past the header check and fails on the JSON. The
    // length 11 is the ten characters and their zero.
    WriteText("bad.dat", std::string(header) + Base64Of(std::string("{ not json", 11)));
    Val bad = Call("ds_map_secure_load", {Str("bad.dat")});
    EXPECT_TRUE(IsMapHandle(bad, -1));
    // Percent signs are not in the Base64 alphabet, so this body already fails to decode to JSON,
    // with the same result as a body that decodes to bad text.
    WriteText("garbage.dat", std::string(header) + "%%%%");
    EXPECT_TRUE(IsMapHandle(Call("ds_map_secure_load", {Str("garbage.dat")}), -1));
}

TEST_F(SecureMapTest, BuffersCarryTheSameFormFromTheirPosition) {
    UseMachineId("machine-one");
    Val map = Call("ds_map_create");
    Call("ds_map_add", {map, Str("k"), Num(3)});
    Val buffer = Call("buffer_create", {Num(1), Num(BUFFER_GROW), Num(1)});
    Call("buffer_write", {buffer, Num(BUFFER_U8), Num(0xAB)});  // the map starts at position 1
    Val written = Call("ds_map_secure_save_buffer", {map, buffer});
    // Only success is checked, as any result above -1; the exact number is left open.
    EXPECT_GT(Number(written), -1);
    // Saving moved the position on, so it is put back to 1, where the header starts.
    Call("buffer_seek", {buffer, Num(0), Num(1)});
    Val back = Call("ds_map_secure_load_buffer", {buffer});
    EXPECT_EQ(Number(Call("ds_map_find_value", {back, Str("k")})), 3);
    // From position 0 the first character compared is the byte 0xAB, and the whole header is
    // shifted by one.
    Call("buffer_seek", {buffer, Num(0), Num(0)});
    EXPECT_EQ(Number(Call("ds_map_secure_load_buffer", {buffer})), -1);  // the header read from 0 is off by one
}
