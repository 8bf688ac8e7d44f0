/*
 * Exercises the recording backend, a device that logs its calls, keeps texture bytes on the CPU
 * and fails on request. A test puts the faults needed at creation into RecordingDevice_NextFaults,
 * calls Create, drives the device and reads the outcome from its log, whose own faults can be
 * changed while the device runs. The next-faults record is shared between tests, so the fixture's
 * teardown resets it. Two further groups need no device: the choice of backend from environment
 * variables, and the reading of vertex inputs from shader source.
 */
#include "RecordingDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DeviceTestShaders.h"
#include "HostGraphics.h"

namespace {

// Ordered from highest to lowest, so a test can leave out 11_1 by starting at the second entry
// with a count of 6.
constexpr HostFeatureLevel kAllLevels[] = {
    HostFeatureLevel::Level_11_1, HostFeatureLevel::Level_11_0, HostFeatureLevel::Level_10_1,
    HostFeatureLevel::Level_10_0, HostFeatureLevel::Level_9_3,  HostFeatureLevel::Level_9_2,
    HostFeatureLevel::Level_9_1};

// A test must get S_OK from Create before it touches device, context or log, hence the ASSERT on
// it. The fixture owns the device and context references; log is reached through the device and
// has no release of its own.
struct RecordingDeviceTest : ::testing::Test {
    IHostDevice* device = nullptr;
    IHostContext* context = nullptr;
    RecordingLog* log = nullptr;

