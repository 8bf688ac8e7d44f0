// Shader blobs and programs: tables read with bounds checks, uniforms written into shadow
// buffers (padded arrays included), values kept across a device re-creation, and the pixel
// shader's forms for its selector's values.
#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/ShaderBlob.h"
#include "DirectX11/ShaderM.h"
#include "RecordingDevice.h"

namespace {

// Copies the text without its terminating zero, so code.size() equals strlen. The buffer,
// variable, sampler and input tables stay empty for the caller to fill in before ShaderBlob_Write.
ShaderStageData Stage(const char* source) {
    ShaderStageData s;
    s.code.assign(source, source + std::strlen(source));
    return s;
}

const char* kVertexSource = "#version 450 core\nin vec3 in_POSITION0;\nvoid main() {}\n";
const char* kPixelSource = "#version 450 core\nvoid main() {}\n";

// Writes a stage with a row in each table and reads it back. The size of a table is asserted
// before its first row is indexed in the buffers and variables, so a lost row ends the test
// instead of reading an empty vector.
TEST(ShaderBlob, RoundTripsItsTables) {
    ShaderStageData in = Stage(kVertexSource);
    in.buffers = {{"Globals", 3, 64}};
    in.variables = {{"_tint", 0, 16, 16, 3, 4, 1, 0}};
    in.samplers = {{"sampler__tex", 2}};
    in.inputs = {{"POSITION", 0}, {"TEXCOORD", 1}};
    const std::vector<uint8_t> blob = ShaderBlob_Write(in);
    ShaderStageData out;
    std::string error;
    ASSERT_TRUE(ShaderBlob_Read(blob.data(), blob.size(), out, &error)) << error;
    EXPECT_EQ(out.code, in.code);
    ASSERT_EQ(out.buffers.size(), 1u);
    EXPECT_EQ(out.buffers[0].name, "Globals");
    EXPECT_EQ(out.buffers[0].slot, 3);
    ASSERT_EQ(out.variables.size(), 1u);
    EXPECT_EQ(out.variables[0].offset, 16);
    EXPECT_EQ(out.samplers[0].slot, 2);
    EXPECT_EQ(out.inputs[1].semantic, "TEXCOORD");
    EXPECT_EQ(out.inputs[1].index, 1);
}

// A bad variable costs that variable and not the blob: the read still returns true. In the 32-byte
// buffer "inside" ends at 16 + 16 = 32, exactly the limit, and stays; "past" ends at 24 + 16 = 40;
// "nobuffer" names buffer 3 where there is one buffer; "negative" starts before the buffer.
TEST(ShaderBlob, VariablesRunningPastTheirBufferAreDropped) {
    ShaderStageData in = Stage(kVertexSource);
    in.buffers = {{"Globals", 0, 32}};
    in.variables = {{"inside", 0, 16, 16}, {"past", 0, 24, 16}, {"nobuffer", 3, 0, 4}, {"negative", 0, -4, 4}};
    const std::vector<uint8_t> blob = ShaderBlob_Write(in);
    ShaderStageData out;
    ASSERT_TRUE(ShaderBlob_Read(blob.data(), blob.size(), out, nullptr));
    ASSERT_EQ(out.variables.size(), 1u);
    EXPECT_EQ(out.variables[0].name, "inside");
}

// Every truncation and every single-word corruption of the header is read or refused, never
// read outside the blob (the sanitizers watch).
TEST(ShaderBlob, DamagedBlobsAreRefusedWithoutReadingOutside) {
    ShaderStageData in = Stage(kVertexSource);
    in.buffers = {{"Globals", 0, 32}};
    in.variables = {{"v", 0, 0, 16}};
    in.samplers = {{"s", 0}};
    in.inputs = {{"POSITION", 0}};
    const std::vector<uint8_t> blob = ShaderBlob_Write(in);
    ShaderStageData out;
    // Each cut is copied into a vector of exactly that size, from 0 bytes up to one short of the
    // whole. Passing the full blob with a smaller size would hide an overrun, as the bytes past
    // the end would still be valid memory.
    for (size_t size = 0; size < blob.size(); ++size) {
        std::vector<uint8_t> cut(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(size));
        ShaderBlob_Read(cut.data(), cut.size(), out, nullptr);
    }
    // Values at the edges of count and offset arithmetic: the smallest, the largest signed, the
    // sign bit alone, all bits set, and the blob's own size, which as an offset is the first one
    // past its end.
    const uint32_t values[] = {0, 1, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, static_cast<uint32_t>(blob.size())};
    // Word 0 is left intact. Words 1 to 12 cover bytes 4 to 51, one damaged at a time in a fresh
    // copy. The result is not checked here because some of these values may still describe a
    // readable blob.
    for (size_t word = 1; word < 13; ++word)
        for (uint32_t v : values) {
            std::vector<uint8_t> bad = blob;
            std::memcpy(bad.data() + 4 * word, &v, 4);
            ShaderBlob_Read(bad.data(), bad.size(), out, nullptr);
        }
    EXPECT_FALSE(ShaderBlob_Read(blob.data(), 10, out, nullptr));
}

// Reads both stages of each built-in shader from its blob and holds them to fixed buffer sizes. A
// change to a built-in shader's constant buffers or variables has to be matched by the numbers
// here.
TEST(ShaderBlob, TheBuiltInShadersAreBlobs) {
    for (int i = 0; i < DEFAULT_SHADER_Count; ++i) {
        ShaderStageData vs, ps;
        ASSERT_TRUE(ShaderBlob_Read(Shader_DefaultVertexBlob(i).data(), Shader_DefaultVertexBlob(i).size(), vs, nullptr));
        ASSERT_TRUE(ShaderBlob_Read(Shader_DefaultPixelBlob(i).data(), Shader_DefaultPixelBlob(i).size(), ps, nullptr));
        EXPECT_EQ(std::string(vs.code.begin(), vs.code.end()), Shader_DefaultVertexSource(i));
        EXPECT_EQ(vs.buffers[0].size, 192);
        EXPECT_EQ(ps.buffers[0].size, 32);
        // The count is the sum over both stages, so a variable moving from one stage to the other
        // does not show here, while one added or lost does.
        EXPECT_EQ(vs.variables.size() + ps.variables.size(), i == DEFAULT_SHADER_LIT ? 14u : 11u);
    }
}

// Gives each test a fresh recording device and one program with a 64-byte vertex buffer at slot 4
// and a 16-byte pixel buffer at slot 1. The tests reach its values through the shadow buffers and
// the device's call log.
class ShaderProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Chosen before GR_D3D_Init, which takes no backend argument. TearDown puts Auto back so
        // that the choice does not reach later tests in the process.
        g_GraphicsBackend = HostBackend::Recording;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 32, 32, 0));
        ShaderStageData vs = Stage(kVertexSource), ps = Stage(kPixelSource);
        vs.buffers = {{"Globals", 4, 64}};
        // "_tint" fills bytes 0 to 15. "offsets" is three two-float elements, each padded to a
        // 16-byte register, so it takes 3 * 16 = 48 bytes and ends at 64, the buffer's size.
        vs.variables = {{"_tint", 0, 0, 16, 3, 4, 1, 0}, {"offsets", 0, 16, 48, 3, 2, 1, 3}};
        ps.buffers = {{"PixelGlobals", 1, 16}};
        // Shares its bare name with the vertex stage's "_tint" on purpose, so that a lookup of
        // "tint" has two candidates.
        ps.variables = {{"tint", 0, 0, 16, 3, 4, 1, 0}};
        vertexBlob = ShaderBlob_Write(vs);
        pixelBlob = ShaderBlob_Write(ps);
        program = ShaderProgram_Create(vertexBlob.data(), vertexBlob.size(), pixelBlob.data(), pixelBlob.size());
        ASSERT_GE(program, 0);
    }
    void TearDown() override {
        // The programs hold shaders made by the device, so they are freed while it still exists.
        Shader_FreeAllPrograms();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    // Buffer 0 is the vertex stage's and buffer 1 the pixel stage's. The pointer leads into the
    // program's own storage, so the tests fetch it anew for each look and copy the bytes out as
    // floats.
    const uint8_t* Shadow(int buffer) { return ShaderProgram_Get(program)->buffers[static_cast<size_t>(buffer)].shadow.data(); }
    std::vector<uint8_t> vertexBlob, pixelBlob;
    int program = -1;
    ConsoleCapture console;
};

