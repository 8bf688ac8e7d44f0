// Why a library would not load: files that are missing, empty, text, Windows libraries of other
// processors, shared objects of another machine; and the diagnosis is made once per failing path.
#include <gtest/gtest.h>

#include <elf.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CaptureConsole.h"
#include "Extension_DLL.h"
#include "Extension_Main.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary folder and makes it the folder libraries are looked up in, so
// candidate names resolve only to files the test wrote.
class LoadDiagnosis : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tolvane_ext_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        DLL_SetLibraryFolder(folder_.string() + "/");
    }
    void TearDown() override {
        // State from the test is reset and the library folder changed before the directory is
        // deleted, so neither carries over to the next test. The error_code overload keeps a
        // failed removal from throwing.
        Extension_Reset();
        DLL_SetLibraryFolder("");
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path path = folder_ / name;
        // The stream is a temporary, destroyed at the end of this statement, so the bytes are
        // flushed and the file closed before the path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }
    // Stores the low byte first whatever the host's order: 0x8664 becomes 0x64, 0x86. There is no
    // bounds check, so at + 1 must lie inside the buffer.
    static void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
    }
    static void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
    // Just enough of a Windows library for the inspection: the word at 60 points to the header at
    // 128, which starts with its signature, and the machine type follows at 132. Tests break one
    // field at a time.
    static std::vector<uint8_t> Pe(uint16_t machine) {
        std::vector<uint8_t> b(256, 0);
        Put16(b, 0, 0x5A4D);
        Put32(b, 60, 128);
        Put32(b, 128, 0x00004550);
        Put16(b, 132, machine);
        return b;
    }
    // The file type and machine are the two 16-bit fields right after the 16 identification bytes,
    // hence offsets 16 and 18.
    static std::vector<uint8_t> Elf(uint16_t machine) {
        std::vector<uint8_t> b(128, 0);
        std::memcpy(b.data(), ELFMAG, SELFMAG);
        b[EI_CLASS] = ELFCLASS64;
        b[EI_DATA] = ELFDATA2LSB;
        Put16(b, 16, ET_DYN);
        Put16(b, 18, machine);
        return b;
    }
    fs::path folder_;
};

TEST_F(LoadDiagnosis, EachKindOfFileIsToldApart) {
    // 100 bytes gets past the size check that the 64-byte file fails, so the signature is what is
    // reported: 'h' is 0x68, giving 0x6868.
    std::vector<uint8_t> text(100, 'h');
    std::vector<uint8_t> badOffset = Pe(0x8664);
    // Offset 250 lies inside the 256-byte file but leaves only 6 bytes, so the header cannot fit.
    Put32(badOffset, 60, 250);
    std::vector<uint8_t> badSignature = Pe(0x8664);
    Put32(badSignature, 128, 0x12345678);
    fs::create_directory(folder_ / "dir");
    struct Case {
        std::string path;
        std::string diagnosis;
    } cases[] = {
        {(folder_ / "missing.so").string(), "File doesn't exist."},
        {(folder_ / "dir").string(), "Path points to a directory, not a file."},
        {Write("empty.so", {}), "The file is empty."},
        {Write("small.so", std::vector<uint8_t>(64, 1)), "The file is too small to be a valid DLL."},
        {Write("text.so", text), "The file is not a valid DLL (expected a 0x5a4d signature, got 0x6868)."},
        {Write("x86.dll", Pe(0x14C)),
         "Machine type mismatch - DLL is type 332 (x86/I386), game is type 34404 (x64/AMD64)."},
        {Write("odd.dll", Pe(0x1F0)),
         "Possible machine type mismatch - DLL is type 496 (POWERPC), game is type 34404 (x64/AMD64)."},
        {Write("win.dll", Pe(0x8664)), "The file is a Windows library; this system loads shared objects (ELF)."},
        {Write("offset.dll", badOffset),
         "The file is not a valid DLL (file size of 256B is too small to fit a PE header at reported offset 250)."},
        {Write("sig.dll", badSignature),
         "The file is not a valid DLL (expected PE header at offset 128 to start with 0x00004550, got 0x12345678)."},
        {Write("i386.so", Elf(EM_386)),
         "Machine type mismatch - library is type 3 (x86/I386), game is type " + std::to_string(EM_X86_64) +
             " (x64/AMD64)."},
        {Write("good.so", Elf(EM_X86_64)), ""},
    };
    // An empty diagnosis means the inspection found nothing wrong. The messages print machine
    // types in decimal: 0x14C is 332, 0x1F0 is 496 and 0x8664 is 34404.
    for (const Case& c : cases) EXPECT_EQ(DLL_InspectFile(c.path.c_str()), c.diagnosis) << c.path;
}