    HRESULT Create(HostDriverType driver, const HostFeatureLevel* levels, uint32_t count) {
        HostFeatureLevel obtained{};
        // Switched on before the device exists, so that the log begins with CreateDevice itself.
        RecordingDevice_NextFaults().logCalls = true;
        const HRESULT hr = HostGraphics_CreateDevice(HostBackend::Recording, driver, HOST_CREATE_DEVICE_BGRA_SUPPORT,
                                                     levels, count, nullptr, &device, &obtained, &context);
        if (SUCCEEDED(hr)) log = RecordingDevice_Log(device);
        return hr;
    }
    void TearDown() override {
        // A test may end after a creation that failed, so either pointer can still be null.
        if (context) context->Release();
        if (device) device->Release();
        // Faults left behind would strike the device of the next test.
        RecordingDevice_NextFaults() = {};
    }
    // A swap chain for no window, made through the device's adapter.
    IHostSwapChain* SwapChain(bool windowed, HRESULT expected) {
        IHostAdapter* adapter = nullptr;
        EXPECT_EQ(device->GetAdapter(&adapter), S_OK);
        IHostSwapChain* chain = nullptr;
        const HostSwapChainDesc desc{640, 480, 0, 1, HostFormat::B8G8R8A8_UNorm, 1, 0, 1, nullptr, windowed, true, true};
        // The expected code is a parameter because a chain can come back with a success status
        // other than S_OK, as for an occluded window. The caller releases the chain.
        EXPECT_EQ(adapter->CreateSwapChain(device, desc, &chain), expected);
        adapter->Release();
        return chain;
    }
    // Makes a texture with one mip, one sample and no initial bytes. The caller holds the
    // reference and must release it.
    HostTexture2D* Texture(uint32_t w, uint32_t h, HostFormat format, HostUsage usage, uint32_t bind) {
        HostTexture2D* t = nullptr;
        EXPECT_EQ(device->CreateTexture2D({w, h, 1, 1, format, 1, 0, usage, bind, 0, 0}, nullptr, 0, &t), S_OK);
        return t;
    }
};

TEST_F(RecordingDeviceTest, RejectedTopLevelIsRetriedWithoutIt) {
    // With this fault a list that names 11_1 is refused as a whole instead of falling to the next
    // entry, so the second attempt has to start the list at 11_0.
    RecordingDevice_NextFaults().rejectLevel11_1 = true;
    EXPECT_EQ(Create(HostDriverType::Hardware, kAllLevels, 7), E_INVALIDARG);
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(Create(HostDriverType::Hardware, kAllLevels + 1, 6), S_OK);
    EXPECT_EQ(device->GetFeatureLevel(), HostFeatureLevel::Level_11_0);
    // The first entry is the creation that worked, not the refused attempt. Its flags 0x20 are the
    // BGRA support flag that Create passes.
    EXPECT_EQ(log->calls.front(), "CreateDevice(driver 0, flags 0x20, level 11_0)");
}

TEST_F(RecordingDeviceTest, MissingHardwareLeavesTheSoftwareDriver) {
    // Set once for three creations: a failed attempt must not use the fault up, or the Reference
    // driver would succeed here.
    RecordingDevice_NextFaults().noHardware = true;
    EXPECT_EQ(Create(HostDriverType::Hardware, kAllLevels, 7), E_FAIL);
    EXPECT_EQ(Create(HostDriverType::Reference, kAllLevels, 7), E_FAIL);
    EXPECT_EQ(Create(HostDriverType::Warp, kAllLevels, 7), S_OK);
}

TEST_F(RecordingDeviceTest, LogsCallsInOrderAndKeepsCpuCopies) {
    ASSERT_EQ(Create(HostDriverType::Hardware, kAllLevels, 7), S_OK);
    // Drops the CreateDevice entry so that the expected list can start with the first texture.
    log->calls.clear();
    HostTexture2D* target = Texture(4, 2, HostFormat::R8G8B8A8_UNorm, HostUsage::Default,
                                    HOST_BIND_RENDER_TARGET | HOST_BIND_SHADER_RESOURCE);
    HostTexture2D* staging = Texture(4, 2, HostFormat::R8G8B8A8_UNorm, HostUsage::Staging, 0);
    HostRenderTargetView* view = nullptr;
    ASSERT_EQ(device->CreateRenderTargetView(target, HostFormat::Unknown, &view), S_OK);
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    context->ClearRenderTargetView(view, colour);
    // Left 1, top 0, right 3, bottom 2: two columns by two rows, which land at x = 0 and 1 of the
    // staging texture. Column 2 there is not reached and still holds its initial zero.
    const HostBox box{1, 0, 0, 3, 2, 1};
    context->CopySubresourceRegion(staging, 0, 0, 0, 0, target, 0, &box);
    HostMapped mapped{};
    ASSERT_EQ(context->Map(staging, 0, HostMap::Read, 0, &mapped), S_OK);
    const uint8_t* p = static_cast<const uint8_t*>(mapped.data);
    EXPECT_EQ(mapped.rowPitch, 16u);
    // The green 0.5 becomes 0.5 * 255 = 127.5, stored as 128. The row pitch above is 4 pixels * 4
    // bytes = 16.
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{255, 128, 0, 255}));
    EXPECT_EQ(p[2 * 4], 0);  // outside the copied box
    context->Unmap(staging, 0);
    // The list must match in full, so a call that logged twice or not at all fails here. Bind 0x28
    // is the render-target and shader-resource bits together.
    const std::vector<std::string> expected = {
        "CreateTexture2D(4, 2, mips 1, format 1, samples 1, usage 0, bind 0x28)",
        "CreateTexture2D(4, 2, mips 1, format 1, samples 1, usage 3, bind 0x0)",
        "CreateRenderTargetView",
        "ClearRenderTargetView(1, 0.5, 0, 1)",
        "CopySubresourceRegion(0, 0, 0)",
        "Map(0, mode 1, flags 0)",
        "Unmap(0)",
    };
    EXPECT_EQ(log->calls, expected);
    view->Release();
    staging->Release();
    target->Release();
}

// A clear is kept as a note until the target's bytes are used; every use in between sees the
// cleared pixels, and writes land on them.
struct ClearCase {
    // Becomes the end of the test's name, so it must be unique among the cases and made of letters
    // and digits, as GoogleTest requires.
    const char* name;
    // What the case does to the 4 x 2 target after its clear to (1, 0.5, 0, 1); `view` clears.
    void (*after)(IHostContext* context, HostTexture2D* target, HostRenderTargetView* view);
    uint32_t written[8];  // the expected RGBA pixels, first byte lowest
};

// Read from the lowest byte up: kCleared is FF 80 00 FF, the stored form of (1, 0.5, 0, 1), and
// kBlue is 00 00 FF FF. This matches the texture's byte order on a little-endian machine.
constexpr uint32_t kCleared = 0xFF0080FFu, kBlue = 0xFFFF0000u, kGrey = 0x80808080u;