TEST_F(ShaderProgramTest, UniformsAreFoundByTheirBareNameVertexStageFirst) {
    // The uniforms are numbered "_tint" 0, "offsets" 1 and the pixel stage's "tint" 2. The bare
    // name "tint" fits both 0 and 2, and the vertex stage's wins.
    EXPECT_EQ(ShaderProgram_UniformIndex(program, "tint"), 0);
    EXPECT_EQ(ShaderProgram_UniformIndex(program, "offsets"), 1);
    EXPECT_EQ(ShaderProgram_UniformIndex(program, "missing"), -1);
    EXPECT_EQ(ShaderProgram_Get(program)->uniforms[2].buffer, 1);  // pixel buffers follow the vertex ones
    // The compiled name itself finds it too; a part of a name finds nothing.
    for (const auto& [name, index] : {std::pair{"_tint", 0}, {"tin", -1}, {"_tin", -1}, {"int", -1}, {"", -1}})
        EXPECT_EQ(ShaderProgram_UniformIndex(program, name), index) << name;
}

TEST_F(ShaderProgramTest, PaddedArrayElementsEachTakeARegister) {
    const int handle = ShaderProgram_UniformIndex(program, "offsets");
    // The caller's floats are packed, 24 bytes for three pairs, while the buffer gives each pair
    // four floats of room. So 1, 2 land at got[0] and got[1], 3, 4 at got[4] and got[5], and 5, 6
    // at got[8] and got[9]. The padding, such as got[2], stays zero.
    const float six[6] = {1, 2, 3, 4, 5, 6};
    ShaderProgram_WriteUniform(program, handle, six, sizeof six);
    float got[12];
    std::memcpy(got, Shadow(0) + 16, sizeof got);
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[1], 2);
    EXPECT_EQ(got[4], 3);
    EXPECT_EQ(got[8], 5);
    EXPECT_EQ(got[9], 6);
    EXPECT_EQ(got[2], 0);

    // The size is measured against the packed 24 bytes: 4 is too little, and 32 is too much
    // although the padded array has 48. The source is all zeros, so a write that went through
    // would wipe the 6 checked below.
    const float eight[8] = {};
    ShaderProgram_WriteUniform(program, handle, eight, 4);
    ShaderProgram_WriteUniform(program, handle, eight, sizeof eight);
    EXPECT_NE(console.Text().find("Trying to set too little data for shader uniform offsets...\n"), std::string::npos);
    EXPECT_NE(console.Text().find("Trying to set too much data for shader uniform offsets...\n"), std::string::npos);
    std::memcpy(got, Shadow(0) + 16, sizeof got);
    EXPECT_EQ(got[9], 6);  // neither wrote
}