TEST_F(LoadDiagnosis, AFailingPathIsInspectedOnceAndItsDiagnosisRepeated) {
    // Asking for broken.dll ends up at libbroken.so, and its Windows contents make the system
    // loader refuse it.
    Write("libbroken.so", Pe(0x14C));
    ConsoleCapture run(g_ErrorConsole);
    const int32_t kinds[16] = {};
    EXPECT_EQ(DLL_Define("broken.dll", "f", false, 0, kinds, false), -1);
    EXPECT_EQ(DLL_Define("broken.dll", "g", false, 0, kinds, false), -1);
    // Two functions fail on the same path, yet the file is inspected once; the second message
    // reuses the stored diagnosis.
    EXPECT_EQ(DLL_InspectionCount(), 1);
    const std::string line = "LoadLibraryW(\"" + (folder_ / "libbroken.so").string() + "\") for function \"";
    const std::string tail = ". Machine type mismatch - DLL is type 332 (x86/I386), game is type 34404 (x64/AMD64).\n";
    // The message is matched in two pieces because the error code between them is not fixed by the
    // test.
    size_t first = run.Text().find(line + "f\" failed with error code");
    size_t second = run.Text().find(line + "g\" failed with error code");
    ASSERT_NE(first, std::string::npos) << run.Text();
    ASSERT_NE(second, std::string::npos) << run.Text();
    EXPECT_NE(run.Text().find(tail, first), std::string::npos);
    EXPECT_NE(run.Text().find(tail, second), std::string::npos);
}

// A plain name loads the first of its candidate files that exists, else the name itself.
TEST_F(LoadDiagnosis, APlainNameLoadsItsFirstCandidateFile) {
    // Each row lists the files present, the name asked for and the file expected. An exact x.so
    // beats libx.so, x.so.2 falls back to x.so, and the lib prefix is tried even on a name that
    // already has it, giving liblibx.so.
    const struct {
        std::vector<std::string> files;
        const char* name;
        const char* loads;
    } cases[] = {
        {{"x_x64.so", "libx_x64.so", "libx_arm64.so"}, "x.dll", "x_x64.so"},
        {{"libx_arm64.so"}, "x.dll", "libx_arm64.so"},
        {{"libx.so", "x.so"}, "x.so", "x.so"},
        {{"libx.so"}, "x.so", "libx.so"},
        {{"x.so", "x.so.2"}, "x.so.2", "x.so.2"},
        {{"x.so"}, "x.so.2", "x.so"},
        {{"libx.so"}, "libx.so", "libx.so"},
        {{"liblibx.so"}, "libx.so", "liblibx.so"},
        {{}, "x.dll", "x.dll"},
    };
    ConsoleCapture run(g_ErrorConsole);
    for (const auto& c : cases) {
        for (const std::string& file : c.files) Write(file, {});
        std::string path;
        EXPECT_EQ(DLL_Load(c.name, "f", false, &path), nullptr) << c.name;  // empty files do not load
        // The path is filled in even though loading fails, which is how the choice can be seen
        // without a real library.
        EXPECT_EQ(path, (folder_ / c.loads).string()) << c.name;
        // Leftovers would change later rows: x.so.2 from the fifth row would win in the sixth,
        // which expects x.so.
        for (const std::string& file : c.files) fs::remove(folder_ / file);
    }
}

TEST_F(LoadDiagnosis, MachineNamesFollowTheFormatsCodes) {
    EXPECT_STREQ(DLL_GetMachineName(0xAA64), "ARM64");
    EXPECT_STREQ(DLL_GetMachineName(0x1C4), "ARMNT");
    // An unlisted code yields a printable name, not null, so it can go straight into a message.
    EXPECT_STREQ(DLL_GetMachineName(0x1234), "Unknown");
    EXPECT_STREQ(DLL_GetElfMachineName(EM_AARCH64), "ARM64");
}

}  // namespace