const ClearCase kClearCases[] = {
    {"ReadAsItIs", [](IHostContext*, HostTexture2D*, HostRenderTargetView*) {},
     {kCleared, kCleared, kCleared, kCleared, kCleared, kCleared, kCleared, kCleared}},
    {"OnePixelWrittenOverIt",
     [](IHostContext* context, HostTexture2D* target, HostRenderTargetView*) {
         // Covers the single pixel x = 2, y = 1, which is index 1 * 4 + 2 = 6 in the expected
         // list. The other seven must show the clear, so the write may not replace the pending
         // clear as a whole.
         const HostBox box{2, 1, 0, 3, 2, 1};
         context->UpdateSubresource(target, 0, &box, &kBlue, 4, 0);
     },
     {kCleared, kCleared, kCleared, kCleared, kCleared, kCleared, kBlue, kCleared}},
    {"ClearedAgainAfterAWrite",
     [](IHostContext* context, HostTexture2D* target, HostRenderTargetView* view) {
         // A null box means the whole texture: 8 pixels in rows of 16 bytes. The temporary vector
         // lives until the end of the statement, long enough for the call. The second clear must
         // then win over both the first clear and this write.
         context->UpdateSubresource(target, 0, nullptr, std::vector<uint32_t>(8, kBlue).data(), 16, 0);
         const float grey[4] = {0.5f, 0.5f, 0.5f, 0.5f};
         context->ClearRenderTargetView(view, grey);
     },
     {kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey}},
    {"MappedAndWritten",
     [](IHostContext* context, HostTexture2D* target, HostRenderTargetView*) {
         HostMapped mapped{};
         // A failed ASSERT here leaves just this lambda; the test body carries on and compares the
         // pixels anyway.
         ASSERT_EQ(context->Map(target, 0, HostMap::ReadWrite, 0, &mapped), S_OK);
         uint32_t first;
         // The mapped bytes must already show the clear, since a ReadWrite mapping promises the
         // current contents.
         std::memcpy(&first, mapped.data, 4);
         EXPECT_EQ(first, kCleared);
         // Byte 4 is the start of pixel 1.
         std::memcpy(static_cast<uint8_t*>(mapped.data) + 4, &kBlue, 4);
         context->Unmap(target, 0);
     },
     {kCleared, kBlue, kCleared, kCleared, kCleared, kCleared, kCleared, kCleared}},
    {"CopiedOntoItself",
     [](IHostContext* context, HostTexture2D* target, HostRenderTargetView*) {
         const HostBox box{0, 0, 0, 1, 1, 1};
         context->UpdateSubresource(target, 0, &box, &kBlue, 4, 0);
         // Source and destination are the same texture. The blue pixel at index 0 goes to x = 3, y
         // = 1, index 1 * 4 + 3 = 7, and the pixels between keep the clear.
         context->CopySubresourceRegion(target, 0, 3, 1, 0, target, 0, &box);
     },
     {kBlue, kCleared, kCleared, kCleared, kCleared, kCleared, kCleared, kBlue}},
};

// RecordingDeviceTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class RecordingClearTest : public RecordingDeviceTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(RecordingClearTest, LaterUsesSeeTheClearedPixels) {
    ASSERT_EQ(Create(HostDriverType::Hardware, kAllLevels, 7), S_OK);
    HostTexture2D* target = Texture(4, 2, HostFormat::R8G8B8A8_UNorm, HostUsage::Default,
                                    HOST_BIND_RENDER_TARGET | HOST_BIND_SHADER_RESOURCE);
    HostRenderTargetView* view = nullptr;
    ASSERT_EQ(device->CreateRenderTargetView(target, HostFormat::Unknown, &view), S_OK);
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    context->ClearRenderTargetView(view, colour);
    GetParam().after(context, target, view);
    // Read through a copy, as a read-back does, and directly.
    HostTexture2D* staging = Texture(4, 2, HostFormat::R8G8B8A8_UNorm, HostUsage::Staging, 0);
    // For the case that does nothing after its clear, this copy is the first use of the target's
    // pixels, so it must carry the cleared colour across.
    context->CopySubresourceRegion(staging, 0, 0, 0, 0, target, 0, nullptr);
    for (HostTexture2D* t : {target, staging}) {
        const std::vector<uint8_t>* bytes = RecordingDevice_TextureData(t, 0);
        ASSERT_NE(bytes, nullptr);
        // 4 * 2 pixels * 4 bytes. The size is asserted first because the memcpy below reads
        // exactly that many.
        ASSERT_EQ(bytes->size(), 32u);
        std::vector<uint32_t> pixels(8);
        std::memcpy(pixels.data(), bytes->data(), 32);
        EXPECT_EQ(pixels, std::vector<uint32_t>(GetParam().written, GetParam().written + 8));
    }
    view->Release();
    staging->Release();
    target->Release();
}