// Unlike the array, a single vector takes a short write: 8 of its 16 bytes replace the first two
// components, and {1, 2, 3, 4} becomes {9, 8, 3, 4}.
TEST_F(ShaderProgramTest, APartialVectorKeepsTheOtherComponents) {
    const float four[4] = {1, 2, 3, 4}, two[2] = {9, 8};
    ShaderProgram_WriteUniform(program, 0, four, 16);
    ShaderProgram_WriteUniform(program, 0, two, 8);
    float got[4];
    std::memcpy(got, Shadow(0), 16);
    EXPECT_EQ(got[0], 9);
    EXPECT_EQ(got[1], 8);
    EXPECT_EQ(got[2], 3);
    EXPECT_EQ(got[3], 4);
}

TEST_F(ShaderProgramTest, OnlyChangedBuffersAreUploadedAndValuesSurviveDeviceLoss) {
    RecordingLog* log = RecordingDevice_Log(GR_D3D_Device);
    // This first bind uploads what is still pending from the program's creation, so that the calls
    // logged later come from the one write alone.
    ShaderProgram_BindConstantBuffers(program);
    log->enabled = true;  // the recording device keeps its call log only when asked
    log->calls.clear();
    const float v[4] = {0.5f, 0.5f, 0.5f, 1};
    ShaderProgram_WriteUniform(program, 0, v, 16);
    ShaderProgram_BindConstantBuffers(program);
    // Both buffers are bound at their slots, 4 and 1, but the single upload is the vertex
    // buffer's, as nothing was written to the pixel one.
    std::vector<std::string> expected = {"UpdateSubresource(0)", "VSSetConstantBuffers(4, 1)", "PSSetConstantBuffers(1, 1)"};
    EXPECT_EQ(log->calls, expected);

    GR_D3D_RecreateDevice();
    // The log belongs to the device, so the old pointer must not be used after the re-creation,
    // and logging has to be switched on again.
    log = RecordingDevice_Log(GR_D3D_Device);
    log->enabled = true;  // the recording device keeps its call log only when asked
    log->calls.clear();
    ShaderProgram_BindConstantBuffers(program);
    // Two uploads, one for each buffer: the new device's buffers hold none of the values yet, so
    // both are filled from the shadows, changed or not.
    EXPECT_EQ(std::count(log->calls.begin(), log->calls.end(), "UpdateSubresource(0)"), 2);
    float got[4];
    std::memcpy(got, Shadow(0), 16);
    EXPECT_EQ(got[0], 0.5f);
    EXPECT_EQ(ShaderProgram_UniformIndex(program, "offsets"), 1);  // handles stay valid
}