// The name function gives results such as
// Uses/RecordingClearTest.LaterUsesSeeTheClearedPixels/ReadAsItIs instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Uses, RecordingClearTest, ::testing::ValuesIn(kClearCases),
                         [](const ::testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.name); });

TEST_F(RecordingDeviceTest, AClearOfTheBackBufferIsSeenThroughEveryAlias) {
    ASSERT_EQ(Create(HostDriverType::Hardware, kAllLevels, 7), S_OK);
    IHostSwapChain* chain = SwapChain(true, S_OK);
    ASSERT_NE(chain, nullptr);
    HostTexture2D* first = nullptr;
    HostTexture2D* second = nullptr;
    ASSERT_EQ(chain->GetBuffer(0, &first), S_OK);
    // Two references to the same buffer, so both must be released. The clear goes in through the
    // first and is read through the second.
    ASSERT_EQ(chain->GetBuffer(0, &second), S_OK);
    HostRenderTargetView* view = nullptr;
    ASSERT_EQ(device->CreateRenderTargetView(first, HostFormat::Unknown, &view), S_OK);
    const float colour[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    context->ClearRenderTargetView(view, colour);
    // No copy or map comes between the clear and this read, so asking for the bytes must itself
    // bring the clear into them.
    const std::vector<uint8_t>* bytes = RecordingDevice_TextureData(second, 0);
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(bytes->size(), 640u * 480u * 4u);
    // B8G8R8A8: blue first.
    EXPECT_EQ((std::vector<int>{(*bytes)[0], (*bytes)[1], (*bytes)[2], (*bytes)[3]}), (std::vector<int>{255, 0, 0, 255}));
    // The blue byte of the last pixel: a clear that stopped short of the end of the buffer would
    // show here.
    EXPECT_EQ((*bytes)[bytes->size() - 4], 255);
    view->Release();
    second->Release();
    first->Release();
    chain->Release();
}

// A long run's log stays bounded: the older half goes when full, the latest calls stay in order.
TEST_F(RecordingDeviceTest, ALongRunKeepsTheLatestCallsOnly) {
    ASSERT_EQ(Create(HostDriverType::Hardware, kAllLevels, 7), S_OK);
    log->calls.clear();
    // Lowered after creation, so the limit must apply to a log already in use.
    log->limit = 4;
    HostTexture2D* target = Texture(4, 2, HostFormat::R8G8B8A8_UNorm, HostUsage::Default, HOST_BIND_RENDER_TARGET);
    HostRenderTargetView* view = nullptr;
    ASSERT_EQ(device->CreateRenderTargetView(target, HostFormat::Unknown, &view), S_OK);
    for (int i = 0; i < 6; ++i) {
        const float colour[4] = {static_cast<float>(i), 0.0f, 0.0f, 1.0f};
        context->ClearRenderTargetView(view, colour);
    }
    EXPECT_LE(log->calls.size(), 4u);
    // One texture, one view and six clears make 8 calls. Dropped and kept entries must add up to
    // that, whatever the split between them.
    EXPECT_EQ(log->dropped + log->calls.size(), 8u);
    EXPECT_EQ(log->calls.back(), "ClearRenderTargetView(5, 0, 0, 1)");
    EXPECT_EQ(log->calls[log->calls.size() - 2], "ClearRenderTargetView(4, 0, 0, 1)");
    view->Release();
    target->Release();
}

// A device that keeps its draws keeps each with the vertices it drew (from the offset and start
// given) and the stencil, blend and constants bound at the time, not those bound later.
TEST_F(RecordingDeviceTest, KeptDrawsHoldWhatEachDrawRanWith) {
    // Must be set before Create, because the device takes this switch from the next-faults record.
    RecordingDevice_NextFaults().keepDraws = true;
    ASSERT_EQ(Create(HostDriverType::Hardware, kAllLevels, 7), S_OK);
    const uint8_t vertices[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    HostBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateBuffer({sizeof vertices, HostUsage::Default, HOST_BIND_VERTEX_BUFFER, 0}, vertices, &buffer),
              S_OK);
    const uint8_t constants[4] = {7, 7, 7, 7};
    HostBuffer* matrices = nullptr;
    ASSERT_EQ(device->CreateBuffer({sizeof constants, HostUsage::Default, HOST_BIND_CONSTANT_BUFFER, 0}, constants,
                                   &matrices),
              S_OK);
    // The marking state counts up in the stencil and the blend state writes no colour, so both
    // differ visibly from the defaults that the second draw is checked against.
    HostDepthStencilDesc marking{};
    marking.stencilEnable = true;
    marking.front.passOp = HostStencilOp::Incr;
    HostDepthStencilState* stencil = nullptr;
    ASSERT_EQ(device->CreateDepthStencilState(marking, &stencil), S_OK);
    HostBlendDesc noColour{};
    noColour.target[0].writeMask = 0;
    HostBlendState* blend = nullptr;
    ASSERT_EQ(device->CreateBlendState(noColour, &blend), S_OK);

    // A vertex starts at offset + index * stride. Draw(3, 1) therefore begins at byte 2 + 1 * 2 =
    // 4 and takes 3 * 2 = 6 bytes; Draw(1, 0) takes bytes 2 and 3.
    const uint32_t stride = 2, offset = 2;
    context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
    context->IASetPrimitiveTopology(HostTopology::TriangleList);
    context->VSSetConstantBuffers(0, 1, &matrices);
    context->OMSetDepthStencilState(stencil, 3);
    context->OMSetBlendState(blend, nullptr, 0xFFFFFFFFu);
    context->Draw(3, 1);  // bytes 4 to 9
    // Unbinds the state between the draws. The first draw's record must still show stencil on and
    // reference 3, so a record has to hold its own copy and not look at what is bound now.
    context->OMSetDepthStencilState(nullptr, 0);
    context->Draw(1, 0);

    // Asserted, since the references below index both entries.
    ASSERT_EQ(log->draws.size(), 2u);
    const RecordingDraw& first = log->draws[0];
    EXPECT_EQ(first.topology, HostTopology::TriangleList);
    EXPECT_EQ(first.vertexCount, 3u);
    EXPECT_EQ(first.stride, 2u);
    EXPECT_EQ(first.vertices, (std::vector<uint8_t>{4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(first.depthStencil.stencilEnable);
    EXPECT_EQ(first.depthStencil.front.passOp, HostStencilOp::Incr);
    EXPECT_EQ(first.stencilRef, 3u);
    EXPECT_EQ(first.blend.target[0].writeMask, 0);
    // The contents of the bound constant buffer are kept, not just which buffer it was. No
    // pixel-stage buffer was bound, so that list stays empty.
    EXPECT_EQ(first.vertexConstants, (std::vector<uint8_t>{7, 7, 7, 7}));
    EXPECT_TRUE(first.pixelConstants.empty());
    const RecordingDraw& second = log->draws[1];
    EXPECT_EQ(second.vertices, (std::vector<uint8_t>{2, 3}));
    EXPECT_FALSE(second.depthStencil.stencilEnable) << "unbound: none";
    EXPECT_EQ(second.stencilRef, 0u);
    blend->Release();
    stencil->Release();
    matrices->Release();
    buffer->Release();
}

// Without the flag nothing is kept.
TEST_F(RecordingDeviceTest, DrawsAreKeptOnlyWhenAsked) {
    ASSERT_EQ(Create(HostDriverType::Hardware, kAllLevels, 7), S_OK);
    // Create turns on the call log for every device it makes, but kept draws are a separate switch
    // that stays off unless a test sets it.
    EXPECT_FALSE(log->keepDraws);
    context->Draw(3, 0);
    EXPECT_TRUE(log->draws.empty());
}

TEST_F(RecordingDeviceTest, RemovedDeviceFailsCreationAndPresentAndReportsItsReason) {
    ASSERT_EQ(Create(HostDriverType::Hardware, kAllLevels, 7), S_OK);
    IHostSwapChain* chain = SwapChain(true, S_OK);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->Present(1, 0), S_OK);

    // Set on the log of a live device, so the fault takes effect from the next call. It is not
    // used up: the creation, the Present and the reason query below all see it.
    log->faults.removedReason = static_cast<HRESULT>(0x887A0006u);
    HostBuffer* buffer = nullptr;
    EXPECT_EQ(device->CreateBuffer({64, HostUsage::Dynamic, HOST_BIND_VERTEX_BUFFER, HOST_CPU_ACCESS_WRITE}, nullptr,
                                   &buffer),
              DXGI_ERROR_DEVICE_REMOVED);
    // A failed creation must leave the caller's pointer null, so that there is nothing to release.
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(chain->Present(1, 0), DXGI_ERROR_DEVICE_REMOVED);
    // The failing calls report the general removed code; the particular reason comes back from
    // this query alone.
    EXPECT_EQ(device->GetDeviceRemovedReason(), static_cast<HRESULT>(0x887A0006u));

    // The removal is lifted first, so that the reset code is seen on its own.
    log->faults.removedReason = S_OK;
    log->faults.deviceReset = true;
    EXPECT_EQ(chain->Present(0, 0), DXGI_ERROR_DEVICE_RESET);
    chain->Release();
}

TEST_F(RecordingDeviceTest, OccludedWindowRefusesFullScreen) {
    RecordingDevice_NextFaults().occluded = true;
    ASSERT_EQ(Create(HostDriverType::Hardware, kAllLevels, 7), S_OK);
    IHostSwapChain* chain = SwapChain(false, DXGI_STATUS_OCCLUDED);
    ASSERT_NE(chain, nullptr);  // a status, not a failure: the chain exists, windowed
    // Entering full screen is refused while the window is occluded, yet the request below to be
    // windowed still succeeds.
    EXPECT_EQ(chain->SetFullscreenState(true, nullptr), DXGI_ERROR_NOT_CURRENTLY_AVAILABLE);
    EXPECT_EQ(chain->SetFullscreenState(false, nullptr), S_OK);
    EXPECT_EQ(chain->Present(1, 0), DXGI_STATUS_OCCLUDED);
    // The occluded status counts as success, so code that tests FAILED alone would not notice it
    // and has to compare with the code itself.
    EXPECT_TRUE(SUCCEEDED(DXGI_STATUS_OCCLUDED));
    chain->Release();
}

TEST_F(RecordingDeviceTest, NamedFailureHitsOnceAndOutputsCanBeMissing) {
    ASSERT_EQ(Create(HostDriverType::Hardware, kAllLevels, 7), S_OK);
    // This fault names one call and is spent when it strikes: the first CreateBlendState fails
    // with the given code and an identical second one succeeds. The removal and no-output faults
    // stay on until cleared.
    log->faults.failCall = "CreateBlendState";
    log->faults.failCode = E_OUTOFMEMORY;
    HostBlendDesc blend{};
    HostBlendState* state = nullptr;
    EXPECT_EQ(device->CreateBlendState(blend, &state), E_OUTOFMEMORY);
    EXPECT_EQ(state, nullptr);
    ASSERT_EQ(device->CreateBlendState(blend, &state), S_OK);
    state->Release();

    IHostAdapter* adapter = nullptr;
    ASSERT_EQ(device->GetAdapter(&adapter), S_OK);
    IHostOutput* output = nullptr;
    ASSERT_EQ(adapter->EnumOutputs(0, &output), S_OK);
    HostOutputDesc out{};
    ASSERT_EQ(output->GetDesc(&out), S_OK);
    EXPECT_EQ(out.desktop.right, 1920);
    output->Release();
    // The device offers a single output, so index 1 already ends the enumeration.
    EXPECT_EQ(adapter->EnumOutputs(1, &output), DXGI_ERROR_NOT_FOUND);
    // Looked up at each enumeration: the adapter fetched earlier loses output 0 at once.
    log->faults.noOutput = true;
    EXPECT_EQ(adapter->EnumOutputs(0, &output), DXGI_ERROR_NOT_FOUND);
    adapter->Release();
}

TEST_F(RecordingDeviceTest, MultisampleSupportFollowsTheMask) {
    // A sample count is its own bit position: 1 << 2 = 0x4 and 1 << 4 = 0x10.
    RecordingDevice_NextFaults().multisampleMask = 0x4 | 0x10;  // 2 and 4 samples
    ASSERT_EQ(Create(HostDriverType::Hardware, kAllLevels, 7), S_OK);
    // One sample is supported though its bit is not in the mask. Counts 8 and 16 report 0 levels,
    // yet the call still returns S_OK, so a caller has to look at the level count and not at the
    // result.
    const struct { uint32_t samples, levels; } cases[] = {{1, 1}, {2, 1}, {4, 1}, {8, 0}, {16, 0}};
    for (const auto& c : cases) {
        // Starts at a value no case expects, so an output left unwritten would fail the
        // comparison.
        uint32_t levels = 99;
        ASSERT_EQ(device->CheckMultisampleQualityLevels(HostFormat::R8G8B8A8_UNorm, c.samples, &levels), S_OK);
        EXPECT_EQ(levels, c.levels) << c.samples;
    }
}

TEST_F(RecordingDeviceTest, InputLayoutMustCoverEveryShaderInput) {
    ASSERT_EQ(Create(HostDriverType::Hardware, kAllLevels, 7), S_OK);
    // Offsets follow from the sizes: three floats take 12 bytes, the packed colour 4 more, so the
    // texture coordinates start at 16.
    const HostInputElementDesc full[] = {
        {"POSITION", 0, HostFormat::R32G32B32_Float, 0, 0, false, 0},
        {"COLOR", 0, HostFormat::R8G8B8A8_UNorm, 0, 12, false, 0},
        {"TEXCOORD", 0, HostFormat::R32G32_Float, 0, 16, false, 0},  // extra elements are fine
    };
    HostInputLayout* layout = nullptr;
    ASSERT_EQ(device->CreateInputLayout(full, 3, kColourVertexShader, sizeof kColourVertexShader, &layout), S_OK);
    layout->Release();
    // With a count of 1 just POSITION is offered, and the shader's colour input is left without an
    // element.
    EXPECT_EQ(device->CreateInputLayout(full, 1, kColourVertexShader, sizeof kColourVertexShader, &layout), E_INVALIDARG);
    // Names alone are not enough: COLOR with index 1 does not satisfy an input that reads COLOR 0.
    const HostInputElementDesc wrongIndex[] = {full[0], {"COLOR", 1, HostFormat::R8G8B8A8_UNorm, 0, 12, false, 0}};
    EXPECT_EQ(device->CreateInputLayout(wrongIndex, 2, kColourVertexShader, sizeof kColourVertexShader, &layout),
              E_INVALIDARG);
    HostVertexShader* shader = nullptr;
    // An input name must end in its semantic index; without the digit the shader itself is
    // refused, before a layout comes into it.
    const char noIndex[] = "in vec3 in_POSITION;";
    EXPECT_EQ(device->CreateVertexShader(noIndex, sizeof noIndex, &shader), E_INVALIDARG);
}

TEST(HostBackend, EnvironmentOverridesTheDisplayTest) {
    const char* names[4] = {"TOLVANE_GRAPHICS", "TOLVANE_HOST", "DISPLAY", "WAYLAND_DISPLAY"};
    // Kept just to tell an unset variable from an empty one. The text is copied into keep, because
    // later setenv and unsetenv calls may invalidate what getenv returned.
    const char* saved[4];
    std::string keep[4];
    for (int i = 0; i < 4; ++i) {
        saved[i] = std::getenv(names[i]);
        keep[i] = saved[i] ? saved[i] : "";
        unsetenv(names[i]);
    }
    // With all four variables unset there is no display to open a window on, so Auto settles on
    // the headless backend.
    EXPECT_EQ(HostGraphics_ResolveBackend(HostBackend::Auto), HostBackend::OpenGLHeadless);
    setenv("DISPLAY", ":0", 1);
    EXPECT_EQ(HostGraphics_ResolveBackend(HostBackend::Auto), HostBackend::OpenGLWindow);
    // Each step leaves the earlier variables set, which tests the order of precedence: the host
    // variable beats DISPLAY, and the graphics variable beats both.
    setenv("TOLVANE_HOST", "headless", 1);
    EXPECT_EQ(HostGraphics_ResolveBackend(HostBackend::Auto), HostBackend::OpenGLHeadless);
    setenv("TOLVANE_GRAPHICS", "window", 1);
    EXPECT_EQ(HostGraphics_ResolveBackend(HostBackend::Auto), HostBackend::OpenGLWindow);
    setenv("TOLVANE_GRAPHICS", "headless", 1);
    EXPECT_EQ(HostGraphics_ResolveBackend(HostBackend::Auto), HostBackend::OpenGLHeadless);
    setenv("TOLVANE_GRAPHICS", "recording", 1);
    EXPECT_EQ(HostGraphics_ResolveBackend(HostBackend::Auto), HostBackend::Recording);
    // An explicit choice ignores the environment, even with the recording backend still asked for
    // there.
    EXPECT_EQ(HostGraphics_ResolveBackend(HostBackend::OpenGLWindow), HostBackend::OpenGLWindow);
    for (int i = 0; i < 4; ++i) {
        // The checks above are EXPECTs, so a failure does not return early and the process gets
        // its environment back for the tests that follow.
        if (saved[i])
            setenv(names[i], keep[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

}  // namespace

#include "HostShaderCode.h"

namespace {

TEST(HostShaderCode, VertexInputsAreReadFromDeclarationsOnly) {
    // Names are expected in sorted order, not in order of declaration: the first row declares
    // POSITION before COLOR and gets COLOR first. A missing index, a missing semantic or an index
    // too large to hold is a failure, while source that simply declares no input is a success with
    // an empty list.
    const struct { const char* source; bool ok; std::vector<std::string> names; } cases[] = {
        {"in vec3 in_POSITION0; in vec4 in_COLOR0;", true, {"in_COLOR0", "in_POSITION0"}},
        {"layout(location = 2) in vec2 in_TEXCOORD1;", true, {"in_TEXCOORD1"}},
        {"// in vec3 in_NORMAL0;\n/* in vec3 in_TANGENT0; */ in vec3 in_POSITION0;", true, {"in_POSITION0"}},
        {"out vec4 in_COLOR0; void main() { float in_FOG0 = 1.0; }", true, {}},
        {"in vec3 in_POSITION;", false, {}},
        {"in vec3 in_0;", false, {}},
        {"in vec3 in_POSITION99999999999999999999;", false, {}},
        {"in vec3 /* unterminated", true, {}},
        {"in", true, {}},
        // A block's members are not inputs; an input declared twice is one; the last declaration
        // needs no semicolon.
        {"in Block { vec3 in_POSITION0; }; in vec4 in_COLOR0;", true, {"in_COLOR0"}},
        {"in vec3 in_POSITION0; in vec3 in_POSITION0; in vec2 in_TEXCOORD0", true, {"in_POSITION0", "in_TEXCOORD0"}},
    };
    for (const auto& c : cases) {
        std::vector<HostVertexInput> inputs;
        // The length is passed along with the text, and the rows that break off inside a comment
        // or right after the keyword check that reading stops at that end.
        EXPECT_EQ(HostShader_VertexInputs(c.source, std::strlen(c.source), inputs), c.ok) << c.source;
        std::vector<std::string> names;
        for (const HostVertexInput& i : inputs) names.push_back(i.name);
        // After a refusal the list's contents are not promised, so they are not compared.
        if (c.ok) {
            EXPECT_EQ(names, c.names) << c.source;
        }
    }
    std::vector<HostVertexInput> inputs;
    // 22 is the length of the text without its terminator. The name splits into a semantic without
    // the in_ prefix and an index from all the trailing digits, 12 and not 2.
    ASSERT_TRUE(HostShader_VertexInputs("in vec2 in_TEXCOORD12;", 22, inputs));
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].semantic, "TEXCOORD");
    EXPECT_EQ(inputs[0].index, 12u);
}

}  // namespace