// Tells the two refusals apart: -2 when the device will not make a shader, -1 when a blob cannot
// be read, here one cut to 20 bytes. Neither may leave a program in the count.
TEST_F(ShaderProgramTest, ARefusedShaderLeavesNothingBehind) {
    const int before = ShaderProgram_Count();
    // A pixel stage the device has not made yet, so the device is asked for it.
    const std::vector<uint8_t> newPixel = ShaderBlob_Write(Stage("#version 450 core\nvoid main() { }\n"));
    RecordingDevice_Log(GR_D3D_Device)->faults.failCall = "CreatePixelShader";
    EXPECT_EQ(ShaderProgram_Create(vertexBlob.data(), vertexBlob.size(), newPixel.data(), newPixel.size()), -2);
    EXPECT_EQ(ShaderProgram_DeviceStageCount(), 2u);  // the shared vertex stage is the first program's alone
    EXPECT_EQ(ShaderProgram_Create(vertexBlob.data(), 20, pixelBlob.data(), pixelBlob.size()), -1);
    EXPECT_EQ(ShaderProgram_Count(), before);
}

// Programs whose stages have the same text share the device's shaders: a second program of the
// same stages makes none, one of another pixel stage makes that alone; a device re-creation
// makes each text once again, and the last program's release frees them.
TEST_F(ShaderProgramTest, ProgramsOfTheSameStageTextShareTheDevicesShaders) {
    ShaderStageData other = Stage("#version 450 core\nlayout(location = 0) out vec4 o;\nvoid main() { o = vec4(1); }\n");
    const std::vector<uint8_t> otherPixel = ShaderBlob_Write(other);
    RecordingLog* log = RecordingDevice_Log(GR_D3D_Device);
    log->enabled = true;
    log->calls.clear();
    const int same = ShaderProgram_Create(vertexBlob.data(), vertexBlob.size(), pixelBlob.data(), pixelBlob.size());
    const int differs = ShaderProgram_Create(vertexBlob.data(), vertexBlob.size(), otherPixel.data(), otherPixel.size());
    ASSERT_GE(same, 0);
    ASSERT_GE(differs, 0);
    const auto made = [&](const char* call) {
        // Matches by prefix, because a logged call carries its arguments after the name.
        return std::count_if(log->calls.begin(), log->calls.end(), [&](const std::string& c) { return c.rfind(call, 0) == 0; });
    };
    EXPECT_EQ(made("CreateVertexShader"), 0);
    EXPECT_EQ(made("CreatePixelShader"), 1);
    EXPECT_EQ(ShaderProgram_Get(same)->vertex, ShaderProgram_Get(program)->vertex);
    EXPECT_EQ(ShaderProgram_Get(same)->pixel, ShaderProgram_Get(program)->pixel);
    EXPECT_NE(ShaderProgram_Get(differs)->pixel, ShaderProgram_Get(program)->pixel);
    // Three programs but three stages: the one vertex text they share and two pixel texts.
    EXPECT_EQ(ShaderProgram_DeviceStageCount(), 3u);

    GR_D3D_RecreateDevice();
    EXPECT_EQ(ShaderProgram_DeviceStageCount(), 3u);
    // Checked first, since the equalities below would also hold if every pointer were null.
    ASSERT_NE(ShaderProgram_Get(program)->vertex, nullptr);
    EXPECT_EQ(ShaderProgram_Get(same)->vertex, ShaderProgram_Get(program)->vertex);
    EXPECT_EQ(ShaderProgram_Get(differs)->vertex, ShaderProgram_Get(program)->vertex);
    EXPECT_EQ(ShaderProgram_Get(same)->pixel, ShaderProgram_Get(program)->pixel);
    Shader_FreeAllPrograms();
    EXPECT_EQ(ShaderProgram_DeviceStageCount(), 0u);
}

// A pixel shader whose selector takes a whole number draws with a form made for that value, once;
// other values, and values past the few a selector has, take the whole shader. A new device
// makes the forms again.
TEST_F(ShaderProgramTest, ASelectorsValuesEachTakeAFormOfTheirOwn) {
    ShaderStageData ps = Stage(
        "#version 450 core\nlayout(std140, binding = 14) uniform PsGlobals { float u_type; };\n"
        "layout(location = 0) out vec4 o;\nvoid main() { o = vec4(int(round(u_type)) == 1 ? 1.0 : 0.5); }\n");
    ps.buffers = {{"PsGlobals", 0, 16}};
    ps.variables = {{"u_type", 0, 0, 4, 3, 1, 1, 0}};
    const std::vector<uint8_t> blob = ShaderBlob_Write(ps);
    const int selecting = ShaderProgram_Create(vertexBlob.data(), vertexBlob.size(), blob.data(), blob.size());
    ASSERT_GE(selecting, 0);
    const int handle = ShaderProgram_UniformIndex(selecting, "u_type");
    HostPixelShader* whole = ShaderProgram_Get(selecting)->pixel;
    // Sets the selector's value in the shadow buffer, then asks for the shader a draw would use.
    // The choice follows the value last written, so the order matters.
    auto take = [&](float value) {
        ShaderProgram_WriteUniform(selecting, handle, &value, 4);
        return ShaderProgram_PixelShader(selecting);
    };
    RecordingLog* log = RecordingDevice_Log(GR_D3D_Device);
    log->enabled = true;
    log->calls.clear();
    HostPixelShader* one = take(1);
    EXPECT_NE(one, whole);
    EXPECT_EQ(take(1), one);
    HostPixelShader* two = take(2);
    EXPECT_NE(two, one);
    EXPECT_NE(two, whole);
    EXPECT_EQ(take(1), one);
    EXPECT_EQ(take(1.5f), whole);
    EXPECT_NE(take(3), whole);
    EXPECT_NE(take(-4), whole);
    EXPECT_EQ(take(5), whole);  // a fifth value: no more forms
    EXPECT_EQ(take(2), two);
    // The log was cleared after the program was made, so the whole shader is not counted. The four
    // are the forms for 1, 2, 3 and -4; asking again for 1 or 2, or for 1.5 or 5, makes none.
    EXPECT_EQ(std::count_if(log->calls.begin(), log->calls.end(),
                            [](const std::string& c) { return c.starts_with("CreatePixelShader"); }),
              4);
    EXPECT_EQ(ShaderProgram_PixelShader(program), ShaderProgram_Get(program)->pixel);  // no selector

    GR_D3D_RecreateDevice();
    // The pointers kept above came from the old device, so the form is compared with the program's
    // present shader. The null check comes first because a null would pass the inequality too.
    EXPECT_NE(take(1), nullptr);
    EXPECT_NE(take(1), ShaderProgram_Get(selecting)->pixel);
}

}  // namespace
